// The peers of combo boxes (a QComboBox whose picks and edits go to the model), group boxes (a
// QGroupBox frame) and radio groups (a frame with one radio button per item, placed where the
// model lays its buttons out; the model decides which one is checked).
#include "platform/qt/list_peers.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QGroupBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <vector>

#include "platform/fw/combo_box.h"
#include "platform/fw/group_box.h"
#include "platform/fw/splitter.h"
#include "platform/qt/peer.h"

namespace qtfw {

namespace {

using fw::TPeerChange;

// Reports its popup opening and closing to onDropped, except while syncing is set, so a popup
// shown or hidden by Sync does not echo back to the model.
class TComboWidget : public TForwarding<QComboBox> {
 public:
  using TForwarding<QComboBox>::TForwarding;
  // Takes true when the popup opens and false when it closes.
  std::function<void(bool)> onDropped;
  bool syncing = false;

  void showPopup() override {
    QComboBox::showPopup();
    if (!syncing && onDropped) onDropped(true);
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    if (!syncing && onDropped) onDropped(false);
  }
};

class TComboBoxPeer : public TQtPeer {
 public:
  TComboBoxPeer(fw::TControl& control, QWidget* parent) : TQtPeer(control, new TComboWidget(parent)) {
    auto* c = combo();
    c->setInsertPolicy(QComboBox::NoInsert);
    // activated fires for user picks; the list position is handed to the model unchanged.
    QObject::connect(c, &QComboBox::activated, c, [this](int index) {
      if (combo()->syncing) return;
      Guarded([&] { model().UserSelect(index); });
    });
    c->onDropped = [this](bool dropped) {
      Guarded([&] { model().SetDroppedDown(dropped); });
    };
  }

 protected:
  TComboWidget* combo() const { return static_cast<TComboWidget*>(Widget()); }
  fw::TCustomComboBox& model() const { return static_cast<fw::TCustomComboBox&>(Control()); }

  // Copies the model's state into the widget with syncing set, so signals raised by these changes
  // are ignored instead of going back to the model.
  void Sync(TPeerChange what) override {
    TComboWidget* c = combo();
    if (!c) return;
    fw::TCustomComboBox& m = model();
    c->syncing = true;
    // Only the drop-down-list style is read-only; any other style gets a line edit.
    const bool editable = m.Style() != fw::csDropDownList;
    if (c->isEditable() != editable) {
      c->setEditable(editable);
      if (editable) {
        // Each switch to editable brings a new line edit, so its textEdited connection is made
        // again here.
        c->lineEdit()->setParent(c);
        QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [this](const QString& text) {
          if (combo()->syncing) return;
          Guarded([&] { model().UserEdit(FromQString(text)); });
        });
      }
    }
    // The list is rebuilt on a content change and also whenever the counts differ, which catches
    // item changes reported under another kind.
    if (what == TPeerChange::Content || c->count() != m.Items()->Count()) {
      c->clear();
      for (int i = 0; i < m.Items()->Count(); ++i) c->addItem(ToQString(m.Items()->Get(i)));
    }
    // At least one row is shown even when the model's count is zero or negative.
    c->setMaxVisibleItems(std::max(1, int(m.DropDownCount())));
    c->setCurrentIndex(m.ItemIndex());
    if (editable) {
      const QString text = ToQString(m.GetText());
      if (c->lineEdit()->text() != text) c->lineEdit()->setText(text);
      const int start = ByteToIndex(m.GetText(), m.SelStart());
      const int end = ByteToIndex(m.GetText(), m.SelStart() + m.SelLength());
      // An empty selection (end not past start) leaves the line edit's selection as it was.
      if (end > start) c->lineEdit()->setSelection(start, end - start);
    }
    // The popup is opened only for a visible widget, and shown or hidden only when its view is not
    // already in that state.
    if (m.DroppedDown() && c->isVisible() && !c->view()->isVisible()) c->showPopup();
    if (!m.DroppedDown() && c->view()->isVisible()) c->hidePopup();
    c->syncing = false;
  }

};

// The frame of a group box or a radio group as the system draws it: an etched line whose top runs
// through the middle of the caption, the caption on the control's colour (Qt's styles put the
// caption above the frame).
class TGroupFrame : public TForwarding<QGroupBox> {
 public:
  using TForwarding<QGroupBox>::TForwarding;

