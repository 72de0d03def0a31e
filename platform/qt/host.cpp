/*
 * Sets up and tears down the Qt side of the program. The constructor reuses or creates the
 * QApplication, loads Qt's translations and installs the key-state filter on the application. It
 * then reports the primary screen's size, registers the framework classes and the peer families,
 * and gives the framework pointers to the services held in Impl. The destructor clears those
 * pointers before Impl and the services it owns are destroyed. The question asked before a delete
 * is also supplied here, in Japanese or English.
 */
#include "platform/qt/host.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>

#include "platform/fw/cursor.h"
#include "platform/fw/dialogs.h"
#include "platform/fw/file_dialogs.h"
#include "platform/fw/keys.h"
#include "platform/fw/registration.h"
#include "platform/fw/services.h"
#include "platform/qt/bar_peers.h"
#include "platform/qt/choice_peers.h"
#include "platform/qt/list_peers.h"
#include "platform/qt/menus.h"
#include "platform/qt/list_view_peer.h"
#include "platform/qt/tree_view_widget.h"
#include "platform/qt/clipboard.h"
#include "platform/qt/controls.h"
#include "platform/qt/drag_drop.h"
#include "platform/qt/file_dialogs.h"
#include "platform/qt/peer.h"
#include "platform/qt/services.h"
#include "platform/qt/tool_peers.h"
#include "platform/qt/x11_key_state.h"
#include "platform/rt/language.h"
#include "support/file_system.h"

namespace qtfw {

namespace {

// Deletes that are not silent (a script emptying a folder) ask first, as the desktop would.
bool ConfirmDelete(intptr_t, const std::vector<std::string>& paths, bool toTrash) {
  // A single path is quoted and several are counted; for example, three paths with no trash give
  // "Delete 3 items for good?". Only a Yes answer returns true.
  const bool ja = rt::JapaneseUi();
  std::string what = paths.size() == 1 ? "\"" + paths.front() + "\""
                     : std::to_string(paths.size()) + (ja ? " 個の項目" : " items");
  std::string text = ja ? (toTrash ? what + " をごみ箱に移動しますか?" : what + " を完全に削除しますか?")
                        : (toTrash ? "Move " + what + " to the trash?" : "Delete " + what + " for good?");
  return fw::MessageDlg(text, fw::mtConfirmation, {fw::mbYes, fw::mbNo}, 0) == fw::mrYes;
}

}  // namespace

// Members are destroyed in reverse order after the destructor body has cleared the framework's
// pointers to them; app is declared first, so it outlives every service.
struct TQtHost::Impl {
  std::unique_ptr<QApplication> app;
  TQtMessagePump pump;
  TQtTimerService timers;
  TQtPeerFactory peers;
  TQtDialogService dialogs;
  TQtFileDialogs fileDialogs;
  TQtPopupMenuService popups;
  TKeyStateFilter keys;
  TQtDragDropService drops;
  TQtControlDragService controlDrags;
  // The X server's key state, connected to at the first question.
  std::unique_ptr<TX11KeyState> x11Keys;
  // Records that opening was tried, so a failed connection is not attempted again on every query.
  bool x11Asked = false;

  // Opens the X11 connection on the first query and returns std::nullopt when it could not be
  // opened.
  std::optional<bool> LiveKey(int virtualKey) {
    if (!x11Asked) {
      x11Asked = true;
      x11Keys = TX11KeyState::Open();
    }
    return x11Keys ? x11Keys->IsDown(virtualKey) : std::nullopt;
  }
};

// The static pointer holds the translator installed last, and each call removes and deletes it
// before loading again, so a repeated call replaces translations instead of stacking them. For
// "en", or when loading fails, no translator remains.
void InstallTranslations() {
  static QTranslator* loaded = nullptr;
  if (loaded) {
    QCoreApplication::removeTranslator(loaded);
    delete loaded;
    loaded = nullptr;
  }
  const QString language = QString::fromStdString(rt::UiLanguage());
  if (language == QLatin1String("en")) return;
  auto translator = std::make_unique<QTranslator>();
  // Looks in Qt's translations directory for "qtbase_" plus the language code, e.g. "qtbase_ja".
  if (!translator->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return;
  QCoreApplication::installTranslator(translator.get());
  // The static pointer takes ownership only after the translator is installed.
  loaded = translator.release();
}

TQtHost::TQtHost(int& argc, char** argv) : impl_(new Impl) {
  // An application created before the host is reused and not owned.
  if (!QCoreApplication::instance()) impl_->app = std::make_unique<QApplication>(argc, argv);
  InstallTranslations();
  // A filter on the application sees the events of every object in it.
  QCoreApplication::instance()->installEventFilter(&impl_->keys);
  // Without a primary screen, the metrics are left as they were.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect r = screen->geometry();
    fw::SetScreenMetrics({r.width(), r.height()});
  }
  fw::RegisterFrameworkClasses();
  RegisterStandardPeers();
  RegisterChoicePeers();
  RegisterListPeers();
  RegisterBarPeers();
  RegisterListViewPeer();
  RegisterToolPeers();
  RegisterTreePeers();
  fw::SetClipboardService(std::make_shared<TQtClipboard>());
  fw::SetMessagePump(&impl_->pump);
  fw::SetTimerService(&impl_->timers);
  fw::SetPeerFactory(&impl_->peers);
  fw::SetDialogService(&impl_->dialogs);
  fw::SetDragDropService(&impl_->drops);
  fw::SetControlDragService(&impl_->controlDrags);
  fw::SetFileDialogService(&impl_->fileDialogs);
  fw::SetPopupMenuService(&impl_->popups);
  InstallCursorSource();
  // On X11 the keys held now are the server's, whichever window has the keyboard; elsewhere
  // (offscreen, Wayland) the table the event filter keeps is all there is.
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    fw::SetLiveKeySource([impl = impl_.get()](int virtualKey) { return impl->LiveKey(virtualKey); });
  // From here on, deletes that ask first go through ConfirmDelete.
  support::SetShellDeleteConfirm(&ConfirmDelete);
}

// Clears everything the constructor set, so no framework call reaches the Impl services after they
// are gone.
TQtHost::~TQtHost() {
  support::SetShellDeleteConfirm(nullptr);
  fw::SetLiveKeySource(nullptr);
  fw::SetCursorSource(nullptr);
  fw::SetPopupMenuService(nullptr);
  fw::SetFileDialogService(nullptr);
  fw::SetDragDropService(nullptr);
  fw::SetControlDragService(nullptr);
  fw::SetDialogService(nullptr);
  fw::SetClipboardService(nullptr);
  fw::SetPeerFactory(nullptr);
  fw::SetTimerService(nullptr);
  fw::SetMessagePump(nullptr);
  // Guarded because an application the host did not create may already be destroyed.
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(&impl_->keys);
}

}  // namespace qtfw
