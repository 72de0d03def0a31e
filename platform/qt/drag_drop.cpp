/*
 * Connects the framework's drag-and-drop services to Qt. TQtDragDropService stores each registered
 * control's address on its widget and filters that widget's drag events, turning them into calls
 * on the control's drop target. Outgoing drags are built as QMimeData holding file URLs or text,
 * and they run in QDrag's own loop. TQtControlDragService handles drags between the program's
 * controls: BeginCapture installs an application-wide filter and an override cursor. From then
 * until EndCapture, mouse moves, the left release and Escape go to the framework's drag functions.
 * Drops reach a control only after Register has installed the filter; Revoke removes it.
 */
#include "platform/qt/drag_drop.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include "platform/fw/control.h"
#include "platform/fw/dispatch.h"
#include "platform/qt/peer.h"

namespace qtfw {

namespace {

// Property name under which Register stores the control's address on its widget; controlOf reads
// it back.
const char kControlProperty[] = "brDropControl";

// Null when the control's peer is not a TQtPeer or has no widget yet.
QWidget* widgetOf(fw::TWinControl& control) {
  auto* peer = dynamic_cast<TQtPeer*>(control.Peer());
  return peer ? peer->Widget() : nullptr;
}

// Null for a widget that was never registered or whose property Revoke cleared, since both leave
// an invalid QVariant.
fw::TWinControl* controlOf(QObject* watched) {
  QVariant v = watched->property(kControlProperty);
  if (!v.isValid()) return nullptr;
  // The property holds a plain void*, so it is cast back to the type Register stored.
  auto* control = static_cast<fw::TWinControl*>(v.value<void*>());
  auto* peer = control ? dynamic_cast<TQtPeer*>(control->Peer()) : nullptr;
  // The widget must still be the control's own.
  return peer && peer->Widget() == watched ? control : nullptr;
}

// Only Copy and Link have Qt counterparts; None and any value not listed become IgnoreAction,
// which refuses the drop.
Qt::DropAction actionOf(fw::TDropEffect effect) {
  switch (effect) {
    case fw::TDropEffect::Copy: return Qt::CopyAction;
    case fw::TDropEffect::Link: return Qt::LinkAction;
    default: return Qt::IgnoreAction;
  }
}

}  // namespace

// Local-file URLs take precedence over text. Example: a drop carrying two local files gives
// IsFiles with both paths, while a drop carrying only a web URL plus text gives no files and falls
// through to Text.
bool TQtDragDropService::DataOf(const QMimeData* mime, fw::TDragData& data) {
  // Reset first so that a false return leaves data empty instead of holding an earlier drop's
  // contents.
  data = {};
  if (!mime) return false;
  if (mime->hasUrls()) {
    for (const QUrl& url : mime->urls())
      if (url.isLocalFile()) data.Files.push_back(FromQString(url.toLocalFile()));
    // URLs that are all non-local leave Files empty, so the text route is still tried.
    if (!data.Files.empty()) {
      data.IsFiles = true;
      return true;
    }
  }
  if (mime->hasText()) {
    data.Text = FromQString(mime->text());
    return true;
  }
  return false;
}

// A control without a peer has none created first, since only a widget can accept drops; if there
// is still no widget, the call does nothing.
void TQtDragDropService::Register(fw::TWinControl& control) {
  if (!control.Peer()) control.CreatePeer();
  QWidget* w = widgetOf(control);
  if (!w) return;
  w->setProperty(kControlProperty, QVariant::fromValue<void*>(&control));
  w->setAcceptDrops(true);
  // Removing before installing means a repeated Register leaves the filter installed once.
  w->removeEventFilter(this);
  w->installEventFilter(this);
}

// Clearing the property makes controlOf return null for any drag event that still arrives for this
// widget.
void TQtDragDropService::Revoke(fw::TWinControl& control) {
  QWidget* w = widgetOf(control);
  if (!w) return;
  w->removeEventFilter(this);
  w->setAcceptDrops(false);
  w->setProperty(kControlProperty, QVariant());
}

// Returns true only when the drag ended in an accepted action (copy or link); a refused or
// cancelled drag gives false.
bool TQtDragDropService::StartDrag(const fw::TDragData& data, fw::TDropEffect allowed) {
  // Once setMimeData is called, QDrag owns the mime data, so it is not deleted here.
  auto* mime = new QMimeData;
  if (data.IsFiles) {
    QList<QUrl> urls;
    for (const std::string& f : data.Files) urls.push_back(QUrl::fromLocalFile(ToQString(f)));
    mime->setUrls(urls);
  } else {
    mime->setText(ToQString(data.Text));
  }
  // QDrag needs a non-null source object, so this service stands in when the program has no active
  // window.
  QWidget* source = QApplication::activeWindow();
  QDrag drag(source ? static_cast<QObject*>(source) : static_cast<QObject*>(this));
  drag.setMimeData(mime);
  // The drag's own loop: what handlers let go of meanwhile waits for it (and its caller).
  fw::TDispatchScope scope;
  // exec blocks in its own event loop until the drop or the cancel; the one action offered comes
  // from allowed, so None offers only IgnoreAction.
  return drag.exec(actionOf(allowed)) != Qt::IgnoreAction;
}

// Only the four drag event types are handled, and only for widgets whose control has a drop
// target; other events go to QObject's default. Once a target exists, the event is always
// consumed, so the widget's own drag handling never runs.
bool TQtDragDropService::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop && type != QEvent::DragLeave)
    return QObject::eventFilter(watched, event);
  fw::TWinControl* control = controlOf(watched);
  fw::TDragDropTarget* target = control ? control->DropTarget() : nullptr;
  if (!target) return QObject::eventFilter(watched, event);
  // DragLeave is swallowed without telling the target.
  if (type == QEvent::DragLeave) return true;
  auto* drop = static_cast<QDropEvent*>(event);
  fw::TDragData data;
  // Data with neither local files nor text is refused before the target is asked.
  if (!DataOf(drop->mimeData(), data)) {
    drop->ignore();
    return true;
  }
  // The position is in the watched widget's coordinates, and these are passed on as the target's x
  // and y.
  const QPoint pos = drop->position().toPoint();
  fw::TDropEffect effect = fw::TDropEffect::None;
  Guarded([&] {
    // On enter, the target first judges the data and is asked about the position only if it would
    // accept. For example, DragEnter giving Copy and DragOver giving None ends as a refusal.
    if (type == QEvent::DragEnter) {
      effect = target->DragEnter(data);
      if (effect != fw::TDropEffect::None) effect = target->DragOver(pos.x(), pos.y());
    } else if (type == QEvent::DragMove) {
      effect = target->DragOver(pos.x(), pos.y());
    } else {
      // On a drop, DragEnter is called again with the dropped data, and its result is the effect
      // reported back to the source.
      effect = target->DragEnter(data);
      target->Drop(data, pos.x(), pos.y());
    }
  });
  // Ignoring tells the source that this position or drop is refused; otherwise the matching action
  // is set, e.g. Link becomes LinkAction.
  if (effect == fw::TDropEffect::None) {
    drop->ignore();
  } else {
    drop->setDropAction(actionOf(effect));
    drop->accept();
  }
  return true;
}

