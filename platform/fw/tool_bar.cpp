/*
 * Lays out and configures tool windows, the tool bars and tool buttons on them, and cool bars with
 * their bands. TToolWindow turns its edge settings into margins, and both bars place their
 * contents inside those margins. A tool bar lines its visible buttons up in child order and wraps
 * them into rows of one shared button size. Each button asks its bar to arrange again whenever
 * something that affects placement changes. A cool bar keeps its bands in a TCoolBands collection,
 * whose updates come back to the bar as BandsChanged; the bar then arranges the bands into rows
 * and fits each band's control into its band. Both bars skip layout while loading or being
 * destroyed, and an arranging_ flag stops a layout from starting inside another.
 */
#include "platform/fw/tool_bar.h"

#include <algorithm>
#include <vector>

#include "platform/fw/errors.h"
#include "platform/fw/menus.h"
#include "platform/rt/utf8.h"

namespace fw {

// ---- tool window ----

namespace {
using P = rt::MethodParam;
}  // namespace

// Each descriptor is built on the first call and the same object is returned afterwards; the
// TToolBar class info uses these to publish its four custom-draw events.
const rt::MethodType& TBCustomDrawEventType() {
  static const rt::MethodType type{"TTBCustomDrawEvent",
                                   {P{"Sender", "TToolBar"}, P{"ARect", "TRect"}, P{"DefaultDraw", "Boolean", true}}};
  return type;
}
const rt::MethodType& TBCustomDrawBtnEventType() {
  static const rt::MethodType type{"TTBCustomDrawBtnEvent",
                                   {P{"Sender", "TToolBar"}, P{"Button", "TToolButton"}, P{"State", "TCustomDrawState"},
                                    P{"DefaultDraw", "Boolean", true}}};
  return type;
}
const rt::MethodType& TBAdvancedCustomDrawEventType() {
  static const rt::MethodType type{"TTBAdvancedCustomDrawEvent",
                                   {P{"Sender", "TToolBar"}, P{"ARect", "TRect"}, P{"Stage", "TCustomDrawStage"},
                                    P{"DefaultDraw", "Boolean", true}}};
  return type;
}
const rt::MethodType& TBAdvancedCustomDrawBtnEventType() {
  static const rt::MethodType type{"TTBAdvancedCustomDrawBtnEvent",
                                   {P{"Sender", "TToolBar"}, P{"Button", "TToolButton"}, P{"State", "TCustomDrawState"},
                                    P{"Stage", "TCustomDrawStage"}, P{"Flags", "TTBCustomDrawFlags", true},
                                    P{"DefaultDraw", "Boolean", true}}};
  return type;
}

const rt::ClassInfo& TToolWindow::StaticClassInfo() {
  using T = TToolWindow;
  static const rt::ClassInfo& info = rt::ClassBuilder<T>("TToolWindow", &TWinControl::StaticClassInfo())
                                         .property("EdgeBorders", &T::EdgeBorders, &T::SetEdgeBorders)
                                         .property("EdgeInner", &T::EdgeInner, &T::SetEdgeInner).defaultValue(esRaised)
                                         .property("EdgeOuter", &T::EdgeOuter, &T::SetEdgeOuter).defaultValue(esLowered)
                                         .build();
  return info;
}

// Tool windows start with the button-face colour; the edge styles fall back to the raised/lowered
// defaults that are published below.
TToolWindow::TToolWindow(TComponent* owner) : TWinControl(owner) { SetColor(clBtnFace); }

void TToolWindow::SetEdgeBorders(TEdgeBorders v) {
  edgeBorders_ = v;
  EdgesChanged();
}

void TToolWindow::SetEdgeInner(TEdgeStyle v) {
  edgeInner_ = v;
  EdgesChanged();
}

void TToolWindow::SetEdgeOuter(TEdgeStyle v) {
  edgeOuter_ = v;
  EdgesChanged();
}

// While loading, the controls are not realigned yet; Loaded arranges them later, but the peer
// still hears of the change.
void TToolWindow::EdgesChanged() {
  if (!HasState(csLoading)) AlignControls();
  PeerChanged(TPeerChange::Content);
}

// Each edge is one pixel per edge style that is not esNone, so 0, 1 or 2, and only on the sides
// named in EdgeBorders. With esRaised/esLowered and only ebTop set, this gives {0, 2, 0, 0}.
TRect TToolWindow::EdgeMargins() const {
  const int32_t w = (edgeInner_ != esNone ? 1 : 0) + (edgeOuter_ != esNone ? 1 : 0);
  return {edgeBorders_.has(ebLeft) ? w : 0, edgeBorders_.has(ebTop) ? w : 0, edgeBorders_.has(ebRight) ? w : 0,
          edgeBorders_.has(ebBottom) ? w : 0};
}

// The right and bottom are clamped so the rectangle never turns inside out. With a client width of
// 3 and margins of 2 on both sides, Left is 2 and Right is max(2, 1) = 2, which gives a width of
// 0.
TRect TToolWindow::AlignRect() const {
  const TRect m = EdgeMargins();
  TRect r = ClientRect();
  r.Left += m.Left;
  r.Top += m.Top;
  r.Right = std::max(r.Left, r.Right - m.Right);
  r.Bottom = std::max(r.Top, r.Bottom - m.Bottom);
  return r;
}

// ---- tool button ----

const rt::ClassInfo& TToolButton::StaticClassInfo() {
  using T = TToolButton;
  static const rt::ClassInfo& info =
      rt::ClassBuilder<T>("TToolButton", &TGraphicControl::StaticClassInfo())
          .property("Action", &TControl::Action, &TControl::SetAction)
          .property("AllowAllUp", &T::AllowAllUp, &T::SetAllowAllUp).defaultValue(false)
          .property("AutoSize", &T::AutoSize, &T::SetAutoSize).defaultValue(false)
          .property("Caption", &TControl::Caption, &TControl::SetCaption)
          .property("Down", &T::Down, &T::SetDown).defaultValue(false)
          .property("DropdownMenu", &T::DropdownMenu, &T::SetDropdownMenu)
          .property("Grouped", &T::Grouped, &T::SetGrouped).defaultValue(false)
          .property("ImageIndex", &T::ImageIndex, &T::SetImageIndex).defaultValue(-1)
          .property("Indeterminate", &T::Indeterminate, &T::SetIndeterminate).defaultValue(false)
          .property("Marked", &T::Marked, &T::SetMarked).defaultValue(false)
          .property("Style", &T::Style, &T::SetStyle).defaultValue(tbsButton)
          .property("Wrap", &T::Wrap, &T::SetWrap).defaultValue(false)
          .create([](rt::TPersistent* owner) -> rt::TPersistent* {
            return new TToolButton(static_cast<TComponent*>(owner));
          })
          .build();
  return info;
}

// 23 x 22 is the same size the bar defaults to for ButtonWidth and ButtonHeight.
TToolButton::TToolButton(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 23, 22);
  SetColor(clBtnFace);
  clickOnMouseUp_ = false;  // the peer reports clicks itself
}

