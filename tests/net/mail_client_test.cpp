// POP3 against dovecot and SMTP against aiosmtpd, both started on 127.0.0.1 by the fixture, and a
// scripted peer for what real servers do not do on demand (replies over several lines, a
// connection that ends inside a message).
#include "net/mail_clients.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "loopback_peer.h"
#include "mail_servers.h"
#include "net/errors.h"
#include "support/base64.h"
#include "support/codepage.h"
#include "support/jconvert.h"

namespace fs = std::filesystem;
using nettest::MailServers;

namespace {

// Reads the whole file as raw bytes; if the file cannot be opened, the stream yields nothing and
// the result is an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Matches whole log lines only, so a line that merely contains the text does not count.
bool Logged(const std::vector<std::string>& log, const std::string& line) {
  return std::find(log.begin(), log.end(), line) != log.end();
}

// mkdtemp fills in the XXXXXX of the pattern buffer in place and returns that buffer. The
// destructor removes the whole tree and passes an error_code, so a failed removal does not throw.
struct Folder {
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "mail-cli-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string path;
};

// Points a client at the loopback address and appends each status text it reports to log.
template <class Client>
void Prepare(Client& client, uint16_t port, std::vector<std::string>& log) {
  client.Host = "127.0.0.1";
  client.Port = port;
  client.Timeout = 10;
  client.LogLevel = net::kLogRoutine;
  // The handler keeps a reference to log, so the vector must live as long as the client. Pop3 and
  // Smtp make it a member of the same object for that reason.
  client.OnStatus = [&log](net::TgSocket&, const std::string& text) { log.push_back(text); };
}

// Logs in to the fixture's POP3 server with the user and password it accepts. The base is built
// with 65536 before Prepare runs in the body, once log exists.
struct Pop3 : net::TgPOP3 {
  Pop3() : net::TgPOP3(65536) {
    Prepare(*this, MailServers::Get().pop3Port, log);
    User = "user";
    Password = "secret";
  }
  std::vector<std::string> log;
};

// The default constructor uses the fixture's SMTP server; the port constructor is for scripted
// peers.
struct Smtp : net::TgSMTP {
  explicit Smtp(uint16_t port) : net::TgSMTP(65536) { Prepare(*this, port, log); }
  Smtp() : Smtp(MailServers::Get().smtpPort) {}
  std::vector<std::string> log;
};

// The body lines that start with a dot travel with the dot doubled: ".dotline" is sent as
// "..dotline" and "..two" as "...two". The body read back must equal these stored lines again.
const char kPlainMessage[] =
    "From: a@example.com\r\nTo: user@example.com\r\nSubject: first\r\n\r\n.dotline\r\nbody\r\n..two\r\n";

// The part name "../../data.bin" leads out of any folder; the tests expect the file as AttachPath
// plus "/data.bin". The attachment data goes out base64 encoded.
std::string MessageWithAttachment(const std::string& data) {
  return "From: a@example.com\r\nSubject: file\r\nContent-Type: multipart/mixed; boundary=\"BB\"\r\n\r\n"
         "--BB\r\nContent-Type: text/plain\r\n\r\n.leading dot\r\ntext\r\n"
         "--BB\r\nContent-Type: application/octet-stream; name=\"../../data.bin\"\r\n"
         "Content-Transfer-Encoding: base64\r\n\r\n" +
         support::EncodeBase64(data) + "\r\n--BB--\r\n";
}

TEST(Pop3, LoginCountReadAndSummary) {
  MailServers& servers = MailServers::Get();
  servers.AddMessage("1.a", kPlainMessage);
  std::string data(5000, '\0');
  // Fills the data with byte values 0 to 250 in a repeating cycle: index 250 holds 250 and index
  // 251 holds 0 again. NUL and high bytes are both included.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
  servers.AddMessage("2.b", MessageWithAttachment(data));

  Folder folder;
  Pop3 pop;
  pop.AttachPath = folder.path;
  int started = 0, received = 0;
  pop.OnMailStart = [&](net::TgPOP3&) { ++started; };
  pop.OnMailReceived = [&](net::TgPOP3&) { ++received; };
  pop.Connect();
  EXPECT_EQ(pop.MailCount, 2);
  EXPECT_TRUE(Logged(pop.log, "nfo>loginします"));
  EXPECT_TRUE(Logged(pop.log, "cmd>USER user"));
  // The password never shows.
  EXPECT_TRUE(Logged(pop.log, "cmd>PASS ****"));
  // No log line at any level may contain the password text.
  for (const std::string& line : pop.log) EXPECT_EQ(line.find("secret"), std::string::npos) << line;

  // The server doubles a leading dot; the client takes it back.
  pop.GetMail(1);
  EXPECT_EQ(pop.Message.Body, ".dotline\r\nbody\r\n..two\r\n");
  EXPECT_EQ(pop.Message.GetHeader("Subject"), "first");
  // GetMail leaves Number at 0, while GetSummary below sets it to the message's number.
  EXPECT_EQ(pop.Message.Number, 0);
  EXPECT_TRUE(Logged(pop.log, "nfo>メールを取得します"));
  EXPECT_TRUE(Logged(pop.log, "nfo>メール取得終了"));
  EXPECT_TRUE(Logged(pop.log, "res>Subject: first"));
  EXPECT_FALSE(Logged(pop.log, "res>body"));  // body lines are not logged

  pop.GetMail(2);
  // In the multipart message only the text part becomes Body. It keeps the blank line in front of
  // it, and its leading dot is restored to one.
  EXPECT_EQ(pop.Message.Body, "\r\n.leading dot\r\ntext\r\n");
  ASSERT_EQ(pop.Message.Attachments.size(), 1u);
  EXPECT_EQ(pop.Message.Attachments[0], folder.path + "/data.bin");
  EXPECT_EQ(ReadAll(pop.Message.Attachments[0]), data);

  pop.GetSummary(1);
  EXPECT_EQ(pop.Message.Number, 1);
  EXPECT_EQ(pop.Message.GetHeader("From"), "a@example.com");
  // The summary gives the headers and, in this case, only the first body line.
  EXPECT_EQ(pop.Message.Body, ".dotline\r\n");
  // Each of the two GetMail calls and the one GetSummary call fires both the start and the
  // received event, which makes 3 of each.
  EXPECT_EQ(started, 3);
  EXPECT_EQ(received, 3);

  // There is no message 7. The server's -ERR reply becomes an EProtocolError, and the failure is
  // logged.
  EXPECT_THROW(pop.GetMail(7), net::EProtocolError);
  EXPECT_TRUE(Logged(pop.log, "err>メール取得に失敗しました"));
  pop.Disconnect();
  EXPECT_TRUE(Logged(pop.log, "nfo>logoutします"));
  EXPECT_FALSE(pop.Connected);
  // DeleteOnRead was not set, so reading leaves both messages on the server.
  EXPECT_EQ(servers.Stored().size(), 2u);  // nothing deleted
}

TEST(Pop3, WrongPasswordAndMissingUser) {
  MailServers::Get();
  // A handler that supplies the user name on the first attempt lets the second one log in.
  Pop3 asked;
  asked.User.clear();
  int needed = 0;
  // The handler supplies User and sets retry, so Connect tries again and asks only once.
  asked.OnNeedUser = [&](bool& retry) {
    ++needed;
    asked.User = "user";
    retry = true;
  };
  asked.Connect();
  EXPECT_EQ(needed, 1);
  asked.Disconnect();

  Pop3 refused;
  refused.Password = "wrong";
  int failures = 0;
  // The handler leaves retry untouched, so the first refusal ends the login with an exception.
  refused.OnLoginFailure = [&](bool&) { ++failures; };
  try {
    refused.Connect();
    FAIL() << "a wrong password logged in";
  } catch (const net::EProtocolError& e) {
    EXPECT_EQ(e.Code, 500);
    EXPECT_EQ(e.Protocol, "pop3");
    EXPECT_EQ(std::string(e.what()).rfind("-ERR ", 0), 0u);
    // A POP3 refusal carries code 500, and what() is "-ERR " followed by the server's text as kept
    // in ReplyText.
    EXPECT_EQ("-ERR " + refused.ReplyText, std::string(e.what()));
  }
  EXPECT_EQ(failures, 1);

  Pop3 nobody;
  nobody.User.clear();
  int calls = 0;
  // The handler asks for a retry only on its first call, without supplying a user. The second call
  // gives up, so there are two calls and Connect throws.
  nobody.OnNeedUser = [&](bool& retry) { retry = ++calls == 1; };
  try {
    nobody.Connect();
    FAIL() << "logged in without a user";
  } catch (const net::EProtocolError& e) {
    EXPECT_EQ(e.Protocol, "AuthenticationNeeded");
  }
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(Logged(nobody.log, "err>useridがありません"));

  // A line break in the user name never reaches the server as a second command.
  Pop3 injected;
  injected.User = "user\r\nDELE 1";
  // The embedded CRLF is refused on the client with ELocalError rather than being sent.
  EXPECT_THROW(injected.Connect(), net::ELocalError);
}

TEST(Pop3, DeleteAndDeleteOnRead) {
  MailServers& servers = MailServers::Get();
  servers.AddMessage("1.a", kPlainMessage);
  servers.AddMessage("2.b", kPlainMessage);
  servers.AddMessage("3.c", kPlainMessage);
  Pop3 pop;
  int successes = 0, failures = 0;
  pop.OnSuccess = [&](net::TgPOP3&) { ++successes; };
  pop.OnFailure = [&](net::TgPOP3&) { ++failures; };
  pop.Connect();
  ASSERT_EQ(pop.MailCount, 3);
  // DeleteOnRead applies only to message 1. Together with DeleteMail(2) this gives two successes.
  pop.DeleteOnRead = true;
  pop.GetMail(1);
  pop.DeleteOnRead = false;
  pop.DeleteMail(2);
  EXPECT_EQ(successes, 2);
  // Deleting a message that is already marked is refused by the server; this counts as exactly one
  // failure.
  EXPECT_THROW(pop.DeleteMail(2), net::EProtocolError);  // already marked
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(Logged(pop.log, "err>メール削除に失敗しました"));
  EXPECT_TRUE(Logged(pop.log, "nfo>メール削除終了"));
  pop.Disconnect();  // QUIT makes the deletions take effect

  Pop3 again;
  again.Connect();
  // The deletions take effect at QUIT, so after reconnecting only message 3 is left.
  EXPECT_EQ(again.MailCount, 1);
  again.Disconnect();
  EXPECT_EQ(servers.Stored().size(), 1u);
}

// A scripted POP3 server's side of the login of user "u" with password "p": one message waits.
void ServeLogin(int fd) {
  // The peer expects the client's commands in exactly this order: USER, PASS, STAT. The STAT reply
  // "+OK 1 99" is what makes MailCount 1.
  nettest::SendAll(fd, "+OK ready\r\n");
  nettest::ReadUntil(fd, "USER u\r\n");
  nettest::SendAll(fd, "+OK\r\n");
  nettest::ReadUntil(fd, "PASS p\r\n");
  nettest::SendAll(fd, "+OK\r\n");
  nettest::ReadUntil(fd, "STAT\r\n");
  nettest::SendAll(fd, "+OK 1 99\r\n");
}

TEST(Pop3, ConnectionEndingInsideAMessageIsAFailure) {
  nettest::LoopbackPeer peer([](int fd) {
    ServeLogin(fd);
    nettest::ReadUntil(fd, "RETR 1\r\n");
    // The reply has no closing "." line. The script then ends, so the connection ends in the
    // middle of the message.
    nettest::SendAll(fd, "+OK\r\nSubject: cut\r\n\r\nfirst half\r\n");
  });
  net::TgPOP3 pop(4096);
  pop.Host = "127.0.0.1";
  pop.Port = peer.port();
  pop.User = "u";
  pop.Password = "p";
  pop.Connect();
  EXPECT_EQ(pop.MailCount, 1);
  EXPECT_THROW(pop.GetMail(1), net::EProtocolError);
  // Nothing of the cut-off message is kept in Body.
  EXPECT_EQ(pop.Message.Body, "");
}

// A message whose attachment could not be saved is a failed read: it stays on the server even with
// DeleteOnRead.
TEST(Pop3, MessageWithAnUnsavedAttachmentIsNotDeleted) {
  std::string after;
  nettest::LoopbackPeer peer([&after](int fd) {
    ServeLogin(fd);
    nettest::ReadUntil(fd, "RETR 1\r\n");
    nettest::SendAll(fd, "+OK\r\n" + MessageWithAttachment("payload") + ".\r\n");
    // Collects everything the client sends after RETR up to QUIT. This text being exactly
    // "QUIT\r\n" shows that no DELE was sent.
    after = nettest::ReadUntil(fd, "QUIT\r\n");
    nettest::SendAll(fd, "+OK bye\r\n");
  });
  Folder folder;
  net::TgPOP3 pop(4096);
  pop.Host = "127.0.0.1";
  pop.Port = peer.port();
  pop.User = "u";
  pop.Password = "p";
  // This folder does not exist, so saving the attachment fails and GetMail throws ELocalError.
  pop.AttachPath = folder.path + "/not-there";
  pop.DeleteOnRead = true;
  pop.Connect();
  EXPECT_THROW(pop.GetMail(1), net::ELocalError);
  pop.Disconnect();
  EXPECT_EQ(after, "QUIT\r\n");
}

TEST(Smtp, SendsTheExactMessage) {
  MailServers& servers = MailServers::Get();
  Smtp smtp;
  smtp.Connect();
  EXPECT_TRUE(Logged(smtp.log, "cmd>HELO 127.0.0.1"));
  smtp.Message.Headers.Put("From", "Sender Name <sender@example.com>");
  smtp.Message.Headers.Put("To", "\"Doe, John\" <john@example.com>, jane@example.com");
  smtp.Message.Headers.Put("Cc", "Carl <carl@example.com>");
  smtp.Message.Headers.Put("Bcc", "hidden@example.com");
  smtp.Message.Headers.Put("Subject", "dots");
  // Without dot-stuffing, the lone "." would end the data and "RSET" would then read as a command.
  // The check below makes sure RSET is never logged as a command.
  smtp.Message.Body = ".\r\nRSET\r\n.x\r\n..y\r\nend";
  smtp.SendMail();
  EXPECT_TRUE(Logged(smtp.log, "nfo>メールを送信します"));
  EXPECT_TRUE(Logged(smtp.log, "nfo>メールの送信を終了しました"));
  EXPECT_TRUE(Logged(smtp.log, "cmd>RCPT TO:<john@example.com>"));
  EXPECT_FALSE(Logged(smtp.log, "cmd>RSET"));
  smtp.Disconnect();
  EXPECT_TRUE(Logged(smtp.log, "cmd>QUIT"));
  EXPECT_TRUE(Logged(smtp.log, "res>221 Bye"));

  std::vector<nettest::ReceivedMail> got = servers.Received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].mailFrom, "sender@example.com");
  // The recipients come from To, Cc and Bcc in that order, with display names removed. The quoted
  // comma in "Doe, John" does not split the address.
  EXPECT_EQ(got[0].rcptTo, (std::vector<std::string>{"john@example.com", "jane@example.com", "carl@example.com",
                                                      "hidden@example.com"}));
  // The message arrives whole, its dot lines as they were, and without its Bcc field.
  std::string raw;
  smtp.Message.Headers.Remove("Bcc");
  smtp.Message.Build(raw);
  // What the server records ends with the body's lines exactly as they were set, with no dots
  // added.
  std::string expectedBody = ".\r\nRSET\r\n.x\r\n..y\r\nend\r\n\r\n";
  std::string content = got[0].content;
  ASSERT_GE(content.size(), expectedBody.size());
  EXPECT_EQ(content.substr(content.size() - expectedBody.size()), expectedBody);
  EXPECT_EQ(content.find("hidden@example.com"), std::string::npos);
  // The received content begins with the Cc line.
  EXPECT_EQ(content.rfind("Cc: Carl", 0), 0u);  // the table's order puts Cc first
}

