/*
 * Serves a script settings object over a registry key through TRegIniFile. AfterCreate opens the
 * key named by the first constructor argument into reg_, and Dispose drops it, so each method
 * works only between those two calls. Reads go straight through reg(). Writes go through changing,
 * which turns a read-only refusal into EIniError.
 */
#include "script/host/reg_ini_object.h"

#include "platform/rt/persistent.h"
#include "script/core/exceptions.h"
#include "script/core/value_list.h"
#include "script/host/guarded.h"

namespace host {

using namespace engine;

const rt::ClassInfo& TJRegIniObject::StaticClassInfo() {
  using T = TJRegIniObject;
  // Built once on first call, as a function-local static, on top of the base class's info.
  static const rt::ClassInfo& info = rt::ClassBuilder<T>("TJRegIniObject", &TJBaseIniObject::StaticClassInfo())
                                         .property("key", &T::Key)
                                         .property("rootKey", &T::RootKey)
                                         .build();
  return info;
}

TJRegIniObject::TJRegIniObject(TJBaseEngine* engine, TJValueList* param) : TJBaseIniObject(engine, param) {
  RegistName("RegIni");
}

void TJRegIniObject::AfterCreate(TJValueList* param) {
  // A missing key path argument fails before any key is opened.
  if (!IsParam1(param)) ThrowError("EIniError", "ini create error");
  std::string key = AsString(&(*param)[0]);
  reg_ = Guarded("EIniError", "ini create error", [&] { return std::make_unique<registry::TRegIniFile>(key); });
}

void TJRegIniObject::Dispose() {
  // Dropped before the base Dispose, so any later method fails in reg().
  reg_.reset();
  TJBaseIniObject::Dispose();
}

registry::TRegIniFile& TJRegIniObject::reg() {
  // Before AfterCreate succeeds or after Dispose, this throws instead of dereferencing null.
  if (!reg_) throw std::runtime_error("no registry key");
  return *reg_;
}

// A change to a store the process may only read says so, and names the store.
template <class F>
void TJRegIniObject::changing(const char* method, F&& f) {
  try {
    f();
  } catch (const registry::ERegistryReadOnly& e) {
    // Only the read-only error is reworded, for example "write error: <key>: <reason>"; other
    // exceptions pass through unchanged.
    ThrowError("EIniError", std::string(method) + " error: " + Key() + ": " + e.what());
  }
}

// Reads skip changing, so a read-only store still answers them.
bool TJRegIniObject::SectionExists(const std::string& section) { return reg().SectionExists(section); }
std::string TJRegIniObject::ReadString(const std::string& section, const std::string& key, const std::string& dflt) {
  return reg().ReadString(section, key, dflt);
}
void TJRegIniObject::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  changing("write", [&] { reg().WriteString(section, key, value); });
}
void TJRegIniObject::DeleteKey(const std::string& section, const std::string& key) {
  changing("deleteKey", [&] { reg().DeleteKey(section, key); });
}
void TJRegIniObject::EraseSection(const std::string& section) {
  changing("eraseSection", [&] { reg().EraseSection(section); });
}

std::vector<std::string> TJRegIniObject::ReadSection(const std::string& section) { return reg().ReadSection(section); }
std::vector<std::string> TJRegIniObject::ReadSections() { return reg().ReadSections(); }

}  // namespace host