TToolButton::~TToolButton() {
  // Dropping the menu here also drops the free notification it holds on this button.
  SetDropdownMenu(nullptr);
  // Out of the bar's row while the bar can still lay the others out again.
  if (TToolBar* bar = ToolBar()) {
    bar->RemoveControl(this);
    // A bar that is itself being destroyed does not arrange its buttons; ArrangeButtons would
    // return early anyway.
    if (!bar->HasState(csDestroying)) bar->ArrangeButtons();
  }
}

// Null when the parent is not a tool bar, and every bar-related step in this class then does
// nothing.
TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

// The position counts tool buttons only; any other controls on the bar are skipped.
int32_t TToolButton::Index() const {
  TToolBar* bar = ToolBar();
  return bar ? bar->IndexOfButton(this) : -1;
}

void TToolButton::SetParent(TWinControl* parent) {
  // The old bar is read before reparenting, so a bar the button leaves closes the gap it left
  // behind.
  TToolBar* old = ToolBar();
  TGraphicControl::SetParent(parent);
  if (old && old != parent) old->ArrangeButtons();
  // A move within the same bar arranges just once here.
  if (TToolBar* bar = ToolBar()) bar->ArrangeButtons();
}

void TToolButton::SetDropdownMenu(TPopupMenu* menu) {
  TPopupMenu* old = DropdownMenu();
  if (menu == old) return;
  // A menu this button popped up keeps the link: it hears of the button going through it.
  if (old && old->PopupComponent() != this) old->RemoveFreeNotification(this);
  dropdownMenu_ = menu;
  // The weak token is held next to the raw pointer and is cleared together with it.
  dropdownAlive_ = menu ? menu->LivenessToken() : std::weak_ptr<const void>();
  if (menu) menu->FreeNotification(this);
}

