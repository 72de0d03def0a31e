/*
 * Bridges framework controls to Qt widgets. A TQtPeer keeps a guarded pointer to its widget and
 * applies each kind of model change to it, such as bounds, font, cursor and stacking order. The
 * detail functions carry Qt's mouse, key, wheel and focus events back into the model. Every call
 * from Qt into the model runs under Guarded, whose depth counter lets the peer destructor defer
 * deleting a widget that may still be delivering an event. The factory walks the control's class
 * chain to the nearest registered maker, and the free helpers convert strings, colours, cursors,
 * keys and UTF-8 offsets between the two sides.
 */
#include "platform/qt/peer.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <map>

#include "platform/fw/application.h"
#include "platform/fw/control_drag.h"
#include "platform/fw/form.h"
#include "platform/fw/keys.h"

namespace qtfw {

namespace {

// Nesting count of Guarded calls; above zero means a call from Qt into the model is running
// somewhere up the stack.
int gDepth = 0;

// Built on first use, so the map exists whichever call reaches it first, including one made during
// static initialisation.
std::map<const rt::ClassInfo*, TPeerMaker>& makers() {
  static std::map<const rt::ClassInfo*, TPeerMaker> m;
  return m;
}

// Any button other than right or middle, extra buttons included, counts as left.
fw::TMouseButton buttonOf(Qt::MouseButton b) {
  return b == Qt::RightButton ? fw::mbRight : b == Qt::MiddleButton ? fw::mbMiddle : fw::mbLeft;
}

// The event's own button is ORed in because on a release Qt's buttons() no longer contains the
// released button.
fw::TShiftState shiftOf(QMouseEvent* e, bool dbl = false) {
  fw::TShiftState s = ShiftOf(e->modifiers(), e->buttons() | e->button());
  if (dbl) s.include(fw::ssDouble);
  return s;
}

}  // namespace

// Cursors with no Qt counterpart fall through to the arrow; crDefault is not listed, so it falls
// through too.
Qt::CursorShape CursorShapeOf(fw::TCursor c) {
  switch (c) {
    case fw::crNone: return Qt::BlankCursor;
    case fw::crCross: return Qt::CrossCursor;
    case fw::crIBeam: return Qt::IBeamCursor;
    case fw::crSizeNESW: return Qt::SizeBDiagCursor;
    case fw::crSizeNS: return Qt::SizeVerCursor;
    case fw::crSizeNWSE: return Qt::SizeFDiagCursor;
    case fw::crSizeWE: return Qt::SizeHorCursor;
    case fw::crUpArrow: return Qt::UpArrowCursor;
    case fw::crHourGlass:
    case fw::crSQLWait: return Qt::WaitCursor;
    case fw::crNoDrop:
    case fw::crNo: return Qt::ForbiddenCursor;
    case fw::crHSplit: return Qt::SplitHCursor;
    case fw::crVSplit: return Qt::SplitVCursor;
    case fw::crAppStart: return Qt::BusyCursor;
    case fw::crHelp: return Qt::WhatsThisCursor;
    case fw::crHandPoint: return Qt::PointingHandCursor;
    case fw::crSizeAll: return Qt::SizeAllCursor;
    case fw::crDrag:
    case fw::crMultiDrag: return Qt::DragCopyCursor;
    default: return Qt::ArrowCursor;
  }
}

// Every exception is swallowed, including one thrown by the handler itself, so nothing escapes
// into Qt's event loop; the decrement sits after the catch, so the depth stays balanced whatever f
// throws.
void Guarded(const std::function<void()>& f) {
  ++gDepth;
  try {
    f();
  } catch (...) {
    try {
      fw::Application()->HandleException(fw::Application());
    } catch (...) {
    }
  }
  --gDepth;
}

int GuardDepth() { return gDepth; }

// The length is passed explicitly, so embedded null bytes stay in the text.
QString ToQString(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

std::string FromQString(const QString& text) { return text.toUtf8().toStdString(); }

QColor ToQColor(fw::TColor color) {
  const uint32_t rgb = fw::ColorToRGB(color);
  return QColor(fw::GetRValue(rgb), fw::GetGValue(rgb), fw::GetBValue(rgb));
}

QColor TextColor(const QWidget& widget, fw::TColor color) {
  return ToQColor(widget.isEnabled() ? color : fw::clGrayText);
}

// Letters map to uppercase ASCII whatever the Shift state (Key_C gives 'A' + 2 = 'C'); digits
// become numpad codes only when the keypad modifier is set.
int VirtualKeyOf(const QKeyEvent& e) {
  const int k = e.key();
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
  if (k >= Qt::Key_0 && k <= Qt::Key_9)
    return (e.modifiers() & Qt::KeypadModifier) ? fw::VK_NUMPAD0 + (k - Qt::Key_0) : '0' + (k - Qt::Key_0);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return fw::VK_F1 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return fw::VK_RETURN;
    case Qt::Key_Escape: return fw::VK_ESCAPE;
    case Qt::Key_Space: return fw::VK_SPACE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return fw::VK_TAB;
    case Qt::Key_Backspace: return fw::VK_BACK;
    case Qt::Key_Left: return fw::VK_LEFT;
    case Qt::Key_Up: return fw::VK_UP;
    case Qt::Key_Right: return fw::VK_RIGHT;
    case Qt::Key_Down: return fw::VK_DOWN;
    case Qt::Key_PageUp: return fw::VK_PRIOR;
    case Qt::Key_PageDown: return fw::VK_NEXT;
    case Qt::Key_Home: return fw::VK_HOME;
    case Qt::Key_End: return fw::VK_END;
    case Qt::Key_Insert: return fw::VK_INSERT;
    case Qt::Key_Delete: return fw::VK_DELETE;
    case Qt::Key_Shift: return fw::VK_SHIFT;
    case Qt::Key_Control: return fw::VK_CONTROL;
    case Qt::Key_Alt: return fw::VK_MENU;
    case Qt::Key_Meta: return fw::VK_LWIN;
    case Qt::Key_Menu: return fw::VK_APPS;
    case Qt::Key_Pause: return fw::VK_PAUSE;
    case Qt::Key_CapsLock: return fw::VK_CAPITAL;
    case Qt::Key_NumLock: return fw::VK_NUMLOCK;
    case Qt::Key_ScrollLock: return fw::VK_SCROLL;
    case Qt::Key_Print: return fw::VK_SNAPSHOT;
    // On the main keyboard a shifted character shares the code of its unshifted key (Colon and
    // Semicolon both give the same value); only with the keypad modifier do operators get their
    // numpad codes.
    case Qt::Key_Asterisk: return (e.modifiers() & Qt::KeypadModifier) ? fw::VK_MULTIPLY : 0xBA;
    case Qt::Key_Plus: return (e.modifiers() & Qt::KeypadModifier) ? fw::VK_ADD : 0xBB;
    case Qt::Key_Minus: return (e.modifiers() & Qt::KeypadModifier) ? fw::VK_SUBTRACT : 0xBD;
    case Qt::Key_Slash: return (e.modifiers() & Qt::KeypadModifier) ? fw::VK_DIVIDE : 0xBF;
    case Qt::Key_Period: return (e.modifiers() & Qt::KeypadModifier) ? fw::VK_DECIMAL : 0xBE;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 0xBA;
    case Qt::Key_Equal: return 0xBB;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 0xBC;
    case Qt::Key_Underscore: return 0xBD;
    case Qt::Key_Greater: return 0xBE;
    case Qt::Key_Question: return 0xBF;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 0xC0;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 0xDB;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 0xDC;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 0xDD;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 0xDE;
    // A result of 0 makes KeyPress and KeyRelease skip the key-down and key-up handlers.
    default: return 0;
  }
}

fw::TShiftState ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
  fw::TShiftState s;
  if (m & Qt::ShiftModifier) s.include(fw::ssShift);
  if (m & Qt::AltModifier) s.include(fw::ssAlt);
  if (m & Qt::ControlModifier) s.include(fw::ssCtrl);
  if (b & Qt::LeftButton) s.include(fw::ssLeft);
  if (b & Qt::RightButton) s.include(fw::ssRight);
  if (b & Qt::MiddleButton) s.include(fw::ssMiddle);
  return s;
}

