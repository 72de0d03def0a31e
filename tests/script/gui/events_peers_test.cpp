// Size, mouse, wheel and paint events of script-built windows on Qt's offscreen platform: a window
// the user resizes asks the script first (and goes back when refused), the mouse's presses, moves
// and clicks go to the control under it and not to its parents, wheel events over any control
// reach the form's handlers with their arguments and handled box, and a shown splitter paints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include "platform/fw/control.h"
#include "platform/fw/form.h"
#include "tests/script/gui/qt_script_fixture.h"

namespace {

class ScriptEventsPeersTest : public guitest::QtScriptTest {
 protected:
  // The wheel turned by `delta` with the mouse over `widget` at `at`: the event goes to the
  // innermost widget there (a memo's viewport), as the window system sends it.
  static bool Wheel(QWidget* widget, QPoint at, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = widget->childAt(at) ? widget->childAt(at) : widget;
    const QPoint local = target->mapFrom(widget, at);
    QWheelEvent event(QPointF(local), QPointF(target->mapToGlobal(local)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
  }
};

TEST_F(ScriptEventsPeersTest, ResizingTheWindowAsksTheScriptAndARefusalPutsItBack) {
  Run(R"(
    var f = new VCLForm(true);
    f.Name = "Sized";
    f.ClientWidth = 300;
    f.ClientHeight = 200;
    f.onCanResize = function(sender, w, h, resize) {
      println("asks " + (f.ClientWidth + w.int - f.Width) + "x" + (f.ClientHeight + h.int - f.Height));
      resize.bool = f.ClientWidth + w.int - f.Width <= 400;
    };
    f.onConstrainedResize = function(sender, minWidth, minHeight, maxHeight, maxWidth) {
      minHeight.int = f.Height - f.ClientHeight + 150;
    };
    f.onResize = function() { println("now " + f.ClientWidth + "x" + f.ClientHeight); };
    f.show();
  )");
  fw::TForm* form = FormNamed("Sized");
  ASSERT_NE(form, nullptr);
  QWidget* window = WidgetOf(form);
  ASSERT_TRUE(window && Exposed(window));
  window->resize(350, 220);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->ClientWidth() == 350; }, kWatchdogMs));
  EXPECT_EQ(form->ClientHeight(), 220);
  // Refused: the form keeps its size and the window follows it back.
  window->resize(500, 260);
  settle();
  EXPECT_EQ(form->ClientWidth(), 350);
  EXPECT_EQ(form->ClientHeight(), 220);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == QSize(350, 220); }, kWatchdogMs));
  // Held to the script's limit: the window takes the height the form kept.
  window->resize(360, 100);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->ClientWidth() == 360; }, kWatchdogMs));
  EXPECT_EQ(form->ClientHeight(), 150);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == QSize(360, 150); }, kWatchdogMs));
  EXPECT_EQ(out, "asks 350x220\r\nnow 350x220\r\nasks 500x260\r\nasks 360x100\r\nnow 360x150\r\n");
  EXPECT_EQ(err, "");
}

TEST_F(ScriptEventsPeersTest, WheelEventsReachTheFormThroughTheControlUnderTheMouse) {
  Run(R"(
    var f = new VCLForm(true);
    f.Name = "Wheel";
    f.setBounds(40, 30, 320, 240);
    var b = new VCLButton(f); b.Name = "B"; b.setBounds(10, 10, 90, 28); b.Caption = "B";
    var m = new VCLMemo(f); m.Name = "M"; m.setBounds(10, 50, 200, 60); m.ScrollBars = "ssVertical";
    for (var i = 0; i < 40; i++) m.lines.add("line " + i);
    f.onMouseWheel = function(sender, shift, delta, pos, handled) {
      var local = f.screenToClient(pos);
      println("wheel " + (sender === f) + " " + shift + " " + delta + " " + local.x + "," + local.y + " " + handled.bool);
      handled.bool = delta > 0 || shift.indexOf("ssCtrl") >= 0;
    };
    f.onMouseWheelUp = function(sender, shift, pos, handled) { println("up " + shift); };
    f.onMouseWheelDown = function(sender, shift, pos, handled) { println("down " + shift); };
    f.show();
  )");
  QWidget* button = Child("Wheel", "B");
  QWidget* memo = Child("Wheel", "M");
  ASSERT_TRUE(button && memo);
  ASSERT_TRUE(Exposed(memo));
  settle();
  // Over the button: the form hears it in the form's client coordinates and takes it.
  EXPECT_TRUE(Wheel(button, QPoint(5, 6), 120, Qt::ShiftModifier));
  EXPECT_EQ(out, "wheel true ssShift 120 15,16 false\r\n");
  // Taken by the form: the memo under the mouse does not scroll.
  QScrollBar* bar = static_cast<QPlainTextEdit*>(memo)->verticalScrollBar();
  ASSERT_EQ(bar->value(), 0);
  out.clear();
  EXPECT_TRUE(Wheel(memo, QPoint(20, 20), -120, Qt::ControlModifier));
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(out, "wheel true ssCtrl -120 30,70 false\r\n");
  // Left to the controls: the notch event comes, then the memo scrolls as it would.
  out.clear();
  Wheel(memo, QPoint(20, 20), -120);
  EXPECT_EQ(out, "wheel true  -120 30,70 false\r\ndown \r\n");
  EXPECT_GT(bar->value(), 0);
  EXPECT_EQ(err, "");
}