void TToolButton::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation != opRemove) return;
  // Both the pointer and the token are cleared, so DropdownMenu cannot return a menu that is gone.
  if (component == dropdownMenu_) {
    dropdownMenu_ = nullptr;
    dropdownAlive_.reset();
  }
}

void TToolButton::SetStyle(TToolButtonStyle v) {
  if (v == style_) return;
  const bool wasSeparator = IsSeparator();
  style_ = v;
  // A new separator becomes 8 wide, but not while loading, where the width that was streamed is
  // kept.
  if (IsSeparator() && !wasSeparator && !HasState(csLoading)) SetWidth(8);
  // Check buttons keep their state. Any other style keeps down_ only if it is tbsButton, so
  // turning a button into a separator, for example, releases it.
  if (style_ != tbsCheck) down_ = down_ && style_ == tbsButton;
  if (TToolBar* bar = ToolBar()) bar->ArrangeButtons();
  PeerChanged(TPeerChange::State);
}

void TToolButton::SetDown(bool v) {
  if (v == down_) return;
  // One button of a group stays down unless the group allows all up.
  if (!v && grouped_ && style_ == tbsCheck && !allowAllUp_ && !HasState(csLoading)) return;
  down_ = v;
  // Only grouped check buttons push the others in their group up.
  if (v && grouped_ && style_ == tbsCheck) RaiseGroupOthers();
  PeerChanged(TPeerChange::State);
}

// A group is the unbroken run of grouped check buttons on either side of this one, in button
// order; invisible buttons count as part of the run. For buttons 0 to 4 where 1 to 3 are grouped
// checks and this is 2, the scan visits 1 and then 3, and stops at 0 and 4.
void TToolButton::RaiseGroupOthers() {
  TToolBar* bar = ToolBar();
  if (!bar) return;
  const int32_t self = bar->IndexOfButton(this);
  auto inGroup = [](TToolButton* b) { return b->grouped_ && b->style_ == tbsCheck; };
  auto raise = [](TToolButton* b) {
    if (!b->down_) return;
    // down_ is written directly rather than through SetDown, so the all-up refusal cannot block
    // the raise and no group scan starts again.
    b->down_ = false;
    b->PeerChanged(TPeerChange::State);
  };
  for (int32_t i = self - 1; i >= 0 && inGroup(bar->Buttons(i)); --i) raise(bar->Buttons(i));
  for (int32_t i = self + 1; i < bar->ButtonCount() && inGroup(bar->Buttons(i)); ++i) raise(bar->Buttons(i));
}

void TToolButton::SetIndeterminate(bool v) {
  indeterminate_ = v;
  PeerChanged(TPeerChange::State);
}

void TToolButton::SetMarked(bool v) {
  marked_ = v;
  PeerChanged(TPeerChange::State);
}

void TToolButton::SetImageIndex(int32_t v) {
  imageIndex_ = v;
  PeerChanged(TPeerChange::Content);
}

void TToolButton::SetWrap(bool v) {
  wrap_ = v;
  // Wrap makes the next visible button start a new row, so the row layout has to be recomputed.
  if (TToolBar* bar = ToolBar()) bar->ArrangeButtons();
}

void TToolButton::TextChanged() {
  TGraphicControl::TextChanged();
  // Caption length changes the shared button width only when the bar shows captions.
  if (TToolBar* bar = ToolBar(); bar && bar->ShowCaptions()) bar->ArrangeButtons();
}

void TToolButton::Click() {
  // Going through SetDown keeps the group rules. In a group without AllowAllUp, clicking the down
  // button leaves it down, and the click is still reported.
  if (style_ == tbsCheck) SetDown(!down_);
  TGraphicControl::Click();
}

// ---- tool bar ----

