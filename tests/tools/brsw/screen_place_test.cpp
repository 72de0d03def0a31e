// clientToScreen and screenToClient answer where the X server has the script's window, with no
// window manager (the client area at the form's Left and Top) and under openbox (which puts its
// frame and title bar around it), and the positions mouse and drag events report agree with them.
// Each test starts its own Xvfb (and window manager), runs brsw on it, asks xwininfo where the
// window is and moves the mouse with xdotool. Every wait polls with a deadline; the servers and
// brsw are stopped by their process ids.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/brsw/brsw_process.h"
#include "tests/tools/brsw/xvfb.h"
#include "tests/tools/run_program.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kDeadline = std::chrono::seconds(10);
const char kXdotool[] = "/usr/bin/xdotool";
const char kXwininfo[] = "/usr/bin/xwininfo";
const char kOpenbox[] = "/usr/bin/openbox";
const char kXvfb[] = "/usr/bin/Xvfb";

int MillisecondsLeft(Clock::time_point end) {
  return int(std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count()));
}

// openbox on the display, started for the test and stopped by its process id.
class TWindowManager {
 public:
  explicit TWindowManager(const std::string& display) : display_(display) {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setenv("DISPLAY", display.c_str(), 1);
      int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execl(kOpenbox, kOpenbox, "--sm-disable", static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~TWindowManager() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    if (!EndsWithin(std::chrono::seconds(5))) ::kill(pid_, SIGKILL);
    int status;
    ::waitpid(pid_, &status, 0);
  }
  TWindowManager(const TWindowManager&) = delete;
  TWindowManager& operator=(const TWindowManager&) = delete;

  // Waits until the manager manages new windows: a window of the test's own, mapped, is taken into
  // a frame of the manager's. A map asked for while the manager still starts may go unanswered,
  // so the window is mapped anew until it is taken; false when the manager ended or the deadline
  // passed first.
  bool Ready() {
    if (pid_ <= 0) return false;
    xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> hold(c, &xcb_disconnect);
    if (xcb_connection_has_error(c)) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t probe = xcb_generate_id(c);
    uint32_t mask[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_EVENT_MASK, mask);
    int pidfd = int(::syscall(SYS_pidfd_open, pid_, 0));
    const auto end = Clock::now() + kDeadline;
    bool taken = false;
    while (!taken && Clock::now() < end && !xcb_connection_has_error(c)) {
      xcb_unmap_window(c, probe);
      xcb_map_window(c, probe);
      xcb_flush(c);
      // A quarter of a second for the manager to answer this map.
      const auto again = std::min(end, Clock::now() + std::chrono::milliseconds(250));
      while (!taken && Clock::now() < again) {
        pollfd p[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {pidfd, POLLIN, 0}};
        if (::poll(p, pidfd >= 0 ? 2 : 1, MillisecondsLeft(again)) < 0 || (p[1].revents & POLLIN)) break;
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
          if ((e->response_type & 0x7f) == XCB_REPARENT_NOTIFY) {
            auto* r = reinterpret_cast<xcb_reparent_notify_event_t*>(e);
            taken = taken || (r->window == probe && r->parent != screen->root);
          }
          std::free(e);
        }
      }
      if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        if (::poll(&p, 1, 0) == 1) break;  // the manager ended
      }
    }
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    if (pidfd >= 0) ::close(pidfd);
    return taken;
  }

 private:
  bool EndsWithin(std::chrono::milliseconds limit) {
    int pidfd = int(::syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd < 0) return false;
    pollfd p{pidfd, POLLIN, 0};
    const bool ended = ::poll(&p, 1, int(limit.count())) == 1;
    ::close(pidfd);
    return ended;
  }

  std::string display_;
  pid_t pid_ = -1;
};

