/*
 * Implements the engine's own function value. The record setters keep a cached flag, placeCall_,
 * in step with the record by recomputing it after any change to the function type, call type,
 * parameters or code. Assign copies another function's record, bound object and captured scope.
 * BodyShapeOf reduces a function statement to the statements its body runs. CallNative invokes a
 * native method on its bound object, keeping both alive and raising a pending exit both before and
 * after the call.
 */
#include "script/core/function.h"

#include "script/core/base_engine.h"
#include "script/core/error_table.h"
#include "script/core/exceptions.h"
#include "script/core/symbols.h"
#include "script/core/tree.h"
#include "script/core/value.h"

namespace engine {

// Pointing impl_ at itself lets a holder of a bare IJFunction reach this record through the
// non-virtual Impl().
TJFunctionImpl::TJFunctionImpl() { impl_ = this; }

TJFunctionImpl::~TJFunctionImpl() = default;

TJLocalSymbolTable* TJFunctionImpl::GetParentTable() const { return data_.ParentTable.get(); }

void TJFunctionImpl::SetParentTable(TJLocalSymbolTable* table) { data_.ParentTable.reset(table); }

namespace {

// True when every parameter has a name and no two share one. Long lists are not checked (and take
// the general way): the check costs the square of their length.
bool DistinctNames(const TJStatement* first) {
  constexpr int kChecked = 32;
  int n = 0;
  for (const TJStatement* p = first; p; p = p->Next) {
    // A parameter without an expression makes the list count as not distinct, and so does reaching
    // a 33rd parameter.
    if (!p->Expr || ++n > kChecked) return false;
    // Each parameter is compared only with those before it: for a, b, a the third finds the first
    // and the result is false.
    for (const TJStatement* q = first; q != p; q = q->Next)
      if (q->Expr->Symbol == p->Expr->Symbol) return false;
  }
  return true;
}

}  // namespace

void TJFunctionImpl::SetParameter(const TJStatement* parameter) {
  data_.Parameter = parameter;
  data_.DistinctParameters = DistinctNames(parameter);
  // The count is rebuilt from the chain, so setting a null chain gives 0.
  data_.ParameterCount = 0;
  for (const TJStatement* p = parameter; p; p = p->Next) ++data_.ParameterCount;
  UpdatePlaceCall();
}

// placeCall_ depends on FuncType, CallType, Parameter and Code, so every setter of those fields
// ends here.
void TJFunctionImpl::UpdatePlaceCall() {
  TJBodyShape shape = BodyShapeOf(data_.Code);
  data_.BodyStart = shape.start;
  data_.ReturnOnly = shape.returnOnly;
  placeCall_ = data_.FuncType == ftScript && data_.CallType == ctPlain && data_.DistinctParameters && data_.Code &&
               !(data_.Code->Flags & sfUsesArguments);
}

void TJFunctionImpl::SetLocalTable(TJLocalSymbolTable* table) {
  if (table == localTable_.get()) return;
  localTable_.reset(table);
}

void TJFunctionImpl::Assign(IJFunction* other) {
  if (!other || other == this) return;
  // Copying the record brings over a CallType and FuncType that may differ, so the flag is
  // recomputed straight after.
  data_ = other->GetFuncData();
  UpdatePlaceCall();
  if (other->GetThisObject() != GetThisObject()) SetThisObject(other->GetThisObject());
  if (TJLocalSymbolTable* theirs = other->GetLocalTable()) {
    // The captured table is copied into a table this function owns, because SetLocalTable and
    // localTable_ take ownership.
    if (!localTable_) localTable_ = std::make_unique<TJLocalSymbolTable>(nullptr);
    localTable_->CopyFrom(theirs);
  }
}

IJFunction* NewFunction() { return new TJFunctionImpl; }

TJBodyShape BodyShapeOf(const TJStatement* code) {
  const TJStatement* body = code ? code->Second : nullptr;
  // A body made of one block with nothing after it is unwrapped, so `{ return x; }` counts as a
  // single return.
  if (body && body->Kind == skBlock && !body->Next) body = body->First;
  return {body, body && body->Kind == skReturn && !body->Next};
}

void CallNative(IJFunction* function, TJValueList* args, TJValue& result) {
  result.Clear();
  TJNativeMethod method = function->GetMethod();
  TJObject* self = function->GetThisObject();
  // Both the method and a live bound object are needed; otherwise the call raises
  // jeFunctionObjectGone with the function's name.
  if (!method || !self || self->IsDisposed())
    ThrowError(jeFunctionObjectGone, {function->GetName()});
  // These references keep the function and its object from being freed by the native itself during
  // the call.
  TJFunctionRef keepFunction(function);
  TJKeepAlive keepSelf(self);
  // After an exit in a handler, script code goes no further (see TJBaseEngine::ExitPending).
  TJBaseEngine* engine = self->Engine();
  if (engine && engine->ExitPending()) engine->RaisePendingExit();
  RunNative([self] { return self->Name(); }, function->GetName(), [&] { (self->*method)(args, result); });
  if (engine && engine->ExitPending()) engine->RaisePendingExit();
}

}  // namespace engine
