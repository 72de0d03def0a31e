// Dragging one script-built control onto another with the mouse, on Qt's offscreen platform: the
// events come through the window as the window system sends them (the pressed widget keeps the
// mouse), the script hears onDragOver, onDragDrop and onEndDrag with their arguments, the cursor
// tells whether a drop would be taken, and Escape or a handler that frees the form ends the drag.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QWindow>

#include "platform/fw/control_drag.h"
#include "platform/fw/form.h"
#include "platform/fw/list_box.h"
#include "tests/script/gui/qt_script_fixture.h"

// In the sanitizer run: fontconfig, which Qt loads for text, keeps caches it never frees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

class DragPeersTest : public guitest::QtScriptTest {
 protected:
  bool SettlesMessages() const override { return true; }

  // Mouse input through the control's window, at a point of the control's client area (inside
  // a list's frame, where its items are).
  static QWindow* windowOf(QWidget* w) { return w->window()->windowHandle(); }
  static QPoint at(QWidget* w, QPoint p) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) p += area->viewport()->pos();
    return w->mapTo(w->window(), p);
  }
  static void press(QWidget* w, QPoint p) { QTest::mousePress(windowOf(w), Qt::LeftButton, {}, at(w, p)); }
  static void move(QWidget* w, QPoint p) { QTest::mouseMove(windowOf(w), at(w, p)); }
  static void release(QWidget* w, QPoint p) { QTest::mouseRelease(windowOf(w), Qt::LeftButton, {}, at(w, p)); }
  // Pressed on `source`, moved past the drag distance, then over `over` at `p`.
  static void dragOver(QWidget* source, QWidget* over, QPoint p) {
    press(source, {30, 30});
    move(source, {50, 30});
    move(over, p);
  }
  static Qt::CursorShape cursor() {
    return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::BitmapCursor;
  }

  // Two controls of the script's form "Drag", shown.
  void shown(const char* source, const char* target, QWidget*& s, QWidget*& t) {
    s = Child("Drag", source);
    t = Child("Drag", target);
    ASSERT_TRUE(s && t);
    ASSERT_TRUE(Exposed(s) && Exposed(t));
  }
};

TEST_F(DragPeersTest, ListBoxEntryDraggedOntoAnotherListBox) {
  Run(R"(
    var f = new VCLForm(true); f.Name = "Drag"; f.setBounds(60, 50, 420, 260); f.show();
    var a = new VCLListBox(f); a.Name = "A"; a.setBounds(10, 10, 150, 200);
    a.Items.add("one"); a.Items.add("two"); a.DragMode = "dmAutomatic";
    var b = new VCLListBox(f); b.Name = "B"; b.setBounds(200, 10, 150, 200);
    a.onMouseDown = function(s, button, shift, x, y) { println("down " + button + " " + shift + " " + a.ItemIndex); };
    a.onMouseUp = function() { println("up"); };
    b.onDragOver = function(s, source, x, y, state, accept) {
      println("over " + (s === b) + " " + (source === a) + " " + x + "," + y + " " + state + " " + accept.bool);
    };
    b.onDragDrop = function(s, source, x, y) {
      b.Items.add(source.Items[source.ItemIndex]);
      println("drop " + (source === a) + " " + x + "," + y);
    };
    a.onEndDrag = function(s, target, x, y) { println("end " + (target === b) + " " + x + "," + y); };
  )");
  QWidget *a, *b;
  shown("A", "B", a, b);
  press(a, {20, 20});
  move(a, {23, 22});  // within the drag distance: no drag yet
  EXPECT_FALSE(fw::DragActive());
  move(a, {40, 20});
  EXPECT_TRUE(fw::DragActive());
  EXPECT_EQ(cursor(), Qt::ForbiddenCursor);  // over the source, which takes nothing
  move(b, {30, 40});
  EXPECT_EQ(cursor(), Qt::DragCopyCursor);
  move(b, {32, 44});
  release(b, {32, 44});
  settle(true);
  EXPECT_FALSE(fw::DragActive());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(out,
            "down mbLeft ssLeft 1\r\n"
            "over true true 30,40 dsDragEnter true\r\n"
            "over true true 32,44 dsDragMove true\r\n"
            "over true true 32,44 dsDragLeave true\r\n"
            "drop true 32,44\r\n"
            "end true 32,44\r\n");
  EXPECT_EQ(err, "");
  auto* target = dynamic_cast<fw::TCustomListBox*>(Find(FormNamed("Drag"), "B"));
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->Items()->CommaText(), "two");
}

