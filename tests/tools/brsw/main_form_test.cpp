// The main form ends brsw's event loop however it goes: released, dropped by the script (its
// last reference let go), with a second form still open, or freed by a drag's drop or end
// handler. The loop ends once the handler that freed it returns, the script's output is all
// there and no window is left. Scripts run as brsw runs them (Qt's event loop, offscreen); a
// watchdog stops a loop that does not end and fails the test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <functional>
#include <string>

#include "platform/fw/application.h"
#include "platform/fw/control_drag.h"
#include "script/core/component.h"
#include "script/core/value_list.h"
#include "tests/script/gui/qt_script_fixture.h"
#include "tools/brsw/window_host.h"

// In the sanitizer run: fontconfig, which Qt loads for text, keeps caches it never frees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

constexpr int kWatchdogPasses = 500;  // about five seconds of the event loop

class BrswMainForm : public guitest::QtHostTest {
 protected:
  static void SetUpTestSuite() {
    StartHost();
    brsw::InstallLibraries();
  }

  // Runs the script with brsw's pump; `drive` is called once from inside the event loop.
  void RunScript(const std::string& source, const std::function<void()>& drive = {}) {
    brsw::TWindowPump pump;
    engine::TBrindle component;
    component.Engine().Pump = &pump;
    component.SetOnStdout([&](engine::TBrindle*, const std::string& s) { out += s; });
    component.SetOnStderr([&](engine::TBrindle*, const std::string& s) { err += s; });
    int passes = 0;
    bool driven = false;
    component.SetOnDoEvents([&](engine::TBrindle*, bool& abort) {
      if (++passes > kWatchdogPasses) {
        loopEnded = false;
        abort = true;
        return;
      }
      if (driven || !drive) return;
      driven = true;
      drive();
    });
    ASSERT_TRUE(component.Compile(source)) << err;
    engine::TJValueList args;
    code = component.Run(&args);
    // The loop is over: the main form is gone (what waited for the last handler goes now).
    fw::Application()->ProcessMessages();
    mainLeft = FormNamed("Main") != nullptr;
    component.Clear();
    fw::Application()->ProcessMessages();
    settle(true);
    for (QWidget* w : QApplication::topLevelWidgets()) windowsLeft += w->isVisible() ? 1 : 0;
  }

  // A drag of panel A onto panel B of the form "Main" with the mouse.
  static void DragAOntoB() {
    QWidget* a = Child("Main", "A");
    QWidget* b = Child("Main", "B");
    ASSERT_TRUE(a && b && Exposed(a) && Exposed(b));
    QWindow* window = a->window()->windowHandle();
    auto at = [](QWidget* w, QPoint p) { return w->mapTo(w->window(), p); };
    QTest::mousePress(window, Qt::LeftButton, {}, at(a, {30, 30}));
    QTest::mouseMove(window, at(a, {50, 30}));
    ASSERT_TRUE(fw::DragActive());
    QTest::mouseMove(window, at(b, {20, 25}));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(b, {20, 25}));
  }

  std::string out, err;
  int code = -1;
  bool loopEnded = true, mainLeft = true;
  int windowsLeft = 0;
};

// The form of every case: the main form with two panels, the first dragged onto the second.
const char kForm[] = R"(
  var f = new VCLForm(true); f.Name = "Main"; f.setBounds(60, 50, 420, 260);
  var a = new VCLPanel(f); a.Name = "A"; a.setBounds(10, 10, 120, 120); a.DragMode = "dmAutomatic";
  var b = new VCLPanel(f); b.Name = "B"; b.setBounds(200, 10, 120, 120);
  b.onDragOver = function(s, source, x, y, state, accept) { accept.bool = true; };
  f.show();
)";

TEST_F(BrswMainForm, ReleasedFromATimer) {
  RunScript(std::string(kForm) + R"(
    var t = new VCLTimer(null); t.Interval = 10;
    t.onTimer = function(s) { t.Enabled = false; f.release(); println("released"); };
    eventLoop();
  )");
  EXPECT_TRUE(loopEnded);
  EXPECT_EQ(out, "released\r\n");
  EXPECT_EQ(err, "");
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(mainLeft);
  EXPECT_EQ(windowsLeft, 0);
}

TEST_F(BrswMainForm, DroppedByTheScript) {
  // The controls' wrappers still held: the form goes with the last reference to its own.
  RunScript(std::string(kForm) + R"(
    var t = new VCLTimer(null); t.Interval = 10;
    t.onTimer = function(s) { t.Enabled = false; f = null; println("dropped " + a.Name); };
    eventLoop();
  )");
  EXPECT_TRUE(loopEnded);
  EXPECT_EQ(out, "dropped A\r\n");
  EXPECT_EQ(err, "");
  EXPECT_FALSE(mainLeft);
  EXPECT_EQ(windowsLeft, 0);
}

TEST_F(BrswMainForm, ReleasedWhileASecondFormIsOpen) {
  RunScript(std::string(kForm) + R"(
    var g = new VCLForm(); g.Name = "Second"; g.setBounds(300, 200, 200, 100); g.show();
    var t = new VCLTimer(null); t.Interval = 10;
    t.onTimer = function(s) { t.Enabled = false; f.release(); println("released, " + g.Name + " open"); };
    eventLoop();
  )");
  EXPECT_TRUE(loopEnded);
  EXPECT_EQ(out, "released, Second open\r\n");
  EXPECT_EQ(err, "");
  EXPECT_FALSE(mainLeft);
  EXPECT_EQ(windowsLeft, 0);
}

TEST_F(BrswMainForm, ReleasedByTheDropHandler) {
  RunScript(std::string(kForm) + R"(
    b.onDragDrop = function(s, source, x, y) { f.release(); println("dropped " + source.Name + " at " + x + "," + y); };
    a.onEndDrag = function(s, target, x, y) { println("end " + (target ? target.Name : target)); };
    eventLoop();
  )", DragAOntoB);
  EXPECT_TRUE(loopEnded);
  EXPECT_EQ(out, "dropped A at 20,25\r\nend B\r\n");
  EXPECT_EQ(err, "");
  EXPECT_FALSE(mainLeft);
  EXPECT_EQ(windowsLeft, 0);
}

TEST_F(BrswMainForm, DroppedByTheEndDragHandler) {
  RunScript(std::string(kForm) + R"(
    b.onDragDrop = function(s, source, x, y) { println("dropped"); };
    a.onEndDrag = function(s, target, x, y) { f = null; println("end " + target.Name); };
    eventLoop();
  )", DragAOntoB);
  EXPECT_TRUE(loopEnded);
  EXPECT_EQ(out, "dropped\r\nend B\r\n");
  EXPECT_EQ(err, "");
  EXPECT_FALSE(mainLeft);
  EXPECT_EQ(windowsLeft, 0);
}

}  // namespace
