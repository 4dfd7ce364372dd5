// The receiving end of the link against a hostile peer, over loopback with the in-process
// directory: clients written in the test from the frames. Failed pairings hold the peer back for a
// growing delay (the server's own clock and the order of its log tell when a frame was taken),
// five close the connection, a frame other than pairing before pairing closes it after its header,
// and an unpaired connection gives way to a newcomer. The main window's tests take the same link
// across connections.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "network/CDW_KoltLocalNetworkCommand.h"
#include "network/CDW_LocalNetworkServer.h"
#include "network/LocalLinkLoop.h"
#include "network/TDW_LocalLinkSession.h"
#include "tests/network/FakeDnsSd.h"
#include "tests/network/LoopbackClient.h"

namespace {

using SessionClock = TDW_LocalLinkSession::Clock;

constexpr char kSessionPassword[] = "s3cret";
constexpr char kSessionPeer[] = "127.0.0.1";

std::string SessionFrame(const std::string& name, const std::string& payload) {
  return "cmd:" + name + ";" + std::to_string(payload.size()) + ";" + payload;
}

std::string SessionAuth(const char* password, unsigned number = 1234) {
  CDW_KoltLocalNetworkCommand_Auth auth;
  auth.Compute(password, number);
  return SessionFrame("auth", auth.GetPayload());
}

std::string SessionCutJob() {
  return SessionFrame("cutjob", "<xml version=\"1.0\" encoding=\"UTF-8\">\n<kolt_cut_session>\n<data c=\"UEQ7\" />\n"
                         "</kolt_cut_session>\n</xml>\n");
}

class LocalLinkSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    local_link::BindLoopThread();
    // Each line with the server's clock at the moment it was written.
    local_link::SetLogSink([this](const std::string& line) { log.emplace_back(SessionClock::now(), line); });
    server = std::make_unique<CDW_LocalNetworkServerBonjour>();
    ASSERT_TRUE(server->Init(kMobileLinkServiceType));
    session.Attach(server.get());
    session.SetPassword([] { return std::string(kSessionPassword); });
    session.SetJobHandler([this](CDW_KoltLocalNetworkCommand_CutJob* job) {
      jobs.emplace_back(job);
      jobTimes.push_back(SessionClock::now());
    });
    ASSERT_TRUE(server->Start(nullptr, 2));
    port = server->GetListeningPort();
    ASSERT_GT(port, 0);
  }
  void TearDown() override {
    session.Attach(nullptr);
    server.reset();
    local_link::SetLogSink(nullptr);
  }

  bool PumpUntil(const std::function<bool()>& done, int seconds = 20) {
    const auto deadline = SessionClock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (SessionClock::now() > deadline) return false;
      local_link::Pump(20);
    }
    return true;
  }
  // When the log line holding text was written (the n-th such line); null when none was.
  const SessionClock::time_point* Logged(const std::string& text, int n = 1) const {
    for (const auto& [when, line] : log)
      if (line.find(text) != std::string::npos && --n == 0) return &when;
    return nullptr;
  }
  std::string LogText() const {
    std::string text;
    for (const auto& entry : log) text += entry.second + "\n";
    return text;
  }

  kolt::test::FakeDnsSd directory;
  std::unique_ptr<CDW_LocalNetworkServerBonjour> server;
  TDW_LocalLinkSession session;
  std::vector<std::unique_ptr<CDW_KoltLocalNetworkCommand_CutJob>> jobs;
  std::vector<SessionClock::time_point> jobTimes;
  std::vector<std::pair<SessionClock::time_point, std::string>> log;
  int port = 0;
};

