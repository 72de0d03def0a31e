// The FTP script object against the FTP test server: its defaults, the messages of failing
// methods, the ignore switch of onFailure, the TYPE sent for each mode, and FileProperty values.
#include "script/host/ftp_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "script/stdlib/array_object.h"
#include "tests/net/ftp_servers.h"
#include "tests/net/http_servers.h"
#include "tests/script/host/host_fixture.h"

using namespace hosttest;
using nettest::FtpServers;

namespace {

// Wraps a script FTP object pointed at the shared test server's unix port. Every status text is
// logged so sent() can tell which commands went out.
struct Ftp {
  explicit Ftp(HostEngine& e) : value(e.New("FTP", {S("127.0.0.1"), I(FtpServers::Get().unixPort)})) {
    object = static_cast<host::TJFtpObject*>(value.vObject());
    object->Client().SliceMilliseconds = 100;
    object->Client().Timeout = 20;
    // The lambda captures this, so an Ftp must stay where it was constructed; a copy or move would
    // leave the callback writing to the old log.
    object->Client().OnStatus = [this](net::TgSocket&, const std::string& text) { log.push_back(text); };
  }
  // Whole log entries are compared, so "TYPE B" matches only an entry that is exactly "cmd>TYPE
  // B".
  bool sent(const std::string& command) const { return std::count(log.begin(), log.end(), "cmd>" + command) > 0; }
  TJValue value;
  host::TJFtpObject* object;
  std::vector<std::string> log;
};

// Looks up the method with GetMember and calls it through CallNative with the given arguments,
// returning the error text ErrorOf captures.
std::string ErrorOfCall(const TJValue& h, const char* method, std::vector<TJValue> args = {}) {
  return ErrorOf([&] {
    TJValue f, result;
    h.vObject()->GetMember(method, false, nullptr, f);
    TJValueList list;
    for (auto& a : args) list.Add(a);
    CallNative(f.vFunction(), &list, result);
  });
}

}  // namespace

TEST(FTPObject, DefaultsAndConstructorArguments) {
  HostEngine e;
  // Built with no arguments, the object reports port 21, userid "anonymous", passive mode off and
  // length 0.
  TJValue bare = e.New("FTP");
  EXPECT_EQ(Get(bare, "port").vInteger(), 21);
  EXPECT_EQ(Get(bare, "userid").vString(), "anonymous");
  EXPECT_FALSE(Get(bare, "passiveMode").vBool());
  EXPECT_EQ(Get(bare, "length").vInteger(), 0);
  Ftp f(e);
  EXPECT_EQ(Get(f.value, "host").vString(), "127.0.0.1");
  EXPECT_EQ(Get(f.value, "port").vInteger(), FtpServers::Get().unixPort);
}

TEST(FTPObject, FailuresCarryTheMethodsMessage) {
  HostEngine e;
  Ftp f(e);
  Put(f.value, "userid", S("user"));
  Put(f.value, "password", S("wrong"));
  // With the wrong password stored, connect fails with its own method name in the message.
  EXPECT_EQ(ErrorOfCall(f.value, "connect"), "ESocketError:FTP.connect error");
  EXPECT_EQ(ErrorOfCall(f.value, "login", {S("user"), S("bad")}), "ESocketError:FTP.login error");
  // After a good login and with passive mode on, every case below fails at the server and not at
  // connecting.
  Call(f.value, "login", {S("user"), S("secret")});
  Put(f.value, "passiveMode", B(true));
  struct Case {
    const char* method;
    std::vector<TJValue> args;
    const char* error;
  } cases[] = {
      {"changeDir", {S("no-such-folder")}, "ESocketError:FTP.changeDir error"},
      {"changeDir", {}, "ESocketError:FTP.changeDir error"},
      {"delete", {S("no-such-file")}, "ESocketError:FTP.delete error"},
      {"download", {S("no-such-file")}, "ESocketError:FTP.download error"},
      {"removeDir", {S("no-such-folder")}, "ESocketError:FTP.removeDir error"},
      {"rename", {S("no-such-file"), S("x")}, "ESocketError:FTP.rename error"},
      {"upload", {S("/no/such/local/file"), S("x")}, "ESocketError:FTP.upload error"},
      {"command", {}, "ESocketError:FTP.command error"},
      {"command", {S("NOSUCHCOMMAND")}, "ESocketError:FTP.command error"},
      {"type", {S("b")}, "ESocketError:FTP.type error"},
  };
  // Each message has the form "FTP.<method> error", including for calls missing their arguments.
  for (auto& c : cases) EXPECT_EQ(ErrorOfCall(f.value, c.method, c.args), c.error) << c.method;
  // type "b" did send TYPE B (the server has no such type); other texts send TYPE I.
  EXPECT_TRUE(f.sent("TYPE B"));
  // Any text other than "a" and "b" sends TYPE I.
  Call(f.value, "type", {S("x")});
  EXPECT_TRUE(f.sent("TYPE I"));
  Call(f.value, "type", {S("a")});
  EXPECT_TRUE(f.sent("TYPE A"));
  // command returns the server's reply text, here a 200 reply.
  EXPECT_EQ(Call(f.value, "command", {S("NOOP")}).vString().substr(0, 4), "200 ");
}

