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
#include <mutex>
#include <optional>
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
// How often a read through a read-only access goes again when the files changed under it.
constexpr int kReadAttempts = 100;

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

// A failure to open or change the store that only reading gets past: the process may not write
// the file, its folder or the file system.
class EUnwritable : public ERegistryError {
 public:
  using ERegistryError::ERegistryError;
};

bool deniedWriting(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// One connection with its prepared statements.
class Db {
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

  // Opens `name` (a path, or a URI when `flags` hold SQLITE_OPEN_URI); messages name `path`.
  Db(const std::string& name, int flags, std::string path) : path_(std::move(path)) {
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
      std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      bool unwritable = (rc & 0xff) == SQLITE_READONLY || (db_ && deniedWriting(sqlite3_system_errno(db_)));
      sqlite3_close_v2(db_);
      std::string text = "cannot open " + path_ + ": " + message;
      if (unwritable) throw EUnwritable(text);
      throw ERegistryError(text);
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
  bool readOnly() const { return sqlite3_db_readonly(db_, "main") == 1; }
  // Whether the file opened is no longer at its path (removed, or replaced by another).
  bool moved() {
    int moved = 0;
    return sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
  }
  int version() {
    auto s = (*this)("PRAGMA user_version");
    return s.step() ? int(s.integer(0)) : 0;
  }

  void check(int rc, const char* what) {
    if (rc != SQLITE_OK) fail(rc, what);
  }
  // EUnwritable when what failed needs writing the process may not do.
  [[noreturn]] void fail(int rc, const char* what) {
    std::string message = sqlite3_errmsg(db_);
    if (message.empty()) message = sqlite3_errstr(rc);
    bool unwritable = (rc & 0xff) == SQLITE_READONLY || deniedWriting(sqlite3_system_errno(db_));
    std::string text = std::string("cannot ") + what + " " + path_ + ": " + message;
    if (unwritable) throw EUnwritable(text);
    throw ERegistryError(text);
  }

 private:
  std::string path_;
  sqlite3* db_ = nullptr;
  // Keyed by the statement's text, which is always a literal: its address names it.
  std::map<const char*, sqlite3_stmt*> statements_;
};

// Makes the key (its path normalised) as needed; its id.
int64_t makeKey(Db& db, const std::string& normal) {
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
    std::string candidate = TRegistryStore::Join(path, normal.substr(start, end - start));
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

// Makes the schema in a database that has none and takes over the old text store at `legacy`, if
// there is one, in one transaction.
void makeSchema(Db& db, const std::string& legacy) {
  Db::Transaction tx(db, true);
  db.exec(kSchema, "write");
  // The old text store, read whole: a header line per key, then "name"="value" lines.
  std::string text, error;
  struct stat st;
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
      current = rt::sameText(full, kRoot) ? makeKey(db, "")
                : under(full, kRoot, &rest) ? makeKey(db, normalKey(rest))
                                            : -1;
      continue;
    }
    size_t pos = 0;
    std::string name, value;
    if (current < 0 || !unquote(line, pos, name) || pos >= line.size() || line[pos] != '=') continue;
    ++pos;
    if (!unquote(line, pos, value)) continue;
    db("INSERT INTO vals(key, name, fold, value) VALUES(?1, ?2, ?3, ?4) ON CONFLICT DO NOTHING")
        .bind(1, current).bind(2, name).bind(3, fold(name)).bind(4, value).step("write");
  }
  db.exec("PRAGMA user_version=1", "write");
  tx.commit();
}

// What a file is, to tell whether it changed: absent, or its identity, size and times.
struct FileState {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{}, ctime{};

  explicit FileState(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return;
    exists = true;
    dev = st.st_dev;
    ino = st.st_ino;
    size = st.st_size;
    mtime = st.st_mtim;
    ctime = st.st_ctim;
  }
  // The same file (while it is held open, its number is not given to another).
  bool sameFile(const FileState& o) const { return exists && o.exists && dev == o.dev && ino == o.ino; }
  bool operator==(const FileState& o) const {
    return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

// The files a store is read from: the database, its log with the log's index, and the old text
// store.
struct StoreFiles {
  FileState db, wal, shm, legacy;
  explicit StoreFiles(const std::string& path)
      : db(path), wal(path + "-wal"), shm(path + "-shm"), legacy(TRegistryStore::LegacyPath(path)) {}
  bool operator==(const StoreFiles& o) const {
    return db == o.db && wal == o.wal && shm == o.shm && legacy == o.legacy;
  }
};

// `path` as an SQLite file URI: the bytes its reading takes as an escape, a query or a fragment
// written %XX, and an absolute path after an empty authority, so that one beginning with "//"
// names no host.
std::string fileUri(const std::string& path) {
  std::string uri = path.starts_with('/') ? "file://" : "file:";
  for (char c : path) {
    if (c == '%')
      uri += "%25";
    else if (c == '?')
      uri += "%3F";
    else if (c == '#')
      uri += "%23";
    else
      uri += c;
  }
  return uri;
}

}  // namespace

// The connection to one store in this process, shared by all its TRegistryStore objects and closed
// with the last of them. It opens for writing where the process may write. Where it may only read:
// - with a writer's log beside the database, through SQLite's read-only access, which follows
//   that log as long as it is the same file (its lock keeps the last writer from deleting it;
//   should the log still be made anew, this access would never see the new one);
// - without a log, as a snapshot: the database as a file nobody writes (SQLite's immutable access,
//   which makes no file beside it), or the old text store read into memory; the files must not
//   change at all.
// Both are checked after every read and opened anew when the files changed.
// SQLite keeps the locks a process holds on a file in memory that a fork copies: a child must
// neither use nor close a connection its parent opened, and one it opened itself to the same file
// would believe it holds the parent's locks while holding none (the parent, closing, could delete
// the log under it and lose what it wrote). A child of a fork is refused a store that was open.
class TRegistryStore::Link {
 public:
  explicit Link(std::string path) : path_(std::move(path)), pid_(::getpid()) {}
  ~Link() {
    if (pid_ != ::getpid()) (void)db_.release();  // the parent's, as above
    Table& table = Table::Get();
    std::lock_guard lock(table.mutex);
    auto it = table.links.find(path_);
    if (it != table.links.end() && it->second.expired()) table.links.erase(it);
  }
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  static std::shared_ptr<Link> For(const std::string& path) {
    Table& table = Table::Get();
    std::lock_guard lock(table.mutex);
    std::weak_ptr<Link>& slot = table.links[path];
    std::shared_ptr<Link> link = slot.lock();
    if (!link) {
      link = std::make_shared<Link>(path);
      slot = link;
    }
    return link;
  }

  // Held through each operation: one connection serves one operation at a time.
  std::mutex mutex;

  // Whether there is a store, made or old, to read.
  bool exists() const {
    struct stat st;
    return !(::stat(path_.c_str(), &st) != 0 && errno == ENOENT &&
             ::stat(LegacyPath(path_).c_str(), &st) != 0 && errno == ENOENT);
  }

  // The connection for reading; null when there is nothing to read yet (nothing is made then).
  Db* forReading() {
    checkProcess();
    if (db_) return db_.get();
    if (!exists()) return nullptr;
    seen_.reset();
    try {
      openWritable();
    } catch (const EUnwritable&) {
      openReadable();
    }
    return db_.get();
  }

  // The connection for a change, made as needed; ERegistryReadOnly when the process may only read
  // the store.
  Db& forWriting() {
    checkProcess();
    dropIfMoved();
    if (db_ && access_ != Access::Write) db_.reset();  // it may be writable by now
    if (!db_) {
      seen_.reset();
      try {
        openWritable();
      } catch (const EUnwritable&) {
        throw ReadOnly();
      }
    }
    return *db_;
  }

  // A connection for writing whose database was removed or replaced (its folder deleted, say)
  // would go on with the removed file, where nobody finds what it writes: before each change, and
  // as a store object is made, it is closed then, and the store at the path opened (or made)
  // anew. (Until then, the objects held read the removed file, as a connection of their own
  // would.) A read-only access checks its files itself.
  void dropIfMoved() {
    if (pid_ == ::getpid() && db_ && access_ == Access::Write && db_->moved()) db_.reset();
  }

  ERegistryReadOnly ReadOnly() const { return ERegistryReadOnly("the registry store " + path_ + " can only be read"); }

  // After a read, or a failure to open for one: false when the files of a read-only access changed
  // since it opened, so that it may have read stale or half-written data; it is closed then, and
  // the next read opens the store anew.
  bool stillCurrent() {
    if (access_ == Access::Write || !seen_) return true;
    // Beside a writer's log only the log and its index must be the same files: two looks, not four.
    if (access_ == Access::Read ? FileState(path_ + "-wal").sameFile(seen_->wal) &&
                                      FileState(path_ + "-shm").sameFile(seen_->shm)
                                : StoreFiles(path_) == *seen_)
      return true;
    db_.reset();
    seen_.reset();
    return false;
  }

 private:
  enum class Access { Write, Read, Snapshot };

  // The stores opened in this process, by path.
  struct Table {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<Link>> links;
    static Table& Get() {
      static Table* table = new Table;  // never freed: stores may outlive static objects
      return *table;
    }
  };

  // In the child of a fork, a connection opened before it is left to the parent (never closed
  // here), and the store is refused from then on.
  void checkProcess() {
    if (pid_ != ::getpid()) {
      pid_ = ::getpid();
      if (db_) {
        (void)db_.release();
        forked_ = true;
      }
    }
    if (forked_) throw ERegistryError("cannot use " + path_ + " in a process forked while it was open");
  }

  // Opens for reading and writing, making the folder, the database and the schema as needed
  // (taking over the old text store then). EUnwritable when the process may not write the store.
  void openWritable() {
    std::string folder = std::filesystem::path(path_).parent_path().string();
    if (folder.empty()) folder = ".";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec && deniedWriting(ec.value())) throw EUnwritable("cannot make " + folder + ": " + ec.message());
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
    // the database's permissions. A database the process may not write is left to SQLite's
    // read-only access, which makes no file beside it.
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
      std::string text = "cannot open " + path_ + ": " + std::strerror(errno);
      if (deniedWriting(errno)) throw EUnwritable(text);
      throw ERegistryError(text);
    }
    ::close(fd);

    auto db = std::make_unique<Db>(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, path_);
    // WAL lets readers go on while one writes, and with synchronous=NORMAL a commit is safe from the
    // process's death without waiting for the disk. The mode stays in the file: set it only once.
    std::string mode;
    {
      auto s = (*db)("PRAGMA journal_mode");
      if (s.step()) mode = s.text(0);
    }
    if (db->readOnly()) throw EUnwritable("cannot open " + path_ + ": it can only be read");
    if (mode != "wal") {
      // Every commit writes each page it touched to the log whole: small pages keep a change of one
      // value small. Only a new database takes it.
      db->exec("PRAGMA page_size=1024", "open");
      db->exec("PRAGMA journal_mode=WAL", "open");
    }
    db->exec("PRAGMA synchronous=NORMAL", "open");
    // Each checkpoint waits for the disk twice; fewer and larger ones cost less.
    db->exec("PRAGMA wal_autocheckpoint=8192", "open");

    int version = db->version();
    if (version > kSchemaVersion) throw ERegistryError("cannot read " + path_ + ": made by a later version");
    // Only a new database is written here (under the folder's lock, so no other opener makes it at
    // once): opening one that is made waits for no writer.
    if (version == 0) makeSchema(*db, LegacyPath(path_));
    db_ = std::move(db);
    access_ = Access::Write;
  }

  // Opens a store the process may only read; leaves no connection when there is nothing to read.
  // The files are noted first: a failure while they changed makes the read go again.
  void openReadable() {
    seen_.emplace(path_);
    const StoreFiles& files = *seen_;
    std::unique_ptr<Db> db;
    // A writer's log is there (and may hold changes the database does not): SQLite reads it.
    access_ = files.wal.exists && files.shm.exists ? Access::Read : Access::Snapshot;
    if (files.db.exists && files.db.size > 0) {
      if (access_ == Access::Read)
        db = std::make_unique<Db>(path_, SQLITE_OPEN_READONLY, path_);
      else
        db = std::make_unique<Db>(fileUri(path_) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, path_);
      int version = db->version();
      if (version > kSchemaVersion) throw ERegistryError("cannot read " + path_ + ": made by a later version");
      if (version == 0) db.reset();
    }
    if (!db) {
      // No database made yet: the old text store, if any, read into memory.
      access_ = Access::Snapshot;
      if (!files.legacy.exists) return;
      db = std::make_unique<Db>(":memory:", SQLITE_OPEN_READWRITE, path_);
      makeSchema(*db, LegacyPath(path_));
    }
    db_ = std::move(db);
  }

  std::string path_;
  // The process the connection belongs to, and whether one was open when it was forked.
  pid_t pid_;
  bool forked_ = false;
  std::unique_ptr<Db> db_;
  Access access_ = Access::Write;
  // The files when a snapshot was opened.
  std::optional<StoreFiles> seen_;
};