// ---- drags between the program's controls ----

TQtControlDragService::~TQtControlDragService() { EndCapture(); }

// Walks up from the deepest widget at the point to the first TModelLink and takes its model, then
// climbs to an enabled control. Returns null when nothing is found or the chosen control has no Qt
// widget; client is written only on success.
fw::TControl* TQtControlDragService::ControlAtGlobal(QPoint global, fw::TPoint& client) {
  fw::TControl* control = nullptr;
  for (QWidget* w = QApplication::widgetAt(global); w && !control; w = w->parentWidget())
    if (auto* link = dynamic_cast<TModelLink*>(w)) control = link->model;
  // A disabled control takes no drop; what it lies on may.
  while (control && !control->Enabled()) control = control->Parent();
  auto* peer = control ? dynamic_cast<TQtPeer*>(control->Peer()) : nullptr;
  if (!peer || !peer->Widget()) return nullptr;
  // Converts the point into the chosen control's client coordinates, which may belong to a parent
  // of the widget that was hit.
  const QPoint p = peer->ClientFromScreen(global);
  client = {p.x(), p.y()};
  return control;
}

// Maps a point in from's client coordinates to the screen and hit-tests there, so the target may
// lie in any of the program's windows. A control without a Qt widget falls back to the framework's
// own search.
fw::TControl* TQtControlDragService::ControlAt(const fw::TControl& from, fw::TPoint p, fw::TPoint& client) {
  auto* peer = dynamic_cast<TQtPeer*>(from.Peer());
  if (!peer || !peer->Widget()) return fw::FindDragTarget(from, p, client);
  return ControlAtGlobal(peer->ScreenFromClient({p.X, p.Y}), client);
}

// A second call while capturing does nothing, and so does a call with no application. The
// forbidden cursor stays until ShowDragCursor sets another.
void TQtControlDragService::BeginCapture() {
  if (capturing_ || !qApp) return;
  capturing_ = true;
  qApp->installEventFilter(this);
  QApplication::setOverrideCursor(QCursor(Qt::ForbiddenCursor));
}

// Does nothing when not capturing, so the destructor can call it unconditionally. capturing_ is
// cleared even when the application is gone, so a later BeginCapture can start over.
void TQtControlDragService::EndCapture() {
  if (!capturing_) return;
  capturing_ = false;
  if (!qApp) return;
  qApp->removeEventFilter(this);
  QApplication::restoreOverrideCursor();
}

// setOverrideCursor pushed one cursor and changeOverrideCursor replaces that entry, so the single
// restore in EndCapture removes it.
void TQtControlDragService::ShowDragCursor(fw::TCursor cursor) {
  if (capturing_) QApplication::changeOverrideCursor(QCursor(CursorShapeOf(cursor)));
}

// Qt's start-drag distance, in pixels.
int32_t TQtControlDragService::DragThreshold() const { return QApplication::startDragDistance(); }

// While capturing, this sees the events of every object in the application. Mouse moves and the
// left release drive the drag, other presses are swallowed, and Escape cancels; all else passes
// on.
bool TQtControlDragService::eventFilter(QObject* watched, QEvent* event) {
  // A handler's own loop (a message box) gets its input as usual.
  if (!watched->isWidgetType() || fw::DragBusy() || !fw::DragActive()) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      // A release of any other button is swallowed, so it neither ends the drag nor reaches a
      // widget.
      if (event->type() == QEvent::MouseButtonRelease && e->button() != Qt::LeftButton) return true;
      fw::TPoint client;
      // over is null when the mouse is over none of the program's controls; the framework receives
      // it as it is.
      fw::TControl* over = ControlAtGlobal(e->globalPosition().toPoint(), client);
      Guarded([&] {
        if (event->type() == QEvent::MouseMove)
          fw::DragMoveTo(over, client);
        else
          fw::DragRelease(over, client);
      });
      return true;
    }
    // Presses are eaten so that no widget reacts while the drag holds the mouse.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: return true;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
      // Accepting Escape on ShortcutOverride keeps it from firing a shortcut, so it arrives as a
      // KeyPress; the cancel happens only on that KeyPress, once. Other keys fall through to
      // default handling.
      if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) break;
      if (event->type() == QEvent::KeyPress) Guarded([] { fw::CancelDrag(); });
      event->accept();
      return true;
    default: break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qtfw
