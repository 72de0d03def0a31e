// Fetches a 64 MB file over HTTPS from an nginx on 127.0.0.1 and over FTP from the local FTP server
// with our clients and with curl, several times each in the same run, and prints the median times
// and the ratio to curl's.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "ftp_servers.h"
#include "http_servers.h"
#include "net_common.h"
#include "net/ftp.h"
#include "net/https.h"
#include "tls_servers.h"

namespace {

using netbench::kFileSize;
using netbench::Median;
using netbench::Seconds;

constexpr int kRounds = 7;

void Report(const char* what, const std::vector<double>& ours, double curl) {
  std::printf("  %-34s %8.1f ms  (%.2fx curl)\n", what, Median(ours) * 1000, Median(ours) / curl);
}

}  // namespace

int main() {
  try {
    if (access("/usr/bin/curl", X_OK) != 0) throw std::runtime_error("/usr/bin/curl is missing");
    nettest::TlsServers& tls = nettest::TlsServers::Get();
    nettest::FtpServers& ftp = nettest::FtpServers::Get();
    netbench::WriteBigFile(tls.folder + "/www/big.bin");
    netbench::WriteBigFile(ftp.unixRoot + "/big.bin");
    std::string httpsUrl = tls.url(tls.goodPort, "/big.bin");
    std::string ftpUrl = "ftp://user:secret@127.0.0.1:" + std::to_string(ftp.unixPort) + "/big.bin";

    std::vector<double> httpsMemory, httpsFile, httpsCurl, ftpFile, ftpCurl, touch;
    for (int round = 0; round < kRounds; ++round) {
      {
        // What holding 64 MB of fresh memory costs on this machine, network aside.
        auto start = std::chrono::steady_clock::now();
        std::string filled(kFileSize, 'x');
        touch.push_back(Seconds(std::chrono::steady_clock::now() - start));
        if (filled[kFileSize / 2] != 'x') return 1;
      }
      {
        net::TgHTTPS https(65536);
        std::string body;
        auto start = std::chrono::steady_clock::now();
        https.Get(httpsUrl, body);
        httpsMemory.push_back(Seconds(std::chrono::steady_clock::now() - start));
        if (body.size() != kFileSize) throw std::runtime_error("short HTTPS body");
      }
      {
        net::TgHTTPS https(65536);
        auto start = std::chrono::steady_clock::now();
        https.GetFile(httpsUrl, "/dev/null");
        httpsFile.push_back(Seconds(std::chrono::steady_clock::now() - start));
        if (https.BytesRead < static_cast<int64_t>(kFileSize)) throw std::runtime_error("short HTTPS file");
      }
      httpsCurl.push_back(netbench::CurlSeconds({"-o", "/dev/null", "--cacert", tls.caFile, httpsUrl}));
      {
        // curl's time includes its login, so this one does too.
        net::TgFTP client(65536);
        client.Host = "127.0.0.1";
        client.Port = ftp.unixPort;
        client.User = "user";
        client.Password = "secret";
        client.Passive = true;
        auto start = std::chrono::steady_clock::now();
        client.Connect();
        client.Download("big.bin", "/dev/null");
        client.Disconnect();
        ftpFile.push_back(Seconds(std::chrono::steady_clock::now() - start));
        if (client.BytesRead < static_cast<int64_t>(kFileSize)) throw std::runtime_error("short FTP file");
      }
      ftpCurl.push_back(netbench::CurlSeconds({"-o", "/dev/null", ftpUrl}));
    }

    double hc = Median(httpsCurl), fc = Median(ftpCurl);
    std::printf("64 MB from servers on 127.0.0.1, median of %d rounds\n", kRounds);
    std::printf("  %-34s %8.1f ms\n", "curl https -o /dev/null", hc * 1000);
    Report("TgHTTPS.Get into memory", httpsMemory, hc);
    std::printf("  %-34s %8.1f ms\n", "(filling 64 MB of fresh memory)", Median(touch) * 1000);
    Report("TgHTTPS.GetFile /dev/null", httpsFile, hc);
    std::printf("  %-34s %8.1f ms\n", "curl ftp (passive) -o /dev/null", fc * 1000);
    Report("TgFTP login + Download /dev/null", ftpFile, fc);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_net_tls_ftp: %s\n", e.what());
    return 1;
  }
}