const rt::ClassInfo& TToolBar::StaticClassInfo() {
  using T = TToolBar;
  static const rt::ClassInfo& info =
      DockSiteEvents(rt::ClassBuilder<T>("TToolBar", &TToolWindow::StaticClassInfo()))
          .property("AutoSize", &T::AutoSize, &T::SetAutoSize).defaultValue(false)
          .property("ButtonHeight", &T::ButtonHeight, &T::SetButtonHeight).defaultValue(22)
          .property("ButtonWidth", &T::ButtonWidth, &T::SetButtonWidth).defaultValue(23)
          .property("Caption", &TControl::Caption, &TControl::SetCaption)
          .property("Flat", &T::Flat, &T::SetFlat).defaultValue(false)
          .property("Indent", &T::Indent, &T::SetIndent).defaultValue(0)
          .property("List", &T::List, &T::SetList).defaultValue(false)
          .property("ShowCaptions", &T::ShowCaptions, &T::SetShowCaptions).defaultValue(false)
          .property("Transparent", &T::Transparent, &T::SetTransparent).defaultValue(false)
          .property("Wrapable", &T::Wrapable, &T::SetWrapable).defaultValue(true)
          .event("OnCustomDraw", TBCustomDrawEventType(), &T::OnCustomDraw)
          .event("OnCustomDrawButton", TBCustomDrawBtnEventType(), &T::OnCustomDrawButton)
          .event("OnAdvancedCustomDraw", TBAdvancedCustomDrawEventType(), &T::OnAdvancedCustomDraw)
          .event("OnAdvancedCustomDrawButton", TBAdvancedCustomDrawBtnEventType(), &T::OnAdvancedCustomDrawButton)
          .create([](rt::TPersistent* owner) -> rt::TPersistent* { return new TToolBar(static_cast<TComponent*>(owner)); })
          .build();
  return info;
}

// New bars have only a top edge, measure 150 x 29 and are aligned to the top.
TToolBar::TToolBar(TComponent* owner) : TToolWindow(owner) {
  SetEdgeBorders(TEdgeBorders{ebTop});
  SetBounds(0, 0, 150, 29);
  SetAlign(alTop);
}

int32_t TToolBar::ButtonCount() const {
  int32_t n = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TToolButton*>(Controls(i))) ++n;
  return n;
}

// Counts only tool buttons among the controls. A negative index or one past the last button raises
// EListError with the index as text.
TToolButton* TToolBar::Buttons(int32_t index) const {
  if (index >= 0)
    for (int i = 0, n = 0; i < ControlCount(); ++i)
      if (auto* b = dynamic_cast<TToolButton*>(Controls(i)); b && n++ == index) return b;
  raise<EListError>(msg::ListIndexError, {std::to_string(index)});
}

// -1 when the button is not a child of this bar.
int32_t TToolBar::IndexOfButton(const TToolButton* button) const {
  for (int i = 0, n = 0; i < ControlCount(); ++i)
    if (auto* b = dynamic_cast<TToolButton*>(Controls(i))) {
      if (b == button) return n;
      ++n;
    }
  return -1;
}

// All buttons share one face width. With captions shown it is the widest caption of a visible
// non-separator plus 16, and never less than ButtonWidth: a 40-pixel caption gives max(23, 56) =
// 56.
int32_t TToolBar::ButtonFaceWidth() const {
  if (!showCaptions_) return buttonWidth_;
  // Room on either side of the caption for the button's frame, as the system's bars leave it.
  constexpr int32_t kCaptionMargin = 8;
  int32_t widest = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* b = dynamic_cast<TToolButton*>(Controls(i)); b && b->Visible() && !b->IsSeparator())
      widest = std::max(widest, Font()->TextWidth(b->Caption()));
  return std::max(buttonWidth_, widest + 2 * kCaptionMargin);
}

