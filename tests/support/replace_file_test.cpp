#include "support/replace_file.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace support {
namespace {

using support_test::readFile;
using support_test::TempDir;
namespace fs = std::filesystem;

std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Both ways of making the new file: unnamed, and named where the file system has no unnamed files.
class ReplacingWriter : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { testing::NoUnnamedFiles = GetParam(); }
  void TearDown() override { testing::NoUnnamedFiles = false; }
};

TEST_P(ReplacingWriter, ReplacesWholeKeepsModesAndLeavesNothingElse) {
  TempDir dir;
  std::string name = dir.write("a.txt", "old");
  ::chmod(name.c_str(), 0640);
  std::string error;
  ASSERT_TRUE(ReplaceFileContents(name, "new contents", &error)) << error;
  EXPECT_EQ(readFile(name), "new contents");
  EXPECT_EQ(fs::status(name).permissions() & fs::perms::all, fs::perms(0640));

  // A new file gets the ordinary mode under the umask.
  mode_t old = ::umask(022);
  ASSERT_TRUE(ReplaceFileContents(dir.file("b.txt"), "b", &error)) << error;
  ::umask(old);
  EXPECT_EQ(fs::status(dir.file("b.txt")).permissions() & fs::perms::all, fs::perms(0644));
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"a.txt", "b.txt"}));

  // Written in many blocks, and an empty new contents.
  testing::BlockSize = 7;
  std::string big(10000, 'x');
  ASSERT_TRUE(ReplaceFileContents(name, big, &error)) << error;
  testing::BlockSize = 1 << 16;
  EXPECT_EQ(readFile(name), big);
  ASSERT_TRUE(ReplaceFileContents(name, "", &error)) << error;
  EXPECT_EQ(readFile(name), "");
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"a.txt", "b.txt"}));
}

TEST_P(ReplacingWriter, AbandonedOrFailedWritesLeaveTheTargetAsItWas) {
  TempDir dir;
  std::string name = dir.write("keep.txt", "old");
  {
    TReplacingWriter writer;
    ASSERT_TRUE(writer.Open(name));
    ASSERT_TRUE(writer.Write("half of the new"));
  }  // never committed
  {
    TReplacingWriter writer;
    ASSERT_TRUE(writer.Open(name));
    ASSERT_TRUE(writer.Write("more"));
    writer.Abandon();
    EXPECT_FALSE(writer.Commit());
  }
  EXPECT_EQ(readFile(name), "old");
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"keep.txt"}));

  // Names that cannot be written: a folder, a missing folder, a name holding NUL (the name before
  // the NUL is not touched), no name.
  std::string error;
  fs::create_directory(dir.file("sub"));
  EXPECT_FALSE(ReplaceFileContents(dir.file("sub"), "x", &error));
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
  EXPECT_FALSE(ReplaceFileContents(dir.file("none/x.txt"), "x", &error));
  EXPECT_FALSE(ReplaceFileContents(name + std::string(1, '\0') + "x", "x", &error));
  EXPECT_FALSE(ReplaceFileContents("", "x", &error));
  EXPECT_EQ(readFile(name), "old");
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"keep.txt", "sub"}));
}

TEST_P(ReplacingWriter, ALinkKeepsPointingAtTheReplacedFile) {
  TempDir dir;
  std::string real = dir.write("real.txt", "old");
  fs::create_symlink("real.txt", dir.file("link.txt"));
  ASSERT_TRUE(ReplaceFileContents(dir.file("link.txt"), "new"));
  EXPECT_TRUE(fs::is_symlink(dir.file("link.txt")));
  EXPECT_EQ(readFile(real), "new");
  // A dangling link: the file is made where it points.
  fs::create_symlink("made.txt", dir.file("dangling.txt"));
  ASSERT_TRUE(ReplaceFileContents(dir.file("dangling.txt"), "made"));
  EXPECT_TRUE(fs::is_symlink(dir.file("dangling.txt")));
  EXPECT_EQ(readFile(dir.file("made.txt")), "made");
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"real.txt", "link.txt", "dangling.txt", "made.txt"}));
}

