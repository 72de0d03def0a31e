// The files-and-system objects driven by scripts with the services replaced by fakes: programs
// started without a shell, the key state the game shares, the cursor, the clipboard, the file
// dialogs, the safety rails of Directory.clear, and RegIni over a store that may only be read or
// with many objects at once.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/fw/clipboard.h"
#include "platform/fw/cursor.h"
#include "platform/fw/file_dialogs.h"
#include "platform/fw/keys.h"
#include "platform/shell/shell.h"
#include "tests/script/host/script_runner.h"
#include "tests/support/env_var.h"
#include "tests/support/temp_dir.h"

namespace hosttest {
namespace {

namespace fs = std::filesystem;
using support_test::TempDir;

// Text for a script string literal.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

TEST(Win32Object, StartsProgramsWithTheirWordsAndNoShell) {
  shell::TRecordingLauncher launcher;
  shell::SetLauncher(&launcher);
  // The first command line holds shell operators that must reach the program as plain words: the
  // expected argv below shows it split only at spaces, double quotes grouping "two words", and
  // single quotes kept as text. The unknown program, the verb 'print' and the missing document all
  // print false without reaching the launcher, so only three calls are recorded.
  ScriptOutcome o = RunScriptText(
      "println(Win32.winExec('true \"two words\" a;b $(rm -rf x) `id` ' + \"'q'\" + ' | cat > out'));\n"
      "println(Win32.winExec('no-such-program-anywhere'));\n"
      "println(Win32.shellExecute('open', 'true', '-x \"y z\";w', '/tmp'));\n"
      "println(Win32.shellExecute('', 'true'));\n"
      "println(Win32.shellExecute('print', 'true'));\n"
      "println(Win32.shellExecute('open', 'no-such-document.txt', '', '/tmp'));\n");  // file not found
  // SetLauncher keeps a pointer to this local launcher; it is cleared before the ASSERTs below,
  // which may leave the test early, so later tests never reach it.
  shell::SetLauncher(nullptr);
  EXPECT_EQ(o.out, "true\nfalse\ntrue\ntrue\nfalse\nfalse\n") << o.err;
  // Each recorded argv starts with the path FindProgram resolves for "true", not the bare word.
  std::string program = shell::FindProgram("true");
  ASSERT_FALSE(program.empty());
  ASSERT_EQ(launcher.Calls.size(), 3u);
  EXPECT_EQ(launcher.Calls[0].argv, (std::vector<std::string>{program, "two words", "a;b", "$(rm", "-rf", "x)", "`id`",
                                                              "'q'", "|", "cat", ">", "out"}));
  EXPECT_EQ(launcher.Calls[0].folder, "");
  // A quoted part inside a word joins its neighbours: '-x "y z";w' gives the two words -x and y
  // z;w.
  EXPECT_EQ(launcher.Calls[1].argv, (std::vector<std::string>{program, "-x", "y z;w"}));
  EXPECT_EQ(launcher.Calls[1].folder, "/tmp");
  // An empty verb runs like 'open', and with no parameters or folder the argv is the program
  // alone.
  EXPECT_EQ(launcher.Calls[2].argv, (std::vector<std::string>{program}));

  // A launcher that fails reports false; missing arguments are the object's errors.
  launcher.Result = false;
  // The launcher is set again because it was cleared above; with Result false every launch reports
  // failure.
  shell::SetLauncher(&launcher);
  o = RunScriptText("println(Win32.winExec('true'));");
  EXPECT_EQ(o.out, "false\n");
  // Calling without the required arguments raises EWin32Error with code 1 and the method's name.
  o = RunScriptText("Win32.winExec();");
  EXPECT_NE(o.err.find("EWin32Error(1) => winExec error"), std::string::npos) << o.err;
  o = RunScriptText("Win32.shellExecute('open');");
  EXPECT_NE(o.err.find("EWin32Error(1) => shellExecute error"), std::string::npos) << o.err;
  shell::SetLauncher(nullptr);
}

TEST(KeyboardAndMouse, ReadTheSharedKeyStateAndTheCursorLive) {
  fw::ReleaseAllKeys();
  // Keys are set straight in the shared state, which the script reads with no events in between.
  fw::SetKeyDown('A', true);
  fw::SetKeyDown(fw::VK_SHIFT, true);
  fw::SetKeyDown(fw::VK_RBUTTON, true);
  // The source counts its calls, so every read of Mouse.x or Mouse.y asks again: x1 is 101, x2 is
  // 102, and the third call gives y as -20 - 3 = -23.
  fw::SetCursorSource([n = 0]() mutable {
    ++n;
    return fw::TCursorPos{100 + n, -20 - n};
  });
  ScriptOutcome o = RunScriptText(
      "println(Keyboard.isDown('A') + ' ' + Keyboard.isDown('a') + ' ' + Keyboard.isDown(65) + ' ' + Keyboard.isDown('Apple'));\n"
      "println(Keyboard.shift + ' ' + Keyboard.ctrl + ' ' + Keyboard.alt);\n"
      "println(Mouse.lbutton + ' ' + Mouse.rbutton + ' ' + Mouse.mbutton);\n"
      "var x1 = Mouse.x; var x2 = Mouse.x; println(x1 + ' ' + x2 + ' ' + Mouse.y);\n");
  // 'a' reads false because the numeric keypad's 1 is not down yet, 65 is the code of 'A', and
  // 'Apple' answers true here while 'A' is down.
  EXPECT_EQ(o.out, "true false true true\ntrue false false\nfalse true false\n101 102 -23\n") << o.err;

  // "a" is the numeric keypad's 1; a change is seen at once, without any event handling.
  fw::SetKeyDown(fw::VK_NUMPAD0 + 1, true);
  fw::SetKeyDown('A', false);
  o = RunScriptText("println(Keyboard.isDown('a') + ' ' + Keyboard.isDown('A'));");
  EXPECT_EQ(o.out, "true false\n");
  // The key state and cursor source outlive this test, so both are reset for the tests after it.
  fw::ReleaseAllKeys();
  fw::SetCursorSource(nullptr);
}

TEST(ClipboardObject, TextOnlyWhenTheClipboardHoldsText) {
  auto clipboard = std::make_shared<fw::TMemoryClipboard>();
  fw::SetClipboardService(clipboard);
  // With non-text content, asText and the object's own string form both read as empty.
  clipboard->SetOther();  // a picture, say
  ScriptOutcome o = RunScriptText("println(Clipboard.hasText() + ' [' + Clipboard.asText + '] [' + Clipboard + ']');");
  EXPECT_EQ(o.out, "false [] []\n");
  o = RunScriptText("Clipboard.asText = \"line 1\\nline 2\"; println(Clipboard.hasText());");
  EXPECT_EQ(o.out, "true\n");
  // A script newline is stored as a carriage return plus line feed.
  EXPECT_EQ(clipboard->Text(), "line 1\r\nline 2");
  fw::SetClipboardService(nullptr);
}

TEST(DialogObject, AsksTheDialogServiceWithTheFilterAndTitle) {
  fw::TScriptedFileDialogs dialogs;
  fw::TFileDialogServiceScope scope(&dialogs);
  // The title "cancel" plays a dialog the user closes; OpenMany chooses two files, every other
  // kind one.
  dialogs.OnRun = [](const fw::TFileDialogRequest& r, std::vector<std::string>& chosen) {
    if (r.Title == "cancel") return false;
    if (r.Kind == fw::TFileDialogKind::OpenMany) chosen = {"/d/one.txt", "/d/two.txt"};
    else chosen = {"/d/picked"};
    return true;
  };
  // The script makes eleven dialog calls; the bare d.openFolder() prints nothing, so ten lines are
  // expected.
  ScriptOutcome o = RunScriptText(
      "var d = new Dialog(' Text|*.txt ', 'All|*.*');\n"
      "println(d.openFile());\n"
      "println(d.openFile('Open a text', 'start.txt'));\n"
      "println(d.openFile('cancel'));\n"
      "var many = d.openFiles('Several');\n"
      "println(many.length + ' ' + many[0] + ' ' + many[1]);\n"
      "println(d.openFiles('cancel').length);\n"
      "println(d.saveFile('Save as', 'out.txt'));\n"
      "println(d.saveFile('cancel'));\n"
      "println(d.openFolder('Folder', '/srv'));\n"
      "println(d.openFolder('cancel'));\n"
      "d.openFolder();\n"
      "println(Dialog.openFile('global'));\n");
  // A cancelled single choice prints null and a cancelled openFiles gives an empty array.
  EXPECT_EQ(o.out, "/d/picked\n/d/picked\nnull\n2 /d/one.txt /d/two.txt\n0\n/d/picked\nnull\n/d/picked\nnull\n/d/picked\n")
      << o.err;
  ASSERT_EQ(dialogs.Log.size(), 11u);
  const fw::TFileDialogRequest& first = dialogs.Log[0];
  EXPECT_EQ(first.Kind, fw::TFileDialogKind::Open);
  // Spaces around each filter part are trimmed and the parts are joined with '|'.
  EXPECT_EQ(first.Filter, "Text|*.txt|All|*.*");
  EXPECT_EQ(first.Title, "host_system_tests");  // the program's name without its extension
  EXPECT_EQ(dialogs.Log[1].Initial, "start.txt");
  EXPECT_EQ(dialogs.Log[3].Kind, fw::TFileDialogKind::OpenMany);
  EXPECT_EQ(dialogs.Log[5].Kind, fw::TFileDialogKind::Save);
  EXPECT_EQ(dialogs.Log[7].Kind, fw::TFileDialogKind::Folder);
  EXPECT_EQ(dialogs.Log[7].Initial, "/srv");
  EXPECT_EQ(dialogs.Log[7].Filter, "");
  char cwd[4096];
  ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
  // Log[9] is the folder dialog called with no arguments, which starts in the current folder; both
  // sides are normalized since one ends with a slash.
  EXPECT_EQ(fs::path(dialogs.Log[9].Initial).lexically_normal(), fs::path(std::string(cwd) + "/").lexically_normal());
  EXPECT_EQ(dialogs.Log[10].Filter, "");  // the global instance has no filters
}

class DirectoryClear : public ::testing::Test {
 protected:
  // HOME and XDG_DATA_HOME point into the temporary folder, so the home check and the trash used
  // by clear() stay inside it; the old values are restored in TearDown.
  void SetUp() override {
    saveEnv("HOME", home_);
    saveEnv("XDG_DATA_HOME", data_);
    ::setenv("HOME", dir.file("home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    fs::create_directories(dir.file("home"));
    fs::create_directories(dir.file("target/inner"));
    fs::create_directories(dir.file("outside/keep"));
    std::ofstream(dir.file("outside/keep/precious.txt")) << "keep me";
    std::ofstream(dir.file("outside/file.txt")) << "keep me too";
    std::ofstream(dir.file("target/inner/x.txt")) << "x";
    // Links inside the folder that point out of it.
    fs::create_directory_symlink(dir.file("outside/keep"), dir.file("target/link-to-folder"));
    fs::create_symlink(dir.file("outside/file.txt"), dir.file("target/link-to-file"));
    fs::create_symlink(dir.file("nowhere"), dir.file("target/dangling"));
  }
  void TearDown() override {
    restoreEnv("HOME", home_);
    restoreEnv("XDG_DATA_HOME", data_);
  }
  static void saveEnv(const char* name, std::optional<std::string>& slot) {
    // An unset variable leaves the slot empty, and restoreEnv then unsets it rather than setting
    // it to some value.
    if (const char* v = std::getenv(name)) slot = v;
  }
  static void restoreEnv(const char* name, const std::optional<std::string>& slot) {
    if (slot) ::setenv(name, slot->c_str(), 1); else ::unsetenv(name);
  }
  // True only while both files behind the links in target still exist.
  bool outsideWhole() const {
    return fs::exists(dir.file("outside/keep/precious.txt")) && fs::exists(dir.file("outside/file.txt"));
  }
  TempDir dir;
  std::optional<std::string> home_, data_;
};

TEST_F(DirectoryClear, RemovesLinksNotWhatTheyPointTo) {
  // clear(false) deletes at once instead of moving to the trash; the target must end empty while
  // what its links point to stays.
  ScriptOutcome o = RunScriptText("new Directory(" + quoted(dir.file("target")) + ").clear(false); println('cleared');");
  EXPECT_EQ(o.out, "cleared\n") << o.err;
  EXPECT_TRUE(fs::is_empty(dir.file("target")));
  EXPECT_TRUE(outsideWhole());
}

TEST_F(DirectoryClear, SendsLinksToTheTrashNotWhatTheyPointTo) {
  // clear() with no argument moves the contents into XDG_DATA_HOME's Trash/files; a link arrives
  // there as a link, not as a copy of its folder.
  ScriptOutcome o = RunScriptText("new Directory(" + quoted(dir.file("target")) + ").clear(); println('trashed');");
  EXPECT_EQ(o.out, "trashed\n") << o.err;
  EXPECT_TRUE(fs::is_empty(dir.file("target")));
  EXPECT_TRUE(outsideWhole());
  EXPECT_TRUE(fs::exists(dir.file("data/Trash/files/inner/x.txt")));
  EXPECT_TRUE(fs::is_symlink(dir.file("data/Trash/files/link-to-folder")));
}

TEST_F(DirectoryClear, RefusesTheHomeAndTheRootAndReportsWhatStays) {
  // The home folder, also when reached through a link or with "..". The root goes through the same
  // check; it is not tried for real, since a broken check would then empty the machine (tests run as root).
  fs::create_directory_symlink(dir.file("home"), dir.file("home-link"));
  std::ofstream(dir.file("home/.profile")) << "mine";
  // Three spellings of the home folder: direct, through a link, and through ".." with a trailing
  // slash; each must raise and leave .profile in place.
  for (const std::string& path : {dir.file("home"), dir.file("home-link"), dir.file("target/../home/")}) {
    ScriptOutcome o = RunScriptText("new Directory(" + quoted(path) + ").clear(false);");
    EXPECT_NE(o.err.find("EDirectoryError"), std::string::npos) << path;
    EXPECT_NE(o.err.find("clear error: "), std::string::npos) << o.err;
  }
  EXPECT_TRUE(fs::exists(dir.file("home/.profile")));
  // A folder that does not exist, and a file that cannot go (its folder is not writable).
  ScriptOutcome o = RunScriptText("new Directory(" + quoted(dir.file("missing")) + ").clear(false);");
  // The error names the folder with a trailing slash added.
  EXPECT_NE(o.err.find("clear error: " + dir.file("missing") + "/"), std::string::npos) << o.err;
  // Root ignores permission bits, so the unwritable-folder case runs only for other users.
  if (::geteuid() != 0) {
    // Without write permission on inner, x.txt cannot be removed, so clear must raise and leave
    // it.
    fs::permissions(dir.file("target/inner"), fs::perms::owner_read | fs::perms::owner_exec);
    o = RunScriptText("new Directory(" + quoted(dir.file("target")) + ").clear(false);");
    // Write permission is restored before the expectations so the temporary folder can still be
    // removed.
    fs::permissions(dir.file("target/inner"), fs::perms::owner_all);
    EXPECT_NE(o.err.find("EDirectoryError"), std::string::npos) << o.err;
    EXPECT_TRUE(fs::exists(dir.file("target/inner/x.txt")));
  }
  EXPECT_TRUE(outsideWhole());
}

// Runs a script in a child process after `prepare` (which may give up rights the test process
// keeps); what it printed, its errors after a NUL, or "prepare failed".
std::string RunScriptInChild(const std::string& source, const std::function<bool()>& prepare) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe";
  pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    std::string report = "prepare failed";
    // A false prepare skips the script and sends "prepare failed" instead.
    if (prepare()) {
      ScriptOutcome o = RunScriptText(source);
      report = o.out + '\0' + o.err;
    }
    // The child leaves with _exit, which runs none of the exit handlers or destructors it copied
    // from the test process; status 1 marks a short write.
    bool sent = ::write(pipeFds[1], report.data(), report.size()) == ssize_t(report.size());
    ::_exit(sent ? 0 : 1);
  }
  ::close(pipeFds[1]);
  // The parent's write end is closed above so the read loop sees end of file once the child exits.
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, size_t(n));
  ::close(pipeFds[0]);
  // The exit status is not checked; a child that dies before writing gives an empty report.
  int status = 0;
  ::waitpid(child, &status, 0);
  return report;
}

// A store the process may only read (here its file and folder are read-only, and a test run as
// root reads as another user): RegIni reads it, and a change raises EIniError naming the store.
TEST(RegIniObject, ReadsAStoreThatCanOnlyBeReadAndRefusesChanges) {
  TempDir dir;
  support_test::TEnvVar config("XDG_CONFIG_HOME", dir.file("config").c_str());
  std::string store = dir.file("config/brscript/registry.db");
  // This first write, from the test process, creates the store that the child later only reads.
  ScriptOutcome o = RunScriptText("new RegIni('Software\\Game').write('Scores', 'best', 1200);");
  ASSERT_EQ(o.err, "");
  // The folders become 0555 and the store 0444, so the child can neither change the store nor
  // create any file beside it.
  for (const char* name : {"", "/config", "/config/brscript"}) ::chmod((dir.path() + name).c_str(), 0555);
  ::chmod(store.c_str(), 0444);
  std::string report = RunScriptInChild(
      "var r = new RegIni('Software\\Game');\n"
      "println(r.read('Scores', 'best', 'none') + ' ' + r.readSections().commaText + ' ' + r.sectionExists('scores'));\n"
      "try { r.eraseSection('Scores'); } catch (e) { println(e); }\n"
      "r.write('Scores', 'best', 1500);\n",
      [] { return ::geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setgid(1234) == 0 && ::setuid(1234) == 0); });
  // Write permission comes back so the temporary folder can be removed.
  for (const char* name : {"", "/config", "/config/brscript"}) ::chmod((dir.path() + name).c_str(), 0755);
  // Before the NUL: reads work, 'scores' finds the section 'Scores', and eraseSection raises
  // EIniError; the uncaught write error is after it.
  EXPECT_EQ(report.substr(0, report.find('\0')), "1200 Scores true\nEIniError\n");
  EXPECT_NE(report.find("EIniError(4) => write error: Software\\Game: the registry store " + store + " can only be read"),
            std::string::npos) << report;
  EXPECT_EQ(fs::directory_iterator(dir.file("config/brscript"))->path(), store);  // nothing beside it
  // The refused write left the stored value at 1200.
  o = RunScriptText("println(new RegIni('Software\\Game').read('Scores', 'best', 'none'));");
  EXPECT_EQ(o.out, "1200\n");
}

