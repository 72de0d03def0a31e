// Expressions: operators in their fixed evaluation order, names, typeof and the conditions of
// statements. Assignment, member access, calls and function values have files of their own.
#include <cmath>
#include <memory>
#include <typeinfo>

#include "script/core/engine.h"
#include "script/core/error_table.h"
#include "script/core/evaluator_shared.h"
#include "script/core/exceptions.h"
#include "script/core/factory.h"

namespace engine {

namespace {

bool IsArithmetic(TJExprCode code) {
  return (code >= ecAdd && code <= ecIntDiv) || (code >= ecShl && code <= ecUShr) ||
         (code >= ecBitAnd && code <= ecBitOr);
}

bool IsNumber(TJValueType t) { return t == vtInteger || t == vtDouble; }
double NumberOf(const TJValue& v) { return v.ValueType() == vtInteger ? double(v.vInteger()) : v.vDouble(); }

// The operators on two plain numbers, without the general conversions (same results).
[[gnu::always_inline]] inline bool FastNumeric(TJExprCode code, const TJValue& left, const TJValue& right, TJValue& out) {
  TJValueType lt = left.ValueType();
  TJValueType rt = right.ValueType();
  if (!IsNumber(lt) || !IsNumber(rt)) return false;
  if (lt == vtInteger && rt == vtInteger) {
    int32_t l = left.vInteger();
    int32_t r = right.vInteger();
    switch (code) {
      case ecLess: out.SetBool(l < r); return true;
      case ecGreater: out.SetBool(l > r); return true;
      case ecLessEqual: out.SetBool(l <= r); return true;
      case ecGreaterEqual: out.SetBool(l >= r); return true;
      case ecEqual:
      case ecStrictEqual: out.SetBool(l == r); return true;
      case ecNotEqual:
      case ecStrictNotEqual: out.SetBool(l != r); return true;
      case ecAdd: out.SetDouble(double(l) + double(r)); return true;
      case ecSub: out.SetDouble(double(l) - double(r)); return true;
      case ecMul: out.SetDouble(double(l) * double(r)); return true;
      default: return false;
    }
  }
  double l = NumberOf(left);
  double r = NumberOf(right);
  double d;
  switch (code) {
    case ecLess: out.SetBool(l < r); return true;
    case ecGreater: out.SetBool(l > r); return true;
    case ecLessEqual: out.SetBool(l <= r); return true;
    case ecGreaterEqual: out.SetBool(l >= r); return true;
    case ecEqual: out.SetBool(l == r); return true;
    case ecNotEqual: out.SetBool(l != r); return true;
    case ecAdd: d = l + r; break;
    case ecSub: d = l - r; break;
    case ecMul: d = l * r; break;
    default: return false;
  }
  if (std::isinf(d)) return false;  // the general routine decides the sign of an overflow
  out.SetDouble(d);
  return true;
}

// The comparisons of two texts read in place, without copies of either (same results).
[[gnu::always_inline]] inline bool FastText(TJExprCode code, const TJValue& left, const TJValue& right, TJValue& out) {
  if (left.ValueType() != vtString || right.ValueType() != vtString || code < ecLess || code > ecStrictNotEqual)
    return false;
  bool answer;
  if (!CompareTexts(code, left.vString(), right.vString(), answer)) return false;
  out.SetBool(answer);
  return true;
}

// Both operands read in place: plain numbers, or texts compared.
[[gnu::always_inline]] inline bool FastInPlace(TJExprCode code, const TJValue& left, const TJValue& right,
                                               TJValue& out) {
  return FastNumeric(code, left, right, out) || FastText(code, left, right, out);
}

// left op right into out. `left` is `leftScratch` when the left value is the operator's own, or a
// parameter's slot read in place (`inPlace`).
[[gnu::always_inline]] inline void Apply(TJExprCode code, const TJValue* left, TJValue& leftScratch, bool inPlace,
                                         const TJValue& right, TJValue& out) {
  if (FastNumeric(code, *left, right, out)) return;
  if (inPlace) {
    leftScratch = *left;  // the general routines may run script code that assigns the parameter
    left = &leftScratch;
  }
  // A text made by the left operand and held by nothing else (a + b + c ...) grows in place.
  if (code == ecAdd && left == &leftScratch && !inPlace && leftScratch.vStringRep() &&
      leftScratch.vStringRep()->refs == 1 && leftScratch.AppendString(right)) {
    out = std::move(leftScratch);
    return;
  }
  if (IsArithmetic(code))
    CalcBinary(code, *left, right, out);
  else
    CalcLogical(code, *left, right, out);
}

// The nodes of a run along left operands (see TJRun), top first: on the stack for the short runs
// of everyday code, on the heap for long ones. A step is a node and whatever is kept with it.
struct RunNode {
  explicit RunNode(const TJExpr* n) : node(n) {}
  const TJExpr* node;
};
struct RunOperand {
  explicit RunOperand(const TJExpr* n) : node(n) {}
  const TJExpr* node;
  const TJValue* right = nullptr;  // the value of the node's right operand
  TJValue value;                   // where that value is, unless it is a constant's
};

template <class Step>
class RunSteps {
 public:
  explicit RunSteps(const TJExpr* top) {
    TJRun run = RunOf(top->Code);
    size_t count = 1;
    for (const TJExpr* p = top->Left; RunOf(p->Code) == run; p = p->Left) ++count;
    if (count > kInline) steps_ = static_cast<Step*>(::operator new(count * sizeof(Step)));
    const TJExpr* p = top;
    for (size_t i = 0; i < count; ++i, p = p->Left) new (&steps_[i]) Step(p);
    count_ = count;
  }
  ~RunSteps() {
    std::destroy_n(steps_, count_);
    if (count_ > kInline) ::operator delete(steps_);
  }
  RunSteps(const RunSteps&) = delete;
  RunSteps& operator=(const RunSteps&) = delete;
  size_t size() const { return count_; }
  Step& operator[](size_t i) { return steps_[i]; }
  // The left operand of the lowest node: the run's first operand.
  const TJExpr* First() const { return steps_[count_ - 1].node->Left; }

