/*
 * Holds the engine's object factory and hands every object the factory registers to the virtual
 * NewObjectHook. Creates objects by registered class name, raising jeCreateObject for an unknown
 * name. Calls native handlers only, and builds an Array from a value list.
 */
#include "script/core/base_engine.h"

#include "script/core/error_table.h"
#include "script/core/exceptions.h"
#include "script/core/function.h"
#include "script/core/value.h"
#include "script/core/value_list.h"

namespace engine {

TJBaseEngine::TJBaseEngine() : factory_(std::make_unique<TJObjectFactory>(this)) {
  factory_->OnNewObject = [this](TJObject* object) { NewObjectHook(object); };
}

// The factory's objects are cleared while the engine still exists, before factory_ itself is
// destroyed.
TJBaseEngine::~TJBaseEngine() { factory_->ClearObjects(); }

TJObject* TJBaseEngine::MakeObject(std::string_view name, TJValueList* args) {
  const TJClass* cls = factory_->GetClass(name);
  if (!cls) ThrowError(jeCreateObject, {name});
  return RunNative([name] { return name; }, "create", [&] { return cls->create(this, args, true); });
}

void TJBaseEngine::ImportObject(std::string_view name, const TJClass& cls) { factory_->RegistClass(name, cls); }

void TJBaseEngine::RaisePendingExit() const { throw EJExit(pendingExitCode_); }

void TJBaseEngine::CallHandler(const TJValue& handler, TJValueList* args, TJValue& result, TJObject*) {
  result.Clear();
  IJFunction* f = handler.vFunction();
  // A missing or non-native handler leaves result cleared.
  if (f && f->GetFuncType() == ftNative) CallNative(f, args, result);
}

TJObject* TJBaseEngine::MakeArray(const TJValueList& items) {
  TJObject* array = MakeObject("Array", nullptr);
  // The keep-alive holds the array for the length of the stores.
  TJKeepAlive keep(array);
  for (int32_t i = 0; i < items.Count(); ++i) {
    // An indexed store by number where the class takes one, else by the index's text.
    if (!array->WriteItem(TJValue::Integer(i), items[i])) array->PutMember(std::to_string(i), items[i], true, nullptr);
  }
  return array;
}

}  // namespace engine