// Returns the row count and moves the buttons only when apply is set, so RowCount can use the same
// pass. Separators keep their own width; every other visible button gets the face width and
// ButtonHeight.
int32_t TToolBar::Arrange(bool apply) {
  const int32_t face = ButtonFaceWidth();
  const TRect m = EdgeMargins();
  // Indent shifts only the left edge of each row; rows still end at the right margin.
  const int32_t start = m.Left + indent_;
  const int32_t limit = Width() - m.Right;
  int32_t x = start, y = m.Top, rows = 0;
  bool inRow = false, wrapNext = false;
  for (int i = 0; i < ControlCount(); ++i) {
    auto* b = dynamic_cast<TToolButton*>(Controls(i));
    if (!b || !b->Visible()) continue;
    const int32_t w = b->IsSeparator() ? b->Width() : face;
    // A new row starts only after at least one button is in the current row. That happens if the
    // previous visible button had Wrap, or if wrapping is allowed and this button would pass the
    // limit. A button wider than the bar still takes a row of its own instead of looping. At width
    // 150 with face 23 and no margins, six buttons fill x = 0 to 138 and the seventh wraps.
    if (inRow && (wrapNext || (wrapable_ && x + w > limit))) {
      x = start;
      y += buttonHeight_;
      inRow = false;
    }
    if (!inRow) {
      ++rows;
      inRow = true;
    }
    if (apply) b->SetBounds(x, y, w, buttonHeight_);
    x += w;
    // This is taken only from visible buttons, so Wrap on a hidden button has no effect.
    wrapNext = b->Wrap();
  }
  // A bar with no visible buttons still counts as one row.
  return std::max(rows, 1);
}

// With apply false, Arrange only counts, so casting away const does not change any state.
int32_t TToolBar::RowCount() const { return const_cast<TToolBar*>(this)->Arrange(false); }

void TToolBar::ArrangeButtons() {
  // Setting bounds or height below can resize the bar, and Resize calls back in here; the flag
  // stops that nested pass.
  if (arranging_ || HasState(csLoading) || HasState(csDestroying)) return;
  arranging_ = true;
  try {
    const int32_t rows = Arrange(true);
    if (autoSize_) {
      const TRect m = EdgeMargins();
      // AutoSize height is the margins plus one ButtonHeight per row: two rows of 22 with a top
      // margin of 2 give 46.
      SetHeight(m.Top + m.Bottom + rows * buttonHeight_);
    }
  } catch (...) {
    // The flag is cleared before the exception is passed on, so later layouts are not blocked
    // forever.
    arranging_ = false;
    throw;
  }
  arranging_ = false;
  PeerChanged(TPeerChange::Content);
}

void TToolBar::Resize() {
  TToolWindow::Resize();
  ArrangeButtons();
}

void TToolBar::FontChanged() {
  TToolWindow::FontChanged();
  if (showCaptions_) ArrangeButtons();
}

void TToolBar::EdgesChanged() {
  TToolWindow::EdgesChanged();
  ArrangeButtons();
}

void TToolBar::Loaded() {
  TToolWindow::Loaded();
  ArrangeButtons();
}

// Only children owned by root are reported. Buttons come first, in bar order, so streaming them
// back rebuilds the same order.
void TToolBar::GetChildren(const TGetChildProc& proc, TComponent* root) {
  // The buttons in their order along the bar, then whatever else sits on it.
  std::vector<TControl*> others;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Owner() != root) continue;
    if (dynamic_cast<TToolButton*>(c)) proc(c);
    else others.push_back(c);
  }
  for (TControl* c : others) proc(c);
}

void TToolBar::SetButtonHeight(int32_t v) {
  // Button sizes are clamped to at least 1 and the indent to at least 0 before the layout uses
  // them.
  buttonHeight_ = std::max(v, 1);
  ArrangeButtons();
}

void TToolBar::SetButtonWidth(int32_t v) {
  buttonWidth_ = std::max(v, 1);
  ArrangeButtons();
}

void TToolBar::SetIndent(int32_t v) {
  indent_ = std::max(v, 0);
  ArrangeButtons();
}

void TToolBar::SetWrapable(bool v) {
  wrapable_ = v;
  ArrangeButtons();
}

// Flat, List and Transparent only change how the peer draws, so no layout is done.
void TToolBar::SetFlat(bool v) {
  flat_ = v;
  PeerChanged(TPeerChange::Content);
}

void TToolBar::SetList(bool v) {
  list_ = v;
  PeerChanged(TPeerChange::Content);
}

void TToolBar::SetShowCaptions(bool v) {
  showCaptions_ = v;
  ArrangeButtons();
  PeerChanged(TPeerChange::Content);
}

void TToolBar::SetAutoSize(bool v) {
  autoSize_ = v;
  ArrangeButtons();
}

void TToolBar::SetTransparent(bool v) {
  transparent_ = v;
  PeerChanged(TPeerChange::Content);
}

