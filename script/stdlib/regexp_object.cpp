/*
 * Implements the support object behind script regular expressions and the script RegExp class
 * built on it. TJRegExp owns a compiled engine; Exec and Test go through search, while Replace and
 * Split run their own loops, and each records the last match as byte spans into subject_, turning
 * them into character positions at once and into group values only when asked. TJRegExpObject
 * publishes that state as properties and wraps every exec and test in matchBetweenHooks, which
 * resets the state, calls the hooks and then updates the "$" group members held in dollars_.
 * InstallRegExp registers a factory and a binder that hook each new RegExp object to the
 * engine-wide one, so that object follows every match through BeginMirroredMatch, then Assign or
 * EndWithoutMatch.
 */
#include "script/stdlib/regexp_object.h"

#include "platform/rt/persistent.h"
#include "platform/rt/utf8.h"
#include "script/core/engine.h"
#include "script/core/error_table.h"
#include "script/core/exceptions.h"
#include "script/core/value_list.h"

namespace stdlib {

using namespace engine;

namespace {

// Split limit used when a script passes none; Split cuts the list only when the limit is below its
// count.
constexpr int32_t kNoLimit = 2147483646;
constexpr int kModifierI = 1, kModifierR = 2, kModifierM = 5;

// A text value to search: a string is shared as it is, anything else becomes its text.
TJValue textValue(const TJValue& value) {
  // A string is returned as the same value, so its rep is shared and later rep comparisons
  // (RecordMatch, Replace's tested check) recognise the same text.
  if (value.ValueType() == vtString) return value;
  return TJValue::String(AsString(&value));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TJRegExp

TJRegExp::TJRegExp() : engine_(std::make_unique<regex::TRegExpr>()) {
  // Modifier kModifierR is switched off before any pattern is set.
  engine_->WriteModifier(kModifierR, false);
  Reset();
}

// An index of -1 means no match; pattern, flags and input_ are left as they are.
void TJRegExp::Reset() {
  index = -1;
  lastIndex = -1;
  spans_.clear();
  values_.clear();
  subject_.Clear();
}

void TJRegExp::Forget() {
  Reset();
  input_.Clear();
  searched_.Clear();
}

void TJRegExp::raiseTooComplex(const regex::ERegExpr& e) const {
  ThrowError(jeRegExpr, {e.message(), Source()});
}

// Spans are byte offsets into subject_; for subject "abc" and span {1,3} this gives "bc". An index
// past the groups or a group that took no part gives empty text.
std::string TJRegExp::Group(size_t i) const {
  if (i >= spans_.size() || spans_[i].start < 0) return std::string();
  std::string_view text = subject_.vString();
  return std::string(text.substr(size_t(spans_[i].start), size_t(spans_[i].end - spans_[i].start)));
}

const std::vector<TJValue>& TJRegExp::GroupValues() const {
  // The cache counts as built when its size equals spans_'s; RecordMatch clears it, so the first
  // call after a match rebuilds every value.
  if (values_.size() == spans_.size()) return values_;
  values_.clear();
  values_.resize(spans_.size());
  for (size_t i = 0; i < spans_.size(); ++i) makeGroupValue(i, values_[i]);
  return values_;
}

// Uses the cache when it is built; otherwise makes only value i and leaves the cache empty.
void TJRegExp::GroupValue(size_t i, TJValue& out) const {
  if (values_.size() == spans_.size())
    out = values_[i];
  else
    makeGroupValue(i, out);
}

// A group spanning the whole subject shares subject_ itself instead of copying the text.
void TJRegExp::makeGroupValue(size_t i, TJValue& out) const {
  const Span& span = spans_[i];
  std::string_view text = subject_.vString();
  if (span.start < 0)
    out.SetString("");
  else if (span.start == 0 && size_t(span.end) == text.size())
    out = subject_;
  else
    out.SetString(text.substr(size_t(span.start), size_t(span.end - span.start)));
}

// Text before the whole match; empty when nothing is recorded or the match took no part.
std::string TJRegExp::LeftContext() const {
  if (spans_.empty() || spans_[0].start < 0) return std::string();
  return std::string(subject_.vString().substr(0, size_t(spans_[0].start)));
}

std::string TJRegExp::RightContext() const {
  if (spans_.empty() || spans_[0].start < 0) return std::string();
  return std::string(subject_.vString().substr(size_t(spans_[0].end)));
}

void TJRegExp::RecordMatch(const regex::TRegExpr& engine, const TJValue& subject) {
  // Character positions come from the subject's text, which keeps its count and an index of
  // positions for every search of it.
  index = lastIndex = -1;
  // Positions from the engine are bytes; CharOfByte turns them into characters, so in "é1" (é
  // taking two bytes) a match of "1" at byte 2 gives index 1 and lastIndex 2. Without a rep both
  // become 0.
  int64_t start = engine.GroupBytePos(0), length = engine.GroupByteLen(0);
  const TJStringRep* rep = subject.vStringRep();
  if (start >= 0) {
    index = rep ? int32_t(rep->CharOfByte(size_t(start))) : 0;
    if (length >= 0) lastIndex = rep ? int32_t(rep->CharOfByte(size_t(start + length))) : 0;
  }
  // Reassigned only for a different text, so the repeated matches of one replace keep the same
  // subject_.
  if (subject_.vStringRep() != rep) subject_ = subject;
  // A negative last group is treated as 0, so spans_ always holds at least the whole match.
  int last = std::max(engine.LastGroup(), 0);
  values_.clear();
  spans_.resize(size_t(last) + 1);
  for (int i = 0; i <= last; ++i) {
    int64_t from = engine.GroupBytePos(i), bytes = engine.GroupByteLen(i);
    // A negative position or length marks a group that took no part as {-1,-1}, which Group and
    // makeGroupValue turn into empty text.
    spans_[size_t(i)] = from < 0 || bytes < 0 ? Span{-1, -1} : Span{from, from + bytes};
  }
}

void TJRegExp::addMatch(TJValueList& list) const {
  // Cut from searched_, the text the engine reads, not from input_, which a hook may have
  // replaced.
  list.AddString(searched_.vString().substr(size_t(engine_->GroupBytePos(0)), size_t(engine_->GroupByteLen(0))));
}

bool TJRegExp::search(const TJValue& subject, TJValueList* list, bool all) {
  input_ = textValue(subject);
  if (list) list->Clear();
  // The state's input may change under a hook; the search holds the text it reads.
  searched_ = input_;
  bool matched = false;
  try {
    // Nothing found: returns before RecordMatch, so the state stays as the caller left it.
    if (!engine_->ExecBorrowed(searched_.vString())) return false;
    matched = true;
    // Only the last match becomes the state (no script runs in between); the list takes every
    // whole match on the way.
    if (list) addMatch(*list);
    // With a list every further whole match is collected; without one the engine is only moved to
    // the last match so that it becomes the state.
    if (all && list) {
      while (engine_->ExecFurther()) addMatch(*list);
    } else if (all) {
      engine_->ExecToLast();
    }
    RecordMatch(*engine_, searched_);
    return true;
  } catch (const regex::ERegExpr& e) {
    // A search that stops on an error leaves the last match it found as the state.
    if (matched) RecordMatch(*engine_, searched_);
    // Only an exhausted budget raises (raiseTooComplex does not return); any other engine error
    // ends as a failed search.
    if (e.ErrorCode == regex::reeMatchTooComplex) raiseTooComplex(e);
    return false;
  }
}

// Exec and Test differ only in the list; with global both run through every match.
bool TJRegExp::Exec(const TJValue& subject, TJValueList* list) { return search(subject, list, global); }

bool TJRegExp::Test(const TJValue& subject) { return search(subject, nullptr, global); }

std::string TJRegExp::Replace(const TJValue& subject, std::string_view templ, const ReplaceCallback* callback,
                              bool tested) {
  TJValue held = textValue(subject);
  // The test's match is reused only without global, with a compiled pattern, and when the last
  // search (held in input_) read the very same string rep.
  tested = tested && !global && engine_->IsCompiled() && input_.vStringRep() == held.vStringRep();
  input_ = held;
  std::string_view text = held.vString();
  std::string result;
  if (tested) {
    // The match of the test is the first one of this text: it is replaced as it stands (the
    // engine still holds it for the template).
    if (spans_.empty()) return std::string(text);
    size_t start = size_t(spans_[0].start), end = size_t(spans_[0].end);
    result.append(text.substr(0, start));
    // ExpandTemplate reads engine_'s current match, which is still the test's.
    result += callback ? (*callback)(*this) : engine_->ExpandTemplate(templ);
    result.append(text.substr(end));
    return result;
  }
  // A callback runs script code that may use this object again (search, replace, change the
  // pattern): the search then runs on a private engine of its own.
  std::unique_ptr<regex::TRegExpr> own;
  regex::TRegExpr* engine = engine_.get();
  // The private engine gets the same expression and modifiers; searched_ is left alone because a
  // callback's own searches may set it.
  if (callback) {
    own = std::make_unique<regex::TRegExpr>();
    own->SetExpression(engine_->Expression());
    own->SetModifiers(engine_->Modifiers());
    engine = own.get();
  } else {
    // Without a callback engine_ reads held in place, so searched_ must keep that text alive.
    searched_ = held;
  }
  size_t pos = 0;
  try {
    if (engine->ExecBorrowed(text)) {
      bool more = global;  // read once: a callback that changes the flag does not change this run
      do {
        size_t start = size_t(engine->GroupBytePos(0));
        size_t length = size_t(engine->GroupByteLen(0));
        // Copies the unmatched text between the previous match's end and this match's start.
        if (start > pos) result.append(text.substr(pos, start - pos));
        // Recorded before the callback so that it sees this match's groups, index and input.
        RecordMatch(*engine, held);
        if (callback)
          result += (*callback)(*this);
        else
          result += engine->ExpandTemplate(templ);
        // Replacing "-" with "+" in "a-b": the match at byte 1 appends "a" then "+", pos becomes
        // 2, and the tail "b" follows, giving "a+b".
        pos = start + length;
      } while (more && engine->ExecNext());
    }
  } catch (const regex::ERegExpr& e) {
    if (e.ErrorCode == regex::reeMatchTooComplex) raiseTooComplex(e);
    // An invalid pattern matches nothing: what was built stands and the rest follows unchanged.
  }
  // The tail after the last match, or the whole text when nothing matched.
  if (pos < text.size()) result.append(text.substr(pos));
  return result;
}

bool TJRegExp::Split(const TJValue& subject, TJValueList& list, int32_t limit) {
  input_ = textValue(subject);
  searched_ = input_;
  list.Clear();
  std::string_view text = searched_.vString();
  bool ok = true;
  // The pieces between the matches, and the rest after the last one. An invalid pattern matches
  // nothing, so the rest is then the whole text.
  size_t prev = 0;
  try {
    for (bool found = engine_->ExecBorrowed(text); found; found = engine_->ExecNext()) {
      size_t start = size_t(engine_->GroupBytePos(0));
      list.AddString(text.substr(prev, start - prev));
      prev = start + size_t(engine_->GroupByteLen(0));
    }
  } catch (const regex::ERegExpr& e) {
    if (e.ErrorCode == regex::reeMatchTooComplex) raiseTooComplex(e);
    ok = false;
  }
  list.AddString(text.substr(prev));
  // The limit is applied after the whole list is built; with limit 2 the example above keeps "a"
  // and "b".
  if (limit >= 0 && limit < list.Count()) list.SetCount(limit);
  return ok;
}

void TJRegExp::Assign(const TJRegExp& other) {
  if (&other == this) return;
  index = other.index;
  lastIndex = other.lastIndex;
  subject_ = other.subject_;
  spans_ = other.spans_;
  // Calling GroupValues builds the other object's cache, so the copied values_ matches spans_ and
  // counts as built here.
  values_ = other.GroupValues();
  SetIgnoreCase(other.IgnoreCase());
  global = other.global;
  SetSource(other.Source());
  SetMultiline(other.Multiline());
  input_ = other.input_;
}

// ---------------------------------------------------------------------------------------------
// TJRegExpObject

const rt::ClassInfo& TJRegExpObject::StaticClassInfo() {
  // The class info is built and registered as the known RegExp class once, on the first call;
  // index, lastIndex and the context properties get no setter, so scripts can only read them.
  static const rt::ClassInfo& info = [&]() -> const rt::ClassInfo& {
    const rt::ClassInfo& built =
        rt::ClassBuilder<TJRegExpObject>("TJRegExpObject", &TJObject::StaticClassInfo())
            .property("ignoreCase", &TJRegExpObject::ignoreCase, &TJRegExpObject::setIgnoreCase)
            .property("global", &TJRegExpObject::global, &TJRegExpObject::setGlobal)
            .property("source", &TJRegExpObject::source, &TJRegExpObject::setSource)
            .property("multiline", &TJRegExpObject::multiline, &TJRegExpObject::setMultiline)
            .property("input", &TJRegExpObject::input, &TJRegExpObject::setInput)
            .property("index", &TJRegExpObject::index)
            .property("lastIndex", &TJRegExpObject::lastIndex)
            .property("lastMatch", &TJRegExpObject::lastMatch)
            .property("lastParen", &TJRegExpObject::lastParen)
            .property("leftContext", &TJRegExpObject::leftContext)
            .property("rightContext", &TJRegExpObject::rightContext)
            .build();
    RegisterKnownClass(TJKnownClass::RegExp, built);
    return built;
  }();
  return info;
}

TJRegExpObject::TJRegExpObject(TJBaseEngine* engine, TJValueList* param) : TJObject(engine, param) {
  RegistName("RegExp");
  ClearMatch();
  // With no argument the object keeps an empty pattern and no match.
  if (!IsParam1(param)) return;
  const TJValue& pattern = (*param)[0];
  // A regular-expression value brings its own pattern and flags, so a second argument is not read.
  if (pattern.ValueType() == vtRegExp) {
    SetRegExpValue(pattern);
    return;
  }
  try {
    regexp_.SetSource(AsString(&pattern));
  } catch (const EJError&) {
    // a pattern that cannot be read stays empty
  }
  // Flags are applied only after the pattern is set.
  if (IsParam2(param)) setFlags(AsString(&(*param)[1]));
}

void TJRegExpObject::setFlags(std::string_view flags) {
  // Length is counted in characters: "gim" is read, while "gimx" leaves every flag unchanged;
  // within three characters unknown letters are skipped.
  if (rt::utf8::charCount(flags) > 3) return;  // a longer text is no flag text at all
  regexp_.SetIgnoreCase(flags.find('i') != std::string_view::npos);
  regexp_.global = flags.find('g') != std::string_view::npos;
  regexp_.SetMultiline(flags.find('m') != std::string_view::npos);
}

void TJRegExpObject::ClearMatch() {
  dollarsPending_ = false;
  dollars_.Blank(*this);
  regexp_.Reset();
}

// The match state is reset now, but the group members keep their old values until Assign or
// EndWithoutMatch ends the mirrored match.
void TJRegExpObject::BeginMirroredMatch() {
  regexp_.Reset();
  dollarsPending_ = true;
}

void TJRegExpObject::EndWithoutMatch() {
  // Acts only after BeginMirroredMatch, so a no-match hook without a prior begin changes nothing.
  if (!dollarsPending_) return;
  dollarsPending_ = false;
  dollars_.DeferBlank(*this);
}

// Writes the members now, whereas ReplaceDollarMembers defers them until they are read.
void TJRegExpObject::SetDollarMembers() { dollars_.Write(*this, regexp_.GroupValues(), false); }

void TJRegExpObject::ReplaceDollarMembers() { dollars_.Defer(*this, regexp_.GroupValues()); }

// While the object is lent and unseen, the members are left alone.
void TJRegExpObject::writeGroupMembers() {
  if (!lazyDollars_) ReplaceDollarMembers();
}

void TJRegExpObject::blankGroupMembers() {
  if (!lazyDollars_) dollars_.DeferBlank(*this);
}

// The first time a script can see the object, the members are brought up to the current groups and
// laziness ends.
void TJRegExpObject::groupMembersSeen() {
  if (!lazyDollars_) return;
  lazyDollars_ = false;
  ReplaceDollarMembers();
}

template <class Search>
bool TJRegExpObject::matchBetweenHooks(Search&& search, bool afterHookOnFailure) {
  // Keeps the object alive while hooks and script code run, since they may drop the last reference
  // to it.
  TJKeepAlive keep(this);
  regexp_.Reset();
  if (OnBeforeMatch) OnBeforeMatch(this);
  bool matched = false;
  try {
    matched = search();
  } catch (...) {
    blankGroupMembers();
    if (OnNoMatch) OnNoMatch(this);
    throw;
  }
  // With afterHookOnFailure set, a failed search takes the after path, so the engine-wide object
  // copies the empty state by Assign.
  if (!matched && !afterHookOnFailure) {
    blankGroupMembers();
    if (OnNoMatch) OnNoMatch(this);
    return false;
  }
  writeGroupMembers();
  if (OnAfterMatch) OnAfterMatch(this);
  return matched;
}

void TJRegExpObject::SetRegExpValue(const TJValue& value) {
  // Any other value only sets the pattern; the flags stay as they were.
  if (value.ValueType() != vtRegExp) {
    regexp_.SetSource(AsString(&value));
    return;
  }
  regexp_.SetSource(value.vString());
  std::string_view flags = value.vRegExpFlags();
  // Each flag is set from the literal, so a letter that is missing turns its flag off.
  regexp_.SetMultiline(flags.find('m') != std::string_view::npos);
  regexp_.global = flags.find('g') != std::string_view::npos;
  regexp_.SetIgnoreCase(flags.find('i') != std::string_view::npos);
}

bool TJRegExpObject::TestValue(const TJValue& value) {
  // True: a failed test still runs the after hook, so the engine-wide object mirrors the no-match
  // state too.
  return matchBetweenHooks([&] { return regexp_.Test(value); }, true);
}

void TJRegExpObject::Assign(const TJRegExpObject& source) {
  regexp_.Assign(source.regexp_);
  // A mirrored match began, so the members are deferred to the new groups; otherwise they are
  // written at once.
  if (dollarsPending_) {
    dollarsPending_ = false;
    ReplaceDollarMembers();
  } else {
    SetDollarMembers();
  }
}

void TJRegExpObject::RegistMethods() {
  TJObject::RegistMethods();
  RegistMethod("exec", &TJRegExpObject::DoExec);
  RegistMethod("test", &TJRegExpObject::DoTest);
  RegistMethod("replace", &TJRegExpObject::DoReplace);
  RegistMethod("split", &TJRegExpObject::DoSplit);
}

void TJRegExpObject::Clear() {
  TJObject::Clear();
  dollars_.Forget();  // the members are gone
  ClearMatch();
}

void TJRegExpObject::Dispose() {
  dollars_.Forget();
  TJObject::Dispose();
}

// Both branches first let go of the held texts and end any pending mirrored match.
bool TJRegExpObject::AdoptValue(const TJValue& value) {
  regexp_.Forget();
  dollarsPending_ = false;
  if (value.ValueType() == vtRegExp) {
    // The group members a script could see now are those of no match: blank.
    lazyDollars_ = true;
    SetRegExpValue(value);
    return true;
  }
  // A non-regex value changes nothing more and only answers whether the object is untouched.
  return !dollars_.Changed() && NativesIntact();
}

void TJRegExpObject::ValueOf(TJValue& value) {
  // Handing the object out as a value lets a script see it, so the members are brought up to date
  // first.
  groupMembersSeen();
  TJObject::ValueOf(value);
}

bool TJRegExpObject::GetValue(std::string_view name, TJValue& value, TJValueList* param) {
  // Reading any "$" name settles deferred members first, so the script reads the current groups.
  if (!name.empty() && name[0] == '$') dollars_.Settle(*this);
  return TJObject::GetValue(name, value, param);
}

bool TJRegExpObject::SetValue(std::string_view name, const TJValue& value, TJValueList* param) {
  // Each script write is reported to dollars_, whose Changed answer AdoptValue checks.
  dollars_.Touched(*this);
  return TJObject::SetValue(name, value, param);
}

bool TJRegExpObject::RemoveKey(std::string_view name) {
  dollars_.Touched(*this);
  return TJObject::RemoveKey(name);
}

std::string TJRegExpObject::ToString(const TJValue*) {
  // Flags always come out in the order i, g, m: source "a+" with ignoreCase and global gives
  // "/a+/ig".
  std::string text = "/" + regexp_.Source() + "/";
  if (regexp_.IgnoreCase()) text += 'i';
  if (regexp_.global) text += 'g';
  if (regexp_.Multiline()) text += 'm';
  return text;
}

namespace {

TJValue makeArray(TJBaseEngine* engine, const TJValueList& items) {
  // Without an engine there is no array to make, and null is answered.
  if (!engine) return TJValue::Null();
  return TJValue::Object(engine->MakeArray(items));
}

}  // namespace

void TJRegExpObject::DoExec(TJValueList* args, TJValue& result) {
  result.SetNull();
  matchBetweenHooks([&] {
    // The subject is the argument, else the engine-wide object's input through the hook, else
    // empty text.
    TJValue subject = TJValue::String("");
    if (IsParam1(args))
      subject = (*args)[0];
    else if (OnGetInput)
      subject = OnGetInput();
    TJValueList matches;
    // The array holds whole matches (every one with global), not the groups.
    if (!regexp_.Exec(subject, &matches)) return false;
    result = makeArray(Engine(), matches);
    return true;
  }, false);
}

void TJRegExpObject::DoTest(TJValueList* args, TJValue& result) {
  // Without an argument no hooks run and the answer is false.
  bool matched = IsParam1(args) && TestValue((*args)[0]);
  result.SetBool(matched);
}

void TJRegExpObject::DoReplace(TJValueList* args, TJValue& result) {
  TJKeepAlive keep(this);
  result.SetString("");
  if (!IsParam1(args)) return;
  TJValue ignored;
  // The test runs the hooks and leaves this text's first match as the state.
  DoTest(args, ignored);
  TJValue subject = (*args)[0];
  // A text was searched as it is by the test: its match stands for the first one of the replace.
  bool tested = subject.ValueType() == vtString;
  TJValue replacement;
  if (IsParam2(args)) replacement = (*args)[1];
  if (IsFunction(&replacement)) {
    // The object becomes `this` of the callback, so a script can see it from then on.
    groupMembersSeen();
    auto* engine = dynamic_cast<TJEngine*>(Engine());
    TJRegExp::ReplaceCallback callback = [this, &replacement, engine](TJRegExp& re) -> std::string {
      // Whole match, groups, position and input of this match, with this object as `this`; a
      // script function gets made only what its parameters take.
      size_t groups = re.GroupCount();
      // Arguments run whole match and groups, then index, then input: with one group, groups is 2
      // and four arguments are passed.
      auto fill = [&re, groups](size_t i, TJValue& slot) {
        if (i < groups)
          re.GroupValue(i, slot);
        else if (i == groups)
          slot.SetInteger(re.index);
        else
          slot = re.InputValue();
      };
      TJValue answer;
      if (engine) {
        engine->CallFunction(replacement, groups + 2, TJEngine::TJArgFill(fill), answer, this);
      } else if (Engine()) {
        TJValueList callArgs;
        callArgs.Items().resize(groups + 2);
        for (size_t i = 0; i < groups + 2; ++i) fill(i, callArgs.Items()[i]);
        Engine()->CallHandler(replacement, &callArgs, answer, this);
      }
      // The function's answer is inserted as its text.
      return AsString(&answer);
    };
    result.SetString(regexp_.Replace(subject, {}, &callback, tested));
  } else {
    result.SetString(regexp_.Replace(subject, AsString(&replacement), nullptr, tested));
  }
}

void TJRegExpObject::DoSplit(TJValueList* args, TJValue& result) {
  TJValueList pieces;
  if (IsParam1(args)) {
    // A given limit is taken as an integer, so a negative one keeps every piece.
    int32_t limit = IsParam2(args) ? AsInteger(&(*args)[1]) : kNoLimit;
    regexp_.Split((*args)[0], pieces, limit);
  }
  // Without an argument the answer is an empty array.
  result = makeArray(Engine(), pieces);
}

// ---------------------------------------------------------------------------------------------
// The engine-wide object

void InstallRegExp() {
  static bool installed = false;
  // Repeated calls after the first change nothing.
  if (installed) return;
  installed = true;
  TJEngineExtensions& ext = EngineExtensions();
  ext.MakeRegExp = [](TJEngine& engine) -> TJObject* {
    // The factory makes an object with no arguments: empty pattern, no match.
    return TJObject::Create<TJRegExpObject>(&engine, nullptr, false);
  };
  ext.NewObjectBinders.push_back({&TJRegExpObject::StaticClassInfo(), [](TJEngine& engine, TJObject* object) {
    auto* regexp = dynamic_cast<TJRegExpObject*>(object);
    // The binder runs for objects of this class; anything that is not a RegExp object is skipped.
    if (!regexp) return;
    // The engine-wide object is looked up at every hook call rather than once.
    auto engineWide = [&engine]() { return dynamic_cast<TJRegExpObject*>(engine.RegExpObject()); };
    regexp->OnBeforeMatch = [engineWide](TJRegExpObject* self) {
      TJRegExpObject* all = engineWide();
      // The engine-wide object never mirrors its own matches.
      if (all && all != self) all->BeginMirroredMatch();
    };
    regexp->OnNoMatch = [engineWide](TJRegExpObject* self) {
      TJRegExpObject* all = engineWide();
      if (all && all != self) all->EndWithoutMatch();
    };
    regexp->OnAfterMatch = [engineWide](TJRegExpObject* self) {
      TJRegExpObject* all = engineWide();
      // A finished match hands its pattern, flags and state to the engine-wide object.
      if (all && all != self) all->Assign(*self);
    };
    regexp->OnGetInput = [engineWide]() -> TJValue {
      TJRegExpObject* all = engineWide();
      // Exec with no argument searches the engine-wide input, or empty text when there is no such
      // object.
      return all ? all->RegExp().InputValue() : TJValue::String("");
    };
  }});
}

}  // namespace stdlib
