// Serial-port discovery over a fake sysfs tree made in a temporary folder, the kernel-module check
// and the searches of the serial transports that stand on them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "devices/transports/CDW_DevicePortEnumerator.h"
#include "devices/transports/CDW_FtdiDeviceIO.h"
#include "devices/transports/CDW_KoltDevice_GenericComIO.h"
#include "devices/transports/CDW_KoltUsb_Cutters.h"
#include "devices/transports/SerialLine.h"
#include "devices/transports/TDW_BluetoothRegistry.h"
#include "platform/UsbDiscovery.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// sys/devices holds the device folders; sys/class/tty/<name>/device links into them.
class PortDiscoverySysfs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sysfs path is set first because Sys() builds on it: while it is empty, Sys("class")
    // would give "/class" and the folders would be made at the real root.
    roots_.sysfs = dir_.File("sys");
    roots_.dev = "/dev";
    const std::string usb = "devices/pci0000:00/0000:00:14.0/usb1";
    // The ids are written as bare hex text, as sysfs has them, while the tests search by number:
    // "10c4" here has to match 0x10C4.
    UsbDevice(usb + "/1-2", "0403", "6001", "FT232R USB UART");
    UsbDevice(usb + "/1-3", "1a86", "5523", "USB Serial");
    UsbDevice(usb + "/1-4", "10c4", "ea60", "CP2102 USB to UART Bridge");
    Tty("ttyUSB0", usb + "/1-2/1-2:1.0/ttyUSB0");
    // This device link ends at the USB interface folder, while the ttyUSB ones end one folder
    // deeper. The folder with idVendor is therefore one step up from here, but two steps up for
    // ttyUSB0 and ttyUSB1.
    Tty("ttyACM0", usb + "/1-3/1-3:1.0");
    Tty("ttyUSB1", usb + "/1-4/1-4:1.0/ttyUSB1");
    Tty("ttyS0", "devices/platform/serial8250", "4");  // a real UART without USB ancestors
    Tty("ttyS1", "devices/platform/serial8250", "0");  // an empty legacy slot
    fs::create_directories(Sys("class/tty/tty0"));     // a virtual console: no device
    SetSerialDiscoveryRoots(roots_);
  }
  // The roots are set through a free function and outlast the fixture, so without this reset later
  // tests in the same process would still search this test's folder.
  void TearDown() override { SetSerialDiscoveryRoots(kolt::platform::SerialDiscoveryRoots{}); }

  std::string Sys(const std::string& relative) const { return roots_.sysfs + "/" + relative; }
  // Each attribute ends in a newline, as in real sysfs. The names and labels expected by the tests
  // have none, so the reader has to strip it.
  void UsbDevice(const std::string& folder, const char* vendor, const char* product, const char* name) {
    fs::create_directories(Sys(folder));
    kolt::test::WriteFileBytes(Sys(folder + "/idVendor"), std::string(vendor) + "\n");
    kolt::test::WriteFileBytes(Sys(folder + "/idProduct"), std::string(product) + "\n");
    kolt::test::WriteFileBytes(Sys(folder + "/product"), std::string(name) + "\n");
  }
  // The type file goes into the tty's class folder, not the device folder, so ttyS0 and ttyS1 can
  // share one device and still differ in type. With a null type no file is written, as for the USB
  // ports.
  void Tty(const std::string& name, const std::string& device, const char* type = nullptr) {
    fs::create_directories(Sys(device));
    fs::create_directories(Sys("class/tty/" + name));
    fs::create_directory_symlink(Sys(device), Sys("class/tty/" + name + "/device"));
    if (type != nullptr)
      kolt::test::WriteFileBytes(Sys("class/tty/" + name + "/type"), std::string(type) + "\n");
  }

  kolt::test::TempDir dir_;
  kolt::platform::SerialDiscoveryRoots roots_;
};

}  // namespace

