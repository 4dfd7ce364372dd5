// The Bonjour servers over loopback with the in-process directory: a client written from the
// frames reaches the mobile-link server, our devices server finds and sends to it, and the log
// holds no payload byte.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "network/CDW_KoltLocalNetworkCommand.h"
#include "network/CDW_LocalNetworkServer.h"
#include "network/CDWNS_BonjourServer.h"
#include "network/LocalLinkLoop.h"
#include "network/TDW_LocalLinkReceiver.h"
#include "tests/network/FakeDnsSd.h"
#include "tests/network/LoopbackClient.h"

namespace {

// Pumps the link's loop until the condition holds; false when it did not within 10 seconds.
bool ServerPumpUntil(const std::function<bool()>& done) {
  // A steady clock keeps the limit right even if the system time is changed while a test runs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The condition is tested before the deadline, so one that already holds returns without
  // pumping, and one met during the last pump still counts.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    local_link::Pump(50);
  }
  return true;
}

// The length is the payload's byte count in decimal, and nothing follows the payload: "auth" with
// "abc" gives "cmd:auth;3;abc".
std::string ServerFrame(const std::string& name, const std::string& payload) {
  return "cmd:" + name + ";" + std::to_string(payload.size()) + ";" + payload;
}

// The receiving side as the main window wires it: connected resets the receiver, data feeds it.
struct ServerReceiverSide {
  TDW_LocalLinkReceiver receiver;
  // Owns the commands: the callback hands over a raw pointer, and the unique_ptr made from it
  // deletes the command later.
  std::vector<std::unique_ptr<CDW_KoltLocalNetworkCommand>> commands;
  int connections = 0, lost = 0, added = 0, removed = 0;

  // The lambdas capture nothing and reach this object through the user pointer. Receiver and
  // server both keep its address, so it must stay where it is while they can still raise events.
  void Wire(CDW_LocalNetworkServer& server) {
    receiver.SetCallback(
        [](CDW_KoltLocalNetworkCommand* command, void* user) {
          static_cast<ServerReceiverSide*>(user)->commands.emplace_back(command);
        },
        this);
    server.events.userData = this;
    server.events.connected = [](void* user) {
      auto* side = static_cast<ServerReceiverSide*>(user);
      ++side->connections;
      // A frame left half read by the previous peer would otherwise run into the first bytes of
      // the new one.
      side->receiver.Reset();
    };
    server.events.data = [](const void* bytes, std::size_t length, void* user) {
      static_cast<ServerReceiverSide*>(user)->receiver.Feed(bytes, length);
    };
    server.events.lostConnection = [](void* user) { ++static_cast<ServerReceiverSide*>(user)->lost; };
    server.events.serviceAdded = [](CDW_LocalNetworkService*, void* user) { ++static_cast<ServerReceiverSide*>(user)->added; };
    server.events.serviceRemoved = [](void* user) { ++static_cast<ServerReceiverSide*>(user)->removed; };
  }
};

// Hides the base Send, which returns a bool, with one that records a fatal failure. ASSERT_TRUE
// only leaves this function, so the calling test runs on after a failed send.
class ServerClient : public kolt::test::LoopbackClient {
 public:
  using LoopbackClient::LoopbackClient;
  void Send(const std::string& bytes) { ASSERT_TRUE(LoopbackClient::Send(bytes)); }
};

class LocalLinkServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's own thread becomes the loop thread, so callbacks run inside the test's Pump calls
    // and the tests read their results without locks.
    local_link::BindLoopThread();
    local_link::SetLogSink([this](const std::string& line) { log += line + "\n"; });
  }
  // The sink captures the fixture, so it is taken away before the log string is destroyed.
  void TearDown() override { local_link::SetLogSink(nullptr); }

  std::unique_ptr<CDW_LocalNetworkServerBonjour> MakeServer(const char* type = kMobileLinkServiceType) {
    auto server = std::make_unique<CDW_LocalNetworkServerBonjour>();
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(server->Init(type));
    return server;
  }

  // Being a fixture member, the directory exists before a test makes its servers and outlives
  // those held in the test body.
  kolt::test::FakeDnsSd directory;
  std::string log;
};