 protected:
  // Draws the whole frame itself. The line's top is at half the font height, e.g. a font 16 pixels
  // high puts it at y 8, through the middle of the caption.
  void paintEvent(QPaintEvent*) override {
    if (!model) return;
    Guarded([&] {
      QPainter p(this);
      const QColor back = ToQColor(model->Color());
      p.fillRect(rect(), back);
      const QFontMetrics metrics(font());
      const int line = metrics.height() / 2;
      const QRect frame = rect().adjusted(0, line, -1, -1);
      p.setPen(ToQColor(fw::clBtnShadow));
      // A shadow rectangle plus a highlight rectangle one pixel lower and to the right gives the
      // etched double line.
      p.drawRect(frame.adjusted(0, 0, -1, -1));
      p.setPen(ToQColor(fw::clBtnHighlight));
      p.drawRect(frame.adjusted(1, 1, 0, 0));
      if (title().isEmpty()) return;
      const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine;
      QRect text = metrics.boundingRect(QRect(0, 0, width(), metrics.height()), flags, title());
      // The caption starts kCaptionLeft pixels in, and two pixels of background are cleared on
      // each side so the line breaks around it.
      text.moveTo(kCaptionLeft, 0);
      p.fillRect(text.adjusted(-2, 0, 2, 0), back);
      p.setPen(TextColor(*this, model->Font()->Color()));
      p.drawText(text, flags, title());
    });
  }

 private:
  static constexpr int kCaptionLeft = 8;
};

class TGroupBoxPeer : public TQtPeer {
 public:
  TGroupBoxPeer(fw::TControl& control, QWidget* parent) : TQtPeer(control, new TGroupFrame(parent)) {}

 protected:
  void Sync(TPeerChange what) override {
    auto* g = static_cast<QGroupBox*>(Widget());
    // Only text or content changes touch the title.
    if (g && (what == TPeerChange::Text || what == TPeerChange::Content)) g->setTitle(ToQString(Control().Caption()));
  }
};

class TRadioItem : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;
  std::function<void()> onClick;

 protected:
  // The group's model checks the item; Qt changes nothing itself.
  void nextCheckState() override {
    // A click does not toggle the button; it goes to onClick, and the shown state follows the next
    // Sync.
    if (onClick) onClick();
  }
};

class TRadioGroupPeer : public TQtPeer {
 public:
  TRadioGroupPeer(fw::TControl& control, QWidget* parent) : TQtPeer(control, new TGroupFrame(parent)) {}

 protected:
  fw::TCustomRadioGroup& model() const { return static_cast<fw::TCustomRadioGroup&>(Control()); }

  // Buttons are rebuilt on a content change or a count mismatch. Geometry, check and enabled state
  // are then refreshed from the model on each sync.
  void Sync(TPeerChange what) override {
    auto* g = static_cast<QGroupBox*>(Widget());
    if (!g) return;
    fw::TCustomRadioGroup& m = model();
    g->setTitle(ToQString(m.Caption()));
    const int count = m.Items()->Count();
    if (what == TPeerChange::Content || int(buttons_.size()) != count) {
      // Deleting a child widget also removes it from the frame.
      for (QRadioButton* b : buttons_) delete b;
      buttons_.clear();
      for (int i = 0; i < count; ++i) {
        auto* b = new TRadioItem(ToQString(m.Items()->Get(i)), g);
        // Auto-exclusive is off so that Qt does not uncheck siblings on its own; the single
        // checked button comes from ItemIndex.
        b->setAutoExclusive(false);
        // Each button captures its position; buttons are rebuilt whenever the count changes, so
        // the captured index matches the model's item.
        b->onClick = [this, i] { Guarded([&] { model().UserClick(i); }); };
        buttons_.push_back(b);
        b->show();
      }
    }
    for (int i = 0; i < count; ++i) {
      const fw::TRect r = m.ButtonRect(i);
      // ButtonRect gives edges, so width is right minus left, e.g. 10..110 gives 100.
      buttons_[size_t(i)]->setGeometry(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
      // An ItemIndex of -1 leaves all buttons unchecked.
      buttons_[size_t(i)]->setChecked(i == m.ItemIndex());
      buttons_[size_t(i)]->setEnabled(m.Enabled());
    }
  }

 private:
  std::vector<QRadioButton*> buttons_;
};

class TProgressBarPeer : public TQtPeer {
 public:
  TProgressBarPeer(fw::TControl& control, QWidget* parent)
      : TQtPeer(control, new TForwarding<QProgressBar>(parent)) {
    static_cast<QProgressBar*>(Widget())->setTextVisible(false);
  }

