// The per-user registry store: key and value rules, the database it makes, the old text store it
// takes over, a writer killed part-way, several processes reading and writing at once, a store the
// process may only read, and one connection shared by every store object of a path.
#include "platform/registry/registry_store.h"

#include <dirent.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace registry {
namespace {

using support_test::readFile;
using support_test::TempDir;

class RegistryStoreTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string path = dir.file("cfg/brscript/registry.db");
  TRegistryStore store{path};

  // Runs `body` in a child process, which ends with status 1 when it throws.
  template <class F>
  static pid_t inChild(F body) {
    pid_t child = ::fork();
    if (child == 0) {
      try {
        body();
      } catch (const std::exception& e) {
        ::dprintf(2, "child: %s\n", e.what());
        ::_exit(1);
      }
      ::_exit(0);
    }
    return child;
  }
  // Runs `body` in a child process that may only read what is read-only to everybody: run as
  // root, it becomes another user first.
  template <class F>
  static pid_t asReader(F body) {
    return inChild([&] {
      if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(1234) != 0 || ::setuid(1234) != 0))
        throw std::runtime_error("cannot become another user");
      body();
    });
  }
  static void expectExitedWell(pid_t child) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  static void check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what);
  }
  static std::string valueOf(TRegistryStore& s, const std::string& key, const std::string& name) {
    std::string v = "none";
    s.ReadValue(key, name, v);
    return v;
  }
  static std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
  }
  static size_t openDescriptors() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
  }
};

TEST_F(RegistryStoreTest, KeysAndValuesIgnoreCaseAndKeepTheirFirstSpelling) {
  EXPECT_FALSE(store.KeyExists("Software\\App"));
  std::string v;
  EXPECT_FALSE(store.ReadValue("Software\\App", "x", v));
  EXPECT_FALSE(store.DeleteValue("Software\\App", "x"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("cfg")));  // reading made nothing
  store.WriteValue("Software\\App\\Settings", "Name", "first");
  store.WriteValue("SOFTWARE\\app\\settings", "NAME", "second");
  store.WriteValue("software\\APP\\Window", "Top", "10");
  store.WriteValue("software\\APP\\Window", "Left", "5");
  store.WriteValue("software\\app\\window", "TOP", "11");  // an overwrite keeps the value's place
  store.WriteValue("\\Software\\\\App\\", "Root", "r");  // empty parts dropped
  store.WriteValue("Software\\App Data\\x", "n", "1");   // " " sorts before "\": not a child of App
  store.CreateKey("sOFTWARE\\aPP\\Empty\\Deep");
  EXPECT_TRUE(store.KeyExists("software"));  // a beginning of a key is a key too
  EXPECT_TRUE(store.KeyExists("Software\\App\\SETTINGS"));
  EXPECT_FALSE(store.KeyExists("Software\\Ap"));
  EXPECT_EQ(store.SubKeys("software\\app"), (std::vector<std::string>{"Empty", "Settings", "Window"}));
  EXPECT_EQ(store.SubKeys("software\\app\\empty"), (std::vector<std::string>{"Deep"}));
  EXPECT_EQ(store.SubKeys("software"), (std::vector<std::string>{"App", "App Data"}));
  EXPECT_EQ(store.SubKeys(""), (std::vector<std::string>{"Software"}));
  ASSERT_TRUE(store.ReadValue("Software\\App\\Settings", "name", v));
  EXPECT_EQ(v, "second");
  EXPECT_EQ(store.ValueNames("Software\\App\\Settings"), (std::vector<std::string>{"Name"}));
  EXPECT_EQ(store.ValueNames("Software\\App\\Window"), (std::vector<std::string>{"Top", "Left"}));
  EXPECT_EQ(store.ValueNames("Software\\App"), (std::vector<std::string>{"Root"}));

  EXPECT_TRUE(store.DeleteValue("software\\app\\window", "TOP"));
  EXPECT_FALSE(store.DeleteValue("software\\app\\window", "TOP"));
  EXPECT_TRUE(store.DeleteValue("software\\app\\window", "left"));
  EXPECT_TRUE(store.KeyExists("Software\\App\\Window"));  // an empty key stays
  EXPECT_TRUE(store.DeleteKey("SOFTWARE\\APP"));
  EXPECT_FALSE(store.KeyExists("Software\\App\\Settings"));
  EXPECT_FALSE(store.ReadValue("Software\\App\\Settings", "name", v));
  EXPECT_FALSE(store.DeleteKey("Software\\App"));
  EXPECT_EQ(store.SubKeys("software"), (std::vector<std::string>{"App Data"}));
  EXPECT_FALSE(store.DeleteKey(""));  // the root stays

  // Made on the first write, with its folder, for the user alone.
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RegistryStoreTest, NamesAndValuesHoldAnyText) {
  std::string odd = std::string("a \"quoted\" \\ path\r\nsecond line\n\"=\"[HKEY_CURRENT_USER\\Evil]\0x", 49);
  store.WriteValue("K", "name \"with\" = and \\", odd);
  store.WriteValue("K", "日本語", "値");
  store.WriteValue("K\nx", "a\nb", "c");
  TRegistryStore other(path);  // a second reader of the same store
  std::string v;
  ASSERT_TRUE(other.ReadValue("k", "NAME \"WITH\" = AND \\", v));
  EXPECT_EQ(v, odd);
  ASSERT_TRUE(other.ReadValue("k", "日本語", v));
  EXPECT_EQ(v, "値");
  ASSERT_TRUE(other.ReadValue("k\nX", "A\nb", v));
  EXPECT_EQ(v, "c");
  EXPECT_FALSE(other.KeyExists("Evil"));
}

TEST_F(RegistryStoreTest, SectionsOverAKey) {
  TRegIniFile ini("Software\\Game", TRegistryStore(path));
  EXPECT_FALSE(ini.SectionExists("Scores"));
  EXPECT_EQ(ini.ReadString("Scores", "best", "0"), "0");
  ini.WriteString("Scores", "best", "1200");
  ini.WriteString("Scores", "last", "300");
  ini.WriteString("Player", "name", "Hanako");
  ini.WriteString("", "top", "t");  // the key itself
  TRegIniFile other("software\\game", TRegistryStore(path));
  EXPECT_EQ(other.ReadString("scores", "BEST", "0"), "1200");  // written at once
  EXPECT_EQ(other.ReadSections(), (std::vector<std::string>{"Player", "Scores"}));
  EXPECT_EQ(other.ReadSection("Scores"), (std::vector<std::string>{"best", "last"}));
  EXPECT_EQ(other.ReadSection(""), (std::vector<std::string>{"top"}));
  other.DeleteKey("Scores", "LAST");
  other.EraseSection("player");
  EXPECT_EQ(ini.ReadSection("Scores"), (std::vector<std::string>{"best"}));
  EXPECT_FALSE(ini.SectionExists("Player"));
}

TEST_F(RegistryStoreTest, TakesOverTheOldTextStoreOnce) {
  std::filesystem::create_directories(dir.file("cfg/brscript"));
  const std::string old =
      "; registry store v1\n[HKEY_CURRENT_USER]\n\"Top\"=\"root value\"\n"
      "[HKEY_CURRENT_USER\\Software\\Game]\n\"Name\"=\"a \\\"quoted\\\" \\\\ line\\r\\nend\"\n"
      "\"name\"=\"a later duplicate\"\n\"日本語\"=\"値\"\n"
      "[HKEY_CURRENT_USER\\Software\\Game\\Scores]\r\n\"best\"=\"1200\"\r\n\"last\"=\"300\"\r\n"
      "[HKEY_LOCAL_MACHINE\\Other]\n\"x\"=\"not ours\"\n"
      "[HKEY_CURRENT_USER\\Software\\Empty]\n";
  std::string legacy = dir.write("cfg/brscript/registry.reg", old);
  EXPECT_EQ(TRegistryStore::LegacyPath(path), legacy);

  std::string v;
  ASSERT_TRUE(store.ReadValue("", "top", v));
  EXPECT_EQ(v, "root value");
  ASSERT_TRUE(store.ReadValue("software\\game", "NAME", v));
  EXPECT_EQ(v, "a \"quoted\" \\ line\r\nend");
  ASSERT_TRUE(store.ReadValue("Software\\Game", "日本語", v));
  EXPECT_EQ(v, "値");
  EXPECT_EQ(store.ValueNames("Software\\Game"), (std::vector<std::string>{"Name", "日本語"}));
  EXPECT_EQ(store.ValueNames("Software\\Game\\Scores"), (std::vector<std::string>{"best", "last"}));
  EXPECT_EQ(store.SubKeys("Software"), (std::vector<std::string>{"Empty", "Game"}));
  EXPECT_EQ(store.SubKeys(""), (std::vector<std::string>{"Software"}));

  // Once: what is changed afterwards is not brought back by opening the store again, and the old
  // file is left as it was.
  EXPECT_TRUE(store.DeleteValue("Software\\Game\\Scores", "last"));
  store.WriteValue("Software\\Game\\Scores", "best", "1500");
  TRegistryStore again(path);
  EXPECT_EQ(again.ValueNames("Software\\Game\\Scores"), (std::vector<std::string>{"best"}));
  ASSERT_TRUE(again.ReadValue("Software\\Game\\Scores", "best", v));
  EXPECT_EQ(v, "1500");
  EXPECT_EQ(readFile(legacy), old);
}

TEST_F(RegistryStoreTest, AnotherProcessSeesEachWriteAtOnce) {
  int toReader[2], fromReader[2];
  ASSERT_EQ(::pipe(toReader), 0);
  ASSERT_EQ(::pipe(fromReader), 0);
  pid_t child = inChild([&] {
    // One store kept open throughout: its connection must not read an old snapshot.
    ::close(toReader[1]);
    ::close(fromReader[0]);
    TRegistryStore reader(path);
    int i;
    while (::read(toReader[0], &i, sizeof i) == sizeof i) {
      std::string v = "none";
      reader.ReadValue("Shared", "counter", v);
      int seen = v == std::to_string(i) ? i : -1;
      if (::write(fromReader[1], &seen, sizeof seen) != sizeof seen) ::_exit(2);
    }
  });
  ::close(toReader[0]);
  ::close(fromReader[1]);
  for (int i = 0; i < 50; ++i) {
    store.WriteValue("Shared", "counter", std::to_string(i));
    ASSERT_EQ(::write(toReader[1], &i, sizeof i), ssize_t(sizeof i));
    int seen = -2;
    ASSERT_EQ(::read(fromReader[0], &seen, sizeof seen), ssize_t(sizeof seen));
    ASSERT_EQ(seen, i);
  }
  ::close(toReader[1]);
  ::close(fromReader[0]);
  expectExitedWell(child);
}

TEST_F(RegistryStoreTest, AKilledWriterLosesNoValueAlreadyWritten) {
  // Written by another process: a child is refused a store this process has open.
  expectExitedWell(inChild([&] { TRegistryStore(path).WriteValue("K", "before", "1"); }));
  int reports[2];
  ASSERT_EQ(::pipe(reports), 0);
  pid_t child = inChild([&] {
    ::close(reports[0]);
    TRegistryStore writer(path);
    for (int i = 0;; ++i) {
      writer.WriteValue("K\\" + std::to_string(i % 7), "v" + std::to_string(i), std::string(i % 500, 'x'));
      if (::write(reports[1], &i, sizeof i) != sizeof i) ::_exit(2);
    }
  });
  ::close(reports[1]);
  // Killed whenever it happens to be, a few hundred values in: most likely inside a write.
  int last = -1, i;
  while (::read(reports[0], &i, sizeof i) == sizeof i) {
    last = i;
    if (i == 300) ::kill(child, SIGKILL);
  }
  ::close(reports[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GE(last, 300);
  TRegistryStore after(path);
  std::string v;
  for (int j = 0; j <= last; ++j) {
    ASSERT_TRUE(after.ReadValue("K\\" + std::to_string(j % 7), "v" + std::to_string(j), v)) << j;
    ASSERT_EQ(v.size(), size_t(j % 500)) << j;
  }
  EXPECT_TRUE(after.ReadValue("K", "before", v));
  // The killed writer's lock went with it: the next one is not held up.
  after.WriteValue("K", "after", "2");
  EXPECT_TRUE(store.ReadValue("K", "after", v));
}

// SQLite keeps the locks a process holds on a file in its memory, which a fork copies: the
// connection a child makes to a store its parent has open would believe it holds the parent's
// locks and hold none, so the parent, closing its own, would delete the log with what the child
// wrote after it. The child is refused the store instead: nothing it was told is written is lost.
TEST_F(RegistryStoreTest, AChildOfAForkIsRefusedAStoreItsParentHasOpen) {
  std::string forked = dir.file("forked/registry.db");
  auto parent = std::make_unique<TRegistryStore>(forked);
  parent->WriteValue("K", "parent", "1");
  int toChild[2], fromChild[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(fromChild), 0);
  pid_t child = inChild([&] {
    ::close(toChild[1]);
    ::close(fromChild[0]);
    TRegistryStore mine(forked);
    char name;
    while (::read(toChild[0], &name, 1) == 1) {
      std::string report = "written";
      try {
        mine.WriteValue("K", std::string(1, name), "1");
      } catch (const ERegistryError& e) {
        report = e.what();
      }
      report.resize(200, ' ');
      if (::write(fromChild[1], report.data(), report.size()) != ssize_t(report.size())) ::_exit(2);
    }
  });
  ::close(toChild[0]);
  ::close(fromChild[1]);
  auto childWrites = [&](char name) {
    EXPECT_EQ(::write(toChild[1], &name, 1), 1);
    char buffer[200];
    ssize_t n = ::read(fromChild[0], buffer, sizeof buffer);
    std::string report(buffer, size_t(std::max<ssize_t>(n, 0)));
    return report.substr(0, report.find_last_not_of(' ') + 1);
  };
  std::string refused = "cannot use " + forked + " in a process forked while it was open";
  std::string first = childWrites('a');
  parent.reset();  // the last store of the path here: its connection closes
  std::string second = childWrites('b');
  ::close(toChild[1]);
  ::close(fromChild[0]);
  expectExitedWell(child);
  EXPECT_EQ(first, refused);
  EXPECT_EQ(second, refused);
  TRegistryStore after(forked);
  std::string v;
  EXPECT_TRUE(after.ReadValue("K", "parent", v));
  EXPECT_EQ(after.ReadValue("K", "a", v), first == "written");
  EXPECT_EQ(after.ReadValue("K", "b", v), second == "written") << "a value the child was told is written is lost";
}

TEST_F(RegistryStoreTest, WritersInSeveralProcessesLoseNoValue) {
  constexpr int kProcesses = 8, kValues = 100;
  std::vector<pid_t> children;
  // None of them finds a store yet: they make it together.
  for (int p = 0; p < kProcesses; ++p) {
    children.push_back(inChild([&] {
      TRegistryStore mine(path);
      for (int i = 0; i < kValues; ++i) {
        mine.WriteValue("Shared\\P" + std::to_string(p), "v" + std::to_string(i), std::to_string(p * 1000 + i));
        // Every process also writes into one key that all of them share.
        mine.WriteValue("Shared", "p" + std::to_string(p) + "_" + std::to_string(i), "x");
      }
    }));
  }
  for (pid_t c : children) expectExitedWell(c);
  EXPECT_EQ(store.SubKeys("Shared").size(), size_t(kProcesses));
  EXPECT_EQ(store.ValueNames("Shared").size(), size_t(kProcesses * kValues));
  for (int p = 0; p < kProcesses; ++p) {
    std::string key = "Shared\\P" + std::to_string(p), v;
    ASSERT_EQ(store.ValueNames(key).size(), size_t(kValues));
    for (int i = 0; i < kValues; ++i) {
      ASSERT_TRUE(store.ReadValue(key, "v" + std::to_string(i), v));
      EXPECT_EQ(v, std::to_string(p * 1000 + i));
    }
  }
}

// A store the process may only read (its file, its folder or both read-only to it) is read, also
// while another process writes it, and also when only the old text store is there; a change fails
// with ERegistryReadOnly, and nothing in the folder changes.
TEST_F(RegistryStoreTest, AStoreThatCanOnlyBeReadIsReadAndNeverChanged) {
  std::string folder = dir.file("ro/brscript"), ro = folder + "/registry.db";
  std::filesystem::create_directories(folder);
  {
    TRegistryStore owner(ro);
    owner.WriteValue("Software\\App", "Name", "Hanako");
  }  // the last store of the path closes its connection: no log is left beside the database
  ::chmod(dir.path().c_str(), 0755);
  ::chmod(dir.file("ro").c_str(), 0755);
  std::set<std::string> before = namesIn(folder);
  ASSERT_EQ(before, (std::set<std::string>{"registry.db"}));
  std::string bytes = readFile(ro);

  auto readsAndRefuses = [&](const char* how) {
    expectExitedWell(asReader([&] {
      TRegistryStore reader(ro);
      check(valueOf(reader, "software\\app", "name") == "Hanako", std::string(how) + ": read");
      check(reader.KeyExists("Software\\App") && reader.SubKeys("Software") == std::vector<std::string>{"App"},
            std::string(how) + ": keys");
      for (int i = 0; i < 4; ++i) {
        try {
          if (i == 0) reader.WriteValue("Software\\App", "Name", "Taro");
          if (i == 1) reader.CreateKey("Other");
          if (i == 2) reader.DeleteValue("Software\\App", "Name");
          if (i == 3) reader.DeleteKey("Software");
          throw std::runtime_error(std::string(how) + ": change " + std::to_string(i) + " did not fail");
        } catch (const ERegistryReadOnly& e) {
          check(std::string(e.what()) == "the registry store " + ro + " can only be read", e.what());
        }
      }
      check(valueOf(reader, "Software\\App", "Name") == "Hanako", std::string(how) + ": read after");
    }));
    EXPECT_EQ(namesIn(folder), before) << how;
    EXPECT_TRUE(readFile(ro) == bytes) << how;
  };
  ::chmod(ro.c_str(), 0444);
  ::chmod(folder.c_str(), 0777);
  readsAndRefuses("file read-only");
  ::chmod(folder.c_str(), 0555);
  readsAndRefuses("file and folder read-only");
  ::chmod(ro.c_str(), 0666);
  readsAndRefuses("folder read-only");

  ::chmod(folder.c_str(), 0755);
  ::chmod(ro.c_str(), 0644);
  // While a writer has its log beside the database, a reader sees what only the log holds yet; a
  // reader that began without a log sees what a writer wrote after it began. (A writer and a
  // reader who may not write need two users.)
  if (::geteuid() == 0) {
    ::signal(SIGPIPE, SIG_IGN);  // a reader that failed ends the exchange, not the test
    int toReader[2], fromReader[2];
    ASSERT_EQ(::pipe(toReader), 0);
    ASSERT_EQ(::pipe(fromReader), 0);
    pid_t child = asReader([&] {
      ::close(toReader[1]);
      ::close(fromReader[0]);
      TRegistryStore reader(ro);
      char round;
      while (::read(toReader[0], &round, 1) == 1) {
        std::string v = valueOf(reader, "Software\\App", "Name");
        if (::write(fromReader[1], v.data(), v.size()) != ssize_t(v.size())) ::_exit(2);
      }
    });
    ::close(toReader[0]);
    ::close(fromReader[1]);
    auto readerSees = [&]() {
      char buffer[64];
      EXPECT_EQ(::write(toReader[1], "?", 1), 1);
      ssize_t n = ::read(fromReader[0], buffer, sizeof buffer);
      return std::string(buffer, size_t(std::max<ssize_t>(n, 0)));
    };
    EXPECT_EQ(readerSees(), "Hanako");  // no log yet: the database as a file nobody writes
    {
      TRegistryStore writer(ro);
      writer.WriteValue("Software\\App", "Name", "Taro");  // in the log only, while the writer is open
      EXPECT_EQ(readerSees(), "Taro");
      writer.WriteValue("Software\\App", "Name", "Jiro");
      EXPECT_EQ(readerSees(), "Jiro");
    }
    {
      TRegistryStore writer(ro);  // another writer comes
      writer.WriteValue("Software\\App", "Name", "Saburo");
      EXPECT_EQ(readerSees(), "Saburo");
    }
    EXPECT_EQ(readerSees(), "Saburo");
    TRegistryStore(ro).WriteValue("Software\\App", "Name", "Shiro");
    EXPECT_EQ(readerSees(), "Shiro");
    ::close(toReader[1]);
    ::close(fromReader[0]);
    expectExitedWell(child);
  }

  // Only the old text store, in a folder that cannot take the database made from it.
  std::string oldFolder = dir.file("old/brscript");
  std::filesystem::create_directories(oldFolder);
  ::chmod(dir.file("old").c_str(), 0755);
  std::string legacy = dir.write("old/brscript/registry.reg", "[HKEY_CURRENT_USER\\Software\\Game]\n\"best\"=\"1200\"\n");
  ::chmod(legacy.c_str(), 0444);
  ::chmod(oldFolder.c_str(), 0555);
  expectExitedWell(asReader([&] {
    TRegistryStore reader(oldFolder + "/registry.db");
    check(valueOf(reader, "Software\\Game", "best") == "1200", "old store: read");
    try {
      reader.WriteValue("Software\\Game", "best", "1500");
      throw std::runtime_error("old store: the change did not fail");
    } catch (const ERegistryReadOnly&) {
    }
  }));
  EXPECT_EQ(namesIn(oldFolder), (std::set<std::string>{"registry.reg"}));
  ::chmod(oldFolder.c_str(), 0755);

  // A path with what a file URI would take as a query, a fragment, an escape or, after "//", a host.
  std::string oddFolder = dir.file("odd ?#%41");
  std::filesystem::create_directories(oddFolder);
  TRegistryStore(oddFolder + "/registry.db").WriteValue("K", "v", "odd");
  ::chmod((oddFolder + "/registry.db").c_str(), 0444);
  expectExitedWell(asReader([&] {
    TRegistryStore reader("/" + oddFolder + "/registry.db");
    check(valueOf(reader, "K", "v") == "odd", "odd path: read");
  }));
}

// Every store object of a path shares one connection, closed with the last of them: 2,000 held at
// once, each writing and reading its own value, need no more than a few descriptors.
TEST_F(RegistryStoreTest, StoresOfOnePathShareOneConnection) {
  std::string path = dir.file("many/registry.db");  // no store of it is held here but these
  expectExitedWell(inChild([&] {
    size_t open = openDescriptors();
    rlimit limit{256, 256};
    check(::setrlimit(RLIMIT_NOFILE, &limit) == 0, "setrlimit");
    {
      std::vector<std::unique_ptr<TRegIniFile>> held;
      for (int i = 0; i < 2000; ++i) {
        held.push_back(std::make_unique<TRegIniFile>("Many", TRegistryStore(path)));
        held.back()->WriteString("S" + std::to_string(i), "v", std::to_string(i));
      }
      for (int i = 0; i < 2000; ++i)
        check(held[size_t(i)]->ReadString("s" + std::to_string(i), "V", "") == std::to_string(i), "value " + std::to_string(i));
      check(openDescriptors() <= open + 4, "descriptors held: " + std::to_string(openDescriptors() - open));
    }
    check(openDescriptors() == open, "descriptors left open: " + std::to_string(openDescriptors() - open));
  }));
  TRegistryStore store(path);
  EXPECT_EQ(store.SubKeys("Many").size(), 2000u);
  std::string v;
  EXPECT_TRUE(store.ReadValue("Many\\S1999", "v", v));
  EXPECT_EQ(v, "1999");
}

// A store removed while a store object holds its connection (its folder deleted, say, to start
// afresh) is made anew by the next change, also one through an object held, and a store object
// made afterwards reads none of the removed one: what they write is not lost with the removed file.
TEST_F(RegistryStoreTest, AStoreRemovedWhileHeldIsMadeAnew) {
  store.WriteValue("K", "old", "1");
  std::filesystem::remove_all(dir.file("cfg"));
  store.WriteValue("K", "held", "2");
  std::string v;
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(TRegistryStore(path).ValueNames("K"), (std::vector<std::string>{"held"}));
  std::filesystem::remove_all(dir.file("cfg"));
  TRegistryStore fresh(path);
  EXPECT_FALSE(fresh.ReadValue("K", "held", v));
  fresh.WriteValue("K", "new", "3");
  EXPECT_EQ(TRegistryStore(path).ValueNames("K"), (std::vector<std::string>{"new"}));
}

TEST(RegistryStorePath, FollowsTheConfigFolder) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", "/some/where", 1);
  EXPECT_EQ(TRegistryStore::DefaultPath(), "/some/where/brscript/registry.db");
  EXPECT_EQ(TRegistryStore::LegacyPath(TRegistryStore::DefaultPath()), "/some/where/brscript/registry.reg");
  ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored, as the base directory rules say
  EXPECT_NE(TRegistryStore::DefaultPath().find("/.config/brscript/registry.db"), std::string::npos);
  if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1); else ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace registry
