// The main window's local-network link end to end: a client written in the test from the frames
// talks to the mobile-link server over loopback (in-process service directory), and a job reaches
// the machine (a pty) only after a good pairing on that connection.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/CDW_Base64.h"
#include "base/LanguageBundles.h"
#include "cutting/ui/CDW_KoltCutUI.h"
#include "framework/CDW_KoltProgressDialog.h"
#include "devices/drivers/CDW_KoltDeviceHpgl.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "devices/transports/CDW_KoltUsb_Base.h"
#include "document/undo/UndoRegistration.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_CutterList.h"
#include "network/CDW_KoltLocalNetworkCommand.h"
#include "network/CDW_LocalNetworkServer.h"
#include "network/LocalLinkLoop.h"
#include "tests/devices/SerialTestPty.h"
#include "tests/framework/StartupTestHome.h"
#include "tests/network/FakeDnsSd.h"
#include "tests/network/LoopbackClient.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/commands/LocalLinkCommands.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

// The machine: a driver whose connection is a serial line on the pty.
class LinkPtyHolder : public CDW_KoltUsb_Base {
 public:
  bool FindForCutter(CDW_KoltCutter*) override { return false; }
};

class LinkPtyDriver : public CDW_KoltDeviceHpgl {
 public:
  explicit LinkPtyDriver(const std::string& path) {
    port_.Reset(kPortSerial);
    port_.path = path.c_str();
    holder = &ownHolder_;
  }
  ~LinkPtyDriver() override {
    Cleanup();
    holder = nullptr;
  }
  bool IsPresent() override { return ownHolder_.OpenSerialPort(&port_); }
  // Each rendered text goes to the line as it is.
  void Flush() override {
    WriteBytes(text.data(), text.size(), nullptr);
    text.clear();
  }

 private:
  LinkPtyHolder ownHolder_;
  TDW_DevicePort port_;
};

class LinkPtyCutter : public CDW_KoltCutter {
 public:
  int GetKind() const override { return 0; }
  CDW_KoltDevice* CreateDevice() override { return new LinkPtyDriver(path); }
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }
  CDW_KoltCutterSettings settings;
  std::string path;
};

std::string LinkFrame(const std::string& name, const std::string& payload) {
  return "cmd:" + name + ";" + std::to_string(payload.size()) + ";" + payload;
}

using LinkClient = kolt::test::LoopbackClient;

class LocalLinkCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    RegisterUndoHistory();
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    GetAppSettings().ResetToDefaults();
    GetAppSettings().showCutDataSentWindow = false;
    GetAppSettings().linkPassword = "s3cret";
    ASSERT_TRUE(pty.IsValid());
    cutter.companyName = "Pty Works";
    cutter.path = pty.SlavePath();
    cutter.settings.connection.flowControl = 0;  // every byte value is data
    defaults = FindCutterList('d');
    if (defaults == nullptr) defaults = CreateCutterList('d');
    ASSERT_NE(defaults, nullptr);
    defaults->Add(&cutter);
    window = std::make_unique<CDW_KoltWorkspaceDialog>();
    ASSERT_TRUE(window->CreateFromNib(GetMainNibRef(), "IDD_WORKSPACE4", nullptr, 0) || window->GetWindow());
    TestClearModalAnswers();
    local_link::SetLogSink([this](const std::string& line) {
      log += line + "\n";
      logged.emplace_back(std::chrono::steady_clock::now(), line);
    });
  }
  void TearDown() override {
    local_link::SetLogSink(nullptr);
    window.reset();
    DestroyLocalNetworkServers();
    if (defaults != nullptr) defaults->Remove(&cutter, false);
    // A defaults list left behind would keep a later start from filling its own.
    DeleteCutterLists();
    TestClearModalAnswers();
    TestDisposeAllWindows();
    GetAppSettings().ResetToDefaults();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }

  CDW_LocalNetworkServer* Server() { return GetLocalNetworkServers().mobileLink.server.get(); }
  // Pumps the link until the condition holds, for 30 seconds at most: a pump returns early when
  // something happens, so the bound is the clock's, not a count of pumps (a peer held back after
  // four failed pairings waits 4 s).
  bool PumpUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < giveUp) local_link::Pump(25);
    return done();
  }
  // Sends the blocks and pumps until the receiver has taken them all.
  void Deliver(LinkClient& client, const std::vector<std::string>& blocks) {
    for (const std::string& block : blocks) {
      // The progress of a send is a modal window; alerts after it are confirmed.
      for (int i = 0; i < 4; ++i)
        TestQueueModalAnswer([this](WindowRef w) {
          CDW_KoltProgressDialog* progress = window->GetCutUI()->GetProgress();
          if (progress == nullptr || progress->GetWindow() != w) TestHitControlByID(w, FourCC("ok  "));
        });
      ASSERT_TRUE(client.Send(block));
      const std::size_t before = log.size();
      // A frame completes, or the link refuses it and closes the connection.
      ASSERT_TRUE(PumpUntil([&] {
        return log.find("Frame complete", before) != std::string::npos ||
               log.find("Connection closed", before) != std::string::npos;
      })) << log;
      local_link::Pump(0);
      TestClearModalAnswers();
    }
  }
  static std::string CutJob(const std::vector<std::string>& blocks, const char* company = "Pty Works") {
    std::string text = "<xml version=\"1.0\" encoding=\"UTF-8\">\n<kolt_cut_session>\n<cutter company=\"" +
                       std::string(company) + "\" model=\"\" >\n</cutter>\n";
    for (const std::string& block : blocks) {
      CDW_Base64 codec;
      codec.Encode(reinterpret_cast<const unsigned char*>(block.data()), static_cast<int>(block.size()));
      text += "<data c=\"" + std::string(codec.GetOutput().begin(), codec.GetOutput().end()) + "\" />\n";
    }
    return LinkFrame("cutjob", text + "</kolt_cut_session>\n</xml>\n");
  }
  static std::string Auth(const char* password, unsigned number = 1234) {
    CDW_KoltLocalNetworkCommand_Auth auth;
    auth.Compute(password, number);
    return LinkFrame("auth", auth.GetPayload());
  }

  kolt::test::StartupTestHome home;
  kolt::test::FakeDnsSd directory;
  kolt::test::PtyPair pty;
  LinkPtyCutter cutter;
  TDW_CutterList* defaults = nullptr;
  std::unique_ptr<CDW_KoltWorkspaceDialog> window;
  std::string log;
  // Each log line with the clock of the program when it was written.
  std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> logged;
  const std::chrono::steady_clock::time_point* Logged(const std::string& text) const {
    for (const auto& [when, line] : logged)
      if (line.find(text) != std::string::npos) return &when;
    return nullptr;
  }
  int Port() { return static_cast<CDW_LocalNetworkServerBonjour*>(Server())->GetListeningPort(); }
};

TEST_F(LocalLinkCommands, OnlyAPairedConnectionPutsTheJobOnTheMachine) {
  const std::vector<std::string> blocks = {"IN;PA;", std::string("PU0,0;\0\xff\x01PD9,9;", 15), "PG;"};
  std::string lower = Auth("s3cret");
  std::transform(lower.begin() + 14, lower.end(), lower.begin() + 14, [](unsigned char c) { return std::tolower(c); });
  struct Case {
    const char* name;
    std::vector<std::string> frames;
    bool cut;
  };
  const Case cases[] = {
      {"no pairing", {CutJob(blocks)}, false},
      {"wrong password", {Auth("secret"), CutJob(blocks)}, false},
      {"lower-case digest", {lower, CutJob(blocks)}, false},
      {"unknown company", {Auth("s3cret"), CutJob(blocks, "Nobody")}, false},
      {"pairing lost by a failed one", {Auth("s3cret"), Auth("s3cre"), CutJob(blocks)}, false},
      {"paired", {Auth("s3cret", 4711), CutJob(blocks)}, true},
  };
  ASSERT_TRUE(window->StartLocalNetworkServer(true));
  ASSERT_TRUE(Server()->IsRunning());
  const int port = static_cast<CDW_LocalNetworkServerBonjour*>(Server())->GetListeningPort();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkClient client(port);
    ASSERT_TRUE(client.IsConnected());
    ASSERT_TRUE(PumpUntil([&] { return Server()->connected; }));
    Deliver(client, c.frames);
    std::string expected;
    for (const std::string& block : blocks) expected += block;
    EXPECT_EQ(pty.ReadMaster(c.cut ? expected.size() : 1, c.cut ? 2000 : 0), c.cut ? expected : "")
        << log << (window->GetCutUI()->GetDriver() ? window->GetCutUI()->GetDriver()->error : -1);
  }
  // The log tells events and sizes, never what was sent.
  EXPECT_EQ(log.find("PD9,9"), std::string::npos) << log;
  EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;
}