TEST_F(DragPeersTest, PanelOntoPanelThenARefusedDropAndEscape) {
  Run(R"(
    var f = new VCLForm(true); f.Name = "Drag"; f.setBounds(80, 70, 460, 300); f.show();
    var a = new VCLPanel(f); a.Name = "A"; a.setBounds(10, 10, 120, 120); a.DragMode = "dmAutomatic";
    var b = new VCLPanel(f); b.Name = "B"; b.setBounds(160, 10, 120, 120);
    var c = new VCLPanel(f); c.Name = "C"; c.setBounds(300, 10, 120, 120);
    b.onDragOver = c.onDragOver = function(s, source, x, y, state, accept) {
      accept.bool = s === b;
      println(s.Name + " " + state + " " + x + "," + y);
    };
    b.onDragDrop = c.onDragDrop = function(s, source, x, y) { println("drop " + source.Name + " " + x + "," + y); };
    a.onEndDrag = function(s, target, x, y) { println("end " + (target ? target.Name : target) + " " + x + "," + y); };
  )");
  QWidget *a, *b, *c = Child("Drag", "C");
  shown("A", "B", a, b);
  ASSERT_TRUE(c && Exposed(c));
  dragOver(a, b, {10, 12});
  release(b, {10, 12});
  EXPECT_EQ(out, "B dsDragEnter 10,12\r\nB dsDragLeave 10,12\r\ndrop A 10,12\r\nend B 10,12\r\n");

  // Refused by C: no drop, no target; the cursor says so before the release.
  out.clear();
  dragOver(a, c, {20, 22});
  EXPECT_EQ(cursor(), Qt::ForbiddenCursor);
  release(c, {20, 22});
  EXPECT_EQ(out, "C dsDragEnter 20,22\r\nC dsDragLeave 20,22\r\nend null 0,0\r\n");

  // Escape while over the target; the release after it drops nothing.
  out.clear();
  dragOver(a, b, {5, 6});
  QTest::keyClick(windowOf(a), Qt::Key_Escape);
  EXPECT_FALSE(fw::DragActive());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  release(b, {5, 6});
  settle(true);
  EXPECT_EQ(out, "B dsDragEnter 5,6\r\nB dsDragLeave 5,6\r\nend null 0,0\r\n");
}

TEST_F(DragPeersTest, DropHandlerThatReleasesTheFormAndPumps) {
  Run(R"(
    var f = new VCLForm(); f.Name = "Drag"; f.setBounds(100, 90, 420, 260); f.show();
    var a = new VCLLabel(f); a.Name = "A"; a.AutoSize = false; a.setBounds(10, 10, 100, 40); a.Caption = "drag me";
    a.DragMode = "dmAutomatic";
    var b = new VCLListBox(f); b.Name = "B"; b.setBounds(200, 10, 150, 200);
    b.onDragOver = function(s, source, x, y, state, accept) {};
    b.onDragDrop = function(s, source, x, y) {
      f.release(); f = null; doEvents(); doEvents();
      println("dropped " + source.Caption);
    };
    a.onEndDrag = function(s, target, x, y) { println("end " + (target != null)); };
  )");
  QWidget *a, *b;
  shown("A", "B", a, b);
  dragOver(a, b, {30, 30});
  release(b, {30, 30});
  EXPECT_FALSE(fw::DragActive());
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        fw::Application()->ProcessMessages();
        return FormNamed("Drag") == nullptr;
      },
      kWatchdogMs));
  EXPECT_EQ(out, "dropped drag me\r\nend true\r\n");
  EXPECT_EQ(err, "");
}

}  // namespace
