// The General pane lists the ports the program discovers: the bound RFCOMM ttys of a Bluetooth
// adapter (a stand-in sysfs tree whose tty leads to a pseudo-terminal), and the machines and print
// servers that the link's browsers find on the loopback through the in-process service directory.
// The connection kinds are chosen as a user chooses them, in the pane's pop-up.
#include <filesystem>
#include <string>
#include <vector>

#include "devices/transports/SerialLine.h"
#include "network/CDW_LocalNetworkServer.h"
#include "network/LocalLinkLoop.h"
#include "platform/UsbDiscovery.h"
#include "tests/devices/SerialTestPty.h"
#include "tests/engrave_ui/EngraveSettingsTestSupport.h"
#include "tests/network/FakeDnsSd.h"

namespace {

namespace fs = std::filesystem;
using kolt::test::EngraveCode;

class EngravePortLists : public kolt::test::EngraveSettingsBench {
 protected:
  void SetUp() override {
    EngraveSettingsBench::SetUp();
    local_link::BindLoopThread();
    ASSERT_TRUE(pty.IsValid());
    // In the home itself, not a folder nested in its temporary folder: the listed path must stay
    // within a menu label's 127 characters under a long temporary folder.
    roots.sysfs = home.File("sys");
    roots.dev = home.File("dev");
    fs::create_directories(roots.sysfs + "/class/bluetooth/hci0");
    fs::create_directories(roots.sysfs + "/class/tty/rfcomm0");
    fs::create_directories(roots.dev);
    fs::create_symlink(pty.SlavePath(), roots.dev + "/rfcomm0");
    SetSerialDiscoveryRoots(roots);
    // Machines and print servers that other hosts publish.
    directory.Publish("Workshop Laser", kMobileLinkServiceType, 40123);
    directory.Publish("Office Print Server", GetPrintServerServiceType(), 40124);
    settings = cutter.GetEngraverSettings();
    settings->portTypeMask = 0x98;  // Bluetooth, Local Network, Air Print
    settings->currentPortType = kPortBluetooth;
  }
  void TearDown() override {
    DestroyLocalNetworkServers();
    SetSerialDiscoveryRoots(kolt::platform::SerialDiscoveryRoots{});
    EngraveSettingsBench::TearDown();
  }

  // The kind chosen in the pop-up, as a click on one of its items does.
  void ChooseKind(WindowRef w, const char* kind) {
    const std::vector<std::string> kinds = Items(General().ConnectionList());
    int item = -1;
    for (std::size_t i = 0; i < kinds.size(); ++i)
      if (kinds[i] == kind) item = int(i);
    ASSERT_GE(item, 0) << kind;
    ASSERT_TRUE(General().ConnectionList().SetSelection(item));
    ASSERT_TRUE(TestHitControlByID(w, EngraveCode("mCnT")));
  }
  void ChoosePort(WindowRef w, int item) {
    ASSERT_TRUE(General().PortMenu().SetSelection(item));
    ASSERT_TRUE(TestHitControlByID(w, EngraveCode("mPrt")));
  }
  // Pumps the link's loop, as the main window's timer does, until the browser has found a service.
  static bool WaitForServices(TDW_LocalNetworkServerHolder& holder) {
    for (int round = 0; round < 2000; ++round) {
      if (holder.server && holder.server->services.GetCount() > 0) return true;
      local_link::Pump(5);
    }
    return false;
  }

  kolt::test::PtyPair pty;
  kolt::platform::SerialDiscoveryRoots roots;
  kolt::test::FakeDnsSd directory;
  CDW_KoltCutterSettings_QelEngraver* settings = nullptr;
};

TEST_F(EngravePortLists, DiscoveredPortsAreListedAndTheChosenOneStored) {
  const std::string noPort = CDW_String(1106).GetText();
  const std::string rfcomm = roots.dev + "/rfcomm0";
  std::vector<std::string> bluetooth, network, printServers, networkBeforeRefresh;
  Run([&](WindowRef w) {
    // The pane opens on Bluetooth: the adapter's bound tty is listed at once.
    bluetooth = Items(General().PortMenu());
    ChoosePort(w, 1);

    ChooseKind(w, "Local Network");
    networkBeforeRefresh = Items(General().PortMenu());
    ASSERT_TRUE(WaitForServices(GetLocalNetworkServers().devices));
    ASSERT_TRUE(TestHitControlByID(w, EngraveCode("bRfh")));
    network = Items(General().PortMenu());
    for (std::size_t i = 0; i < network.size(); ++i)
      if (network[i] == "Workshop Laser") ChoosePort(w, int(i));

    ChooseKind(w, "Air Print");
    ASSERT_TRUE(WaitForServices(GetLocalNetworkServers().printServers));
    ASSERT_TRUE(TestHitControlByID(w, EngraveCode("bRfh")));
    printServers = Items(General().PortMenu());
    for (std::size_t i = 0; i < printServers.size(); ++i)
      if (printServers[i] == "Office Print Server") ChoosePort(w, int(i));
  });
  EXPECT_EQ(bluetooth, (std::vector<std::string>{noPort, rfcomm}));
  EXPECT_STREQ(settings->ports[kPortBluetooth].path.GetText(), rfcomm.c_str());
  EXPECT_EQ(settings->ports[kPortBluetooth].type, kPortBluetooth);

  ASSERT_FALSE(networkBeforeRefresh.empty());
  EXPECT_EQ(networkBeforeRefresh[0], noPort);
  EXPECT_TRUE(Contains(network, "Workshop Laser")) << network.size();
  EXPECT_STREQ(settings->ports[kPortLocalNet].path.GetText(), "Workshop Laser");
  EXPECT_EQ(settings->ports[kPortLocalNet].type, kPortLocalNet);

  EXPECT_TRUE(Contains(printServers, "Office Print Server")) << printServers.size();
  EXPECT_FALSE(Contains(printServers, "Workshop Laser"));
  EXPECT_STREQ(settings->ports[kPortAirPrint].path.GetText(), "Office Print Server");
  EXPECT_EQ(settings->currentPortType, kPortAirPrint);
}

TEST_F(EngravePortLists, WithoutAnAdapterOrServicesOnlyTheNoPortItemIsListed) {
  fs::remove_all(roots.sysfs + "/class/bluetooth");
  directory.Unpublish("Workshop Laser", kMobileLinkServiceType);
  std::vector<std::string> bluetooth, network;
  Run([&](WindowRef w) {
    bluetooth = Items(General().PortMenu());
    ChooseKind(w, "Local Network");
    local_link::Pump(0);
    ASSERT_TRUE(TestHitControlByID(w, EngraveCode("bRfh")));
    network = Items(General().PortMenu());
    ChoosePort(w, 0);
  });
  EXPECT_EQ(bluetooth, (std::vector<std::string>{CDW_String(1106).GetText()}));
  ASSERT_FALSE(network.empty());
  EXPECT_FALSE(Contains(network, "Workshop Laser"));
  EXPECT_FALSE(settings->ports[kPortLocalNet].HasPath());
}

}  // namespace