TEST(Smtp, LargeAttachmentArrives) {
  MailServers& servers = MailServers::Get();
  Folder folder;
  std::string data(20000, 'x');
  // 131 is odd, so each run of 256 consecutive indices holds every byte value once; the 20000
  // bytes span many base64 lines.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 131) % 256);
  std::ofstream(folder.path + "/big.bin", std::ios::binary) << data;
  Smtp smtp;
  smtp.Connect();
  smtp.Message.Headers.Put("From", "a@example.com");
  smtp.Message.Headers.Put("To", "b@example.com");
  smtp.Message.Body = "attached";
  smtp.Message.Attachments.push_back(folder.path + "/big.bin");
  smtp.SendMail();
  smtp.Disconnect();
  std::vector<nettest::ReceivedMail> got = servers.Received();
  ASSERT_EQ(got.size(), 1u);
  Folder into;
  net::TMailMessage back;
  back.AttachFolder = into.path;
  // Parsing into a separate folder lets the saved file be compared byte for byte with the
  // original.
  back.Parse(got[0].content);
  ASSERT_EQ(back.Attachments.size(), 1u);
  EXPECT_EQ(ReadAll(back.Attachments[0]), data);
}

// A mail program reads the Japanese text beside an attachment by the charset of its part, as it
// reads the subject by its encoded words.
TEST(Smtp, JapaneseTextBesideAnAttachmentReadsInAMailProgram) {
  MailServers& servers = MailServers::Get();
  Folder folder;
  std::ofstream(folder.path + "/report.bin", std::ios::binary) << std::string(3000, '\x07');
  Smtp smtp;
  smtp.Connect();
  smtp.Message.Headers.Put("From", "a@example.com");
  smtp.Message.Headers.Put("To", "b@example.com");
  // The subject is Shift JIS put into an encoded word. The body is converted from Shift JIS to
  // JIS, matching the iso-2022-jp charset that Build declares.
  smtp.Message.Headers.Put("Subject", support::EncodeMimeHeader(support::Utf8ToSjis("会議の件")));
  smtp.Message.Body = support::SjisToJis(support::Utf8ToSjis("明日の会議は10時からです。\r\n以上"));
  smtp.Message.Attachments.push_back(folder.path + "/report.bin");
  smtp.SendMail();
  smtp.Disconnect();
  std::vector<nettest::ReceivedMail> got = servers.Received();
  ASSERT_EQ(got.size(), 1u);
  // The expected result is the decoded subject, one text/plain part with its line break, and one
  // file with its type, name and size of 3000.
  EXPECT_EQ(nettest::ReadAsMailProgram(got[0].content),
            "subject 会議の件\n"
            "text text/plain \"明日の会議は10時からです。\\n以上\"\n"
            "file application/octet-stream report.bin 3000\n");
}

