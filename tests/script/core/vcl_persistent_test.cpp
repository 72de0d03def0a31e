/*
 * Tests the published-property layer and the script wrappers that sit over framework persistent
 * objects. A small enum and set type, a font class and a widget class are registered through
 * ClassBuilder with one property of each kind, and two wrapper classes name the framework class
 * they accept. The caster function wraps any object it gets as a font wrapper and counts its
 * calls. The tests first read and write properties straight through script values, then check how
 * a wrapper creates, owns, shares names with, releases and frees its framework object, using
 * TWidget::live as the count of widgets alive. SetCaster is global state, so a test that sets it
 * resets it before it ends.
 */
#include <gtest/gtest.h>

#include "script/core/published.h"
#include "script/core/vcl_persistent.h"
#include "tests/script/core/test_engine.h"

using namespace engine;
using namespace enginetest;

namespace vcltest {

enum class TAnchorKind { akLeft, akTop, akRight, akBottom };
// A function-local static, so each call returns the same EnumType; the names are listed in ordinal
// order, and the set bits below follow that order.
const rt::EnumType& enumTypeOf(TAnchorKind) {
  static const rt::EnumType t("TAnchorKind", {"akLeft", "akTop", "akRight", "akBottom"});
  return t;
}
using TAnchors = rt::SetOf<TAnchorKind>;
// Each anchor sets the bit of its ordinal: akLeft is 1 and akTop is 2, so "[akLeft,akTop]" gives
// bits 3, and akTop with akRight gives 2 + 4 = 6.
const rt::SetType& setTypeOf(TAnchors) {
  static const rt::SetType t("TAnchors", enumTypeOf(TAnchorKind{}));
  return t;
}
// A parameterless method type, used both to register OnClick and as the expected type passed to
// SetPublishedProperty, which accepts an event value only when it is given.
const rt::MethodType& NotifyEvent() {
  static const rt::MethodType t{"TNotifyEvent", {}};
  return t;
}

// Framework class with a single published property, Size, which starts at 9.
class TFont : public rt::TPersistent {
  RT_CLASS(TFont)
 public:
  int32_t Size = 9;
};

// Framework class with one published member of each kind the tests exercise: string, bool, set,
// object with getter and setter, 64-bit integer, getter-only value and event.
class TWidget : public rt::TPersistent {
  RT_CLASS(TWidget)
 public:
  // live goes up on construction and down on destruction, so a test can see when a wrapper frees a
  // widget it owns.
  TWidget() { ++live; }
  ~TWidget() override { --live; }
  std::string Caption;
  bool Enabled = true;
  TAnchors Anchors;
  TFont* Font() const { return font_; }
  // Copies Size from the given font into the embedded one instead of repointing font_; a null
  // argument leaves everything as it was.
  void setFont(TFont* f) { if (f) font_->Size = f->Size; }
  int64_t Big = 0;
  // Registered with a getter and no setter, so a write to ReadOnly is refused.
  std::string ReadOnly() const { return "ro"; }
  rt::Event<void(rt::TPersistent*)> OnClick;
  // Only Caption is copied from another TWidget; any other source goes to the base Assign.
  // DoAssign in the wrapper test depends on the Caption copy.
  void Assign(const rt::TPersistent* src) override {
    if (auto* w = dynamic_cast<const TWidget*>(src)) {
      Caption = w->Caption;
      return;
    }
    rt::TPersistent::Assign(src);
  }
  // Shared by every test in this file, so each test that checks it sets it to 0 first.
  static inline int live = 0;
  // Font() always returns the embedded ownFont_, so each read of Font yields the same framework
  // object, and the caster only runs for the first read.
  TFont* font_ = &ownFont_;
  TFont ownFont_;
};

// Accepts TWidget. When created it makes a new TWidget and attaches it with ownership (the true
// flag), which is why creating a wrapper raises live by one and freeing it lowers it again.
class TJVCLWidget : public TJVCLPersistent {
  RT_CLASS(TJVCLWidget)
 public:
  using TJVCLPersistent::TJVCLPersistent;
  const rt::ClassInfo& VCLClass() const override { return TWidget::StaticClassInfo(); }
  // Called when the wrapper is created; the tests see its effect as live going up by one per
  // wrapper.
  void CreateVCL() override { AttachVCL(new TWidget, true); }
};

// Accepts TFont but does not override CreateVCL, so it only gets an object when one is attached to
// it, as the caster does.
class TJVCLFont : public TJVCLPersistent {
  RT_CLASS(TJVCLFont)
 public:
  using TJVCLPersistent::TJVCLPersistent;
  const rt::ClassInfo& VCLClass() const override { return TFont::StaticClassInfo(); }
};

// Counts caster calls, so a test can prove that a framework object already wrapped is not cast
// again.
int castCount = 0;
// Wraps any object as a TJVCLFont without ownership (false), so the font stays owned by its
// widget.
TJObject* caster(rt::TPersistent* object, TJBaseEngine* engine) {
  ++castCount;
  auto* w = TJObject::Create<TJVCLFont>(engine);
  w->AttachVCL(object, false);
  return w;
}

}  // namespace vcltest