// A copy takes every byte from the source's position on, whether the kernel copies (a file) or the
// bytes pass through the writer (a pipe).
TEST_P(ReplacingWriter, CopiesWholeFilesAndPipes) {
  TempDir dir;
  std::string data;
  for (int i = 0; i < 300000; ++i) data += char('a' + i % 23);
  std::string source = dir.write("source.bin", "skip" + data);
  std::string target = dir.write("target.bin", "old");
  int in = ::open(source.c_str(), O_RDONLY);
  ASSERT_GE(in, 0);
  ASSERT_EQ(::lseek(in, 4, SEEK_SET), 4);
  TReplacingWriter writer;
  std::string error;
  ASSERT_TRUE(writer.Open(target, &error) && writer.CopyFrom(in, &error) && writer.Commit(&error)) << error;
  ::close(in);
  EXPECT_EQ(readFile(target), data);

  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  ASSERT_EQ(::write(pipeEnds[1], "through a pipe", 14), 14);
  ::close(pipeEnds[1]);
  ASSERT_TRUE(writer.Open(target, &error) && writer.CopyFrom(pipeEnds[0], &error) && writer.Commit(&error)) << error;
  ::close(pipeEnds[0]);
  EXPECT_EQ(readFile(target), "through a pipe");
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"source.bin", "target.bin"}));
}

// Names as long as the folder takes (255 bytes here) are replaced as often as they are written:
// our own names beside them are cut to fit.
TEST_P(ReplacingWriter, NamesOfTheLongestLengthAreReplacedAgain) {
  TempDir dir;
  std::string japanese;
  for (int i = 0; i < 83; ++i) japanese += "\xE3\x81\x82";  // 83 x "あ", 249 bytes
  for (const std::string& name : {std::string(255, 'a'), japanese + ".txt", japanese + "\xE3\x81\x82"}) {
    std::string path = dir.file(name);
    for (const char* text : {"first", "second", "third"}) {
      std::string error;
      ASSERT_TRUE(ReplaceFileContents(path, text, &error)) << name.size() << ": " << error;
      EXPECT_EQ(readFile(path), text);
    }
    // The long name also when written in place (two names for one file).
    std::string other = dir.file("other");
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    ASSERT_TRUE(ReplaceFileContents(path, "in place"));
    EXPECT_EQ(readFile(other), "in place");
    ::unlink(other.c_str());
    EXPECT_EQ(namesIn(dir.path()).size(), 1u);
    ::unlink(path.c_str());
  }
}

// Another name of the same file keeps showing it: the file is written in place, and the spare
// copy of its old contents is gone after.
TEST_P(ReplacingWriter, HardLinksStayOneFile) {
  TempDir dir;
  std::string name = dir.write("a.txt", "old contents, longer than the new");
  std::string other = dir.file("b.txt");
  ASSERT_EQ(::link(name.c_str(), other.c_str()), 0);
  ::chmod(name.c_str(), 0640);
  struct stat before, after, linked;
  ASSERT_EQ(::stat(name.c_str(), &before), 0);
  std::string error;
  ASSERT_TRUE(ReplaceFileContents(name, "new", &error)) << error;
  ASSERT_EQ(::stat(name.c_str(), &after), 0);
  ASSERT_EQ(::stat(other.c_str(), &linked), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(linked.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(readFile(other), "new");

  // A copy, and an abandoned write, the same way.
  std::string source = dir.write("source.bin", std::string(300000, 's'));
  int in = ::open(source.c_str(), O_RDONLY);
  ASSERT_GE(in, 0);
  TReplacingWriter writer;
  ASSERT_TRUE(writer.Open(other, &error) && writer.CopyFrom(in, &error) && writer.Commit(&error)) << error;
  ::close(in);
  EXPECT_EQ(readFile(name), std::string(300000, 's'));
  ASSERT_TRUE(writer.Open(name) && writer.Write("never"));
  writer.Abandon();
  EXPECT_EQ(readFile(other), std::string(300000, 's'));
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"a.txt", "b.txt", "source.bin"}));

  // A name that went to another file before the commit gets the new contents all the same.
  ASSERT_TRUE(writer.Open(name, &error) && writer.Write("after the swap")) << error;
  ASSERT_EQ(::rename(source.c_str(), name.c_str()), 0);
  ASSERT_TRUE(writer.Commit(&error)) << error;
  EXPECT_EQ(readFile(name), "after the swap");
  EXPECT_EQ(readFile(other), std::string(300000, 's'));
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"a.txt", "b.txt"}));
}

