#include "platform/fw/control_drag.h"

#include <cstdlib>
#include <memory>

#include "platform/fw/application.h"
#include "platform/fw/dispatch.h"
#include "platform/fw/form.h"

namespace fw {

namespace {

IControlDragService* gService = nullptr;

// The one drag, from BeginDrag to its end. Pointers are used only while their token lives.
struct TDragRun {
  TControl* source = nullptr;
  std::weak_ptr<const void> sourceAlive;
  TControl* target = nullptr;
  std::weak_ptr<const void> targetAlive;
  TPoint start;        // where the mouse was pressed, in the source's client coordinates
  int32_t threshold = 0;
  bool started = false;
  bool accepted = false;
  TPoint pos;          // the mouse in the target's client coordinates
};

TDragRun gRun;
// Counts the runs: a handler that ends the drag (or ends it and starts another) is seen by it.
uint64_t gRunId = 0;
int gBusy = 0;

// Where the mouse was last seen over a control, for a drag that code starts (a control that dies
// forgets it, in DragControlGone: no token is taken on every move).
struct {
  const TControl* control = nullptr;
  TPoint pos;
} gMouse;

TControl* liveTarget() { return gRun.targetAlive.expired() ? nullptr : gRun.target; }

// Ends the run without telling anyone: the mouse and the cursor go back first, so that whatever
// a handler does after (a message box, an error) finds the program as usual.
void finish() {
  const bool captured = gRun.started;
  gRun = {};
  ++gRunId;
  if (captured && gService) gService->EndCapture();
}

// Runs a handler of the drag. False when the run it belongs to is over after it (ended by the
// handler, or its source gone); one that raises ends the drag and the error goes on.
template <class F>
bool callOut(F&& f) {
  const uint64_t run = gRunId;
  TDispatchScope scope;
  ++gBusy;
  try {
    f();
  } catch (...) {
    --gBusy;
    if (gRunId == run) finish();
    throw;
  }
  --gBusy;
  return gRunId == run && !gRun.sourceAlive.expired();
}

// OnDragOver of `control`; a control without a handler takes nothing.
bool askDragOver(TControl* control, TObject* source, TPoint p, TDragState state) {
  bool accept = bool(control->OnDragOver);
  if (control->OnDragOver) control->OnDragOver(control, source, p.X, p.Y, state, accept);
  return accept;
}

void showCursor() {
  if (!gService || !gRun.started) return;
  gService->ShowDragCursor(gRun.accepted ? gRun.source->DragCursor() : crNoDrop);
}

TControl* controlAt(const TControl& from, TPoint p, TPoint& client) {
  return gService ? gService->ControlAt(from, p, client) : FindDragTarget(from, p, client);
}

// The end of a started drag: the target last under the mouse hears dsDragLeave, then OnDragDrop
// when it is dropped on and took it; the source hears OnEndDrag last.
void done(bool drop) {
  TControl* source = gRun.source;
  auto sourceAlive = gRun.sourceAlive;
  TControl* target = liveTarget();
  auto targetAlive = gRun.targetAlive;
  const bool dropped = drop && target && gRun.accepted;
  const TPoint pos = gRun.pos;
  finish();
  TDispatchScope scope;
  if (target) askDragOver(target, source, pos, dsDragLeave);
  if (dropped && !targetAlive.expired() && !sourceAlive.expired() && target->OnDragDrop)
    target->OnDragDrop(target, source, pos.X, pos.Y);
  if (sourceAlive.expired() || !source->OnEndDrag) return;
  if (dropped)
    source->OnEndDrag(source, targetAlive.expired() ? nullptr : target, pos.X, pos.Y);
  else
    source->OnEndDrag(source, nullptr, 0, 0);
}

// The drag takes the mouse: OnStartDrag, then the capture, then the control under the mouse.
void start(TPoint at) {
  TControl* source = gRun.source;
  if (source->OnStartDrag) {
    TObject* dragObject = nullptr;
    if (!callOut([&] { source->OnStartDrag(source, dragObject); })) return;
  }
  gRun.started = true;
  if (gService) gService->BeginCapture();
  TPoint client;
  TControl* over = controlAt(*source, at, client);
  showCursor();
  DragMoveTo(over, client);
}

}  // namespace

IControlDragService* ControlDragService() { return gService; }
void SetControlDragService(IControlDragService* service) { gService = service; }

TControl* DragSource() { return gRun.sourceAlive.expired() ? nullptr : gRun.source; }
bool DragActive() { return DragSource() && gRun.started; }
bool DragBusy() { return gBusy > 0; }

void DragMoveTo(TControl* over, TPoint client) {
  if (!DragActive() || gBusy) return;
  TObject* source = gRun.source;
  if (over != liveTarget()) {
    if (TControl* old = liveTarget()) {
      auto overAlive = over ? over->LivenessToken() : std::weak_ptr<const void>();
      gRun.accepted = false;
      if (!callOut([&] { askDragOver(old, source, gRun.pos, dsDragLeave); })) return;
      if (overAlive.expired()) over = nullptr;
    }
    gRun.target = over;
    gRun.targetAlive = over ? over->LivenessToken() : std::weak_ptr<const void>();
    gRun.accepted = false;
    gRun.pos = client;
    if (over) {
      bool accept = false;
      if (!callOut([&] { accept = askDragOver(over, source, client, dsDragEnter); })) return;
      gRun.accepted = accept && liveTarget() == over;
    }
  } else if (over) {
    gRun.pos = client;
    bool accept = false;
    if (!callOut([&] { accept = askDragOver(over, source, client, dsDragMove); })) return;
    gRun.accepted = accept && liveTarget() == over;
  }
  showCursor();
}

void DragRelease(TControl* over, TPoint client) {
  if (!DragActive() || gBusy) return;
  if (over != liveTarget() || !(client == gRun.pos)) {
    const uint64_t run = gRunId;
    DragMoveTo(over, client);
    if (gRunId != run || !DragActive()) return;
  }
  done(true);
}

void CancelDrag() {
  if (!DragSource()) {
    finish();
    return;
  }
  if (gRun.started)
    done(false);
  else
    finish();
}

TControl* FindDragTarget(const TControl& from, TPoint p, TPoint& client) {
  const TPoint screen = from.ClientToScreen(p);
  TScreen* forms = Screen();
  // The form made last lies on top.
  for (int i = forms->FormCount() - 1; i >= 0; --i) {
    TControl* c = forms->Forms(i);
    TPoint at = c->ScreenToClient(screen);
    if (!c->Showing() || !c->Enabled() || !c->ClientRect().Contains(at)) continue;
    while (auto* w = dynamic_cast<TWinControl*>(c)) {
      TControl* child = w->ControlAtPos(at);
      if (!child) break;
      at = {at.X - child->Left(), at.Y - child->Top()};
      c = child;
    }
    client = at;
    return c;
  }
  return nullptr;
}

// ---- the control's side ----

void TControl::BeginDrag(bool immediate, int32_t threshold) {
  // A press elsewhere replaces a drag that still waits for the mouse to move.
  if (DragActive() || dynamic_cast<TCustomForm*>(this)) return;
  finish();
  gRun.source = this;
  gRun.sourceAlive = LivenessToken();
  const bool seen = gMouse.control == this;
  gRun.start = seen ? gMouse.pos : TPoint{};
  gRun.threshold = threshold >= 0 ? threshold : gService ? gService->DragThreshold() : 5;
  if (immediate) {
    // No press to take back: the drag is all there is.
    leftPressed_ = false;
    start(gRun.start);
  }
}

void TControl::EndDrag(bool drop) {
  if (DragSource() != this) return;
  if (!gRun.started) {
    finish();
    return;
  }
  if (drop) {
    DragRelease(liveTarget(), gRun.pos);
  } else {
    done(false);
  }
}

bool TControl::Dragging() const { return DragSource() == this; }

void TControl::NoteMouse(int32_t x, int32_t y) {
  gMouse.control = this;
  gMouse.pos = {x, y};
}

bool TControl::DragMouseMove(TShiftState shift, int32_t x, int32_t y) {
  if (DragSource() != this) return false;
  if (gRun.started) {
    // Without the window system's capture the moves come here.
    if (!gBusy) {
      TPoint client;
      TControl* over = controlAt(*this, {x, y}, client);
      DragMoveTo(over, client);
    }
    return true;
  }
  if (!shift.has(ssLeft)) {
    // The button went up where the control did not see it (a message box took the release).
    finish();
    return false;
  }
  if (std::abs(x - gRun.start.X) + std::abs(y - gRun.start.Y) < gRun.threshold) return false;
  // Now a drag, not a click.
  leftPressed_ = false;
  start({x, y});
  return true;
}

bool TControl::DragMouseUp(TMouseButton button, int32_t x, int32_t y) {
  if (DragSource() != this) return false;
  if (!gRun.started) {
    // Released before the mouse went far enough: an ordinary click.
    if (button == mbLeft) finish();
    return false;
  }
  if (button == mbLeft && !gBusy) {
    TPoint client;
    TControl* over = controlAt(*this, {x, y}, client);
    DragRelease(over, client);
  }
  return true;
}

void TControl::DragControlGone() {
  if (gRun.source == this) {
    // Nobody is left to tell how it ended.
    finish();
  } else if (gRun.target == this) {
    gRun.target = nullptr;
    gRun.targetAlive.reset();
    gRun.accepted = false;
    showCursor();
  }
  if (gMouse.control == this) gMouse = {};
}

}  // namespace fw
