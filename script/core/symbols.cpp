/*
 * Keeps the scopes of running scripts as a tree of symbol tables, where a name is looked up or
 * stored first in a table's own variables and with object and then in its parents. Function tables
 * also let a lookup that comes from outside see their newest activation first. The root owns one
 * table per function or module statement, plus a name index of modules. Serials from one counter
 * mark each table's contents and are renewed on clearing, so a remembered slot can be checked
 * against them.
 */
#include "script/core/symbols.h"

#include "script/core/error_table.h"
#include "script/core/exceptions.h"

namespace engine {

namespace {
// Serials start at 1, so zero is never the serial of a table.
uint64_t NextSerial() {
  static uint64_t serials = 0;
  return ++serials;
}
}  // namespace

// Every table gets a fresh serial when made, so no two tables share one.
TJLocalSymbolTable::TJLocalSymbolTable(TJLocalSymbolTable* parent, Kind kind)
    : kind_(kind), serial_(NextSerial()), parent_(parent) {}

// Inside a destructor a virtual call reaches only this class anyway; the root's destructor calls
// its own Clear to free its statement tables as well.
TJLocalSymbolTable::~TJLocalSymbolTable() { TJLocalSymbolTable::Clear(); }

bool TJLocalSymbolTable::findHere(std::string_view name, TJValue& value) {
  // Own variables win over a with object of the same scope.
  if (variables_.GetValue(name, value)) return true;
  if (TJObject* with = withObject_.get()) {
    // An automation object is asked without a HasKey check; a thrown EJThrow counts as not found
    // and the search goes on to the parent.
    if (IsKnownClass(with, TJKnownClass::ActiveX)) {
      try {
        with->GetMember(name, false, nullptr, value);
        return true;
      } catch (const EJThrow&) {
        // an automation object that lacks the name is simply not the one that has it
      }
    } else if (with->HasKey(name)) {
      // Other objects are read only after HasKey, so a missing member is never fetched.
      with->GetMember(name, false, nullptr, value);
      return true;
    }
  }
  return false;
}

// The caller argument is ignored here; each parent is asked with this table as caller, which lets
// a function table tell a call from one of its own children. On a miss the whole chain is walked
// and value is cleared, so callers never see a stale value.
bool TJLocalSymbolTable::Find(TJLocalSymbolTable*, std::string_view name, TJValue& value) {
  if (findHere(name, value)) return true;
  if (TJLocalSymbolTable* parent = Parent()) return parent->Find(this, name, value);
  value.Clear();
  return false;
}

bool TJLocalSymbolTable::setHere(std::string_view name, const TJValue& value) {
  if (TJValue* v = variables_.Find(name)) {
    // The old value is moved out and released only when this function returns, after the slot
    // already holds the new one.
    TJValue old = std::move(*v);
    *v = value;
    return true;
  }
  // The with object takes the write only for a key HasKey reports; unlike findHere there is no
  // automation case.
  if (TJObject* with = withObject_.get(); with && with->HasKey(name)) {
    with->PutMember(name, value, false, nullptr);
    return true;
  }
  return false;
}

// Walks parents with this table as caller and stops at the first scope that has the name; nothing
// is created.
bool TJLocalSymbolTable::SetExisting(TJLocalSymbolTable*, std::string_view name, const TJValue& value) {
  if (setHere(name, value)) return true;
  if (TJLocalSymbolTable* parent = Parent()) return parent->SetExisting(this, name, value);
  return false;
}

void TJLocalSymbolTable::Assign(std::string_view name, const TJValue& value, int kind) {
  // An existing variable anywhere up the chain is overwritten where it lives, so kind matters only
  // for a new name. Example: kind 1 with "x" already in the module scope updates the module's x
  // instead of adding a local.
  if (SetExisting(this, name, value)) return;
  if (kind == 1) SetLocal(name, value);
  else if (kind == 2) SetFunctionLocal(name, value);
  else SetGlobal(name, value);
}

void TJLocalSymbolTable::SetGlobal(std::string_view name, const TJValue& value) {
  // With no module or root table up the chain, the variable lands in this table.
  TJLocalSymbolTable* table = GetGlobalTable();
  (table ? table : this)->SetLocal(name, value);
}

void TJLocalSymbolTable::SetFunctionLocal(std::string_view name, const TJValue& value) {
  TJLocalSymbolTable* table = GetFunctionTable();
  if (!table) table = this;
  // When called directly, an existing variable of the function scope keeps its value; only a new
  // name is added.
  if (!table->variables_.HasKey(name)) table->SetLocal(name, value);
}

// The root counts as a module scope, so any chain that reaches the root ends there.
TJLocalSymbolTable* TJLocalSymbolTable::GetGlobalTable() {
  for (TJLocalSymbolTable* t = this; t; t = t->Parent())
    if (t->kind_ == Kind::Global || t->kind_ == Kind::Root) return t;
  return nullptr;
}

// Any kind but Local counts, so a module or the root serves as the function scope of top-level
// code.
TJLocalSymbolTable* TJLocalSymbolTable::GetFunctionTable() {
  for (TJLocalSymbolTable* t = this; t; t = t->Parent())
    if (t->kind_ != Kind::Local) return t;
  return nullptr;
}

// Starts at the parent, because GetWithObject checks the own with object first.
TJObject* TJLocalSymbolTable::withObjectBeyond() const {
  for (const TJLocalSymbolTable* t = Parent(); t; t = t->Parent())
    if (TJObject* o = t->withObject_.get()) return o;
  return nullptr;
}

TJLocalSymbolTable* TJLocalSymbolTable::NewChild(TJLocalSymbolTable* copyFrom, TJObject* withObject) {
  // Marks this table filled so that the next ClearContents frees the new child.
  filled_ = true;
  // The child is a plain Local table with this table as parent; it sits at the back of children_,
  // which FirstChild reads as the front.
  children_.push_back(std::make_unique<TJLocalSymbolTable>(this));
  TJLocalSymbolTable* child = children_.back().get();
  if (copyFrom) child->CopyFrom(copyFrom);
  child->SetWithObject(withObject);
  return child;
}

void TJLocalSymbolTable::DeleteFirstChild() {
  if (children_.empty()) return;
  // The child is moved into a local, so it is destroyed only after it has left children_.
  std::unique_ptr<TJLocalSymbolTable> child = std::move(children_.back());
  children_.pop_back();
}

bool TJLocalSymbolTable::HasChild(const TJLocalSymbolTable* table) const {
  // Searched newest first.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it)
    if (it->get() == table) return true;
  return false;
}

void TJLocalSymbolTable::CopyFrom(TJLocalSymbolTable* table) {
  // Null or itself copies nothing; names already here keep their values, so copying twice adds
  // nothing.
  if (!table || table == this) return;
  filled_ = true;
  table->variables_.ForEach([this](const std::string& key, const TJValue& value) {
    if (!variables_.HasKey(key)) variables_.SetValue(key, value);
  });
}

// A table whose variables were never set keeps its serial: no slot of it can have been remembered.
void TJLocalSymbolTable::clearContents() {
  if (variables_.Count()) serial_ = NextSerial();
  while (!children_.empty()) DeleteFirstChild();
  if (temporaries_.Count()) temporaries_.Clear();
  if (variables_.Count()) variables_.Clear();
  filled_ = false;
}

void TJLocalSymbolTable::Clear() {
  // Unlike ClearContents, this renews the serial even when no variables were set, and it drops the
  // with object link.
  serial_ = NextSerial();
  ClearContents();
  withObject_.reset();
}

bool TJFunctionSymbolTable::Find(TJLocalSymbolTable* caller, std::string_view name, TJValue& value) {
  TJLocalSymbolTable* newest = FirstChild();
  // A lookup from any child of this table skips this step. One from outside, such as a nested
  // function's table, reads the newest activation's variables and with object before the
  // function's own.
  if (newest && caller != newest && !HasChild(caller) && newest->findHere(name, value)) return true;
  return TJLocalSymbolTable::Find(this, name, value);
}

bool TJFunctionSymbolTable::SetExisting(TJLocalSymbolTable* caller, std::string_view name, const TJValue& value) {
  TJLocalSymbolTable* newest = FirstChild();
  // Writes follow the same rule as Find, so an outside writer updates an existing variable of the
  // newest activation before the function table's own.
  if (newest && caller != newest && !HasChild(caller) && newest->setHere(name, value)) return true;
  return TJLocalSymbolTable::SetExisting(this, name, value);
}

TJRootSymbolTable::~TJRootSymbolTable() { TJRootSymbolTable::Clear(); }

TJLocalSymbolTable* TJRootSymbolTable::FindFunctionTable(const TJStatement* statement) const {
  auto it = functionTables_.find(statement);
  // Null for a statement whose table was never made.
  return it == functionTables_.end() ? nullptr : it->second.get();
}

TJLocalSymbolTable* TJRootSymbolTable::GetFunctionTable(const TJStatement* parentStatement, const TJStatement* statement) {
  // A statement keeps one table until Clear, and every later call returns it.
  if (TJLocalSymbolTable* t = FindFunctionTable(statement)) return t;
  // The parent link is set only if the parent statement's table already exists; otherwise the new
  // table has no parent and lookups from it end there.
  TJLocalSymbolTable* parent = parentStatement ? FindFunctionTable(parentStatement) : nullptr;
  auto table = std::make_unique<TJFunctionSymbolTable>(parent);
  TJLocalSymbolTable* result = table.get();
  functionTables_[statement] = std::move(table);
  return result;
}

TJLocalSymbolTable* TJRootSymbolTable::AddModule(std::string_view name, const TJStatement* statement) {
  auto table = std::make_unique<TJGlobalSymbolTable>(this);
  TJLocalSymbolTable* result = table.get();
  // The statement's old table, if any, stays alive in replaced until this function returns.
  std::unique_ptr<TJLocalSymbolTable> replaced = std::move(functionTables_[statement]);
  functionTables_[statement] = std::move(table);
  modules_.emplace(std::string(name), result);  // the first module of a name keeps it
  // Index entries that point at the replaced table are dropped before it is freed, so the map
  // keeps no pointer to a freed table.
  if (replaced) {
    for (auto it = modules_.begin(); it != modules_.end();) {
      if (it->second == replaced.get()) it = modules_.erase(it); else ++it;
    }
  }
  return result;
}

TJLocalSymbolTable* TJRootSymbolTable::GetModule(std::string_view name) const {
  auto it = modules_.find(name);
  if (it == modules_.end()) ThrowError(jeNamespaceNotFound, {name});
  return it->second;
}

void TJRootSymbolTable::Clear() {
  // Own children, variables and with object go first.
  TJLocalSymbolTable::Clear();
  modules_.clear();
  // The tables are moved out and the member is emptied before they are destroyed, so code that
  // runs while a table is freed finds none in functionTables_. modules_ is already empty by then,
  // so it points at none of them either.
  auto tables = std::move(functionTables_);
  functionTables_.clear();
  tables.clear();
}

}  // namespace engine