// An X tool run on the display to its end (killed at a deadline); its output, or nothing when it
// did not end well.
std::optional<std::string> RunTool(const std::string& display, std::vector<std::string> args) {
  testing_tools::ProgramRun run;
  run.args = std::move(args);
  run.setEnv = {{"DISPLAY", display}};
  run.seconds = 10;
  testing_tools::ProgramOutcome outcome = testing_tools::RunProgram(run);
  if (!outcome.Exited(0)) return std::nullopt;
  return outcome.out;
}

struct TPlace {
  int x = 0, y = 0;
  bool viewable = false;
};

// Where the server has the window's inside (its client area: the form's window has no frame of
// its own), from xwininfo.
std::optional<TPlace> PlaceOf(const std::string& display, const std::string& window) {
  std::optional<std::string> info = RunTool(display, {kXwininfo, "-id", window});
  if (!info) return std::nullopt;
  TPlace place;
  bool x = false, y = false;
  std::istringstream lines(*info);
  for (std::string line; std::getline(lines, line);) {
    auto value = [&](const char* label, int& to) {
      size_t at = line.find(label);
      if (at == std::string::npos) return false;
      to = std::atoi(line.c_str() + at + std::string(label).size());
      return true;
    };
    x = value("Absolute upper-left X:", place.x) || x;
    y = value("Absolute upper-left Y:", place.y) || y;
    if (line.find("Map State: IsViewable") != std::string::npos) place.viewable = true;
  }
  if (!x || !y) return std::nullopt;
  return place;
}

// The script: a main form at (100, 100) sized 400 x 300, a list box at (10, 10) to drag from, a
// panel at (200, 10) to drop on. Every 50 ms it says what clientToScreen and screenToClient
// answer for the form and the panel (which has no frame: its client area starts at its place);
// the mouse and drag handlers say the point they got and its clientToScreen.
const char kScript[] = R"(
var f = new VCLForm(true); f.Caption = "Screen place"; f.setBounds(100, 100, 400, 300);
var a = new VCLListBox(f); a.setBounds(10, 10, 150, 100); a.Items.add("one"); a.DragMode = "dmAutomatic";
var b = new VCLPanel(f); b.setBounds(200, 10, 150, 100);
function where(c, x, y) { var p = c.clientToScreen({x: x, y: y}); return x + "," + y + " " + p.x + "," + p.y; }
a.onMouseDown = function (s, button, shift, x, y) { println("down " + where(s, x, y)); };
b.onDragOver = function (s, source, x, y, state, accept) { println("over " + where(s, x, y)); };
b.onDragDrop = function (s, source, x, y) { println("drop " + where(s, x, y)); };
f.show();
var t = new VCLTimer(null); t.Interval = 50;
t.onTimer = function () {
  var o = f.clientToScreen({x: 0, y: 0}), p = b.clientToScreen({x: 20, y: 8}), q = b.screenToClient({x: 300, y: 250});
  println(["at", o.x, o.y, p.x, p.y, q.x, q.y].join(" "));
};
eventLoop();
)";

