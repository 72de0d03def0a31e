// Calls and indexes, the call of script and foreign functions, and function values (closures,
// class instances).
#include <algorithm>
#include <cassert>

#include "script/core/engine.h"
#include "script/core/error_table.h"
#include "script/core/evaluator_shared.h"
#include "script/core/exceptions.h"
#include "script/core/factory.h"

namespace engine {

namespace {

// The key of an index: the single argument's text, or the last one's when there are several.
std::string IndexKey(const TJValueList& args) {
  int32_t n = args.Count();
  return AsString(&args[n < 2 ? 0 : n - 1]);
}

}  // namespace

// The engine's String object goes to one text value at a time (likewise the Number and RegExp
// objects); while it is out, calls get one of their own. A fresh wrapper is made when no object of
// the kind can be had.
TJEngine::HostLoan::HostLoan(TJEngine& engine, const TJValue& value) : slot_(engine.hostSlot(value.ValueType())) {
  if (engine.PrimitiveHost(value)) {
    host_ = std::move(*slot_);
    host_->AdoptValue(value);
  } else {
    host_ = engine.ToObject(value);
  }
}

TJEngine::HostLoan::~HostLoan() {
  if (!slot_ || !host_ || host_->IsDisposed() || host_->RefCount() != 1) return;  // kept by the call: the keeper's now
  if (host_->AdoptValue(TJValue()) && !*slot_) *slot_ = std::move(host_);
}

// Kept small: a script's recursion through a named function passes here at every level.
void TJEngine::EvalCall(const TJExpr* e, TJValue& out, bool thrownOk) {
  const TJValue* slot = nullptr;
  if (e->Left->Code == ecIdentifier && (slot = NameSlot(e->Left))) {
    // A script function read in place: held by a reference of its own for the call, no copy of
    // the value. (A call that does not take the short way has evaluated nothing yet.)
    if (IJFunction* f = slot->vFunction()) {
      if (TJFunctionImpl* impl = f->Impl(); impl && impl->PlaceCall()) {
        TJFunctionRef keep(f);
        if (CallInPlace(impl, e, out, nullptr, thrownOk)) return;
      }
    }
  }
  EvalCallOf(e, slot, out, thrownOk);
}

void TJEngine::EvalCallOf(const TJExpr* e, const TJValue* slot, TJValue& out, bool thrownOk) {
  TJValue callee;
  if (slot)
    callee = *slot;
  else if (e->Left->Code == ecIdentifier)
    EvalIdentifier(e->Left, callee);
  else
    Eval(e->Left, callee);
  // A script function straight to its call (`callee` keeps it alive meanwhile).
  TJFunctionImpl* script = nullptr;
  if (IJFunction* f = callee.vFunction()) {
    if (TJFunctionImpl* impl = f->Impl(); impl && impl->Data().FuncType == ftScript) {
      if (CallInPlace(impl, e, out, nullptr, thrownOk)) return;
      script = impl;
    }
  }
  if (!script && e->Items.size() == 1) {
    // value[key]: the key evaluated on its own, an array's item or a plain object's member read
    // without a list.
    TJValue key;
    if (EvalOrThrown(e->Items[0], key)) {
      if (!thrownOk) RaiseThrown();
      return;
    }
    TJObject* object = callee.vObject();
    if (object && object->IsPlainObject() && key.ValueType() == vtString) {
      // A plain object's stored member: what GetMember of the key's text finds first (its ReadItem
      // answers false).
      if (const TJValue* v = object->StoredMember(TJMemberName::Of(key.vString()), e->Slot)) {
        out = *v;
        return;
      }
    }
    if (object && object->ReadItem(key, out)) return;
    ArgList args(this);
    args->Items().resize(1);
    args->Items()[0] = std::move(key);
    if (object) {
      TJKeepAlive keep(object);
      IndexByName(object, *args, out);
      return;
    }
    CallOrIndex(callee, *args, out);
    return;
  }
  ArgList args(this);
  if (EvalItems(e, *args, thrownOk)) return;
  if (script) {
    CallScript(script, args.get(), out, current_->GetWithObject(), thrownOk, true);
    return;
  }
  CallOrIndex(callee, *args, out);
}

void TJEngine::CallOrIndex(const TJValue& callee, TJValueList& args, TJValue& out) {
  switch (callee.ValueType()) {
    case vtFunction:
      CallFunction(callee, &args, out, current_->GetWithObject());
      return;
    case vtObject:
      IndexObject(callee.vObject(), args, out);
      return;
    case vtString: {
      HostLoan text(*this, callee);
      if (text.get()) {
        IndexObject(text.get(), args, out);
        return;
      }
      break;
    }
    default:
      break;
  }
  ThrowError(jeNotCallable);
}

// An automation object gets its one index typed too (a number reaches the server as a number).
static TJValueList* IndexParam(TJObject* object, TJValueList& args) {
  return args.Count() >= 2 || (args.Count() == 1 && IsKnownClass(object, TJKnownClass::ActiveX)) ? &args : nullptr;
}

void TJEngine::IndexObject(TJObject* object, TJValueList& args, TJValue& out) {
  TJKeepAlive keep(object);
  if (args.Count() == 1 && object->ReadItem(args[0], out)) return;
  IndexByName(object, args, out);
}

void TJEngine::IndexByName(TJObject* object, TJValueList& args, TJValue& out) {
  object->GetMember(IndexKey(args), true, IndexParam(object, args), out);
}

void TJEngine::IndexStore(const TJValue& target, TJValueList& args, const TJValue& value) {
  if (TJObject* object = target.vObject()) {
    TJKeepAlive keep(object);
    if (args.Count() == 1 && object->IsPlainObject() && args[0].ValueType() == vtString) {
      // What PutMember of the key's text does for a plain object.
      uint32_t anywhere = 0;
      object->PutPlainMember(TJMemberName::Of(args[0].vString()), value, anywhere);
      return;
    }
    if (args.Count() == 1 && object->WriteItem(args[0], value)) return;
    object->PutMember(IndexKey(args), value, true, IndexParam(object, args));
    return;
  }
  if (IsFunction(&target)) {
    args.Add(value);
    TJValue ignored;
    CallFunction(target, &args, ignored, nullptr, 2);
    return;
  }
  ThrowError(jeNotCallable);
}

// Kept small: a script's recursion through a method passes here at every level.
void TJEngine::EvalMethodCall(const TJExpr* e, TJValue& out, bool thrownOk) {
  TJValue object;
  Eval(e->Left, object);
  TJValue member;
  TJNativeMethod native = nullptr;
  if (!e->Site) e->Site = std::make_unique<TJMethodSite>();
  TJObject::TJMethodLookup found = FindMethod(object, e, member, native);
  if (found == TJObject::TJMethodLookup::Native) return NativeMethodCall(e, object, native, out, thrownOk);
  if (found == TJObject::TJMethodLookup::Member) {
    // A script function member of the object itself, the object as this.
    if (IJFunction* f = member.vFunction()) {
      if (TJFunctionImpl* impl = f->Impl(); impl && impl->Data().FuncType == ftScript) {
        if (TJObject* target = object.vObject(); target && CallInPlace(impl, e, out, target, thrownOk)) return;
      }
    }
  }
  MethodCallOf(e, object, member, native, found, out, thrownOk);
}

void TJEngine::MethodCallOf(const TJExpr* e, const TJValue& object, TJValue& member, TJNativeMethod native,
                            TJObject::TJMethodLookup found, TJValue& out, bool thrownOk) {
  TJRef<TJObject> self;
  switch (found) {
    case TJObject::TJMethodLookup::Native:
      NativeMethodCall(e, object, native, out, thrownOk);
      return;
    case TJObject::TJMethodLookup::Member:
      break;
    default:
      GetMember(object, e->Right->Symbol, member, false, &self);
      if (IJFunction* f = member.vFunction()) {
        // The object itself as this (or the wrapper the member came from); a text or number takes
        // the general way, which makes its wrapper after the arguments.
        TJObject* target = self ? self.get() : object.ValueType() == vtObject ? object.vObject() : nullptr;
        if (TJFunctionImpl* impl = f->Impl(); target && impl && impl->Data().FuncType == ftScript &&
                                              CallInPlace(impl, e, out, target, thrownOk))
          return;
      }
  }
  ArgList args(this);
  if (EvalItems(e, *args, thrownOk)) return;
  if (IJFunction* f = member.vFunction(); f && f->GetFuncType() == ftScript) {
    CallScript(f, args.get(), out, self ? self.get() : ToObject(object), thrownOk, true);
  } else if (IsFunction(&member)) {
    CallFunction(member, args.get(), out, self ? self.get() : ToObject(object));
  } else if (TJObject* indexed = member.vObject()) {
    IndexObject(indexed, *args, out);
  } else {
    ThrowError(jeNotCallable);
  }
}

void TJEngine::NativeMethodCall(const TJExpr* e, const TJValue& object, TJNativeMethod native, TJValue& out,
                                bool thrownOk) {
  ArgList args(this);
  if (EvalItems(e, *args, thrownOk)) return;
  CallDirect(object, e->Right->Symbol, native, args.get(), out);
}

TJRef<TJObject>* TJEngine::hostSlot(TJValueType type) {
  switch (type) {
    case vtString: return &textHost_;
    case vtInteger: case vtDouble: return &numberHost_;
    case vtRegExp: return &regexpHost_;
    default: return nullptr;
  }
}

TJObject* TJEngine::PrimitiveHost(const TJValue& value) {
  TJRef<TJObject>* slot = hostSlot(value.ValueType());
  if (!slot) return nullptr;
  if (*slot && !(*slot)->IsDisposed()) return slot->get();
  slot->reset();
  if (slot == &regexpHost_) {
    // Made from the class itself: a script's own function named RegExp is no part of the methods
    // that texts call with a regular-expression value.
    if (const TJClass* cls = Factory().GetClass("RegExp")) *slot = cls->create(this, nullptr, true);
    return slot->get();
  }
  const char* cls = slot == &textHost_ ? "String" : "Number";
  if (Factory().HasClass(cls)) *slot = MakeObject(cls, nullptr);
  return slot->get();
}

bool TJEngine::regExpNameTaken() {
  TJValue found;
  if (!current_ || !current_->FindName("RegExp", found)) return false;
  IJFunction* f = found.vFunction();
  return f && (f->GetFuncType() == ftScript || f->GetFuncType() == ftClass);
}

TJObject::TJMethodLookup TJEngine::LookupDirect(const TJValue& target, const TJExpr* nameNode, TJValue& member,
                                                TJNativeMethod& native, TJMethodSite* site) {
  const std::string& name = nameNode->Symbol;
  using Lookup = TJObject::TJMethodLookup;
  TJObject* object = target.vObject();
  bool plain = object && object->IsPlainObject();  // publishes nothing
  bool primitive = !plain && hostSlot(target.ValueType()) != nullptr;
  if (primitive) {
    // A method of a regular-expression value is that of the object MakeObject would make for it,
    // which a script's own function of the class's name makes: the general way then.
    if (target.ValueType() == vtRegExp && regExpNameTaken()) return Lookup::None;
    object = PrimitiveHost(target);
  } else if (!plain && (!object || !(object->IsPlainArray() || object->HasBaseMemberReads()))) {
    return Lookup::None;
  }
  if (!object || (nameNode->NameFlags & nfPrototype)) return Lookup::None;
  if (!plain) {
    const rt::ClassInfo& cls = object->ClassType();
    if (object->MayBePublished(name) && cls.findProperty(name)) return Lookup::None;
    // FindMethod counts on it.
    assert(!object->IsPlainArray() || !cls.findProperty(name) || rt::sameText(name, "length"));
  }
  if (primitive) {
    native = object->FindNative(nameNode->MemberName(), site);
    return native ? Lookup::Native : Lookup::None;
  }
  Lookup found = object->LookupMethod(nameNode->MemberName(), member, native, site);
  if (found == Lookup::None) ThrowError(jeNameMissing, {name});  // what GetMember raises
  return found;
}

void TJEngine::CallDirect(const TJValue& target, std::string_view name, TJNativeMethod method, TJValueList* args,
                          TJValue& out) {
  out.Clear();
  // After an exit in a handler, script code goes no further (see TJBaseEngine::ExitPending).
  if (ExitPending()) RaisePendingExit();
  if (hostSlot(target.ValueType())) {
    HostLoan host(*this, target);
    TJObject* self = host.get();
    if (!self) ThrowError(jeNotCallable);
    RunNative([self] { return self->Name(); }, name, [&] { (self->*method)(args, out); });
  } else {
    TJObject* self = target.vObject();
    if (!self) ThrowError(jeFunctionObjectGone, {name});  // disposed meanwhile
    TJKeepAlive keep(self);
    RunNative([self] { return self->Name(); }, name, [&] { (self->*method)(args, out); });
  }
  if (ExitPending()) RaisePendingExit();
}

void TJEngine::CallFunction(const TJValue& function, TJValueList* args, TJValue& result, TJObject* self,
                            int invokeKind) {
  IJFunction* f = function.vFunction();
  if (!f) ThrowError(jeNotCallable);
  TJFunctionRef keep(f);
  switch (f->GetFuncType()) {
    case ftScript:
      if (TJFunctionImpl* impl = f->Impl(); impl && CallWithValues(
                                                 impl, args ? args->Items().size() : 0,
                                                 [args](size_t i, TJValue& slot) { slot = args->Items()[i]; },
                                                 result, self))
        return;
      CallScript(f, args, result, self);
      return;
    case ftNative:
      CallNative(f, args, result);
      return;
    case ftActiveX:
    case ftDynaCall:
      CallForeign(f, args, result, invokeKind);
      return;
    default:
      ThrowError(jeFunctionTypeUnsupported);
  }
}

void TJEngine::CallFunction(const TJValue& function, const TJValue* const* args, size_t count, TJValue& result,
                            TJObject* self) {
  CallFilled(function, count, [args](size_t i, TJValue& slot) { slot = *args[i]; }, result, self);
}

void TJEngine::CallFunction(const TJValue& function, size_t count, TJArgFill fill, TJValue& result, TJObject* self) {
  CallFilled(function, count, fill, result, self);
}

template <class Fill>
void TJEngine::CallFilled(const TJValue& function, size_t count, const Fill& fill, TJValue& result, TJObject* self) {
  IJFunction* f = function.vFunction();
  if (TJFunctionImpl* impl = f ? f->Impl() : nullptr; impl && impl->Data().FuncType == ftScript) {
    TJFunctionRef keep(f);
    if (CallWithValues(impl, count, fill, result, self)) return;
  }
  // Every argument, in a list of the pool (whose values are undefined).
  ArgList list(this);
  std::vector<TJValue>& items = list->Items();
  items.resize(count);
  for (size_t i = 0; i < count; ++i) fill(i, items[i]);
  CallFunction(function, list.get(), result, self);
}

void TJEngine::CallForeign(IJFunction* f, TJValueList* args, TJValue& result, int invokeKind) {
  TJEngineExtensions& ext = EngineExtensions();
  if (f->GetFuncType() == ftActiveX && ext.CallActiveX) {
    ext.CallActiveX(*this, f, args, result, invokeKind);
  } else if (f->GetFuncType() == ftDynaCall && ext.CallDynaCall) {
    ext.CallDynaCall(*this, f, args, result);
  } else {
    ThrowError(jeFunctionTypeUnsupported);
  }
}

// Inlined into both ways of a call: a call level costs less stack and time.
[[gnu::always_inline]] inline void TJEngine::RunBody(const TJStatement* code, TJBodyShape shape, TJValue& result,
                                                     bool thrownOk) {
  // A body block opens no scope of its own: its statements run directly (as a step of its own
  // while a step hook counts statements).
  // A call that ends well leaves the caller's statement as the line an error reports; a throw
  // keeps the callee's.
  int32_t callerLine = CurrentLine;
  bool stepping = bool(OnStep);
  if (shape.returnOnly && !stepping) {
    // A body that only returns a value: the value straight into the result, as the return
    // statement would hand it over. (An error on the way may leave the result written in part:
    // every caller drops it then, and CallHandler, whose caller goes on, keeps it apart.)
    const TJStatement* body = shape.start;
    CurrentLine = body->Line;
    if (!body->Expr) {
      result.Clear();
    } else if (EvalOrThrown(body->Expr, result)) {
      result.Clear();
      if (!thrownOk) RaiseThrown();
      return;
    } else if (result.vFunction()) {
      CloseOver(result);
    }
    CurrentLine = callerLine;
    return;
  }
  Flow flow = Exec(stepping ? code->Second : shape.start, 0, nullptr);
  if (flow == Flow::Throw) {
    result.Clear();
    if (!thrownOk) RaiseThrown();
    return;
  }
  CurrentLine = callerLine;
  if (flow == Flow::Return)
    result = std::move(returnValue_);
  else
    result.Clear();
}

// A fresh scope for one call, back to the pool when the call ends (however it ends).
class TJEngine::CallFrame {
 public:
  explicit CallFrame(TJScopes& scopes) : scopes_(scopes), scope_(scopes.Acquire()) {}
  ~CallFrame() { scopes_.Release(scope_); }
  CallFrame(const CallFrame&) = delete;
  CallFrame& operator=(const CallFrame&) = delete;
  TJActivation* get() const { return scope_; }