TEST_F(PortDiscoverySysfs, SerialPortsAreListedWithTheirUsbProductNames) {
  TDW_DevicePortList list;
  CDW_DevicePortEnumerator enumerator;
  // The requested type does not filter: each pass gives the same four ports, and those of the last
  // pass, asked for as parallel, still report kPortSerial below.
  for (int type : {kPortSerial, kPortUsb, kPortParallel}) {
    list.Clear();
    EXPECT_TRUE(enumerator.ListPorts(nullptr, list, 0, type));
    // Six tty entries exist; ttyS1 with type 0 and tty0 without a device are left out.
    ASSERT_EQ(list.GetCount(), 4) << type;
  }
  struct Expected {
    const char* path;
    const char* name;
    const char* label;
  };
  // The order is by path, not by creation: "ttyA" sorts before "ttyS" and that before "ttyU". A
  // port without a product name gets its bare path as label, with no empty brackets.
  const Expected expected[] = {
      {"/dev/ttyACM0", "USB Serial", "/dev/ttyACM0 (USB Serial)"},
      {"/dev/ttyS0", "", "/dev/ttyS0"},
      {"/dev/ttyUSB0", "FT232R USB UART", "/dev/ttyUSB0 (FT232R USB UART)"},
      {"/dev/ttyUSB1", "CP2102 USB to UART Bridge", "/dev/ttyUSB1 (CP2102 USB to UART Bridge)"},
  };
  for (int i = 0; i < 4; ++i) {
    const TDW_DevicePort* port = list.GetAt(i);
    EXPECT_EQ(port->type, kPortSerial);
    // The port number is the 1-based place in the list, not the number in the tty name: ttyUSB0 is
    // port 3.
    EXPECT_EQ(port->port, i + 1);
    EXPECT_STREQ(port->path.c_str(), expected[i].path);
    EXPECT_STREQ(port->name.c_str(), expected[i].name);
    char label[128];
    port->FormatLabel(label, sizeof label);
    EXPECT_STREQ(label, expected[i].label);
  }
  const auto infos = kolt::platform::ListSerialPortInfo(roots_);
  ASSERT_EQ(infos.size(), 4u);
  // The same order holds here, so index 2 is ttyUSB0. Its "0403" must be read as hex; read as
  // decimal it would give 403 instead of 1027.
  EXPECT_EQ(infos[2].vendorId, 0x0403);
  EXPECT_EQ(infos[2].productId, 0x6001);
  EXPECT_EQ(infos[1].vendorId, 0);  // the built-in UART never matches a real vendor id

  // None of these is a Bluetooth link, and the tree has no adapter: the registry lists nothing.
  TDW_DevicePortList bluetooth;
  EXPECT_TRUE(TDW_BluetoothRegistry::Get().ListPorts(bluetooth));
  EXPECT_EQ(bluetooth.GetCount(), 0);
  EXPECT_EQ(TDW_BluetoothRegistry::FindByName(TDW_BluetoothRegistry::Get().GetEntries(), "Cutter"), nullptr);
}

TEST_F(PortDiscoverySysfs, SearchesByUsbIdsAndByPathText) {
  TDW_DevicePort port;
  // The port is filled beforehand to show that a failed search empties it, so a caller cannot go
  // on with the port of an earlier search.
  port.path = "/dev/stale";
  port.name = "Stale";
  // The vendor is present but the product is not, so a match on the vendor alone would fail here.
  EXPECT_FALSE(FindSerialPortById(0x0403, 0x6015, port, nullptr));
  EXPECT_TRUE(port.path.IsEmpty());
  EXPECT_TRUE(port.name.IsEmpty());
  ASSERT_TRUE(FindSerialPortById(0x0403, 0x6001, port, nullptr));
  EXPECT_STREQ(port.path.c_str(), "/dev/ttyUSB0");
  EXPECT_STREQ(port.name.c_str(), "FT232R USB UART");

  CDW_FtdiDeviceIO ftdi;
  // The text occurs in no port path or name, so the match can come only from the ids.
  ASSERT_TRUE(ftdi.Find(0x0403, 0x6001, "ignored"));
  EXPECT_STREQ(ftdi.GetPort().path.c_str(), "/dev/ttyUSB0");
  TDW_DevicePortList matching;
  EXPECT_TRUE(ftdi.ListMatchingPorts(0x10C4, 0xEA60, "", matching));
  ASSERT_EQ(matching.GetCount(), 1);
  EXPECT_EQ(matching.GetAt(0)->type, kPortSerial);
  // No match is reported as false, unlike ListSerialPorts, which returns true for an empty list.
  EXPECT_FALSE(ftdi.ListMatchingPorts(0x1234, 0x5678, "", matching));

  CDW_KoltDevice_GenericComIO serial(nullptr);
  ASSERT_TRUE(serial.Find(0x1A86, 0x5523, ""));
  EXPECT_STREQ(serial.GetPort().path.c_str(), "/dev/ttyACM0");
  // With both ids zero the text decides, and it may be just a part of the path: "USB1" is found in
  // "/dev/ttyUSB1".
  ASSERT_TRUE(serial.Find(0, 0, "USB1"));  // path text, whatever the product
  EXPECT_STREQ(serial.GetPort().path.c_str(), "/dev/ttyUSB1");
  // The sysfs folders above the USB ports do contain "usb1", so this also shows that only the /dev
  // path is searched.
  EXPECT_FALSE(serial.Find(0, 0, "usb1"));   // case-sensitive
  // A zero product is no wildcard once a vendor is given.
  EXPECT_FALSE(serial.Find(0x1A86, 0, ""));  // both ids must match

  // The holder's adapter search finds the CH340 by its ids and keeps the serial device.
  CDW_KoltUsb_Hpgl holder;
  EXPECT_TRUE(holder.FindComDevice(nullptr));
  ASSERT_NE(holder.GetDevice(CDW_KoltUsb_Base::kKindSerial), nullptr);
  EXPECT_STREQ(holder.GetDevice(CDW_KoltUsb_Base::kKindSerial)->GetPort().path.c_str(), "/dev/ttyACM0");
  EXPECT_TRUE(holder.Close());
  EXPECT_FALSE(holder.IsOpen());
}

