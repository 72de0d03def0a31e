// The script hosts as a program reading their output sees them: what a script printed arrives
// while the host waits (the idle event loop, a sleep), and is not lost when a signal ends it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

// A host running a script in a folder of its own, its standard output read through a pipe.
class RunningHost {
 public:
  RunningHost(const std::string& host, const std::string& script, bool start = true) : host_(host) {
    scriptPath = folder.write("script.brs", script);
    if (start) Start();
  }
  void Start() {
    const std::string& host = host_;
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      // As a user's shell starts a program: the signals in their usual meaning.
      for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::signal(sig, SIG_DFL);
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      if (::chdir(folder.path().c_str()) != 0) ::_exit(126);
      int devNull = ::open("/dev/null", O_RDWR);
      ::dup2(devNull, 0);
      ::dup2(out[1], 1);
      ::dup2(devNull, 2);
      ::close(out[0]);
      ::close(out[1]);
      ::execl(host.c_str(), host.c_str(), scriptPath.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    out_ = out[0];
  }
  ~RunningHost() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }

  // Reads the output until it holds `text`; false when the host ends or 30 s pass first.
  bool ReadUntil(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (output.find(text) == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{out_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) return false;
      char buffer[4096];
      ssize_t n = ::read(out_, buffer, sizeof buffer);
      if (n <= 0) return false;
      output.append(buffer, size_t(n));
    }
    return true;
  }

  // Sends the signal and reads the rest of the output; the wait status.
  int EndWith(int sig) {
    ::kill(pid_, sig);
    ReadUntil(std::string(1, '\0'));  // to the end of the output
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ended_ = true;
    return status;
  }

  support_test::TempDir folder;
  std::string scriptPath;
  std::string output;

 private:
  std::string host_;
  pid_t pid_ = -1;
  int out_ = -1;
  bool ended_ = false;
};

// Waits until a file named `name` is made or written in `folder` (30 s at most).
bool AwaitFile(int watch, const std::string& name) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{watch, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) return false;
    alignas(inotify_event) char buffer[4096];
    ssize_t n = ::read(watch, buffer, sizeof buffer);
    for (ssize_t at = 0; at < n;) {
      auto* e = reinterpret_cast<inotify_event*>(buffer + at);
      if (e->len && name == e->name) return true;
      at += ssize_t(sizeof(inotify_event) + e->len);
    }
  }
}

TEST(HostOutput, AppearsWhileTheHostWaits) {
  // A handler prints, then the event loop goes idle for ever.
  RunningHost windowed(BRSW_PATH,
                       "var f = new VCLForm(true);\n"
                       "var t = new VCLTimer(f);\n"
                       "t.Interval = 10;\n"
                       "t.onTimer = function (sender) { sender.Enabled = false; println(\"tick\"); };\n"
                       "eventLoop();\n");
  // The body prints, then sleeps.
  RunningHost console(BRS_PATH, "println(\"before the sleep\");\nsleep(600000);\n");
  EXPECT_TRUE(windowed.ReadUntil("tick\n")) << windowed.output;
  EXPECT_TRUE(console.ReadUntil("before the sleep\n")) << console.output;
  int status = windowed.EndWith(SIGTERM);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  status = console.EndWith(SIGINT);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
}

TEST(HostOutput, ASignalEndingTheHostKeepsWhatWasPrinted) {
  // Less than a buffer's worth, then a loop that never waits: only the signal can bring it out.
  const std::string script =
      "for (var i = 0; i < 50; i++) println(\"line \" + i);\n"
      "new Strings(\"x\").saveToFile(\"printed\");\n"
      "while (true) {}\n";
  std::string expected;
  for (int i = 0; i < 50; ++i) expected += "line " + std::to_string(i) + "\n";
  struct Case {
    const char* host;
    int sig;
  };
  for (Case c : {Case{BRS_PATH, SIGTERM}, Case{BRS_PATH, SIGHUP}, Case{BRSW_PATH, SIGTERM}}) {
    RunningHost run(c.host, script, false);
    int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, run.folder.path().c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE), 0);
    run.Start();
    bool printed = AwaitFile(watch, "printed");
    ::close(watch);
    ASSERT_TRUE(printed) << c.host;
    int status = run.EndWith(c.sig);
    EXPECT_EQ(run.output, expected) << c.host << " " << c.sig;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << c.host << " " << status;
  }
}

}  // namespace