TRegistryStore::TRegistryStore(std::string path)
    : path_(path.empty() ? DefaultPath() : std::move(path)), link_(Link::For(path_)) {
  std::lock_guard lock(link_->mutex);
  link_->dropIfMoved();
}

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

template <class R, class F>
R TRegistryStore::read(R none, F&& f) {
  std::lock_guard lock(link_->mutex);
  // A read-only access whose files changed under it reads again, opened anew.
  for (int attempt = 1;; ++attempt) {
    try {
      Db* d = link_->forReading();
      if (!d) return none;
      R result = f(*d);
      if (link_->stillCurrent()) return result;
    } catch (const ERegistryError&) {
      if (link_->stillCurrent()) throw;
    }
    if (attempt == kReadAttempts) throw ERegistryError("cannot read " + path_ + ": it keeps changing");
  }
}

template <class R, class F>
R TRegistryStore::change(bool create, R none, F&& f) {
  std::lock_guard lock(link_->mutex);
  if (!create && !link_->exists()) return none;
  Db& d = link_->forWriting();
  try {
    Db::Transaction tx(d, true);
    R result = f(d);
    tx.commit();
    return result;
  } catch (const EUnwritable&) {
    throw link_->ReadOnly();
  }
}

bool TRegistryStore::KeyExists(const std::string& key) {
  std::string normal = normalKey(key);
  if (normal.empty()) return true;
  std::string f = fold(normal);
  Below below(f);
  return read(false, [&](Db& d) {
    return d("SELECT 1 FROM keys WHERE fold = ?1 UNION ALL SELECT 1 FROM keys WHERE fold >= ?2 AND fold < ?3 LIMIT 1")
        .bind(1, f).bind(2, below.low).bind(3, below.high).step();
  });
}

