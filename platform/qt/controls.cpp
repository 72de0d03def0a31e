// The peers of the first-tier controls: forms (top-level windows showing the form's canvas),
// panels, labels, images, edits, memos, buttons and check boxes.
#include <QCheckBox>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>

#include "platform/fw/application.h"
#include "platform/fw/bitmap.h"
#include "platform/fw/button.h"
#include "platform/fw/check_box.h"
#include "platform/fw/edit.h"
#include "platform/fw/form.h"
#include "platform/fw/image.h"
#include "platform/fw/label.h"
#include "platform/fw/memo.h"
#include "platform/fw/panel.h"
#include "platform/qt/controls.h"
#include "platform/qt/menus.h"
#include "platform/qt/peer.h"

namespace qtfw {

namespace {

using fw::TPeerChange;

// Connects framework controls to Qt widgets. Each peer wraps a widget and copies model state into
// it in Sync, according to which part changed. User actions go back to the model through calls
// wrapped in Guarded. RegisterStandardPeers maps each framework class to a maker that builds the
// peer and syncs it fully before handing it out. The edit and memo peers raise a syncing flag
// while they write to their widget, so their own signal handlers do not echo that write back. A
// form peer may own a menu bar and moves the client area down by its height. horizontal maps
// centre and right justification, and any other alignment becomes left.
Qt::Alignment horizontal(fw::TAlignment a) {
  return a == fw::taCenter ? Qt::AlignHCenter : a == fw::taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
}

// ---- forms ----

class TFormWidget : public TForwarding<QWidget> {
 public:
  using TForwarding<QWidget>::TForwarding;
  // The model is cast without a check and yields null when there is none, which every event
  // handler below tests before use.
  fw::TCustomForm* form() const { return static_cast<fw::TCustomForm*>(model); }
  // The client area starts below the menu bar (the peer keeps this current).
  QPoint offset() const { return clientOffset; }
  // Holds (0, MenuBarHeight) while the form has a menu bar and (0, 0) otherwise;
  // TFormPeer::UpdateMenuBar writes it.
  QPoint clientOffset;
  // Set by the peer to re-place the menu bar; the peer clears it in its destructor so the widget
  // cannot call into a destroyed peer.
  std::function<void()> onResized;

 protected:
  // The form first renders into its own surface, then the surface is copied at the client offset
  // so it lies below the menu bar.
  void paintEvent(QPaintEvent*) override {
    if (!form()) return;
    Guarded([&] {
      fw::TCustomForm* f = form();
      f->PaintWindow();
      QPainter p(this);
      const QPoint o = offset();
      p.drawImage(o.x(), o.y(), f->Surface());
    });
  }
  // Ignoring the event stops Qt from closing the window itself; if the form agrees to close, the
  // window is hidden later through Visible and ApplyVisible.
  void closeEvent(QCloseEvent* e) override {
    // The form decides (OnCloseQuery, OnClose); the window follows its Visible.
    e->ignore();
    if (fw::TCustomForm* f = form()) Guarded([&] { f->Close(); });
  }
  // The menu bar is placed before the form hears the new size. The client size excludes the bar: a
  // 400x300 window with a 22-pixel bar reports 400x278.
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (onResized) onResized();
    const QPoint o = offset();
    if (fw::TCustomForm* f = form()) Guarded([&] { f->ClientResizedByUser(width() - o.x(), height() - o.y()); });
  }
  // Only activation changes reach the form; the active flag is read before the guarded call.
  void changeEvent(QEvent* e) override {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || !form()) return;
    fw::TCustomForm* f = form();
    const bool active = isActiveWindow();
    Guarded([&] { active ? f->Activated() : f->Deactivated(); });
  }
};

class TFormPeer : public TQtPeer {
 public:
  // The parent argument is ignored because a form is always a top-level window. Input methods are
  // turned off for the window.
  TFormPeer(fw::TControl& control, QWidget*) : TQtPeer(control, new TFormWidget(nullptr)) {
    Widget()->setFocusPolicy(Qt::StrongFocus);
    Widget()->setAttribute(Qt::WA_OpaquePaintEvent);
    Widget()->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The lambda captures this; the destructor resets it before the widget can outlive the peer.
    static_cast<TFormWidget*>(Widget())->onResized = [this] { PlaceMenuBar(); };
    ApplyFlags();
    UpdateMenuBar();
  }
  ~TFormPeer() override {
    if (Widget()) static_cast<TFormWidget*>(Widget())->onResized = nullptr;
  }