using namespace vcltest;

// Built once into a function-local static. TPersistent is named as the base so the class chain is
// known.
const rt::ClassInfo& TFont::StaticClassInfo() {
  static const rt::ClassInfo& info =
      rt::ClassBuilder<TFont>("TFont", &rt::TPersistent::StaticClassInfo()).property("Size", &TFont::Size).build();
  return info;
}
// The order of the property calls below is the order GetPropertyList reports, ahead of the
// wrapper's own VCLclassName.
const rt::ClassInfo& TWidget::StaticClassInfo() {
  static const rt::ClassInfo& info = rt::ClassBuilder<TWidget>("TWidget", &rt::TPersistent::StaticClassInfo())
                                         .property("Caption", &TWidget::Caption)
                                         .property("Enabled", &TWidget::Enabled)
                                         .property("Anchors", &TWidget::Anchors)
                                         .property("Font", &TWidget::Font, &TWidget::setFont)
                                         .property("Big", &TWidget::Big)
                                         .property("ReadOnly", &TWidget::ReadOnly)
                                         .event("OnClick", NotifyEvent(), &TWidget::OnClick)
                                         .build();
  return info;
}
const rt::ClassInfo& TJVCLWidget::StaticClassInfo() {
  // Adds no published names of its own; VCLclassName and the other wrapper members come from
  // TJVCLPersistent.
  static const rt::ClassInfo& info = rt::ClassBuilder<TJVCLWidget>("TJVCLWidget", &TJVCLPersistent::StaticClassInfo()).build();
  return info;
}
const rt::ClassInfo& TJVCLFont::StaticClassInfo() {
  static const rt::ClassInfo& info = rt::ClassBuilder<TJVCLFont>("TJVCLFont", &TJVCLPersistent::StaticClassInfo()).build();
  return info;
}

TEST(Published, ReadAndWriteEveryKindThroughScriptValues) {
  TWidget w;
  TJValue v;
  // Name lookup ignores case: "enabled" finds Enabled.
  ASSERT_TRUE(GetPublishedProperty(&w, "enabled", v, nullptr));
  EXPECT_EQ(v.ValueType(), vtBool);
  // An integer is taken as an ordinal, and 0 maps to false.
  EXPECT_TRUE(SetPublishedProperty(&w, "Enabled", TJValue::Integer(0)));
  EXPECT_FALSE(w.Enabled);
  // 7 is outside the bool ordinals, so the write is refused and Enabled stays false.
  EXPECT_FALSE(SetPublishedProperty(&w, "Enabled", TJValue::Integer(7)));  // no such ordinal
  EXPECT_TRUE(SetPublishedProperty(&w, "Anchors", TJValue::String("[akLeft,akTop]")));
  EXPECT_EQ(w.Anchors.bits, 3u);
  GetPublishedProperty(&w, "anchors", v, nullptr);
  // A set reads back as comma-separated names without the brackets that the write accepted.
  EXPECT_EQ(AsString(&v), "akLeft,akTop");
  EXPECT_FALSE(SetPublishedProperty(&w, "Anchors", TJValue::String("")));
  TestEngine engine;
  // A plain script object also works as a set value: akRight true adds 4, akTop 1 adds 2, akLeft
  // false adds nothing, so the bits become 6. The earlier bit 0 is not kept, because the object
  // replaces the whole set.
  TJValue o = TJValue::Object(engine.MakeObject("Object", nullptr));
  o.vObject()->PutMember("akRight", TJValue::Bool(true), false, nullptr);
  o.vObject()->PutMember("akTop", TJValue::Integer(1), false, nullptr);
  o.vObject()->PutMember("akLeft", TJValue::Bool(false), false, nullptr);
  EXPECT_TRUE(SetPublishedProperty(&w, "Anchors", o));
  EXPECT_EQ(w.Anchors.bits, 6u);
  // Big is an int64 written from a double; it is expected to read back as a double that prints
  // without a fraction.
  EXPECT_TRUE(SetPublishedProperty(&w, "Big", TJValue::Double(1e12)));
  GetPublishedProperty(&w, "Big", v, nullptr);
  EXPECT_EQ(v.ValueType(), vtDouble);
  EXPECT_EQ(AsString(&v), "1000000000000");
  // Neither a getter-only property nor an unknown name throws; both make the setter return false.
  EXPECT_FALSE(SetPublishedProperty(&w, "ReadOnly", TJValue::String("x")));
  EXPECT_FALSE(SetPublishedProperty(&w, "Missing", TJValue::String("x")));
  // Events: an event value of another type is refused, null clears.
  TJValue ev;
  // The code pointer is only stored, compared by type and cleared here; it is never invoked.
  ev.SetEvent(rt::Method{reinterpret_cast<rt::Method::Code>(&castCount), &w});
  // Without an expected method type the event is refused; with NotifyEvent (next line) it is
  // stored.
  EXPECT_FALSE(SetPublishedProperty(&w, "OnClick", ev));
  EXPECT_TRUE(SetPublishedProperty(&w, "OnClick", ev, &NotifyEvent()));
  EXPECT_FALSE(w.OnClick.empty());
  GetPublishedProperty(&w, "OnClick", v, nullptr);
  EXPECT_EQ(v.ValueType(), vtEvent);
  ClearEventProperties(&w);
  EXPECT_TRUE(w.OnClick.empty());
  std::vector<std::string> names;
  // With true, only the event names are collected, and TWidget has just OnClick.
  GetPublishedNames(&w, names, true);
  EXPECT_EQ(names, std::vector<std::string>{"OnClick"});
  // A framework object without a caster is not converted.
  SetCaster(nullptr);
  // Font is an object property, and with no caster installed it cannot be turned into a script
  // value, so the read fails.
  EXPECT_FALSE(GetPublishedProperty(&w, "Font", v, nullptr));
}