 protected:
  void Sync(TPeerChange) override {
    auto* b = static_cast<QProgressBar*>(Widget());
    if (!b) return;
    auto& m = static_cast<fw::TProgressBar&>(Control());
    // A Max below Min is raised to Min so the range is never inverted, e.g. Min 10 and Max 5 give
    // 10..10.
    b->setRange(m.Min(), std::max(m.Min(), m.Max()));
    b->setValue(m.Position());
    b->setOrientation(m.Orientation() == fw::pbVertical ? Qt::Vertical : Qt::Horizontal);
  }
};

// The splitter bar: a drag from press to release resizes the control next to it.
class TSplitterWidget : public TForwarding<QFrame> {
 public:
  using TForwarding<QFrame>::TForwarding;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QFrame::paintEvent(e);
    // The model paints after the frame, on top of it.
    if (auto* splitter = static_cast<fw::TSplitter*>(model)) Guarded([&] { splitter->Paint(); });
  }
  void mousePressEvent(QMouseEvent* e) override {
    // Only a left press starts a drag; the start is kept in global coordinates.
    if (e->button() == Qt::LeftButton) {
      dragging_ = true;
      start_ = e->globalPosition().toPoint();
    }
    TForwarding<QFrame>::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // The base handler may destroy this widget, and the QPointer reveals that afterwards.
    QPointer<QWidget> self(this);
    const bool finish = dragging_ && e->button() == Qt::LeftButton;
    dragging_ = false;
    const QPoint end = e->globalPosition().toPoint();
    TForwarding<QFrame>::mouseReleaseEvent(e);
    if (!self || !finish || !model) return;
    auto* splitter = static_cast<fw::TSplitter*>(model);
    const bool horizontal = splitter->Align() == fw::alLeft || splitter->Align() == fw::alRight;
    // Left and right splitters move sideways, others vertically. Global positions keep the delta
    // right even if the widget moves meanwhile, e.g. a press at x 100 and a release at x 130 give
    // 30.
    const int delta = horizontal ? end.x() - start_.x() : end.y() - start_.y();
    Guarded([&] { splitter->UserMoveBy(delta); });
  }

 private:
  bool dragging_ = false;
  QPoint start_;
};

class TSplitterPeer : public TQtPeer {
 public:
  TSplitterPeer(fw::TControl& control, QWidget* parent) : TQtPeer(control, new TSplitterWidget(parent)) {}

 protected:
  void Sync(TPeerChange) override {
    auto* w = static_cast<QFrame*>(Widget());
    if (!w) return;
    auto& m = static_cast<fw::TSplitter&>(Control());
    const bool horizontal = m.Align() == fw::alLeft || m.Align() == fw::alRight;
    w->setCursor(horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
    w->setFrameShape(m.Beveled() ? QFrame::Panel : QFrame::NoFrame);
  }
};

// The new peer is synced at once, so its widget shows the model's state from the start.
template <class P>
TPeerMaker Maker() {
  return [](fw::TControl& control, QWidget* parent) -> std::unique_ptr<fw::TControlPeer> {
    auto peer = std::make_unique<P>(control, parent);
    peer->SyncAll();
    return peer;
  };
}

}  // namespace

void RegisterListPeers() {
  static bool done = false;
  // Later calls do nothing, so registering twice is harmless.
  if (done) return;
  done = true;
  RegisterPeer(fw::TCustomComboBox::StaticClassInfo(), Maker<TComboBoxPeer>());
  RegisterPeer(fw::TCustomGroupBox::StaticClassInfo(), Maker<TGroupBoxPeer>());
  RegisterPeer(fw::TCustomRadioGroup::StaticClassInfo(), Maker<TRadioGroupPeer>());
  RegisterPeer(fw::TProgressBar::StaticClassInfo(), Maker<TProgressBarPeer>());
  RegisterPeer(fw::TSplitter::StaticClassInfo(), Maker<TSplitterPeer>());
}

}  // namespace qtfw