 private:
  TJScopes& scopes_;
  TJActivation* scope_;
};

void TJEngine::CallScript(IJFunction* f, TJValueList* args, TJValue& result, TJObject* self, bool thrownOk,
                          bool ownArgs) {
  CheckStack();
  TJObject* bound;
  bool distinct = false;
  TJLocalSymbolTable* table;
  const TJStatement* code;
  TJLocalSymbolTable* captured;
  TJCallType mode;
  const TJStatement* parameters;
  if (TJFunctionImpl* impl = f->Impl()) {  // the usual case: the record read in place
    const TJFunctionData& data = impl->Data();
    bound = impl->GetThisObject();
    table = data.ParentTable.get();
    code = data.Code;
    captured = impl->GetLocalTable();
    mode = data.CallType;
    parameters = data.Parameter;
    distinct = data.DistinctParameters;
  } else {
    bound = f->GetThisObject();
    table = f->GetParentTable();
    code = f->GetCode();
    captured = f->GetLocalTable();
    mode = f->GetCallType();
    parameters = f->GetParameter();
  }
  if (bound) self = bound;
  auto* parent = table && table->IsFunctionScope() ? static_cast<TJFunctionScope*>(table) : nullptr;
  if (!parent || !code) ThrowError(jeFunctionGone, {f->GetName()});
  CallFrame frame(scopes_);
  TJActivation* scope = frame.get();
  scope->Open(parent, code, self, captured);
  CallGuard guard(this, scope);

  // Call mode takes this from the first argument; apply mode too, and the arguments from an array.
  TJValueList* effective = args;
  std::unique_ptr<TJValueList> shifted;
  TJObject* applied = nullptr;
  int32_t argc = args ? args->Count() : 0;
  if (mode != ctPlain && argc >= 1) {
    scope->SetSelf(ToObject((*args)[0]));
    shifted = std::make_unique<TJValueList>();
    effective = shifted.get();
    if (mode == ctCall) {
      for (int32_t i = 1; i < argc; ++i) shifted->Add((*args)[i]);
    } else if (argc >= 2) {
      applied = (*args)[1].vObject();
      if (!applied || !IsKnownClass(applied, TJKnownClass::Array))
        ThrowError(jeApplyArguments, {f->GetName()});
      for (int32_t i = 0, n = applied->GetCount(); i < n; ++i) {
        TJValue item;
        applied->GetItem(i, item);
        shifted->Add(std::move(item));
      }
    }
  }
  // The parameters first, in order (their slots are known to the body), then the arguments
  // array, which exists when the body names it (or when new objects are watched). Without that
  // array, a list no one else sees gives its values up to the parameters.
  bool needsArguments = (code->Flags & sfUsesArguments) || OnNewObject;
  bool take = !needsArguments && (ownArgs || shifted);
  scope->BindParameters(parameters, effective, effective ? effective->Count() : 0, distinct, take);
  if (needsArguments) {
    TJValue array;
    TJValueList none;
    array.SetObject(applied ? applied : NewArray(effective ? *effective : none));
    if (TJObject* a = array.vObject()) {
      IJFunction* callee = f;
      TJValue calleeValue;
      calleeValue.SetFunction(callee);
      a->PutMember("callee", calleeValue, false, nullptr);
    }
    scope->Declare("arguments", array);
  }
  RunBody(code, BodyShapeOf(code), result, thrownOk);
}

bool TJEngine::BindsByPlace(TJFunctionImpl* f) const {
  TJLocalSymbolTable* captured = f->GetLocalTable();
  return f->PlaceCall() && !OnNewObject && (!captured || !captured->Variables().Count());
}

template <class Fill>
bool TJEngine::CallWithValues(TJFunctionImpl* f, size_t count, const Fill& fill, TJValue& result, TJObject* self) {
  // Without its table the function's tree may be gone too: nothing of it is read here, and the
  // general way reports it.
  const TJFunctionData& data = f->Data();
  TJLocalSymbolTable* table = data.ParentTable.get();
  auto* parent = table && table->IsFunctionScope() ? static_cast<TJFunctionScope*>(table) : nullptr;
  if (!parent || !BindsByPlace(f)) return false;
  CheckStack();
  if (TJObject* bound = f->GetThisObject()) self = bound;
  CallFrame frame(scopes_);
  TJActivation* scope = frame.get();
  size_t n = std::min(scope->PrepareParameters(data.Parameter, data.ParameterCount), count);
  for (size_t i = 0; i < n; ++i) fill(i, scope->ParameterSlot(i));
  scope->Open(parent, data.Code, self, nullptr);
  CallGuard guard(this, scope);
  RunBody(data.Code, {data.BodyStart, data.ReturnOnly}, result, false);
  return true;
}

bool TJEngine::CallInPlace(TJFunctionImpl* f, const TJExpr* call, TJValue& result, TJObject* self, bool thrownOk) {
  if (!BindsByPlace(f)) return false;
  const TJFunctionData& data = f->Data();
  CheckStack();
  CallFrame frame(scopes_);
  TJActivation* scope = frame.get();
  // The arguments last to first, each into its parameter (past the parameters: evaluated, then
  // dropped). The scope is not open yet: nothing sees these variables before the body runs.
  size_t n = scope->PrepareParameters(data.Parameter, data.ParameterCount);
  TJValue extra;
  for (size_t i = call->Items.size(); i-- > 0;) {
    if (EvalOrThrown(call->Items[i], i < n ? scope->ParameterSlot(i) : extra)) {
      if (!thrownOk) RaiseThrown();
      return true;
    }
  }
  if (!self) self = current_->GetWithObject();  // a plain call: the with-object of the caller's scope
  if (TJObject* bound = f->GetThisObject()) self = bound;
  TJLocalSymbolTable* table = data.ParentTable.get();
  auto* parent = table && table->IsFunctionScope() ? static_cast<TJFunctionScope*>(table) : nullptr;
  if (!parent) ThrowError(jeFunctionGone, {data.Name});
  scope->Open(parent, data.Code, self, nullptr);
  CallGuard guard(this, scope);
  RunBody(data.Code, {data.BodyStart, data.ReturnOnly}, result, thrownOk);
  return true;
}

bool TJEngine::TestRegExp(TJObject* pattern, const TJValue& subject) {
  TJKeepAlive keep(pattern);
  TJValue test;
  pattern->GetMember("test", false, nullptr, test);
  TJValueList args{TJValue::String(AsString(&subject))};
  TJValue answer;
  CallFunction(test, &args, answer, pattern);
  return AsBool(&answer);
}

// ---------------------------------------------------------------------------------------------
// Function values

void TJEngine::MakeFunction(const TJStatement* record, TJFuncType type, TJValue& out) {
  IJFunction* f = NewFunction();
  out.SetFunction(f);
  f->SetFuncType(type);
  f->SetCode(record);
  if (type == ftScript) f->SetParameter(record->First);
  f->SetName(record->Expr ? record->Expr->Symbol : std::string());
  f->SetParentTable(scopes_.FunctionTable(record->Third, record));
  if (record->Flags & sfCodeString) static_cast<TJFunctionImpl*>(f)->SetTree(codeCache_.TreeOf(record));
}

// A returned script function takes a snapshot of the variables of the scope it leaves.
void TJEngine::CloseOver(TJValue& value) {
  if (!IsScriptFunction(&value)) return;
  IJFunction* copy = NewFunction();
  TJValue copyValue;
  copyValue.SetFunction(copy);
  copy->Assign(value.vFunction());
  if (!copy->GetLocalTable()) copy->SetLocalTable(new TJLocalSymbolTable(nullptr));
  if (activation_)
    activation_->CopyInto(copy->GetLocalTable());
  else
    copy->GetLocalTable()->CopyFrom(current_);
  value = std::move(copyValue);
}

TJObject* TJEngine::MakeClassInstance(std::string_view name, IJFunction* cls, TJValueList* args) {
  TJFunctionRef keepClass(cls);
  const TJStatement* record = cls->GetCode();
  const TJExpr* super = record->Expr->Left;
  // The superclass's instance first, made with the same arguments.
  TJObject* instance = super ? MakeObject(super->Symbol, args) : TJObject::Create<TJObject>(this, args, true);
  TJKeepAlive keep(instance);
  AddClassMembers(instance, record);
  TJValue constructor;
  if (instance->FindMember(name, constructor) && IsScriptFunction(&constructor)) {
    TJValue ignored;
    CallFunction(constructor, args, ignored, instance);
  }
  return instance;
}

void TJEngine::AddClassMembers(TJObject* instance, const TJStatement* record) {
  instance->RegistName(record->Expr->Symbol);
  // The field values are the class's code, run in the scope of whatever call makes the instance:
  // their names are looked up by name there, not read in place as the running function's own code
  // reads its variables (a variable's place and name are known by addresses in that function's
  // tree, which may go while the class's tree stays).
  ScopeGuard byName(this, current_, nullptr);
  auto declare = [&](const TJStatement* d) {
    TJValue value;
    if (d->Expr->Left)
      Eval(d->Expr->Left, value);
    else
      value.SetNull();  // a field without a value holds null
    instance->PutMember(d->Expr->Symbol, value, false, nullptr);
  };
  for (const TJStatement* m = record->First; m; m = m->Next) {
    switch (m->Kind) {
      case skFunction:
        if (m->Expr) {
          TJValue method;
          MakeFunction(m, ftScript, method);
          method.vFunction()->SetThisObject(instance);
          instance->RegistProperty(m->Expr->Symbol, method);
        }
        break;
      case skDeclarator:
        declare(m);
        break;
      case skVar:
        for (const TJStatement* d = m->First; d; d = d->Next) declare(d);
        break;
      default:
        break;  // static and global members belong to no instance
    }
  }
}

}  // namespace engine
