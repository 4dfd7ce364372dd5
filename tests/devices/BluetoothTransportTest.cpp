// The Bluetooth serial transports over a fake sysfs tree whose RFCOMM ttys are links to
// pseudo-terminals: the registry's list with and without an adapter, the search by path text, the
// fixed line the slave side sees, writes the line takes in parts or not at all, and a Qel job sent
// over the link.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "devices/drivers/CDW_KoltDeviceQel.h"
#include "devices/transports/CDW_BluetoothDevice.h"
#include "devices/transports/CDW_DevicePortEnumerator.h"
#include "devices/transports/CDW_KoltDevice_GenericBluetooth.h"
#include "devices/transports/CDW_KoltUsb_Cutters.h"
#include "devices/transports/SerialLine.h"
#include "devices/transports/TDW_BluetoothLeRegistry.h"
#include "devices/transports/TDW_BluetoothRegistry.h"
#include "devices/transports/TDW_LogFile.h"
#include "platform/BluetoothSerial.h"
#include "tests/devices/HpglParse.h"
#include "tests/devices/SerialTestPty.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using kolt::test::MasterCollector;
using kolt::test::PtyPair;

// sys/class/tty holds two bound RFCOMM ttys (without a device: their links are down) and a USB
// serial port; dev/rfcomm0 and dev/rfcomm1 lead to pseudo-terminals.
class BluetoothSysfs : public kolt::test::DriverJobTest {
 protected:
  void SetUp() override {
    DriverJobTest::SetUp();
    ASSERT_TRUE(first_.IsValid() && second_.IsValid());
    roots_.sysfs = dir.File("sys");
    roots_.dev = dir.File("dev");
    fs::create_directories(roots_.dev);
    fs::create_directories(Sys("class/tty/rfcomm0"));
    fs::create_directories(Sys("class/tty/rfcomm1"));
    fs::create_directories(Sys("devices/usb1/1-2/ttyUSB0"));
    fs::create_directories(Sys("class/tty/ttyUSB0"));
    fs::create_directory_symlink(Sys("devices/usb1/1-2/ttyUSB0"), Sys("class/tty/ttyUSB0/device"));
    fs::create_directories(Sys("class/tty/rfcommX"));  // not a numbered RFCOMM tty
    fs::create_symlink(first_.SlavePath(), Dev("rfcomm0"));
    fs::create_symlink(second_.SlavePath(), Dev("rfcomm1"));
    SetSerialDiscoveryRoots(roots_);
  }
  void TearDown() override {
    SetSerialDiscoveryRoots(kolt::platform::SerialDiscoveryRoots{});
    DriverJobTest::TearDown();
  }

  std::string Sys(const std::string& relative) const { return roots_.sysfs + "/" + relative; }
  std::string Dev(const std::string& name) const { return roots_.dev + "/" + name; }
  void AddAdapter() { fs::create_directories(Sys("class/bluetooth/hci0")); }

  TDW_DevicePort PortAt(const std::string& path) const {
    TDW_DevicePort port;
    port.type = kPortBluetooth;
    port.path = path.c_str();
    return port;
  }

  PtyPair first_;
  PtyPair second_;
  kolt::platform::SerialDiscoveryRoots roots_;
};