TEST_F(ScriptEventsPeersTest, TheMouseIsTheControlsUnderItAndNotItsParents) {
  Run(R"(
    var f = new VCLForm(true);
    f.Name = "Mouse";
    f.setBounds(40, 30, 420, 260);
    var p = new VCLPanel(f); p.Name = "P"; p.setBounds(10, 10, 150, 100);
    var l = new VCLLabel(p); l.Name = "L"; l.setBounds(10, 60, 80, 20); l.Caption = "label";
    var lb = new VCLListBox(f); lb.Name = "LB"; lb.setBounds(170, 10, 100, 100);
    lb.Items.add("one"); lb.Items.add("two");
    var m = new VCLMemo(f); m.Name = "M"; m.setBounds(280, 10, 120, 100);
    var im = new VCLImage(f); im.Name = "IM"; im.setBounds(10, 120, 60, 60);
    var d = new VCLPanel(f); d.Name = "D"; d.setBounds(80, 120, 60, 60); d.Enabled = false;
    var all = [f, p, l, lb, m, im, d];
    for (var i = 0; i < all.length; i++) {
      all[i].onMouseDown = function(s, button, shift, x, y) { println(s.Name + " down " + button + " " + x + "," + y); };
      all[i].onMouseUp = function(s, button, shift, x, y) { println(s.Name + " up " + button + " " + x + "," + y); };
      all[i].onMouseMove = function(s, shift, x, y) { println(s.Name + " move " + x + "," + y); };
      all[i].onClick = function(s) { println(s.Name + " click"); };
      all[i].onDblClick = function(s) { println(s.Name + " dblclick"); };
    }
    var pm = new VCLPopupMenu();
    var item = new VCLMenuItem(); item.Caption = "Item"; pm.items.add(item);
    p.onMouseUp = function(s, button, shift, x, y) {
      println("P up " + button + " " + x + "," + y);
      if (button != "mbRight") return;
      var there = p.clientToScreen({x: x, y: y});
      pm.popup(there.x, there.y);
      println("menu closed");
    };
    f.show();
  )");
  QWidget* panel = Child("Mouse", "P");
  ASSERT_TRUE(panel && Exposed(panel));
  QWindow* window = panel->window()->windowHandle();
  ASSERT_NE(window, nullptr);
  settle();
  // The point `at` of the control's client area, in the window.
  auto at = [&](const char* name, QPoint p) {
    fw::TForm* form = FormNamed("Mouse");
    fw::TControl* c = form->Name() == name ? form : Find(form, name);
    auto* peer = dynamic_cast<qtfw::TQtPeer*>(c->Peer());
    return window->mapFromGlobal(peer->ScreenFromClient(p));
  };
  auto clickAt = [&](const char* name, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    out.clear();
    const QPoint w = at(name, p);
    QTest::mouseMove(window, w);
    QTest::mousePress(window, button, {}, w);
    QTest::mouseRelease(window, button, {}, w);
    settle();
    return out;
  };
  EXPECT_EQ(clickAt("P", {20, 30}), "P move 20,30\r\nP down mbLeft 20,30\r\nP up mbLeft 20,30\r\nP click\r\n");
  // The right button's release opens a popup menu (closed here as a user would close it).
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
  closer.start(20);
  EXPECT_EQ(clickAt("P", {20, 30}, Qt::RightButton), "P down mbRight 20,30\r\nP up mbRight 20,30\r\nmenu closed\r\n");
  closer.stop();
  EXPECT_EQ(clickAt("L", {5, 5}), "L move 5,5\r\nL down mbLeft 5,5\r\nL up mbLeft 5,5\r\nL click\r\n");
  EXPECT_EQ(clickAt("LB", {5, 5}), "LB move 5,5\r\nLB click\r\nLB down mbLeft 5,5\r\nLB up mbLeft 5,5\r\n");
  EXPECT_EQ(clickAt("M", {5, 5}), "M move 5,5\r\nM down mbLeft 5,5\r\nM up mbLeft 5,5\r\nM click\r\n");
  EXPECT_EQ(clickAt("IM", {5, 5}), "IM move 5,5\r\nIM down mbLeft 5,5\r\nIM up mbLeft 5,5\r\nIM click\r\n");
  // A disabled control is not there for the mouse: what it lies on hears it.
  EXPECT_EQ(clickAt("D", {5, 5}), "Mouse move 85,125\r\nMouse down mbLeft 85,125\r\nMouse up mbLeft 85,125\r\nMouse click\r\n");
  EXPECT_EQ(clickAt("Mouse", {300, 200}),
            "Mouse move 300,200\r\nMouse down mbLeft 300,200\r\nMouse up mbLeft 300,200\r\nMouse click\r\n");
  // A double click: the second press is the double click and one press, and its release no click.
  out.clear();
  QTest::mouseDClick(window, Qt::LeftButton, {}, at("P", {30, 30}));
  settle();
  EXPECT_EQ(out, "P move 30,30\r\nP down mbLeft 30,30\r\nP up mbLeft 30,30\r\nP click\r\n"
                 "P dblclick\r\nP down mbLeft 30,30\r\nP up mbLeft 30,30\r\n");
  EXPECT_EQ(err, "");
}

TEST_F(ScriptEventsPeersTest, AShownSplitterPaintsAndTellsTheScript) {
  Run(R"(
    var f = new VCLForm(true);
    f.Name = "Split";
    f.setBounds(10, 10, 300, 200);
    var left = new VCLPanel(f); left.Align = "alLeft"; left.Width = 100;
    var s = new VCLSplitter(f); s.Name = "S"; s.Left = 120;
    var painted = 0;
    s.onPaint = function(sender) { if (painted++ == 0) println("paint " + (sender === s) + " " + s.Left); };
    f.show();
  )");
  QWidget* splitter = Child("Split", "S");
  ASSERT_NE(splitter, nullptr);
  ASSERT_TRUE(Exposed(splitter));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !out.empty(); }, kWatchdogMs));
  EXPECT_EQ(out, "paint true 100\r\n");
  EXPECT_EQ(err, "");
}

}  // namespace
