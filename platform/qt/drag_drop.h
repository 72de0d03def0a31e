// Drag and drop on Qt: windows of controls with a drop target accept files (URLs of local files)
// and text from other programs; drags out of the program carry file URLs or plain text. Drags
// between the program's own controls stay inside it: the control under the mouse is the widget
// there, and the drag holds the mouse through an event filter on the application.
#pragma once

#include <QObject>

class QMimeData;

#include "platform/fw/control_drag.h"
#include "platform/fw/drag_drop.h"

namespace qtfw {

class TQtDragDropService : public QObject, public fw::IDragDropService {
 public:
  void Register(fw::TWinControl& control) override;
  void Revoke(fw::TWinControl& control) override;
  bool StartDrag(const fw::TDragData& data, fw::TDropEffect allowed) override;

  // What a drop event offers, as the framework sees it; false when it offers neither files nor
  // text.
  static bool DataOf(const QMimeData* mime, fw::TDragData& data);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

class TQtControlDragService : public QObject, public fw::IControlDragService {
 public:
  ~TQtControlDragService() override;
  fw::TControl* ControlAt(const fw::TControl& from, fw::TPoint p, fw::TPoint& client) override;
  void BeginCapture() override;
  void EndCapture() override;
  void ShowDragCursor(fw::TCursor cursor) override;
  int32_t DragThreshold() const override;

  // The enabled control whose widget is under the global point, with the point in its client
  // coordinates; null over none of the program's controls.
  static fw::TControl* ControlAtGlobal(QPoint global, fw::TPoint& client);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool capturing_ = false;
};

}  // namespace qtfw
