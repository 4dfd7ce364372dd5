/*
 * Runs HTTP requests against a small server inside the test process, and checks two system helpers
 * at the end. A test builds a LocalServer, whose thread accepts on a loopback port chosen by the
 * kernel, then sends requests from its own thread. The server has to outlive the requests it
 * should answer, because its destructor stops that thread. Several tests ask what becomes of an
 * earlier response: a 404 wipes it, while a refused URL or a failed connection leaves it in place.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "base/CDW_HttpRequest.h"
#include "base/OSServices.h"

namespace {

// A tiny HTTP server on 127.0.0.1 with canned answers by path, one connection at a time:
//   /ok      200 "hello"            /big   200 with 3,000,000 bytes
//   /missing 404 with a 200-byte page  /slow  answers only as the server stops (or after a minute)
//   /echo    200 with the request's headers and body   /empty 200 without a body
class LocalServer {
 public:
  LocalServer() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The zeroed address asks the kernel for a free port, and getsockname tells which one it gave.
    // Listening starts before the constructor returns, so a request sent at once waits in the
    // backlog.
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(listener_, 8) == 0 &&
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
      port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LocalServer() {
    {
      // stop_ changes under the lock that the /slow wait holds while testing it. Otherwise the
      // wake-up could fall between that test and the sleep and be lost.
      std::lock_guard<std::mutex> guard(stopLock_);
      stop_ = true;
    }
    stopped_.notify_all();
    thread_.join();
    // The thread polls the listener until it is joined, so the close comes last.
    close(listener_);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  bool AnsweredSlowly() const { return answeredSlowly_; }

 private:
  // False on a timeout. A hang-up also counts as ready, and the read that follows then reports it.
  bool Wait(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
  }

  void Serve() {
    while (!stop_) {
      // The short wait lets the loop look at stop_ again within about 50 ms when no client comes.
      if (!Wait(listener_, 50)) continue;
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      Answer(client);
      close(client);
    }
  }

  // Reads up to the blank line, then as much body as Content-Length announces, then answers by
  // path. An early return leaves the client unanswered, and Serve closes the connection.
  void Answer(int client) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && Wait(client, 2000)) {
      const ssize_t n = read(client, buffer, sizeof buffer);
      if (n <= 0) return;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t headerEnd = request.find("\r\n\r\n");
    if (headerEnd == std::string::npos) return;
    std::size_t contentLength = 0;
    // The match must lie before the blank line, so that body text cannot pass for the header. The
    // name with its colon and space is 16 characters long.
    if (const std::size_t at = request.find("Content-Length: "); at != std::string::npos && at < headerEnd)
      contentLength = std::stoul(request.substr(at + 16));
    while (request.size() < headerEnd + 4 + contentLength && Wait(client, 2000)) {
      const ssize_t n = read(client, buffer, sizeof buffer);
      if (n <= 0) return;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    // In "GET /ok HTTP/1.1" the spaces are at 3 and 7, so this takes 7 - 3 - 1 = 3 characters from
    // position 4: "/ok".
    const std::string path = request.substr(request.find(' ') + 1, request.find(' ', request.find(' ') + 1) -
                                                                       request.find(' ') - 1);
    std::string status = "200 OK", body;
    if (path == "/ok") {
      body = "hello";
    } else if (path == "/big") {
      body.assign(3000000, 'b');
    } else if (path.rfind("/missing", 0) == 0) {
      status = "404 Not Found";
      body.assign(200, 'm');
    } else if (path == "/slow") {
      // The wait releases the lock while it sleeps, so the destructor can take it and set stop_.
      std::unique_lock<std::mutex> guard(stopLock_);
      stopped_.wait_for(guard, std::chrono::minutes(1), [this] { return stop_.load(); });
      body = "late";
      answeredSlowly_ = true;
    } else if (path == "/echo") {
      body = request;
    } else if (path != "/empty") {
      status = "404 Not Found";
    }
    const std::string answer = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                               "\r\nConnection: close\r\n\r\n" + body;
    std::size_t done = 0;
    while (done < answer.size()) {
      // send may accept only part of a large answer, hence the loop. MSG_NOSIGNAL makes a client
      // that has hung up an error instead of a SIGPIPE that would end the test process.
      const ssize_t n = send(client, answer.data() + done, answer.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex stopLock_;
  std::condition_variable stopped_;
  std::atomic<bool> answeredSlowly_{false};
  std::thread thread_;
};

// Use it only while a response is held: after a 404 the data pointer is null, which std::string
// does not accept.
std::string Response(const CDW_HttpRequest& r) {
  return std::string(reinterpret_cast<const char*>(r.GetResponseData()),
                     static_cast<std::size_t>(r.GetResponseLength()));
}

}  // namespace

TEST(HttpRequest, GetReturnsTheBodyAndGrowsInChunks) {
  LocalServer server;
  CDW_HttpRequest small(server.Url("/ok").c_str(), CDW_HttpRequest::kMethodGet);
  ASSERT_TRUE(small.Send(true));
  EXPECT_EQ(Response(small), "hello");

  CDW_HttpRequest big(server.Url("/big").c_str(), CDW_HttpRequest::kMethodGet);
  ASSERT_TRUE(big.Get());
  EXPECT_EQ(big.GetResponseLength(), 3000000);
  EXPECT_GE(big.GetResponseCapacity(), 3024000);
  EXPECT_EQ(big.GetResponseData()[2999999], 'b');

  CDW_HttpRequest empty(server.Url("/empty").c_str(), CDW_HttpRequest::kMethodGet);
  EXPECT_TRUE(empty.Get());
  EXPECT_EQ(empty.GetResponseLength(), 0);
}

TEST(HttpRequest, StatusOtherThan2xxFailsAndLeavesNoResponse) {
  LocalServer server;
  CDW_HttpRequest request(server.Url("/ok").c_str(), CDW_HttpRequest::kMethodGet);
  ASSERT_TRUE(request.Get());
  // The object still holds "hello" here, so the checks show both that the 404 wiped it and that
  // the 200-byte error page is not kept.
  request.SetUrl(server.Url("/missing").c_str());
  EXPECT_FALSE(request.Get());
  EXPECT_EQ(request.GetResponseLength(), 0);
  EXPECT_EQ(request.GetResponseData(), nullptr);
}

TEST(HttpRequest, FailuresBeforeAnAnswerKeepThePreviousResponse) {
  LocalServer server;
  CDW_HttpRequest request(server.Url("/ok").c_str(), CDW_HttpRequest::kMethodGet);
  ASSERT_TRUE(request.Get());
  const char* invalid[] = {"http://127.0.0.1/a b", "ftp://127.0.0.1/", "file:///etc/passwd", "http://",
                           "http:///path", "http://127.0.0.1/%zz", "http://127.0.0.1/\xC3\xA9", "not a url"};
  for (const char* url : invalid) {
    request.SetUrl(url);
    EXPECT_FALSE(request.Get()) << url;
    EXPECT_EQ(Response(request), "hello") << url;
  }
  // Nothing listens on the port of a server that has gone.
  std::string gone;
  {
    LocalServer closed;
    // The address is taken while the server runs. Leaving the block closes its port.
    gone = closed.Url("/ok");
  }
  request.SetUrl(gone.c_str());
  EXPECT_FALSE(request.Get());
  EXPECT_EQ(Response(request), "hello");
}

TEST(HttpRequest, SlowAnswersTimeOut) {
  LocalServer server;
  CDW_HttpRequest request(server.Url("/slow").c_str(), CDW_HttpRequest::kMethodGet);
  request.SetTimeouts(1000, 300);
  EXPECT_FALSE(request.Get());
  // This has to be asked while the server lives, because its destructor ends the /slow wait and
  // the flag is then set.
  EXPECT_FALSE(server.AnsweredSlowly()) << "the request waited for the answer";
}

TEST(HttpRequest, PostSendsHeadersAndBody) {
  LocalServer server;
  CDW_HttpRequest request(server.Url("/echo").c_str(), CDW_HttpRequest::kMethodPost);
  EXPECT_TRUE(request.AddHeader("X-Kolt-Test", "one"));
  EXPECT_TRUE(request.AddHeader("Content-Type", "text/plain"));
  // The line break in the value would start a second header line.
  EXPECT_FALSE(request.AddHeader("X-Bad", "a\r\nInjected: yes"));
  EXPECT_FALSE(request.AddHeader("Bad Name", "v"));
  request.SetBody("payload=1", 9);
  EXPECT_FALSE(request.Send(false));  // never sent without waiting
  ASSERT_TRUE(request.Send(true));
  const std::string echoed = Response(request);
  EXPECT_EQ(echoed.rfind("POST /echo HTTP/1.1", 0), 0u) << echoed;
  EXPECT_NE(echoed.find("X-Kolt-Test: one\r\n"), std::string::npos);
  EXPECT_EQ(echoed.find("Injected"), std::string::npos);
  EXPECT_EQ(echoed.substr(echoed.size() - 9), "payload=1");

  // An empty answer to a POST is a failure that keeps the previous response.
  request.SetUrl(server.Url("/empty").c_str());
  EXPECT_FALSE(request.Post());
  EXPECT_EQ(Response(request), echoed);

  CDW_HttpRequest other(server.Url("/ok").c_str(), 7);
  EXPECT_FALSE(other.Send(true));
  request.Clear();
  EXPECT_EQ(request.GetResponseLength(), 0);
}

TEST(HttpRequest, FailureLogsNameNoSecrets) {
  LocalServer server;
  std::string url = server.Url("/missing?token=s3cr3tT0ken");
  url.insert(7, "alice:hunter2@");
  CDW_HttpRequest request(url.c_str(), CDW_HttpRequest::kMethodGet);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(request.Get());
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("127.0.0.1"), std::string::npos) << log;
  EXPECT_NE(log.find("404"), std::string::npos) << log;
  for (const char* secret : {"hunter2", "alice", "s3cr3tT0ken"}) EXPECT_EQ(log.find(secret), std::string::npos) << log;
  EXPECT_EQ(UrlOriginForLog("https://u:p@example.invalid:8443/x?y#z"), "https://example.invalid:8443");
}

TEST(OSServices, OpenUrlRefusesOtherTargetsAndParentIsKnown) {
  EXPECT_FALSE(OpenURL(CDW_String("mailto:someone@example.invalid")));
  EXPECT_FALSE(OpenURL(CDW_String("relative/path")));
  EXPECT_EQ(GetParentProcessId(), getppid());
}