  // Returns a zero offset if the widget is already gone.
  QPoint ClientOffset() const override {
    auto* w = static_cast<TFormWidget*>(Widget());
    return w ? w->clientOffset : QPoint();
  }

 protected:
  fw::TCustomForm& form() const { return static_cast<fw::TCustomForm&>(Control()); }

  // The bar of the form's main menu, made or dropped as the form's Menu changes.
  void UpdateMenuBar() {
    // Setting the same menu again returns early, so a State sync does not rebuild an unchanged
    // bar.
    fw::TMainMenu* menu = form().Menu();
    if (menuBar_ && menuBar_->Menu() == menu) return;
    const bool had = menuBar_ != nullptr;
    menuBar_.reset();
    if (menu) menuBar_ = std::make_unique<TMenuBarView>(Widget(), *menu);
    // The offset is updated before the bar is placed and before the children are told to move, so
    // both read the new value.
    if (auto* w = static_cast<TFormWidget*>(Widget())) w->clientOffset = menuBar_ ? QPoint(0, form().MenuBarHeight()) : QPoint();
    PlaceMenuBar();
    // Children move only when a bar appears or disappears; replacing one menu with another keeps
    // the same offset formula.
    if (had != (menuBar_ != nullptr)) {
      // The client area moved: so do the children.
      for (int i = 0; i < form().ControlCount(); ++i)
        if (fw::TControlPeer* peer = form().Controls(i)->Peer()) peer->Changed(fw::TPeerChange::Bounds);
    }
  }
  void PlaceMenuBar() {
    if (menuBar_ && Widget()) menuBar_->Place(Widget()->width(), form().MenuBarHeight());
  }

  std::unique_ptr<TMenuBarView> menuBar_;

  // With CustomizeWindowHint, only the title-bar buttons added below are shown. Per Qt,
  // setWindowFlags hides the window, so the earlier visibility is saved and restored.
  void ApplyFlags() {
    fw::TCustomForm& f = form();
    Qt::WindowFlags flags = Qt::Window;
    const auto style = f.BorderStyle();
    if (style == fw::bsNone) {
      flags |= Qt::FramelessWindowHint;
    } else {
      if (style == fw::bsToolWindow || style == fw::bsSizeToolWin) flags |= Qt::Tool;
      flags |= Qt::WindowTitleHint | Qt::CustomizeWindowHint;
      if (f.BorderIcons().has(fw::biSystemMenu)) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      // Dialogs never get a minimize button, and only sizeable styles can get a maximize button.
      if (style != fw::bsDialog && f.BorderIcons().has(fw::biMinimize)) flags |= Qt::WindowMinimizeButtonHint;
      if ((style == fw::bsSizeable || style == fw::bsSizeToolWin) && f.BorderIcons().has(fw::biMaximize))
        flags |= Qt::WindowMaximizeButtonHint;
    }
    const bool visible = Widget()->isVisible();
    Widget()->setWindowFlags(flags);
    if (visible) Widget()->show();
  }

  // The window height is the client height plus the menu bar: ClientHeight 300 with a 22-pixel bar
  // gives 322.
  void ApplyBounds() override {
    fw::TCustomForm& f = form();
    QWidget* w = Widget();
    const QSize client(f.ClientWidth(), f.ClientHeight() + ClientOffset().y());
    const auto style = f.BorderStyle();
    // Sizeable styles first clear the fixed limits that a fixed style may have set, then resize
    // only when the size differs; other styles are pinned to exactly this size.
    if (style == fw::bsSizeable || style == fw::bsSizeToolWin) {
      w->setMinimumSize(0, 0);
      w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      if (w->size() != client) w->resize(client);
    } else {
      w->setFixedSize(client);
    }
    w->move(f.Left(), f.Top());
  }

