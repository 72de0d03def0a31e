/*
 * Binds script wrappers to framework components and unbinds them on every path a component can end
 * by. AttachVCL refuses a component that another wrapper links to, registers the free notifier,
 * copies the tag and wraps the named children. ComponentFreed, HandleDestroy and an owned
 * ReleaseVCL clear the children and the bridge link and forget the object before ComponentEnded
 * runs. Reads fall through from the persistent layer's published properties to the children table,
 * and sub-objects read off the component are tied to its liveness token. Events go through
 * FindHandler and Fire, with WrapSender mapping the sender to its wrapper.
 */
#include "script/gui/component_wrapper.h"

#include <algorithm>

#include "platform/fw/application.h"
#include "platform/rt/persistent.h"
#include "script/core/base_engine.h"
#include "script/core/published.h"
#include "script/gui/action_wrapper.h"
#include "script/gui/caster.h"
#include "script/stdlib/boolean_object.h"
#include "script/stdlib/number_object.h"
#include "script/stdlib/string_object.h"

namespace gui {

using namespace engine;

// ---- boxes ----

TJObject* NewNumberBox(TJBaseEngine* engine, int32_t value) {
  auto* box = TJObject::Create<stdlib::TJNumberObject>(engine);
  box->SetValue(TJValue::Integer(value));
  return box;
}

TJObject* NewBooleanBox(TJBaseEngine* engine, bool value) {
  auto* box = TJObject::Create<stdlib::TJBooleanObject>(engine);
  box->SetBool(value);
  return box;
}

TJObject* NewStringBox(TJBaseEngine* engine, const std::string& value) {
  auto* box = TJObject::Create<stdlib::TJStringObject>(engine);
  box->SetText(value);
  return box;
}

// Anything but a number object, null included, yields `fallback`; AsInteger converts the number's
// stored value.
int32_t NumberBoxValue(const TJValue& box, int32_t fallback) {
  auto* n = dynamic_cast<stdlib::TJNumberObject*>(box.vObject());
  return n ? AsInteger(&n->Value()) : fallback;
}

bool BooleanBoxValue(const TJValue& box, bool fallback) {
  auto* b = dynamic_cast<stdlib::TJBooleanObject*>(box.vObject());
  return b ? b->Bool() : fallback;
}

// Anything but a string object yields the empty string.
std::string StringBoxValue(const TJValue& box) {
  auto* s = dynamic_cast<stdlib::TJStringObject*>(box.vObject());
  return s ? std::string(s->Text()) : std::string();
}

// ---- notifier ----

void TJVCLNotify::Notification(fw::TComponent* component, fw::TOperation operation) {
  // Sent while the component is being freed: what the wrapper lets go of waits for that.
  fw::TDispatchScope scope;
  fw::TComponent::Notification(component, operation);
  // Only a removal is passed on, and ComponentFreed ignores every component but the bound one.
  if (operation == fw::opRemove && component && wrapper_) wrapper_->ComponentFreed(component);
}

// ---- TJVCLComponent ----

const rt::ClassInfo& TJVCLComponent::StaticClassInfo() {
  using T = TJVCLComponent;
  // ComponentCount and Owner get no setter, so they are read-only to scripts.
  static const rt::ClassInfo& info = rt::ClassBuilder<T>("TJVCLComponent", &TJVCLPersistent::StaticClassInfo())
                                         .property("ComponentCount", &T::GetComponentCount)
                                         .property("ComponentIndex", &T::GetComponentIndex, &T::SetComponentIndex)
                                         .property("Owner", &T::GetOwnerWrapper)
                                         .property("Tag", &T::GetTag, &T::SetTag)
                                         .build();
  return info;
}

TJVCLComponent::TJVCLComponent(TJBaseEngine* engine, TJValueList* param) : TJVCLPersistent(engine, param) {
  RegistName("VCLComponent");
}

TJVCLComponent::~TJVCLComponent() { ReleaseVCL(); }

// Freed under a running handler: the wrapper lets go at once, as it would if the memory went now.
void TJVCLNotify::Withdrawn(fw::TComponent* component) {
  // Unlike Notification, this opens no dispatch scope of its own.
  if (component && wrapper_) wrapper_->ComponentFreed(component);
}

const rt::ClassInfo& TJVCLComponent::VCLClass() const { return fw::TComponent::StaticClassInfo(); }

void TJVCLComponent::RegistMethods() {
  TJVCLPersistent::RegistMethods();
  RegistMethod("components", &TJVCLComponent::DoComponents);
}

void TJVCLComponent::CreateObjects() {
  TJVCLPersistent::CreateObjects();
  // AfterCreate calls CreateObjects before CreateVCL, so the notifier exists by the time a
  // creating class attaches its component.
  if (!notifier_) notifier_ = std::make_unique<TJVCLNotify>(this);
}

bool TJVCLComponent::AttachVCL(rt::TPersistent* object, bool owned) {
  // Checked before the bridge-link test: a component already bound here would otherwise carry this
  // wrapper's link and still pass, but re-attaching changes nothing.
  if (object && object == VCL()) return true;
  auto* component = dynamic_cast<fw::TComponent*>(object);
  // A component another wrapper speaks for keeps that wrapper; one on its way out takes none.
  if (component && component->BridgeLink() && component->BridgeLink() != this) return false;
  if (component && component->IsWithdrawn()) return false;
  // From here `component` is non-null: the base refuses a null object and any object not of
  // TComponent, the class VCLClass answers.
  if (!TJVCLPersistent::AttachVCL(object, owned)) return false;
  if (!notifier_) notifier_ = std::make_unique<TJVCLNotify>(this);
  // Registering the notifier is what routes the component's removal to ComponentFreed.
  component->FreeNotification(notifier_.get());
  // Cached so GetTag still answers after the wrapper is unbound.
  tag_ = component->Tag();
  // Set only after a successful attach, so a refused object never gets this wrapper as its link.
  component->SetBridgeLink(this);
  UpdateChildren();
  return true;
}

void TJVCLComponent::FreeComponent(fw::TComponent* component) {
  // While a handler runs the component waits, out of sight, until none does.
  if (fw::DispatchDepth() > 0)
    if (auto* control = dynamic_cast<fw::TControl*>(component); control && control->Visible()) control->Hide();
  fw::FreeWhenIdle(component);
}

void TJVCLComponent::DetachComponent(bool clearEvents) {
  fw::TComponent* component = Component();
  if (!component) return;
  // Clearing event properties stops the framework from calling into a wrapper that no longer holds
  // the component.
  if (clearEvents) ClearEventProperties(component);
  if (notifier_) component->RemoveFreeNotification(notifier_.get());
  // The link is removed only when it still names this wrapper.
  if (component->BridgeLink() == this) component->SetBridgeLink(nullptr);
}

void TJVCLComponent::ReleaseVCL() {
  children_.clear();
  linkedAction_ = TJRef<TJObject>();
  fw::TComponent* component = Component();
  if (!component) {
    // Component() is null both when unbound and when a tracked holder has expired; letGo then
    // treats the object as gone and frees nothing.
    TJVCLPersistent::ReleaseVCL();  // forgets an object whose holder is gone
    return;
  }
  // Read before ForgetVCL, which resets the owned flag.
  bool owned = Owned();
  // An owned component goes without telling the script (the wrapper may be on its way out);
  // an adopted one stays, with nothing of the wrapper left in it.
  DetachComponent(true);
  ForgetVCL();
  if (!owned) return;
  // Freed after ForgetVCL, so the wrapper is already unbound while the component goes.
  FreeComponent(component);
  ComponentEnded();
}

void TJVCLComponent::Dispose() {
  ReleaseVCL();
  linkedAction_ = TJRef<TJObject>();
  TJVCLPersistent::Dispose();
}

void TJVCLComponent::ComponentFreed(fw::TComponent* component) {
  if (component != Component()) return;
  // The component is being destroyed: nothing of it may be touched any more.
  children_.clear();
  component->SetBridgeLink(nullptr);
  ForgetVCL();
  ComponentEnded();
}

void TJVCLComponent::HandleDestroy(fw::TObject* sender) {
  fw::TComponent* component = Component();
  if (!component) return;
  fw::TDispatchScope scope;
  // Keeps the wrapper alive even if the script handler drops its last reference to it.
  TJKeepAlive keep(this);
  // Unbound before the script hears of it: the wrapper says "VCL is null" from now on.
  children_.clear();
  if (notifier_) component->RemoveFreeNotification(notifier_.get());
  component->SetBridgeLink(nullptr);
  ForgetVCL();
  ComponentEnded();
  // The handler receives the wrapper itself, which already reads "VCL is null".
  if (!IsCallEvent(konDestroy)) return;
  TJValueList args;
  args.AddObject(this);
  TJValue result;
  CallEvent("", konDestroy, &args, result);
}

void TJVCLComponent::UpdateChildren() {
  fw::TComponent* component = Component();
  if (!component) return;
  for (int i = 0; i < component->ComponentCount(); ++i) {
    fw::TComponent* child = component->Components(i);
    // Unnamed children cannot be keys in the children table and are skipped; a child the caster
    // cannot wrap is left out as well.
    if (child->Name().empty()) continue;
    TJObject* wrapper = GetCaster().Cast(child, Engine());
    if (wrapper) children_[child->Name()] = TJRef<TJObject>(wrapper);
  }
}

bool TJVCLComponent::GetValue(std::string_view name, TJValue& value, TJValueList* param) {
  // A published property or member wins, so a child named like a property is reachable only
  // through DoComponents.
  if (TJVCLPersistent::GetValue(name, value, param)) {
    // Sub-objects of the component (its font, its lines) live as long as it does.
    if (auto* sub = dynamic_cast<TJVCLPersistent*>(value.vObject())) {
      // Example: reading Font returns a font wrapper tied to the component's liveness token. Once
      // the component is freed, that font wrapper reads as unbound instead of touching freed
      // memory. Component wrappers and the component itself are excluded.
      if (!dynamic_cast<TJVCLComponent*>(sub) && !sub->TracksLiveness() && Component() &&
          sub->VCL() != Component())
        sub->TrackLiveness(Component()->LivenessToken());
    }
    return true;
  }
  auto it = children_.find(name);
  if (it == children_.end() || !it->second || it->second->IsDisposed()) return false;
  value.SetObject(it->second.get());
  return true;
}

bool TJVCLComponent::HasKey(std::string_view name) {
  return TJVCLPersistent::HasKey(name) || children_.count(name) > 0;
}

void TJVCLComponent::GetPropertyList(std::vector<std::string>& names) {
  TJVCLPersistent::GetPropertyList(names);
  // The children in the order their component owns them.
  const size_t first = names.size();
  auto listed = [&](const std::string& name) { return std::find(names.begin() + first, names.end(), name) != names.end(); };
  if (fw::TComponent* component = Component())
    for (int i = 0; i < component->ComponentCount(); ++i) {
      const std::string& name = component->Components(i)->Name();
      if (children_.count(name) && !listed(name)) names.push_back(name);
    }
  // Children in the table but no longer owned by the component follow, in the map's key order.
  for (const auto& [childName, wrapper] : children_)
    if (!listed(childName)) names.push_back(childName);
}

void TJVCLComponent::GetEventList(std::vector<std::string>& names) {
  TJVCLPersistent::GetEventList(names);
  // Event names are registered lazily, only the first time the list is empty and a component is
  // bound.
  if (!names.empty() || !Component()) return;
  std::vector<std::string> events;
  GetPublishedNames(Component(), events, true);
  for (std::string& e : events) {
    // Example: "OnClick" becomes "onClick"; names not starting with "On" are kept as they are.
    if (e.size() >= 2 && e[0] == 'O' && e[1] == 'n') e[0] = 'o';
    RegistEventName(e);
  }
  TJVCLPersistent::GetEventList(names);
}

int32_t TJVCLComponent::GetComponentCount() const { return Component() ? Component()->ComponentCount() : 0; }

// -1 when unbound.
int32_t TJVCLComponent::GetComponentIndex() const { return Component() ? Component()->ComponentIndex() : -1; }

void TJVCLComponent::SetComponentIndex(int32_t index) {
  const_cast<TJVCLComponent*>(this)->CheckVCL(nullptr, 0);
  Guard([&] { Component()->SetComponentIndex(index); });
}

TJVCLPersistent* TJVCLComponent::GetOwnerWrapper() const {
  if (!Component() || !Component()->Owner()) return nullptr;
  return dynamic_cast<TJVCLPersistent*>(GetCaster().Cast(Component()->Owner(), Engine()));
}

// When unbound, the cached tag is returned, so a tag set before attaching is still readable.
int32_t TJVCLComponent::GetTag() const { return Component() ? Component()->Tag() : tag_; }

void TJVCLComponent::SetTag(int32_t tag) {
  tag_ = tag;
  if (Component()) Component()->SetTag(tag);
}

TJVCLPersistent* TJVCLComponent::GetAction() const {
  const_cast<TJVCLComponent*>(this)->CheckVCL(nullptr, 0);
  const rt::PropInfo* prop = Component()->ClassType().findProperty("Action");
  // A component class without an Action property answers null.
  if (!prop || !prop->getObject) return nullptr;
  rt::TPersistent* action = prop->getObject(Component());
  if (!action) return nullptr;
  // A cast result that is not an action wrapper becomes null.
  return dynamic_cast<TJVCLBaseAction*>(GetCaster().Cast(action, Engine()));
}

void TJVCLComponent::SetAction(TJVCLPersistent* action) {
  CheckVCL(nullptr, 0);
  auto* wrapper = dynamic_cast<TJVCLBaseAction*>(action);
  // Null unlinks the action; anything else must be an action wrapper that still holds its action.
  if (action && (!wrapper || !wrapper->Action())) RaiseArgumentsError();
  fw::TComponent* component = Component();
  const rt::PropInfo* actionProp = component->ClassType().findProperty("Action");
  const rt::PropInfo* clickProp = component->ClassType().findProperty("OnClick");
  if (!actionProp || !actionProp->setObject) RaiseVCLError("Property Action does not exist");
  Guard([&] {
    if (wrapper) {
      // OnClick is cleared before the action is linked, so only the action runs on a click.
      if (clickProp && clickProp->setMethod) clickProp->setMethod(component, rt::Method{});
      actionProp->setObject(component, wrapper->Action());
      linkedAction_ = TJRef<TJObject>(wrapper);
    } else {
      linkedAction_ = TJRef<TJObject>();
      actionProp->setObject(component, nullptr);
      if (clickProp && clickProp->setMethod)
        clickProp->setMethod(component, fw::TNotifyEvent(&NotifyThunk<konClick>, this).toMethod());
    }
  });
}

void TJVCLComponent::DoComponents(TJValueList* args, TJValue& result) {
  CheckVCL(args, 1);
  result.SetNull();
  int32_t index = AsInteger(&(*args)[0]);
  fw::TComponent* child = nullptr;
  // An out-of-range index raises inside Guard and surfaces as "EVCLError".
  Guard([&] { child = Component()->Components(index); });
  // The cached child wrapper is preferred; otherwise the caster finds or makes one.
  auto it = children_.find(child->Name());
  if (!child->Name().empty() && it != children_.end() && it->second && !it->second->IsDisposed()) {
    result.SetObject(it->second.get());
    return;
  }
  if (TJObject* wrapper = GetCaster().Cast(child, Engine())) result.SetObject(wrapper);
}

TJValue TJVCLComponent::WrapSender(fw::TObject* sender) {
  // Most events come from the wrapper's own component: no need to ask the caster.
  if (sender && sender == VCL() && Component()->BridgeLink() == this && !IsDisposed()) return TJValue::Object(this);
  if (auto* component = dynamic_cast<fw::TComponent*>(sender)) {
    if (TJObject* wrapper = GetCaster().Cast(component, Engine())) return TJValue::Object(wrapper);
  }
  // A sender with no wrapper is replaced by this wrapper while it is bound, and by null otherwise.
  if (Component()) return TJValue::Object(this);
  return TJValue::Null();
}

bool TJVCLComponent::FindHandler(const char* name, TJValue& handler) {
  // An empty name never reaches a lookup, and no handler is found while the engine disallows the
  // event loop.
  return Engine() && Engine()->EventLoopAllowed && *name && GetValue(name, handler, nullptr);
}

void TJVCLComponent::CallHandler(const TJValue& handler, TJValueList* args, TJValue& result) {
  Engine()->CallHandler(handler, args, result, this);
}

void TJVCLComponent::FireNotify(const char* name, fw::TObject* sender) {
  // The handler gets only the sender, and nothing is copied back.
  Fire(name, sender, [](TJValueList&) {}, [](TJValueList&) {});
}

}  // namespace gui
