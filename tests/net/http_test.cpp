#include "net/http.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "http_servers.h"
#include "killed_download.h"
#include "loopback_peer.h"

using nettest::HttpServers;
using nettest::LoopbackPeer;

namespace {

// Reads one request: the header up to the empty line, then Content-Length bytes of body.
std::string ReadRequest(int fd) {
  std::string request = nettest::ReadUntil(fd, "\r\n\r\n");
  size_t at = request.find("Content-Length: ");
  if (at != std::string::npos) {
    request += nettest::ReadExactly(fd, std::stoul(request.substr(at + 16)));
  }
  return request;
}

// One connection's worth of server: records the request and sends a canned response.
class CannedServer {
 public:
  explicit CannedServer(std::string response)
      : peer_(std::in_place, [this, response](int fd) {
          request_ = ReadRequest(fd);
          nettest::SendAll(fd, response);
        }) {}
  uint16_t port() const { return peer_->port(); }
  // What arrived (waits for the server to finish).
  const std::string& request() {
    peer_.reset();
    return request_;
  }

 private:
  std::string request_;
  std::optional<LoopbackPeer> peer_;
};

// A client whose every host name means 127.0.0.1 and whose connections all go to one test server,
// so that requests for http://h/... can be checked byte for byte.
struct WireClient : net::TgHTTP {
  explicit WireClient(uint16_t serverPort) : net::TgHTTP(65536), serverPort(serverPort) {
    SliceMilliseconds = 100;
    OnStatus = [this](net::TgSocket&, const std::string& text) { log.push_back(text); };
  }
  uint32_t Resolve(const std::string&, int&) override { return htonl(INADDR_LOOPBACK); }
  void Connect() override {
    connectedHost = Host;
    connectedPort = Port;
    ConnectToHost(Host, serverPort);
  }
  uint16_t serverPort;
  std::string connectedHost;
  uint16_t connectedPort = 0;
  std::vector<std::string> log;
};

const char kOk[] = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 3\r\n\r\nok\n";

TEST(HttpWire, RankingPostSendsTheExactLines) {
  CannedServer server(kOk);
  WireClient http(server.port());
  std::string result = "before:";
  http.Post("http://h/cgi/rank.cgi", "name=a&score=1", result);
  EXPECT_EQ(server.request(),
            "POST /cgi/rank.cgi HTTP/1.0\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\n"
            "Connection: close\r\n"
            "Host: h\r\n"
            "Accept: */*\r\n"
            "Content-Length: 14\r\n"
            "\r\n"
            "name=a&score=1");
  EXPECT_EQ(result, "before:ok\n");
  EXPECT_EQ(http.ReplyCode, 200);
  EXPECT_EQ(http.ContentLength, 3);
  std::string p = std::to_string(server.port());
  EXPECT_EQ(http.log, (std::vector<std::string>{
                          "nfo>http://h/cgi/rank.cgiをpostします",
                          "suc>hが見つかりました",
                          "suc>h(127.0.0.1):" + p + "にconnect成功しました",
                          "rtn>サーバへリクエスト送信",
                          "cmd>POST /cgi/rank.cgi HTTP/1.0",
                          "cmd>Content-Type: application/x-www-form-urlencoded",
                          "cmd>Connection: close",
                          "cmd>Host: h",
                          "cmd>Accept: */*",
                          "cmd>Content-Length: 14",
                          "rtn>サーバからのレスポンス",
                          "res>HTTP/1.1 200 OK",
                          "res>Content-Type: text/plain",
                          "res>Content-Length: 3",
                          "nfo>h:" + p + "から切断します",
                          "nfo>http://h/cgi/rank.cgiのpost正常終了",
                      }));
}

TEST(HttpWire, RequestLineHostAndConnection) {
  struct Case {
    const char* url;
    const char* proxy;
    bool proxyAuthInUrl;
    const char* firstLines;  // request line and the first header lines that differ between cases
    const char* host;
    uint16_t port;
  };
  for (const Case& c : std::vector<Case>{
           {"http://h:8080/x", "", false, "GET /x HTTP/1.0\r\nConnection: close\r\nHost: h:8080\r\n", "h", 8080},
           {"http://h:80/x", "", false, "GET /x HTTP/1.0\r\nConnection: close\r\nHost: h:80\r\n", "h", 80},
           {"http://H/", "", false, "GET / HTTP/1.0\r\nConnection: close\r\nHost: h\r\n", "h", 80},
           {"h", "", false, "GET / HTTP/1.0\r\n", "h", 80},
           {"http://h/x", "p:3128", false, "GET http://h/x HTTP/1.0\r\n", "p", 3128},
           {"http://h/x", "p", false, "GET http://h/x HTTP/1.0\r\n", "p", 8080},
           {"http://h:81/x?q=1", "http://p:3128/", false, "GET http://h:81/x?q=1 HTTP/1.0\r\n", "p", 3128},
           {"http://h/x", "a:1+b:2", false, "GET http://b:2/-_-http://h/x HTTP/1.0\r\n", "a", 1},
           {"http://u:pw@h/x", "p:3128", true,
            "GET http://u:pw@h/x HTTP/1.0\r\nAuthorization: Basic dTpwdw==\r\n", "p", 3128},
           {"http://u:pw@h/x", "", false, "GET /x HTTP/1.0\r\nAuthorization: Basic dTpwdw==\r\n", "h", 80},
           // Blanks and line breaks in a URL travel escaped, never as part of the request.
           {"http://h/a b\r\nX-Evil: 1", "", false, "GET /a%20b%0D%0AX-Evil:%201 HTTP/1.0\r\n", "h", 80},
       }) {
    CannedServer server(kOk);
    WireClient http(server.port());
    http.Proxy = c.proxy;
    http.ProxyAuthInUrl = c.proxyAuthInUrl;
    std::string body;
    http.Get(c.url, body);
    EXPECT_EQ(server.request().substr(0, std::string(c.firstLines).size()), c.firstLines) << c.url;
    EXPECT_EQ(http.connectedHost, c.host) << c.url;
    EXPECT_EQ(http.connectedPort, c.port) << c.url;
    EXPECT_EQ(body, "ok\n");
  }
}

TEST(HttpWire, PathEncodingAndRangeSuppression) {
  struct Case {
    const char* url;
    bool encodePath;
    bool sendAllHeaders;
    const char* want;
  };
  for (const Case& c : std::vector<Case>{
           {"http://h/a b/日", true, true, "GET /a%20b/%e6%97%a5 HTTP/1.0\r\nRange: bytes=0-\r\n"},
           {"http://h/a%20b c", true, true, "GET /a%20b%20c HTTP/1.0\r\nRange: bytes=0-\r\n"},
           {"http://h/x", false, false, "GET /x HTTP/1.0\r\nConnection: close\r\n"},
       }) {
    CannedServer server(kOk);
    WireClient http(server.port());
    http.EncodePath = c.encodePath;
    http.RequestHeader.SendAllHeaders = c.sendAllHeaders;
    http.RequestHeader.SetValue("Range", "bytes=0-");
    std::string body;
    http.Get(c.url, body);
    EXPECT_EQ(server.request().substr(0, std::string(c.want).size()), c.want) << c.url;
  }
}

TEST(HttpWire, LineBreaksInHeadersAreRefusedBeforeConnecting) {
  LoopbackPeer idle(nullptr);
  for (auto setup : std::vector<std::function<void(net::TgHTTP&)>>{
           [](net::TgHTTP& h) { h.RequestHeader.SetValue("X-A", "v\r\nX-Evil: 1"); },
           [](net::TgHTTP& h) { h.RequestHeader.SetValue("X-A\nB", "v"); },
           [](net::TgHTTP& h) { h.RequestHeader.SetValue("User-Agent", std::string("a\0b", 3)); },
           [](net::TgHTTP& h) { h.HttpVersion = "1.0\r\nX-Evil: 1"; },
       }) {
    WireClient http(idle.port());
    setup(http);
    int failures = 0;
    http.OnFailure = [&](uint8_t kind) {
      EXPECT_EQ(kind, net::kHttpGet);
      ++failures;
    };
    std::string body;
    try {
      http.Get("http://h/x", body);
      ADD_FAILURE() << "sent";
    } catch (const net::EProtocolError& e) {
      EXPECT_EQ(e.Protocol, "http");
    }
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(http.connectedHost.empty());
  }
  // A host name with a line break cannot reach the Host line either.
  WireClient http(idle.port());
  std::string body;
  EXPECT_THROW(http.Get("http://h\rX-Evil: 1/x", body), net::EProtocolError);
}

struct ResponseCase {
  const char* name;
  std::string response;
  int code;
  const char* text;
  const char* version;
  int64_t contentLength;
  const char* redirect;
  const char* fileName;
  bool raises;
};

class HttpResponse : public testing::TestWithParam<ResponseCase> {};

TEST_P(HttpResponse, IsReadAsTheStatusAndHeadersSay) {
  const ResponseCase& c = GetParam();
  CannedServer server(c.response);
  WireClient http(server.port());
  int authenticate = 0;
  http.OnAuthenticate = [&](net::TgSocket&) { ++authenticate; };
  bool raised = false;
  try {
    http.Head("http://h/dir/page.html");
  } catch (const net::EProtocolError& e) {
    raised = true;
    EXPECT_EQ(e.Code, c.code);
    EXPECT_EQ(e.ReplyText, c.text);
    EXPECT_EQ(e.message(), c.text);
  }
  EXPECT_EQ(raised, c.raises);
  EXPECT_EQ(http.ReplyCode, c.code);
  EXPECT_EQ(http.ReplyText, c.text);
  EXPECT_EQ(http.ResponseHeader.Version, c.version);
  EXPECT_EQ(http.ContentLength, c.contentLength);
  EXPECT_EQ(http.RedirectURL, c.redirect);
  EXPECT_EQ(http.ContentFileName, c.fileName);
  EXPECT_EQ(authenticate, c.code == 401 ? 1 : 0);
  EXPECT_FALSE(http.Connected);
}

INSTANTIATE_TEST_SUITE_P(
    Http, HttpResponse,
    testing::Values(
        ResponseCase{"Redirect", "HTTP/1.1 302 Found\r\nLocation: /y\r\n\r\n", 302, "Found", "1.1", -1, "http://h/y",
                     "", false},
        ResponseCase{"NoReason", "HTTP/1.0 200\r\n\r\nbody", 200, "", "1.0", -1, "", "", false},
        ResponseCase{"ReasonWithBlanks", "HTTP/1.0 404 Not Found Here\r\n\r\n", 404, "Not Found Here", "1.0", -1, "",
                     "", true},
        ResponseCase{"BadCode", "HTTP/1.0 abc\r\n\r\n", 999, "", "1.0", -1, "", "", true},
        ResponseCase{"Unauthorised", "HTTP/1.0 401 Unauthorized\r\n\r\n", 401, "Unauthorized", "1.0", -1, "", "",
                     true},
        ResponseCase{"ContentRange", "HTTP/1.1 206 Partial\r\nContent-Range: bytes 100-199/1000\r\n\r\n", 206,
                     "Partial", "1.1", 900, "", "", false},
        ResponseCase{"LengthBeatsRange",
                     "HTTP/1.1 206 Partial\r\nContent-Length: 100\r\nContent-Range: bytes 100-199/1000\r\n\r\n", 206,
                     "Partial", "1.1", 100, "", "", false},
        ResponseCase{"BadLength", "HTTP/1.1 200 OK\r\nContent-Length: lots\r\n\r\n", 200, "OK", "1.1", 0, "", "",
                     false},
        ResponseCase{"Disposition",
                     "HTTP/1.1 200 OK\r\nContent-Disposition: attachment;; filename=\"a b.txt\"\r\n\r\n", 200, "OK",
                     "1.1", -1, "", "a b.txt", false},
        ResponseCase{"LocationBeatsContentLocation",
                     "HTTP/1.1 301 Moved\r\nLocation: ../up.html\r\nContent-Location: other.html\r\n\r\n", 301,
                     "Moved", "1.1", -1, "http://h/up.html", "", false},
        ResponseCase{"ContentLocation", "HTTP/1.1 200 OK\r\nContent-Location: other.html\r\n\r\n", 200, "OK", "1.1",
                     -1, "http://h/dir/other.html", "", false},
        // The CR of the long line ends the first 1024-byte look at the socket.
        ResponseCase{"HeaderLineAcrossTheLook",
                     "HTTP/1.1 200 OK\r\nX-Long: " + std::string(1024 - 17 - 8 - 1, 'v') +
                         "\r\nContent-Length: 7\r\n\r\n",
                     200, "OK", "1.1", 7, "", "", false},
        ResponseCase{"ClosedWithoutEmptyLine", "HTTP/1.0 200 OK\r\nContent-Length: 5", 200, "OK", "1.0", 5, "", "",
                     false}),
    [](const testing::TestParamInfo<ResponseCase>& info) { return info.param.name; });

TEST(HttpWire, OversizedHeaderFails) {
  std::string response = "HTTP/1.0 200 OK\r\n";
  while (response.size() <= net::kMaxResponseHeader) response += "X-Filler: " + std::string(1000, 'f') + "\r\n";
  CannedServer server(response + "\r\n");
  WireClient http(server.port());
  std::string body;
  EXPECT_THROW(http.Get("http://h/", body), net::EProtocolError);
}

TEST(HttpWire, ResponseHeaderFieldsAndCookies) {
  CannedServer server(
      "HTTP/1.1 200 OK\r\nX-Twice: 1\r\nx-twice: 2\r\nSet-Cookie: id=42; path=/app; secure\r\n"
      "Set-Cookie: lang = ja \r\nContent-Type:  text/html \r\n\r\n<p>");
  WireClient http(server.port());
  std::string body;
  http.Get("http://h/a/b.cgi?x=1", body);
  EXPECT_EQ(body, "<p>");
  const net::TResponseHeader& r = http.ResponseHeader;
  EXPECT_EQ(r.GetValue("x-twice"), "2");
  EXPECT_EQ(r.GetValue("CONTENT-TYPE"), "text/html");
  EXPECT_EQ(r.Headers().KeyList(), (std::vector<std::string>{"content-type", "x-twice"}));
  EXPECT_FALSE(r.HasValue("set-cookie"));
  EXPECT_EQ(r.Cookie.GetValue("id"), "42");
  EXPECT_EQ(r.Cookie.GetValue("lang"), "ja");
  EXPECT_EQ(r.Cookie.Domain, "h");
  EXPECT_EQ(r.Cookie.Path, "/a/b.cgi?x=1");  // the second cookie names no path: the URL's path holds
  EXPECT_FALSE(r.Cookie.Secure);
  EXPECT_EQ(http.RawHeader.substr(0, 17), "HTTP/1.1 200 OK\r\n");
  EXPECT_EQ(http.RawHeader.substr(http.RawHeader.size() - 4), "\r\n\r\n");
}

TEST(HttpHeaders, WireOrderIsTheTableOrder) {
  net::TRequestHeader h;
  EXPECT_EQ(h.GetValue("accept"), "*/*");
  h.SetContentType("application/x-www-form-urlencoded");
  h.SetHost("h");
  h.SetContentLength("14");
  h.SetValue("Cookie", "a=1;");
  h.SetValue("User-Agent", "ua");
  h.SetValue("Referer", "r");
  h.SetValue("X-Empty", "");
  std::vector<std::string> lines;
  h.GetLines(lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"Content-Type: application/x-www-form-urlencoded",
                                             "User-Agent: ua", "Cookie: a=1;", "Connection: close", "Host: h",
                                             "Referer: r", "Accept: */*", "Content-Length: 14"}));
  h.SetBasicAuth("", "");
  EXPECT_FALSE(h.HasValue("Authorization"));
  h.SetBasicAuth("Aladdin", "open sesame");
  h.GetLines(lines);
  EXPECT_EQ(lines.front(), "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
  EXPECT_EQ(h.User, "Aladdin");
  h.SetValue("CONNECTION", "keep-alive");
  h.GetLines(lines);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "CONNECTION: keep-alive"), lines.end());
  h.Clear();
  h.GetLines(lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"Connection: close", "Accept: */*"}));
}

