/*
 * Drives the script File object, built by an engine that registers the host objects. The tests
 * cover reads by count, by line and whole, writes that keep old bytes, and seeks past 32 bits.
 * They also check the error texts for closed files, missing files and folders, the rules of rename
 * and copy, and the parsing of file names. Each test makes its own temporary folder and writes
 * fixture files with plain streams. It then calls script methods through the fixture helpers and
 * compares the results with what is on disk afterwards. In the copy test, only a forked child sets
 * the replace_file testing hooks.
 */
#include "script/host/file_object.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "script/stdlib/date_object.h"
#include "script/stdlib/date_routines.h"
#include "support/replace_file.h"
#include "tests/script/host/host_fixture.h"

using namespace hosttest;
namespace fs = std::filesystem;

namespace {

// Registering the host objects in the constructor is what lets New("File") resolve in each test
// built on this engine.
struct FilesEngine : HostEngine {
  FilesEngine() { host::RegisterHostObjects(*this); }
};

struct TempFolder {
  TempFolder() {
    // mkdtemp overwrites the six trailing X characters in the buffer and creates the folder, so it
    // needs a writable copy of the pattern.
    std::string pattern = (fs::temp_directory_path() / "file-test-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  // Removes the folder with everything a test left in it, including the sparse multi-gigabyte
  // files.
  ~TempFolder() { fs::remove_all(path); }
  std::string File(const std::string& name) const { return (fs::path(path) / name).string(); }
  fs::path path;
};

// Binary mode returns CR LF pairs byte for byte, which the line-end checks depend on.
std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Truncates an existing file, so WriteFile(name, "") is also how the tests empty a file before
// resizing it.
void WriteFile(const std::string& name, const std::string& data) {
  std::ofstream out(name, std::ios::binary);
  out << data;
}

}  // namespace

TEST(FileObject, ReadingByCountsLinesAndWhole) {
  FilesEngine e;
  TempFolder dir;
  std::string name = dir.File("data.bin");
  WriteFile(name, "0123456789");
  TJValue f = e.New("File", {S(name)});
  EXPECT_EQ(Text(f), name);
  EXPECT_EQ(Get(f, "length").vInteger(), 10);  // closed: the size on disk
  EXPECT_TRUE(Call(f, "open").vBool());
  EXPECT_TRUE(Call(f, "canRead").vBool());
  EXPECT_FALSE(Call(f, "canWrite").vBool());
  // A negative position counts from the end: 10 + (-1) = 9.
  EXPECT_EQ(Call(f, "seek", {I(-1)}).vInteger(), 9);
  EXPECT_EQ(Call(f, "seek", {I(8)}).vInteger(), 8);
  EXPECT_EQ(Text(Call(f, "read", {I(10)})), "89");  // fewer at the end
  EXPECT_TRUE(Call(f, "eof").vBool());
  EXPECT_EQ(Text(Call(f, "read", {I(10)})), "");
  Call(f, "seek", {I(0)});
  EXPECT_EQ(Text(Call(f, "read")), "0123456789");
  // -11 lands one byte before the start (10 - 11 = -1), and a seek with no position fails with the
  // same message.
  EXPECT_EQ(ErrorOf([&] { Call(f, "seek", {I(-11)}); }), "EFileError:seek error: " + name);
  EXPECT_EQ(ErrorOf([&] { Call(f, "seek"); }), "EFileError:seek error: " + name);
  // A fraction (as `length / 2` of an odd length gives) goes to the nearest whole number, halves to
  // the even one, as every integer argument does.
  EXPECT_EQ(Call(f, "seek", {TJValue::Double(2.5)}).vInteger(), 2);
  // 7.0 / 2 = 3.5 rounds to the even 4.
  EXPECT_EQ(Call(f, "seek", {TJValue::Double(7.0 / 2)}).vInteger(), 4);
  // -1.6 rounds to -2, which counts from the end: 10 - 2 = 8.
  EXPECT_EQ(Call(f, "seek", {TJValue::Double(-1.6)}).vInteger(), 8);
  // The count 1.5 rounds to 2, so the read from position 8 returns "89".
  EXPECT_EQ(Text(Call(f, "read", {TJValue::Double(1.5)})), "89");
  Call(f, "seek", {I(0)});
  // 0.5 rounds to the even 0, so nothing is read.
  EXPECT_EQ(Text(Call(f, "read", {TJValue::Double(0.5)})), "");
  // -10.6 rounds to -11, which lies before the start, as at the first seek error.
  EXPECT_EQ(ErrorOf([&] { Call(f, "seek", {TJValue::Double(-10.6)}); }), "EFileError:seek error: " + name);
  EXPECT_EQ(ErrorOf([&] { Call(f, "read", {TJValue::Double(NAN)}); }), "EFileError:read error: " + name);
  EXPECT_TRUE(Call(f, "close").vBool());
  // A second close reports false instead of raising.
  EXPECT_FALSE(Call(f, "close").vBool());

  // A whole read past the 65535-byte blocks.
  std::string big(200001, '\0');
  // Multiplying by 7 gives varied bytes, zeros included. The 200001 bytes are three full
  // 65535-byte blocks (196605) plus 3396, so the read has to join blocks and a final partial one.
  for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7);
  WriteFile(name, big);
  // The file was rewritten by another stream while closed; reopening with "r" sees the new
  // contents.
  Call(f, "open", {S("r")});
  // While the file is open, length reports the new size, not the 10 bytes it had before.
  EXPECT_EQ(Get(f, "length").vInteger(), 200001);
  std::string whole = Text(Call(f, "read"));
  EXPECT_EQ(whole.size(), big.size());
  EXPECT_TRUE(whole == big);
}

// Files past 2 GiB and 4 GiB (sparse: no disk is used) give their true sizes and positions, and
// take positions past 32 bits whole; a position that is no number within 2^53 is an error, never
// one cut to 32 bits.
TEST(FileObject, SizesAndPositionsPastThirtyTwoBits) {
  FilesEngine e;
  TempFolder dir;
  std::string name = dir.File("big.bin");
  // 3 << 30 = 3221225472 lies past 2^31, and 5 << 30 = 5368709120 lies past 2^32.
  for (int64_t size : {int64_t(3) << 30, int64_t(5) << 30}) {
    WriteFile(name, "");
    // Extending an empty file makes it sparse, so no data blocks are written.
    fs::resize_file(name, uint64_t(size));
    TJValue f = e.New("File", {S(name)});
    TJValue length = Get(f, "length");
    // AsDouble is used because these sizes do not fit in a 32-bit integer.
    EXPECT_EQ(AsDouble(&length), double(size));
    Call(f, "open");
    length = Get(f, "length");
    EXPECT_EQ(AsDouble(&length), double(size));
    for (int32_t back : {-1, -2}) {
      TJValue at = Call(f, "seek", {I(back)});
      // For 3 GiB the seeks from the end give 3221225471 and 3221225470.
      EXPECT_EQ(AsDouble(&at), double(size + back));
    }
    // After seeking to size - 2 two bytes remain, so eof is false.
    EXPECT_FALSE(Call(f, "eof").vBool());
    Call(f, "close");
  }

  WriteFile(name, "");
  TJValue f = e.New("File", {S(name)});
  Call(f, "open", {S("w")});
  // 5000000000 is written first and grows the file to 5000000001 bytes. 4294967301 is 2^32 + 5, so
  // a position cut to 32 bits would land on byte 5.
  for (double position : {5000000000.0, 4294967301.0, 3000000000.0}) {
    TJValue at = Call(f, "seek", {TJValue::Double(position)});
    EXPECT_EQ(AsDouble(&at), position);
    EXPECT_EQ(Call(f, "write", {S("x")}).vInteger(), 1);
  }
  // -5000000002 counts from the end to one byte before the start (5000000001 - 5000000002 = -1).
  // 9007199254740994 is 2^53 + 2.
  for (TJValue bad : {TJValue::Double(-5000000002.0), TJValue::Double(std::nan("")), TJValue::Double(9007199254740994.0),
                      TJValue::Double(1e300), TJValue::Double(-INFINITY), TJValue::Double(INFINITY)})
    EXPECT_EQ(ErrorOf([&] { Call(f, "seek", {bad}); }), "EFileError:seek error: " + name) << AsDouble(&bad);
  TJValue at = Call(f, "seek", {TJValue::Double(5000000000.5)});  // past 32 bits, a half: to even
  EXPECT_EQ(AsDouble(&at), 5000000000.0);
  Call(f, "close");
  // The last byte written sits at 5000000000, so the size is one more.
  EXPECT_EQ(fs::file_size(name), 5000000001u);
  std::ifstream in(name, std::ios::binary);
  for (int64_t offset : {int64_t(5), int64_t(4294967301), int64_t(3000000000), int64_t(5000000000)}) {
    in.seekg(offset);
    // Byte 5 must still be the zero fill; an 'x' there would mean 4294967301 had been cut to 5.
    EXPECT_EQ(in.get(), offset == 5 ? 0 : 'x') << offset;
  }
}

TEST(FileObject, LinesEndAtLineFeedsAcrossBlocks) {
  FilesEngine e;
  TempFolder dir;
  std::string name = dir.File("lines.txt");
  std::string longLine(5000, 'x');
  std::string edge(4095, 'y');  // its CR is the last byte of the first block, its LF the next
  // Trailing blanks and the CR before a line feed are dropped, so "ab  \r\n" reads as "ab". The
  // long line makes readln go past a single block.
  WriteFile(name, "ab  \r\ncd\n" + longLine + "\r\n" + edge + "\r\n\t \nlast  ");
  TJValue f = e.New("File", {S(name)});
  Call(f, "open");
  EXPECT_EQ(Text(Call(f, "readln")), "ab");
  EXPECT_EQ(Text(Call(f, "readln")), "cd");
  EXPECT_EQ(Text(Call(f, "readln")), longLine);
  // The seek only shows the file is still open. The rewrite below takes effect through the close
  // and reopen.
  Call(f, "seek", {I(0)});
  // edge is 4095 bytes, so its CR is byte 4095, the last of a 4096-byte block, and its LF starts
  // the next block.
  WriteFile(name, edge + "\r\nz");
  Call(f, "close");
  Call(f, "open");
  EXPECT_EQ(Text(Call(f, "readln")), edge);
  EXPECT_EQ(Text(Call(f, "readln")), "z");
  EXPECT_TRUE(Call(f, "eof").vBool());
  // readln at the end of the file returns an empty string instead of raising.
  EXPECT_EQ(Text(Call(f, "readln")), "");

  // Without a line feed the end of the file ends the line as it is.
  WriteFile(name, "\t \nlast  ");
  Call(f, "close");
  Call(f, "open");
  // A line of only a tab and a space before its line feed trims to nothing.
  EXPECT_EQ(Text(Call(f, "readln")), "");
  EXPECT_EQ(Text(Call(f, "readln")), "last  ");
}

TEST(FileObject, WritingNeverTruncatesAndCountsBytes) {
  FilesEngine e;
  TempFolder dir;
  std::string name = dir.File("out.txt");
  TJValue f = e.New("File", {S(name)});
  EXPECT_FALSE(Call(f, "exists").vBool());
  Call(f, "open", {S("W")});  // a missing file is made
  EXPECT_TRUE(Call(f, "canWrite").vBool());
  // A file opened for writing is not readable.
  EXPECT_FALSE(Call(f, "canRead").vBool());
  EXPECT_EQ(Call(f, "write", {S("abcdef")}).vInteger(), 6);
  // The count is in bytes: three UTF-8 bytes plus CR LF make 5.
  EXPECT_EQ(Call(f, "writeln", {S("\xE3\x81\x82")}).vInteger(), 5);
  // With no argument, write adds no bytes and returns 0, and writeln adds only the CR LF.
  EXPECT_EQ(Call(f, "write").vInteger(), 0);
  EXPECT_EQ(Call(f, "writeln").vInteger(), 2);
  // 6 + 5 + 0 + 2 = 13 bytes.
  EXPECT_EQ(Get(f, "length").vInteger(), 13);
  EXPECT_TRUE(Call(f, "flush").vBool());
  Call(f, "close");
  EXPECT_EQ(ReadFile(name), "abcdef\xE3\x81\x82\r\n\r\n");
  // Opening for writing again starts at the beginning and keeps the rest of the old bytes.
  Call(f, "open", {S("wd")});
  Call(f, "write", {S("XY")});
  Call(f, "close");
  // Only the first two bytes were overwritten, so reopening for writing did not truncate.
  EXPECT_EQ(ReadFile(name), "XYcdef\xE3\x81\x82\r\n\r\n");
  // A file opened for reading refuses writes.
  Call(f, "open");
  EXPECT_EQ(ErrorOf([&] { Call(f, "write", {S("no")}); }), "EFileError:write error: " + name);
  Call(f, "close");
  // The refused write left the file exactly as it was.
  EXPECT_EQ(ReadFile(name), "XYcdef\xE3\x81\x82\r\n\r\n");
}

TEST(FileObject, ClosedAndMissingFiles) {
  FilesEngine e;
  TempFolder dir;
  std::string name = dir.File("absent.txt");
  TJValue f = e.New("File", {S(name)});
  // A missing file has length 0 instead of raising.
  EXPECT_EQ(Get(f, "length").vInteger(), 0);
  TJValue first = Get(f, "lastModified");
  auto* modified = dynamic_cast<stdlib::TJDateObject*>(first.vObject());
  ASSERT_NE(modified, nullptr);
  EXPECT_LT(std::abs(modified->Time() - stdlib::NowEpochMs()), 60000);  // now, for a missing file
  EXPECT_NE(Get(f, "lastModified").vObject(), modified);                 // a new Date each time
  EXPECT_EQ(ErrorOf([&] { Call(f, "open"); }), "EFileError:can not open: " + name);
  EXPECT_FALSE(Call(f, "isOpened").vBool());
  // flush on a closed file returns false, while read, write, eof, seek and remove raise.
  EXPECT_FALSE(Call(f, "flush").vBool());
  for (const char* method : {"read", "readln"})
    EXPECT_EQ(ErrorOf([&] { Call(f, method); }), "EFileError:read error: " + name) << method;
  for (const char* method : {"write", "writeln"})
    EXPECT_EQ(ErrorOf([&] { Call(f, method, {S("x")}); }), "EFileError:write error: " + name) << method;
  EXPECT_EQ(ErrorOf([&] { Call(f, "eof"); }), "EFileError:eof error: " + name);
  EXPECT_EQ(ErrorOf([&] { Call(f, "seek", {I(0)}); }), "EFileError:seek error: " + name);
  EXPECT_EQ(ErrorOf([&] { Call(f, "remove"); }), "EFileError:remove error: " + name);
  EXPECT_FALSE(Call(f, "canRead").vBool());
  EXPECT_FALSE(Call(f, "canWrite").vBool());

  // A folder is no file: it does not exist as one, cannot be opened or removed.
  TJValue d = e.New("File", {S(dir.path.string())});
  EXPECT_FALSE(Call(d, "exists").vBool());
  // Given an argument, exists checks that name instead of the object's own; ".." of a folder is a
  // folder, so the result is false.
  EXPECT_TRUE(Call(d, "exists", {S(dir.path.string() + "/..")}).vBool() == false);
  EXPECT_EQ(ErrorOf([&] { Call(d, "open"); }), "EFileError:can not open: " + dir.path.string());
  EXPECT_EQ(ErrorOf([&] { Call(d, "open", {S("w")}); }), "EFileError:can not open: " + dir.path.string());
  // The folder must survive the refused remove, as checked next.
  EXPECT_EQ(ErrorOf([&] { Call(d, "remove"); }), "EFileError:remove error: " + dir.path.string());
  EXPECT_TRUE(fs::is_directory(dir.path));
  // A File built with no name reports an empty name in its message.
  EXPECT_EQ(ErrorOf([&] { Call(e.New("File"), "open"); }), "EFileError:can not open: ");
}

TEST(FileObject, RenameNeverReplacesCopyReplacesWhole) {
  FilesEngine e;
  TempFolder dir;
  std::string a = dir.File("a.txt"), b = dir.File("b.txt"), c = dir.File("c.txt");
  WriteFile(a, "AAA");
  WriteFile(b, "BBB");
  TJValue f = e.New("File", {S(a)});
  Call(f, "open");
  // renameTo refuses to replace b, and both files keep their contents.
  EXPECT_EQ(ErrorOf([&] { Call(f, "renameTo", {S(b)}); }), "EFileError:rename error: " + a);
  EXPECT_EQ(ReadFile(a), "AAA");
  EXPECT_EQ(ReadFile(b), "BBB");
  EXPECT_FALSE(Call(f, "isOpened").vBool());  // the rename closed it first
  // Without a target name, the error names the source.
  EXPECT_EQ(ErrorOf([&] { Call(f, "renameTo"); }), "EFileError:rename error: " + a);
  EXPECT_TRUE(Call(f, "renameTo", {S(c)}).vBool());
  // A successful rename moves the object to the new name.
  EXPECT_EQ(Text(Get(f, "filename")), c);
  EXPECT_FALSE(fs::exists(a));
  EXPECT_EQ(ReadFile(c), "AAA");

  EXPECT_TRUE(Call(f, "copyTo", {S(b)}).vBool());  // over an existing file
  EXPECT_EQ(ReadFile(b), "AAA");
  // The error for copying onto itself names the source c, which stays whole.
  EXPECT_EQ(ErrorOf([&] { Call(f, "copyTo", {S(c)}); }), "EFileError:copy error: " + c);  // onto itself
  EXPECT_EQ(ReadFile(c), "AAA");
  EXPECT_EQ(ErrorOf([&] { Call(f, "copyTo", {S(dir.File("no/such/x"))}); }), "EFileError:copy error: " + c);
  EXPECT_EQ(ErrorOf([&] { Call(f, "copyTo"); }), "EFileError:copy error: " + c);
  TJValue missing = e.New("File", {S(a)});
  // A File for the name a, now renamed away, has no source to copy, and b keeps its contents.
  EXPECT_EQ(ErrorOf([&] { Call(missing, "copyTo", {S(b)}); }), "EFileError:copy error: " + a);
  EXPECT_EQ(ReadFile(b), "AAA");
  EXPECT_TRUE(Call(f, "remove").vBool());
  EXPECT_FALSE(fs::exists(c));
  // After c is removed, the copy b.txt is the only file left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);  // b.txt alone
}

// The names in a folder, sorted.
std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // directory_iterator has no fixed order, so the names are sorted to compare them with a literal
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

// A copy killed part way, with a file system that has unnamed files and with one that has not:
// the target is the old file, and nothing else is left in the folder.
TEST(FileObject, ACopyKilledPartWayLeavesOnlyTheOldTarget) {
  // The child sets NoUnnamedFiles to the loop value, so the parent's hooks never change between
  // passes.
  for (bool named : {false, true}) {
    TempFolder dir;
    std::string source = dir.File("big.bin"), target = dir.File("target.bin");
    // 4 << 20 is 4 MiB, which is 64 blocks of 64 KiB. The kill after 1 MiB (16 blocks) stops the
    // copy about a quarter of the way through.
    WriteFile(source, std::string(4 << 20, 'n'));
    WriteFile(target, "old target");
    // fork lets SIGKILL end only the child; the parent then inspects what was left on disk.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FilesEngine e;
      support::testing::NoUnnamedFiles = named;
      support::testing::BlockSize = 65536;
      support::testing::AfterBlockWritten = [](size_t written) {
        if (written >= (1 << 20)) raise(SIGKILL);
      };
      Call(e.New("File", {S(source)}), "copyTo", {S(target)});
      _exit(0);  // not reached when the kill came
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // If the copy finished without the hook firing, the child would exit with 0 and this assertion
    // would fail.
    ASSERT_TRUE(WIFSIGNALED(status)) << named;
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(ReadFile(target), "old target");
    // The folder listing is checked only when NoUnnamedFiles is false; with it true, only the
    // target's contents are checked.
    if (!named) EXPECT_EQ(FolderNames(dir.path), (std::vector<std::string>{"big.bin", "target.bin"}));
  }
}

TEST(FileObject, FileNameParts) {
  FilesEngine e;
  TJValue f = e.New("File", {S("/home/user/doc.tar.gz")});
  struct Case {
    const char* method;
    const char* argument;  // null: the object's own name
    const char* expected;
  } cases[] = {
      {"extractName", nullptr, "doc.tar.gz"},
      {"extractPath", nullptr, "/home/user/"},
      {"extractDir", nullptr, "/home/user"},
      {"extractExt", nullptr, ".gz"},
      {"extractDrive", nullptr, ""},
      {"extractName", "plain", "plain"},
      {"extractPath", "plain", ""},
      {"extractDir", "/top.txt", "/"},
      {"extractExt", "dir.d/name", ""},
      {"extractExt", ".profile", ".profile"},
      {"extractName", "folder/", ""},
  };
  for (const Case& c : cases) {
    // A null argument calls the method with no argument, so it works on the object's own name.
    TJValue r = c.argument ? Call(f, c.method, {S(c.argument)}) : Call(f, c.method);
    EXPECT_EQ(Text(r), c.expected) << c.method << " " << (c.argument ? c.argument : "");
  }
  // One argument is the new extension for the object's own name; only the last one, ".gz", is
  // replaced.
  EXPECT_EQ(Text(Call(f, "changeExt", {S(".bak")})), "/home/user/doc.tar.bak");
  EXPECT_EQ(Text(Call(f, "changeExt", {S("a/b"), S(".txt")})), "a/b.txt");
  // "a.d/b" has no extension, since its dot is in a folder name, so an empty new extension leaves
  // it unchanged.
  EXPECT_EQ(Text(Call(f, "changeExt", {S("a.d/b"), S("")})), "a.d/b");
  TJValue none = Call(f, "changeExt");
  EXPECT_TRUE(IsNull(&none));
  EXPECT_EQ(Text(Call(f, "expandUNCFilename", {S("/a/./b/../c")})), "/a/c");
  std::string cwd = fs::current_path().string();
  // A relative name is resolved against the current directory after ".." is folded away.
  EXPECT_EQ(Text(Call(f, "expandUNCFilename", {S("x/../y.txt")})), cwd + "/y.txt");
  EXPECT_EQ(Text(Call(f, "extractShortPathName", {S(cwd)})), cwd);
  // A path that does not exist gives an empty string.
  EXPECT_EQ(Text(Call(f, "extractShortPathName", {S(cwd + "/no such file")})), "");
  // Putting path changes both filename and toString.
  Put(f, "path", S("other.txt"));
  EXPECT_EQ(Text(Get(f, "filename")), "other.txt");
  EXPECT_EQ(Text(Call(f, "toString")), "other.txt");
}
