#include "platform/registry/registry_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "platform/rt/utf8.h"
#include "support/regular_file.h"

namespace registry {

namespace {

const char kRoot[] = "HKEY_CURRENT_USER";
// How long a change waits for another process's change to finish before it fails.
constexpr int kBusyTimeoutMs = 30000;
// The schema's version, kept in the database's user_version.
constexpr int kSchemaVersion = 1;

const char kSchema[] =
    "CREATE TABLE keys(id INTEGER PRIMARY KEY, path TEXT NOT NULL, fold TEXT NOT NULL UNIQUE);"
    "CREATE TABLE vals(id INTEGER PRIMARY KEY, key INTEGER NOT NULL, name TEXT NOT NULL, fold TEXT NOT NULL,"
    " value TEXT NOT NULL, UNIQUE(key, fold));";

// The path with its parts trimmed of empty ones: "\a\\b\" is "a\b".
std::string normalKey(const std::string& key) {
  std::string out;
  size_t start = 0;
  while (start <= key.size()) {
    size_t end = key.find('\\', start);
    if (end == std::string::npos) end = key.size();
    if (end > start) {
      if (!out.empty()) out += '\\';
      out.append(key, start, end - start);
    }
    start = end + 1;
  }
  return out;
}

// Names are compared through their folded form: the same length, ASCII letters in lower case.
std::string fold(const std::string& s) { return rt::lowerCase(s); }

// The keys below the folded path `f` are those from f + "\" up to (not including) f + "]", as "]"
// follows "\" in byte order. Below the root is every key but the root.
struct Below {
  std::string low, high;
  explicit Below(const std::string& f) : low(f.empty() ? "" : f + "\\"), high(f.empty() ? "" : f + "]") {}
};

// Reads a quoted text of the old store at `pos` (on the opening quote); false when it is not one.
bool unquote(const std::string& line, size_t& pos, std::string& out) {
  if (pos >= line.size() || line[pos] != '"') return false;
  out.clear();
  for (++pos; pos < line.size(); ++pos) {
    char c = line[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c == '\\' && pos + 1 < line.size()) {
      char n = line[++pos];
      out += n == 'r' ? '\r' : n == 'n' ? '\n' : n;
    } else {
      out += c;
    }
  }
  return false;
}

bool under(const std::string& path, const std::string& parent, std::string* rest) {
  if (path.size() <= parent.size() || path[parent.size()] != '\\') return false;
  if (!rt::sameText(std::string_view(path).substr(0, parent.size()), parent)) return false;
  if (rest) *rest = path.substr(parent.size() + 1);
  return true;
}

}  // namespace

// One connection with its prepared statements.
class TRegistryStore::Db {
 public:
  class Stmt {
   public:
    Stmt(Db& db, sqlite3_stmt* s) : db_(db), s_(s) {}
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    ~Stmt() {
      sqlite3_reset(s_);
      sqlite3_clear_bindings(s_);
    }
    Stmt& bind(int i, const std::string& text) {
      db_.check(sqlite3_bind_text(s_, i, text.data(), int(text.size()), SQLITE_TRANSIENT), "read");
      return *this;
    }
    Stmt& bind(int i, int64_t n) {
      db_.check(sqlite3_bind_int64(s_, i, n), "read");
      return *this;
    }
    // True while there is a row.
    bool step(const char* what = "read") {
      int rc = sqlite3_step(s_);
      if (rc == SQLITE_ROW) return true;
      if (rc != SQLITE_DONE) db_.fail(rc, what);
      return false;
    }
    std::string text(int i) {
      const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
      return p ? std::string(p, size_t(sqlite3_column_bytes(s_, i))) : std::string();
    }
    int64_t integer(int i) { return sqlite3_column_int64(s_, i); }

   private:
    Db& db_;
    sqlite3_stmt* s_;
  };

  // A transaction: BEGIN IMMEDIATE for one that changes (it waits for other writers at its start,
  // never half-way through), a deferred BEGIN to read a consistent view. Rolled back unless
  // committed.
  class Transaction {
   public:
    Transaction(Db& db, bool write) : db_(db) { db_.exec(write ? "BEGIN IMMEDIATE" : "BEGIN", write ? "write" : "read"); }
    ~Transaction() {
      if (!done_) sqlite3_exec(db_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
      db_.exec("COMMIT", "write");
      done_ = true;
    }

   private:
    Db& db_;
    bool done_ = false;
  };

