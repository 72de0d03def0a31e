// What the Qt host installs besides the peers: the file dialogs, the cursor position, and the
// question asked before a delete that is not silent.
#include "platform/qt/host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fw/cursor.h"
#include "platform/fw/dialogs.h"
#include "platform/fw/file_dialogs.h"
#include "support/file_system.h"
#include "tests/support/env_var.h"
#include "tests/support/temp_dir.h"

namespace qtfw {
namespace {

// Builds a real Qt host, then swaps in scripted dialogs just for the delete questions, so
// ShellDelete's question is answered by the callback below.
TEST(QtHostServices, FileDialogsCursorAndDeleteQuestion) {
  static int argc = 1;
  static char name[] = "qtfw_host_tests";
  static char* argv[] = {name, nullptr};
  TQtHost host(argc, argv);
  EXPECT_NE(fw::FileDialogService(), nullptr);
  // The framework's cursor position must equal Qt's own reading of it, coordinate by coordinate.
  QPoint p = QCursor::pos();
  EXPECT_EQ(fw::GetCursorPos().X, p.x());
  EXPECT_EQ(fw::GetCursorPos().Y, p.y());

  support_test::TempDir dir;
  std::string a = dir.write("a.txt", "a"), b = dir.write("b.txt", "b");
  fw::TScriptedDialogs dialogs;
  fw::TDialogServiceScope scope(&dialogs);
  // The callback captures answer by reference, so changing answer later changes what the next
  // question gets back.
  int answer = fw::mrNo;
  dialogs.OnMessage = [&](const fw::TMessageRequest&) { return answer; };
  // Asked about two files and answered No, ShellDelete returns false and leaves the files in
  // place; the question names a count rather than a path.
  EXPECT_FALSE(support::ShellDelete(0, {a, b}, false, false));
  EXPECT_TRUE(std::filesystem::exists(a));
  answer = fw::mrYes;
  // A single file makes the question quote its path, as the second log entry shows.
  EXPECT_TRUE(support::ShellDelete(0, {a}, false, false));
  EXPECT_FALSE(std::filesystem::exists(a));
  EXPECT_TRUE(support::ShellDelete(0, {b}, false, true));  // silent: nobody is asked
  // Only two questions were logged, because the silent call asked nothing.
  ASSERT_EQ(dialogs.Log.size(), 2u);
  EXPECT_EQ(dialogs.Log[0].text, "Delete 2 items for good?");
  EXPECT_EQ(dialogs.Log[1].text, "Delete \"" + a + "\" for good?");
}

// The box's caption is ours, its standard buttons are Qt's: both in the user's language.
TEST(QtHostServices, MessageBoxesSpeakTheUsersLanguage) {
  static int argc = 1;
  static char name[] = "qtfw_host_tests";
  static char* argv[] = {name, nullptr};
  auto ask = [] {
    std::string seen;
    // MessageDlg blocks in the box's own event loop, so this zero-delay timer fires while the box
    // is up: it reads the caption and button texts and then clicks No to close it.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // With no modal box showing, seen stays empty and the expected strings cannot match.
      if (!box) return;
      seen = box->windowTitle().toStdString();
      for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
        seen += "|" + box->button(b)->text().remove(QLatin1Char('&')).toStdString();
      box->button(QMessageBox::No)->click();
    });
    const int answer = fw::MessageDlg("Keep it?", fw::mtConfirmation, {fw::mbYes, fw::mbNo, fw::mbCancel}, 0);
    // The returned code is put in front of the texts, so one string checks both the answer and the
    // wording.
    return std::to_string(answer) + " " + seen;
  };
  std::vector<std::string> answers;
  {
    // LC_ALL is set before the host is built, so the first box is in Japanese; after switching to
    // English, InstallTranslations must be called again for the second box.
    support_test::TEnvVar language("LC_ALL", "ja_JP.UTF-8");
    TQtHost host(argc, argv);
    answers.push_back(ask());
    language.Set("en_US.UTF-8");
    InstallTranslations();
    answers.push_back(ask());
  }
  EXPECT_EQ(answers, (std::vector<std::string>{"7 確認|はい(Y)|いいえ(N)|キャンセル", "7 Confirm|Yes|No|Cancel"}));
}

}  // namespace
}  // namespace qtfw