  // Modality is set before showing because Qt applies a window's modality when it is shown.
  void ApplyVisible() override {
    fw::TCustomForm& f = form();
    QWidget* w = Widget();
    if (f.Visible()) {
      w->setWindowModality(f.Modal() ? Qt::ApplicationModal : Qt::NonModal);
      if (f.WindowState() == fw::wsMinimized)
        w->showMinimized();
      else if (f.WindowState() == fw::wsMaximized)
        w->showMaximized();
      else
        w->show();
      if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->raise();  // it has no stacking
      w->activateWindow();
      // The window takes the focus only when the form has no active control, so a focus already
      // chosen in the form is not overridden.
      if (!f.ActiveControl()) w->setFocus(Qt::ActiveWindowFocusReason);
    } else {
      w->hide();
    }
  }

  // State reapplies the menu first, because ApplyBounds reads the offset that UpdateMenuBar sets.
  // Visibility is reapplied only for a visible form, so a hidden one is not hidden again.
  void Sync(TPeerChange what) override {
    switch (what) {
      case TPeerChange::Text: Widget()->setWindowTitle(ToQString(form().Caption())); break;
      case TPeerChange::State:
        UpdateMenuBar();
        ApplyFlags();
        ApplyBounds();
        if (form().Visible()) ApplyVisible();
        break;
      default: break;
    }
  }
};

// ---- panels and plain window controls ----

void drawBevel(QPainter& p, QRect& r, fw::TBevelCut cut, int width) {
  // Each of the width rings draws one pixel line on every side and shrinks r by one pixel per
  // side, so the caller continues inside. A width-2 bevel on a 100x50 rectangle leaves 96x46.
  // bvSpace only shrinks the rectangle.
  if (cut == fw::bvNone) return;
  const QColor light = ToQColor(fw::clBtnHighlight), dark = ToQColor(fw::clBtnShadow);
  for (int i = 0; i < width; ++i) {
    if (cut != fw::bvSpace) {
      const QColor& topLeft = cut == fw::bvRaised ? light : dark;
      const QColor& bottomRight = cut == fw::bvRaised ? dark : light;
      p.setPen(topLeft);
      p.drawLine(r.left(), r.top(), r.right(), r.top());
      p.drawLine(r.left(), r.top(), r.left(), r.bottom());
      p.setPen(bottomRight);
      p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
      p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    }
    r.adjust(1, 1, -1, -1);
  }
}

class TPanelWidget : public TForwarding<QWidget> {
 public:
  using TForwarding<QWidget>::TForwarding;

 protected:
  // Any model's colour is filled; the frame, bevels and caption are drawn only for a TPanel. Order
  // from outside in: single frame, outer bevel, BorderWidth gap, inner bevel, then the caption
  // centred vertically in what remains.
  void paintEvent(QPaintEvent*) override {
    if (!model) return;
    Guarded([&] {
      QPainter p(this);
      p.fillRect(rect(), ToQColor(model->Color()));
      auto* panel = dynamic_cast<fw::TPanel*>(model);
      if (!panel) return;
      QRect r = rect();
      if (panel->BorderStyle() == fw::TBorderStyle::bsSingle) {
        p.setPen(ToQColor(fw::clWindowFrame));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
      }
      drawBevel(p, r, panel->BevelOuter(), panel->BevelWidth());
      r.adjust(panel->BorderWidth(), panel->BorderWidth(), -panel->BorderWidth(), -panel->BorderWidth());
      drawBevel(p, r, panel->BevelInner(), panel->BevelWidth());
      const std::string caption = panel->Caption();
      if (caption.empty()) return;
      p.setFont(font());
      p.setPen(TextColor(*this, panel->Font()->Color()));
      p.drawText(r, int(horizontal(panel->Alignment()) | Qt::AlignVCenter | Qt::TextSingleLine),
                 ToQString(caption));
    });
  }
};

// A control that never takes the focus, shown by the widget W.
template <class W>
class TNoFocusPeer : public TQtPeer {
 public:
  // The widget is built with the given parent and never takes the keyboard focus.
  TNoFocusPeer(fw::TControl& control, QWidget* parent) : TQtPeer(control, new W(parent)) {
    Widget()->setFocusPolicy(Qt::NoFocus);
  }
};
using TPanelPeer = TNoFocusPeer<TPanelWidget>;

// ---- labels ----

class TLabelWidget : public TForwarding<QWidget> {
 public:
  using TForwarding<QWidget>::TForwarding;

