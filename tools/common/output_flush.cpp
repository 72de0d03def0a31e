#include "tools/common/output_flush.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/rt/clock.h"

namespace tools {

namespace {

int wake[2] = {-1, -1};

// Only write(2) here: the handler may have interrupted the script in the middle of stdio. The
// watcher thread does the rest.
void OnSignal(int sig) {
  int saved = errno;
  unsigned char code = static_cast<unsigned char>(sig);
  ssize_t written = ::write(wake[1], &code, 1);
  (void)written;
  errno = saved;
}

void Watch() {
  unsigned char code = 0;
  ssize_t n;
  while ((n = ::read(wake[0], &code, 1)) < 0 && errno == EINTR) {
  }
  if (n != 1) return;
  int sig = code;
  // The script's thread holds the stream's lock while it writes: wait for that write to end, but
  // not for ever, as it may be stuck on a full pipe nobody reads.
  for (int tries = 0; tries < 100; ++tries) {
    if (::ftrylockfile(stdout) == 0) {
      ::fflush_unlocked(stdout);
      ::funlockfile(stdout);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  ::sigemptyset(&plain.sa_mask);
  ::sigaction(sig, &plain, nullptr);
  sigset_t only;
  ::sigemptyset(&only);
  ::sigaddset(&only, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);  // not reached: the signal's default action ends the process
}

}  // namespace

void FlushOutput() { std::fflush(stdout); }

void FlushOutputOnSignalsAndSleeps() {
  rt::SetBeforeSleep(FlushOutput);
  if (wake[0] >= 0 || ::pipe2(wake, O_CLOEXEC) != 0) return;
  std::thread(Watch).detach();
  struct sigaction handler {};
  handler.sa_handler = OnSignal;
  ::sigemptyset(&handler.sa_mask);
  handler.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &handler, nullptr);
  }
}

}  // namespace tools
