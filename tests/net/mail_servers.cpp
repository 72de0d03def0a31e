/*
 * Starts a dovecot POP3 server and a Python SMTP server once per test program, sharing one Maildir
 * in a temporary folder, and gives the tests direct access to that Maildir and to the SMTP
 * server's record folder. Get builds the folder layout and picks the account dovecot runs as. It
 * hands the home tree to that account when running as root, writes dovecot's configuration, spawns
 * dovecot and waits for its pid file, then starts the SMTP script. The finished instance is kept
 * in a function-static pointer. A failure's message is kept too, so later calls rethrow the first
 * reason instead of starting the servers again.
 */
#include "mail_servers.h"

#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "http_servers.h"
#include "loopback_peer.h"

namespace fs = std::filesystem;

namespace nettest {

namespace {

// Start limit used by WaitForFile; its timeout message says "10 s", so that text must change along
// with this value.
constexpr int kStartLimitMs = 10000;

// The names go into dovecot's configuration as user and group names; the ids go into
// first_valid_uid/gid and into ChownTree.
struct Account {
  std::string user, group;
  uid_t uid;
  gid_t gid;
};

// Who dovecot's own processes and the mail user run as: the running user, or "nobody" when that
// is root (dovecot refuses root for both).
Account MailAccount() {
  uid_t uid = geteuid();
  if (uid == 0) {
    passwd* pw = getpwnam("nobody");
    if (!pw) throw std::runtime_error("no user nobody for dovecot");
    group* gr = getgrgid(pw->pw_gid);
    // When nobody's primary group has no entry, the name "nogroup" is used without checking that
    // it exists.
    return {"nobody", gr ? gr->gr_name : "nogroup", pw->pw_uid, pw->pw_gid};
  }
  passwd* pw = getpwuid(uid);
  group* gr = getgrgid(getegid());
  if (!pw || !gr) throw std::runtime_error("cannot name the running user for dovecot");
  return {pw->pw_name, gr->gr_name, uid, getegid()};
}

// Only root needs this: otherwise the files already belong to the running user, who is also the
// mail account. The recursive iterator never yields root itself, so root is changed first.
void ChownTree(const std::string& root, const Account& account) {
  if (geteuid() != 0) return;
  if (chown(root.c_str(), account.uid, account.gid) != 0) throw std::runtime_error("cannot chown " + root);
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (chown(entry.path().c_str(), account.uid, account.gid) != 0)
      throw std::runtime_error("cannot chown " + entry.path().string());
}

// Waits until `name` appears in `folder` (written and closed, or moved there) or the process ends.
void WaitForFile(const std::string& folder, const std::string& name, int pid, const std::string& what,
                 const std::string& logPath) {
  // The events themselves are never examined; they only wake the loop, and the exists check below
  // is the real test. Non-blocking lets the drain loop stop once the queue is empty.
  int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  inotify_add_watch(watch, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartLimitMs);
  for (;;) {
    // Checked before every wait, so a file written before the watch existed, or between two polls,
    // is still found.
    if (fs::exists(fs::path(folder) / name)) break;
    // WNOHANG reaps the child if it has already exited, without blocking while it is still
    // running.
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      close(watch);
      throw std::runtime_error(what + " exited at start: " + ReadFile(logPath));
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      close(watch);
      throw std::runtime_error(what + " did not start within 10 s: " + ReadFile(logPath));
    }
    pollfd p{watch, POLLIN, 0};
    // Waits at most 200 ms, so the exit and deadline checks run at least five times a second even
    // when no event comes; with 150 ms left it waits 150.
    if (poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 200))) == 1) {
      alignas(inotify_event) char events[4096];
      // Reads until read fails on the empty non-blocking queue, so stale events do not make the
      // next poll return at once.
      while (read(watch, events, sizeof events) > 0) {
      }
    }
  }
  close(watch);
}