 protected:
  // Paints nothing unless the model is a TLabel.
  void paintEvent(QPaintEvent*) override {
    auto* label = dynamic_cast<fw::TLabel*>(model);
    if (!label) return;
    Guarded([&] {
      QPainter p(this);
      // A transparent label skips the fill, so the parent's painting shows behind the text.
      if (!label->Transparent()) p.fillRect(rect(), ToQColor(label->Color()));
      p.setFont(font());
      p.setPen(TextColor(*this, label->Font()->Color()));
      // Alignment gives the horizontal flag and Layout the vertical flag; any Layout other than
      // centre or bottom draws at the top.
      int flags = int(horizontal(label->Alignment()));
      flags |= label->Layout() == fw::tlCenter ? Qt::AlignVCenter
               : label->Layout() == fw::tlBottom ? Qt::AlignBottom
                                                 : Qt::AlignTop;
      // With ShowAccelChar set, an ampersand in the caption underlines the next character instead
      // of being drawn.
      if (label->WordWrap()) flags |= Qt::TextWordWrap;
      if (label->ShowAccelChar()) flags |= Qt::TextShowMnemonic;
      p.drawText(rect(), flags, ToQString(label->Caption()));
    });
  }
};

using TLabelPeer = TNoFocusPeer<TLabelWidget>;

// ---- images ----

class TImageWidget : public TForwarding<QWidget> {
 public:
  using TForwarding<QWidget>::TForwarding;

 protected:
  // Draws nothing when there is no graphic or it is empty.
  void paintEvent(QPaintEvent*) override {
    auto* image = dynamic_cast<fw::TImage*>(model);
    if (!image) return;
    Guarded([&] {
      fw::TGraphic* g = image->Picture()->Graphic();
      if (!g || g->Empty()) return;
      QImage picture = g->ToImage();
      if (image->Transparent()) {
        if (auto* b = dynamic_cast<fw::TBitmap*>(g)) {
          // The transparent colour's pixels let the parent show through.
          const QRgb key = fw::ColorToPixel(b->TransparentColor()) | 0xFF000000u;
          // Conversion to ARGB32 makes each scan line an array of 32-bit QRgb values that the loop
          // can rewrite.
          picture = picture.convertToFormat(QImage::Format_ARGB32);
          for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
              if ((line[x] | 0xFF000000u) == key) line[x] = 0;
          }
        }
      }
      // The picture is scaled into the rectangle the image computes.
      const fw::TRect r = image->DestRect();
      QPainter p(this);
      p.drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), picture);
    });
  }
};

// A TImage never takes the keyboard focus.
class TImagePeer : public TQtPeer {
 public:
  TImagePeer(fw::TControl& control, QWidget* parent) : TQtPeer(control, new TImageWidget(parent)) {
    Widget()->setFocusPolicy(Qt::NoFocus);
  }
};

// ---- edits ----

void applyBase(QWidget* w, const fw::TControl& c) {
  // The Base role is the background of text-entry widgets, so this recolours the edit or memo
  // area.
  QPalette p = w->palette();
  p.setColor(QPalette::Base, ToQColor(c.Color()));
  w->setPalette(p);
}

// A control without TabStop can still get the focus by being clicked.
Qt::FocusPolicy focusPolicy(const fw::TWinControl& c) { return c.TabStop() ? Qt::StrongFocus : Qt::ClickFocus; }

// The style of an edit that masks its text with its own password character, not the style's.
class TPasswordStyle : public QProxyStyle {
 public:
  explicit TPasswordStyle(QChar mask) : mask_(mask) {}
  QChar Mask() const { return mask_; }
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    // Returns the code point of the control's own mask character, which QLineEdit then uses in
    // Password mode.
    if (hint == SH_LineEdit_PasswordCharacter) return mask_.unicode();
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }

 private:
  QChar mask_;
};

class TEditPeer : public TQtPeer {
 public:
  // textEdited fires only for user typing, not for setText. The other two signals also fire during
  // program writes, and syncing_ filters those.
  TEditPeer(fw::TControl& control, QWidget* parent) : TQtPeer(control, new TForwarding<QLineEdit>(parent)) {
    auto* e = edit();
    QObject::connect(e, &QLineEdit::textEdited, e, [this](const QString&) { ReportText(); });
    QObject::connect(e, &QLineEdit::selectionChanged, e, [this] { ReportSelection(); });
    QObject::connect(e, &QLineEdit::cursorPositionChanged, e, [this](int, int) { ReportSelection(); });
  }