TEST(HttpHeaders, CookieTexts) {
  net::TCookie c;
  EXPECT_EQ(c.GetText(), "path=/;");
  c.SetValue("b", "2");
  c.SetValue("a", "1");
  c.SetValue("empty", "");
  EXPECT_EQ(c.Count(), 3);
  EXPECT_EQ(c.GetCookieHeader(), "a=1;b=2;");
  EXPECT_EQ(c.GetText(), "path=/;empty=;a=1;b=2;");  // names in the table's key order
  c.Parse("http://Example.COM/dir/x.html", "sid=7; Domain=.example.com; Path=; expires=Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_EQ(c.GetValue("sid"), "7");
  EXPECT_EQ(c.GetValue("a"), "1");  // earlier values stay
  EXPECT_EQ(c.Domain, ".example.com");
  EXPECT_EQ(c.Path, "");
  EXPECT_NE(c.Expires, 0.0);
  c.Secure = true;
  std::string text = c.GetText();
  EXPECT_EQ(text.substr(0, 8), "expires=");
  EXPECT_NE(text.find(";domain=.example.com;path=/;secure;"), std::string::npos) << text;

  net::TCookie copy;
  copy.SetValue("gone", "x");
  copy.Assign(c);
  EXPECT_FALSE(copy.HasValue("gone"));
  EXPECT_EQ(copy.GetText(), c.GetText());
  std::vector<std::string> names;
  copy.GetNames(names);
  EXPECT_EQ(names.size(), 4u);
  copy.ParseText("k=v");
  EXPECT_EQ(copy.Domain, "");
  EXPECT_EQ(copy.Path, "/");
  copy.Clear();
  EXPECT_EQ(copy.Count(), 0);
  EXPECT_EQ(copy.Expires, 0.0);
}

// --- against real servers ---

struct LiveClient : net::TgHTTP {
  LiveClient() : net::TgHTTP(65536) {
    Timeout = 10;
    OnStatus = [this](net::TgSocket&, const std::string& text) { log.push_back(text); };
    OnSuccess = [this](uint8_t kind) { successes.push_back(kind); };
    OnFailure = [this](uint8_t kind) { failures.push_back(kind); };
  }
  int count(const std::string& fragment) const {
    int n = 0;
    for (const std::string& line : log) n += line.find(fragment) != std::string::npos;
    return n;
  }
  std::vector<std::string> log;
  std::vector<uint8_t> successes, failures;
};

TEST(HttpLive, GetHeadAndGetFile) {
  HttpServers& s = HttpServers::Get();
  LiveClient http;
  std::string body;
  http.Get(s.nginxUrl("/index.html"), body);
  EXPECT_EQ(body, "<html>hello</html>\n");
  EXPECT_EQ(http.ReplyCode, 200);
  EXPECT_EQ(http.ContentLength, 19);
  EXPECT_EQ(http.ResponseHeader.Version, "1.1");
  EXPECT_EQ(http.ResponseHeader.GetValue("content-type"), "text/html");

  http.Head(s.nginxUrl("/large.bin"));
  EXPECT_EQ(http.ContentLength, static_cast<int64_t>(s.largeContent.size()));
  EXPECT_LT(http.BytesRead, 4096);

  std::string file = s.folder + "/copy.bin";
  http.GetFile(s.nginxUrl("/large.bin"), file);
  std::ifstream in(file, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_TRUE(got.str() == s.largeContent) << got.str().size();
  EXPECT_EQ(http.successes, (std::vector<uint8_t>{net::kHttpGet, net::kHttpHead, net::kHttpGet}));
  EXPECT_FALSE(http.Connected);
}

TEST(HttpLive, RedirectsFollowTheSwitchOrTheEvent) {
  HttpServers& s = HttpServers::Get();
  {
    LiveClient http;  // neither switch nor handler: the redirect's own answer
    std::string body;
    http.Get(s.nginxUrl("/redir"), body);
    EXPECT_EQ(http.ReplyCode, 302);
    EXPECT_EQ(http.RedirectURL, s.nginxUrl("/index.html"));
    EXPECT_NE(body.find("302"), std::string::npos);
  }
  {
    LiveClient http;
    http.AutoRedirect = true;
    std::string body;
    http.Get(s.nginxUrl("/redir"), body);
    EXPECT_EQ(body, "<html>hello</html>\n");
    EXPECT_EQ(http.RequestURL, s.nginxUrl("/index.html"));
    EXPECT_EQ(http.count("にredirectします"), 1);
  }
  {
    LiveClient http;
    int asked = 0;
    http.OnRedirect = [&](net::TgHTTP&, bool& stop, const std::string& url) {
      ++asked;
      EXPECT_TRUE(stop);
      EXPECT_EQ(url, s.nginxUrl("/index.html"));
      stop = false;
    };
    std::string body;
    http.Get(s.nginxUrl("/redir"), body);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(body, "<html>hello</html>\n");
  }
  {
    LiveClient http;  // HEAD asks the event only
    http.AutoRedirect = true;
    http.Head(s.nginxUrl("/redir"));
    EXPECT_EQ(http.ReplyCode, 302);
  }
  {
    LiveClient http;  // a Location on a 201 names what was made; it is not followed
    http.AutoRedirect = true;
    std::string body;
    http.Get(s.nginxUrl("/created"), body);
    EXPECT_EQ(http.ReplyCode, 201);
    EXPECT_EQ(body, "made\n");
  }
}

TEST(HttpLive, RedirectLoopStopsAfterTenFollows) {
  HttpServers& s = HttpServers::Get();
  LiveClient http;
  http.AutoRedirect = true;
  std::string body;
  try {
    http.Get(s.nginxUrl("/loop"), body);
    FAIL() << "followed for ever";
  } catch (const net::EProtocolError& e) {
    EXPECT_EQ(e.message(), "too many redirects");
    EXPECT_EQ(e.Code, 302);
  }
  EXPECT_EQ(http.count("にredirectします"), net::kMaxRedirects);
  EXPECT_EQ(http.failures, std::vector<uint8_t>{net::kHttpGet});
  EXPECT_EQ(http.log.back(), "nfo>" + s.nginxUrl("/loop") + "のget異常終了");
}

TEST(HttpLive, CredentialsStayWithTheirServer) {
  HttpServers& s = HttpServers::Get();
  std::string userAt = "http://u:pw@127.0.0.1:" + std::to_string(s.nginxPort);
  {
    LiveClient http;
    http.AutoRedirect = true;
    http.RequestHeader.SetValue("Cookie", "sid=1;");
    std::string body;
    http.Get(userAt + "/to-auth", body);
    EXPECT_EQ(body, "Basic dTpwdw==|sid=1;\n");
  }
  {
    LiveClient http;
    http.AutoRedirect = true;
    http.RequestHeader.SetValue("Cookie", "sid=1;");
    std::string body;
    http.Get(userAt + "/away", body);
    EXPECT_EQ(body.substr(0, 17), "GET /headers HTTP");
    EXPECT_EQ(body.find("Authorization"), std::string::npos) << body;
    EXPECT_EQ(body.find("sid=1"), std::string::npos) << body;
    EXPECT_NE(body.find("Host: 127.0.0.1:" + std::to_string(s.echoPort)), std::string::npos) << body;
  }
}

TEST(HttpLive, ErrorStatusesRaise) {
  HttpServers& s = HttpServers::Get();
  LiveClient http;
  int authenticate = 0;
  http.OnAuthenticate = [&](net::TgSocket&) { ++authenticate; };
  std::string body;
  try {
    http.Get(s.nginxUrl("/teapot"), body);
    FAIL() << "no error";
  } catch (const net::EProtocolError& e) {
    EXPECT_EQ(e.Code, 418);
    EXPECT_EQ(e.Protocol, "http");
  }
  try {
    http.Head(s.nginxUrl("/auth"));
    FAIL() << "no error";
  } catch (const net::EProtocolError& e) {
    EXPECT_EQ(e.Code, 401);
  }
  EXPECT_EQ(authenticate, 1);
  EXPECT_EQ(http.ResponseHeader.GetValue("www-authenticate"), "Basic realm=\"t\"");
  EXPECT_EQ(http.failures, (std::vector<uint8_t>{net::kHttpGet, net::kHttpHead}));
  EXPECT_TRUE(http.successes.empty());
  EXPECT_EQ(body, "");
}

TEST(HttpLive, CookiesOfTheResponse) {
  HttpServers& s = HttpServers::Get();
  LiveClient http;
  std::string body;
  http.Get(s.nginxUrl("/cookie"), body);
  const net::TCookie& c = http.ResponseHeader.Cookie;
  EXPECT_EQ(c.GetValue("id"), "42");
  EXPECT_EQ(c.GetValue("b"), "2");
  EXPECT_EQ(c.Domain, "127.0.0.1");
  EXPECT_EQ(c.Path, "/cookie");
  net::TSystemTime expires = net::DecodeDateTime(c.Expires);
  EXPECT_EQ(expires.wYear, 2021);
  EXPECT_EQ(c.GetCookieHeader(), "id=42;b=2;");
}

TEST(HttpLive, PostAndPut) {
  HttpServers& s = HttpServers::Get();
  LiveClient http;
  std::string body;
  http.Post(s.echoUrl("/rank/rankbbs.cgi"), "name=a&score=1&com=%e3%81%82", body);
  EXPECT_EQ(body, "POST /rank/rankbbs.cgi\napplication/x-www-form-urlencoded|28\nname=a&score=1&com=%e3%81%82");
  EXPECT_EQ(http.ResponseHeader.Version, "1.0");
  EXPECT_EQ(http.successes, std::vector<uint8_t>{net::kHttpPost});

  http.SendRequest("PUT", s.echoUrl("/store"), "abc");
  http.ReadResponse();
  std::string answer;
  http.ReadString(answer, -1);
  http.Disconnect();
  EXPECT_EQ(answer, "PUT /store\napplication/x-www-form-urlencoded|3\nabc");

  // A form posted to a redirect is not posted again: the target is fetched.
  LiveClient moved;
  moved.AutoRedirect = true;
  body.clear();
  moved.Post(s.nginxUrl("/post-redirect"), "name=a", body);
  EXPECT_EQ(body, "<html>hello</html>\n");
  EXPECT_EQ(moved.count("cmd>GET /index.html HTTP/1.0"), 1);
  EXPECT_EQ(moved.count("cmd>Content-Length"), 1);
}

TEST(HttpLive, ConnectionRefused) {
  LiveClient http;
  std::string body;
  try {
    http.Get("http://127.0.0.1:" + std::to_string(nettest::UnusedPort()) + "/", body);
    FAIL() << "connected";
  } catch (const net::ESocketError& e) {
    EXPECT_EQ(e.ErrorCode, 10061);
  }
  EXPECT_EQ(http.failures, std::vector<uint8_t>{net::kHttpGet});
}

// --- a download that fails, a connection that is reset, a redirect elsewhere ---

// A server that answers with `head` and `body`, then resets the connection (no orderly close).
class ResettingServer {
 public:
  explicit ResettingServer(std::string response)
      : peer_(std::in_place, [response](int fd) {
          ReadRequest(fd);
          nettest::SendAll(fd, response);
          linger hard{1, 0};
          setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        }) {}
  uint16_t port() const { return peer_->port(); }

 private:
  std::optional<LoopbackPeer> peer_;
};

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(HttpFaults, FailedDownloadKeepsTheOldFile) {
  std::string folder = nettest::MakeFolder();
  std::string target = folder + "/keep.txt";
  nettest::WriteFile(target, "the old content\n");

  CannedServer shortBody("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nonly ten b");
  WireClient http(shortBody.port());
  EXPECT_THROW(http.GetFile("http://h/file", target), net::EProtocolError);
  EXPECT_EQ(ReadWhole(target), "the old content\n");
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"keep.txt"});  // nothing left beside it

  CannedServer missing("HTTP/1.0 404 Not Found\r\nContent-Length: 3\r\n\r\nno\n");
  WireClient again(missing.port());
  EXPECT_THROW(again.GetFile("http://h/file", target), net::EProtocolError);
  EXPECT_EQ(ReadWhole(target), "the old content\n");

  CannedServer whole("HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nnew!");
  WireClient fine(whole.port());
  fine.GetFile("http://h/file", target);
  EXPECT_EQ(ReadWhole(target), "new!");
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"keep.txt"});
}

