// The local-network sending transport against our own receiver over loopback, found through the
// in-process directory: pairing first, the cut session document, its data blocks unchanged.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "devices/transports/CDW_KoltDevice_GenericLocalNetwork.h"
#include "devices/transports/CDW_KoltUsb_Base.h"
#include "network/CDW_KoltLocalNetworkCommand.h"
#include "network/CDW_LocalNetworkServer.h"
#include "network/LocalLinkLoop.h"
#include "network/TDW_LocalLinkReceiver.h"
#include "tests/devices/TransportTestCutter.h"
#include "tests/network/FakeDnsSd.h"

namespace {

// Only the address matters: the lookup hands it out for the company "Qel", and the received job
// must carry the same pointer. The value is never read.
int localNetworkCutterToken = 0;

// Runs the link loop until the condition holds, giving up after 400 rounds so that a lost message
// fails the test instead of hanging it. The condition is checked once more at the end, so whatever
// the last round delivered still counts.
bool LocalNetworkPumpUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 400 && !done(); ++i) local_link::Pump(25);
  return done();
}

class LocalNetworkTransportTest : public ::testing::Test {
 protected:
  // The log sink, cutter lookup, receiver callback and server events are all in place before the
  // server starts, so no connection can arrive ahead of its handlers.
  void SetUp() override {
    local_link::BindLoopThread();
    local_link::SetLogSink([this](const std::string& line) { log += line + "\n"; });
    // Any company other than "Qel" resolves to no cutter. The lookup is static, so TearDown has to
    // remove it again.
    CDW_KoltLocalNetworkCommand_CutJob::SetCutterLookup(
        [](const std::string& company) -> void* { return company == "Qel" ? &localNetworkCutterToken : nullptr; });
    mobile = std::make_unique<CDW_LocalNetworkServerBonjour>();
    ASSERT_TRUE(mobile->Init(kMobileLinkServiceType));
    // The callback gets a raw pointer and the vector takes ownership of it, so clearing commands
    // also deletes the commands received so far.
    receiver.SetCallback(
        [](CDW_KoltLocalNetworkCommand* command, void* user) {
          static_cast<LocalNetworkTransportTest*>(user)->commands.emplace_back(command);
        },
        this);
    // The server events carry the receiver as their user pointer, while the receiver's callback
    // above carries the fixture. The casts in the lambdas must match these two.
    mobile->events.userData = &receiver;
    // One receiver serves several connections in a test, so it is reset at the start of each one
    // before any of its data is fed in.
    mobile->events.connected = [](void* user) { static_cast<TDW_LocalLinkReceiver*>(user)->Reset(); };
    mobile->events.data = [](const void* bytes, std::size_t length, void* user) {
      static_cast<TDW_LocalLinkReceiver*>(user)->Feed(bytes, length);
    };
    ASSERT_TRUE(mobile->Start(nullptr, 2));
    cutter.companyName = "Qel";
    cutter.port.Reset(kPortLocalNet);
    // The service is looked up by its published name; a port with another name makes Open fail, as
    // a later test shows.
    cutter.port.path = mobile->GetPublishedName().c_str();
  }
  // The servers go first, while the log sink can still take their last lines. The sink captures
  // this fixture, so it must be removed before the fixture is destroyed.
  void TearDown() override {
    DestroyLocalNetworkServers();
    mobile.reset();
    CDW_KoltLocalNetworkCommand_CutJob::SetCutterLookup(nullptr);
    local_link::SetLogSink(nullptr);
  }
  // Starts the sending side and returns once at least one service is listed, which Open depends
  // on. The returned pointer is not the caller's to delete; it stays valid until TearDown destroys
  // the servers. The checks are EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  CDW_LocalNetworkServer* StartDevices() {
    EXPECT_TRUE(StartLocalDevicesServer(GetLocalNetworkServers()));
    CDW_LocalNetworkServer* devices = GetLocalNetworkServers().devices.server.get();
    EXPECT_TRUE(devices->Start(nullptr, 2));
    EXPECT_TRUE(LocalNetworkPumpUntil([&] { return devices->services.GetCount() > 0; }));
    return devices;
  }

  kolt::test::FakeDnsSd directory;
  std::string log;
  std::unique_ptr<CDW_LocalNetworkServerBonjour> mobile;
  TDW_LocalLinkReceiver receiver;
  std::vector<std::unique_ptr<CDW_KoltLocalNetworkCommand>> commands;
  kolt::test::TestCutter cutter;
};