TEST_F(LocalLinkServerTest, AClientWrittenFromTheFramesReachesTheReceiverInAnySplit) {
  auto server = MakeServer();
  ServerReceiverSide side;
  side.Wire(*server);
  ASSERT_TRUE(server->Start(nullptr, 2));
  ASSERT_TRUE(server->IsRunning());
  ASSERT_GT(server->GetListeningPort(), 0);

  CDW_KoltLocalNetworkCommand_Auth auth;
  ASSERT_TRUE(auth.Compute("opensesame", 4711));
  // Two identical frames, so half the stream's length is exactly the border between them.
  const std::string stream = ServerFrame("auth", auth.GetPayload()) + ServerFrame("auth", auth.GetPayload());
  // A split of 6 cuts the second frame after "cmd:au", inside the command name; 30 and 60 fall
  // past its header. The frame must be at least 60 bytes long, or the substr for the rest would
  // throw.
  for (std::size_t split : {std::size_t{6}, std::size_t{30}, std::size_t{60}}) {
    SCOPED_TRACE(split);
    side.commands.clear();
    ServerClient client(server->GetListeningPort());
    ASSERT_TRUE(client.IsConnected());
    ASSERT_TRUE(ServerPumpUntil([&] { return server->connected; }));
    // Each frame is its own block as a peer writes it; the second frame is cut in two.
    const std::string first = stream.substr(0, stream.size() / 2);
    client.Send(first);
    ASSERT_TRUE(ServerPumpUntil([&] { return side.commands.size() == 1; }));
    client.Send(stream.substr(first.size(), split));
    // Waits until the piece has been taken in, since TCP could otherwise join it with the rest and
    // the split would not be tested. The result is not checked; the wait only spaces the two
    // writes.
    ServerPumpUntil([&] { return side.receiver.GetFilled() > 0 || side.commands.size() > 1; });
    client.Send(stream.substr(first.size() + split));
    ASSERT_TRUE(ServerPumpUntil([&] { return side.commands.size() == 2; }));
    // The cast relies on an "auth" frame yielding this command type. Only the password is passed
    // in, so the number 4711 has to come out of the frame itself.
    EXPECT_TRUE(VerifyLocalLinkAuth(*static_cast<CDW_KoltLocalNetworkCommand_Auth*>(side.commands[1].get()), "opensesame"));
  }
  // Every connection began with a fresh receiver; no byte of the credential reached the log.
  EXPECT_GE(side.connections, 3);
  // Twelve characters of the digest are enough to search for, so a log line holding only its
  // beginning would be caught too.
  EXPECT_EQ(log.find(auth.digestText.substr(0, 12)), std::string::npos) << log;
  EXPECT_EQ(log.find("cmd:"), std::string::npos) << log;
  server->Stop();
  EXPECT_FALSE(server->IsRunning());
}

TEST_F(LocalLinkServerTest, ClosingTheConnectionEndsThePeerAndPublishesAgain) {
  auto server = MakeServer();
  ServerReceiverSide side;
  side.Wire(*server);
  ASSERT_TRUE(server->Start(nullptr, 2));
  // A second server serves as the observer. It does not list its own service, so a count of 1
  // means the first server's is on offer.
  auto browser = MakeServer();
  ServerReceiverSide seen;
  seen.Wire(*browser);
  ASSERT_TRUE(browser->Start(nullptr, 2));
  ASSERT_TRUE(ServerPumpUntil([&] { return browser->services.GetCount() == 1; }));

  ServerClient client(server->GetListeningPort());
  ASSERT_TRUE(ServerPumpUntil([&] { return server->connected; }));
  // While connected the service is not offered.
  ASSERT_TRUE(ServerPumpUntil([&] { return browser->services.GetCount() == 0; }));
  server->CloseConnection();
  // Checked without pumping: CloseConnection clears the flag and raises lostConnection before it
  // returns.
  EXPECT_FALSE(server->connected);
  EXPECT_EQ(side.lost, 1);
  ASSERT_TRUE(ServerPumpUntil([&] { return client.SawEnd(); }));
  ASSERT_TRUE(ServerPumpUntil([&] { return browser->services.GetCount() == 1; }));
  // A peer that hangs up also brings the service back.
  {
    // The inner scope matters: the client's destructor closes the socket at the brace, and that is
    // the hang-up.
    ServerClient again(server->GetListeningPort());
    // Waiting for the empty list as well makes sure that the count of 1 below comes from a new
    // publication and not from the earlier entry.
    ASSERT_TRUE(ServerPumpUntil([&] { return server->connected && browser->services.GetCount() == 0; }));
  }
  // Two losses by now: one from CloseConnection, one from the peer that hung up.
  ASSERT_TRUE(ServerPumpUntil([&] { return side.lost == 2 && browser->services.GetCount() == 1; }));
  // The two receiver sides were declared after the servers and would be destroyed before them.
  // Resetting here ends the servers while the objects their events point to still exist.
  browser.reset();
  server.reset();
}

