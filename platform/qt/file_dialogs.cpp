/*
 * Runs the framework's file dialog requests as a modal QFileDialog over the active window. The
 * request's kind sets the file and accept modes, and its filter and initial path set the name
 * filters, the starting folder and the preselected file. The accepted selection comes back as
 * cleaned UTF-8 paths. Also installs the source the framework asks for the mouse's screen
 * position.
 */
#include "platform/qt/file_dialogs.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include "platform/fw/cursor.h"
#include "platform/fw/dispatch.h"
#include "platform/qt/services.h"

namespace qtfw {

namespace {

// The explicit length keeps embedded zero bytes.
QString q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace

// chosen is appended to, not cleared; the result is true only when the dialog was accepted with at
// least one path.
bool TQtFileDialogs::Run(const fw::TFileDialogRequest& request, std::vector<std::string>& chosen) {
  // A QPointer turns null if the dialog is destroyed while it runs, for instance together with its
  // parent window.
  QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow(), q(request.Title));
  // The dialog must survive exec so that selectedFiles can be read; it is deleted explicitly
  // below.
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  switch (request.Kind) {
    case fw::TFileDialogKind::Open:
      dialog->setFileMode(QFileDialog::ExistingFile);
      break;
    case fw::TFileDialogKind::OpenMany:
      dialog->setFileMode(QFileDialog::ExistingFiles);
      break;
    case fw::TFileDialogKind::Save:
      dialog->setFileMode(QFileDialog::AnyFile);
      dialog->setAcceptMode(QFileDialog::AcceptSave);
      break;
    case fw::TFileDialogKind::Folder:
      dialog->setFileMode(QFileDialog::Directory);
      dialog->setOption(QFileDialog::ShowDirsOnly, true);
      break;
  }
  // A folder request starts in the initial path, or in the process's current directory when none
  // is given, and uses no name filters.
  if (request.Kind == fw::TFileDialogKind::Folder) {
    dialog->setDirectory(request.Initial.empty() ? QDir::currentPath() : q(request.Initial));
  } else {
    std::string filter = fw::QtFileFilter(request.Filter);
    // The converted filter joins its entries with ";;", so splitting yields one name filter per
    // entry.
    if (!filter.empty()) dialog->setNameFilters(q(filter).split(QStringLiteral(";;")));
    if (!request.Initial.empty()) {
      QFileInfo initial(q(request.Initial));
      if (initial.isDir()) {
        dialog->setDirectory(initial.absoluteFilePath());
      } else {
        // A bare name such as "notes.txt" only preselects that name in the dialog's default
        // folder; "docs/notes.txt" also moves to docs, made absolute against the current
        // directory.
        if (request.Initial.find('/') != std::string::npos) dialog->setDirectory(initial.absolutePath());
        dialog->selectFile(initial.fileName());
      }
    }
  }
  // The dialog's own loop: what handlers let go of meanwhile waits for it (and its caller).
  fw::TDispatchScope scope;
  int result = QDialog::Rejected;
  {
    TDialogExec running(dialog);
    result = dialog->exec();
  }
  if (!dialog) return false;  // closed with its parent
  bool accepted = result == QDialog::Accepted;
  if (accepted)
    for (const QString& f : dialog->selectedFiles()) {
      // cleanPath removes doubled separators and "." parts, e.g. "/a//b/./c" becomes "/a/b/c".
      QByteArray bytes = QDir::cleanPath(f).toUtf8();
      chosen.emplace_back(bytes.constData(), size_t(bytes.size()));
    }
  delete dialog;
  return accepted && !chosen.empty();
}

// Reports the mouse in global screen coordinates.
void InstallCursorSource() {
  fw::SetCursorSource([] {
    QPoint p = QCursor::pos();
    return fw::TCursorPos{p.x(), p.y()};
  });
}

}  // namespace qtfw
