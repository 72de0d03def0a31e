/*
 * Maps the framework's services onto Qt: a message pump over Qt's event dispatcher, timers on
 * QTimers, modal message and input boxes, and a filter that tracks which keys and mouse buttons
 * are down. Deferred widget deletions run only when no framework handler is being dispatched.
 * Timers are deleted later through a queued call, so a timer is never destroyed inside its own
 * timeout. Each dialog's exec() is wrapped in a TDialogExec, which registers the dialog in a
 * shared list so that CancelDialogs can reject every dialog still running.
 */
#include "platform/qt/services.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <vector>

#include "platform/fw/application.h"
#include "platform/fw/dispatch.h"
#include "platform/fw/keys.h"
#include "platform/qt/peer.h"

namespace qtfw {

// ---- message pump ----

namespace {

// Widgets let go of with deleteLater go when our loop turns, but never while a handler runs (a
// handler's doEvents would otherwise delete a widget whose signal is still on the stack).
void deleteLetGoWidgets() {
  // Only deferred deletes are flushed here; other posted events wait for the dispatcher's own
  // turn.
  if (fw::DispatchDepth() == 0) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

bool TQtMessagePump::ProcessMessages() {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  // Without a dispatcher (no application object yet) nothing is processed and false is returned.
  bool any = dispatcher ? dispatcher->processEvents(QEventLoop::AllEvents) : false;
  deleteLetGoWidgets();
  return any;
}

void TQtMessagePump::WaitMessage() {
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  deleteLetGoWidgets();
}

void TQtMessagePump::Wake() {
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

void TQtMessagePump::Post(std::function<void()> call) {
  // Queued on the application object, so the call runs on a later loop turn, never inside Post's
  // caller.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [call = std::move(call)] { Guarded(call); }, Qt::QueuedConnection);
}

// ---- timers ----

struct TQtTimerService::Entry {
  // Owned by the entry and deleted only when no tick is running: directly, or via retire.
  QTimer* timer = nullptr;
  std::function<void()> tick;
  // Counts ticks under way; above one when a tick pumps messages and the timer fires again
  // meanwhile.
  int firing = 0;
  // Once set, further timeouts are ignored and the last tick to finish retires the timer.
  bool stopped = false;
};

namespace {

// Deletes a timer once the signal that is running has returned.
void retire(QTimer* timer) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), [timer] { delete timer; }, Qt::QueuedConnection);
}

}  // namespace

TQtTimerService::~TQtTimerService() {
  for (auto& [id, e] : timers_) {
    e->stopped = true;
    e->timer->stop();
    // A timer still in a tick is left to its lambda, which retires it once firing drops to zero.
    if (e->firing == 0) delete e->timer;
  }
}

uint32_t TQtTimerService::StartTimer(uint32_t intervalMs, std::function<void()> tick) {
  auto entry = std::make_shared<Entry>();
  entry->tick = std::move(tick);
  entry->timer = new QTimer;
  entry->timer->setTimerType(Qt::PreciseTimer);
  // Clamped to QTimer's int range: 0xFFFFFFFF becomes 2147483647 ms.
  entry->timer->setInterval(int(std::min<uint32_t>(intervalMs, 0x7FFFFFFF)));
  // Weak, so the connection doesn't keep the entry alive after StopTimer erases it from timers_.
  std::weak_ptr<Entry> weak = entry;
  QObject::connect(entry->timer, &QTimer::timeout, [weak] {
    // The locked pointer keeps the entry alive for the whole tick, even if the tick stops its own
    // timer.
    auto e = weak.lock();
    if (!e || e->stopped) return;
    ++e->firing;
    Guarded(e->tick);
    --e->firing;
    if (e->stopped && e->firing == 0) retire(e->timer);
  });
  while (next_ == 0 || timers_.count(next_)) ++next_;
  const uint32_t id = next_++;
  timers_[id] = entry;
  entry->timer->start();
  return id;
}

void TQtTimerService::StopTimer(uint32_t id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  std::shared_ptr<Entry> e = it->second;
  timers_.erase(it);
  e->stopped = true;
  e->timer->stop();
  if (e->firing == 0) retire(e->timer);  // its tick may be the caller
}

// ---- dialogs ----

namespace {

// The dialogs whose exec() runs, innermost last.
std::vector<QPointer<QDialog>>& runningDialogs() {
  // QPointer turns null when its dialog is destroyed, so stale entries never dangle.
  static std::vector<QPointer<QDialog>> dialogs;
  return dialogs;
}

struct ButtonMap {
  fw::TMsgDlgBtn button;
  QMessageBox::StandardButton standard;
  int32_t result;
};

// Buttons are added in this order. mbAll gets a custom "&All" button with YesRole instead of a
// standard one, and mbHelp answers 0.
const ButtonMap kButtons[] = {
    {fw::mbYes, QMessageBox::Yes, fw::mrYes},          {fw::mbNo, QMessageBox::No, fw::mrNo},
    {fw::mbOK, QMessageBox::Ok, fw::mrOk},             {fw::mbCancel, QMessageBox::Cancel, fw::mrCancel},
    {fw::mbAbort, QMessageBox::Abort, fw::mrAbort},    {fw::mbRetry, QMessageBox::Retry, fw::mrRetry},
    {fw::mbIgnore, QMessageBox::Ignore, fw::mrIgnore}, {fw::mbAll, QMessageBox::YesToAll, fw::mrAll},
    {fw::mbNoToAll, QMessageBox::NoToAll, fw::mrNoToAll}, {fw::mbYesToAll, QMessageBox::YesToAll, fw::mrYesToAll},
    {fw::mbHelp, QMessageBox::Help, 0},
};

}  // namespace

TDialogExec::TDialogExec(QDialog* dialog) : dialog_(dialog) { runningDialogs().emplace_back(dialog); }

TDialogExec::~TDialogExec() {
  auto& dialogs = runningDialogs();
  // Searches from the innermost dialog back and erases the first entry that is null or this
  // dialog.
  for (auto it = dialogs.end(); it != dialogs.begin();)
    if (--it; it->isNull() || it->data() == dialog_) {
      dialogs.erase(it);
      break;
    }
}

void TQtDialogService::CancelDialogs() {
  // A rejected dialog's exec() returns once the events under way in it are over.
  for (const QPointer<QDialog>& dialog : std::vector<QPointer<QDialog>>(runningDialogs()))
    if (dialog) dialog->reject();
}

int32_t TQtDialogService::MessageBox(const fw::TMessageRequest& request) {
  QMessageBox box;
  box.setWindowTitle(ToQString(request.Caption));
  box.setText(ToQString(request.Text));
  switch (request.Type) {
    case fw::mtWarning: box.setIcon(QMessageBox::Warning); break;
    case fw::mtError: box.setIcon(QMessageBox::Critical); break;
    case fw::mtInformation: box.setIcon(QMessageBox::Information); break;
    case fw::mtConfirmation: box.setIcon(QMessageBox::Question); break;
    case fw::mtCustom: break;
  }
  std::vector<std::pair<QAbstractButton*, int32_t>> made;
  for (const ButtonMap& b : kButtons)
    if (request.Buttons.has(b.button)) {
      QAbstractButton* button = b.button == fw::mbAll ? box.addButton(QObject::tr("&All"), QMessageBox::YesRole)
                                                     : box.addButton(b.standard);
      made.emplace_back(button, b.result);
      if (b.button == fw::mbCancel) box.setEscapeButton(button);
    }
  // A request with no buttons still gets one: OK, answering mrOk.
  if (made.empty()) made.emplace_back(box.addButton(QMessageBox::Ok), fw::mrOk);
  // The box's own loop: what handlers let go of meanwhile waits for it (and its caller).
  fw::TDispatchScope scope;
  TDialogExec running(&box);
  box.exec();
  for (auto& [button, result] : made)
    if (box.clickedButton() == button) return result;
  // Reached when no mapped button was clicked, such as when the window is closed.
  return fw::CloseResult(request.Buttons);
}

bool TQtDialogService::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  QInputDialog dialog;
  dialog.setWindowTitle(ToQString(caption));
  dialog.setLabelText(ToQString(prompt));
  dialog.setTextValue(ToQString(value));
  fw::TDispatchScope scope;
  TDialogExec running(&dialog);
  // On rejection, value keeps what the caller passed in.
  if (dialog.exec() != QDialog::Accepted) return false;
  value = FromQString(dialog.textValue());
  return true;
}

int32_t TQtDialogService::ShowModal(fw::TCustomForm& form) { return form.RunModalLoop(); }

// ---- key state ----

bool TKeyStateFilter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* e = static_cast<QKeyEvent*>(event);
      // Auto-repeats are skipped, so a held key stays down without toggling.
      if (e->isAutoRepeat()) break;
      if (int vk = VirtualKeyOf(*e)) fw::SetKeyDown(vk, event->type() == QEvent::KeyPress);
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      const int vk = e->button() == Qt::LeftButton    ? fw::VK_LBUTTON
                     : e->button() == Qt::RightButton ? fw::VK_RBUTTON
                     : e->button() == Qt::MiddleButton ? fw::VK_MBUTTON
                                                      : 0;
      if (vk) fw::SetKeyDown(vk, event->type() == QEvent::MouseButtonPress);
      break;
    }
    case QEvent::ApplicationStateChange:
      // Any state other than active releases every key, since their releases won't reach this
      // application.
      if (QGuiApplication::applicationState() != Qt::ApplicationActive) fw::ReleaseAllKeys();
      break;
    default: break;
  }
  // The event is never consumed, so it still reaches its target.
  return QObject::eventFilter(watched, event);
}

}  // namespace qtfw