TEST_F(LocalLinkServerTest, ATakenNameIsRenamedAndOurOwnServiceIsNeverListed) {
  auto first = MakeServer();
  auto second = MakeServer();
  ASSERT_TRUE(first->Start(nullptr, 2));
  ASSERT_TRUE(second->Start(nullptr, 2));
  // Two services are published, yet each server lists one, because it leaves out its own.
  ASSERT_TRUE(ServerPumpUntil([&] { return first->services.GetCount() == 1 && second->services.GetCount() == 1; }));
  EXPECT_NE(first->GetPublishedName(), second->GetPublishedName());
  EXPECT_STREQ(first->services.GetAt(0)->name.GetText(), second->GetPublishedName().c_str());
  EXPECT_STREQ(second->services.GetAt(0)->name.GetText(), first->GetPublishedName().c_str());

  // Another host's service comes and goes; one that was never added changes nothing.
  ServerReceiverSide side;
  side.Wire(*first);
  directory.Publish("cutter in the hall", kMobileLinkServiceType, 9);
  ASSERT_TRUE(ServerPumpUntil([&] { return first->services.GetCount() == 2; }));
  directory.Unpublish("cutter in the hall", kMobileLinkServiceType);
  ASSERT_TRUE(ServerPumpUntil([&] { return side.removed == 1; }));
  EXPECT_EQ(first->services.GetCount(), 1);
  // Takes the record out directly, ahead of the directory's own report that the service has gone.
  first->services.RemoveByNameAndType(second->GetPublishedName().c_str(), "_koltmobile._tcp.");
  EXPECT_EQ(first->services.GetCount(), 0);
  second.reset();  // its removal is reported for a record that is gone
  local_link::Pump(0);
  // Still 1, from the hall's cutter: neither the direct removal nor the late report raised
  // serviceRemoved.
  EXPECT_EQ(side.removed, 1);
}

TEST_F(LocalLinkServerTest, OurSenderReachesOurReceiverThroughTheDirectory) {
  auto mobile = MakeServer();
  ServerReceiverSide side;
  side.Wire(*mobile);
  ASSERT_TRUE(mobile->Start(nullptr, 2));
  auto devices = MakeServer();
  ASSERT_TRUE(devices->Start(nullptr, 2));
  ASSERT_TRUE(ServerPumpUntil([&] { return devices->services.FindByName(mobile->GetPublishedName().c_str()); }));
  CDW_LocalNetworkService* target = devices->services.FindByName(mobile->GetPublishedName().c_str());

  CDW_LocalNetworkServer_ResolvedService resolved;
  ASSERT_TRUE(devices->Resolve(target, &resolved));
  EXPECT_STREQ(resolved.address.GetText(), "127.0.0.1");
  EXPECT_EQ(resolved.port, mobile->GetListeningPort());

  // The sender runs on a worker, as the cut does; its calls are marshalled to this loop.
  const std::string payload(3 << 20, 'z');
  bool connectedOk = false;
  long sent = 0;
  // Atomic because the test thread polls it while the worker runs. The plain variables above are
  // read by the test thread only after the join.
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    // The worker reads connectedOk on the next lines, so this relies on RunOnLoopThread returning
    // only once the call has run.
    local_link::RunOnLoopThread([&] { connectedOk = devices->Connect(target); });
    const std::string frame = ServerFrame("other", payload);
    if (connectedOk) local_link::RunOnLoopThread([&] { sent = devices->Send(frame.data(), frame.size()); });
    finished = true;
  });
  // The result is kept and not asserted here: a fatal assertion would return with the thread
  // unjoined, and destroying a joinable std::thread ends the program.
  const bool done = ServerPumpUntil([&] { return finished.load() && side.receiver.GetState() == TDW_LocalLinkReceiver::kDone; });
  worker.join();
  ASSERT_TRUE(done);
  EXPECT_TRUE(connectedOk);
  // The 18 is the header "cmd:other;3145728;": 4 + 5 + 1 + 7 + 1 bytes.
  EXPECT_EQ(sent, long(payload.size() + 18));
  EXPECT_EQ(side.receiver.GetPayloadLength(), payload.size());
  EXPECT_EQ(log.find("zzzz"), std::string::npos);
  devices->Disconnect(target);
  EXPECT_EQ(devices->currentService, nullptr);
}

