/*
 * Implements component ownership, naming, free notification and early withdrawal. An owner keeps
 * its components in components_: InsertComponent checks the name against the new siblings through
 * ValidateRename, detaches the component from any previous owner, then links it and sends
 * Notification(opInsert). Free notification is a two-way link kept in freeNotifies_ on both sides.
 * The destructor marks csDestroying, expires the liveness token, notifies every linked component,
 * frees the owned ones, then leaves its owner. Free runs BeforeDestruction once before delete, and
 * Withdraw announces a departure before the memory goes.
 */
#include "platform/fw/component.h"

#include <algorithm>

#include "platform/fw/dispatch.h"
#include "platform/fw/errors.h"
#include "platform/fw/reader.h"
#include "platform/fw/writer.h"
#include "platform/rt/utf8.h"

namespace fw {

// Only ASCII is accepted: a letter or underscore first, then letters, digits or underscores. For
// example "_a1" passes, while "1a" and any name with a non-ASCII byte fail.
bool IsValidIdent(std::string_view name) {
  if (name.empty()) return false;
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!alpha(name[0])) return false;
  for (char c : name)
    if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

// Name is marked notStored and Tag defaults to 0. The create function hands a streamed owner
// through dynamic_cast, so an owner that is no TComponent gives a component with no owner.
const rt::ClassInfo& TComponent::StaticClassInfo() {
  static const rt::ClassInfo& info =
      rt::ClassBuilder<TComponent>("TComponent", &TPersistent::StaticClassInfo())
          .property("Name", &TComponent::Name, &TComponent::SetName)
          .notStored()
          .property("Tag", &TComponent::Tag, &TComponent::SetTag)
          .defaultValue(0)
          .create([](TPersistent* owner) -> TPersistent* { return new TComponent(dynamic_cast<TComponent*>(owner)); })
          .build();
  return info;
}

TComponent::TComponent(TComponent* owner) {
  // The name is still empty here, so ValidateRename returns at once and insertion cannot raise a
  // duplicate-name error.
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // csDestroying is set before anything else so code reached from the notifications below can see
  // that this object is going. Resetting alive_ expires every token from LivenessToken before
  // neighbours hear of it.
  Destroying();
  alive_.reset();
  // Tell everything that refers to this component; each answer removes itself from the list.
  while (!freeNotifies_.empty()) {
    // The entry is popped before the calls, so the loop ends even though the partner's
    // Notification calls RemoveFreeNotification back on this object.
    TComponent* c = freeNotifies_.back();
    freeNotifies_.pop_back();
    c->RemoveNotification(this);
    c->Notification(this, opRemove);
  }
  // Owned components go while this object still exists as their owner; DestroyComponents detaches
  // each one first.
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::Free() {
  // The flag keeps BeforeDestruction to one run per object. It runs while the derived parts are
  // still whole, before the destructor chain starts.
  if (!beforeDestructionDone_) {
    beforeDestructionDone_ = true;
    BeforeDestruction();
  }
  delete this;
}

void TComponent::BeforeDestruction() { Destroying(); }

void TComponent::Destroying() { state_.include(csDestroying); }

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) raise<EListError>(msg::ListIndexError, {std::to_string(index)});
  return components_[size_t(index)];
}

int TComponent::ComponentIndex() const {
  if (!owner_) return -1;
  auto& list = owner_->components_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

// The target index is clamped to the list. With three siblings, 7 becomes 2 and -4 becomes 0.
// Clamping before the erase keeps the insert position valid: an index of size - 1 lands at the end
// of the shortened list.
void TComponent::SetComponentIndex(int index) {
  if (!owner_) return;
  auto& list = owner_->components_;
  int cur = ComponentIndex();
  if (cur < 0) return;
  if (index < 0) index = 0;
  if (index >= int(list.size())) index = int(list.size()) - 1;
  if (index == cur) return;
  list.erase(list.begin() + cur);
  list.insert(list.begin() + index, this);
}

void TComponent::SetName(const std::string& name) {
  if (name == name_) return;
  // An empty name skips the identifier check and is accepted.
  if (!name.empty() && !IsValidIdent(name)) raise<EComponentError>(msg::InvalidName, {name});
  if (owner_) {
    owner_->ValidateRename(this, name_, name);
  } else {
    // With no owner there are no siblings; the base ValidateRename returns at once for a null
    // component.
    ValidateRename(nullptr, name_, name);
  }
  ChangeName(name);
}

void TComponent::ValidateRename(TComponent* component, const std::string& curName, const std::string& newName) {
  // The comparison ignores case, so renaming "Button1" to "BUTTON1" skips the sibling search.
  if (!component || newName.empty() || rt::sameText(curName, newName)) return;
  TComponent* existing = FindComponent(newName);
  if (existing && existing != component) raise<EComponentError>(msg::DuplicateName, {newName});
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (rt::sameText(c->name_, name)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->owner_ == this) return;
  // The name is checked against the new siblings before the old owner lets go, so a duplicate
  // raises while the component still belongs to its old owner.
  ValidateRename(component, "", component->name_);
  if (component->owner_) component->owner_->RemoveComponent(component);
  Insert(component);
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->owner_ != this) return;
  // Notification runs before the removal, so handlers still see the component in the list.
  Notification(component, opRemove);
  Remove(component);
}