TEST(Smtp, RefusalsAreFailures) {
  MailServers& servers = MailServers::Get();
  Smtp smtp;
  smtp.Connect();
  smtp.Message.Headers.Put("From", "a@example.com");
  smtp.Message.Headers.Put("To", "b@example.com");
  // Refused after the data: a failure with the server's code, not a success.
  smtp.Message.Headers.Put("X-Reject", "yes");
  try {
    smtp.SendMail();
    FAIL() << "a refused message counted as sent";
  } catch (const net::EProtocolError& e) {
    EXPECT_EQ(e.Code, 554);
    EXPECT_EQ(e.Protocol, "SMTP");
  }
  EXPECT_FALSE(Logged(smtp.log, "nfo>メールの送信を終了しました"));

  // A line longer than the server takes.
  smtp.Message.Headers.Remove("X-Reject");
  // The body is a single 1500-character line, which the server refuses with 500.
  smtp.Message.Body = std::string(1500, 'a');
  try {
    smtp.SendMail();
    FAIL() << "an overlong line counted as sent";
  } catch (const net::EProtocolError& e) {
    EXPECT_EQ(e.Code, 500);
  }

  smtp.Message.Body = "ok";
  // A line break in an address is refused before anything is sent.
  smtp.Message.Headers.Put("To", "b@example.com\r\nRSET");
  // Remembering the log size lets the check count only lines added by this call. Zero "cmd>" lines
  // means no command was sent.
  size_t logged = smtp.log.size();
  EXPECT_THROW(smtp.SendMail(), net::ELocalError);
  EXPECT_EQ(std::count_if(smtp.log.begin() + static_cast<std::ptrdiff_t>(logged), smtp.log.end(),
                          [](const std::string& l) { return l.rfind("cmd>", 0) == 0; }),
            0);
  smtp.Message.Headers.Put("To", "b@example.com");
  smtp.Message.Attachments.push_back("/nonexistent/file.bin");
  logged = smtp.log.size();
  EXPECT_THROW(smtp.SendMail(), net::ELocalError);  // an attachment that cannot be read: nothing sent
  // Only the start line is added, because the unreadable attachment stops the send before any
  // command.
  EXPECT_EQ(smtp.log.size(), logged + 1);            // the start line only
  smtp.Message.Attachments.clear();
  smtp.Message.Headers.Remove("To");
  // With the To field removed there are no recipients, so the send fails before reaching the
  // server.
  EXPECT_THROW(smtp.SendMail(), net::ELocalError);  // nobody to send to
  smtp.Disconnect();
  // None of the attempts in this test delivered a message.
  EXPECT_TRUE(servers.Received().empty());
}