// Each RegIni object uses the one connection of its store: 2,000 held at once, each writing and
// reading its own value, run with 256 file descriptors.
TEST(RegIniObject, ThousandsHeldAtOnceShareOneConnection) {
  TempDir dir;
  support_test::TEnvVar config("XDG_CONFIG_HOME", dir.path().c_str());
  std::string report = RunScriptInChild(
      "var all = [];\n"
      "for (var i = 0; i < 2000; i++) { all[i] = new RegIni('Software\\Many\\' + i); all[i].write('s', 'v', i); }\n"
      "var right = 0;\n"
      "for (var i = 0; i < 2000; i++) if (all[i].read('s', 'v', '') == i) right++;\n"
      "println(right + ' ' + new RegIni('Software\\Many').readSections().count);\n",
      [] {
        // 256 descriptors is far below 2,000 objects, so one descriptor per object would run out.
        rlimit limit{256, 256};
        return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
      });
  // The parent key lists all 2,000 child keys as its sections, and the empty text after the NUL
  // means no error was raised.
  EXPECT_EQ(report, std::string("2000 2000\n") + '\0');
}

TEST(DirectoryObject, SearchErrorsNameTheFolder) {
  TempDir dir;
  // findNext with no search begun raises EDirectoryError code 1 naming the folder.
  ScriptOutcome o = RunScriptText("new Directory(" + quoted(dir.path()) + ").findNext();");
  EXPECT_NE(o.err.find("EDirectoryError(1) => findNext error: " + dir.path() + "/"), std::string::npos) << o.err;
  // The second remove finds the folder already gone.
  o = RunScriptText("var d = new Directory(" + quoted(dir.path()) + "); d.remove(); d.remove();");
  EXPECT_NE(o.err.find("remove error: " + dir.path() + "/"), std::string::npos) << o.err;
  // The folder is made again for the file that the make and changeTo cases need.
  fs::create_directories(dir.path());
  std::ofstream(dir.file("plain")) << "x";
  // A path under a plain file cannot be made.
  o = RunScriptText("new Directory(" + quoted(dir.file("plain/sub")) + ").make();");
  EXPECT_NE(o.err.find("make error: " + dir.file("plain/sub") + "/"), std::string::npos) << o.err;
  o = RunScriptText("Directory.changeTo(" + quoted(dir.file("plain")) + ");");
  EXPECT_NE(o.err.find("changeTo error: " + dir.file("plain")), std::string::npos) << o.err;
}

}  // namespace
}  // namespace hosttest