TEST_F(LocalLinkSessionTest, FailedPairingsHoldThePeerBackForAGrowingDelay) {
  kolt::test::LoopbackClient client(port);
  ASSERT_TRUE(client.IsConnected());
  ASSERT_TRUE(PumpUntil([&] { return server->connected; }));
  // Everything in one write: the guesses come as fast as the peer can send them.
  ASSERT_TRUE(client.Send(SessionAuth("guess") + SessionAuth("guess again") + SessionAuth(kSessionPassword) + SessionCutJob()));
  ASSERT_TRUE(PumpUntil([&] { return !jobs.empty(); })) << LogText();

  const TDW_LocalLinkSession::PeerRecord* record = session.FindPeer(kSessionPeer);
  EXPECT_EQ(record, nullptr) << "a pairing forgets the failures";
  const SessionClock::time_point* first = Logged("Pairing failed (1)");
  const SessionClock::time_point* second = Logged("Pairing failed (2)");
  const SessionClock::time_point* paired = Logged("Pairing verified");
  ASSERT_TRUE(first && second && paired) << LogText();
  // Each frame after a failure was taken only once its delay had passed, and the delay doubled.
  EXPECT_GE(*second - *first, std::chrono::milliseconds(TDW_LocalLinkSession::kFirstDelayMs));
  EXPECT_GE(*paired - *second, std::chrono::milliseconds(2 * TDW_LocalLinkSession::kFirstDelayMs));
  EXPECT_GE(jobTimes[0], *paired);
  EXPECT_NE(LogText().find("held for 500 ms"), std::string::npos) << LogText();
  EXPECT_NE(LogText().find("held for 1000 ms"), std::string::npos) << LogText();
  EXPECT_TRUE(session.IsPaired());
  EXPECT_FALSE(client.SawEnd());
}

TEST_F(LocalLinkSessionTest, FiveFailuresOnOneConnectionStillCloseIt) {
  kolt::test::LoopbackClient client(port);
  ASSERT_TRUE(PumpUntil([&] { return server->connected; }));
  std::string guesses;
  for (int i = 0; i < 6; ++i) guesses += SessionAuth(("guess " + std::to_string(i)).c_str());
  ASSERT_TRUE(client.Send(guesses));
  // 0.5 + 1 + 2 + 4 seconds of delays before the fifth guess is heard.
  ASSERT_TRUE(PumpUntil([&] { return client.SawEnd(); }, 60)) << LogText();
  EXPECT_EQ(session.FindPeer(kSessionPeer)->failures, 5) << "the sixth guess is never heard";
  EXPECT_EQ(session.FindPeer(kSessionPeer)->delayMs, 16 * TDW_LocalLinkSession::kFirstDelayMs);
  EXPECT_FALSE(session.IsPaired());
}

TEST_F(LocalLinkSessionTest, BeforePairingOnlyPairingFramesAreTaken) {
  struct Case {
    const char* name;
    std::string header;
  };
  const Case cases[] = {
      {"a cut job of 256 MiB", "cmd:cutjob;268435456;"},
      {"a small cut job", "cmd:cutjob;12;"},
      {"a pairing frame too long", "cmd:auth;129;"},
      {"an unknown command", "cmd:other;5;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kolt::test::LoopbackClient client(port);
    ASSERT_TRUE(PumpUntil([&] { return server->connected && session.GetReceiver().GetState() == 0; }));
    ASSERT_TRUE(client.Send(c.header));
    // The connection ends after the header, before any payload came.
    ASSERT_TRUE(PumpUntil([&] { return client.SawEnd(); })) << LogText();
    EXPECT_LE(session.GetReceiver().GetCapacity(), TDW_LocalLinkReceiver::kInitialCapacity);
    EXPECT_TRUE(jobs.empty());
    ASSERT_TRUE(PumpUntil([&] { return !server->connected; }));
  }
  // Paired, the same connection takes a cut job.
  kolt::test::LoopbackClient client(port);
  ASSERT_TRUE(PumpUntil([&] { return server->connected; }));
  ASSERT_TRUE(client.Send(SessionAuth(kSessionPassword) + SessionCutJob()));
  ASSERT_TRUE(PumpUntil([&] { return jobs.size() == 1; })) << LogText();
  EXPECT_FALSE(client.SawEnd());
}

TEST_F(LocalLinkSessionTest, AnUnpairedConnectionGivesWayToANewcomer) {
  kolt::test::LoopbackClient first(port);
  ASSERT_TRUE(PumpUntil([&] { return server->connected; }));
  kolt::test::LoopbackClient second(port);
  ASSERT_TRUE(PumpUntil([&] { return first.SawEnd(); }));
  ASSERT_TRUE(second.Send(SessionAuth(kSessionPassword) + SessionCutJob()));
  EXPECT_TRUE(PumpUntil([&] { return jobs.size() == 1; })) << LogText();
}

}  // namespace
