// brsw as a user starts it on an X server of the tests' own: a script on its command line, the
// server's display, Qt's X platform. The test reads its output a line at a time and may write to
// its standard input; every wait has a deadline, and the process is killed by its id at the end.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace brswtest {

class TBrswProcess {
 public:
  using Clock = std::chrono::steady_clock;

  TBrswProcess(const std::string& brsw, const std::string& display, const std::string& script,
               std::chrono::milliseconds deadline = std::chrono::seconds(5))
      : deadline_(deadline) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string v = *e;
      if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(v);
    }
    env.push_back("DISPLAY=" + display);
    env.push_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      const char* argv[] = {brsw.c_str(), "-e", script.c_str(), nullptr};
      ::execve(brsw.c_str(), const_cast<char**>(argv), envp.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  ~TBrswProcess() {
    if (to_ >= 0) ::close(to_);
    if (from_ >= 0) ::close(from_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      int status;
      ::waitpid(pid_, &status, 0);
    }
  }
  TBrswProcess(const TBrswProcess&) = delete;
  TBrswProcess& operator=(const TBrswProcess&) = delete;

  // One line of its output, or "" when none comes in time.
  std::string Line() {
    const auto end = Clock::now() + deadline_;
    while (buffer_.find('\n') == std::string::npos) {
      int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
      pollfd p{from_, POLLIN, 0};
      if (left <= 0 || ::poll(&p, 1, left) <= 0) return "";
      char chunk[256];
      ssize_t n = ::read(from_, chunk, sizeof chunk);
      if (n <= 0) return "";
      buffer_.append(chunk, size_t(n));
    }
    std::string line = buffer_.substr(0, buffer_.find('\n'));
    buffer_.erase(0, line.size() + 1);
    return line;
  }
  // Writes the question as a line and answers the next line of output.
  std::string Ask(const std::string& question) {
    std::string q = question + "\n";
    if (::write(to_, q.data(), q.size()) != ssize_t(q.size())) return "";
    return Line();
  }
  // Its exit status once it ended by itself in time; -1 otherwise.
  int Ended() {
    ::close(to_);
    to_ = -1;
    while (!Line().empty()) {
    }
    int pidfd = int(::syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd < 0) return -1;
    pollfd p{pidfd, POLLIN, 0};
    const bool ended = ::poll(&p, 1, int(deadline_.count())) == 1;
    ::close(pidfd);
    int status = 0;
    if (!ended || ::waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  std::chrono::milliseconds deadline_;
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  std::string buffer_;
};

}  // namespace brswtest
