/*
 * Implements a caption-showing graphic control that registers its published properties and events
 * with the runtime class system and keeps its box fitted to its text. Setters store a value and
 * then repaint, refit the bounds through AdjustBounds, or both. AdjustBounds measures DisplayText
 * with the control's font through Qt font metrics. Refitting is skipped while loading and run
 * again from Loaded. FocusControl is tracked through free notification so that the pointer is
 * dropped when that control goes away.
 */
#include "platform/fw/label.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include "platform/rt/persistent.h"

namespace fw {

// Each '&' followed by another character is dropped and that character kept, so "a&&b" gives "a&b"
// and "&File" gives "File". A lone '&' at the very end is dropped.
std::string StripAccelChars(std::string_view text) {
  std::string s;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    else if (text[i] == '&') continue;
    s += text[i];
  }
  return s;
}

const rt::ClassInfo& TLabel::StaticClassInfo() {
  static const rt::ClassInfo& info =
      rt::ClassBuilder<TLabel>("TLabel", &TGraphicControl::StaticClassInfo())
          .property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).defaultValue(true)
          .property("Alignment", &TLabel::Alignment, &TLabel::SetAlignment).defaultValue(taLeftJustify)
          .property("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize).defaultValue(true)
          .property("Caption", &TControl::Caption, &TControl::SetCaption)
          .property("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl)
          .property("Layout", &TLabel::Layout, &TLabel::SetLayout).defaultValue(tlTop)
          .property("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar).defaultValue(true)
          .property("Transparent", &TLabel::Transparent, &TLabel::SetTransparent).defaultValue(false)
          .property("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap).defaultValue(false)
          .event("OnMouseEnter", NotifyEventType(), &TLabel::OnMouseEnter)
          .event("OnMouseLeave", NotifyEventType(), &TLabel::OnMouseLeave)
          .create([](rt::TPersistent* owner) -> rt::TPersistent* { return new TLabel(static_cast<TComponent*>(owner)); })
          .build();
  return info;
}

// Starts at 65 by 17. With AutoSize on, AdjustBounds later replaces that size when the caption or
// font changes.
TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  SetParentColor(true);
  SetBounds(0, 0, 65, 17);
}

void TLabel::SetAlignment(TAlignment a) {
  alignment_ = a;
  Invalidate();
}

void TLabel::SetAutoSize(bool v) {
  autoSize_ = v;
  AdjustBounds();
}

void TLabel::SetLayout(TTextLayout l) {
  layout_ = l;
  Invalidate();
}

void TLabel::SetTransparent(bool v) {
  transparent_ = v;
  Invalidate();
}

void TLabel::SetWordWrap(bool v) {
  wordWrap_ = v;
  AdjustBounds();
  Invalidate();
}

void TLabel::SetShowAccelChar(bool v) {
  showAccelChar_ = v;
  AdjustBounds();
  Invalidate();
}

// Unregisters from the old control before registering with the new one, so only the current target
// reports its removal through Notification.
void TLabel::SetFocusControl(TWinControl* c) {
  if (focusControl_) focusControl_->RemoveFreeNotification(this);
  focusControl_ = c;
  if (c) c->FreeNotification(this);
}

void TLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == opRemove && component == focusControl_) focusControl_ = nullptr;
}

std::string TLabel::DisplayText() const { return showAccelChar_ ? StripAccelChars(Caption()) : Caption(); }

void TLabel::AdjustBounds() {
  // Without AutoSize nothing changes. While loading, Loaded refits afterwards. Without a Qt GUI
  // application, font metrics cannot be built.
  if (!autoSize_ || HasState(csLoading) || !QGuiApplication::instance()) return;
  QFontMetrics metrics(Font()->ToQFont());
  const QString text = QString::fromUtf8(DisplayText().c_str());
  int32_t w, h;
  if (wordWrap_) {
    // Wrapping keeps the current width (at least 1) and lets the text grow down a very tall box,
    // so only the height is measured.
    QRect r = metrics.boundingRect(QRect(0, 0, std::max(1, Width()), 100000), Qt::TextWordWrap, text);
    w = Width();
    // At least one line high, so an empty caption still leaves a one-line label.
    h = std::max(r.height(), metrics.height());
  } else {
    QRect r = metrics.boundingRect(QRect(0, 0, 100000, 100000), 0, text);
    // An empty caption collapses to zero width. Otherwise the wider of the ink box and the advance
    // width is used.
    w = text.isEmpty() ? 0 : std::max(r.width(), metrics.horizontalAdvance(text));
    h = std::max(r.height(), metrics.height());
  }
  // Right-aligned labels keep their right edge.
  int32_t left = alignment_ == taRightJustify && !wordWrap_ ? Left() + Width() - w : Left();
  SetBounds(left, Top(), w, h);
}

void TLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TLabel::TextChanged() {
  AdjustBounds();
  TGraphicControl::TextChanged();
}

void TLabel::FontChanged() {
  AdjustBounds();
  TGraphicControl::FontChanged();
}

}  // namespace fw