uint16_t StartDovecot(const std::string& folder, const std::string& home, const Account& account) {
  RequireProgram("/usr/sbin/dovecot", "dovecot-pop3d");
  std::string base = folder + "/dovecot";
  fs::create_directories(base + "/run");
  fs::create_directories(base + "/state");
  // A single user entry in the passwd-file format that the passdb block below reads with
  // scheme=PLAIN.
  WriteFile(base + "/passwd", "user:{PLAIN}secret\n");
  // The port is chosen here and written into the pop3 listener, and it is returned as the server's
  // port.
  uint16_t port = UnusedPort();
  // first_valid_uid/gid are set to the account's own ids so that account passes dovecot's id
  // checks. chroot is emptied for the login and anvil services so they run without one.
  std::string conf =
      "base_dir = " + base + "/run\n"
      "state_dir = " + base + "/state\n"
      "log_path = " + base + "/dovecot.log\n"
      "protocols = pop3\n"
      "listen = 127.0.0.1\n"
      "ssl = no\n"
      "disable_plaintext_auth = no\n"
      "auth_mechanisms = plain\n"
      "auth_failure_delay = 0\n"
      "login_trusted_networks = 127.0.0.0/8\n"
      "first_valid_uid = " + std::to_string(account.uid) + "\n"
      "first_valid_gid = " + std::to_string(account.gid) + "\n"
      "default_internal_user = " + account.user + "\n"
      "default_internal_group = " + account.group + "\n"
      "default_login_user = " + account.user + "\n"
      "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN username_format=%u " + base + "/passwd\n}\n"
      "userdb {\n  driver = static\n  args = uid=" + account.user + " gid=" + account.group + " home=" + home + "\n}\n"
      "mail_location = maildir:~/Maildir\n"
      "service pop3-login {\n  chroot =\n  inet_listener pop3 {\n    address = 127.0.0.1\n    port = " +
      std::to_string(port) + "\n  }\n}\n"
      "service anvil {\n  chroot =\n}\n"
      "service imap-login {\n  chroot =\n}\n";
  WriteFile(base + "/dovecot.conf", conf);
  // -F keeps dovecot in the foreground as this process's child, so WaitForFile's waitpid can see
  // it exit; its start errors are then read from dovecot.log.
  int pid = Spawn({"/usr/sbin/dovecot", "-F", "-c", base + "/dovecot.conf"}, -1, base + "/stderr.log");
  // master.pid appearing in base_dir is taken as the sign that dovecot is up.
  WaitForFile(base + "/run", "master.pid", pid, "dovecot", base + "/dovecot.log");
  return port;
}

// Splits on '\n'; a final newline adds no empty last line, and "" gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

// Writes into tmp/ and then renames into new/, so a reader never sees a half-written message. 0644
// lets a mail account other than the writer (nobody when run as root) read it.
void MailServers::AddMessage(const std::string& name, const std::string& content) const {
  std::string tmp = maildir + "/tmp/" + name;
  WriteFile(tmp, content);
  chmod(tmp.c_str(), 0644);
  fs::rename(tmp, maildir + "/new/" + name);
}

std::vector<ReceivedMail> MailServers::Received() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(record))
    if (entry.path().extension() == ".env") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  std::vector<ReceivedMail> mails;
  for (const std::string& name : names) {
    ReceivedMail mail;
    std::vector<std::string> envelope = Lines(ReadFile(record + "/" + name + ".env"));
    if (!envelope.empty()) {
      mail.mailFrom = envelope[0];
      mail.rcptTo.assign(envelope.begin() + 1, envelope.end());
    }
    mail.content = ReadFile(record + "/" + name + ".eml");
    mails.push_back(std::move(mail));
  }
  return mails;
}

// new/ and cur/ are merged and sorted by name, so a message still counts after dovecot moves it to
// cur/; tmp/ is not looked at.
std::vector<std::string> MailServers::Stored() const {
  std::vector<std::string> names;
  for (const char* sub : {"/new", "/cur"})
    for (const auto& entry : fs::directory_iterator(maildir + sub)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadAsMailProgram(const std::string& content) {
  RequireProgram("/usr/bin/python3", "python3");
  std::string folder = MakeFolder();
  WriteFile(folder + "/mail.eml", content);
  RunTool({"/usr/bin/python3", std::string(NET_TEST_FOLDER) + "/read_mail.py", "mail.eml", "parts.txt"}, folder);
  return ReadFile(folder + "/parts.txt");
}

MailServers& MailServers::Get() {
  static std::unique_ptr<MailServers> servers;
  static std::string failure;
  if (servers) return *servers;
  // Once a start has failed, every later call throws the same reason without retrying.
  if (!failure.empty()) throw std::runtime_error(failure);
  try {
    auto s = std::make_unique<MailServers>();
    s->folder = MakeFolder();
    chmod(s->folder.c_str(), 0755);  // dovecot's unprivileged processes find their sockets here
    Account account = MailAccount();
    std::string home = s->folder + "/home";
    s->maildir = home + "/Maildir";
    for (const char* sub : {"/cur", "/new", "/tmp"}) fs::create_directories(s->maildir + sub);
    // Only home is handed to the mail account; the record folder stays with the running user.
    ChownTree(home, account);
    s->record = s->folder + "/smtp";
    fs::create_directories(s->record);
    s->pop3Port = StartDovecot(s->folder, home, account);
    // The SMTP script gets the record folder and the same Maildir, so what it accepts can be
    // fetched over POP3.
    s->smtpPort = StartPythonServer(std::string(NET_TEST_FOLDER) + "/smtp_server.py", {s->record, s->maildir}, s->folder);
    // Stored only after both servers started, so a throw above leaves servers empty and sets
    // failure instead.
    servers = std::move(s);
    return *servers;
  } catch (const std::exception& e) {
    failure = e.what();
    throw;
  }
}

}  // namespace nettest
