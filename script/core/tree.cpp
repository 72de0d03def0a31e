/*
 * Builds the parse tree of expressions and statements in storage owned by two factories.
 * Expression nodes are folded as they are made when their operands are constants, and each gets a
 * Depth that counts nesting levels. Member names are keyed for lookups. Statements form doubly
 * linked lists. A module, function or class record is opened by a Begin call that pushes it on a
 * stack and closed by the matching End call that pops and fills it, so Begin and End calls must
 * nest.
 */
#include "script/core/tree.h"

#include <algorithm>

#include "platform/rt/utf8.h"

namespace engine {

namespace {

// A missing operand adds no depth.
uint32_t DepthOf(const TJExpr* e) { return e ? e->Depth : 0; }

bool IsConstant(const TJExpr* e) { return e && e->Code == ecConstant; }

// The name node of a member access or method call learns what member lookups use.
void KeyMemberName(TJExpr* name) {
  // Only plain identifiers are keyed; any other name node is left as it is.
  if (!name || name->Code != ecIdentifier) return;
  const std::string& text = name->Symbol;
  name->Key = TJMemberName::Of(text);
  // The size test rejects most names before the string compare.
  if (text.size() == 9 && text == "prototype") name->NameFlags |= nfPrototype;
  // Any spelling that rt::sameText matches to "length" gets nfLengthText; only the exact
  // lower-case one also gets nfLength.
  if (text.size() == 6 && rt::sameText(text, "length"))
    name->NameFlags |= nfLengthText | (text == "length" ? nfLength : 0);
}

// Codes folded with the arithmetic routine and with the logical and comparison routine.
bool FoldsArithmetic(TJExprCode code) {
  // Tests whole ranges of TJExprCode, so these codes must stay contiguous and in this order in the
  // enum.
  return (code >= ecAdd && code <= ecIntDiv) || (code >= ecShl && code <= ecUShr) ||
         (code >= ecBitAnd && code <= ecBitOr);
}
bool FoldsLogical(TJExprCode code) {
  return (code >= ecOr && code <= ecAndBoth) || (code >= ecLess && code <= ecStrictNotEqual);
}

}  // namespace

// An integer constant gives its value, true gives 1 and false 0; anything else returns false and
// leaves value untouched.
bool ConstantDirectiveValue(const TJExpr* e, int32_t& value) {
  if (!IsConstant(e)) return false;
  if (IsInteger(&e->Value)) {
    value = e->Value.vInteger();
    return true;
  }
  if (IsBool(&e->Value)) {
    value = e->Value.vBool() ? 1 : 0;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Expressions

TJExpr* TJExprFactory::NewNode(TJExprCode code) {
  TJExpr& e = nodes_.Add();
  e.Code = code;
  return &e;
}

TJExpr* TJExprFactory::Make(TJExprCode code) { return NewNode(code); }

TJExpr* TJExprFactory::MakeUnary(TJExprCode code, TJExpr* operand) {
  // Folding reuses the operand node: no new node is made, and the operand is returned holding the
  // result.
  if ((code == ecPlus || code == ecMinus || code == ecBitNot) && IsConstant(operand)) {
    TJValue result;
    CalcUnary(code, operand->Value, result);
    operand->Value = std::move(result);
    return operand;
  }
  TJExpr* e = NewNode(code);
  e->Left = operand;
  e->Depth = DepthOf(operand) + 1;
  return e;
}

TJExpr* TJExprFactory::MakeBinary(TJExprCode code, TJExpr* left, TJExpr* right) {
  // Both sides must be constants and the code must be in one of the folded ranges; anything else
  // builds a node.
  if (IsConstant(left) && IsConstant(right) && (FoldsArithmetic(code) || FoldsLogical(code))) {
    // A text folded with what follows grows in place, so that a long chain of texts folds in time
    // that grows with its length.
    if (code == ecAdd && left->Value.AppendString(right->Value)) {
      // AppendString returning true means left now holds both texts; the right node's value is
      // emptied so its text is not kept twice.
      right->Value.Clear();
      return left;
    }
    TJValue result;
    if (FoldsArithmetic(code))
      CalcBinary(code, left->Value, right->Value, result);
    else
      CalcLogical(code, left->Value, right->Value, result);
    // The left node becomes the result; the right one is no longer referenced.
    left->Value = std::move(result);
    right->Value.Clear();
    return left;
  }
  TJExpr* e = NewNode(code);
  e->Left = left;
  e->Right = right;
  if (code == ecMember) KeyMemberName(right);
  // The left operand of a run is walked in the same loop as this node: no level deeper (but the
  // first few operators recurse).
  TJRun run = RunOf(code);
  bool sameRun = run != TJRun::None && left && RunOf(left->Code) == run;
  // RunLength counts the chain of run operators on the left and stops at 255, so the uint8_t never
  // wraps.
  if (run == TJRun::Operators) e->RunLength = uint8_t(std::min((sameRun ? left->RunLength : 0u) + 1, 255u));
  // A left operand of another run, or of none, always costs a level.
  bool walked = sameRun && (run != TJRun::Operators || e->RunLength >= kOperatorLoop);
  uint32_t leftDepth = DepthOf(left) + (walked ? 0 : 1);
  // Example: left Depth 3 and right Depth 1 give max(3, 2) = 3 when walked, and max(4, 2) = 4 when
  // not.
  e->Depth = std::max(leftDepth, DepthOf(right) + 1);
  return e;
}

TJExpr* TJExprFactory::MakeTernary(TJExprCode code, TJExpr* first, TJExpr* second, TJExpr* third) {
  TJExpr* e = NewNode(code);
  e->Left = first;
  e->Right = second;
  e->Third = third;
  // All three branches count, and the node adds one level.
  e->Depth = std::max({DepthOf(first), DepthOf(second), DepthOf(third)}) + 1;
  return e;
}

TJExpr* TJExprFactory::MakeList(TJExprCode code, TJExpr* left, TJExpr* right, std::vector<TJExpr*> items) {
  TJExpr* e = NewNode(code);
  e->Left = left;
  e->Right = right;
  if (code == ecMethodCall) KeyMemberName(right);
  uint32_t depth = std::max(DepthOf(left), DepthOf(right));
  // Depth is read from the items before they are moved into the node, because the vector is empty
  // after the move.
  for (const TJExpr* item : items) depth = std::max(depth, DepthOf(item));
  e->Depth = depth + 1;
  e->Items = std::move(items);
  return e;
}

TJExpr* TJExprFactory::MakeConstant(TJValue value) {
  TJExpr* e = NewNode(ecConstant);
  e->Value = std::move(value);
  return e;
}

TJExpr* TJExprFactory::MakeInteger(int32_t value) { return MakeConstant(TJValue::Integer(value)); }
TJExpr* TJExprFactory::MakeDouble(double value) { return MakeConstant(TJValue::Double(value)); }
TJExpr* TJExprFactory::MakeNull() { return MakeConstant(TJValue::Null()); }
TJExpr* TJExprFactory::MakeBool(bool value) { return MakeConstant(TJValue::Bool(value)); }
TJExpr* TJExprFactory::MakeString(const std::string& value) { return MakeConstant(TJValue::String(value)); }

TJExpr* TJExprFactory::MakeNaN() {
  TJValue v;
  v.SetNaN();
  return MakeConstant(std::move(v));
}

TJExpr* TJExprFactory::MakeRegExp(const std::string& text) {
  TJExpr* e = NewNode(ecConstant);
  // text holds the pattern, then a NUL, then the flags; without a NUL there are no flags. Example:
  // "ab", NUL, "gi" gives source "ab" and flags "gi".
  size_t nul = text.find('\0');
  std::string_view view(text);
  std::string_view source = nul == std::string::npos ? view : view.substr(0, nul);
  // At most seven flag characters are read; a NUL at the very end gives empty flags.
  std::string_view flags = nul == std::string::npos ? std::string_view() : view.substr(nul + 1, 7);
  BuildRegExp(e->Value, source, flags);
  return e;
}

TJExpr* TJExprFactory::MakeIdentifier(const std::string& name) {
  TJExpr* e = NewNode(ecIdentifier);
  e->Symbol = name;
  return e;
}

TJExpr* TJExprFactory::MakeThis() { return NewNode(ecThis); }

TJExpr* TJExprFactory::MakeProperty(TJExpr* key, TJExpr* value) {
  TJExpr* e = NewNode(ecProperty);
  e->Left = key;
  e->Right = value;
  e->Depth = std::max(DepthOf(key), DepthOf(value)) + 1;
  return e;
}

TJExpr* TJExprFactory::MakeSuperMember(TJExpr* name) {
  TJExpr* e = NewNode(ecSuperMember);
  e->Right = name;
  // Fixed depth, whatever the name node holds.
  e->Depth = 2;
  return e;
}

TJExpr* TJExprFactory::MakeFunction(TJStatement* function) {
  TJExpr* e = NewNode(ecFunction);
  e->Func = function;
  return e;
}

void TJExprFactory::Clear() {
  // Every node handed out was added to nodes_, and this clears that store.
  nodes_.Clear();
}

// ---------------------------------------------------------------------------------------------
// Statements

TJStatement* TJStatementFactory::Make(TJStatementKind kind, int32_t line) {
  // Each record is added to records_ and handed out by address.
  TJStatement& s = records_.Add();
  s.Kind = kind;
  s.Line = line;
  return &s;
}

TJStatement* TJStatementFactory::FirstOf(TJStatement* s) {
  while (s && s->Prev) s = s->Prev;
  return s;
}

TJStatement* TJStatementFactory::LastOf(TJStatement* s) {
  while (s && s->Next) s = s->Next;
  return s;
}

void TJStatementFactory::Link(TJStatement* a, TJStatement* b) {
  // Either end may be null, which makes the other one the end of its list.
  if (a) a->Next = b;
  if (b) b->Prev = a;
}

TJStatement* TJStatementFactory::ModuleBegin(TJExpr* importName) {
  TJStatement* s = Make(skModule, 1);
  s->Expr = importName;
  open_.push_back(s);
  return s;
}

TJStatement* TJStatementFactory::ModuleEnd(TJStatement* first) {
  // Pops the innermost open statement, so this must pair with the Begin of that module; open_ must
  // not be empty.
  TJStatement* s = open_.back();
  open_.pop_back();
  s->First = first;
  return s;
}

TJStatement* TJStatementFactory::FunctionBegin(int32_t line) {
  TJStatement* s = Make(skFunction, line);
  // Third records the statement that is open when this one begins, taken before this one is
  // pushed.
  s->Third = Top();
  open_.push_back(s);
  return s;
}

TJStatement* TJStatementFactory::FunctionEnd(TJExpr* name, TJStatement* firstParameter,
                                             TJStatement* firstBodyStatement) {
  TJStatement* s = open_.back();
  open_.pop_back();
  s->Expr = name;
  // First heads the parameter list and Second the body list.
  s->First = firstParameter;
  s->Second = firstBodyStatement;
  return s;
}

TJStatement* TJStatementFactory::ClassBegin(int32_t line) {
  TJStatement* s = Make(skClass, line);
  s->Third = Top();
  open_.push_back(s);
  return s;
}

TJStatement* TJStatementFactory::ClassEnd(TJExpr* name, TJStatement* firstMember) {
  TJStatement* s = open_.back();
  open_.pop_back();
  s->Expr = name;
  s->First = firstMember;
  return s;
}

TJStatement* TJStatementFactory::OpenFunction() const {
  // Only the innermost open statement counts: a class that is open inside a function gives null.
  TJStatement* top = Top();
  return top && top->Kind == skFunction ? top : nullptr;
}

void TJStatementFactory::Clear() {
  open_.clear();
  if (!records_.Count()) return;
  records_.Clear();
  // freed_ grows only when records were really dropped; relaxed order makes the increment atomic
  // without ordering other memory.
  freed_.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine
