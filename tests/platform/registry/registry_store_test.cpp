// The per-user registry store: key and value rules, the database it makes, the old text store it
// takes over, a writer killed part-way, and several processes reading and writing at once.
#include "platform/registry/registry_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
  static void expectExitedWell(pid_t child) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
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
  store.WriteValue("K", "before", "1");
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