  explicit Db(const std::string& path) : path_(path) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close_v2(db_);
      throw ERegistryError("cannot open " + path + ": " + message);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  }
  ~Db() {
    for (auto& [sql, s] : statements_) sqlite3_finalize(s);
    sqlite3_close_v2(db_);
  }
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  Stmt operator()(const char* sql) {
    sqlite3_stmt*& s = statements_[sql];
    if (!s) check(sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr), "read");
    return Stmt(*this, s);
  }
  void exec(const char* sql, const char* what) { check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), what); }
  int changes() const { return sqlite3_changes(db_); }
  int64_t lastRow() const { return sqlite3_last_insert_rowid(db_); }

  void check(int rc, const char* what) {
    if (rc != SQLITE_OK) fail(rc, what);
  }
  [[noreturn]] void fail(int rc, const char* what) {
    std::string message = sqlite3_errmsg(db_);
    if (message.empty()) message = sqlite3_errstr(rc);
    throw ERegistryError(std::string("cannot ") + what + " " + path_ + ": " + message);
  }

 private:
  std::string path_;
  sqlite3* db_ = nullptr;
  // Keyed by the statement's text, which is always a literal: its address names it.
  std::map<const char*, sqlite3_stmt*> statements_;
};

TRegistryStore::TRegistryStore(std::string path) : path_(path.empty() ? DefaultPath() : std::move(path)) {}

std::string TRegistryStore::DefaultPath() {
  std::string base;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
    base = config;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::string(home) + "/.config";
  else
    base = "/tmp";
  return base + "/brscript/registry.db";
}

std::string TRegistryStore::LegacyPath(const std::string& path) {
  return (std::filesystem::path(path).parent_path() / "registry.reg").string();
}

std::string TRegistryStore::Join(const std::string& key, const std::string& sub) {
  if (sub.empty()) return key;
  if (key.empty()) return sub;
  return key + "\\" + sub;
}

TRegistryStore::Db* TRegistryStore::db(bool create) {
  if (db_) return db_.get();
  std::string legacy = LegacyPath(path_);
  struct stat st;
  if (!create && ::stat(path_.c_str(), &st) != 0 && errno == ENOENT && ::stat(legacy.c_str(), &st) != 0 &&
      errno == ENOENT)
    return nullptr;  // nothing written yet: reading finds nothing, and makes no folder
  std::string folder = std::filesystem::path(path_).parent_path().string();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Making the database and switching it to WAL are not safe from other processes doing the same
  // at once (they fail with "locked" or I/O errors instead of waiting): openers take turns on a
  // lock of the folder. It is not on the database file itself, as closing any descriptor of that
  // file would drop SQLite's own locks on it.
  struct FolderLock {
    int fd;
    ~FolderLock() {
      if (fd >= 0) ::close(fd);
    }
  } turn{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (turn.fd < 0) throw ERegistryError("cannot open " + folder + ": " + std::strerror(errno));
  while (::flock(turn.fd, LOCK_EX) != 0)
    if (errno != EINTR) throw ERegistryError("cannot lock " + folder + ": " + std::strerror(errno));
  // Made here first, so that it is the user's alone; SQLite gives its WAL and shared-memory files
  // the database's permissions.
  int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) throw ERegistryError("cannot open " + path_ + ": " + std::strerror(errno));
  ::close(fd);

  auto db = std::make_shared<Db>(path_);
  // WAL lets readers go on while one writes, and with synchronous=NORMAL a commit is safe from the
  // process's death without waiting for the disk. The mode stays in the file: set it only once.
  std::string mode;
  {
    auto s = (*db)("PRAGMA journal_mode");
    if (s.step()) mode = s.text(0);
  }
  if (mode != "wal") {
    // Every commit writes each page it touched to the log whole: small pages keep a change of one
    // value small. Only a new database takes it.
    db->exec("PRAGMA page_size=1024", "open");
    db->exec("PRAGMA journal_mode=WAL", "open");
  }
  db->exec("PRAGMA synchronous=NORMAL", "open");
  // Each checkpoint waits for the disk twice; fewer and larger ones cost less.
  db->exec("PRAGMA wal_autocheckpoint=8192", "open");

  int version = 0;
  {
    auto s = (*db)("PRAGMA user_version");
    if (s.step()) version = int(s.integer(0));
  }
  if (version > kSchemaVersion) throw ERegistryError("cannot read " + path_ + ": made by a later version");
  // Only a new database is written here (under the folder's lock, so no other opener makes it at
  // once): opening one that is made waits for no writer.
  if (version == 0) {
    Db::Transaction tx(*db, true);
    db->exec(kSchema, "write");
    // The old text store, read whole: a header line per key, then "name"="value" lines.
    std::string text, error;
    if (::stat(legacy.c_str(), &st) == 0 && !support::ReadRegularFile(legacy, text, &error))
      throw ERegistryError("cannot read " + error);
    int64_t current = -1;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      start = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
        std::string full = line.substr(1, line.size() - 2), rest;
        current = rt::sameText(full, kRoot) ? makeKey(*db, "")
                  : under(full, kRoot, &rest) ? makeKey(*db, normalKey(rest))
                                              : -1;
        continue;
      }
      size_t pos = 0;
      std::string name, value;
      if (current < 0 || !unquote(line, pos, name) || pos >= line.size() || line[pos] != '=') continue;
      ++pos;
      if (!unquote(line, pos, value)) continue;
      (*db)("INSERT INTO vals(key, name, fold, value) VALUES(?1, ?2, ?3, ?4) ON CONFLICT DO NOTHING")
          .bind(1, current).bind(2, name).bind(3, fold(name)).bind(4, value).step("write");
    }
    db->exec("PRAGMA user_version=1", "write");
    tx.commit();
  }
  db_ = std::move(db);
  return db_.get();
}

