/*
 * Implements the form's behaviour: streaming metadata, frame geometry that turns the window size
 * into the client size, an offscreen image behind the canvas, showing and placement, the close
 * protocol with the modal loop, dialog keys, and text descriptions. The client size is always
 * derived as the window size minus the frame, the caption and the menu bar, so setters that change
 * one of these read the client size first and reapply it with SetClientSize. Changes reach the
 * window through PeerChanged. created_ and destroyed_ gate VisibleChanged, so a form is first
 * shown only after AfterConstruction. Loops that run handlers hold a liveness token because a
 * handler may free the form.
 */
#include "platform/fw/form.h"

#include <QImage>
#include <algorithm>

#include "platform/fw/application.h"
#include "platform/fw/button.h"
#include "platform/fw/dialogs.h"
#include "platform/fw/dispatch.h"
#include "platform/fw/errors.h"
#include "platform/fw/form_text.h"
#include "platform/fw/keys.h"
#include "platform/fw/reader.h"
#include "platform/fw/stream.h"
#include "platform/fw/writer.h"
#include "platform/fw/menus.h"
#include "platform/rt/persistent.h"

namespace fw {

const rt::ClassInfo& TCustomForm::StaticClassInfo() {
  // Built on the first call and then reused. The defaults match the member initialisers in form.h.
  // Visible defaults to false because the constructor hides every form. BorderIcons is a bit set
  // built by shifting 1 by each icon's ordinal.
  static const rt::ClassInfo& info =
      rt::ClassBuilder<TCustomForm>("TCustomForm", &TWinControl::StaticClassInfo())
          .property("Visible", &TControl::Visible, &TControl::SetVisible).defaultValue(false)
          .property("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl)
          .property("AutoScroll", &TCustomForm::AutoScroll, &TCustomForm::SetAutoScroll).defaultValue(false)
          .property("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
          .defaultValue((1 << biSystemMenu) | (1 << biMinimize) | (1 << biMaximize))
          .property("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle)
          .defaultValue(bsSizeable)
          .property("Caption", &TControl::Caption, &TControl::SetCaption)
          .property("ClientHeight", &TControl::ClientHeight, &TControl::SetClientHeight)
          .property("ClientWidth", &TControl::ClientWidth, &TControl::SetClientWidth)
          .property("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle).defaultValue(fsNormal)
          .property("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).defaultValue(false)
          .property("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu)
          .property("OldCreateOrder", &TCustomForm::OldCreateOrder, &TCustomForm::SetOldCreateOrder)
          .property("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch)
          .property("Position", &TCustomForm::Position, &TCustomForm::SetPosition).defaultValue(poDesigned)
          .property("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled).defaultValue(true)
          .property("TextHeight", &TCustomForm::TextHeight, &TCustomForm::SetTextHeight)
          .property("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState).defaultValue(wsNormal)
          .event("OnActivate", NotifyEventType(), &TCustomForm::OnActivate)
          .event("OnCanResize", CanResizeEventType(), &TControl::OnCanResize)
          .event("OnClose", CloseEventType(), &TCustomForm::OnClose)
          .event("OnCloseQuery", CloseQueryEventType(), &TCustomForm::OnCloseQuery)
          .event("OnConstrainedResize", ConstrainedResizeEventType(), &TControl::OnConstrainedResize)
          .event("OnCreate", NotifyEventType(), &TCustomForm::OnCreate)
          .event("OnDeactivate", NotifyEventType(), &TCustomForm::OnDeactivate)
          .event("OnDestroy", NotifyEventType(), &TCustomForm::OnDestroy)
          .event("OnHelp", HelpEventType(), &TCustomForm::OnHelp)
          .event("OnHide", NotifyEventType(), &TCustomForm::OnHide)
          .event("OnMouseWheel", MouseWheelEventType(), &TControl::OnMouseWheel)
          .event("OnMouseWheelDown", MouseWheelUpDownEventType(), &TControl::OnMouseWheelDown)
          .event("OnMouseWheelUp", MouseWheelUpDownEventType(), &TControl::OnMouseWheelUp)
          .event("OnPaint", NotifyEventType(), &TCustomForm::OnPaint)
          .event("OnShow", NotifyEventType(), &TCustomForm::OnShow)
          .event("OnShortCut", ShortCutEventType(), &TCustomForm::OnShortCut)
          .build();
  return info;
}

// The create hook is the factory used to make a TForm with a given owner, whose pointer is cast to
// TComponent.
const rt::ClassInfo& TForm::StaticClassInfo() {
  static const rt::ClassInfo& info =
      DockSiteEvents(rt::ClassBuilder<TForm>("TForm", &TCustomForm::StaticClassInfo()))
          .create([](rt::TPersistent* owner) -> rt::TPersistent* { return new TForm(static_cast<TComponent*>(owner)); })
          .build();
  return info;
}

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  SetVisible(false);
  SetColor(clBtnFace);
  SetParentFont(false);
  // Gives a 320x240 client area. With the default bsSizeable border (frame 4, caption 23) and no
  // menu, the window is 328 x 271.
  SetBounds(0, 0, 320 + 2 * FrameWidth(), 240 + CaptionHeight() + 2 * FrameWidth());
  Screen()->AddForm(this);
}

TCustomForm::~TCustomForm() {
  // Set before DestroyPeer so Showing() is false and VisibleChanged ignores anything that happens
  // during teardown.
  destroyed_ = true;
  // The window goes before anything of the form does.
  DestroyPeer();
  Screen()->RemoveForm(this);
  // Clears the application's main form pointer so it does not keep pointing at this freed form.
  if (Application()->MainForm() == this) Application()->SetMainForm(nullptr);
  delete canvas_;
}

void TCustomForm::BeforeDestruction() {
  TWinControl::BeforeDestruction();
  // Set before OnDestroy so that a handler showing or hiding the form cannot bring its window
  // back.
  destroyed_ = true;
  if (OnDestroy) {
    try {
      OnDestroy(this);
    } catch (...) {
      // A failure in OnDestroy is reported and does not propagate out of destruction.
      Application()->HandleException(this);
    }
  }
}

void TCustomForm::AfterConstruction() {
  // Idempotent. ShowModal also calls it for a form that was never finished.
  if (created_) return;
  created_ = true;
  DoCreate();
  // While the description was loading, VisibleChanged returned early because created_ was false,
  // so the show is replayed here.
  if (Visible()) VisibleChanged();
}

void TCustomForm::DoCreate() {
  if (!OnCreate) return;
  try {
    OnCreate(this);
  } catch (...) {
    Application()->HandleException(this);
  }
}

void TCustomForm::Loaded() {
  TWinControl::Loaded();
  // A control named as the active one by the description gets the focus when the form shows.
}

// Sizeable borders are 4 pixels per side, other bordered styles 3, and bsNone has no frame.
int32_t TCustomForm::FrameWidth() const {
  switch (borderStyle_) {
    case bsNone: return 0;
    case bsSizeable:
    case bsSizeToolWin: return 4;
    default: return 3;
  }
}

int32_t TCustomForm::CaptionHeight() const {
  switch (borderStyle_) {
    case bsNone: return 0;
    case bsToolWindow:
    case bsSizeToolWin: return 18;
    default: return 23;
  }
}

int32_t TCustomForm::MenuBarHeight() const { return menu_ ? 20 : 0; }

// Clamped at 0 so a window smaller than its frame reports an empty client area rather than a
// negative one.
int32_t TCustomForm::ClientWidth() const { return std::max(0, Width() - 2 * FrameWidth()); }
int32_t TCustomForm::ClientHeight() const {
  // For example, Height 271 with caption 23, a menu (20) and frame 4 gives 271 - 23 - 20 - 8 =
  // 220.
  return std::max(0, Height() - CaptionHeight() - MenuBarHeight() - 2 * FrameWidth());
}

void TCustomForm::SetClientSize(int32_t width, int32_t height) {
  // The inverse of ClientWidth/ClientHeight: negative sizes count as 0, then the frame, caption
  // and menu bar are added back.
  SetBounds(Left(), Top(), std::max(0, width) + 2 * FrameWidth(),
            std::max(0, height) + CaptionHeight() + MenuBarHeight() + 2 * FrameWidth());
}

TPoint TCustomForm::ModelClientOrigin() const {
  // The client area's top-left in the same coordinates as Left/Top, below the frame, caption and
  // menu bar.
  return {Left() + FrameWidth(), Top() + FrameWidth() + CaptionHeight() + MenuBarHeight()};
}

void TCustomForm::SetMenu(TMainMenu* menu) {
  if (menu == menu_) return;
  // Read before menu_ changes, so adding a menu grows the window by the 20-pixel bar instead of
  // shrinking the client area.
  const int32_t width = ClientWidth(), height = ClientHeight();
  if (menu_) menu_->RemoveFreeNotification(this);
  menu_ = menu;
  // Registers for the menu's free notification, so Notification can clear menu_ when the menu is
  // freed.
  if (menu_) menu_->FreeNotification(this);
  SetClientSize(width, height);
  PeerChanged(TPeerChange::State);
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  // Only removal of the current menu matters. The component check keeps a null component from
  // matching a null menu_.
  if (operation == opRemove && component == menu_ && component) {
    const int32_t width = ClientWidth(), height = ClientHeight();
    menu_ = nullptr;
    // While the form itself is being destroyed there is no point in resizing or updating the
    // window.
    if (!HasState(csDestroying)) {
      SetClientSize(width, height);
      PeerChanged(TPeerChange::State);
    }
  }
}

namespace {
// Walks only visible controls and their children. InitiateAction can run handlers, so the token
// stops the walk if the control was freed. ControlCount is re-read on each pass because handlers
// may add or remove children.
void UpdateControlActions(TControl* control) {
  if (!control->Visible()) return;
  auto alive = control->LivenessToken();
  control->InitiateAction();
  auto* window = dynamic_cast<TWinControl*>(control);
  if (!window || alive.expired()) return;
  for (int i = 0; i < window->ControlCount() && !alive.expired(); ++i) UpdateControlActions(window->Controls(i));
}
}  // namespace

void TCustomForm::UpdateActions() {
  auto alive = LivenessToken();
  if (menu_) {
    // Only the top-level menu items are updated here, not their submenus.
    TMenuItem* top = menu_->Items();
    for (int i = 0; i < top->Count() && !alive.expired(); ++i)
      if (top->Items(i)->Visible()) top->Items(i)->InitiateAction();
  }
  for (int i = 0; i < ControlCount() && !alive.expired(); ++i) UpdateControlActions(Controls(i));
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
  if (style == borderStyle_) return;
  // Switching from bsSizeable to bsDialog, for example, drops the frame from 4 to 3 with the same
  // caption, so the window shrinks by 2 pixels in each direction.
  const int32_t w = ClientWidth(), h = ClientHeight();
  borderStyle_ = style;
  SetClientSize(w, h);  // the client area keeps its size
  PeerChanged(TPeerChange::State);
}

void TCustomForm::SetBorderIcons(TBorderIcons icons) {
  // There is no equality check, so the window is told even when the icons are unchanged.
  borderIcons_ = icons;
  PeerChanged(TPeerChange::State);
}

void TCustomForm::SetWindowState(TWindowState s) {
  if (s == windowState_) return;
  windowState_ = s;
  PeerChanged(TPeerChange::State);
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  // Setting the same control again still refocuses it when the window exists and the control has
  // lost the focus.
  if (control == activeControl_ && (!control || !Peer() || control->Focused())) return;
  // The form itself, or a control that belongs to another form, can never be active.
  if (control && (control == this || GetParentForm(control) != this)) throw EInvalidOperation(msg::CannotFocus);
  // The CanFocus test applies only to a created, visible form that is not loading, so a
  // description may name a control before it can take the focus.
  if (control && created_ && !HasState(csLoading) && Visible() && !control->CanFocus())
    throw EInvalidOperation(msg::CannotFocus);
  activeControl_ = control;
  // The focus moves only on a showing form; otherwise the control is just recorded for
  // VisibleChanged.
  if (control && control->Peer() && Showing()) control->Peer()->SetFocus();
}

// Records the focus the window reports, without the checks or the focus call of SetActiveControl.
void TCustomForm::ActiveControlFocused(TWinControl* control) { activeControl_ = control; }

void TCustomForm::ControlRemoved(TControl* control) {
  if (!activeControl_) return;
  // Only a window control can hold the active control, so removing a plain control never clears
  // it.
  if (auto* w = dynamic_cast<TWinControl*>(control); w && w->ContainsControl(activeControl_))
    activeControl_ = nullptr;
}

void TCustomForm::SelectNext(TWinControl* current, bool forward) {
  // Every window control of the form that can take the focus, in tab order, depth first.
  std::vector<TWinControl*> order;
  // Recurses into every control of the tab list, including those that cannot take the focus, so
  // their focusable children are still reached.
  std::function<void(TWinControl*)> collect = [&](TWinControl* parent) {
    for (TWinControl* c : parent->TabList()) {
      if (c->TabStop() && c->CanFocus()) order.push_back(c);
      collect(c);
    }
  };
  collect(this);
  if (order.empty()) return;
  auto it = std::find(order.begin(), order.end(), current);
  size_t i;
  // The order wraps around. With 3 controls, forward from index 2 gives (2+1)%3 = 0, and backward
  // from 0 gives (0+3-1)%3 = 2. An unknown current control starts at the first control, or at the
  // last when going backward.
  if (it == order.end())
    i = forward ? 0 : order.size() - 1;
  else if (forward)
    i = size_t(it - order.begin() + 1) % order.size();
  else
    i = size_t(it - order.begin() + order.size() - 1) % order.size();
  SetActiveControl(order[i]);
}

TCanvas* TCustomForm::Canvas() {
  // Created on first use with the form's font and colour. The change handler lets drawing outside
  // OnPaint refresh the window.
  if (!canvas_) {
    canvas_ = new TCanvas;
    canvas_->Font()->Assign(Font());
    canvas_->Brush()->SetColor(Color());
    canvas_->OnChange = TNotifyEvent::bind<&TCustomForm::CanvasChanged>(this);
  }
  // Runs on every call so the image follows the current client size.
  EnsureSurface();
  return canvas_;
}

void TCustomForm::EnsureSurface() {
  // At least 1x1, so the image is never empty even when the client area is 0.
  const int32_t w = std::max(1, ClientWidth()), h = std::max(1, ClientHeight());
  if (!surface_ || surface_->width() != w || surface_->height() != h) {
    auto image = std::make_unique<QImage>(w, h, QImage::Format_RGB32);
    image->fill(ColorToPixel(Color()));
    if (surface_) {
      // What was drawn stays where the new size still shows it.
      for (int y = 0; y < std::min(h, surface_->height()); ++y)
        std::copy_n(surface_->constScanLine(y), 4 * std::min(w, surface_->width()), image->scanLine(y));
    }
    surface_ = std::move(image);
    // The next PaintWindow clears the whole image and fires OnPaint.
    eraseNeeded_ = true;
  }
  // The canvas is pointed at the new image because the old one has just been released.
  if (canvas_) canvas_->SetSurface(surface_.get());
}

const QImage& TCustomForm::Surface() {
  // Canvas() creates both the canvas and the image, so the dereference below has an object to
  // refer to.
  Canvas();
  return *surface_;
}

void TCustomForm::CanvasChanged(TObject*) {
  // During OnPaint the window is already painting, so content changes are not reported back to it.
  if (!painting_) PeerChanged(TPeerChange::Content);
}

void TCustomForm::Invalidate() {
  eraseNeeded_ = true;
  TWinControl::Invalidate();
}

void TCustomForm::PaintWindow() {
  Canvas();
  // Skips painting when no repaint was asked for, or when called again from inside OnPaint.
  if (!eraseNeeded_ || painting_) return;
  // Cleared before OnPaint, so an Invalidate inside the handler asks for one more repaint.
  eraseNeeded_ = false;
  painting_ = true;
  try {
    surface_->fill(ColorToPixel(Color()));
    if (OnPaint) OnPaint(this);
  } catch (...) {
    // On failure the flag is reset so later paints still run. The image keeps whatever was drawn
    // before the failure.
    painting_ = false;
    Application()->HandleException(this);
    return;
  }
  painting_ = false;
}

void TCustomForm::ColorChanged() {
  eraseNeeded_ = true;
  // Keeps the canvas brush in step with the form's colour.
  if (canvas_) canvas_->Brush()->SetColor(Color());
  TWinControl::ColorChanged();
}

void TCustomForm::TextChanged() { PeerChanged(TPeerChange::Text); }

void TCustomForm::Resize() {
  eraseNeeded_ = true;
  TWinControl::Resize();
}

// A form counts as showing only when it is visible, has finished AfterConstruction and is not
// being destroyed.
bool TCustomForm::Showing() const { return Visible() && created_ && !destroyed_; }

void TCustomForm::SetVisible(bool visible) { TControl::SetVisible(visible); }

void TCustomForm::Show() {
  SetVisible(true);
  // The order change brings an existing window to the front, including one that was visible
  // already.
  if (Peer()) Peer()->Changed(TPeerChange::Order);
}

void TCustomForm::VisibleChanged() {
  if (!created_ || HasState(csLoading) || destroyed_) return;  // shown by AfterConstruction
  if (Visible()) {
    // OnShow runs before the form is placed and its window is created, so the handler can still
    // change position or size.
    DoShow();
    if (!Visible()) return;  // OnShow hid it again
    PlaceOnScreen();
    if (!Peer()) CreatePeer();
    PeerChanged(TPeerChange::Visible);
    if (activeControl_ && activeControl_->Peer() && activeControl_->CanFocus()) activeControl_->Peer()->SetFocus();
  } else {
    DoHide();
    PeerChanged(TPeerChange::Visible);
    // Hiding clears active_ directly, without firing OnDeactivate.
    active_ = false;
  }
}

void TCustomForm::PlaceOnScreen() {
  int32_t x = Left(), y = Top();
  const TCustomForm* centre = nullptr;
  // poDesigned and the poDefault styles leave the position as it is.
  switch (position_) {
    case poScreenCenter:
    case poDesktopCenter:
      // On a 1024x768 screen, a 328x271 form goes to (348, 248).
      x = (Screen()->Width() - Width()) / 2;
      y = (Screen()->Height() - Height()) / 2;
      break;
    case poMainFormCenter: centre = Application()->MainForm(); break;
    case poOwnerFormCenter: centre = dynamic_cast<const TCustomForm*>(Owner()); break;
    default: return;
  }
  if (position_ == poMainFormCenter || position_ == poOwnerFormCenter) {
    // Centring on the main form or the owner falls back to the screen when that form is missing,
    // is this form, or is hidden.
    if (centre && centre != this && centre->Visible()) {
      x = centre->Left() + (centre->Width() - Width()) / 2;
      y = centre->Top() + (centre->Height() - Height()) / 2;
    } else {
      x = (Screen()->Width() - Width()) / 2;
      y = (Screen()->Height() - Height()) / 2;
    }
  }
  // Clamped at 0 so a form larger than the screen or its reference form keeps its top-left corner
  // visible.
  SetBounds(std::max(0, x), std::max(0, y), Width(), Height());
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::Activated() {
  // Reports that repeat the current state fire no event.
  if (active_) return;
  active_ = true;
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivated() {
  if (!active_) return;
  active_ = false;
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::ClientResizedByUser(int32_t width, int32_t height) {
  // Non-sizeable styles ignore the user's size.
  if (borderStyle_ != bsSizeable && borderStyle_ != bsSizeToolWin) return;  // the size is the form's
  if (width == ClientWidth() && height == ClientHeight()) return;
  // The token shows whether the form still exists after SetClientSize.
  auto alive = LivenessToken();
  SetClientSize(width, height);
  // A size the form refused or held to its limits puts the window back to the form's.
  if (!alive.expired() && (width != ClientWidth() || height != ClientHeight())) PeerChanged(TPeerChange::Bounds);
}

int32_t TCustomForm::ShowModal() {
  // A visible form, a disabled form or one already in a modal loop cannot be shown modally.
  if (Visible() || !Enabled() || modal_) throw EInvalidOperation(msg::VisibleChangeModal);
  if (!created_) AfterConstruction();
  modalResult_ = mrNone;
  // The dialog service decides how to run the form; RunModalLoop is its way of doing so.
  return DialogService().ShowModal(*this);
}

int32_t TCustomForm::RunModalLoop() {
  if (modal_) throw EInvalidOperation(msg::VisibleChangeModal);
  // The loop stands on the form (and its caller on more): what its handlers free waits for it.
  TDispatchScope scope;
  TApplication* app = Application();
  auto alive = LivenessToken();
  // A snapshot of the application's count of ended modal loops. A change in it means the loop was
  // ended from outside.
  const uint64_t ends = app->ModalEnds();
  // Set before Show so Close and SetModalResult treat the form as modal from then on.
  modal_ = true;
  modalResult_ = mrNone;
  try {
    Show();
    while (modalResult_ == mrNone) {
      // A missing message pump ends the loop with mrCancel.
      if (!MessagePump()) {  // nothing could ever end the loop
        modalResult_ = mrCancel;
        break;
      }
      app->HandleMessage();
      // Once the form has been freed, the loop returns without touching any of its members.
      if (alive.expired()) return mrCancel;
      if (app->ModalEnds() != ends) {  // ended from outside: no close query is asked
        modalResult_ = mrCancel;
        break;
      }
      // Termination of the application ends the loop like a cancel, still going through the close
      // query.
      if (app->Terminated() && modalResult_ == mrNone) modalResult_ = mrCancel;
      // CloseModal may set the result back to mrNone, and then the loop goes on.
      if (modalResult_ != mrNone) CloseModal();
    }
  } catch (...) {
    // On an exception a form that still exists leaves modal mode and is hidden before the
    // exception goes on.
    if (!alive.expired()) {
      modal_ = false;
      Hide();
    }
    throw;
  }
  modal_ = false;
  Hide();
  return modalResult_;
}

void TCustomForm::CloseModal() {
  try {
    TCloseAction action = caNone;
    // A refusing OnCloseQuery leaves the action at caNone, which resets the result and keeps the
    // loop going.
    if (CloseQuery()) {
      action = caHide;
      DoClose(action);
    }
    if (action == caNone) modalResult_ = mrNone;
    else if (action == caFree) Release();
  } catch (...) {
    // A failing handler keeps the form open and reports the failure.
    modalResult_ = mrNone;
    Application()->HandleException(this);
  }
}

void TCustomForm::SetModalResult(TModalResult result) {
  modalResult_ = result;
  // Wakes the pump so a loop waiting for messages re-checks the result at once.
  if (modal_ && result != mrNone)
    if (IMessagePump* pump = MessagePump()) pump->Wake();
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

void TCustomForm::Close() {
  // A modal form only sets the result here; the close query and OnClose run later inside the loop,
  // through CloseModal.
  if (modal_) {
    SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  // An MDI child is minimised by default; other forms are hidden.
  TCloseAction action = formStyle_ == fsMDIChild ? caMinimize : caHide;
  DoClose(action);
  if (action == caNone) return;
  // Closing the main form terminates the application whatever action OnClose chose, as long as it
  // was not caNone; the form is neither hidden nor freed here.
  if (Application()->MainForm() == this) {
    Application()->Terminate();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    // Reached by caFree.
    default: Release(); break;
  }
}

// Deferred through FreeLater so the handlers now running still have a form to return to.
void TCustomForm::Release() { FreeLater(this); }

void TCustomForm::SendCancelMode(TControl*) {
  // The sender is ignored. Without a popup menu service nothing happens.
  if (IPopupMenuService* popups = PopupMenuService()) popups->CancelPopups();
}

namespace {

// The visible, enabled button of the form with Default (or Cancel) set.
TButton* FindDialogButton(TWinControl* parent, bool cancel) {
  // Searches depth first in child order, not tab order. Hidden or disabled controls are skipped
  // together with their children. The first match wins.
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c->Visible() || !c->Enabled()) continue;
    if (auto* b = dynamic_cast<TButton*>(c); b && (cancel ? b->Cancel() : b->Default())) return b;
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (TButton* b = FindDialogButton(w, cancel)) return b;
  }
  return nullptr;
}

}  // namespace

bool TCustomForm::DialogKey(uint16_t key, TShiftState shift, TWinControl* from) {
  // A control that handles the key itself keeps it.
  if (from && from->WantsKey(key)) return false;
  // Alt or Ctrl combinations are never dialog keys.
  if (shift.has(ssAlt) || shift.has(ssCtrl)) return false;
  if (key == VK_RETURN) {
    // Enter on a focused button clicks that button even when it is not the default one.
    if (auto* b = dynamic_cast<TButton*>(from)) {
      b->Click();
      return true;
    }
    if (TButton* b = FindDialogButton(this, false)) {
      b->Click();
      return true;
    }
  } else if (key == VK_ESCAPE) {
    if (TButton* b = FindDialogButton(this, true)) {
      b->Click();
      return true;
    }
  } else if (key == VK_TAB) {
    // Tab from the form itself starts from the first control, or from the last with Shift.
    SelectNext(from == this ? nullptr : from, !shift.has(ssShift));
    return true;
  } else if (key == VK_F1 && !shift.has(ssShift)) {
    return HelpRequested(from);
  }
  return false;
}

bool TCustomForm::HelpRequested(TControl* from) {
  // The help context of the control, or of the nearest of its parents that has one.
  int32_t context = 0;
  // Stops at the first non-zero context going up the parent chain. When none is found, 0 is passed
  // on.
  for (TControl* c = from; c && !context; c = c->Parent()) context = c->HelpContext();
  return HelpCommand(kHelpContext, context);
}

bool TCustomForm::HelpCommand(uint16_t command, int32_t data) {
  // There is no help viewer to call: what the handler says about calling one changes nothing.
  bool callHelp = true;
  // Without an OnHelp handler the result is false.
  return OnHelp && OnHelp(command, data, callHelp);
}

void TCustomForm::GetChildren(const TGetChildProc& proc, TComponent* root) {
  TWinControl::GetChildren(proc, root);
  // Only when writing this form as the root: owned components with no parent control, which the
  // control tree does not reach, are handed over too.
  if (root != this) return;
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    if (!c->HasParent()) proc(c);
  }
}

void ReadComponentText(TComponent* root, const std::string& text) {
  // The text is converted to the binary stream format first, and the reader then fills `root` from
  // it.
  TStringStream binary(ObjectTextToBinary(text));
  TReader reader(binary);
  reader.ReadRootComponent(root);
}

std::string WriteComponentText(TComponent* root) {
  TStringStream binary;
  TWriter writer(binary);
  // Writes `root` in binary form, which is then converted back to text.
  writer.WriteDescendent(root);
  return ObjectBinaryToText(binary.DataString());
}

}  // namespace fw