TEST(WrappedObject, AttachReleaseAndPassThrough) {
  TestEngine engine;
  // Installed for this test and reset at its end, because the caster is global.
  SetCaster(&caster);
  castCount = 0;
  TWidget::live = 0;
  // Creating the wrapper runs CreateVCL, so one owned TWidget exists afterwards.
  TJValue h = TJValue::Object(TJObject::Create<TJVCLWidget>(&engine));
  auto* wrapper = static_cast<TJVCLWidget*>(h.vObject());
  EXPECT_EQ(TWidget::live, 1);
  TJValue v;
  // VCLclassName reports the class of the attached framework object.
  wrapper->GetMember("VCLclassName", false, nullptr, v);
  EXPECT_EQ(AsString(&v), "TWidget");
  wrapper->PutMember("caption", TJValue::String("Hello"), false, nullptr);
  EXPECT_EQ(static_cast<TWidget*>(wrapper->VCL())->Caption, "Hello");
  // A write of the wrong kind throws EVCLError, and the message names both the class and the
  // property.
  EXPECT_EQ(ErrorOf([&] { wrapper->PutMember("Enabled", TJValue::String("maybe"), false, nullptr); }),
            "EVCLError:TWidget - Invalid property value: Enabled");
  // After the refused write, Enabled either has no key at all or is only a published name, so no
  // member of its own was created.
  EXPECT_FALSE(wrapper->HasKey("Enabled") && !wrapper->HasPublishedName("Enabled"));
  wrapper->GetMember("Enabled", false, nullptr, v);
  EXPECT_EQ(v.ValueType(), vtBool);

  // The same framework object answers the same wrapper.
  TJValue f1, f2;
  // The two reads differ only in case and return the same wrapper; castCount of 1 shows the
  // wrapper is kept per framework object rather than cast again.
  wrapper->GetMember("Font", false, nullptr, f1);
  wrapper->GetMember("font", false, nullptr, f2);
  EXPECT_EQ(f1.vObject(), f2.vObject());
  EXPECT_EQ(castCount, 1);
  // The object's names in its class's order, then the wrapper's.
  std::vector<std::string> props;
  wrapper->GetPropertyList(props);
  EXPECT_EQ(props, (std::vector<std::string>{"Caption", "Enabled", "Anchors", "Font", "Big", "ReadOnly", "VCLclassName"}));

  // Attaching a wrong object is refused and keeps the current one.
  TFont font;
  // A TFont is not the TWidget this wrapper accepts, so the attach fails and the current widget
  // stays, with live still at 1.
  EXPECT_FALSE(wrapper->AttachVCL(&font, false));
  EXPECT_EQ(TWidget::live, 1);
  // Attaching the widget already held, even with ownership, does not free it, so live stays at 1.
  EXPECT_TRUE(wrapper->AttachVCL(wrapper->VCL(), true));
  EXPECT_EQ(TWidget::live, 1);

  // assign copies through the framework.
  TJValue other = TJValue::Object(TJObject::Create<TJVCLWidget>(&engine));
  TJValueList args{h};
  TJValue r;
  // DoAssign takes the wrapper in args as its source, copies through TWidget::Assign (so only
  // Caption), and returns the target wrapper in r.
  static_cast<TJVCLWidget*>(other.vObject())->DoAssign(&args, r);
  EXPECT_EQ(static_cast<TWidget*>(static_cast<TJVCLWidget*>(other.vObject())->VCL())->Caption, "Hello");
  EXPECT_EQ(r.vObject(), other.vObject());

  // Releasing frees the widget this wrapper owned: live drops from 2 (this wrapper's widget and
  // the other's) to 1.
  wrapper->ReleaseVCL();
  EXPECT_EQ(TWidget::live, 1);
  // Once the wrapper is unbound its published names are gone.
  EXPECT_FALSE(wrapper->HasKey("Caption"));
  // Even when unbound, the error names the accepted class, TWidget.
  EXPECT_EQ(ErrorOf([&] { wrapper->CheckVCL(nullptr, 0); }), "EVCLError:TWidget - VCL is null");
  // A bound wrapper asked for one argument with no argument list fails with an arguments error.
  EXPECT_EQ(ErrorOf([&] { static_cast<TJVCLWidget*>(other.vObject())->CheckVCL(nullptr, 1); }),
            "EVCLError:TWidget - arguments error");
  // Dropping both handles and clearing the factory frees the other wrapper's owned widget,
  // bringing live to 0.
  h.Clear();
  other.Clear();
  engine.Factory().ClearObjects();
  EXPECT_EQ(TWidget::live, 0);
  SetCaster(nullptr);
}

