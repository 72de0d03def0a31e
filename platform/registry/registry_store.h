// The registry of the current user: keys holding subkeys and named string values, kept in one
// SQLite database per user ($XDG_CONFIG_HOME/brscript/registry.db, ~/.config when the variable is
// not set), made with permissions 0600 along with its folder on the first write.
//
// A key exists when it was made or is the beginning of one that was; its subkeys are the names that
// follow it. Key paths are separated by "\" (empty parts are dropped); key and value names are
// compared ignoring ASCII letter case and keep the case they were made with. Value names come in
// the order they were first written, subkey names sorted ignoring case.
//
// Every change is its own transaction, committed before the call returns: another process sees it
// at once, writers in several processes wait for each other (up to a busy timeout) and lose none of
// each other's values, and a process killed at any point loses nothing it had written. The database
// runs in WAL mode with synchronous=NORMAL, so only a power loss could take back the last commits.
//
// The text store of earlier versions (registry.reg beside the database: a registry export under a
// lock file) is taken over once, in the transaction that makes the database; it is left where it
// was, unchanged and no longer read.
//
// A store the process may only read (the file, its folder or the file system read-only to it) is
// read without a change to it or beside it: through SQLite's read-only access when a writer's log
// is beside it, otherwise as a file nobody writes, checked after every read so that a writer who
// came meanwhile makes the read go again. An old text store that cannot be taken over is read
// into memory. Every change to such a store fails with ERegistryReadOnly, and nothing changes.
//
// All the stores of one path in a process share one connection (three file descriptors), opened
// by the first operation and closed when the last of them goes: a process may hold any number. A
// store removed while that connection is open (its folder deleted) is opened anew, made as needed,
// by the next change or store object, so that nothing is written into the removed file. The
// child of a fork made while that connection was open cannot use the store (ERegistryError): its
// own connection would not hold the locks that keep other processes from losing its changes.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace registry {

class ERegistryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A change to a store the process may only read.
class ERegistryReadOnly : public ERegistryError {
 public:
  using ERegistryError::ERegistryError;
};

class TRegistryStore {
 public:
  // The store in `path` (DefaultPath() when empty). Nothing is opened until the first operation;
  // every store of the same path shares one connection.
  explicit TRegistryStore(std::string path = "");
  static std::string DefaultPath();
  // The text store of earlier versions that the store at `path` takes over: registry.reg beside it.
  static std::string LegacyPath(const std::string& path);
  const std::string& Path() const { return path_; }

  // Reads throw ERegistryError when the store cannot be read, changes when it cannot be written
  // (ERegistryReadOnly when the process may only read it; nothing has changed then). Reading a
  // store nobody has written yet finds nothing and makes nothing.
  bool KeyExists(const std::string& key);
  std::vector<std::string> SubKeys(const std::string& key);
  std::vector<std::string> ValueNames(const std::string& key);
  bool ReadValue(const std::string& key, const std::string& name, std::string& value);
  void CreateKey(const std::string& key);
  // Creates the key as needed.
  void WriteValue(const std::string& key, const std::string& name, const std::string& value);
  // False when there was no such value.
  bool DeleteValue(const std::string& key, const std::string& name);
  // Removes the key with its subkeys and values; false when there was no such key. The root (an
  // empty path) is never removed.
  bool DeleteKey(const std::string& key);

  // Joins key paths with "\".
  static std::string Join(const std::string& key, const std::string& sub);

 private:
  class Link;
  // Runs `f` on the connection for reading; `none` when there is nothing to read yet.
  template <class R, class F>
  R read(R none, F&& f);
  // Runs `f` on the connection for a change, in a write transaction; `none` without running it
  // when there is no store and `create` is false.
  template <class R, class F>
  R change(bool create, R none, F&& f);

  std::string path_;
  std::shared_ptr<Link> link_;
};

// Sections over a registry key: a section is a subkey, its keys are the subkey's values; the empty
// section is the key itself.
class TRegIniFile {
 public:
  explicit TRegIniFile(std::string key, TRegistryStore store = TRegistryStore());
  const std::string& Key() const { return key_; }

  bool SectionExists(const std::string& section);
  std::string ReadString(const std::string& section, const std::string& ident, const std::string& defaultValue);
  void WriteString(const std::string& section, const std::string& ident, const std::string& value);
  void DeleteKey(const std::string& section, const std::string& ident);
  void EraseSection(const std::string& section);
  // The value names of the section in the order they were first written.
  std::vector<std::string> ReadSection(const std::string& section);
  // The subkey names, sorted ignoring case.
  std::vector<std::string> ReadSections();

 private:
  std::string key_;
  TRegistryStore store_;
};

}  // namespace registry