 protected:
  QLineEdit* edit() const { return static_cast<QLineEdit*>(Widget()); }
  fw::TCustomEdit& model() const { return static_cast<fw::TCustomEdit&>(Control()); }

  // Qt positions are character indices into the QString and are converted to byte offsets in the
  // model's text. Without a selection, the cursor gives the start and the length is 0.
  void ReportText() {
    if (syncing_) return;
    QLineEdit* e = edit();
    const QString text = e->text();
    const int start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    const int length = e->hasSelectedText() ? int(e->selectedText().size()) : 0;
    Guarded([&] {
      // The length is the difference of the two converted ends, not a converted character count,
      // so characters of any byte width are counted correctly.
      model().UserEdited(FromQString(text), IndexToByte(text, start),
                         IndexToByte(text, start + length) - IndexToByte(text, start));
    });
  }
  // Uses the same position rules as ReportText but sends no text.
  void ReportSelection() {
    if (syncing_) return;
    QLineEdit* e = edit();
    const QString text = e->text();
    const int start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    const int length = e->hasSelectedText() ? int(e->selectedText().size()) : 0;
    Guarded([&] {
      model().UserSelected(IndexToByte(text, start), IndexToByte(text, start + length) - IndexToByte(text, start));
    });
  }

  void Sync(TPeerChange what) override {
    QLineEdit* e = edit();
    fw::TCustomEdit& m = model();
    // Set around every widget write so that the selection and cursor signals these writes emit are
    // not reported back as user actions.
    syncing_ = true;
    switch (what) {
      case TPeerChange::Text:
      case TPeerChange::State: {
        const std::string text = m.Text();
        const QString q = ToQString(text);
        // Setting the text only when it differs keeps the user's cursor and undo history when
        // nothing changed.
        if (e->text() != q) e->setText(q);
        e->setReadOnly(m.ReadOnly());
        // The limit holds the user's typing only: a longer text set by the program is kept whole.
        e->setMaxLength(m.MaxLength() > 0 ? std::max<int>(m.MaxLength(), int(q.size())) : 0x3FFFFFFF);
        e->setEchoMode(m.PasswordChar() ? QLineEdit::Password : QLineEdit::Normal);
        applyMask(e, m.PasswordChar());
        e->setFrame(m.BorderStyle() == fw::TBorderStyle::bsSingle);
        // The model's byte offsets become character indices; an empty or inverted range just
        // places the cursor at the start.
        const int start = ByteToIndex(text, m.SelStart());
        const int end = ByteToIndex(text, m.SelStart() + m.SelLength());
        if (end > start)
          e->setSelection(start, end - start);
        else
          e->setCursorPosition(start);
        e->setFocusPolicy(focusPolicy(m));
        break;
      }
      case TPeerChange::Color: applyBase(e, m); break;
      default: break;
    }
    syncing_ = false;
  }

 private:
  // A zero mask leaves the style as it is; Normal echo mode already hides no characters.
  void applyMask(QLineEdit* e, char mask) {
    if (!mask) return;
    // Going through uchar first maps bytes above 127 to code points 128 to 255 instead of negative
    // values.
    const QChar wanted{char16_t(uchar(mask))};
    if (maskStyle_ && maskStyle_->Mask() == wanted) return;
    // The widget does not own its style: this one lives as its child, the one it replaces goes.
    auto* style = new TPasswordStyle(wanted);
    style->setParent(e);
    e->setStyle(style);
    // The QPointer is null if the old style was already destroyed, and deleting null does nothing.
    delete maskStyle_.data();
    maskStyle_ = style;
  }

  bool syncing_ = false;
  // Becomes null on its own when the style is destroyed along with the edit.
  QPointer<TPasswordStyle> maskStyle_;
};

// ---- memos ----

std::string toCrLf(const QString& text) {
  // Puts a CR before every LF, so "a\nb" becomes "a\r\nb".
  std::string s = FromQString(text);
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A lone CR and a CRLF pair each become one LF: "a\r\nb\rc" becomes "a\nb\nc".
QString fromCrLf(const std::string& text) {
  std::string s;
  s.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      s += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      s += text[i];
    }
  }
  return ToQString(s);
}

