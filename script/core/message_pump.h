// What the engine needs of the host's message loop: one pass over pending window messages while a
// script pumps (`doEvents`, the engine's event loop after the program body), whether the
// application is shutting down, sleeping between passes, and ending the loops that wait for the
// user when the script ends. The console host uses the null pump below (nothing to pump, sleeping
// only); GUI hosts pass their own.
#pragma once

#include <cstdint>

#include "platform/rt/clock.h"

namespace engine {

class IMessagePump {
 public:
  virtual ~IMessagePump() = default;
  // Messages are only pumped on the application's main thread.
  virtual bool OnMainThread() const { return true; }
  virtual bool IsTerminating() const { return false; }
  virtual void ProcessPending() {}
  virtual void Sleep(uint32_t milliseconds) { rt::Sleep(milliseconds); }
  // The script ends (terminate() or exit() in a handler): the loops the host runs now on its behalf
  // (a modal form, a message box or another dialog, a popup menu) end as if cancelled. Loops that
  // start later run as usual.
  virtual void EndModalLoops() {}
};

// The pump of a host without windows.
IMessagePump& NullMessagePump();

}  // namespace engine