TEST(Smtp, RefusedRecipientEndsTheTransaction) {
  std::string commands;
  nettest::Signal done;
  nettest::LoopbackPeer peer([&](int fd) {
    nettest::SendAll(fd, "220 ready\r\n");
    // Each reply answers one command in turn: HELO, MAIL, RCPT c@d, RCPT e@f, RSET, QUIT. The 550
    // refuses e@f, and the client answers with RSET instead of DATA.
    for (const char* reply : {"250 hello\r\n", "250 ok\r\n", "250 ok\r\n", "550 no such user\r\n", "250 reset\r\n",
                              "221 bye\r\n"}) {
      commands += nettest::ReadUntil(fd, "\r\n");
      nettest::SendAll(fd, reply);
    }
    done.raise();
  });
  Smtp smtp(peer.port());
  smtp.Connect();
  smtp.Message.Headers.Put("From", "a@b");
  smtp.Message.Headers.Put("To", "c@d, e@f");
  try {
    smtp.SendMail();
    FAIL() << "a refused recipient counted as sent";
  } catch (const net::EProtocolError& e) {
    EXPECT_EQ(e.Code, 550);
  }
  smtp.Disconnect();
  // Waiting for the signal means the peer has written all of commands before the test reads it.
  ASSERT_TRUE(done.wait());
  EXPECT_EQ(commands, "HELO 127.0.0.1\r\nMAIL FROM:<a@b>\r\nRCPT TO:<c@d>\r\nRCPT TO:<e@f>\r\nRSET\r\nQUIT\r\n");
}

