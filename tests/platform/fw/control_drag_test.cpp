// Dragging controls onto controls, as models with the framework's own hit test: a drag waits for
// the mouse to move far enough, asks each control it passes over, drops on one that took it and
// tells the source how it ended; handlers that free the source or the target, or raise, end it
// cleanly.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/fw/application.h"
#include "platform/fw/control_drag.h"
#include "platform/fw/form.h"
#include "platform/fw/panel.h"
#include "tests/platform/fw/gui_environment.h"

namespace fw {
namespace {

const char* stateName(TDragState s) { return s == dsDragEnter ? "enter" : s == dsDragMove ? "move" : "leave"; }

// Writes down every drag event of the controls it listens to.
struct TRecorder {
  std::string log;
  bool accept = true;
  std::function<void(TControl*)> onOver, onDrop;

  void Over(TObject* sender, TObject* source, int32_t x, int32_t y, TDragState state, bool& a) {
    log += name(sender) + " " + stateName(state) + " " + name(source) + " " + std::to_string(x) + "," +
           std::to_string(y) + (a ? " +" : " -") + "\n";
    a = accept;
    if (onOver) onOver(static_cast<TControl*>(sender));
  }
  void Drop(TObject* sender, TObject* source, int32_t x, int32_t y) {
    log += name(sender) + " drop " + name(source) + " " + std::to_string(x) + "," + std::to_string(y) + "\n";
    if (onDrop) onDrop(static_cast<TControl*>(sender));
  }
  void End(TObject* sender, TObject* target, int32_t x, int32_t y) {
    log += name(sender) + " end " + name(target) + " " + std::to_string(x) + "," + std::to_string(y) + "\n";
  }
  void Up(TObject* sender, TMouseButton, TShiftState, int32_t, int32_t) { log += name(sender) + " up\n"; }
  void Click(TObject* sender) { log += name(sender) + " click\n"; }
  static std::string name(TObject* o) {
    auto* c = dynamic_cast<TComponent*>(o);
    return c ? c->Name() : "null";
  }
};

class ControlDragTest : public testing::Test {
 protected:
  void SetUp() override {
    fwtest::EnsureGuiApplication();
    form = new TForm(Application());
    form->AfterConstruction();
    form->SetBounds(50, 40, 400, 300);
    a = panel("A", 10, 10);
    b = panel("B", 150, 10);
    c = panel("C", 10, 150);
    a->SetDragMode(dmAutomatic);
    a->OnEndDrag = TEndDragEvent::bind<&TRecorder::End>(&rec);
    a->OnMouseUp = TMouseEvent::bind<&TRecorder::Up>(&rec);
    a->OnClick = TNotifyEvent::bind<&TRecorder::Click>(&rec);
    b->OnDragOver = TDragOverEvent::bind<&TRecorder::Over>(&rec);
    b->OnDragDrop = TDragDropEvent::bind<&TRecorder::Drop>(&rec);
    form->Show();
  }
  void TearDown() override {
    CancelDrag();
    DestroyApplication();
  }
  TPanel* panel(const char* name, int32_t left, int32_t top) {
    auto* p = new TPanel(form);
    p->SetName(name);
    p->SetParent(form);
    p->SetBounds(left, top, 100, 100);
    return p;
  }
  // Press on A, then move with the button held (points in A's client coordinates).
  void pressAndMove(std::initializer_list<TPoint> moves) {
    a->MouseDown(mbLeft, {}, 5, 5);
    for (TPoint p : moves) a->MouseMove(TShiftState{ssLeft}, p.X, p.Y);
  }