std::vector<std::string> TRegistryStore::SubKeys(const std::string& key) {
  std::string normal = normalKey(key);
  Below below(fold(normal));
  std::vector<std::string> names = read(std::vector<std::string>(), [&](Db& d) {
    auto s = normal.empty() ? d("SELECT path FROM keys WHERE fold <> ''")
                            : d("SELECT path FROM keys WHERE fold >= ?1 AND fold < ?2");
    if (!normal.empty()) s.bind(1, below.low).bind(2, below.high);
    std::vector<std::string> found;
    std::set<std::string> seen;
    while (s.step()) {
      std::string path = s.text(0);
      std::string rest = normal.empty() ? path : path.substr(normal.size() + 1);
      std::string name = rest.substr(0, rest.find('\\'));
      if (seen.insert(fold(name)).second) found.push_back(name);
    }
    return found;
  });
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return rt::compareText(a, b) < 0; });
  return names;
}

std::vector<std::string> TRegistryStore::ValueNames(const std::string& key) {
  return read(std::vector<std::string>(), [&](Db& d) {
    auto s = d("SELECT v.name FROM vals v JOIN keys k ON v.key = k.id WHERE k.fold = ?1 ORDER BY v.id");
    s.bind(1, fold(normalKey(key)));
    std::vector<std::string> names;
    while (s.step()) names.push_back(s.text(0));
    return names;
  });
}

