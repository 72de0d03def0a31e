// Dragging one control onto another inside the program (an entry of one list onto another list).
// A drag starts from TControl::BeginDrag, or by itself when a control with DragMode dmAutomatic
// is pressed with the left button and the mouse then moves far enough. While it runs the mouse
// belongs to the drag: each control the mouse passes over is asked through OnDragOver whether it
// takes the source (dsDragEnter, dsDragMove, dsDragLeave; a control without a handler refuses),
// releasing the button over a control that took it gives that control OnDragDrop, and the source
// hears OnEndDrag with the control it was dropped on (none when refused or cancelled).
//
// The window system's side is a service the host installs: it finds the control under the mouse,
// sends every move and release to the drag while it runs (Escape cancels) and shows its cursor.
// Without it the framework finds the control with its own hit test over the forms.
//
// Handlers may free the source, the target or the form: one that goes ends the drag or stops
// being its target, and nothing of it is touched after. A handler that raises ends the drag.
#pragma once

#include <cstdint>

#include "platform/fw/control.h"
#include "platform/fw/types.h"

namespace fw {

class IControlDragService {
 public:
  virtual ~IControlDragService() = default;
  // The enabled control under `p` (in `from`'s client coordinates), with the point in its own
  // client coordinates; null when the mouse is over none of the program's controls.
  virtual TControl* ControlAt(const TControl& from, TPoint p, TPoint& client) = 0;
  // From BeginCapture to EndCapture every mouse move goes to DragMoveTo, the left button's
  // release to DragRelease and Escape to CancelDrag.
  virtual void BeginCapture() = 0;
  virtual void EndCapture() = 0;
  // The cursor while the drag captures the mouse.
  virtual void ShowDragCursor(TCursor cursor) = 0;
  // How far the mouse moves with the button held before a drag starts.
  virtual int32_t DragThreshold() const = 0;
};

IControlDragService* ControlDragService();
void SetControlDragService(IControlDragService* service);

// The control whose drag runs or waits for the mouse to move far enough; null when none.
TControl* DragSource();
// A drag runs (it has started and holds the mouse).
bool DragActive();
// A handler of the drag runs: input meanwhile (a message box's) goes its usual way.
bool DragBusy();

// From the window system while a drag runs: the mouse moved over `over` (null: over none) to
// `client`, in `over`'s client coordinates; the left button went up there; Escape.
void DragMoveTo(TControl* over, TPoint client);
void DragRelease(TControl* over, TPoint client);
void CancelDrag();

// The framework's own hit test: the enabled control of a showing form under `p` (in `from`'s
// client coordinates), with the point in its client coordinates.
TControl* FindDragTarget(const TControl& from, TPoint p, TPoint& client);

}  // namespace fw