TEST(FTPObject, FailureHandlerMaySwallowTheError) {
  HostEngine e;
  Ftp f(e);
  Put(f.value, "passiveMode", B(true));
  Call(f.value, "login", {S("user"), S("secret")});
  std::vector<std::string> seen;
  // The handler gets the object, a Boolean box starting false and the command name. Setting the
  // box to true swallows the failure.
  e.handlers["fail"] = [&](TJValueList* args, TJValue&) {
    EXPECT_EQ((*args)[0].vObject(), f.object);
    auto* box = static_cast<stdlib::TJBooleanObject*>((*args)[1].vObject());
    seen.push_back(std::string((*args)[2].vString()) + (box->Bool() ? " true" : " false"));
    box->SetBool(true);
  };
  e.handlers["ok"] = [&](TJValueList* args, TJValue&) { seen.push_back("ok " + std::string((*args)[1].vString())); };
  Put(f.value, "onFailure", S("fail"));
  Put(f.value, "onSuccess", S("ok"));
  TJValue r = Call(f.value, "delete", {S("no-such-file")});
  // Because the failure was swallowed, delete returns the object instead of raising.
  EXPECT_EQ(r.vObject(), f.object);
  Call(f.value, "makeDir", {S("made")});
  Call(f.value, "removeDir", {S("made")});
  EXPECT_EQ(seen, (std::vector<std::string>{"cmdDelete false", "ok cmdMakeDir", "ok cmdRemoveDir"}));
}