TEST_F(PortDiscoverySysfs, MissingTreeListsNothing) {
  kolt::platform::SerialDiscoveryRoots missing;
  missing.sysfs = dir_.File("nowhere");
  // This replaces the tree that SetUp installed; TearDown puts the default roots back here too.
  SetSerialDiscoveryRoots(missing);
  TDW_DevicePortList list;
  // A missing sysfs tree counts as a successful listing of no ports, while the adapter search
  // below reports false because it has nothing to keep.
  EXPECT_TRUE(ListSerialPorts(list));
  EXPECT_EQ(list.GetCount(), 0);
  CDW_KoltUsb_Hpgl holder;
  EXPECT_FALSE(holder.FindComDevice(nullptr));
  EXPECT_FALSE(holder.IsOpen());
}

TEST(PortDiscovery, KernelModulesFromTheModulesFileOrBuiltIn) {
  kolt::test::TempDir dir;
  const std::string modules = dir.File("modules");
  // Only the first column names a loaded module. The first line has ftdi_sio_extra among the users
  // of usbserial, which must not count as an entry of its own.
  kolt::test::WriteFileBytes(modules,
                             "usbserial 57344 1 ftdi_sio_extra, Live 0x0\n"
                             "ftdi_sio 69632 0 - Live 0x0\n");
  // cp210x is absent from the modules file, so only its folder under sys/module can make it count
  // as present.
  fs::create_directories(dir.File("sys/module/cp210x"));
  EXPECT_TRUE(kolt::platform::IsKernelModuleLoaded("ftdi_sio", modules, dir.File("sys")));
  EXPECT_TRUE(kolt::platform::IsKernelModuleLoaded("cp210x", modules, dir.File("sys")));
  // "ftdi" is a mere prefix of ftdi_sio, so names have to match whole.
  EXPECT_FALSE(kolt::platform::IsKernelModuleLoaded("ftdi", modules, dir.File("sys")));
  EXPECT_FALSE(kolt::platform::IsKernelModuleLoaded("ch341", modules, dir.File("sys")));
  // An empty name added to sys/module/ would give the module folder itself, which exists here, so
  // it needs to be turned down explicitly.
  EXPECT_FALSE(kolt::platform::IsKernelModuleLoaded("", modules, dir.File("sys")));
}

TEST(PortDiscovery, BluetoothEntriesAndTheirPorts) {
  TDW_BluetoothRegistry::Entries entries;
  auto entry = std::make_unique<TDW_BluetoothEntry>();
  entry->address = "00-11-22-33-44-55";
  entry->name = "Cutter";
  entry->channel = 3;
  // The list takes ownership and leaves entry null. The pointers found below point into the list
  // and are valid only while it keeps the entry.
  entries.push_back(std::move(entry));
  EXPECT_EQ(TDW_BluetoothRegistry::FindByName(entries, "cutter"), nullptr);
  const TDW_BluetoothEntry* found = TDW_BluetoothRegistry::FindByName(entries, "Cutter");
  ASSERT_NE(found, nullptr);
  // The name fits but the last address byte differs, so both must match.
  EXPECT_EQ(TDW_BluetoothRegistry::FindByNameAndAddress(entries, "Cutter", "00-11-22-33-44-56"), nullptr);
  EXPECT_EQ(TDW_BluetoothRegistry::FindByNameAndAddress(entries, "Cutter", "00-11-22-33-44-55"), found);
  // A Bluetooth port carries the channel as its port number and the device address as its path, in
  // place of a /dev path.
  const auto port = TDW_BluetoothRegistry::MakePort(*found);
  EXPECT_EQ(port->type, kPortBluetooth);
  EXPECT_EQ(port->port, 3);
  EXPECT_STREQ(port->path.c_str(), "00-11-22-33-44-55");
  EXPECT_STREQ(port->name.c_str(), "Cutter");
}