class TMemoPeer : public TQtPeer {
 public:
  TMemoPeer(fw::TControl& control, QWidget* parent) : TQtPeer(control, new TForwarding<QPlainTextEdit>(parent)) {
    auto* e = memo();
    // Both text and cursor changes report the full text plus the selection through the same path.
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [this] { Report(); });
    QObject::connect(e, &QPlainTextEdit::cursorPositionChanged, e, [this] { Report(); });
  }

 protected:
  QPlainTextEdit* memo() const { return static_cast<QPlainTextEdit*>(Widget()); }
  fw::TCustomMemo& model() const { return static_cast<fw::TCustomMemo&>(Control()); }

  void Report() {
    if (syncing_) return;
    QPlainTextEdit* e = memo();
    const QString text = e->toPlainText();
    QTextCursor c = e->textCursor();
    // Offsets in the model's text count two bytes for each line break.
    auto offset = [&](int index) {
      // Counting the breaks before the index adds the CR bytes. In "ab\ncd", index 4 (the d) gives
      // 4 + 1 = 5, which is the d's offset in "ab\r\ncd".
      int breaks = int(text.left(index).count(QLatin1Char('\n')));
      return IndexToByte(text, index) + breaks;
    };
    // QTextCursor orders the start and end regardless of which end the anchor is on.
    const int start = c.selectionStart(), end = c.selectionEnd();
    Guarded([&] { model().UserEdited(toCrLf(text), offset(start), offset(end) - offset(start)); });
  }

  void Sync(TPeerChange what) override {
    QPlainTextEdit* e = memo();
    fw::TCustomMemo& m = model();
    syncing_ = true;
    switch (what) {
      case TPeerChange::Text:
      case TPeerChange::State: {
        const QString q = fromCrLf(m.Text());
        // Only differing text is replaced, since setPlainText resets the document, its cursor and
        // its undo stack.
        if (e->toPlainText() != q) e->setPlainText(q);
        e->setReadOnly(m.ReadOnly());
        e->setLineWrapMode(m.WordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        const auto s = m.ScrollBars();
        e->setHorizontalScrollBarPolicy(s == fw::ssHorizontal || s == fw::ssBoth ? Qt::ScrollBarAlwaysOn
                                                                                 : Qt::ScrollBarAlwaysOff);
        e->setVerticalScrollBarPolicy(s == fw::ssVertical || s == fw::ssBoth ? Qt::ScrollBarAlwaysOn
                                                                             : Qt::ScrollBarAlwaysOff);
        // With WantTabs off, Tab moves the focus instead of inserting a tab.
        e->setTabChangesFocus(!m.WantTabs());
        e->setFocusPolicy(focusPolicy(m));
        break;
      }
      case TPeerChange::Color: applyBase(e, m); break;
      default: break;
    }
    syncing_ = false;
  }

 private:
  bool syncing_ = false;
};

// ---- buttons and check boxes ----

class TButtonPeer : public TQtPeer {
 public:
  TButtonPeer(fw::TControl& control, QWidget* parent) : TQtPeer(control, new TForwarding<QPushButton>(parent)) {
    auto* b = static_cast<QPushButton*>(Widget());
    // Turning off auto-default means focus never makes the button the default; only the model's
    // Default property does.
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, b, [this] {
      fw::TControl& c = Control();
      Guarded([&] { c.Click(); });
    });
  }

 protected:
  void Sync(TPeerChange what) override {
    auto* b = static_cast<QPushButton*>(Widget());
    auto& m = static_cast<fw::TButton&>(Control());
    // A Text change sets the caption. Both Text and State refresh the default flag and the focus
    // policy.
    if (what == TPeerChange::Text) b->setText(ToQString(m.Caption()));
    if (what == TPeerChange::State || what == TPeerChange::Text) {
      b->setDefault(m.Default());
      b->setFocusPolicy(focusPolicy(m));
    }
  }
};

class TCheckWidget : public TForwarding<QCheckBox> {
 public:
  using TForwarding<QCheckBox>::TForwarding;
  std::function<void()> onToggle;