  TForm* form = nullptr;
  TPanel *a = nullptr, *b = nullptr, *c = nullptr;
  TRecorder rec;
};

TEST_F(ControlDragTest, StartsPastTheThresholdAndDropsOnAControlThatTakesIt) {
  // Within the distance the press is still a click.
  a->MouseDown(mbLeft, {}, 5, 5);
  a->MouseMove(TShiftState{ssLeft}, 7, 7);
  EXPECT_TRUE(a->Dragging());
  EXPECT_FALSE(DragActive());
  a->MouseUp(mbLeft, {}, 7, 7);
  EXPECT_FALSE(a->Dragging());
  EXPECT_EQ(rec.log, "A up\nA click\n");
  rec.log.clear();

  // Over A itself (no handler: refused), then into B, within B, and released there.
  pressAndMove({{20, 5}, {160, 20}, {165, 30}});
  EXPECT_TRUE(DragActive());
  EXPECT_EQ(DragSource(), a);
  a->MouseUp(mbLeft, {}, 165, 30);
  EXPECT_EQ(rec.log,
            "B enter A 20,20 +\nB move A 25,30 +\nB leave A 25,30 +\nB drop A 25,30\nA end B 25,30\n");
  EXPECT_FALSE(a->Dragging());
  EXPECT_EQ(DragSource(), nullptr);
}

TEST_F(ControlDragTest, RefusedLeftAndCancelledDragsEndWithoutATarget) {
  // B refuses: no drop, the source hears of no target.
  rec.accept = false;
  pressAndMove({{160, 20}});
  a->MouseUp(mbLeft, {}, 160, 20);
  EXPECT_EQ(rec.log, "B enter A 20,20 +\nB leave A 20,20 +\nA end null 0,0\n");
  rec.log.clear();

  // Through B onto C, which has no handler.
  rec.accept = true;
  pressAndMove({{160, 20}, {20, 160}});
  a->MouseUp(mbLeft, {}, 20, 160);
  EXPECT_EQ(rec.log, "B enter A 20,20 +\nB leave A 20,20 +\nA end null 0,0\n");
  rec.log.clear();

  // Escape over B.
  pressAndMove({{160, 20}});
  CancelDrag();
  EXPECT_EQ(rec.log, "B enter A 20,20 +\nB leave A 20,20 +\nA end null 0,0\n");
  EXPECT_EQ(DragSource(), nullptr);
  // The release after it is an ordinary one, no click.
  rec.log.clear();
  a->MouseUp(mbLeft, {}, 160, 20);
  EXPECT_EQ(rec.log, "A up\n");
}

TEST_F(ControlDragTest, HandlersThatFreeTheSourceOrTheTargetEndItCleanly) {
  // The source goes while the target is asked: nothing more is said and the drag is over.
  rec.onOver = [&](TControl*) {
    if (a) a->Free();
    a = nullptr;
  };
  pressAndMove({});
  TPanel* source = a;
  source->MouseMove(TShiftState{ssLeft}, 160, 20);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(DragSource(), nullptr);
  EXPECT_FALSE(DragActive());
  EXPECT_EQ(rec.log, "B enter A 20,20 +\n");

  // The target goes in its drop handler: the source hears of no target.
  a = panel("A", 10, 10);
  a->SetDragMode(dmAutomatic);
  a->OnEndDrag = TEndDragEvent::bind<&TRecorder::End>(&rec);
  rec.onOver = nullptr;
  rec.onDrop = [&](TControl* target) { target->Free(); };
  rec.log.clear();
  pressAndMove({{160, 20}});
  a->MouseUp(mbLeft, {}, 160, 20);
  EXPECT_EQ(rec.log, "B enter A 20,20 +\nB leave A 20,20 +\nB drop A 20,20\nA end null 20,20\n");
  EXPECT_EQ(form->FindComponent("B"), nullptr);

  // The target goes while it is asked: the drag goes on over what lies beneath.
  rec.log.clear();
  auto* d = panel("D", 150, 10);
  d->OnDragOver = TDragOverEvent::bind<&TRecorder::Over>(&rec);
  rec.onOver = [&](TControl* target) { target->Free(); };
  pressAndMove({{160, 20}});
  EXPECT_TRUE(DragActive());
  rec.onOver = nullptr;
  a->MouseUp(mbLeft, {}, 160, 20);
  EXPECT_EQ(rec.log, "D enter A 20,20 +\nA end null 0,0\n");

  // The form goes in the drop handler, with the source and the target on it.
  rec.log.clear();
  auto* e = panel("E", 150, 10);
  e->OnDragOver = TDragOverEvent::bind<&TRecorder::Over>(&rec);
  e->OnDragDrop = TDragDropEvent::bind<&TRecorder::Drop>(&rec);
  rec.onDrop = [&](TControl*) { form->Free(); };
  pressAndMove({{160, 20}});
  a->MouseUp(mbLeft, {}, 160, 20);
  EXPECT_EQ(rec.log, "E enter A 20,20 +\nE leave A 20,20 +\nE drop A 20,20\n");
  EXPECT_EQ(DragSource(), nullptr);
  EXPECT_EQ(Screen()->FormCount(), 0);
}

TEST_F(ControlDragTest, AHandlerThatRaisesEndsTheDrag) {
  rec.onOver = [](TControl*) { throw std::runtime_error("refused loudly"); };
  pressAndMove({});
  EXPECT_THROW(a->MouseMove(TShiftState{ssLeft}, 160, 20), std::runtime_error);
  EXPECT_EQ(DragSource(), nullptr);
  EXPECT_FALSE(DragBusy());
  // The next press starts afresh.
  rec.onOver = nullptr;
  rec.log.clear();
  pressAndMove({{160, 20}});
  a->MouseUp(mbLeft, {}, 160, 20);
  EXPECT_EQ(rec.log, "B enter A 20,20 +\nB leave A 20,20 +\nB drop A 20,20\nA end B 20,20\n");
}

}  // namespace
}  // namespace fw