// The offset is clamped first, so an out-of-range value yields 0 or the full length; for "hé",
// offset 3 decodes both characters and gives 2.
int ByteToIndex(const std::string& text, int32_t byteOffset) {
  byteOffset = std::clamp<int32_t>(byteOffset, 0, int32_t(text.size()));
  return int(QString::fromUtf8(text.data(), byteOffset).size());
}

// Inverse of ByteToIndex: index 2 of "hé" encodes both characters and gives 3 bytes.
int32_t IndexToByte(const QString& text, int index) {
  index = std::clamp<int>(index, 0, int(text.size()));
  return int32_t(text.left(index).toUtf8().size());
}

// ---- hints ----

namespace {

// Whether the control shows hints: its own ShowHint, or its parents' while it takes theirs.
bool ShowsHints(const fw::TControl* control) {
  while (control && control->ParentShowHint() && control->Parent()) control = control->Parent();
  // The walk stops at the root even when the root has ParentShowHint set, so the topmost control's
  // own ShowHint then decides.
  return control && control->ShowHint();
}

// Shows a control's hint when Qt asks for a tool tip (the hint of its action, if it has one).
class THintFilter : public QObject {
 public:
  // Every tool-tip event on a widget linked to a control is consumed, which keeps Qt's default
  // tool tip away; all other events pass on untouched.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    auto* link = dynamic_cast<TModelLink*>(watched);
    fw::TControl* control = link ? link->model : nullptr;
    if (!control) return false;
    auto* help = static_cast<QHelpEvent*>(event);
    std::string hint;
    bool show = false;
    // HintToShow is framework code called from Qt's event dispatch, so it runs inside Guarded.
    Guarded([&] { show = ShowsHints(control) && control->HintToShow(hint); });
    if (show && !hint.empty())
      QToolTip::showText(help->globalPos(), ToQString(hint), static_cast<QWidget*>(watched));
    else
      QToolTip::hideText();
    return true;
  }
};

}  // namespace

