/*
 * Script-side base for socket objects: it registers the timeout, debug and byte-count properties,
 * turns socket library callbacks into script events, and gathers received text into a growable
 * string rep that is handed to a script value. Guarded runs a library call under a busy flag that
 * rejects nested calls and turns any other failure into an ESocketError. FireStatus stores an
 * abort or exit raised inside a status handler in pendingStop_, and Guarded raises it again after
 * the call. A receiver is fed by Room then Grew for each chunk, and TakeInto hands the buffer
 * over.
 */
#include "script/host/base_socket_object.h"

#include <algorithm>

#include "net/socket.h"
#include "platform/rt/persistent.h"
#include "script/core/exceptions.h"
#include "script/core/value_list.h"
#include "script/host/file_name.h"
#include "script/stdlib/boolean_object.h"

namespace host {

using namespace engine;

const rt::ClassInfo& TJBaseSocketObject::StaticClassInfo() {
  // Built once on first use; the static local gives thread-safe one-time setup.
  static const rt::ClassInfo& info =
      rt::ClassBuilder<TJBaseSocketObject>("TJBaseSocketObject", &TJObject::StaticClassInfo())
          .property("timeout", &TJBaseSocketObject::GetTimeout, &TJBaseSocketObject::SetTimeout)
          .property("debug", &TJBaseSocketObject::Debug, &TJBaseSocketObject::SetDebug)
          .property("bytesRead", &TJBaseSocketObject::BytesRead)
          .property("bytesTotal", &TJBaseSocketObject::BytesTotal)
          .property("bytesWrote", &TJBaseSocketObject::BytesWrote)
          .build();
  return info;
}

TJBaseSocketObject::TJBaseSocketObject(TJBaseEngine* engine, TJValueList* param) : TJObject(engine, param) {}

// The sink belongs to the engine that is clearing.
void TJBaseSocketObject::Dispose() {
  PrintHook = nullptr;
  TJObject::Dispose();
}

// Path resolution failures are reported as ESocketError with the given message.
const std::string& TJBaseSocketObject::LocalFile(const std::string& name, const char* failure) {
  return SystemPath(name, "ESocketError", failure);
}

void TJBaseSocketObject::Guarded(const char* failure, const std::function<void()>& work) {
  TJKeepAlive keep(this);  // a handler may drop the script's last reference meanwhile
  // A nested call is refused before the flag is set, so the outer call's busy state is left
  // intact.
  if (busy_) ThrowError("ESocketError", failure);
  // Clearing pendingStop_ on entry drops a stale stop from an earlier call. The destructor resets
  // both fields on every exit path, thrown ones included.
  struct BusyFlag {
    TJBaseSocketObject* self;
    explicit BusyFlag(TJBaseSocketObject* s) : self(s) {
      self->busy_ = true;
      self->pendingStop_ = nullptr;
    }
    ~BusyFlag() {
      self->busy_ = false;
      self->pendingStop_ = nullptr;
    }
  } flag(this);
  try {
    work();
  } catch (const EJAbort&) {
    throw;
  } catch (const EJStatement&) {
    throw;  // exit
  } catch (...) {
    // A stop raised in a status handler was swallowed by the library: it wins over the failure.
    if (pendingStop_) std::rethrow_exception(pendingStop_);
    ThrowError("ESocketError", failure);
  }
  // The work returned normally, but a status handler's stop was swallowed on the way, so it is
  // raised here.
  if (pendingStop_) std::rethrow_exception(pendingStop_);
}

// --- received texts ---

TScriptTextReceiver::~TScriptTextReceiver() {
  if (rep_) TJStringRep::Free(rep_);
}

void TScriptTextReceiver::Reserve(size_t capacity) {
  rep_ = TJStringRep::Reserve(rep_, capacity);
  net::AdviseHugePages(rep_->data, rep_->capacity);
}

char* TScriptTextReceiver::Room(size_t size) {
  size_t held = rep_ ? rep_->size : 0;
  size_t needed = held + size;
  if (!rep_ || needed > rep_->capacity) {
    // With no rep, exactly the needed size is reserved. For capacity 100, size 90 and a 20-byte
    // request: needed is 110 and doubled is 200, so min(max(110, 200), kMaxSize) gives 200. A need
    // above kMaxSize is passed on as is.
    size_t doubled = rep_ ? size_t(rep_->capacity) * 2 : needed;
    Reserve(needed > TJStringRep::kMaxSize ? needed : std::min(std::max(needed, doubled), TJStringRep::kMaxSize));
  }
  return rep_->data + held;
}

void TScriptTextReceiver::Grew(size_t count) {
  if (!rep_) return;
  // The count is narrowed to uint32_t. The terminator keeps the text null-terminated after each
  // chunk, and a call with no rep is ignored.
  rep_->size += uint32_t(count);
  rep_->data[rep_->size] = '\0';
}

// Reserves exactly the held size plus more, with no doubling.
void TScriptTextReceiver::Expect(size_t more) { Reserve((rep_ ? rep_->size : 0) + more); }

void TScriptTextReceiver::TakeInto(TJValue& value) {
  if (rep_ && rep_->size > 0) {
    // A non-empty rep passes to the value; an empty or missing one yields an empty string and is
    // freed.
    value.SetStringRep(rep_);
  } else {
    value.SetString({});
    if (rep_) TJStringRep::Free(rep_);
  }
  // The receiver always ends empty, so the next Room starts a fresh rep.
  rep_ = nullptr;
}

// --- events ---

void TJBaseSocketObject::HookSocketEvents(net::TgSocket& socket) {
  socket.OnStatus = [this](net::TgSocket&, const std::string& text) { FireStatus(text); };
  socket.OnConnect = [this](net::TgSocket&) { FireEvent("onConnect"); };
  socket.OnDisconnect = [this](net::TgSocket&) { FireEvent("onDisconnect"); };
  socket.OnSocketError = [this](net::TgSocket&, int code, const std::string& name) {
    // The code wraps through uint16_t: -1 becomes 65535 and 70000 becomes 4464.
    FireEvent("onError", {TJValue::Integer(int32_t(uint16_t(code))), TJValue::String(name)});
  };
  socket.OnRead = [this](net::TgSocket&, int count, bool& cancel) { FireCountEvent("onRead", count, cancel); };
  socket.OnWrite = [this](net::TgSocket&, int count, bool& cancel) { FireCountEvent("onWrite", count, cancel); };
}

void TJBaseSocketObject::UnhookSocketEvents(net::TgSocket& socket) {
  socket.OnStatus = nullptr;
  socket.OnConnect = nullptr;
  // Clears more handlers than HookSocketEvents sets.
  socket.OnConnectFailed = nullptr;
  socket.OnNeedConnect = nullptr;
  socket.OnDisconnect = nullptr;
  socket.OnSocketError = nullptr;
  socket.OnHostResolved = nullptr;
  socket.OnResolveError = nullptr;
  socket.OnRead = nullptr;
  socket.OnWrite = nullptr;
  socket.OnReadReady = nullptr;
  socket.OnAccept = nullptr;
  socket.OnIdle = nullptr;
}

void TJBaseSocketObject::FireEvent(std::string_view name, std::initializer_list<TJValue> extra) {
  // Skipped when disposed or when no handler exists; the object itself is always the first
  // argument.
  if (IsDisposed() || !IsCallEvent(name)) return;
  TJValueList args;
  args.AddObject(this);
  for (const TJValue& v : extra) args.Add(v);
  TJValue result;
  CallEvent("", name, &args, result);
}

void TJBaseSocketObject::FireStatus(const std::string& text) {
  if (debug_ && PrintHook) PrintHook(text);
  // The library swallows whatever a status handler raises; an abort or exit is kept and raised
  // again once the library call is over.
  try {
    FireEvent("onStatus", {TJValue::String(text)});
  } catch (const EJAbort&) {
    // Only the first stop is kept; rethrowing lets the library unwind as it would anyway.
    if (!pendingStop_) pendingStop_ = std::current_exception();
    throw;
  } catch (const EJStatement&) {
    if (!pendingStop_) pendingStop_ = std::current_exception();
    throw;
  }
}

void TJBaseSocketObject::FireCountEvent(std::string_view name, int count, bool& cancel) {
  if (IsDisposed() || !IsCallEvent(name)) return;
  TJValueList init;
  // Cancel is boxed so the handler can change it. It is read back on both paths, so a change made
  // before a throw still reaches the library.
  init.AddBool(cancel);
  auto* box = TJObject::Create<stdlib::TJBooleanObject>(Engine(), &init);
  TJValueList args;
  args.AddObject(this);
  args.AddInteger(count);
  args.AddObject(box);  // the list holds the box for the call
  TJValue result;
  try {
    CallEvent("", name, &args, result);
  } catch (...) {
    cancel = box->Bool();
    throw;
  }
  cancel = box->Bool();
}

}  // namespace host