// Run as root, a file of another user stays that user's (the new file is given its owner and
// group); run as a user who may not give them, the file is written in place.
TEST_P(ReplacingWriter, OwnerAndGroupStay) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to own files of other users";
  TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  std::string name = dir.write("theirs.txt", "old");
  ASSERT_EQ(::chown(name.c_str(), 65534, 65534), 0);
  ::chmod(name.c_str(), 0664);
  std::string error;
  ASSERT_TRUE(ReplaceFileContents(name, "by root", &error)) << error;
  struct stat st;
  ASSERT_EQ(::stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(readFile(name), "by root");

  // Another user (1234) in the same folder may write the file but not give it away.
  ::chmod(name.c_str(), 0666);
  ino_t inode = st.st_ino;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool ok = ::setgroups(0, nullptr) == 0 && ::setgid(1234) == 0 && ::setuid(1234) == 0 && ReplaceFileContents(name, "by another user");
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(::stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_ino, inode);
  EXPECT_EQ(readFile(name), "by another user");
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"theirs.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Files, ReplacingWriter, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Named" : "Unnamed"; });

// A writer killed at any point before the commit leaves the old file and nothing beside it.
TEST(ReplacingWriterKilled, LeavesOnlyTheOldFile) {
  TempDir dir;
  std::string name = dir.write("data.bin", "old");
  for (size_t killAt : {size_t(4096), size_t(1 << 20)}) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      testing::BlockSize = 4096;
      testing::AfterBlockWritten = [killAt](size_t written) {
        if (written >= killAt) ::raise(SIGKILL);
      };
      ReplaceFileContents(name, std::string(1 << 20, 'n'));
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << killAt;
    EXPECT_EQ(readFile(name), "old");
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"data.bin"})) << killAt;
  }
}

// A file written in place (it has two names) and killed: before the overwrite the old file is
// whole and nothing is beside it; during it, a whole spare copy of the old contents is.
TEST(ReplacingWriterKilled, InPlaceLeavesTheOldContentsOrAWholeSpareCopy) {
  const std::string old(2 << 20, 'o');
  for (bool duringOverwrite : {false, true}) {
    TempDir dir;
    std::string name = dir.write("data.bin", old);
    ASSERT_EQ(::link(name.c_str(), dir.file("link.bin").c_str()), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto kill = [](size_t written) {
        if (written >= (1 << 20)) ::raise(SIGKILL);
      };
      (duringOverwrite ? testing::AfterBlockWrittenInPlace : testing::AfterBlockWritten) = kill;
      testing::BlockSize = 4096;
      ReplaceFileContents(name, std::string(3 << 20, 'n'));
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << duringOverwrite;
    std::set<std::string> names = namesIn(dir.path());
    if (!duringOverwrite) {
      EXPECT_EQ(readFile(name), old);
      EXPECT_EQ(names, (std::set<std::string>{"data.bin", "link.bin"}));
      continue;
    }
    EXPECT_NE(readFile(name), old);
    ASSERT_EQ(names.size(), 3u);
    names.erase("data.bin");
    names.erase("link.bin");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names.begin()->rfind("data.bin.~", 0), 0u) << *names.begin();
    EXPECT_EQ(readFile(dir.file(*names.begin())), old);
  }
}

// Devices and pipes have nothing to replace: they take the bytes in place, and a pipe that nobody
// reads is an error at once rather than a wait.
TEST(ReplacingWriterSpecialFiles, DevicesAreWrittenInPlaceAndLonePipesRefused) {
  std::string error;
  ASSERT_TRUE(ReplaceFileContents("/dev/null", "gone", &error)) << error;
  struct stat st;
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  TempDir dir;
  std::string fifo = dir.file("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(ReplaceFileContents(fifo, "x", &error));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  // With a reader the bytes go through the pipe.
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(ReplaceFileContents(fifo, "through", &error)) << error;
  char buf[16] = {};
  EXPECT_EQ(::read(reader, buf, sizeof buf), 7);
  EXPECT_STREQ(buf, "through");
  ::close(reader);
}

}  // namespace
}  // namespace support