bool TToolBar::TrackMenu(TToolButton* button) {
  // Only buttons on this bar are served. The menu opens at the button's lower-left corner in
  // screen coordinates, and false means the button has no dropdown menu.
  if (!button || button->ToolBar() != this) return false;
  const TPoint at = button->ClientToScreen({0, button->Height()});
  if (TPopupMenu* menu = button->DropdownMenu()) {
    // This makes the menu the button's popup component, which SetDropdownMenu checks before it
    // drops the free notification.
    menu->SetPopupComponent(button);
    menu->Popup(at.X, at.Y);
    return true;
  }
  return false;
}

// ---- cool bands ----

const rt::ClassInfo& TCoolBand::StaticClassInfo() {
  using T = TCoolBand;
  static const rt::ClassInfo& info = rt::ClassBuilder<T>("TCoolBand", &TCollectionItem::StaticClassInfo())
                                         .property("Break", &T::Break, &T::SetBreak).defaultValue(true)
                                         .property("Control", &T::Control, &T::SetControl)
                                         .property("FixedSize", &T::FixedSize, &T::SetFixedSize).defaultValue(false)
                                         .property("MinHeight", &T::MinHeight, &T::SetMinHeight).defaultValue(25)
                                         .property("MinWidth", &T::MinWidth, &T::SetMinWidth).defaultValue(0)
                                         .property("Text", &T::Text, &T::SetText)
                                         .property("Visible", &T::Visible, &T::SetVisible).defaultValue(true)
                                         .property("Width", &T::Width, &T::SetWidth)
                                         .build();
  return info;
}

TCoolBand::TCoolBand(TCollection* collection) : TCollectionItem(collection) {}

TCoolBand::~TCoolBand() {
  // The bar's free notification on the control is removed only while the band still belongs to a
  // cool bar.
  if (TCoolBar* bar = CoolBar(); bar && control_) control_->RemoveFreeNotification(bar);
  control_ = nullptr;
}

TCoolBar* TCoolBand::CoolBar() const {
  // Null when the band is outside any collection or its collection is not owned by a cool bar.
  return Collection() ? dynamic_cast<TCoolBar*>(Collection()->GetOwner()) : nullptr;
}

std::string TCoolBand::DisplayName() const { return text_.empty() ? TCollectionItem::DisplayName() : text_; }

void TCoolBand::Assign(const TPersistent* source) {
  auto* other = dynamic_cast<const TCoolBand*>(source);
  if (!other) {
    TCollectionItem::Assign(source);
    return;
  }
  text_ = other->text_;
  width_ = other->width_;
  minWidth_ = other->minWidth_;
  minHeight_ = other->minHeight_;
  break_ = other->break_;
  fixedSize_ = other->fixedSize_;
  visible_ = other->visible_;
  // SetControl moves the control itself. When the source band is in the same bar, that band loses
  // it, because a control sits in one band at a time.
  SetControl(other->control_);
  Changed(true);
}

void TCoolBand::SetText(const std::string& v) {
  text_ = v;
  // Text passes false to Changed, while the size, break and visibility setters pass true.
  Changed(false);
}

void TCoolBand::SetWidth(int32_t v) {
  width_ = std::max(v, 0);
  Changed(true);
}

void TCoolBand::SetMinWidth(int32_t v) {
  minWidth_ = std::max(v, 0);
  Changed(true);
}

void TCoolBand::SetMinHeight(int32_t v) {
  minHeight_ = std::max(v, 0);
  Changed(true);
}

void TCoolBand::SetBreak(bool v) {
  break_ = v;
  Changed(true);
}

void TCoolBand::SetVisible(bool v) {
  visible_ = v;
  // The band's control is shown or hidden together with the band.
  if (control_) control_->SetVisible(v);
  Changed(true);
}

void TCoolBand::SetControl(TWinControl* control) {
  if (control == control_) return;
  TCoolBar* bar = CoolBar();
  if (control && control == bar) throw EInvalidOperation("A cool bar cannot be one of its own bands");
  // A control sits in one band at a time.
  if (bar && control)
    if (TCoolBand* other = bar->Bands()->FindBand(control)) other->control_ = nullptr;
  if (bar && control_) control_->RemoveFreeNotification(bar);
  control_ = control;
  // A band that is not in a cool bar only stores the pointer: no free notification is set and the
  // control is not reparented.
  if (bar && control) {
    control->FreeNotification(bar);
    if (control->Parent() != bar) control->SetParent(bar);
  }
  Changed(true);
}

