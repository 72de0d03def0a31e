// How a brsw script ends. The main form ends the event loop however it goes: released, dropped
// by the script (its last reference let go), with a second form still open, or freed by a drag's
// drop or end handler. The loop ends once the handler that freed it returns, the script's output
// is all there and no window is left. terminate() and exit() in a handler end the script from
// inside the modal forms, message boxes, dialogs and popup menus it waits in. Scripts run as brsw
// runs them (Qt's event loop, offscreen); a watchdog stops a loop that does not end and fails the
// test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <string>

#include "platform/fw/application.h"
#include "platform/fw/control_drag.h"
#include "platform/fw/form.h"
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
    running = &component;
    code = component.Run(&args);
    running = nullptr;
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
  engine::TBrindle* running = nullptr;  // while RunScript runs it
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

// terminate() and exit() from a handler while modal loops run. The watchdog ends, after a while,
// every loop that is still waiting (modal forms, popup menus, dialogs) and the script's event loop,
// so that a failure cannot hang the test.
class BrswEnding : public BrswMainForm {
 protected:
  void SetUp() override {
    QObject::connect(&watchdog_, &QTimer::timeout, [this] {
      watchdogFired = true;
      watchdog_.setInterval(20);
      for (int i = 0; i < fw::Screen()->FormCount(); ++i)
        if (fw::Screen()->Forms(i)->Modal()) fw::Screen()->Forms(i)->SetModalResult(fw::mrCancel);
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
      if (running) running->Engine().Global()->Terminate();
    });
    watchdog_.start(kWatchdogPasses * 10);
  }
  void TearDown() override { watchdog_.stop(); }

  void RunEnding(const std::string& source) {
    out.clear();
    err.clear();
    loopEnded = true;
    windowsLeft = 0;
    RunScript(source);
    EXPECT_FALSE(watchdogFired) << out;
  }

  bool watchdogFired = false;

 private:
  QTimer watchdog_;
};

// A modal form shown by a handler, and a timer that ends the script from inside it.
const char kModal[] = R"(
  var f = new VCLForm(true); f.Name = "Main"; f.show();
  var m = new VCLForm(); m.Name = "Modal"; m.setBounds(80, 80, 200, 120);
  var opener = new VCLTimer(null); opener.Interval = 10;
  opener.onTimer = function(s) {
    opener.Enabled = false;
    println("opening");
    var r = m.showModal();
    println("modal returned " + r + " " + m.Visible);
  };
)";

TEST_F(BrswEnding, ExitInAModalFormEndsTheScriptWithItsCode) {
  RunEnding(std::string(kModal) + R"(
    var t = new VCLTimer(null); t.Interval = 30;
    t.onTimer = function(s) { t.Enabled = false; println("exiting " + m.Visible); exit(3); println("not here"); };
    eventLoop();
  )");
  // Nothing of the handler that opened the modal form runs after the exit.
  EXPECT_EQ(out, "opening\r\nexiting true\r\n");
  EXPECT_EQ(err, "");
  EXPECT_EQ(code, 3);
  EXPECT_TRUE(loopEnded);
  EXPECT_EQ(windowsLeft, 0);
}

TEST_F(BrswEnding, TerminateInAModalFormClosesItAndEndsTheLoop) {
  RunEnding(std::string(kModal) + R"(
    var t = new VCLTimer(null); t.Interval = 30;
    t.onTimer = function(s) { t.Enabled = false; terminate(); println("terminated " + terminated); };
    eventLoop();
  )");
  // The modal form answers as if cancelled; its opener goes on to its end, and so does the loop.
  EXPECT_EQ(out, "opening\r\nterminated true\r\nmodal returned 2 false\r\n");
  EXPECT_EQ(err, "");
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(loopEnded);
  EXPECT_EQ(windowsLeft, 0);
}

TEST_F(BrswEnding, ExitEndsNestedMessageBoxesAndModalFormsAtOnce) {
  RunEnding(std::string(kModal) + R"(
    var boxes = new VCLTimer(null); boxes.Interval = 30;
    boxes.onTimer = function(s) {
      boxes.Enabled = false;
      println("box"); alert("inside the modal form"); println("box closed");
    };
    var inner = new VCLForm(); inner.Name = "Inner";
    var t = new VCLTimer(null); t.Interval = 60;
    t.onTimer = function(s) {
      t.Enabled = false;
      var u = new VCLTimer(null); u.Interval = 20;
      u.onTimer = function(s) { u.Enabled = false; println("exiting"); exit(4); };
      println("inner"); inner.showModal(); println("inner closed");
    };
    eventLoop();
  )");
  EXPECT_EQ(out, "opening\r\nbox\r\ninner\r\nexiting\r\n");
  EXPECT_EQ(err, "");
  EXPECT_EQ(code, 4);
  EXPECT_TRUE(loopEnded);
  EXPECT_EQ(windowsLeft, 0);
}

TEST_F(BrswEnding, ExitWhileTheBodyWaitsEndsTheBody) {
  for (const char* wait : {"m.showModal()", "alert(\"waiting\")", "prompt(\"name?\", \"x\")", "doEvents()"}) {
    RunEnding(std::string(R"(
      var f = new VCLForm(true); f.Name = "Main"; f.show();
      var m = new VCLForm(); m.Name = "Modal";
      var t = new VCLTimer(null); t.Interval = 20;
      t.onTimer = function(s) { t.Enabled = false; println("exiting"); exit(5); };
      eventLoop();
      for (var i = 0; i < 1000; i++) )") + wait + R"(;
      println("the body goes on");
    )");
    EXPECT_EQ(out, "exiting\r\n") << wait;
    EXPECT_EQ(err, "") << wait;
    EXPECT_EQ(code, 5) << wait;
    EXPECT_TRUE(loopEnded) << wait;
    EXPECT_EQ(windowsLeft, 0) << wait;
  }
}

TEST_F(BrswEnding, TerminateWhileTheBodyWaitsClosesWhatItWaitsIn) {
  RunEnding(R"(
    var f = new VCLForm(true); f.Name = "Main"; f.show();
    var m = new VCLForm(); m.Name = "Modal";
    var pm = new VCLPopupMenu();
    var item = new VCLMenuItem(); item.Caption = "Never"; pm.items.add(item);
    var t = new VCLTimer(null); t.Interval = 20;
    t.onTimer = function(s) { t.Enabled = false; terminate(); };
    function waitIn(what, wait) { t.Enabled = true; var r = wait(); println(what + " " + r + " " + terminated); }
    waitIn("modal", function() { return m.showModal(); });
    waitIn("popup", function() { pm.popup(100, 100); return "closed"; });
    waitIn("alert", function() { return alert("waiting") === Global; });
    waitIn("confirm", function() { return confirm("sure?"); });
    waitIn("prompt", function() { return prompt("name?", "x"); });
    waitIn("textArea", function() { return textArea("text?", "x"); });
  )");
  // Each answers as if cancelled, and the body goes on.
  EXPECT_EQ(out, "modal 2 true\r\npopup closed true\r\nalert true true\r\nconfirm false true\r\nprompt null true\r\n"
                 "textArea null true\r\n");
  EXPECT_EQ(err, "");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(windowsLeft, 0);
}

}  // namespace