// A download killed part way leaves the old file whole and nothing beside it.
TEST(HttpFaults, KilledDownloadLeavesOnlyTheOldFile) {
  HttpServers& s = HttpServers::Get();
  std::string folder = nettest::MakeFolder();
  std::string target = folder + "/big.bin";
  nettest::WriteFile(target, "the old content\n");
  EXPECT_TRUE(nettest::KilledPartWay(
      [&] {
        net::TgHTTP http(65536);
        nettest::DieAfterReading(http, static_cast<int64_t>(s.largeContent.size() / 2));
        http.GetFile(s.nginxUrl("/large.bin"), target);
      }));
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"big.bin"});
  EXPECT_EQ(ReadWhole(target), "the old content\n");

  // Not killed, the same download replaces it.
  net::TgHTTP http(65536);
  http.GetFile(s.nginxUrl("/large.bin"), target);
  EXPECT_EQ(ReadWhole(target), s.largeContent);
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"big.bin"});
}

// A file that cannot take the body (a full disk) is a failure, not a download reported done.
TEST(HttpFaults, BodyThatCannotBeWrittenFails) {
  HttpServers& s = HttpServers::Get();
  net::TgHTTP http(65536);
  EXPECT_THROW(http.GetFile(s.nginxUrl("/large.bin"), "/dev/full"), net::ELocalError);
  CannedServer small("HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nsome");
  WireClient again(small.port());
  EXPECT_THROW(again.GetFile("http://h/x", "/dev/full"), net::ELocalError);
}