TEST_F(LocalLinkServerTest, AServiceWithOnlyAnIPv6AddressResolvesToIt) {
  directory.SetAddressMode(kolt::test::FakeDnsSd::kIPv6Only);
  auto devices = MakeServer();
  ASSERT_TRUE(devices->Start(nullptr, 2));
  directory.Publish("six only", kMobileLinkServiceType, 4242);
  ASSERT_TRUE(ServerPumpUntil([&] { return devices->services.FindByName("six only"); }));
  CDW_LocalNetworkServer_ResolvedService resolved;
  ASSERT_TRUE(devices->Resolve(devices->services.FindByName("six only"), &resolved));
  EXPECT_STREQ(resolved.address.GetText(), "::1");
  EXPECT_EQ(resolved.port, 4242);
  // Sending without a connection sends nothing.
  EXPECT_EQ(devices->Send("x", 1), 0);
}

TEST_F(LocalLinkServerTest, AResolveWithoutAnswerEndsAndLeavesNothingRunning) {
  auto devices = MakeServer();
  ASSERT_TRUE(devices->Start(nullptr, 2));
  directory.Publish("silent one", kMobileLinkServiceType, 7);
  ASSERT_TRUE(ServerPumpUntil([&] { return devices->services.FindByName("silent one"); }));
  // Switched on only after the service was found, so browsing works as usual and just the resolves
  // go unanswered.
  directory.SetResolveSilently(true);
  // Taken with the browse and the publication already running, so the count after the timeouts has
  // to come back to this and not to zero.
  const int refsBefore = directory.GetRefCount();
  // The timeout is static and shared by all servers. Both results are stored, and it is put back
  // before they are checked, so later tests do not inherit the short one.
  CDWNS_BonjourServer::SetResolveTimeoutMs(200);
  CDW_LocalNetworkServer_ResolvedService resolved;
  const bool ok = devices->Resolve(devices->services.FindByName("silent one"), &resolved);
  const bool connected = devices->Connect(devices->services.FindByName("silent one"));
  // Zero selects the built-in default, as the last check of this test confirms.
  CDWNS_BonjourServer::SetResolveTimeoutMs(0);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(connected);
  EXPECT_EQ(devices->currentService, nullptr);
  // The given-up resolves hold no directory query any more.
  EXPECT_EQ(directory.GetRefCount(), refsBefore);
  EXPECT_EQ(CDWNS_BonjourServer::GetResolveTimeoutMs(), CDWNS_BonjourServer::kResolveTimeoutMs);
}

TEST_F(LocalLinkServerTest, HostileBytesOverTheSocketLeaveTheReceiverBoundedAndWorking) {
  auto server = MakeServer();
  ServerReceiverSide side;
  side.Wire(*server);
  ASSERT_TRUE(server->Start(nullptr, 2));
  ServerClient client(server->GetListeningPort());
  ASSERT_TRUE(ServerPumpUntil([&] { return server->connected; }));
  // A fixed seed gives the same blocks on each run, so a failure can be repeated.
  std::mt19937 random(6141);
  // Headers broken in different ways: no length, a length far beyond what is sent, a 40-letter
  // name, and payloads that stop early, such as 5 bytes where 9 were announced.
  const std::vector<std::string> starts = {"cmd:auth;", "cmd:cutjob;999999999999;", "cmd:" + std::string(40, 'x'),
                                           "cmd:cutjob;12;<xml", "cmd:auth;9;12345"};
  for (int i = 0; i < 300; ++i) {
    // About two blocks in three begin with one of these headers; the others are pure noise.
    std::string block = random() % 3 ? starts[random() % starts.size()] : std::string();
    const std::size_t noise = random() % 600;
    for (std::size_t k = 0; k < noise; ++k) block += static_cast<char>(random() & 0xFF);
    // A pure noise block can have length 0, and then there is nothing to send.
    if (block.empty()) continue;
    client.Send(block);
    local_link::Pump(0);
    // The buffer stays within 1 MiB although one header announces 999999999999 bytes, so capacity
    // must not follow the announced length.
    ASSERT_LE(side.receiver.GetCapacity(), std::size_t{1} << 20);
  }
  // The server keeps working: the next peer's frame arrives whole.
  side.commands.clear();
  CDW_KoltLocalNetworkCommand_Auth auth;
  ASSERT_TRUE(auth.Compute("after the noise", 1111));
  ServerClient next(server->GetListeningPort());
  // Read before the loop is pumped, so the newcomer's event cannot be counted yet. Waiting for
  // server->connected would not do, as the noisy client may still hold it true.
  const int connections = side.connections;
  ASSERT_TRUE(ServerPumpUntil([&] { return side.connections > connections; }));
  next.Send(ServerFrame("auth", auth.GetPayload()));
  ASSERT_TRUE(ServerPumpUntil([&] { return !side.commands.empty(); }));
  EXPECT_TRUE(VerifyLocalLinkAuth(*static_cast<CDW_KoltLocalNetworkCommand_Auth*>(side.commands.back().get()), "after the noise"));
}

}  // namespace