TEST(Smtp, RepliesOverSeveralLinesAreReadWhole) {
  std::string commands;
  nettest::Signal done;
  nettest::LoopbackPeer peer([&](int fd) {
    // The greeting uses "220-" continuation lines. The client has to read on to the line with a
    // space after the code.
    nettest::SendAll(fd, "220-mail.test first\r\n220-second\r\n220 ready\r\n");
    commands += nettest::ReadUntil(fd, "\r\n");
    nettest::SendAll(fd, "250-mail.test\r\n250 ok\r\n");
    commands += nettest::ReadUntil(fd, "\r\n");
    nettest::SendAll(fd, "250 ok\r\n");
    commands += nettest::ReadUntil(fd, "\r\n");
    nettest::SendAll(fd, "250 ok\r\n");
    commands += nettest::ReadUntil(fd, "\r\n");
    nettest::SendAll(fd, "354 go\r\n");
    // Reads the whole message up to the line holding only the dot that ends the data.
    commands += nettest::ReadUntil(fd, "\r\n.\r\n");
    nettest::SendAll(fd, "451-try\r\n451 later\r\n");
    commands += nettest::ReadUntil(fd, "\r\n");
    nettest::SendAll(fd, "221 bye\r\n");
    done.raise();
  });
  Smtp smtp(peer.port());
  smtp.Connect();
  // After Connect, ReplyCode and ReplyText hold the last line of the two-line HELO reply.
  EXPECT_EQ(smtp.ReplyCode, 250);
  EXPECT_EQ(smtp.ReplyText, "ok");
  smtp.Message.Headers.Put("From", "a@b");
  smtp.Message.Headers.Put("To", "c@d");
  try {
    smtp.SendMail();
    FAIL() << "451 counted as sent";
  } catch (const net::EProtocolError& e) {
    EXPECT_EQ(e.Code, 451);
    // For a reply over several lines, the exception's text is that of the last line only.
    EXPECT_EQ(std::string(e.what()), "later");
  }
  smtp.Disconnect();
  ASSERT_TRUE(done.wait());
  // Checks the commands from the start up to DATA; QUIT only has to appear somewhere after them.
  EXPECT_EQ(commands.rfind("HELO 127.0.0.1\r\nMAIL FROM:<a@b>\r\nRCPT TO:<c@d>\r\nDATA\r\n", 0), 0u);
  EXPECT_NE(commands.find("QUIT\r\n"), std::string::npos);
}

}  // namespace