TEST_F(LocalLinkCommands, FiveFailedPairingsCloseTheConnection) {
  ASSERT_TRUE(window->StartLocalNetworkServer(true));
  LinkClient client(static_cast<CDW_LocalNetworkServerBonjour*>(Server())->GetListeningPort());
  ASSERT_TRUE(PumpUntil([&] { return Server()->connected; }));
  for (int i = 0; i < 4; ++i) Deliver(client, {Auth("guess")});
  EXPECT_FALSE(client.SawEnd());
  Deliver(client, {Auth("guess")});
  EXPECT_TRUE(PumpUntil([&] { return client.SawEnd(); }));
  EXPECT_FALSE(Server()->connected);
}

TEST_F(LocalLinkCommands, TheServerListensOnlyWithAPassword) {
  GetAppSettings().linkPassword.Clear();
  ASSERT_TRUE(window->StartLocalNetworkServer(true));
  ASSERT_NE(Server(), nullptr);
  EXPECT_FALSE(Server()->IsRunning());
  GetAppSettings().linkPassword = "now set";
  ASSERT_TRUE(window->StartLocalNetworkServer(false));
  EXPECT_FALSE(Server()->IsRunning());
  ASSERT_TRUE(window->StartLocalNetworkServer(true));
  EXPECT_TRUE(Server()->IsRunning());
}

// A failed pairing holds the address back: a peer that hangs up and comes again at once with
// another guess is heard only once the delay is over (the program's own clock tells).
TEST_F(LocalLinkCommands, AFailedPairingHoldsTheAddressBackAcrossConnections) {
  ASSERT_TRUE(window->StartLocalNetworkServer(true));
  {
    LinkClient guesser(Port());
    ASSERT_TRUE(PumpUntil([&] { return Server()->connected; }));
    Deliver(guesser, {Auth("guess")});
  }
  LinkClient next(Port());
  ASSERT_TRUE(next.Send(Auth("s3cret")));
  ASSERT_TRUE(PumpUntil([&] { return Logged("Pairing verified") != nullptr; })) << log;
  const auto* failed = Logged("Pairing failed");
  ASSERT_NE(failed, nullptr);
  EXPECT_GE(*Logged("Pairing verified") - *failed, std::chrono::milliseconds(500)) << log;
}

// Before pairing a peer cannot make the program keep a frame: a cut job's header closes the
// connection before its payload comes, and nothing of it is kept.
TEST_F(LocalLinkCommands, ABigFrameBeforePairingClosesTheConnectionAfterItsHeader) {
  ASSERT_TRUE(window->StartLocalNetworkServer(true));
  LinkClient client(Port());
  ASSERT_TRUE(PumpUntil([&] { return Server()->connected; }));
  ASSERT_TRUE(client.Send("cmd:cutjob;268435456;"));
  EXPECT_TRUE(PumpUntil([&] { return client.SawEnd(); })) << log;
}

// A host that connects while a paired peer sends its job is turned away; the job reaches the
// machine whole.
TEST_F(LocalLinkCommands, ANewcomerDoesNotCutOffAPairedPeerInMidFrame) {
  ASSERT_TRUE(window->StartLocalNetworkServer(true));
  const std::vector<std::string> blocks = {"IN;PA;", "PU0,0;PD9,9;", "PG;"};
  const std::string job = CutJob(blocks);
  LinkClient paired(Port());
  ASSERT_TRUE(PumpUntil([&] { return Server()->connected; }));
  Deliver(paired, {Auth("s3cret")});
  ASSERT_TRUE(paired.Send(job.substr(0, 40)));
  ASSERT_TRUE(PumpUntil([&] { return log.find("Received 40 bytes") != std::string::npos; })) << log;
  LinkClient newcomer(Port());
  ASSERT_TRUE(newcomer.IsConnected());
  ASSERT_TRUE(PumpUntil([&] { return newcomer.SawEnd(); })) << log;
  EXPECT_FALSE(paired.SawEnd());
  Deliver(paired, {job.substr(40)});
  std::string expected;
  for (const std::string& block : blocks) expected += block;
  EXPECT_EQ(pty.ReadMaster(expected.size(), 2000), expected) << log;
}

}  // namespace