// ---- cool bands collection ----

const rt::ClassInfo& TCoolBands::StaticClassInfo() {
  static const rt::ClassInfo& info =
      rt::ClassBuilder<TCoolBands>("TCoolBands", &TCollection::StaticClassInfo()).build();
  return info;
}

// The collection creates TCoolBand items, and bar_ is where item updates are sent.
TCoolBands::TCoolBands(TCoolBar* bar)
    : TCollection([](TCollection* c) { return new TCoolBand(c); }, bar), bar_(bar) {}

// Returns the first band that holds the control, or null for a null control or one that no band
// holds.
TCoolBand* TCoolBands::FindBand(const TControl* control) const {
  if (!control) return nullptr;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Control() == control) return Items(i);
  return nullptr;
}

void TCoolBands::Update(TCollectionItem* item) {
  TCollection::Update(item);
  if (bar_) bar_->BandsChanged();
}

// ---- cool bar ----

const rt::ClassInfo& TCoolBar::StaticClassInfo() {
  using T = TCoolBar;
  static const rt::ClassInfo& info =
      DockSiteEvents(rt::ClassBuilder<T>("TCoolBar", &TToolWindow::StaticClassInfo()))
          .property("AutoSize", &T::AutoSize, &T::SetAutoSize).defaultValue(false)
          .property("BandBorderStyle", &T::BandBorderStyle, &T::SetBandBorderStyle)
          .defaultValue(int64_t(TBorderStyle::bsSingle))
          .property("BandMaximize", &T::BandMaximize, &T::SetBandMaximize).defaultValue(bmClick)
          .property("Bands", &T::Bands, &T::SetBands)
          .property("FixedOrder", &T::FixedOrder, &T::SetFixedOrder).defaultValue(false)
          .property("FixedSize", &T::FixedSize, &T::SetFixedSize).defaultValue(false)
          .property("ShowText", &T::ShowText, &T::SetShowText).defaultValue(true)
          .property("Vertical", &T::Vertical, &T::SetVertical).defaultValue(false)
          .event("OnChange", NotifyEventType(), &T::OnChange)
          .create([](rt::TPersistent* owner) -> rt::TPersistent* { return new TCoolBar(static_cast<TComponent*>(owner)); })
          .build();
  return info;
}

TCoolBar::TCoolBar(TComponent* owner) : TToolWindow(owner), bands_(new TCoolBands(this)) {
  SetBounds(0, 0, 150, 75);
  SetAlign(alTop);
}

TCoolBar::~TCoolBar() {
  // Destroying is called before the bands are freed. After that bands_ is null, so later
  // BandsChanged or Notification calls find no bands.
  Destroying();
  delete bands_;
  bands_ = nullptr;
}

void TCoolBar::SetAutoSize(bool v) {
  autoSize_ = v;
  ArrangeBands();
}

void TCoolBar::SetBandBorderStyle(TBorderStyle v) {
  bandBorderStyle_ = v;
  PeerChanged(TPeerChange::Content);
}

void TCoolBar::SetShowText(bool v) {
  showText_ = v;
  ArrangeBands();
}

void TCoolBar::SetVertical(bool v) {
  vertical_ = v;
  ArrangeBands();
}

void TCoolBar::BandsChanged() {
  // Null while the collection is being set up or after it has been freed; there is nothing to
  // arrange then.
  if (!bands_) return;
  ArrangeBands();
}

// The text width is estimated at 7 pixels per UTF-8 character plus 6, not measured with the font:
// "File" gives 34. It is 0 when text is hidden or the band has none.
int32_t TCoolBar::TextExtent(const TCoolBand* band) const {
  if (!showText_ || band->Text().empty()) return 0;
  return int32_t(rt::utf8::charCount(band->Text())) * 7 + 6;
}

namespace {
// Room kept at the left of every band; a band is never narrower than MinWidth plus this.
constexpr int32_t kGrip = 10;
}