TEST_F(LocalNetworkTransportTest, AJobArrivesAsOneSessionAfterThePairing) {
  CDW_LocalNetworkServer* devices = StartDevices();
  // The explicit length 9 covers six text characters, a zero byte, 0xFF and 0x80; without it the
  // string would stop at the zero. The 5000-byte block adds a long write.
  const std::vector<std::string> blocks = {"IN;", std::string("PD1,2;\0\xff\x80", 9), std::string(5000, 'q')};
  // With a password the receiver gets two commands, the pairing and the job; with an empty one it
  // gets the job alone.
  for (const char* password : {"pair me", ""}) {
    SCOPED_TRACE(password);
    // The list belongs to the fixture, so the first pass's commands would otherwise be counted in
    // the second.
    commands.clear();
    CDW_KoltDevice_GenericLocalNetwork transport(&cutter);
    transport.SetPort(&cutter.port);
    TDW_ConnectionSettings settings;
    settings.text = password;
    ASSERT_TRUE(transport.Open(settings));
    EXPECT_NE(devices->currentService, nullptr);
    for (const std::string& block : blocks) {
      // Starts at -1 so that a Write that never sets the count is caught.
      int written = -1;
      ASSERT_TRUE(transport.Write(block.data(), static_cast<int>(block.size()), written));
      EXPECT_EQ(written, static_cast<int>(block.size()));
    }
    ASSERT_TRUE(transport.FinishJob());
    const std::size_t expected = *password ? 2u : 1u;
    ASSERT_TRUE(LocalNetworkPumpUntil([&] { return commands.size() == expected; }));
    if (*password) {
      auto* auth = dynamic_cast<CDW_KoltLocalNetworkCommand_Auth*>(commands[0].get());
      ASSERT_NE(auth, nullptr);
      EXPECT_TRUE(VerifyLocalLinkAuth(*auth, password));
    }
    auto* job = dynamic_cast<CDW_KoltLocalNetworkCommand_CutJob*>(commands.back().get());
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->cutter, &localNetworkCutterToken);
    std::vector<std::string> received;
    // Copying by iterators keeps zero bytes. Comparing the vectors checks the number of blocks and
    // their borders as well as the content.
    for (const TDW_LocalLinkDataBlock& block : job->dataBlocks) received.emplace_back(block.bytes.begin(), block.bytes.end());
    EXPECT_EQ(received, blocks);

    // The document as it went out, line by line.
    std::ifstream file(transport.GetSessionPath().GetPosixText(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("<xml version=\"1.0\" encoding=\"UTF-8\">\n<kolt_cut_session>\n<cutter company=\"Qel\" model=\"", 0), 0u) << text.substr(0, 200);
    EXPECT_NE(text.find("\" >\n"), std::string::npos);
    // One data element for each written block, in order: the 3-byte block takes four characters
    // and the 9-byte block twelve, so its zero byte never appears raw in the document.
    EXPECT_NE(text.find("</cutter>\n<data c=\"SU47\" />\n<data c=\"UEQxLDI7AP+A\" />\n"), std::string::npos) << text.substr(0, 400);
    const std::string end = "\" />\n</kolt_cut_session>\n</xml>\n";
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
    EXPECT_TRUE(transport.Close());
    EXPECT_EQ(devices->currentService, nullptr);
    // The receiver offers itself again once the connection ended.
    ASSERT_TRUE(LocalNetworkPumpUntil([&] { return devices->services.GetCount() > 0; })) << log;
  }
  // Job data must stay out of the log. PD1,2 is part of the second block, which was sent in both
  // passes.
  EXPECT_EQ(log.find("PD1,2"), std::string::npos);
}

TEST_F(LocalNetworkTransportTest, OpenFailsWithoutTheServerOrTheService) {
  CDW_KoltDevice_GenericLocalNetwork transport(&cutter);
  transport.SetPort(&cutter.port);
  TDW_ConnectionSettings settings;
  EXPECT_FALSE(transport.Open(settings));  // no devices server
  EXPECT_FALSE(transport.Close());
  int written = 0;
  EXPECT_FALSE(transport.Write("x", 1, written));
  StartDevices();
  // A copy, so the cutter's own port keeps the published name.
  TDW_DevicePort unknown = cutter.port;
  unknown.path = "nobody here";
  transport.SetPort(&unknown);
  EXPECT_FALSE(transport.Open(settings));
  // Close succeeds after this failed Open, whereas it answered false above when there was no
  // devices server.
  EXPECT_TRUE(transport.Close());
}

// Never finds a cutter by itself, so a device in this holder can only come from the local-network
// calls under test.
struct LocalNetworkTestHolder : CDW_KoltUsb_Base {
  bool FindForCutter(CDW_KoltCutter*) override { return false; }
};

TEST_F(LocalNetworkTransportTest, TheHolderTakesTheFirstListedServiceOrTheSavedPort) {
  LocalNetworkTestHolder holder;
  EXPECT_FALSE(holder.OpenFirstLocalServer(&cutter));  // nothing browsed yet
  StartDevices();
  ASSERT_TRUE(holder.OpenFirstLocalServer(&cutter));
  auto* device = dynamic_cast<CDW_KoltDevice_GenericLocalNetwork*>(holder.GetNetworkDevice());
  ASSERT_NE(device, nullptr);
  EXPECT_STREQ(device->GetPort().path.GetText(), mobile->GetPublishedName().c_str());
  LocalNetworkTestHolder byPort;
  // Only the name changes; the port type is still the kPortLocalNet from SetUp, and that type
  // selects the device. The check below is on the kind of device, not on a connection to a service
  // called "saved".
  cutter.port.path = "saved";
  ASSERT_TRUE(byPort.OpenByPortType(&cutter));
  EXPECT_NE(dynamic_cast<CDW_KoltDevice_GenericLocalNetwork*>(byPort.GetNetworkDevice()), nullptr);
}

}  // namespace