std::string Text(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

class ScreenPlace : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {kXvfb, kXdotool, kXwininfo})
      if (::access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is not installed";
    server = std::make_unique<brswtest::TXvfb>();
    // Installed, the server has to come up: one that does not fails the test instead of skipping it.
    ASSERT_FALSE(server->Display().empty()) << "Xvfb did not start";
  }

  // The first line of brsw's output that starts with `prefix` (others are skipped); "" when none
  // comes in time.
  std::string LineStarting(brswtest::TBrswProcess& brsw, const std::string& prefix) {
    const auto end = Clock::now() + kDeadline;
    while (Clock::now() < end) {
      std::string line = brsw.Line();
      if (line.empty()) return "";
      if (line.rfind(prefix, 0) == 0) return line;
    }
    return "";
  }

  bool Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), kXdotool);
    return RunTool(server->Display(), std::move(args)).has_value();
  }

  // Runs the script, finds its window once the server shows it, and checks the conversions and
  // the event positions against the window's place; answers that place.
  TPlace Check() {
    brswtest::TBrswProcess brsw(BRSW_PATH, server->Display(), kScript);
    TPlace place;
    std::string window, answered;
    // The window is found, shown, and (under a manager, once it has framed and placed it) the
    // script's answers agree with where the server has it.
    const auto end = Clock::now() + kDeadline;
    bool agree = false;
    std::string seen;
    while (!agree && Clock::now() < end) {
      answered = LineStarting(brsw, "at ");
      if (answered.empty()) break;
      // The shown one of the windows of that name.
      std::optional<std::string> found = RunTool(server->Display(), {kXdotool, "search", "--name", "^Screen place$"});
      if (found) seen = *found;
      std::optional<TPlace> now;
      std::istringstream ids(seen);
      for (std::string id; !now && std::getline(ids, id);) {
        now = PlaceOf(server->Display(), id);
        if (now && !now->viewable) now.reset();
        if (now) window = id;
      }
      if (!now) continue;
      place = *now;
      const int x = place.x, y = place.y;
      const std::string expected = "at " + std::to_string(x) + " " + std::to_string(y) + " " +
                                   std::to_string(x + 200 + 20) + " " + std::to_string(y + 10 + 8) + " " +
                                   std::to_string(300 - x - 200) + " " + std::to_string(250 - y - 10);
      agree = answered == expected;
    }
    EXPECT_FALSE(window.empty()) << "no shown window named \"Screen place\" on the server (windows: " << seen << ")";
    EXPECT_TRUE(agree) << "the script answers \"" << answered << "\"; the server has the window at "
                       << Text(place.x, place.y) << (place.viewable ? "" : " (not shown)");
    if (!agree) return place;

    // The mouse pressed on the list box: the point it reports (in its client area, inside its
    // frame) is where the mouse is.
    const int ax = place.x + 10 + 40, ay = place.y + 10 + 30;
    EXPECT_TRUE(Xdotool({"mousemove", std::to_string(ax), std::to_string(ay), "mousedown", "1"}));
    const std::string down = LineStarting(brsw, "down ");
    int x = 0, y = 0, sx = 0, sy = 0;
    EXPECT_EQ(std::sscanf(down.c_str(), "down %d,%d %d,%d", &x, &y, &sx, &sy), 4) << down;
    EXPECT_EQ(Text(sx, sy), Text(ax, ay)) << down;
    EXPECT_TRUE(x > 30 && x <= 40 && y > 20 && y <= 30) << down;
    // Dragged onto the panel and dropped there: so are the points of the drag.
    const int bx = place.x + 200 + 60, by = place.y + 10 + 50;
    EXPECT_TRUE(Xdotool({"mousemove", std::to_string(ax + 30), std::to_string(ay)}));
    EXPECT_TRUE(Xdotool({"mousemove", std::to_string(bx), std::to_string(by)}));
    EXPECT_EQ(LineStarting(brsw, "over "), "over 60,50 " + Text(bx, by));
    EXPECT_TRUE(Xdotool({"mouseup", "1"}));
    EXPECT_EQ(LineStarting(brsw, "drop "), "drop 60,50 " + Text(bx, by));
    return place;
  }

  std::unique_ptr<brswtest::TXvfb> server;
};

TEST_F(ScreenPlace, WithoutAWindowManagerTheClientAreaIsAtTheFormsPlace) {
  const TPlace place = Check();
  EXPECT_EQ(Text(place.x, place.y), "100,100");
}

TEST_F(ScreenPlace, UnderOpenboxTheFrameAndTitleBarCount) {
  if (::access(kOpenbox, X_OK) != 0) GTEST_SKIP() << kOpenbox << " is not installed";
  TWindowManager manager(server->Display());
  ASSERT_TRUE(manager.Ready()) << "openbox did not manage windows in time";
  const TPlace place = Check();
  // The manager's frame is around the client area: its title bar above it.
  EXPECT_GE(place.x, 100);
  EXPECT_GT(place.y, 100);
}

}  // namespace