// Bands run left to right; a band with Break starts a row (the first one always does); the last
// band of a row reaches to the right edge; a row is as high as its highest band.
void TCoolBar::ArrangeBands() {
  // Setting bounds and height below can come back here through Resize; the flag stops that nested
  // pass.
  if (arranging_ || !bands_ || HasState(csLoading) || HasState(csDestroying)) return;
  arranging_ = true;
  try {
    const TRect area = AlignRect();
    std::vector<std::vector<TCoolBand*>> rows;
    for (int i = 0; i < bands_->Count(); ++i) {
      TCoolBand* band = bands_->Items(i);
      // Hidden bands get an empty rect and start no row, so a Break on a hidden band is lost and
      // the next visible band joins the current row.
      if (!band->visible_) {
        band->rect_ = {};
        continue;
      }
      if (rows.empty() || band->break_) rows.emplace_back();
      rows.back().push_back(band);
    }
    int32_t y = area.Top;
    for (auto& row : rows) {
      int32_t height = 0;
      for (TCoolBand* band : row)
        height = std::max({height, band->minHeight_, band->control_ ? band->control_->Height() + 4 : 0});
      int32_t x = area.Left;
      for (size_t i = 0; i < row.size(); ++i) {
        TCoolBand* band = row[i];
        int32_t w = std::max(band->width_, band->minWidth_ + kGrip);
        // Only the last band stretches to fill the row; a row wider than the area is not shrunk.
        if (i + 1 == row.size()) w = std::max(w, area.Right - x);
        band->rect_ = Bounds(x, y, w, height);
        if (TWinControl* c = band->control_) {
          const int32_t offset = kGrip + TextExtent(band);
          // The control starts after the grip and the text and is inset 2 pixels. For x = 0, w =
          // 100 and the text "File", the offset is 44 and the control is 54 wide.
          c->SetBounds(x + offset, y + 2, std::max(w - offset - 2, 0), height - 4);
        }
        x += w;
      }
      y += height;
    }
    // RowCount returns this cached value, so it reflects the last layout that ran.
    rows_ = int32_t(rows.size());
    if (autoSize_) {
      const TRect m = EdgeMargins();
      // AutoSize height is the sum of the row heights plus the top and bottom edge margins.
      SetHeight(y - area.Top + m.Top + m.Bottom);
    }
  } catch (...) {
    arranging_ = false;
    throw;
  }
  arranging_ = false;
  PeerChanged(TPeerChange::Content);
}

int32_t TCoolBar::RowCount() const { return rows_; }

// Dragging the start of band `index` resizes the visible band before it, which is in the same row
// because the band does not Break. It is refused for the first band, a band that starts a row,
// hidden bands, a fixed-size bar or a fixed-size neighbour. It works from the laid-out width: 120
// with delta -30 and MinWidth 50 gives max(90, 60) = 90.
bool TCoolBar::UserResizeBand(int32_t index, int32_t delta) {
  if (index <= 0 || index >= bands_->Count() || delta == 0 || fixedSize_) return false;
  TCoolBand* band = bands_->Items(index);
  if (band->break_ || !band->visible_) return false;
  TCoolBand* before = nullptr;
  for (int i = index - 1; i >= 0 && !before; --i)
    if (bands_->Items(i)->visible_) before = bands_->Items(i);
  if (!before || before->fixedSize_) return false;
  const int32_t width = std::max(before->rect_.Width() + delta, before->minWidth_ + kGrip);
  // A change that the minimum swallows whole reports false and fires no OnChange.
  if (width == before->rect_.Width()) return false;
  before->SetWidth(width);
  if (OnChange) OnChange(this);
  return true;
}

void TCoolBar::Loaded() {
  TToolWindow::Loaded();
  ArrangeBands();
}

void TCoolBar::Resize() {
  TToolWindow::Resize();
  ArrangeBands();
}

void TCoolBar::Notification(TComponent* component, TOperation operation) {
  TToolWindow::Notification(component, operation);
  if (operation != opRemove || !bands_) return;
  bool changed = false;
  // Every band holding the removed control is emptied, and the layout runs only if one was.
  for (int i = 0; i < bands_->Count(); ++i)
    if (bands_->Items(i)->control_ == component) {
      bands_->Items(i)->control_ = nullptr;
      changed = true;
    }
  if (changed) ArrangeBands();
}

}  // namespace fw