// ---- TQtPeer ----

TQtPeer::TQtPeer(fw::TControl& control, QWidget* widget) : control_(control), widget_(widget) {
  // The link lets the forwarding handlers and the hint filter find the control from the widget.
  if (auto* link = dynamic_cast<TModelLink*>(widget)) link->model = &control;
  widget->setMouseTracking(true);
  // A single filter object is shared by every peer; it keeps no per-widget state.
  static THintFilter hints;
  widget->installEventFilter(&hints);
}

// QPointer makes widget_ null if Qt already deleted the widget, for example together with its
// parent.
TQtPeer::~TQtPeer() {
  if (!widget_) return;
  // Unlinks first, so events that still arrive before deletion no longer reach the control.
  if (auto* link = dynamic_cast<TModelLink*>(widget_.data())) link->model = nullptr;
  widget_->hide();
  // A widget that may be delivering the event that freed its control goes later.
  if (GuardDepth() > 0)
    widget_->deleteLater();
  else
    delete widget_.data();
}

// Visible comes last, so the widget appears only after its geometry, font and other state are in
// place.
void TQtPeer::SyncAll() {
  using C = fw::TPeerChange;
  for (C c : {C::Bounds, C::Enabled, C::Font, C::Color, C::Cursor, C::Text, C::State, C::Order, C::Visible})
    Changed(c);
}

// Model coordinates are relative to the parent's client area, so the parent's client offset is
// added: a child at (5,5) in a view whose viewport sits at (2,2) lands at (7,7).
void TQtPeer::ApplyBounds() {
  QPoint offset;
  if (control_.Parent())
    if (auto* parent = dynamic_cast<TQtPeer*>(control_.Parent()->Peer())) offset = parent->ClientOffset();
  widget_->setGeometry(control_.Left() + offset.x(), control_.Top() + offset.y(), control_.Width(), control_.Height());
}

QPoint TQtPeer::ClientOffset() const {
  // Only scroll areas have an offset, namely their viewport's position inside the frame.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget_.data())) return area->viewport()->pos();
  return {};
}

QPoint TQtPeer::ClientFromScreen(QPointF global) const {
  // Subtracting the offset turns widget coordinates into client coordinates; ScreenFromClient adds
  // the same offset back.
  return widget_->mapFromGlobal(global).toPoint() - ClientOffset();
}

QPoint TQtPeer::ScreenFromClient(QPoint client) const { return widget_->mapToGlobal(client + ClientOffset()); }

bool TQtPeer::ScreenClientOrigin(fw::TPoint& origin) const {
  if (!widget_) return false;
  // A window that was never shown has no place yet: the model's frame answers until it has.
  if (!widget_->window()->testAttribute(Qt::WA_WState_Created)) return false;
  const QPoint p = ScreenFromClient({});
  origin = {p.x(), p.y()};
  return true;
}

void TQtPeer::ApplyVisible() { widget_->setVisible(control_.Visible()); }

