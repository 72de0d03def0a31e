/*
 * Implements the scope of one running script call (an activation), the function-statement table
 * that tracks its running calls, and the registry that pools activations and owns function tables.
 * An activation keeps its variables in a flat vector searched by name, with a 64-bit sketch of
 * name bits filtering misses first. It falls back to its base symbol table and with-object only
 * when no slot matches. A function scope links its running activations newest first through
 * olderCall_, so lookups from an inner function see the newest call's variables. TJScopes hands
 * activations out of a pool in call order, takes them back, and trims spare entries once
 * TJPoolTrim says so.
 */
#include "script/core/activation.h"

#include <algorithm>

#include "script/core/tree.h"
#include "script/core/value_list.h"

namespace engine {


// ---------------------------------------------------------------------------------------------
// TJActivation

void TJActivation::AddCaptured(TJLocalSymbolTable* captured) {
  // A captured variable is added only where no slot of that name exists yet, so names already
  // present keep their values.
  captured->Variables().ForEach([this](const std::string& name, const TJValue& value) {
    if (!Slot(name)) Push(name, value);
  });
}

bool TJActivation::SelfIsAutomation() {
  // The class test runs once per with-object, because SetSelf resets selfKind_ to Unknown only
  // when a different non-null object comes in.
  if (selfKind_ == SelfKind::Unknown)
    selfKind_ = IsKnownClass(OwnWithObject(), TJKnownClass::ActiveX) ? SelfKind::Automation : SelfKind::Plain;
  return selfKind_ == SelfKind::Automation;
}

TJActivation::Variable& TJActivation::Push(std::string_view name, const TJValue& value, bool lasting) {
  // Reserve at least doubles the vector, so a run of pushes resizes only a few times.
  if (used_ == variables_.size()) Reserve(used_ + 1);
  Variable& v = variables_[used_];
  // A lasting name is a view into text that outlives the call. Any other name is copied into the
  // entry's own string and viewed there.
  if (lasting) {
    v.name = name;
    v.owned = false;
  } else {
    v.own.assign(name);
    v.name = v.own;
    v.owned = true;
  }
  // A push below preparedCount_ overwrites a prepared parameter name, so the cache is voided and
  // the next PrepareParameters runs Prepare again.
  if (used_ < preparedCount_) preparedFreed_ = kNotPrepared;  // a parameter's name went
  ++used_;
  // Bits are only ever added here; ClearForReuse resets the sketch to zero.
  sketch_ |= NameBitOf(name);
  v.value = value;
  return v;
}

void TJActivation::Reserve(size_t count) {
  if (count <= variables_.size()) return;
  // For example, 4 entries and a count of 5 grow to 8, while 4 entries and a count of 20 grow to
  // 20.
  variables_.resize(std::max(count, variables_.size() * 2));
  // Resize may move each own string, so every owned view is pointed at its entry's own copy again.
  for (Variable& v : variables_)
    if (v.owned) v.name = v.own;
}

void TJActivation::BindParameters(const TJStatement* first, TJValueList* args, int32_t count, bool distinct,
                                  bool take) {
  // Binding by place needs distinct names in an empty activation. Otherwise each parameter goes
  // through Declare, so of two equal names the later one's argument wins.
  if (!distinct || used_ != 0) return DeclareParameters(first, args, count);
  size_t parameters = 0;
  for (const TJStatement* p = first; p; p = p->Next) ++parameters;
  // Two parameters and five arguments bind 2 slots. Three parameters and one argument bind 1 slot,
  // and the other two stay undefined. A negative count binds none.
  size_t n = std::min(PrepareParameters(first, parameters), size_t(std::max(count, 0)));
  // args is read only when there is at least one value to bind.
  TJValue* items = n ? args->Items().data() : nullptr;
  for (size_t i = 0; i < n; ++i) {
    // With take, the arguments are moved out of args and left there in their moved-from state.
    if (take)
      variables_[i].value = std::move(items[i]);
    else
      variables_[i].value = items[i];
  }
}

void TJActivation::Prepare(const TJStatement* first, size_t count) {
  Reserve(count);
  size_t place = 0;
  uint64_t sketch = 0;
  // The names are views into the tree's Symbol text and are never owned; the values are left as
  // they are.
  for (const TJStatement* p = first; p; p = p->Next, ++place) {
    Variable& v = variables_[place];
    v.name = p->Expr->Symbol;
    v.owned = false;
    sketch |= p->Expr->NameBit();
  }
  preparedFor_ = first;
  // Saving the freed-stores count lets PrepareParameters notice when a statement store has let go
  // of the records these views point into.
  preparedFreed_ = TJStatementFactory::FreedStores();
  preparedCount_ = place;
  preparedSketch_ = sketch;
}

void TJActivation::DeclareParameters(const TJStatement* first, const TJValueList* args, int32_t count) {
  int32_t i = 0;
  for (const TJStatement* p = first; p; p = p->Next, ++i) {
    // A declaration without an expression is skipped but still uses up its argument index, since i
    // advances with p.
    if (!p->Expr) continue;
    if (i < count)
      Declare(p->Expr->Symbol, (*args)[i]);
    else
      Declare(p->Expr->Symbol, TJValue());
  }
}

void TJActivation::Declare(std::string_view name, const TJValue& value) {
  if (TJValue* slot = Slot(name)) {
    *slot = value;
    return;
  }
  Push(name, value);
}

void TJActivation::DeclareAt(std::string_view name, uint32_t& place, const TJValue& value) {
  if (TJValue* slot = SlotAt(name, place)) {
    *slot = value;
    return;
  }
  // Push will fill the entry at index used_, so that index is recorded before Push increments it.
  place = uint32_t(used_);
  Push(name, value);
}

void TJActivation::DeclareAt(const TJExpr* name, const TJValue& value) {
  if (TJValue* slot = SlotAt(name)) {
    *slot = value;
    return;
  }
  name->Place = uint32_t(used_);
  // The tree's text serves as a lasting name, with no copy.
  Push(name->Symbol, value, true);
}

TJValue* TJActivation::SlotSearch(const TJExpr* e, uint64_t bit) {
  TJValue* slot = SlotSearch(e->Symbol, bit, e->Place);
  if (slot) {
    const Variable& v = variables_[e->Place];
    // Only a tree-held name's address is cached, because an owned copy can move when Reserve
    // resizes.
    if (!v.owned) e->PlaceName = v.name.data();
  }
  return slot;
}

TJValue* TJActivation::SlotSearch(std::string_view name, uint64_t bit, uint32_t& place) {
  // A missing bit proves that no slot has this name, so the scan is skipped.
  if (!(sketch_ & bit)) return nullptr;
  for (size_t i = 0; i < used_; ++i) {
    if (SameName(variables_[i].name, name)) {
      place = uint32_t(i);
      return &variables_[i].value;
    }
  }
  return nullptr;
}

void TJActivation::CopyInto(TJLocalSymbolTable* table) const {
  for (size_t i = 0; i < used_; ++i) {
    const Variable& v = variables_[i];
    // Slots are copied first, then the base-table variables, each only where the name is absent,
    // so a slot wins over a base variable of the same name.
    if (!table->Variables().HasKey(v.name)) table->SetLocal(v.name, v.value);
  }
  const_cast<TJActivation*>(this)->Variables().ForEach([table](const std::string& name, const TJValue& value) {
    if (!table->Variables().HasKey(name)) table->SetLocal(name, value);
  });
}

bool TJActivation::FindHere(std::string_view name, TJValue& value) {
  uint32_t place = 0;
  if (TJValue* slot = SlotAt(name, place)) {
    value = *slot;
    return true;
  }
  // Base-table variables or an automation with-object need the general findHere.
  if (Variables().Count() || SelfIsAutomation()) return findHere(name, value);
  // The usual case, quickly: no variables beyond the slots, and a with-object asked by key.
  TJObject* self = OwnWithObject();
  if (!self || !self->HasKey(name)) return false;
  self->GetMember(name, false, nullptr, value);
  return true;
}

bool TJActivation::WithObjectLacks(std::string_view name) {
  TJObject* self = OwnWithObject();
  // With no with-object this is true. An automation object is treated as holding every name.
  return !self || (!SelfIsAutomation() && !self->HasKey(name));
}

bool TJActivation::SetHere(std::string_view name, const TJValue& value) {
  uint32_t place = 0;
  if (TJValue* slot = SlotAt(name, place)) {
    TJValue old = std::move(*slot);  // the old value may be what holds the new one
    *slot = value;
    return true;
  }
  return setHere(name, value);
}

bool TJActivation::Find(TJLocalSymbolTable*, std::string_view name, TJValue& value) {
  if (FindHere(name, value)) return true;
  // Passing this as the caller lets the owning function scope see that the lookup comes from
  // inside the body.
  if (TJLocalSymbolTable* parent = Parent()) return parent->Find(this, name, value);
  value.Clear();
  return false;
}

bool TJActivation::SetExisting(TJLocalSymbolTable*, std::string_view name, const TJValue& value) {
  if (SetHere(name, value)) return true;
  if (TJLocalSymbolTable* parent = Parent()) return parent->SetExisting(this, name, value);
  return false;
}

void TJActivation::Clear() {
  // Slot values are released newest first before the base table clears.
  ClearForReuse();
  TJLocalSymbolTable::Clear();
}

// ---------------------------------------------------------------------------------------------
// TJFunctionScope

void TJFunctionScope::Unlink(TJActivation* a) {
  // The walk stops at a's successor and relinks around a; an activation not in the chain is left
  // alone.
  for (TJActivation* c = newest_; c; c = c->olderCall_) {
    if (c->olderCall_ == a) {
      c->olderCall_ = a->olderCall_;
      return;
    }
  }
}

TJActivation* TJFunctionScope::NewestFor(TJLocalSymbolTable* caller) const {
  TJActivation* newest = newest_;
  if (!newest) return nullptr;
  if (caller == newest) return nullptr;
  // A lookup from any activation of this function has already searched that activation, so the
  // newest call is not consulted again.
  if (auto* call = dynamic_cast<TJActivation*>(caller); call && call->Owner() == this) return nullptr;
  return newest;
}

bool TJFunctionScope::Find(TJLocalSymbolTable* caller, std::string_view name, TJValue& value) {
  if (TJActivation* newest = NewestFor(caller); newest && newest->FindHere(name, value)) return true;
  // Most function tables hold no variables of their own: straight on to the enclosing scope.
  if (Variables().Count() == 0 && !OwnWithObject()) {
    if (TJLocalSymbolTable* parent = Parent()) return parent->Find(this, name, value);
    value.Clear();
    return false;
  }
  return TJLocalSymbolTable::Find(this, name, value);
}

bool TJFunctionScope::SetExisting(TJLocalSymbolTable* caller, std::string_view name, const TJValue& value) {
  if (TJActivation* newest = NewestFor(caller); newest && newest->SetHere(name, value)) return true;
  return TJLocalSymbolTable::SetExisting(this, name, value);
}

void TJFunctionScope::Clear() {
  newest_ = nullptr;
  TJLocalSymbolTable::Clear();
}

// ---------------------------------------------------------------------------------------------
// TJScopes

TJScopes::~TJScopes() { Clear(); }

void TJScopes::Grow() {
  // Each growth adds one activation and restarts the reuse count.
  pool_.push_back(std::make_unique<TJActivation>());
  poolSize_ = pool_.size();
  trim_.Trimmed();
}

void TJScopes::ReleaseOutOfOrder(TJActivation* a) {
  // This needs at least one activation in use. A is swapped into the top in-use place, keeping the
  // in-use prefix contiguous: releasing A from [A,B,C] gives [C,B,A] with 2 in use.
  size_t top = inUse_ - 1;
  for (size_t i = 0; i < top; ++i)
    if (pool_[i].get() == a) {
      std::swap(pool_[i], pool_[top]);
      break;
    }
  inUse_ = top;
  // Due needs more than kPoolLimit spare entries and more than 4×size reuses. A pool of 1000 with
  // 10 in use becomes due after 4001 reuses.
  if (trim_.Due(pool_.size(), inUse_, kPoolLimit)) Trim();
}

void TJScopes::Trim() {
  // Keeps inUse_ + kPoolLimit entries (10 in use keeps 266) and destroys the activations past
  // them.
  pool_.resize(inUse_ + kPoolLimit);
  poolSize_ = pool_.size();
  trim_.Trimmed();
}

TJLocalSymbolTable* TJScopes::FindTable(const TJStatement* statement) const {
  if (TJFunctionScope* table = tables_.Find(statement)) return table;
  // The root table is the fallback for statements that have no table here.
  return root_.FindFunctionTable(statement);
}

TJLocalSymbolTable* TJScopes::FunctionTable(const TJStatement* parentStatement, const TJStatement* statement) {
  if (TJFunctionScope* table = tables_.Find(statement)) return table;
  // The parent is null when there is no enclosing statement, or when FindTable finds no table for
  // it.
  TJLocalSymbolTable* parent = parentStatement ? FindTable(parentStatement) : nullptr;
  return tables_.Insert(statement, std::make_unique<TJFunctionScope>(parent));
}

void TJScopes::Forget(const TJStatement* statement) {
  // Out of the map before the table goes: its values may let go of more trees.
  std::unique_ptr<TJFunctionScope> table = tables_.Take(statement);
}

void TJScopes::Clear() {
  // All tables leave the map first and are destroyed afterwards, so their destruction never runs
  // while they are still in the map.
  std::vector<std::unique_ptr<TJFunctionScope>> tables = tables_.TakeAll();
  tables.clear();
}

}  // namespace engine