TEST(HttpFaults, CaptureReplacesTheFileOnlyWhenTheBodyIsWhole) {
  std::string folder = nettest::MakeFolder();
  std::string target = folder + "/cap.txt";
  nettest::WriteFile(target, "before");
  CannedServer shortBody("HTTP/1.0 200 OK\r\nContent-Length: 50\r\n\r\npartial");
  WireClient http(shortBody.port());
  http.SendRequest("GET", "http://h/x", "");
  http.ReadResponse();
  EXPECT_THROW(http.ReceiveToFile(target), net::EProtocolError);
  EXPECT_EQ(ReadWhole(target), "before");
}

TEST(HttpFaults, ResetInTheMiddleOfTheBodyIsAnError) {
  ResettingServer cut("HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(100, 'x'));
  WireClient http(cut.port());
  std::string body;
  bool failed = false;
  try {
    http.Get("http://h/x", body);
  } catch (const net::EgSocket&) {
    failed = true;
  }
  EXPECT_TRUE(failed) << "a body of " << body.size() << " of 1000 bytes was reported as success";

  // Without a length a reset still is no proper end.
  ResettingServer unknown("HTTP/1.0 200 OK\r\n\r\n" + std::string(100, 'y'));
  WireClient again(unknown.port());
  body.clear();
  EXPECT_THROW(again.Get("http://h/x", body), net::EgSocket);
}

TEST(HttpFaults, WhatArrivedBeforeAResetIsRead) {
  // The whole body is there before the reset: it is read, and it is complete.
  ResettingServer server("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello");
  WireClient http(server.port());
  std::string body;
  http.Get("http://h/x", body);
  EXPECT_EQ(body, "hello");
  EXPECT_EQ(http.ReplyCode, 200);
}

// A server that closes without a byte, or answers with anything but a status line, has failed:
// the operation raises and reports a failure, and no "body" comes back.
TEST(HttpFaults, NoStatusLineIsAFailure) {
  for (const std::string response : {"", "garbage\r\n\r\nnot a body", "<html>no header</html>", "\r\nHTTP/1.0 200 OK\r\n\r\n"}) {
    CannedServer server(response);
    WireClient http(server.port());
    int failures = 0, successes = 0;
    http.OnFailure = [&](uint8_t) { ++failures; };
    http.OnSuccess = [&](uint8_t) { ++successes; };
    std::string body;
    EXPECT_THROW(http.Get("http://h/x", body), net::EProtocolError) << response;
    EXPECT_EQ(body, "") << response;
    EXPECT_EQ(failures, 1) << response;
    EXPECT_EQ(successes, 0) << response;
    EXPECT_EQ(http.ReplyCode, 0) << response;
    EXPECT_FALSE(http.Connected);
  }
}

// Content-Length that is not a number counts as 0 and says nothing about where the body ends: it
// is read until the server closes. A length that is a number still ends the body.
TEST(HttpFaults, LengthThatIsNoNumberReadsUntilClose) {
  for (const char* length : {"12abc", "99999999999999999999", "lots", ""}) {
    CannedServer server(std::string("HTTP/1.0 200 OK\r\nContent-Length: ") + length + "\r\n\r\nthe whole body");
    WireClient http(server.port());
    std::string body;
    http.Get("http://h/x", body);
    EXPECT_EQ(body, "the whole body") << length;
    EXPECT_EQ(http.ContentLength, 0) << length;
    EXPECT_EQ(http.ReplyCode, 200) << length;
  }
  CannedServer numbered("HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nthe whole body");
  WireClient http(numbered.port());
  std::string body;
  http.Get("http://h/x", body);
  EXPECT_EQ(body, "the");
}

TEST(HttpFaults, RedirectToAnotherSchemeIsRefused) {
  for (const char* location : {"ftp://127.0.0.1/pub/a.txt", "file:///etc/passwd", "smtp://127.0.0.1/",
                               "https://127.0.0.1/secure"}) {
    CannedServer server(std::string("HTTP/1.0 302 Found\r\nLocation: ") + location + "\r\nContent-Length: 0\r\n\r\n");
    WireClient http(server.port());
    http.AutoRedirect = true;
    std::string body;
    try {
      http.Get("http://h/x", body);
      ADD_FAILURE() << "followed " << location;
    } catch (const net::EProtocolError& e) {
      EXPECT_EQ(e.Code, 302);
      EXPECT_NE(std::string(e.what()).find(location), std::string::npos) << e.what();
    }
    for (const std::string& line : http.log) EXPECT_EQ(line.find("にredirectします"), std::string::npos) << location;
  }
}

}  // namespace
