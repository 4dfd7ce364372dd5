/*
 * Checks the update check in three layers: parsing and comparing a server's answer, building the
 * query address, and a full check on a worker thread. The first two need no network. The third
 * talks to a one-shot HTTP server on the loopback interface, which keeps the request so that the
 * test can look at what was asked.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "framework/TDW_UpdateCheck.h"

namespace {

// The parser takes bytes and a length, so the terminating zero is not counted in.
bool Parse(const char* answer, TDW_UpdateCheck& record) {
  return ParseUpdateAnswer(record, reinterpret_cast<const std::uint8_t*>(answer),
                           static_cast<std::int32_t>(std::strlen(answer)));
}

// A one-shot HTTP server on the loopback interface answering every request with the body.
class OneShotServer {
 public:
  // The port is left at 0 so that the system picks a free one, and getsockname then tells which.
  // Listening starts before the thread does, so a client can connect even if accept has not been
  // reached yet.
  explicit OneShotServer(std::string body) : body_(std::move(body)) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    listen(fd_, 1);
    thread_ = std::thread([this] {
      const int client = accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      char buffer[4096];
      const ssize_t n = read(client, buffer, sizeof buffer - 1);
      // Stored before the reply is written, so the request is there by the time the client has its
      // answer.
      if (n > 0) request_.assign(buffer, static_cast<std::size_t>(n));
      const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body_.size()) +
                                "\r\nConnection: close\r\n\r\n" + body_;
      (void)!write(client, reply.data(), reply.size());
      close(client);
    });
  }
  // On Linux the shutdown wakes an accept that is still waiting because no client came; without it
  // the join could wait forever.
  ~OneShotServer() {
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  const std::string& Request() const { return request_; }

 private:
  std::string body_, request_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace

TEST(Splash, UpdateAnswersAreComparedWithTheProgramVersion) {
  struct Case {
    const char* answer;
    bool parsed;
    bool newer;
  };
  // Minor numbers compare as numbers: 9 is below 11, though "9" sorts after "11" as text. An
  // answer without a minor number does not parse, while text after the number is ignored.
  const Case cases[] = {
      {"1.12", true, true}, {"1.11", true, false}, {"1.9", true, false}, {"2.0", true, false},
      {"1", false, false},  {"", false, false},    {"1.", false, false}, {"1.12\r\n<html>", true, true},
  };
  for (const Case& c : cases) {
    TDW_UpdateCheck record;
    record.programMajor = 1;
    record.programMinor = 11;
    EXPECT_EQ(Parse(c.answer, record), c.parsed) << c.answer;
    // The && keeps IsUpdateAvailable from being asked about a record whose answer did not parse.
    EXPECT_EQ(c.parsed && IsUpdateAvailable(record), c.newer) << c.answer;
  }
}

TEST(Splash, UpdateQueryIsBuiltOnlyFromAnHttpServerSetting) {
  TDW_UpdateCheck record;
  ASSERT_TRUE(BuildUpdateQuery(record, "https://updates.example.org/", 1216));
  // The slash at the end of the setting is not doubled in the address.
  EXPECT_STREQ(record.queryAddress.GetText(), "https://updates.example.org/swupdate/swvers.php?pcd=6978");
  for (const char* server : {"", "ftp://x", "example.org; rm -rf /", "http://a b", "file:///etc/passwd"}) {
    TDW_UpdateCheck other;
    EXPECT_FALSE(BuildUpdateQuery(other, server, 1216)) << server;
    EXPECT_FALSE(CheckForUpdate(other, server, "", 1216, 1, 11)) << server;
  }
}

TEST(Splash, UpdateCheckRunsOnAWorkerAgainstTheServer) {
  // Declared before the task, so the task is destroyed first, while the server still exists.
  OneShotServer server("1.12");
  TDW_UpdateCheckTask task;
  ASSERT_TRUE(task.Start(server.Url().c_str(), "", 1216, 1, 11));
  EXPECT_FALSE(task.Start(server.Url().c_str(), "", 1216, 1, 11));  // one check at a time
  // Bounded for a loaded machine; the check itself answers in milliseconds.
  for (int i = 0; i < 2400 && !task.IsDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  // The wait ends after at most 2400 times 25 ms, one minute of sleeping, so leaving the loop does
  // not yet mean that the check is done.
  ASSERT_TRUE(task.IsDone());
  EXPECT_TRUE(task.IsNewerVersionReported());
  EXPECT_EQ(task.GetRecord().serverMinor, 12);
  EXPECT_NE(server.Request().find("GET /swupdate/swvers.php?pcd=6978 "), std::string::npos);
}
