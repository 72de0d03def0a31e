/*
 * Binds framework controls to script objects. TJVCLControl exposes a control's methods and a
 * "parent" property to scripts, and TJVCLWinControl adds the window-control methods, the key and
 * wheel events and a file/text drop target. Most Do* methods call CheckVCL with their argument
 * count, set a default result, then make the framework call inside Guard. Event handlers are
 * static functions registered with the wrapper as their data pointer; each one calls Fire with two
 * callbacks, one that builds the script arguments and one that copies values the script changed
 * back into the framework's out-parameters. A window-control wrapper holds references to the owned
 * child wrappers parented to it, and SetParentWrapper updates that list whenever a control moves.
 */
#include "script/gui/control_wrapper.h"

#include <algorithm>

#include "platform/fw/form.h"
#include "platform/fw/services.h"
#include "script/core/base_engine.h"
#include "script/gui/caster.h"
#include "script/gui/values.h"

namespace gui {

using namespace engine;

namespace {

// Handlers get back their wrapper from the opaque data pointer. Every registration in this file
// passes `this` of a TJVCLControl or a subclass, so the static_cast holds.
TJVCLControl* self(void* data) { return static_cast<TJVCLControl*>(data); }

// Drag-start and dock-start events get this do-nothing handler, which leaves the out-object as the
// framework passed it.
void noStart(void*, fw::TObject*, fw::TObject*&) {}

// Window messages a script may send with perform.
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_GETTEXTLENGTH = 0x000E;
constexpr uint32_t WM_ENABLE = 0x000A;
constexpr uint32_t WM_SHOWWINDOW = 0x0018;

}  // namespace

// ---- TJVCLControl ----

const rt::ClassInfo& TJVCLControl::StaticClassInfo() {
  using T = TJVCLControl;
  // Built once on the first call as a function-local static. It chains to TJVCLComponent's info
  // and adds "parent", read through GetParent and written through SetParent.
  static const rt::ClassInfo& info = rt::ClassBuilder<T>("TJVCLControl", &TJVCLComponent::StaticClassInfo())
                                         .property("parent", &T::GetParent, &T::SetParent)
                                         .build();
  return info;
}

TJVCLControl::TJVCLControl(TJBaseEngine* engine, TJValueList* param) : TJVCLComponent(engine, param) {
  RegistName("VCLControl");
}

// Names the framework class this wrapper binds to; subclasses return a more specific one.
const rt::ClassInfo& TJVCLControl::VCLClass() const { return fw::TControl::StaticClassInfo(); }

void TJVCLControl::RegistMethods() {
  // Inherited methods are registered first, then the control methods below.
  TJVCLComponent::RegistMethods();
  RegistMethod("bringToFront", &TJVCLControl::DoBringToFront);
  RegistMethod("clientToScreen", &TJVCLControl::DoClientToScreen);
  RegistMethod("hasParent", &TJVCLControl::DoHasParent);
  RegistMethod("hide", &TJVCLControl::DoHide);
  RegistMethod("invalidate", &TJVCLControl::DoInvalidate);
  RegistMethod("perform", &TJVCLControl::DoPerform);
  RegistMethod("refresh", &TJVCLControl::DoRefresh);
  RegistMethod("repaint", &TJVCLControl::DoRepaint);
  RegistMethod("screenToClient", &TJVCLControl::DoScreenToClient);
  RegistMethod("sendToBack", &TJVCLControl::DoSendToBack);
  RegistMethod("show", &TJVCLControl::DoShow);
  RegistMethod("update", &TJVCLControl::DoUpdate);
  RegistMethod("setBounds", &TJVCLControl::DoSetBounds);
}

void TJVCLControl::AfterCreate(TJValueList* param) {
  TJVCLComponent::AfterCreate(param);
  // A first constructor argument is optional. Nothing happens when there is none or when no
  // control is bound.
  if (ArgCount(param) < 1 || !Control()) return;
  // Only a window-control wrapper becomes the parent; a first argument of any other kind is
  // ignored without an error.
  if (auto* parent = dynamic_cast<TJVCLWinControl*>((*param)[0].vObject())) SetParentWrapper(parent);
}

// Callers choose whether click and double-click are hooked; HookEvents passes true for both.
// Mouse, popup, drag and dock events are always routed to the static handlers below, with this
// wrapper as data.
void TJVCLControl::HookControlEvents(bool click, bool dblClick) {
  fw::TControl* c = Control();
  if (click) Hook<konClick>(c->OnClick);
  if (dblClick) Hook<konDblClick>(c->OnDblClick);
  c->OnMouseDown = fw::TMouseEvent(&HandleMouseDown, this);
  c->OnMouseMove = fw::TMouseMoveEvent(&HandleMouseMove, this);
  c->OnMouseUp = fw::TMouseEvent(&HandleMouseUp, this);
  c->OnContextPopup = fw::TContextPopupEvent(&HandleContextPopup, this);
  c->OnDragDrop = fw::TDragDropEvent(&HandleDragDrop, this);
  c->OnDragOver = fw::TDragOverEvent(&HandleDragOver, this);
  c->OnEndDrag = fw::TEndDragEvent(&HandleEndDrag, this);
  c->OnEndDock = fw::TEndDragEvent(&HandleEndDock, this);
  c->OnStartDrag = fw::TStartDragEvent(&noStart, this);
  c->OnStartDock = fw::TStartDockEvent(&noStart, this);
}

void TJVCLControl::HookEvents() {
  TJVCLComponent::HookEvents();
  HookControlEvents(true, true);
}

TJVCLWinControl* TJVCLControl::GetParentWrapper() const {
  // Returns null when the wrapper is unbound, when the control has no parent, or when the caster's
  // object for the parent is not a window-control wrapper.
  if (!Control() || !Control()->Parent()) return nullptr;
  return dynamic_cast<TJVCLWinControl*>(GetCaster().Cast(Control()->Parent(), Engine()));
}

TJVCLPersistent* TJVCLControl::GetParent() const { return GetParentWrapper(); }

void TJVCLControl::SetParent(TJVCLPersistent* parent) {
  // A null parent clears it. A non-null object that is not a window-control wrapper raises an
  // arguments error.
  auto* window = dynamic_cast<TJVCLWinControl*>(parent);
  if (parent && !window) {
    CheckVCL(nullptr, 0);
    RaiseArgumentsError();
  }
  SetParentWrapper(window);
}

void TJVCLControl::SetParentWrapper(TJVCLWinControl* parent) {
  CheckVCL(nullptr, 0);
  // A parent wrapper with no bound window control raises "VCL is null" rather than quietly
  // unparenting.
  fw::TWinControl* target = parent ? parent->WinControl() : nullptr;
  if (parent && !target) RaiseVCLError("VCL is null");
  // The old parent must be found before reparenting: once SetParent runs, GetParentWrapper would
  // return the new parent instead.
  if (TJVCLWinControl* old = GetParentWrapper()) old->Unkeep(this);
  Guard([&] { Control()->SetParent(target); });
  // Registers with the new parent only after the framework reparent, because KeepWithParent reads
  // Control()->Parent().
  KeepWithParent();
}

void TJVCLControl::KeepWithParent() {
  // Only owned wrappers whose control has a parent are kept. Wrappers that are not owned are never
  // added to a parent's list.
  if (!Owned() || !Control() || !Control()->Parent()) return;
  if (auto* parent = dynamic_cast<TJVCLWinControl*>(GetCaster().Cast(Control()->Parent(), Engine())))
    parent->Keep(this);
}

void TJVCLControl::DoBringToFront(TJValueList* args, TJValue& result) {
  // Like most no-argument Do* methods here, it sets the wrapper itself as the result before the
  // framework call, so scripts can chain calls.
  CheckVCL(args, 0);
  result.SetObject(this);
  Guard([&] { Control()->BringToFront(); });
}

void TJVCLControl::DoClientToScreen(TJValueList* args, TJValue& result) {
  CheckVCL(args, 1);
  // The result point is created and set before the argument is read. An argument ReadPoint cannot
  // read raises an arguments error.
  TJObject* point = NewPoint(Engine(), {});
  result.SetObject(point);
  fw::TPoint p;
  if (!ReadPoint((*args)[0], p)) RaiseArgumentsError();
  Guard([&] { SetPoint(point, Control()->ClientToScreen(p)); });
}

void TJVCLControl::DoScreenToClient(TJValueList* args, TJValue& result) {
  CheckVCL(args, 1);
  TJObject* point = NewPoint(Engine(), {});
  result.SetObject(point);
  fw::TPoint p;
  if (!ReadPoint((*args)[0], p)) RaiseArgumentsError();
  Guard([&] { SetPoint(point, Control()->ScreenToClient(p)); });
}

void TJVCLControl::DoHasParent(TJValueList* args, TJValue& result) {
  CheckVCL(args, 0);
  // Tests the framework parent directly, so this is true even when the parent has no script
  // wrapper.
  result.SetBool(Control()->Parent() != nullptr);
}

void TJVCLControl::DoHide(TJValueList* args, TJValue& result) {
  CheckVCL(args, 0);
  result.SetObject(this);
  Guard([&] { Control()->Hide(); });
}

void TJVCLControl::DoInvalidate(TJValueList* args, TJValue& result) {
  CheckVCL(args, 0);
  result.SetObject(this);
  Guard([&] { Control()->Invalidate(); });
}

void TJVCLControl::DoPerform(TJValueList* args, TJValue& result) {
  // Three arguments are checked: the message number, then wParam.
  CheckVCL(args, 3);
  // Unhandled messages leave this 0.
  result.SetInteger(0);
  uint32_t msg = uint32_t(AsInteger(&(*args)[0]));
  int32_t wParam = AsInteger(&(*args)[1]);
  Guard([&] {
    fw::TControl* c = Control();
    switch (msg) {
      case WM_CLOSE:
        // WM_CLOSE only acts on controls that are forms; for other controls it does nothing and
        // answers 0.
        if (auto* form = dynamic_cast<fw::TCustomForm*>(c)) form->Close();
        break;
      // Answers the size() of the control's text as the message result.
      case WM_GETTEXTLENGTH: result.SetInteger(int32_t(c->GetText().size())); break;
      // Any non-zero wParam counts as true. For example, perform(WM_SHOWWINDOW, 0, 0) hides the
      // control and perform(WM_SHOWWINDOW, 5, 0) shows it.
      case WM_ENABLE: c->SetEnabled(wParam != 0); break;
      case WM_SHOWWINDOW: c->SetVisible(wParam != 0); break;
      default: break;  // messages without a meaning here answer 0
    }
  });
}

void TJVCLControl::DoRefresh(TJValueList* args, TJValue& result) {
  CheckVCL(args, 0);
  result.SetObject(this);
  Guard([&] { Control()->Refresh(); });
}

void TJVCLControl::DoRepaint(TJValueList* args, TJValue& result) {
  CheckVCL(args, 0);
  result.SetObject(this);
  Guard([&] { Control()->Repaint(); });
}

void TJVCLControl::DoSendToBack(TJValueList* args, TJValue& result) {
  CheckVCL(args, 0);
  result.SetObject(this);
  Guard([&] { Control()->SendToBack(); });
}

void TJVCLControl::DoShow(TJValueList* args, TJValue& result) {
  CheckVCL(args, 0);
  result.SetObject(this);
  Guard([&] { Control()->Show(); });
}

void TJVCLControl::DoUpdate(TJValueList* args, TJValue& result) {
  CheckVCL(args, 0);
  result.SetObject(this);
  Guard([&] { Control()->Update(); });
}

void TJVCLControl::DoSetBounds(TJValueList* args, TJValue& result) {
  CheckVCL(args, 4);
  result.SetObject(this);
  // The arguments are read in the order left, top, width, height and passed to SetBounds
  // unchanged.
  int32_t l = AsInteger(&(*args)[0]), t = AsInteger(&(*args)[1]), w = AsInteger(&(*args)[2]),
          h = AsInteger(&(*args)[3]);
  Guard([&] { Control()->SetBounds(l, t, w, h); });
}

// ---- control handlers ----

void TJVCLControl::HandleMouseDown(void* data, fw::TObject* sender, fw::TMouseButton button, fw::TShiftState shift,
                                   int32_t x, int32_t y) {
  // Script arguments after the sender: the button name from EnumText, the shift state as text,
  // then x and y. Nothing is read back.
  self(data)->Fire("onMouseDown", sender, [&](TJValueList& a) {
    a.AddString(EnumText(button));
    a.AddString(SetText(shift));
    a.AddInteger(x);
    a.AddInteger(y);
  }, [](TJValueList&) {});
}

void TJVCLControl::HandleMouseUp(void* data, fw::TObject* sender, fw::TMouseButton button, fw::TShiftState shift,
                                 int32_t x, int32_t y) {
  // Takes the same argument layout as onMouseDown.
  self(data)->Fire("onMouseUp", sender, [&](TJValueList& a) {
    a.AddString(EnumText(button));
    a.AddString(SetText(shift));
    a.AddInteger(x);
    a.AddInteger(y);
  }, [](TJValueList&) {});
}

void TJVCLControl::HandleMouseMove(void* data, fw::TObject* sender, fw::TShiftState shift, int32_t x, int32_t y) {
  // Unlike the button events, there is no button argument: shift text, x, y.
  self(data)->Fire("onMouseMove", sender, [&](TJValueList& a) {
    a.AddString(SetText(shift));
    a.AddInteger(x);
    a.AddInteger(y);
  }, [](TJValueList&) {});
}

void TJVCLControl::HandleCanResize(void* data, fw::TObject* sender, int32_t& width, int32_t& height, bool& resize) {
  TJVCLControl* w = self(data);
  // Width, height and the resize flag go in boxes that the script can change. The write-back reads
  // them from index 1, because index 0 of the list comes before the values added here. A value
  // that cannot be read keeps the framework's value, which is passed as the fallback.
  w->Fire("onCanResize", sender, [&](TJValueList& a) {
    a.AddObject(NewNumberBox(w->Engine(), width));
    a.AddObject(NewNumberBox(w->Engine(), height));
    a.AddObject(NewBooleanBox(w->Engine(), resize));
  }, [&](TJValueList& a) {
    width = NumberBoxValue(a[1], width);
    height = NumberBoxValue(a[2], height);
    resize = BooleanBoxValue(a[3], resize);
  });
}

void TJVCLControl::HandleConstrainedResize(void* data, fw::TObject* sender, int32_t& minWidth, int32_t& minHeight,
                                           int32_t& maxWidth, int32_t& maxHeight) {
  TJVCLControl* w = self(data);
  // The maximum height comes before the maximum width.
  w->Fire("onConstrainedResize", sender, [&](TJValueList& a) {
    a.AddObject(NewNumberBox(w->Engine(), minWidth));
    a.AddObject(NewNumberBox(w->Engine(), minHeight));
    a.AddObject(NewNumberBox(w->Engine(), maxHeight));
    a.AddObject(NewNumberBox(w->Engine(), maxWidth));
  }, [&](TJValueList& a) {
    // The indices follow the order the boxes were added: a[3] is the maximum height and a[4] is
    // the maximum width.
    minWidth = NumberBoxValue(a[1], minWidth);
    minHeight = NumberBoxValue(a[2], minHeight);
    maxHeight = NumberBoxValue(a[3], maxHeight);
    maxWidth = NumberBoxValue(a[4], maxWidth);
  });
}

void TJVCLControl::HandleContextPopup(void* data, fw::TObject* sender, fw::TPoint mousePos, bool& handled) {
  TJVCLControl* w = self(data);
  // The mouse point is at index 1 and the handled box at index 2, which is read back.
  w->Fire("onContextPopup", sender, [&](TJValueList& a) {
    a.AddObject(NewPoint(w->Engine(), mousePos));
    a.AddObject(NewBooleanBox(w->Engine(), handled));
  }, [&](TJValueList& a) { handled = BooleanBoxValue(a[2], handled); });
}

void TJVCLControl::HandleDragDrop(void* data, fw::TObject* sender, fw::TObject* source, int32_t x, int32_t y) {
  TJVCLControl* w = self(data);
  w->Fire("onDragDrop", sender, [&](TJValueList& a) {
    // The drag source is handed over as its script wrapper. If the caster has none, the script
    // gets null.
    TJObject* s = GetCaster().Cast(source, w->Engine());
    a.Add(s ? TJValue::Object(s) : TJValue::Null());
    a.AddInteger(x);
    a.AddInteger(y);
  }, [](TJValueList&) {});
}

void TJVCLControl::HandleDragOver(void* data, fw::TObject* sender, fw::TObject* source, int32_t x, int32_t y,
                                  fw::TDragState state, bool& accept) {
  TJVCLControl* w = self(data);
  // A control whose script does not answer takes no drop, as one without a handler in the
  // framework: the drag shows where a drop would be welcome.
  engine::TJValue handler;
  if (!w->FindHandler("onDragOver", handler)) {
    accept = false;
    return;
  }
  // The accept box is the fifth value added, so it is read from a[5]: source 1, x 2, y 3, state 4.
  w->FireHandler(handler, sender, [&](TJValueList& a) {
    TJObject* s = GetCaster().Cast(source, w->Engine());
    a.Add(s ? TJValue::Object(s) : TJValue::Null());
    a.AddInteger(x);
    a.AddInteger(y);
    a.AddString(EnumText(state));
    a.AddObject(NewBooleanBox(w->Engine(), accept));
  }, [&](TJValueList& a) { accept = BooleanBoxValue(a[5], accept); });
}

void TJVCLControl::HandleEndDrag(void* data, fw::TObject* sender, fw::TObject* target, int32_t x, int32_t y) {
  TJVCLControl* w = self(data);
  w->Fire("onEndDrag", sender, [&](TJValueList& a) {
    // The target becomes null for the script when the caster gives no wrapper for it.
    TJObject* t = GetCaster().Cast(target, w->Engine());
    a.Add(t ? TJValue::Object(t) : TJValue::Null());
    a.AddInteger(x);
    a.AddInteger(y);
  }, [](TJValueList&) {});
}

void TJVCLControl::HandleEndDock(void* data, fw::TObject* sender, fw::TObject* target, int32_t x, int32_t y) {
  TJVCLControl* w = self(data);
  w->Fire("onEndDock", sender, [&](TJValueList& a) {
    // Same argument layout as onEndDrag: target or null, x, y.
    TJObject* t = GetCaster().Cast(target, w->Engine());
    a.Add(t ? TJValue::Object(t) : TJValue::Null());
    a.AddInteger(x);
    a.AddInteger(y);
  }, [](TJValueList&) {});
}

// ---- TJVCLWinControl ----

const rt::ClassInfo& TJVCLWinControl::StaticClassInfo() {
  using T = TJVCLWinControl;
  // Adds the window-control properties. ControlCount, handle, Showing and VisibleDockClientCount
  // are read-only; acceptDrop and ParentWindow can be written.
  static const rt::ClassInfo& info = rt::ClassBuilder<T>("TJVCLWinControl", &TJVCLControl::StaticClassInfo())
                                         .property("ControlCount", &T::GetControlCount)
                                         .property("acceptDrop", &T::GetAcceptDrop, &T::SetAcceptDrop)
                                         .property("handle", &T::GetHandle)
                                         .property("ParentWindow", &T::GetParentWindow, &T::SetParentWindow)
                                         .property("Showing", &T::GetShowing)
                                         .property("VisibleDockClientCount", &T::GetVisibleDockClientCount)
                                         .build();
  return info;
}

TJVCLWinControl::TJVCLWinControl(TJBaseEngine* engine, TJValueList* param) : TJVCLControl(engine, param) {
  RegistName("VCLWinControl");
}

// The drop target's handlers carry this wrapper as data, so it is released at the start of
// destruction.
TJVCLWinControl::~TJVCLWinControl() { dropTarget_.reset(); }

const rt::ClassInfo& TJVCLWinControl::VCLClass() const { return fw::TWinControl::StaticClassInfo(); }

void TJVCLWinControl::RegistMethods() {
  // Window-control methods are added on top of every control method.
  TJVCLControl::RegistMethods();
  RegistMethod("canFocus", &TJVCLWinControl::DoCanFocus);
  RegistMethod("containsControl", &TJVCLWinControl::DoContainsControl);
  RegistMethod("controlAtPos", &TJVCLWinControl::DoControlAtPos);
  RegistMethod("disableAlign", &TJVCLWinControl::DoDisableAlign);
  RegistMethod("enableAlign", &TJVCLWinControl::DoEnableAlign);
  RegistMethod("findChildControl", &TJVCLWinControl::DoFindChildControl);
  RegistMethod("flipChildren", &TJVCLWinControl::DoFlipChildren);
  RegistMethod("focused", &TJVCLWinControl::DoFocused);
  RegistMethod("handleAllocated", &TJVCLWinControl::DoHandleAllocated);
  RegistMethod("handleNeeded", &TJVCLWinControl::DoHandleNeeded);
  RegistMethod("realign", &TJVCLWinControl::DoRealign);
  RegistMethod("scaleBy", &TJVCLWinControl::DoScaleBy);
  RegistMethod("scrollBy", &TJVCLWinControl::DoScrollBy);
  RegistMethod("setFocus", &TJVCLWinControl::DoSetFocus);
  RegistMethod("controls", &TJVCLWinControl::DoControls);
}

void TJVCLWinControl::HookWinControlEvents(bool keyUp) {
  fw::TWinControl* c = WinControl();
  // Enter and exit go through the generic Hook. Key-down and key-press are always routed here, and
  // key-up only when asked.
  Hook<konEnter>(c->OnEnter);
  Hook<konExit>(c->OnExit);
  c->OnKeyDown = fw::TKeyEvent(&HandleKeyDown, this);
  c->OnKeyPress = fw::TKeyPressEvent(&HandleKeyPress, this);
  if (keyUp) c->OnKeyUp = fw::TKeyEvent(&HandleKeyUp, this);
}

void TJVCLWinControl::HookWheelEvents() {
  // HookEvents does not call this, so wheel events reach scripts only where a subclass calls it.
  fw::TControl* c = Control();
  c->OnMouseWheel = fw::TMouseWheelEvent(&HandleMouseWheel, this);
  c->OnMouseWheelDown = fw::TMouseWheelUpDownEvent(&HandleMouseWheelDown, this);
  c->OnMouseWheelUp = fw::TMouseWheelUpDownEvent(&HandleMouseWheelUp, this);
}

void TJVCLWinControl::HookEvents() {
  TJVCLControl::HookEvents();
  HookWinControlEvents(true);
}

void TJVCLWinControl::ReleaseVCL() {
  // Unbinding leaves the drop target in place (it follows the control, not the wrapper).
  std::vector<TJRef<TJObject>> kept;
  // The kept references move into a local, so they are released when this function returns, after
  // the base has unbound. kept_ is already empty by then if a released child frees itself.
  kept.swap(kept_);
  TJVCLControl::ReleaseVCL();
}

void TJVCLWinControl::Dispose() {
  // Child references and the drop target are dropped before the base disposal.
  kept_.clear();
  dropTarget_.reset();
  TJVCLControl::Dispose();
}

void TJVCLWinControl::GetEventList(std::vector<std::string>& names) {
  // The two drop events are added because they come from the drop target, not from the control's
  // own events.
  TJVCLControl::GetEventList(names);
  names.push_back("onDragDropText");
  names.push_back("onDragDropFiles");
}

void TJVCLWinControl::Keep(TJVCLControl* child) {
  // Those that left go once the list is whole again: letting go of one may free it.
  std::vector<TJRef<TJObject>> kept;
  // The list is rebuilt, not edited in place, so the old vector, and any reference it alone held,
  // is destroyed only after kept_ has been swapped in whole.
  kept.reserve(kept_.size() + 1);
  for (const TJRef<TJObject>& k : kept_) {
    auto* c = static_cast<TJVCLControl*>(k.get());
    // An entry is kept only if it is not the child being added (so there are no duplicates), is
    // not disposed, is still bound, and is still parented to this control. Example: with kept_
    // holding A and B, where B has moved to another parent, Keep(C) leaves A then C, and B's
    // reference goes with the old vector.
    if (c != child && !c->IsDisposed() && c->Control() && c->Control()->Parent() == WinControl()) kept.push_back(k);
  }
  kept.emplace_back(child);
  kept_.swap(kept);
}

void TJVCLWinControl::Unkeep(TJVCLControl* child) {
  // Removes the first matching entry. A child not in the list is a no-op.
  auto it = std::find_if(kept_.begin(), kept_.end(), [&](const TJRef<TJObject>& k) { return k.get() == child; });
  if (it == kept_.end()) return;
  TJRef<TJObject> hold = *it;  // the child may be on its way out: it goes after the list is whole
  kept_.erase(it);
}

// An unbound wrapper reports 0 children.
int32_t TJVCLWinControl::GetControlCount() const { return WinControl() ? WinControl()->ControlCount() : 0; }

int32_t TJVCLWinControl::GetHandle() const {
  if (!WinControl()) return 0;
  // The native handle is cast to int32_t; it is 0 when unbound.
  return int32_t(WinControl()->Handle());
}

// Returns the stored value only while bound, and 0 otherwise; the stored value itself is kept.
int32_t TJVCLWinControl::GetParentWindow() const { return WinControl() ? parentWindow_ : 0; }

void TJVCLWinControl::SetParentWindow(int32_t handle) {
  // The handle is stored in the wrapper once the binding check has passed.
  CheckVCL(nullptr, 0);
  parentWindow_ = handle;
}

bool TJVCLWinControl::GetShowing() const { return WinControl() && WinControl()->Showing(); }

bool TJVCLWinControl::GetAcceptDrop() const {
  const_cast<TJVCLWinControl*>(this)->CheckVCL(nullptr, 0);
  // True only when a drop target exists and is attached to a control.
  return dropTarget_ && dropTarget_->Target();
}

void TJVCLWinControl::SetAcceptDrop(bool accept) {
  // Turning drops off needs no binding: the target and its handlers are simply released.
  if (!accept) {
    dropTarget_.reset();
    return;
  }
  CheckVCL(nullptr, 0);
  // The target is created once with both drop handlers; later calls reuse it.
  if (!dropTarget_) {
    dropTarget_ = std::make_unique<fw::TDragDropTarget>(nullptr);
    dropTarget_->OnDragDropFiles = fw::TDragDropFilesEvent(&HandleDragDropFiles, this);
    dropTarget_->OnDragDropText = fw::TDragDropTextEvent(&HandleDragDropText, this);
  }
  // It is re-attached on every true set, so after a rebind, setting true again follows the current
  // control.
  Guard([&] { dropTarget_->SetTarget(WinControl()); });
}

void TJVCLWinControl::DoCanFocus(TJValueList* args, TJValue& result) {
  CheckVCL(args, 0);
  result.SetBool(WinControl()->CanFocus());
}

void TJVCLWinControl::DoContainsControl(TJValueList* args, TJValue& result) {
  CheckVCL(args, 1);
  // False for an argument that is not a control wrapper, or one whose control is unbound.
  result.SetBool(false);
  auto* other = dynamic_cast<TJVCLControl*>((*args)[0].vObject());
  if (!other || !other->Control()) return;
  result.SetBool(WinControl()->ContainsControl(other->Control()));
}

void TJVCLWinControl::DoControlAtPos(TJValueList* args, TJValue& result) {
  CheckVCL(args, 2);
  result.SetNull();
  fw::TPoint p;
  if (!ReadPoint((*args)[0], p)) RaiseArgumentsError();
  bool allowDisabled = AsBool(&(*args)[1]);
  // The third argument is optional and defaults to false.
  bool allowWinControls = ArgCount(args) > 2 && AsBool(&(*args)[2]);
  fw::TControl* found = nullptr;
  Guard([&] {
    // The topmost child at the point; window controls only when allowed.
    for (int i = WinControl()->ControlCount() - 1; i >= 0; --i) {
      fw::TControl* c = WinControl()->Controls(i);
      // Invisible children are always skipped, and disabled ones are skipped unless allowDisabled
      // is set.
      if (!c->Visible() || (!c->Enabled() && !allowDisabled)) continue;
      if (c->IsWindowed() && !allowWinControls) continue;
      // The point is tested directly against each child's BoundsRect.
      if (c->BoundsRect().Contains(p)) {
        found = c;
        break;
      }
    }
  });
  // Stays null when nothing matched or the caster gives no wrapper for the match.
  if (TJObject* w = GetCaster().Cast(found, Engine())) result.SetObject(w);
}

void TJVCLWinControl::DoDisableAlign(TJValueList* args, TJValue& result) {
  CheckVCL(args, 0);
  result.SetObject(this);
  Guard([&] { WinControl()->DisableAlign(); });
}

void TJVCLWinControl::DoEnableAlign(TJValueList* args, TJValue& result) {
  CheckVCL(args, 0);
  result.SetObject(this);
  Guard([&] { WinControl()->EnableAlign(); });
}

void TJVCLWinControl::DoFindChildControl(TJValueList* args, TJValue& result) {
  CheckVCL(args, 1);
  result.SetNull();
  std::string name = AsString(&(*args)[0]);
  fw::TControl* found = nullptr;
  // The lookup is by name. The result stays null when nothing is found or the found control has no
  // wrapper.
  Guard([&] { found = WinControl()->FindChildControl(name); });
  if (TJObject* w = GetCaster().Cast(found, Engine())) result.SetObject(w);
}

void TJVCLWinControl::DoFlipChildren(TJValueList* args, TJValue& result) {
  CheckVCL(args, 1);
  result.SetObject(this);
  // The single argument becomes FlipChildren's boolean.
  bool all = AsBool(&(*args)[0]);
  Guard([&] { WinControl()->FlipChildren(all); });
}

void TJVCLWinControl::DoFocused(TJValueList* args, TJValue& result) {
  CheckVCL(args, 0);
  result.SetBool(WinControl()->Focused());
}

void TJVCLWinControl::DoHandleAllocated(TJValueList* args, TJValue& result) {
  CheckVCL(args, 0);
  result.SetBool(WinControl()->HandleAllocated());
}

void TJVCLWinControl::DoHandleNeeded(TJValueList* args, TJValue& result) {
  CheckVCL(args, 0);
  result.SetObject(this);
  Guard([&] { WinControl()->HandleNeeded(); });
}

void TJVCLWinControl::DoRealign(TJValueList* args, TJValue& result) {
  CheckVCL(args, 0);
  result.SetObject(this);
  Guard([&] { WinControl()->AlignControls(); });
}

void TJVCLWinControl::DoScaleBy(TJValueList* args, TJValue& result) {
  CheckVCL(args, 2);
  result.SetObject(this);
  int32_t m = AsInteger(&(*args)[0]), d = AsInteger(&(*args)[1]);
  // The two integers are passed to ScaleBy in argument order.
  Guard([&] { WinControl()->ScaleBy(m, d); });
}

void TJVCLWinControl::DoScrollBy(TJValueList* args, TJValue& result) {
  CheckVCL(args, 2);
  result.SetObject(this);
  int32_t dx = AsInteger(&(*args)[0]), dy = AsInteger(&(*args)[1]);
  // The offsets are passed to ScrollBy as dx, dy.
  Guard([&] { WinControl()->ScrollBy(dx, dy); });
}

void TJVCLWinControl::DoSetFocus(TJValueList* args, TJValue& result) {
  CheckVCL(args, 0);
  result.SetObject(this);
  Guard([&] { WinControl()->SetFocus(); });
}

void TJVCLWinControl::DoControls(TJValueList* args, TJValue& result) {
  CheckVCL(args, 1);
  result.SetNull();
  int32_t index = AsInteger(&(*args)[0]);
  fw::TControl* c = nullptr;
  // The index is not checked here; it goes to the framework's Controls inside Guard.
  Guard([&] { c = WinControl()->Controls(index); });
  if (TJObject* w = GetCaster().Cast(c, Engine())) result.SetObject(w);
}

// ---- window-control handlers ----

void TJVCLWinControl::HandleKeyDown(void* data, fw::TObject* sender, uint16_t& key, fw::TShiftState shift) {
  // The key code goes in a number box the script may change. The write-back is cut to 16 bits: a
  // script value of 65601 becomes uint16_t 65.
  TJVCLControl* w = self(data);
  w->Fire("onKeyDown", sender, [&](TJValueList& a) {
    a.AddObject(NewNumberBox(w->Engine(), key));
    a.AddString(SetText(shift));
  }, [&](TJValueList& a) { key = uint16_t(NumberBoxValue(a[1], key)); });
}

void TJVCLWinControl::HandleKeyUp(void* data, fw::TObject* sender, uint16_t& key, fw::TShiftState shift) {
  // Follows the same boxing and 16-bit write-back as onKeyDown.
  TJVCLControl* w = self(data);
  w->Fire("onKeyUp", sender, [&](TJValueList& a) {
    a.AddObject(NewNumberBox(w->Engine(), key));
    a.AddString(SetText(shift));
  }, [&](TJValueList& a) { key = uint16_t(NumberBoxValue(a[1], key)); });
}

void TJVCLWinControl::HandleKeyPress(void* data, fw::TObject* sender, char& key) {
  TJVCLControl* w = self(data);
  // The char goes through uint8_t, so a negative char such as -23 reaches the script as 233. The
  // write-back keeps only the low byte.
  w->Fire("onKeyPress", sender, [&](TJValueList& a) { a.AddObject(NewNumberBox(w->Engine(), uint8_t(key))); },
          [&](TJValueList& a) { key = char(uint8_t(NumberBoxValue(a[1], uint8_t(key)))); });
}

void TJVCLWinControl::HandleMouseWheel(void* data, fw::TObject* sender, fw::TShiftState shift, int32_t wheelDelta,
                                       fw::TPoint mousePos, bool& handled) {
  TJVCLControl* w = self(data);
  // The handled box is the fourth value added and is read from a[4]: shift 1, delta 2, point 3.
  w->Fire("onMouseWheel", sender, [&](TJValueList& a) {
    a.AddString(SetText(shift));
    a.AddInteger(wheelDelta);
    a.AddObject(NewPoint(w->Engine(), mousePos));
    a.AddObject(NewBooleanBox(w->Engine(), handled));
  }, [&](TJValueList& a) { handled = BooleanBoxValue(a[4], handled); });
}

namespace {
// Shared by wheel-up and wheel-down. There is no delta argument, so the handled box sits at a[3].
void fireWheelNotch(TJVCLControl* w, const char* name, fw::TObject* sender, fw::TShiftState shift, fw::TPoint mousePos,
                    bool& handled) {
  w->Fire(name, sender, [&](TJValueList& a) {
    a.AddString(SetText(shift));
    a.AddObject(NewPoint(w->Engine(), mousePos));
    a.AddObject(NewBooleanBox(w->Engine(), handled));
  }, [&](TJValueList& a) { handled = BooleanBoxValue(a[3], handled); });
}
}  // namespace

void TJVCLWinControl::HandleMouseWheelDown(void* data, fw::TObject* sender, fw::TShiftState shift, fw::TPoint mousePos,
                                           bool& handled) {
  fireWheelNotch(self(data), "onMouseWheelDown", sender, shift, mousePos, handled);
}

void TJVCLWinControl::HandleMouseWheelUp(void* data, fw::TObject* sender, fw::TShiftState shift, fw::TPoint mousePos,
                                         bool& handled) {
  fireWheelNotch(self(data), "onMouseWheelUp", sender, shift, mousePos, handled);
}

void TJVCLWinControl::HandleDragDropFiles(void* data, fw::TObject* sender, int32_t x, int32_t y, fw::TStrings* files) {
  TJVCLControl* w = self(data);
  w->Fire("onDragDropFiles", sender, [&](TJValueList& a) {
    a.AddInteger(x);
    a.AddInteger(y);
    // File names are copied into a new strings object. A null list gives the script an empty one.
    std::vector<std::string> names;
    if (files)
      for (int i = 0; i < files->Count(); ++i) names.push_back(files->Get(i));
    a.AddObject(NewStringsCopy(w->Engine(), names));
  }, [](TJValueList&) {});
}

void TJVCLWinControl::HandleDragDropText(void* data, fw::TObject* sender, int32_t x, int32_t y,
                                         const std::string& text) {
  TJVCLControl* w = self(data);
  // Arguments: x, y, then the dropped text. Nothing is read back.
  w->Fire("onDragDropText", sender, [&](TJValueList& a) {
    a.AddInteger(x);
    a.AddInteger(y);
    a.AddString(text);
  }, [](TJValueList&) {});
}

}  // namespace gui