// Applies the common part of a change, then always hands the same change to the subclass's Sync.
void TQtPeer::Changed(fw::TPeerChange what) {
  if (!widget_) return;
  using C = fw::TPeerChange;
  switch (what) {
    case C::Bounds: ApplyBounds(); break;
    case C::Visible: ApplyVisible(); break;
    case C::Enabled: widget_->setEnabled(control_.Enabled()); break;
    case C::Font: {
      widget_->setFont(control_.Font()->ToQFont());
      // The font's colour is the text of an enabled control; a disabled one greys its text
      // whatever the font says.
      QPalette p = widget_->palette();
      const QColor c = ToQColor(control_.Font()->Color()), grey = ToQColor(fw::clGrayText);
      for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Active, role, c);
        p.setColor(QPalette::Inactive, role, c);
        p.setColor(QPalette::Disabled, role, grey);
      }
      widget_->setPalette(p);
      widget_->update();
      break;
    }
    // A colour change only schedules a repaint; the palette is left alone.
    case C::Color: widget_->update(); break;
    case C::Cursor:
      // The default cursor is the parent's (a form that hides the cursor hides it over its controls).
      if (control_.Cursor() == fw::crDefault && control_.Parent())
        widget_->unsetCursor();
      else
        widget_->setCursor(CursorShapeOf(control_.Cursor()));
      break;
    case C::Text:
    case C::Content:
    case C::State: widget_->update(); break;
    case C::Order:
      // raise() puts each widget on top in turn, so the last one raised ends highest; this is why
      // windowless children are raised in the first pass and windowed ones in the second.
      if (auto* w = dynamic_cast<fw::TWinControl*>(&control_)) {
        // Controls without a window lie under those with one, each group in list order.
        for (int pass = 0; pass < 2; ++pass)
          for (int i = 0; i < w->ControlCount(); ++i) {
            fw::TControl* c = w->Controls(i);
            auto* peer = dynamic_cast<TQtPeer*>(c->Peer());
            // Skips children whose peer is missing or whose widget was already destroyed.
            if (peer && peer->Widget() && c->IsWindowed() == (pass == 1)) peer->Widget()->raise();
          }
      }
      break;
  }
  Sync(what);
}

void TQtPeer::SetFocus() {
  if (!widget_) return;
  // The window is activated first, so the focus request also works in a window that is not the
  // active one.
  widget_->activateWindow();
  widget_->setFocus(Qt::OtherFocusReason);
}

bool TQtPeer::Focused() const { return widget_ && widget_->hasFocus(); }

void TQtPeer::PaintNow() {
  // repaint paints at once, unlike the deferred update used elsewhere.
  if (widget_) widget_->repaint();
}

QWidget* ParentWidgetOf(const fw::TControl& control) {
  // Null both for a top-level control and for a parent without a Qt peer; CreatePeer tells these
  // two cases apart.
  if (!control.Parent()) return nullptr;
  auto* peer = dynamic_cast<TQtPeer*>(control.Parent()->Peer());
  return peer ? peer->Widget() : nullptr;
}

// A later registration for the same class replaces the earlier maker.
void RegisterPeer(const rt::ClassInfo& cls, TPeerMaker maker) { makers()[&cls] = std::move(maker); }

TQtPeerFactory::TQtPeerFactory() = default;

std::unique_ptr<fw::TControlPeer> TQtPeerFactory::CreatePeer(fw::TControl& control) {
  QWidget* parent = ParentWidgetOf(control);
  // A child whose parent has no widget gets no peer, rather than becoming a top-level window.
  if (control.Parent() && !parent) return nullptr;
  // Walks from the control's own class up through its ancestors, so the nearest registered class
  // wins; if no class on the chain is registered, the result is null.
  for (const rt::ClassInfo* c = &control.ClassType(); c; c = c->parent) {
    auto it = makers().find(c);
    if (it != makers().end()) return it->second(control, parent);
  }
  return nullptr;
}

// ---- input forwarding ----