bool TRegistryStore::ReadValue(const std::string& key, const std::string& name, std::string& value) {
  return read(false, [&](Db& d) {
    auto s = d("SELECT v.value FROM vals v JOIN keys k ON v.key = k.id WHERE k.fold = ?1 AND v.fold = ?2");
    if (!s.bind(1, fold(normalKey(key))).bind(2, fold(name)).step()) return false;
    value = s.text(0);
    return true;
  });
}

void TRegistryStore::CreateKey(const std::string& key) {
  change(true, false, [&](Db& d) { return makeKey(d, normalKey(key)) > 0; });
}

void TRegistryStore::WriteValue(const std::string& key, const std::string& name, const std::string& value) {
  change(true, false, [&](Db& d) {
    int64_t id = makeKey(d, normalKey(key));
    d("INSERT INTO vals(key, name, fold, value) VALUES(?1, ?2, ?3, ?4) "
      "ON CONFLICT(key, fold) DO UPDATE SET value = excluded.value")
        .bind(1, id).bind(2, name).bind(3, fold(name)).bind(4, value).step("write");
    return true;
  });
}

bool TRegistryStore::DeleteValue(const std::string& key, const std::string& name) {
  return change(false, false, [&](Db& d) {
    d("DELETE FROM vals WHERE key = (SELECT id FROM keys WHERE fold = ?1) AND fold = ?2")
        .bind(1, fold(normalKey(key))).bind(2, fold(name)).step("write");
    return d.changes() > 0;
  });
}

bool TRegistryStore::DeleteKey(const std::string& key) {
  std::string normal = normalKey(key);
  if (normal.empty()) return false;
  std::string f = fold(normal);
  Below below(f);
  return change(false, false, [&](Db& d) {
    d("DELETE FROM vals WHERE key IN (SELECT id FROM keys WHERE fold = ?1 UNION ALL "
      "SELECT id FROM keys WHERE fold >= ?2 AND fold < ?3)")
        .bind(1, f).bind(2, below.low).bind(3, below.high).step("write");
    d("DELETE FROM keys WHERE fold = ?1 OR (fold >= ?2 AND fold < ?3)")
        .bind(1, f).bind(2, below.low).bind(3, below.high).step("write");
    return d.changes() > 0;
  });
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