 private:
  static constexpr size_t kInline = 6;
  alignas(Step) unsigned char inline_[kInline * sizeof(Step)];  // only the steps in use are made
  Step* steps_ = reinterpret_cast<Step*>(inline_);
  size_t count_ = 0;
};

}  // namespace

// The common forms go straight to their own routines; this stays small, so that the deep recursion
// of evaluation pays little for each level.
void TJEngine::Eval(const TJExpr* e, TJValue& out, unsigned flags) {
  if (!e) {
    out.Clear();
    return;
  }
  switch (e->Code) {
    case ecConstant:
      out = e->Value;
      return;
    case ecIdentifier:
      // A parameter, or a variable of the running call where the name was found last: read here,
      // the rest below.
      if (activation_) {
        if (e->Owner == parameters_) {
          out = activation_->ParameterValue(e->Parameter);
          return;
        }
        if (const TJValue* own = activation_->SlotIfAt(e)) {
          out = *own;
          return;
        }
      }
      EvalIdentifier(e, out);
      return;
    case ecCall:
      EvalCall(e, out);
      return;
    case ecMethodCall:
      EvalMethodCall(e, out);
      return;
    case ecMember:
      if (flags & efDelete) break;
      EvalMember(e, out);
      return;
    case ecThis:
      if (TJObject* self = ThisObject())
        out.SetObject(self);
      else
        out.SetNull();
      return;
    case ecAdd: case ecSub: case ecDiv: case ecMul: case ecMod: case ecIntDiv:
    case ecOrBoth: case ecAndBoth:
    case ecShl: case ecShr: case ecUShr:
    case ecLess: case ecGreater: case ecLessEqual: case ecGreaterEqual:
    case ecEqual: case ecNotEqual: case ecStrictEqual: case ecStrictNotEqual:
    case ecBitAnd: case ecBitXor: case ecBitOr:
      EvalBinary(e, out);
      return;
    default:
      break;
  }
  EvalOther(e, out, flags);
}

void TJEngine::EvalMember(const TJExpr* e, TJValue& out) {
  // The object read in place from `this` or a variable: nothing runs between that read and the copy
  // of the member.
  TJObject* holder = nullptr;
  if (e->Left->Code == ecThis) {
    holder = ThisObject();
  } else if (const TJValue* target = VariableSlot(e->Left)) {
    holder = target->vObject();
  }
  if (holder && ReadMemberInPlace(holder, e, out)) return;
  TJValue object;
  Eval(e->Left, object);
  GetMember(object, e, out);
}

// Every form Eval does not send on itself.
void TJEngine::EvalOther(const TJExpr* e, TJValue& out, unsigned flags) {
  switch (e->Code) {
    case ecComma: {
      if (RunOf(e->Left->Code) == TJRun::Comma) {
        EvalCommaRun(e, out, flags & efDeclare);
        return;
      }
      TJValue first;
      Eval(e->Left, first, flags & efDeclare);
      Eval(e->Right, out, flags & efDeclare);
      return;
    }
    case ecAssign:
      EvalAssign(e, out, flags);
      return;
    case ecPlus:
    case ecMinus:
    case ecBitNot: {
      TJValue operand;
      Eval(e->Left, operand);
      CalcUnary(e->Code, operand, out);
      return;
    }
    case ecThis:
      if (TJObject* self = ThisObject())
        out.SetObject(self);
      else
        out.SetNull();
      return;
    case ecMember: {
      TJValue object;
      Eval(e->Left, object);
      GetMember(object, e->Right->Symbol, out, flags & efDelete);
      return;
    }
    case ecSuperMember:
      ThrowError(jeSuperOutsideClass);
    case ecNew:
      EvalNew(e, out);
      return;
    case ecObject:
      EvalObjectLiteral(e, out);
      return;
    case ecArray:
      EvalArrayLiteral(e, out);
      return;
    case ecPreInc:
    case ecPreDec:
    case ecPostInc:
    case ecPostDec:
      EvalIncDec(e, out);
      return;
    case ecDelete:
      Eval(e->Left, out, efDelete);
      return;
    case ecVoid: {
      TJValue ignored;
      Eval(e->Left, ignored);
      out.SetNull();
      return;
    }
    case ecTypeof:
      EvalTypeof(e, out);
      return;
    case ecNot: {
      TJValue operand;
      Eval(e->Left, operand);
      out.SetBool(!Truth(operand));
      return;
    }
    case ecOr:
    case ecAnd: {
      if (RunOf(e->Left->Code) == TJRun::ShortCircuit) {
        EvalShortCircuitRun(e, out);
        return;
      }
      TJValue side;
      Eval(e->Left, side);
      out.SetBool(Decide(e, Truth(side), side));
      return;
    }
    case ecConditional:
      // The condition decided without a value made for it where it can be (see Condition).
      Eval(Condition(e->Left) ? e->Right : e->Third, out);
      return;
    case ecFunction:
      MakeFunction(e->Func, ftScript, out);
      return;
    case ecDeclare:
      Eval(e->Left, out, flags | efDeclare);
      return;
    case ecEmpty:
    case ecProperty: {
      TJValue ignored;
      if (e->Left) Eval(e->Left, ignored);
      if (e->Right) Eval(e->Right, ignored);
      out.Clear();
      return;
    }
    default:
      break;
  }
  if (e->Code >= ecMulAssign && e->Code <= ecOrAssign) {
    EvalCompound(e, out);
    return;
  }
  EvalBinary(e, out);
}

bool TJEngine::Condition(const TJExpr* e) {
  // A comparison of constants and parameters that are plain numbers needs no value made.
  if (e->Code >= ecLess && e->Code <= ecStrictNotEqual) {
    if (const TJValue* right = DirectOperand(e->Right)) {
      TJValue answer;
      if (const TJValue* left = DirectOperand(e->Left); left && FastInPlace(e->Code, *left, *right, answer))
        return answer.vBool();
    }
    if (e->RunLength < kOperatorLoop) return Comparison(e);
  }
  TJValue scratch;
  return Truth(Operand(e, scratch));
}

// The comparison as EvalBinaryInGeneral makes it, its answer taken as it is.
bool TJEngine::Comparison(const TJExpr* e) {
  TJValue rightScratch;
  const TJValue* right = &rightScratch;
  if (e->Right->Code == ecConstant)
    right = &e->Right->Value;
  else
    Eval(e->Right, rightScratch);
  TJValue leftScratch;
  const TJValue* left;
  bool inPlace = false;
  if (e->Left->Code == ecConstant) {
    left = &e->Left->Value;
  } else if ((left = ParameterSlot(e->Left))) {
    inPlace = true;
  } else {
    Eval(e->Left, leftScratch);
    left = &leftScratch;
  }
  TJValue answer;
  if (FastInPlace(e->Code, *left, *right, answer)) return answer.vBool();
  if (inPlace) {
    leftScratch = *left;  // the general routine may run script code that assigns the parameter
    left = &leftScratch;
  }
  CalcLogical(e->Code, *left, *right, answer);
  return Truth(answer);
}

void TJEngine::EvalBinary(const TJExpr* e, TJValue& out) {
  // Constants and parameters on both sides: read in place, nothing to evaluate (and so no order to
  // keep) when both are plain numbers.
  if (const TJValue* right = DirectOperand(e->Right)) {
    if (const TJValue* left = DirectOperand(e->Left); left && FastInPlace(e->Code, *left, *right, out)) return;
  }
  EvalBinaryInGeneral(e, out, false);
}

bool TJEngine::EvalBinaryInGeneral(const TJExpr* e, TJValue& out, bool thrownOk) {
  if (e->RunLength >= kOperatorLoop) return EvalOperatorRun(e, out, thrownOk);
  // The right operand first, then the left one. The left one, evaluated last, may be read in its
  // place when it is a parameter: nothing runs between that read and the arithmetic on numbers.
  TJValue rightScratch;
  const TJValue* rightValue = &rightScratch;
  if (e->Right->Code == ecConstant)
    rightValue = &e->Right->Value;
  else if (thrownOk ? EvalOrThrown(e->Right, rightScratch) : (Eval(e->Right, rightScratch), false))
    return true;
  const TJValue& right = *rightValue;
  TJValue leftScratch;
  const TJValue* left;
  bool inPlace = false;
  if (e->Left->Code == ecConstant) {
    left = &e->Left->Value;
  } else if ((left = ParameterSlot(e->Left))) {
    inPlace = true;
  } else {
    if (thrownOk ? EvalOrThrown(e->Left, leftScratch) : (Eval(e->Left, leftScratch), false)) return true;
    left = &leftScratch;
  }
  Apply(e->Code, left, leftScratch, inPlace, right, out);
  return false;
}

// A run of operators along left operands, ((a op b) op c) op d ..., in a loop: each operator's right
// operand first, from the last operator to the first, then the first operand, then the operators
// from the first on. That is the order recursion would give, without a native frame per operator.
bool TJEngine::EvalOperatorRun(const TJExpr* e, TJValue& out, bool thrownOk) {
  RunSteps<RunOperand> steps(e);
  size_t count = steps.size();
  for (size_t i = 0; i < count; ++i) {
    RunOperand& step = steps[i];
    const TJExpr* right = step.node->Right;
    step.right = &step.value;
    if (right->Code == ecConstant)
      step.right = &right->Value;
    else if (thrownOk ? EvalOrThrown(right, step.value) : (Eval(right, step.value), false))
      return true;
  }
  // The value so far alternates between two places: each operator reads one and makes the other.
  const TJExpr* first = steps.First();
  TJValue acc[2];
  size_t k = 0;
  const TJValue* left;
  bool inPlace = false;
  if (first->Code == ecConstant) {
    left = &first->Value;
  } else if ((left = ParameterSlot(first))) {
    inPlace = true;
  } else {
    if (thrownOk ? EvalOrThrown(first, acc[0]) : (Eval(first, acc[0]), false)) return true;
    left = &acc[0];
  }
  for (size_t i = count; i-- > 1; k ^= 1) {
    Apply(steps[i].node->Code, left, acc[k], inPlace, *steps[i].right, acc[k ^ 1]);
    left = &acc[k ^ 1];
    inPlace = false;
  }
  Apply(e->Code, left, acc[k], inPlace, *steps[0].right, out);
  return false;
}

// A run of || and && along left operands, in a loop: only as much as decides each answer is
// evaluated, and each answer is a Boolean (so is a single one's, see EvalOther).
void TJEngine::EvalShortCircuitRun(const TJExpr* e, TJValue& out) {
  RunSteps<RunNode> steps(e);
  TJValue side;
  Eval(steps.First(), side);
  bool answer = Truth(side);
  for (size_t i = steps.size(); i-- > 0;) answer = Decide(steps[i].node, answer, side);
  out.SetBool(answer);
}

// The answer of a || or && whose left operand gave `left`: the right operand is evaluated (into
// `scratch`) only when the left one does not decide.
bool TJEngine::Decide(const TJExpr* e, bool left, TJValue& scratch) {
  if (left == (e->Code == ecOr)) return left;
  Eval(e->Right, scratch);
  return Truth(scratch);
}

// A run of commas, in a loop: left to right, the last value the answer.
void TJEngine::EvalCommaRun(const TJExpr* e, TJValue& out, unsigned flags) {
  RunSteps<RunNode> steps(e);
  {
    TJValue ignored;
    Eval(steps.First(), ignored, flags);
  }
  for (size_t i = steps.size(); i-- > 1;) {
    TJValue ignored;
    Eval(steps[i].node->Right, ignored, flags);
  }
  Eval(e->Right, out, flags);
}

bool TJEngine::EvalItems(const TJExpr* e, TJValueList& list, bool thrownOk) {
  std::vector<TJValue>& items = list.Items();
  size_t n = e->Items.size();
  if (items.size() != n) items.resize(n);
  // Last to first, each into its own place.
  for (size_t i = n; i-- > 0;) {
    if (EvalArgument(e->Items[i], items[i])) {
      if (!thrownOk) RaiseThrown();
      return true;
    }
  }
  return false;
}

// A dispatcher only: every form goes on to a routine of its own, so that this frame, entered for
// every statement and argument, costs next to nothing.
bool TJEngine::EvalOrThrown(const TJExpr* e, TJValue& out) {
  if (e) {
    switch (e->Code) {
      case ecCall:
        EvalCall(e, out, true);
        return throwing_;
      case ecMethodCall:
        EvalMethodCall(e, out, true);
        return throwing_;
      case ecAssign:
        return AssignOrThrown(e, out);
      case ecAdd: case ecSub: case ecDiv: case ecMul: case ecMod: case ecIntDiv:
      case ecOrBoth: case ecAndBoth:
      case ecShl: case ecShr: case ecUShr:
      case ecLess: case ecGreater: case ecLessEqual: case ecGreaterEqual:
      case ecEqual: case ecNotEqual: case ecStrictEqual: case ecStrictNotEqual:
      case ecBitAnd: case ecBitXor: case ecBitOr:
        return BinaryOrThrown(e, out);
      default:
        break;
    }
  }
  Eval(e, out);
  return false;
}

bool TJEngine::AssignOrThrown(const TJExpr* e, TJValue& out) {
  if (AppendToVariable(e, out)) return false;
  TJValue value;
  if (EvalOrThrown(e->Right, value)) return true;
  Store(e->Left, value, 0);
  out = std::move(value);
  return false;
}

bool TJEngine::BinaryOrThrown(const TJExpr* e, TJValue& out) {
  if (const TJValue* right = DirectOperand(e->Right)) {
    if (const TJValue* left = DirectOperand(e->Left); left && FastNumeric(e->Code, *left, *right, out)) return false;
  }
  return EvalBinaryInGeneral(e, out, true);
}

void TJEngine::EvalIdentifier(const TJExpr* e, TJValue& out) {
  if (const TJValue* slot = NameSlot(e)) {
    out = *slot;
    return;
  }
  if (!current_->FindName(e->Symbol, out)) ThrowError(jeUndefinedName, {e->Symbol});
  RememberModuleHit(e);
}

// From a call's scope, the way to its module: the call's own variables (none by that name), its
// this (lacking the name: Global while its members are as they were, any other object asked
// again), the function's table (no variables, nothing in between) and the module (which holds the
// name). While that way looks the same, the name is the module's.
// From the module's own code (no block or with scope open), the module's own variables come
// first: a name found there stays there.
TJValue* TJEngine::ModuleHit(const TJExpr* e) {
  const TJExpr::ModuleHit& hit = e->Hit;
  if (!hit.slot || hit.engineEpoch != epoch_) return nullptr;
  if (activation_) return CallModuleHit(e);
  // The module's own variable, wherever the hit was found: module code asks its own table first.
  TJLocalSymbolTable* module = current_;
  if (hit.module != module || hit.moduleSerial != module->Serial() || module->ChildCount()) return nullptr;
  return hit.slot;
}

TJValue* TJEngine::CallModuleHit(const TJExpr* e) {
  const TJExpr::ModuleHit& hit = e->Hit;
  TJActivation* call = activation_;
  if (hit.code != call->Code()) return nullptr;
  TJFunctionScope* table = call->Owner();
  TJLocalSymbolTable* module = table->Parent();
  if (module != hit.module || module->Serial() != hit.moduleSerial || module->ChildCount()) return nullptr;
  if (call->Variables().Count() || table->Variables().Count() || table->OwnWithObject()) return nullptr;
  TJObject* self = call->OwnWithObject();
  if (self && self == global_.get() ? hit.globalEpoch != global_->MemberEpoch() : !call->WithObjectLacks(e->Symbol))
    return nullptr;
  return hit.slot;
}

void TJEngine::RememberModuleHit(const TJExpr* e) {
  if (!activation_) {
    TJLocalSymbolTable* module = current_;
    if (module->TableKind() != TJLocalSymbolTable::Kind::Global || module->ChildCount()) return;
    TJValue* slot = module->Variables().Find(e->Symbol);
    if (!slot) return;
    e->Hit = {nullptr, epoch_, 0, module, module->Serial(), slot};
    return;
  }
  TJActivation* call = activation_;
  if (call->Variables().Count() || call->SlotAt(e)) return;
  TJFunctionScope* table = call->Owner();
  if (table->Variables().Count() || table->OwnWithObject()) return;
  TJLocalSymbolTable* module = table->Parent();
  if (!module || module->TableKind() != TJLocalSymbolTable::Kind::Global || module->ChildCount()) return;
  TJObject* self = call->OwnWithObject();
  if (self && self == global_.get() ? global_->HasKey(e->Symbol) : !call->WithObjectLacks(e->Symbol)) return;
  TJValue* slot = module->Variables().Find(e->Symbol);
  if (!slot) return;
  e->Hit = {call->Code(), epoch_, global_->MemberEpoch(), module, module->Serial(), slot};
}

// The value of a name, read without raising the error a missing one raises (false then); a member
// as EvalMemberOrNothing reads it; any other operand evaluated as usual.
bool TJEngine::EvalIfPresent(const TJExpr* e, TJValue& out) {
  if (e->Code == ecIdentifier) {
    if (const TJValue* slot = NameSlot(e)) {
      out = *slot;
      return true;
    }
    if (!current_->FindName(e->Symbol, out)) return false;
    RememberModuleHit(e);
    return true;
  }
  if (!EvalMemberOrNothing(e, out)) Eval(e, out);
  return true;
}

void TJEngine::EvalTypeof(const TJExpr* e, TJValue& out) {
  TJValue value;
  try {
    if (!EvalIfPresent(e->Left, value)) value.Clear();
  } catch (const EJThrow& error) {
    const std::string& type = error.ErrorType;
    if (type != ErrorText(jeNameMissing).type && type != ErrorText(jeKeyMissing).type) throw;
    value.Clear();
  }
  out.SetString(TypeOf(&value));
}

}  // namespace engine