void TComponent::Insert(TComponent* component) {
  components_.push_back(component);
  component->owner_ = this;
}

void TComponent::Remove(TComponent* component) {
  auto it = std::find(components_.begin(), components_.end(), component);
  if (it != components_.end()) components_.erase(it);
  component->owner_ = nullptr;
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    // Remove clears owner_ before Free, so the component's destructor does not call
    // RemoveComponent on this owner again.
    TComponent* c = components_.back();
    Remove(c);
    c->Free();
  }
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  // The link is made on both sides and duplicates are skipped. csFreeNotification is set only on
  // this object.
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end())
    freeNotifies_.push_back(component);
  if (std::find(component->freeNotifies_.begin(), component->freeNotifies_.end(), this) ==
      component->freeNotifies_.end())
    component->freeNotifies_.push_back(this);
  state_.include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  RemoveNotification(component);
  component->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* component) {
  auto it = std::find(freeNotifies_.begin(), freeNotifies_.end(), component);
  if (it != freeNotifies_.end()) freeNotifies_.erase(it);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component) RemoveFreeNotification(component);
  // Owned components hear of it too (they may refer to the one that goes).
  for (size_t i = components_.size(); i-- > 0;) {
    if (i >= components_.size()) continue;
    components_[i]->Notification(component, operation);
  }
}

void TComponent::Loaded() { state_.exclude(csLoading); }

void TComponent::GetChildren(const TGetChildProc&, TComponent*) {}

void TComponent::SetLoading(bool loading) {
  if (loading) {
    state_.include(csLoading);
  } else {
    state_.exclude(csLoading);
  }
}

void TComponent::SetReading(bool reading) {
  if (reading) {
    state_.include(csReading);
  } else {
    state_.exclude(csReading);
  }
}

void TComponent::SetWriting(bool writing) {
  if (writing) {
    state_.include(csWriting);
  } else {
    state_.exclude(csWriting);
  }
}

void TComponent::DefineProperties(TFiler& filer) {
  // Components that are no controls keep their design position in "Left" and "Top".
  if (HasParent()) return;
  // Components that have a parent skip this. The last argument stores each coordinate only when it
  // is non-zero, so a component at 0,0 writes nothing.
  filer.DefineProperty(
      "Left", [this](TReader& r) { designLeft_ = r.ReadInteger(); }, [this](TWriter& w) { w.WriteInteger(designLeft_); },
      designLeft_ != 0);
  filer.DefineProperty(
      "Top", [this](TReader& r) { designTop_ = r.ReadInteger(); }, [this](TWriter& w) { w.WriteInteger(designTop_); },
      designTop_ != 0);
}

void TComponent::Withdraw() {
  // withdrawn_ limits this to one pass; a later call, or the recursion reaching an
  // already-withdrawn component, does nothing.
  if (withdrawn_) return;
  withdrawn_ = true;
  TDispatchScope scope;  // what a listener lets go of meanwhile waits
  // Copies: a listener may stop listening while it hears of it.
  const std::vector<TComponent*> listeners = freeNotifies_;
  for (TComponent* c : listeners)
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), c) != freeNotifies_.end()) c->Withdrawn(this);
  const std::vector<TComponent*> owned = components_;
  for (TComponent* c : owned) c->Withdraw();
  WithdrawParts();
}

std::weak_ptr<const void> TComponent::LivenessToken() const {
  // alive_ is made on the first request and reset in the destructor, so every token handed out
  // shares one lifetime.
  if (!alive_) alive_ = std::make_shared<int>(0);
  return alive_;
}

}  // namespace fw