TEST(FTPObject, FilePropertiesOfAListing) {
  FtpServers& s = FtpServers::Get();
  nettest::WriteFile(s.unixRoot + "/prop.txt", "12345");
  // Mode 0644 is reported as the decimal number 644.
  std::filesystem::permissions(s.unixRoot + "/prop.txt", std::filesystem::perms(0644));
  HostEngine e;
  Ftp f(e);
  Put(f.value, "passiveMode", B(true));
  Call(f.value, "login", {S("user"), S("secret")});
  TJValue list = Call(f.value, "list");
  auto* array = dynamic_cast<stdlib::TJArrayObject*>(list.vObject());
  ASSERT_NE(array, nullptr);
  TJValue entry;
  bool found = false;
  // The shared server root may hold other files, so the entry is searched for by name.
  for (int32_t i = 0; i < array->GetCount(); ++i) {
    array->GetItem(i, entry);
    if (Get(entry, "name").vString() == "prop.txt") {
      found = true;
      break;
    }
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(Get(entry, "fileType").vString(), "-");
  EXPECT_EQ(Get(entry, "size").vInteger(), 5);
  EXPECT_EQ(Get(entry, "length").vInteger(), 5);
  EXPECT_EQ(Get(entry, "attribute").vInteger(), 644);
  EXPECT_EQ(entry.vObject()->Name(), "FileProperty");
  TJValue date = Get(entry, "lastModified");
  ASSERT_NE(date.vObject(), nullptr);
  EXPECT_GT(static_cast<stdlib::TJDateObject*>(date.vObject())->Time(), 0);
  EXPECT_NE(entry.vObject()->ToString(nullptr).find("prop.txt"), std::string::npos);
}

// A file past 4 GiB on the server (sparse) lists with its true size, and the byte counters of a
// transfer go past 32 bits too; a resume position with a fraction goes to the nearest whole number,
// and one that is no number or lies before the start is an error.
TEST(FTPObject, SizesAndPositionsPastThirtyTwoBits) {
  std::string root = nettest::MakeFolder() + "/big";
  uint16_t port = nettest::StartFtpServer(root, "unix");
  nettest::WriteFile(root + "/huge.bin", "");
  // 5 << 30 = 5368709120 bytes, made sparse.
  std::filesystem::resize_file(root + "/huge.bin", uint64_t(5) << 30);
  HostEngine e;
  TJValue value = e.New("FTP", {S("127.0.0.1"), I(port)});
  Put(value, "passiveMode", B(true));
  Call(value, "login", {S("user"), S("secret")});
  TJValue list = Call(value, "list");
  auto* array = dynamic_cast<stdlib::TJArrayObject*>(list.vObject());
  ASSERT_NE(array, nullptr);
  // The server root is a fresh folder, so the listing holds huge.bin alone.
  ASSERT_EQ(array->GetCount(), 1);
  TJValue entry;
  array->GetItem(0, entry);
  TJValue size = Get(entry, "size");
  EXPECT_EQ(AsDouble(&size), 5368709120.0);
  // The transfer counters of such a file.
  static_cast<host::TJFtpObject*>(value.vObject())->Client().BytesTotal = int64_t(5) << 30;
  size = Get(value, "bytesTotal");
  EXPECT_EQ(AsDouble(&size), 5368709120.0);

  std::string local = nettest::MakeFolder() + "/up.txt";
  nettest::WriteFile(local, "0123456789");
  // -0.6 rounds to -1, which lies before the start like -1 itself.
  for (TJValue bad : {TJValue::Double(std::nan("")), TJValue::Double(INFINITY), I(-1), TJValue::Double(-0.6)})
    EXPECT_EQ(ErrorOf([&] { Call(value, "uploadRestore", {S(local), S("up.txt"), bad}); }),
              "ESocketError:FTP.uploadRestore error");
  Call(value, "uploadRestore", {S(local), S("up.txt"), TJValue::Double(5.5)});  // to even: from 6
  Call(value, "uploadRestore", {S(local), S("up.txt"), TJValue::Double(10.0 / 4)});  // 2.5: from 2
  // The first call sent the local bytes from 6 ("6789") and the second those from 2 ("23456789"),
  // and the server file holds both in that order.
  EXPECT_EQ(nettest::ReadFile(root + "/up.txt"), "678923456789");
}

// A recursive search of a server whose tree has no end is an error the script sees.
TEST(FTPObject, EndlessSearchFailsWithTheMethodsMessage) {
  HostEngine e;
  uint16_t port = nettest::StartFtpServer(nettest::MakeFolder() + "/tree", "tree");
  TJValue value = e.New("FTP", {S("127.0.0.1"), I(port)});
  auto* ftp = static_cast<host::TJFtpObject*>(value.vObject());
  // The "tree" server's folders have no end, so capping the search at 10 folders makes the
  // recursive findFiles fail.
  ftp->Client().MaxFindFolders = 10;
  Put(value, "passiveMode", B(true));
  Call(value, "login", {S("user"), S("secret")});
  EXPECT_EQ(ErrorOf([&] { Call(value, "findFiles", {S("/"), S("*.txt"), B(true)}); }),
            "ESocketError:FTP.findFiles error");
  // After the failed search the working directory is back at the root.
  EXPECT_EQ(Text(Call(value, "printWorkDir")), "/");
  TJValue flat = Call(value, "findFiles", {S("/a")});
  // The search without recursion of /a finds one entry.
  EXPECT_EQ(Get(flat, "length").vInteger(), 1);
}