TEST(WrappedObject, BaseWrapperNamesItsAcceptedClass) {
  TestEngine engine;
  // The base wrapper has no CreateVCL override here, yet it still reports TPersistent as its
  // accepted class and is known as a VCL object named "VCL".
  TJValue h = TJValue::Object(TJObject::Create<TJVCLPersistent>(&engine));
  TJValue v;
  h.vObject()->GetMember("VCLclassName", false, nullptr, v);
  EXPECT_EQ(AsString(&v), "TPersistent");
  EXPECT_TRUE(IsVCLObject(&h));
  EXPECT_EQ(h.vObject()->Name(), "VCL");
}

// Wrappers come by the thousand (a tree's nodes): those of one class over one framework class
// share a single list of published names, while what a script adds to one stays its own.
TEST(WrappedObject, WrappersShareTheirPublishedNamesButNotTheirMembers) {
  TestEngine engine;
  TWidget::live = 0;
  TJValue ha = TJValue::Object(TJObject::Create<TJVCLWidget>(&engine));
  TJValue hb = TJValue::Object(TJObject::Create<TJVCLWidget>(&engine));
  auto* a = static_cast<TJVCLWidget*>(ha.vObject());
  auto* b = static_cast<TJVCLWidget*>(hb.vObject());
  // Both wrappers return the very same published-names list, compared by address.
  EXPECT_EQ(&a->PublishedNames(), &b->PublishedNames());
  EXPECT_TRUE(a->HasPublishedName("caption"));

  a->PutMember("extra", TJValue::Integer(1), false, nullptr);
  EXPECT_TRUE(a->HasKey("extra"));
  EXPECT_FALSE(b->HasKey("extra"));
  // Removing the shared "assign" member from b hides it from b alone; a still finds it.
  EXPECT_TRUE(b->RemoveKey("assign"));
  TJValue v;
  EXPECT_TRUE(a->FindMember("assign", v));
  EXPECT_FALSE(b->FindMember("assign", v));

  // Letting its object go changes the names of that wrapper alone.
  a->ReleaseVCL();
  EXPECT_EQ(TWidget::live, 1);
  EXPECT_FALSE(a->HasKey("Caption"));
  EXPECT_TRUE(b->HasKey("Caption"));
  b->PutMember("Caption", TJValue::String("kept"), false, nullptr);
  EXPECT_EQ(static_cast<TWidget*>(b->VCL())->Caption, "kept");
  EXPECT_FALSE(a->HasKey("Caption"));

  // A wrapper freed with its object frees it once; one whose holder freed the object first leaves it.
  ha.Clear();
  auto holder = std::make_shared<int>(0);
  TWidget held;
  TJValue hc = TJValue::Object(TJObject::Create<TJVCLWidget>(&engine));
  auto* c = static_cast<TJVCLWidget*>(hc.vObject());
  // Three widgets are alive: b's, held, and the one c created.
  EXPECT_EQ(TWidget::live, 3);
  // Attaching held without ownership frees the widget c created and owned, so live goes to 2.
  ASSERT_TRUE(c->AttachVCL(&held, false));
  EXPECT_EQ(TWidget::live, 2);
  // c follows holder, and once the last shared_ptr to it is reset, c drops its object without
  // freeing it.
  c->TrackLiveness(holder);
  holder.reset();
  EXPECT_FALSE(c->HasVCL());
  hb.Clear();
  hc.Clear();
  engine.Factory().ClearObjects();
  // b's owned widget is freed with b; held was never owned by a wrapper and remains.
  EXPECT_EQ(TWidget::live, 1);  // `held` alone
}