// The line as `stty -a` prints it for the slave, read through the descriptor the pair holds (the
// transport made the line exclusive, so stty could not open it by name).
std::set<std::string> SttyWords(int slave) {
  std::set<std::string> words;
  const std::string command = "stty -a <&" + std::to_string(slave);
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return words;
  std::string text;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
  ::pclose(pipe);
  std::string word;
  for (char c : text + " ") {
    if (c == ' ' || c == '\n' || c == ';' || c == '\t') {
      if (!word.empty()) words.insert(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

// A device whose single writes the test shapes: the first `fruitless` calls fail or write nothing,
// then each call takes at most the next cap (what is left once the caps run out). Bytes that are
// taken really go to the line.
class ShapedBluetooth : public CDW_BluetoothDevice {
 public:
  int fruitless = 0;
  bool fruitlessFail = false;  // fail outright instead of writing nothing
  std::vector<int> caps;
  std::vector<int> asked;  // the length of every call

  bool WriteOnce(const void* data, int length, int& written) override {
    asked.push_back(length);
    const int call = static_cast<int>(asked.size()) - 1;
    if (call < fruitless) {
      written = 0;
      return !fruitlessFail;
    }
    const std::size_t capIndex = static_cast<std::size_t>(call - fruitless);
    const int take = capIndex < caps.size() ? std::min(caps[capIndex], length) : length;
    return CDW_BluetoothDevice::WriteOnce(data, take, written);
  }
};

std::string MakeBluetoothJob(std::size_t size) {
  std::string job(size, '\0');
  for (std::size_t i = 0; i < size; ++i) job[i] = static_cast<char>('A' + i % 23);
  return job;
}

// A Qel driver that does not wait for the machine to settle.
class ImpatientQel : public CDW_KoltDeviceQel {
 protected:
  void Settle(int) override {}
};

}  // namespace

TEST_F(BluetoothSysfs, WithoutAnAdapterNothingIsListedFoundOrOpened) {
  EXPECT_FALSE(kolt::platform::HasBluetoothAdapter(roots_.sysfs));
  TDW_DevicePortList list;
  EXPECT_TRUE(TDW_BluetoothRegistry::Get().ListPorts(list));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_TRUE(TDW_BluetoothRegistry::Get().GetEntries().empty());
  EXPECT_TRUE(TDW_BluetoothLeRegistry::Get().GetEntries().empty());

  CDW_BluetoothDevice device;
  EXPECT_FALSE(device.Find(0, 0, "rfcomm"));
  const TDW_DevicePort port = PortAt(Dev("rfcomm0"));
  device.SetPort(&port);
  EXPECT_FALSE(device.Open(TDW_ConnectionSettings{}));
  EXPECT_FALSE(device.IsOpen());

  CDW_KoltUsb_Qel holder;
  EXPECT_FALSE(holder.FindBluetooth(nullptr, "rfcomm"));
  EXPECT_FALSE(holder.HasBluetoothDevice());
  EXPECT_FALSE(holder.FindBluetoothLE(nullptr, "rfcomm"));
  EXPECT_FALSE(holder.HasBluetoothLEDevice());

  // A job for a cutter saved on a Bluetooth port ends with "machine not found".
  cutter.settings.currentPortType = kPortBluetooth;
  cutter.settings.ports[kPortBluetooth] = port;
  ImpatientQel driver;
  kolt::test::CutJob job(kolt::test::Shape::kSquare);
  job.Request(cutter.settings);
  EXPECT_FALSE(driver.SendJob(&cutter.settings, nullptr));
  EXPECT_EQ(driver.error, CDW_KoltDevice::kErrorNoMachine);
}

TEST_F(BluetoothSysfs, TheRegistryListsTheBoundRfcommTtys) {
  AddAdapter();
  EXPECT_TRUE(kolt::platform::HasBluetoothAdapter(roots_.sysfs));
  TDW_DevicePortList list;
  EXPECT_TRUE(TDW_BluetoothRegistry::Get().ListPorts(list));
  ASSERT_EQ(list.GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const TDW_DevicePort* port = list.GetAt(i);
    EXPECT_EQ(port->type, kPortBluetooth);
    EXPECT_EQ(port->port, i + 1);
    EXPECT_EQ(std::string(port->path.c_str()), Dev("rfcomm" + std::to_string(i)));
  }
  // They are serial ports as well; the USB port is not a Bluetooth one.
  TDW_DevicePortList serial;
  EXPECT_TRUE(ListSerialPorts(serial));
  EXPECT_EQ(serial.GetCount(), 3);

  const struct {
    const char* text;
    const char* found;  // null: nothing
  } searches[] = {
      {"rfcomm", "rfcomm1"},  // two match: the one listed last is kept
      {"rfcomm0", "rfcomm0"},
      {"ttyUSB0", nullptr},   // a serial port, not a Bluetooth link
      {"RFCOMM", nullptr},    // case-sensitive
      {"rfcommX", nullptr},
  };
  for (const auto& search : searches) {
    SCOPED_TRACE(search.text);
    CDW_BluetoothDevice device;
    const bool found = device.Find(0x0403, 0x6001, search.text);
    EXPECT_EQ(found, search.found != nullptr);
    if (search.found != nullptr) {
      EXPECT_EQ(std::string(device.GetPort().path.c_str()), Dev(search.found));
    }
    EXPECT_TRUE(device.GetPort().name.IsEmpty());
  }

  CDW_KoltUsb_Qel holder;
  ASSERT_TRUE(holder.FindBluetooth(nullptr, "rfcomm0"));
  ASSERT_TRUE(holder.HasBluetoothDevice());
  EXPECT_EQ(std::string(holder.GetCurrentDevice()->GetPort().path.c_str()), Dev("rfcomm0"));
  EXPECT_TRUE(holder.Close());
  EXPECT_FALSE(holder.IsOpen());
}

TEST_F(BluetoothSysfs, TheLineIs9600EightBitsNoParityWithRtsCtsWhateverTheSettings) {
  AddAdapter();
  TDW_ConnectionSettings settings;
  settings.baudRate = 38400;
  settings.parity = TDW_ConnectionSettings::kParityEven;
  settings.stopBits = TDW_ConnectionSettings::kStopBitsTwo;
  settings.dataBits = 7;
  settings.flowControl = TDW_ConnectionSettings::kFlowXonXoff;

  CDW_KoltUsb_Qel holder;
  const TDW_DevicePort port = PortAt(Dev("rfcomm0"));
  ASSERT_TRUE(holder.OpenBluetoothPort(&port));
  ASSERT_TRUE(holder.Open(settings));

  const std::set<std::string> words = SttyWords(first_.Slave());
  ASSERT_FALSE(words.empty()) << "stty gave nothing";
  for (const char* expected : {"9600", "cs8", "-parenb", "-cstopb", "crtscts", "-ixon", "-ixoff", "-icanon", "-echo"}) {
    EXPECT_TRUE(words.count(expected)) << expected;
  }
  const termios t = first_.SlaveAttributes();
  EXPECT_EQ(t.c_cc[VMIN], 0);
  EXPECT_EQ(t.c_cc[VTIME], 10);

  // What is written reaches the far end; what the far end says is read.
  MasterCollector collector(first_.Master());
  int written = 0;
  ASSERT_TRUE(holder.Write("PU0,0;", 6, written));
  EXPECT_EQ(written, 6);
  ASSERT_EQ(::write(first_.Master(), "OK", 2), 2);
  char answer[8] = {};
  int read = 0;
  ASSERT_TRUE(holder.Read(answer, sizeof answer, read));
  EXPECT_EQ(std::string(answer, static_cast<std::size_t>(read)), "OK");
  EXPECT_TRUE(holder.Close());
  EXPECT_EQ(collector.FinishWhen([](const std::string& bytes) { return bytes.size() >= 6; }), "PU0,0;");
}

TEST_F(BluetoothSysfs, WritesGoOnWithWhatIsLeftAndGiveUpAfterTenFruitlessCalls) {
  AddAdapter();
  const struct Case {
    const char* label;
    int fruitless;
    bool fail;
    std::vector<int> caps;
    bool ok;
    std::vector<int> asked;
  } cases[] = {
      {"taken in two parts", 0, false, {40, 60}, true, {100, 60}},
      {"taken a byte at a time at first", 0, false, {1, 1, 1}, true, {100, 99, 98, 97}},
      {"nine empty calls, then all", 9, false, {}, true, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100}},
      {"empty calls between parts", 2, false, {30}, true, {100, 100, 100, 70}},
      {"ten empty calls", 10, false, {}, false, std::vector<int>(10, 100)},
      {"ten failed calls", 10, true, {}, false, std::vector<int>(10, 100)},
  };
  const std::string job = MakeBluetoothJob(100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ShapedBluetooth device;
    device.fruitless = c.fruitless;
    device.fruitlessFail = c.fail;
    device.caps = c.caps;
    const TDW_DevicePort port = PortAt(Dev("rfcomm0"));
    device.SetPort(&port);
    ASSERT_TRUE(device.Open(TDW_ConnectionSettings{}));
    MasterCollector collector(first_.Master());
    int written = -1;
    EXPECT_EQ(device.Write(job.data(), static_cast<int>(job.size()), written), c.ok);
    EXPECT_EQ(device.asked, c.asked);
    EXPECT_TRUE(device.Close());
    if (c.ok) {
      EXPECT_EQ(collector.FinishWhen([&](const std::string& bytes) { return bytes.size() >= job.size(); }), job);
    } else {
      EXPECT_EQ(collector.Finish(), "");  // nothing was taken
    }
    EXPECT_EQ(written, c.ok ? 100 : 0);
  }

  // Nothing to write is done at once; a device that is not open writes nothing.
  ShapedBluetooth idle;
  int written = -1;
  EXPECT_FALSE(idle.Write("x", 1, written));
  EXPECT_EQ(written, 0);
  const TDW_DevicePort port = PortAt(Dev("rfcomm0"));
  idle.SetPort(&port);
  ASSERT_TRUE(idle.Open(TDW_ConnectionSettings{}));
  EXPECT_TRUE(idle.Write("", 0, written));
  EXPECT_TRUE(idle.asked.empty());
}

TEST_F(BluetoothSysfs, AFailedWriteIsLoggedAndTheLogKept) {
  AddAdapter();
  TDW_LogFile log;
  log.SetFile(CDW_FilePath(dir.File("bt.txt").c_str()));
  CDW_KoltDevice_GenericBluetooth generic(nullptr);
  generic.SetLog(&log);
  ASSERT_TRUE(generic.FindForCutter(nullptr, "rfcomm1"));
  ASSERT_TRUE(generic.Open(TDW_ConnectionSettings{}));
  ASSERT_NE(generic.GetInnerDevice(), nullptr);
  EXPECT_EQ(generic.GetInnerDevice()->GetLog(), &log);
  second_.CloseMaster();  // the link goes away: writes fail
  int written = -1;
  EXPECT_FALSE(generic.Write("hello", 5, written));
  EXPECT_EQ(written, 0);
  const std::string text = kolt::test::ReadFileBytes(dir.File("bt.txt"));
  EXPECT_NE(text.find("BT Write failed: 5 -> -1\n"), std::string::npos) << text;
  EXPECT_TRUE(log.IsKeptOnClose());
  EXPECT_TRUE(generic.Close());
  EXPECT_NE(generic.GetInnerDevice(), nullptr);  // Close keeps the device
}

TEST_F(BluetoothSysfs, AQelJobTravelsOverTheLink) {
  AddAdapter();
  cutter.settings.useSoftwareSpeedForce = true;
  cutter.settings.currentPortType = kPortBluetooth;
  cutter.settings.ports[kPortBluetooth] = PortAt(Dev("rfcomm1"));
  MasterCollector collector(second_.Master());
  ImpatientQel driver;
  kolt::test::CutJob job(kolt::test::Shape::kSquareWithHole);
  job.Request(cutter.settings);
  EXPECT_TRUE(driver.SendJob(&cutter.settings, nullptr));
  EXPECT_EQ(driver.error, CDW_KoltDevice::kErrorNone);
  const std::string bytes = collector.FinishWhen([](const std::string& sent) {
    return sent.size() >= 9 && sent.compare(sent.size() - 9, 9, "PU0,0;PG;") == 0;
  });
  ASSERT_GE(bytes.size(), 20u);
  EXPECT_EQ(bytes.compare(0, 3, "IN;"), 0) << bytes.substr(0, 40);
  EXPECT_EQ(bytes.substr(bytes.size() - 9), "PU0,0;PG;");
}

TEST(BluetoothLe, TheRegistryStaysEmptySoTheTransportNeverOpens) {
  TDW_BluetoothLeRegistry::Entries entries;
  auto entry = std::make_unique<TDW_BluetoothLeEntry>();
  entry->name = "Cutter";
  entry->address = "C0:FF:EE:00:00:01";
  entry->port = 7;
  entry->services.push_back({{0xFFE1, 0xFFE2}, 0xFFE0});
  entry->services.push_back({{0x2A00}, 0x1800});
  entries.push_back(std::move(entry));
  const TDW_BluetoothLeEntry* found = TDW_BluetoothLeRegistry::FindByName(entries, "Cutter");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(TDW_BluetoothLeRegistry::FindByName(entries, "cutter"), nullptr);
  EXPECT_EQ(TDW_BluetoothLeRegistry::FindByNameAndAddress(entries, "Cutter", "C0:FF:EE:00:00:02"), nullptr);
  EXPECT_EQ(TDW_BluetoothLeRegistry::FindByNameAndAddress(entries, "Cutter", "C0:FF:EE:00:00:01"), found);
  EXPECT_TRUE(TDW_BluetoothLeRegistry::HasCharacteristic(found, 0xFFE0, 0xFFE1));
  EXPECT_FALSE(TDW_BluetoothLeRegistry::HasCharacteristic(found, 0x1800, 0xFFE1));
  EXPECT_FALSE(TDW_BluetoothLeRegistry::HasCharacteristic(found, 0xFFE1, 0xFFE0));
  EXPECT_FALSE(TDW_BluetoothLeRegistry::HasCharacteristic(nullptr, 0xFFE0, 0xFFE1));
  const auto port = TDW_BluetoothLeRegistry::MakePort(*found);
  EXPECT_EQ(port->type, kPortBluetoothLE);
  EXPECT_EQ(port->port, 7);
  EXPECT_STREQ(port->path.c_str(), "C0:FF:EE:00:00:01");
  EXPECT_STREQ(port->name.c_str(), "Cutter");

  CDW_KoltDevice_GenericBluetoothLE le(nullptr);
  const TDW_DevicePort saved = *port;
  le.SetPort(&saved);
  EXPECT_FALSE(le.Open(TDW_ConnectionSettings{}));  // the shared registry has no such entry
  EXPECT_TRUE(le.Close());
  int written = -1;
  EXPECT_FALSE(le.Write("x", 1, written));
  EXPECT_EQ(written, 0);
}

TEST_F(BluetoothSysfs, TheLeTransportFindsThroughTheTtysButStillCannotOpen) {
  AddAdapter();
  CDW_KoltDevice_GenericBluetoothLE le(nullptr);
  ASSERT_TRUE(le.FindForCutter(nullptr, "rfcomm0"));
  ASSERT_NE(le.GetInnerDevice(), nullptr);
  EXPECT_FALSE(le.Open(TDW_ConnectionSettings{}));
  EXPECT_FALSE(le.FindForCutter(nullptr, "nothing-like-it"));
  EXPECT_EQ(le.GetInnerDevice(), nullptr);
}