int64_t TRegistryStore::makeKey(Db& db, const std::string& normal) {
  {
    auto s = db("SELECT id FROM keys WHERE fold = ?1");
    if (s.bind(1, fold(normal)).step()) return s.integer(0);
  }
  // Keep the case of the parents that already exist: each part takes the spelling of the first
  // key found at or below it, until a part that no key has.
  std::string path;
  size_t start = 0;
  while (start < normal.size()) {
    size_t end = normal.find('\\', start);
    if (end == std::string::npos) end = normal.size();
    std::string candidate = Join(path, normal.substr(start, end - start));
    std::string f = fold(candidate);
    Below below(f);
    auto s = db("SELECT path FROM keys WHERE fold = ?1 UNION ALL "
                "SELECT path FROM keys WHERE fold >= ?2 AND fold < ?3 LIMIT 1");
    if (!s.bind(1, f).bind(2, below.low).bind(3, below.high).step()) {
      path = normal.size() > candidate.size() ? candidate + normal.substr(end) : candidate;
      break;
    }
    path = s.text(0).substr(0, candidate.size());
    start = end + 1;
  }
  db("INSERT INTO keys(path, fold) VALUES(?1, ?2)").bind(1, path).bind(2, fold(normal)).step("write");
  return db.lastRow();
}

bool TRegistryStore::KeyExists(const std::string& key) {
  std::string normal = normalKey(key);
  if (normal.empty()) return true;
  Db* d = db(false);
  if (!d) return false;
  std::string f = fold(normal);
  Below below(f);
  return (*d)("SELECT 1 FROM keys WHERE fold = ?1 UNION ALL SELECT 1 FROM keys WHERE fold >= ?2 AND fold < ?3 LIMIT 1")
      .bind(1, f).bind(2, below.low).bind(3, below.high).step();
}

std::vector<std::string> TRegistryStore::SubKeys(const std::string& key) {
  std::vector<std::string> names;
  Db* d = db(false);
  if (!d) return names;
  std::string normal = normalKey(key);
  Below below(fold(normal));
  auto s = normal.empty() ? (*d)("SELECT path FROM keys WHERE fold <> ''")
                          : (*d)("SELECT path FROM keys WHERE fold >= ?1 AND fold < ?2");
  if (!normal.empty()) s.bind(1, below.low).bind(2, below.high);
  std::set<std::string> seen;
  while (s.step()) {
    std::string path = s.text(0);
    std::string rest = normal.empty() ? path : path.substr(normal.size() + 1);
    std::string name = rest.substr(0, rest.find('\\'));
    if (seen.insert(fold(name)).second) names.push_back(name);
  }
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return rt::compareText(a, b) < 0; });
  return names;
}