namespace detail {

namespace {

// Hands a mouse event to the model; false when the model did not survive its handler.
template <class Call>
bool ForwardMouse(fw::TControl* model, QMouseEvent* e, Call call) {
  // Without a model the widget handles the event on its own.
  if (!model) return true;
  // The token is taken before the call, so a handler that frees the control is noticed afterwards.
  auto alive = model->LivenessToken();
  // From the screen: the event may come through an inner widget (a scrolling view's viewport).
  QPoint p = e->position().toPoint();
  if (auto* peer = dynamic_cast<TQtPeer*>(model->Peer()); peer && peer->Widget())
    p = peer->ClientFromScreen(e->globalPosition());
  Guarded([&] { call(p.x(), p.y()); });
  // True means the widget may go on to handle the event.
  return !alive.expired();
}

}  // namespace

bool MousePress(fw::TControl* model, QMouseEvent* e) {
  return ForwardMouse(model, e, [&](int x, int y) { model->MouseDown(buttonOf(e->button()), shiftOf(e), x, y); });
}

bool MouseMove(fw::TControl* model, QMouseEvent* e) {
  // The move that starts a drag is the drag's, not the widget's (no selection follows it).
  return ForwardMouse(model, e, [&](int x, int y) { model->MouseMove(shiftOf(e), x, y); }) && !fw::DragActive();
}

bool MouseRelease(fw::TControl* model, QMouseEvent* e) {
  return ForwardMouse(model, e, [&](int x, int y) { model->MouseUp(buttonOf(e->button()), shiftOf(e), x, y); });
}

bool MouseDouble(fw::TControl* model, QMouseEvent* e) {
  return ForwardMouse(model, e,
                      [&](int x, int y) { model->MouseDoubleClick(buttonOf(e->button()), shiftOf(e), x, y); });
}

// The key-down handler is tried first, then the character handler; if either returns true, the
// widget never sees the event.
bool KeyPress(fw::TControl* model, QKeyEvent* e, std::unique_ptr<QKeyEvent>& replacement) {
  auto* w = dynamic_cast<fw::TWinControl*>(model);
  if (!w) return true;
  auto alive = w->LivenessToken();
  bool pass = true;
  Guarded([&] {
    uint16_t key = uint16_t(VirtualKeyOf(*e));
    const fw::TShiftState shift = ShiftOf(e->modifiers(), QApplication::mouseButtons());
    if (key && w->KeyDown(key, shift)) {
      pass = false;
      return;
    }
    // KeyDown may have freed the control; stop before KeyPress touches it.
    if (alive.expired()) return;
    // Characters of one byte are key presses; longer ones go in without one.
    const QByteArray text = e->text().toUtf8();
    if (text.size() != 1) return;
    char c = text[0];
    if (w->KeyPress(c)) {
      pass = false;
      return;
    }
    // When the handler changed the character, the widget receives a copy of the event carrying the
    // new one: if 'a' becomes 'A', the widget inserts 'A'.
    if (c != text[0])
      replacement = std::make_unique<QKeyEvent>(e->type(), e->key(), e->modifiers(), QString(QChar(uchar(c))),
                                                e->isAutoRepeat(), e->count());
  });
  // Even an event that would pass stops here if a handler freed the control.
  return pass && !alive.expired();
}

bool KeyRelease(fw::TControl* model, QKeyEvent* e) {
  auto* w = dynamic_cast<fw::TWinControl*>(model);
  if (!w) return true;
  auto alive = w->LivenessToken();
  bool pass = true;
  Guarded([&] {
    uint16_t key = uint16_t(VirtualKeyOf(*e));
    if (key && w->KeyUp(key, ShiftOf(e->modifiers(), QApplication::mouseButtons()))) pass = false;
  });
  return pass && !alive.expired();
}

TWheelRoute Wheel(fw::TControl* model, QWheelEvent* e) {
  // The wheel of a mouse turns the vertical axis; a sideways tilt is the widget's alone.
  const int delta = e->angleDelta().y();
  if (!model || delta == 0) return TWheelRoute::Widget;
  auto alive = model->LivenessToken();
  // The handlers get the point of the screen.
  const QPoint screen = e->globalPosition().toPoint();
  bool handled = false;
  Guarded([&] { handled = model->MouseWheel(ShiftOf(e->modifiers(), e->buttons()), delta, {screen.x(), screen.y()}); });
  // Not handled: the widget may still scroll, and the template then accepts the event so Qt does
  // not offer it to parent widgets, whose controls the model already asked.
  if (!handled && !alive.expired()) return TWheelRoute::WidgetOnly;
  // Taken also covers a freed control; accepting stops Qt's propagation.
  e->accept();
  return TWheelRoute::Taken;
}

void FocusIn(fw::TControl* model) {
  // Only windowed controls get focus notifications; for any other model nothing is called.
  if (auto* w = dynamic_cast<fw::TWinControl*>(model)) Guarded([&] { w->FocusIn(); });
}

void FocusOut(fw::TControl* model) {
  if (auto* w = dynamic_cast<fw::TWinControl*>(model)) Guarded([&] { w->FocusOut(); });
}

}  // namespace detail

}  // namespace qtfw