 protected:
  // The control's colour behind the box and its caption, edge to edge (the style's polish would
  // replace a palette colour with its own).
  void paintEvent(QPaintEvent* event) override {
    if (model) QPainter(this).fillRect(rect(), ToQColor(model->Color()));
    QCheckBox::paintEvent(event);
  }
  // The click goes to the control, which decides the next state (and fires OnClick).
  void nextCheckState() override {
    if (onToggle) onToggle();
  }
};

class TCheckBoxPeer : public TQtPeer {
 public:
  TCheckBoxPeer(fw::TControl& control, QWidget* parent) : TQtPeer(control, new TCheckWidget(parent)) {
    auto* w = static_cast<TCheckWidget*>(Widget());
    // Toggle runs the control's logic and handlers, then State is synced so the widget shows the
    // model's new state.
    w->onToggle = [this] {
      auto& m = static_cast<fw::TCheckBox&>(Control());
      Guarded([&] { m.Toggle(); });
      Sync(TPeerChange::State);
    };
  }

 protected:
  void Sync(TPeerChange what) override {
    // Returns at once when the widget is null or already destroyed.
    QPointer<QWidget> alive(Widget());
    if (!alive) return;
    auto* b = static_cast<QCheckBox*>(Widget());
    auto& m = static_cast<fw::TCheckBox&>(Control());
    switch (what) {
      case TPeerChange::Text: b->setText(ToQString(m.Caption())); break;
      case TPeerChange::State: {
        b->setTristate(m.AllowGrayed());
        const Qt::CheckState s = m.State() == fw::cbChecked   ? Qt::Checked
                                 : m.State() == fw::cbGrayed ? Qt::PartiallyChecked
                                                             : Qt::Unchecked;
        if (b->checkState() != s) {
          // Blocks the box's signals while the state is set from the model, so they do not fire
          // for this program change.
          QSignalBlocker block(b);
          b->setCheckState(s);
        }
        // Left justification puts the caption to the left of the box by reversing the layout
        // direction.
        b->setLayoutDirection(m.Alignment() == fw::taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
        b->setFocusPolicy(focusPolicy(m));
        break;
      }
      // Only a repaint is needed, because paintEvent reads the model's colour every time.
      case TPeerChange::Color: b->update(); break;
      default: break;
    }
  }
};

// A window control of a class without its own peer: its colour.
class TWinControlPeer : public TQtPeer {
 public:
  // A panel widget fills the model's colour and skips the panel-only drawing. Unlike a panel, this
  // control follows TabStop for the focus.
  TWinControlPeer(fw::TControl& control, QWidget* parent) : TQtPeer(control, new TPanelWidget(parent)) {
    Widget()->setFocusPolicy(focusPolicy(static_cast<fw::TWinControl&>(control)));
  }
};

// SyncAll runs after construction because virtual calls made inside a constructor would not reach
// the peer's overrides. This way the widget matches the model before the caller gets the peer.
template <class P>
TPeerMaker maker() {
  return [](fw::TControl& control, QWidget* parent) -> std::unique_ptr<fw::TControlPeer> {
    auto peer = std::make_unique<P>(control, parent);
    peer->SyncAll();
    return peer;
  };
}

}  // namespace

// The static flag turns repeated calls into no-ops, so each class is registered once.
void RegisterStandardPeers() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterPeer(fw::TCustomForm::StaticClassInfo(), maker<TFormPeer>());
  RegisterPeer(fw::TWinControl::StaticClassInfo(), maker<TWinControlPeer>());
  RegisterPeer(fw::TPanel::StaticClassInfo(), maker<TPanelPeer>());
  RegisterPeer(fw::TLabel::StaticClassInfo(), maker<TLabelPeer>());
  RegisterPeer(fw::TImage::StaticClassInfo(), maker<TImagePeer>());
  RegisterPeer(fw::TCustomEdit::StaticClassInfo(), maker<TEditPeer>());
  RegisterPeer(fw::TCustomMemo::StaticClassInfo(), maker<TMemoPeer>());
  RegisterPeer(fw::TButton::StaticClassInfo(), maker<TButtonPeer>());
  RegisterPeer(fw::TCheckBox::StaticClassInfo(), maker<TCheckBoxPeer>());
}

}  // namespace qtfw