std::vector<std::string> TRegistryStore::ValueNames(const std::string& key) {
  std::vector<std::string> names;
  Db* d = db(false);
  if (!d) return names;
  auto s = (*d)("SELECT v.name FROM vals v JOIN keys k ON v.key = k.id WHERE k.fold = ?1 ORDER BY v.id");
  s.bind(1, fold(normalKey(key)));
  while (s.step()) names.push_back(s.text(0));
  return names;
}

bool TRegistryStore::ReadValue(const std::string& key, const std::string& name, std::string& value) {
  Db* d = db(false);
  if (!d) return false;
  auto s = (*d)("SELECT v.value FROM vals v JOIN keys k ON v.key = k.id WHERE k.fold = ?1 AND v.fold = ?2");
  if (!s.bind(1, fold(normalKey(key))).bind(2, fold(name)).step()) return false;
  value = s.text(0);
  return true;
}

void TRegistryStore::CreateKey(const std::string& key) {
  Db& d = *db(true);
  Db::Transaction tx(d, true);
  makeKey(d, normalKey(key));
  tx.commit();
}

void TRegistryStore::WriteValue(const std::string& key, const std::string& name, const std::string& value) {
  Db& d = *db(true);
  Db::Transaction tx(d, true);
  int64_t id = makeKey(d, normalKey(key));
  d("INSERT INTO vals(key, name, fold, value) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(key, fold) DO UPDATE SET value = excluded.value")
      .bind(1, id).bind(2, name).bind(3, fold(name)).bind(4, value).step("write");
  tx.commit();
}

bool TRegistryStore::DeleteValue(const std::string& key, const std::string& name) {
  Db* d = db(false);
  if (!d) return false;
  Db::Transaction tx(*d, true);
  (*d)("DELETE FROM vals WHERE key = (SELECT id FROM keys WHERE fold = ?1) AND fold = ?2")
      .bind(1, fold(normalKey(key))).bind(2, fold(name)).step("write");
  bool removed = d->changes() > 0;
  tx.commit();
  return removed;
}

bool TRegistryStore::DeleteKey(const std::string& key) {
  std::string normal = normalKey(key);
  if (normal.empty()) return false;
  Db* d = db(false);
  if (!d) return false;
  std::string f = fold(normal);
  Below below(f);
  Db::Transaction tx(*d, true);
  (*d)("DELETE FROM vals WHERE key IN (SELECT id FROM keys WHERE fold = ?1 UNION ALL "
       "SELECT id FROM keys WHERE fold >= ?2 AND fold < ?3)")
      .bind(1, f).bind(2, below.low).bind(3, below.high).step("write");
  (*d)("DELETE FROM keys WHERE fold = ?1 OR (fold >= ?2 AND fold < ?3)")
      .bind(1, f).bind(2, below.low).bind(3, below.high).step("write");
  bool removed = d->changes() > 0;
  tx.commit();
  return removed;
}

TRegIniFile::TRegIniFile(std::string key, TRegistryStore store) : key_(std::move(key)), store_(std::move(store)) {}

bool TRegIniFile::SectionExists(const std::string& section) {
  return store_.KeyExists(TRegistryStore::Join(key_, section));
}

std::string TRegIniFile::ReadString(const std::string& section, const std::string& ident,
                                    const std::string& defaultValue) {
  std::string value;
  return store_.ReadValue(TRegistryStore::Join(key_, section), ident, value) ? value : defaultValue;
}

void TRegIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  store_.WriteValue(TRegistryStore::Join(key_, section), ident, value);
}

void TRegIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  store_.DeleteValue(TRegistryStore::Join(key_, section), ident);
}

void TRegIniFile::EraseSection(const std::string& section) {
  store_.DeleteKey(TRegistryStore::Join(key_, section));
}

std::vector<std::string> TRegIniFile::ReadSection(const std::string& section) {
  return store_.ValueNames(TRegistryStore::Join(key_, section));
}

std::vector<std::string> TRegIniFile::ReadSections() { return store_.SubKeys(key_); }

}  // namespace registry
