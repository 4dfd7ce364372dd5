// The USB transports where no USB device is attached, or where libusb and libftdi are missing:
// every search reports "no device" cleanly, and the holders fall through their searches. The CH375 packet
// protocol runs against a scripted machine in place of the bulk transfers.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "devices/transports/CDW_DeviceLibUsb.h"
#include "devices/transports/CDW_FtdiDeviceLibUsb.h"
#include "devices/transports/CDW_FtdiDll.h"
#include "devices/transports/CDW_KoltDevice_GenericFtdi.h"
#include "devices/transports/CDW_KoltDevice_GenericWrappers.h"
#include "devices/transports/CDW_KoltUsb_Cutters.h"
#include "devices/transports/CDW_UsbDeviceCh375.h"
#include "devices/transports/TDW_LogFile.h"
#include "platform/D2xx.h"
#include "tests/devices/TransportTestCutter.h"
#include "tests/support/TempDir.h"
#include "tests/support/WithoutLibraries.h"

namespace {

// Ids that no attached device has.
constexpr int kNoVendor = 0x2D5A;
constexpr int kNoProduct = 0x7FF1;

// A CH375 machine: records each packet and answers from a script (empty answers: nothing read).
class ScriptedCh375 : public CDW_UsbDeviceCh375 {
 public:
  // The object counts as open without Find or Open, so the inherited Write can be driven directly
  // on a fresh instance.
  bool IsOpen() const override { return true; }
  // Takes the whole length in one go and reports success, so a failure in these tests can come
  // from the acknowledging reads alone. The bytes are copied because the caller's buffer need not
  // outlive the call.
  bool WriteRaw(const void* data, int length, int& written) override {
    packets.emplace_back(static_cast<const char*>(data), static_cast<std::size_t>(length));
    written = length;
    return true;
  }
  // The read is counted before the script is looked at, so a read past the end of the script
  // counts too and returns false. An empty string in the script is different: it returns true with
  // read at 0.
  bool ReadRaw(void* buffer, int size, int& read) override {
    reads += 1;
    read = 0;
    if (answers.empty()) return false;
    const std::string answer = answers.front();
    answers.pop_front();
    // An answer longer than the buffer is cut to size, and the rest is lost because the entry has
    // already been popped.
    read = std::min(size, static_cast<int>(answer.size()));
    std::copy(answer.begin(), answer.begin() + read, static_cast<char*>(buffer));
    return true;
  }
  std::vector<std::string> packets;
  std::deque<std::string> answers;
  int reads = 0;
};

// Turning the list into text lets one EXPECT_EQ check ids, order and count together, and shows
// readable ids on failure. Numbers have no prefix or padding: {0x04B8, 0x0007} becomes "4b8:7 ".
std::string Hex(const std::vector<UsbId>& ids) {
  std::ostringstream text;
  for (const UsbId& id : ids) text << std::hex << id.vendorId << ':' << id.productId << ' ';
  return text.str();
}

}  // namespace

TEST(UsbTransport, LibusbReportsNoDeviceCleanly) {
  kolt::test::TempDir dir;
  TDW_LogFile log;
  log.SetFile(CDW_FilePath(dir.File("usb.txt").c_str()));
  CDW_DeviceLibUsb usb;
  usb.SetLog(&log);
  EXPECT_FALSE(usb.Find(kNoVendor, kNoProduct, "cutter"));
  EXPECT_FALSE(usb.IsOpen());
  EXPECT_FALSE(usb.IsReady());
  EXPECT_FALSE(usb.Open(TDW_ConnectionSettings{}));
  // Starting at -1 shows that the failing Write itself sets the count to 0. The same is done again
  // for Read below.
  int count = -1;
  EXPECT_FALSE(usb.Write("PU;", 3, count));
  EXPECT_EQ(count, 0);
  char buffer[8];
  count = -1;
  EXPECT_FALSE(usb.Read(buffer, sizeof buffer, count));
  EXPECT_EQ(count, 0);
  std::ostringstream listing;
  usb.ListDevices(listing);  // whatever the machine has; must not fail or leak
  EXPECT_TRUE(usb.Close());
  // A second Close must succeed as well, so callers may close without tracking whether they
  // already did.
  EXPECT_TRUE(usb.Close());
  const std::string text = kolt::test::ReadFileBytes(dir.File("usb.txt"));
  // The log prints the ids in lower-case hex without a prefix. The test searches for the lines
  // instead of comparing the whole file, because the log holds more than one.
  EXPECT_NE(text.find("FindDevice 2d5a ; 7ff1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Invalid USB Context\n"), std::string::npos) << text;

  CDW_UsbDeviceCh375 ch375;
  EXPECT_FALSE(ch375.Find(kNoVendor, kNoProduct, ""));
  EXPECT_FALSE(ch375.Open(TDW_ConnectionSettings{}));
  // Only the refusal is checked here; unlike above, the count after a failed CH375 write is left
  // open.
  EXPECT_FALSE(ch375.Write("x", 1, count));
  EXPECT_TRUE(ch375.Close());
}

TEST(UsbTransport, FtdiRoutesReportNoDeviceCleanly) {
  CDW_FtdiDeviceLibUsb libftdi;
  EXPECT_FALSE(libftdi.Find(0x0403, 0x6001, ""));
  EXPECT_FALSE(libftdi.IsOpen());
  EXPECT_FALSE(libftdi.Open(TDW_ConnectionSettings{}));  // nothing to configure is not success
  int count = -1;
  EXPECT_FALSE(libftdi.Write("x", 1, count));
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(libftdi.Close());
  EXPECT_FALSE(libftdi.OpenByDescription("FT232R USB UART"));

  using namespace kolt::platform;
  // 99 is a marker: the count must be overwritten with 0 even when the call returns an error
  // status.
  DWORD listed = 99;
  const FT_STATUS status = FT_CreateDeviceInfoList(&listed);
  // Both results are valid, depending on the machine: FT_OTHER_ERROR is what the call gives when
  // the libraries cannot be loaded, as the next test pins down.
  EXPECT_TRUE(status == FT_OK || status == FT_OTHER_ERROR) << status;
  EXPECT_EQ(listed, 0u);
  // A non-null dummy proves that a failed FT_Open clears the handle, so callers can't go on with a
  // stale one.
  FT_HANDLE handle = reinterpret_cast<FT_HANDLE>(1);
  EXPECT_EQ(FT_Open(-1, &handle), FT_DEVICE_NOT_FOUND);
  EXPECT_EQ(handle, nullptr);
  // For index 0 just the failure is required, while -1 above must give exactly
  // FT_DEVICE_NOT_FOUND.
  EXPECT_NE(FT_Open(0, &handle), FT_OK);
  DWORD done = 0;
  EXPECT_EQ(FT_Write(nullptr, "x", 1, &done), FT_INVALID_HANDLE);
  EXPECT_EQ(FT_SetBaudRate(nullptr, 9600), FT_INVALID_HANDLE);

  CDW_FtdiDll d2xx;
  EXPECT_FALSE(d2xx.Find(0x0403, 0x6001, ""));
  // A failed search leaves the index at -1, not at 0, which would be a valid first device.
  EXPECT_EQ(d2xx.GetDeviceIndex(), -1);
  EXPECT_FALSE(d2xx.Open(TDW_ConnectionSettings{}));
  EXPECT_FALSE(d2xx.Write("x", 1, count));
  EXPECT_TRUE(d2xx.Close());
  EXPECT_TRUE(d2xx.Close());

  kolt::test::TempDir dir;
  TDW_LogFile log;
  log.SetFile(CDW_FilePath(dir.File("ftdi.txt").c_str()));
  CDW_KoltDevice_GenericFtdi generic(nullptr);
  generic.SetLog(&log);
  EXPECT_FALSE(generic.Find(0x0403, 0x6001, "Cutter"));
  EXPECT_EQ(generic.GetActiveRoute(), nullptr);
  EXPECT_FALSE(generic.Open(TDW_ConnectionSettings{}));
  EXPECT_FALSE(generic.Write("x", 1, count));
  // With no route chosen Close returns false here, unlike the single transports above, whose Close
  // succeeds with nothing open.
  EXPECT_FALSE(generic.Close());
  // The log is compared whole, so of Find, Open, Write and Close together just one line may come.
  // A new log message in any of them breaks this check.
  EXPECT_EQ(kolt::test::ReadFileBytes(dir.File("ftdi.txt")), "Open failed\n");
}

// On a system without libusb and libftdi (run again in a child where they cannot be loaded) every
// route finds no device and the listing says it has no context.
TEST(UsbTransport, WithoutTheUsbLibrariesEveryRouteFindsNoDevice) {
  kolt::test::TempDir dir;
  // The parent run starts this test again in a child and expects exit status 0, then returns. In
  // the child the condition is false, so the checks below run there and no further child is
  // started.
  if (!kolt::test::IsRunWithoutLibraries()) {
    EXPECT_EQ(kolt::test::RunWithoutLibraries(dir.path(), {"libusb-1.0.so.0", "libftdi1.so.2"}), 0);
    return;
  }
  // Proves that the child really can't load libusb. ASSERT stops the test otherwise, since the
  // results below hold just for that setup.
  ASSERT_EQ(dlopen("libusb-1.0.so.0", RTLD_NOW | RTLD_LOCAL), nullptr);
  TDW_LogFile log;
  log.SetFile(CDW_FilePath(dir.File("usb.txt").c_str()));
  CDW_DeviceLibUsb usb;
  usb.SetLog(&log);
  EXPECT_FALSE(usb.Find(kNoVendor, kNoProduct, "cutter"));
  EXPECT_FALSE(usb.Open(TDW_ConnectionSettings{}));
  std::ostringstream listing;
  usb.ListDevices(listing);
  // The listing must be this one line and nothing else, so the text is part of the expected output
  // byte for byte.
  EXPECT_EQ(listing.str(), "No conetxt\n");
  EXPECT_TRUE(usb.Close());
  EXPECT_NE(kolt::test::ReadFileBytes(dir.File("usb.txt")).find("Load USB Failed\n"), std::string::npos);

  CDW_UsbDeviceCh375 ch375;
  EXPECT_FALSE(ch375.Find(kNoVendor, kNoProduct, ""));
  CDW_FtdiDeviceLibUsb libftdi;
  EXPECT_FALSE(libftdi.Find(0x0403, 0x6001, ""));
  EXPECT_FALSE(libftdi.OpenByDescription("FT232R USB UART"));
  EXPECT_TRUE(libftdi.Close());

  using namespace kolt::platform;
  DWORD listed = 99;
  // With the libraries gone the status is fixed, where the test above accepts two. The count must
  // still be set to 0.
  EXPECT_EQ(FT_CreateDeviceInfoList(&listed), FT_OTHER_ERROR);
  EXPECT_EQ(listed, 0u);
  FT_HANDLE handle = reinterpret_cast<FT_HANDLE>(1);
  EXPECT_EQ(FT_Open(0, &handle), FT_DEVICE_NOT_FOUND);
  EXPECT_EQ(handle, nullptr);
  CDW_FtdiDll d2xx;
  EXPECT_FALSE(d2xx.Find(0x0403, 0x6001, ""));
  EXPECT_FALSE(d2xx.Open(TDW_ConnectionSettings{}));
}

TEST(UsbTransport, Ch375SplitsLongWritesIntoAcknowledgedPackets) {
  ScriptedCh375 machine;
  // One answer per read: the first two 0x11 bytes acknowledge packets one and two. Packet three
  // gets 0x13, then an empty read, then its 0x11, which makes five reads for three packets.
  machine.answers = {"\x11", "\x11", "\x13", "", "\x11"};
  std::string job(150, '\0');
  // The letters repeat every 26 bytes, which doesn't divide 64, so the packets start differently:
  // A at 0, M at 64 and Y at 128. A packet sent twice or out of order would therefore not compare
  // equal.
  for (std::size_t i = 0; i < job.size(); ++i) job[i] = static_cast<char>('A' + i % 26);
  int written = 0;
  ASSERT_TRUE(machine.Write(job.data(), static_cast<int>(job.size()), written));
  EXPECT_EQ(written, 150);
  ASSERT_EQ(machine.packets.size(), 3u);
  EXPECT_EQ(machine.packets[0], job.substr(0, 64));
  EXPECT_EQ(machine.packets[1], job.substr(64, 64));
  // The last packet carries the remaining 150 - 128 = 22 bytes and is not padded to 64.
  EXPECT_EQ(machine.packets[2], job.substr(128));
  EXPECT_EQ(machine.reads, 5);  // XOFF and an empty read were read again
  // Counts packets, not reads: three, although five reads were needed.
  EXPECT_EQ(machine.GetPacketCount(), 3);

  // A machine that never acknowledges fails after five reads and reports what went through.
  ScriptedCh375 silent;
  // The 0x11 acknowledges the first packet and the five 0x13 use up the five reads allowed for the
  // second: 1 + 5 = 6 reads.
  silent.answers = {"\x11", "\x13", "\x13", "\x13", "\x13", "\x13"};
  EXPECT_FALSE(silent.Write(job.data(), static_cast<int>(job.size()), written));
  // The second packet was handed to WriteRaw but never acknowledged, so its bytes are not counted.
  // The variable still held 150 from the write before, so 64 also shows that it is set on failure.
  EXPECT_EQ(written, 64);
  EXPECT_EQ(silent.reads, 6);

  ScriptedCh375 empty;
  // A write of length 0 succeeds without sending a packet or waiting for an answer, and resets the
  // count left at 64.
  EXPECT_TRUE(empty.Write("", 0, written));
  EXPECT_EQ(written, 0);
  EXPECT_TRUE(empty.packets.empty());
}

// The lists are compared in order, so moving an entry within a table fails here as well as adding
// or dropping one.
TEST(UsbTransport, QelProductIdTables) {
  EXPECT_EQ(
      Hex(QelCutterUsbIds(4)),
      Hex({{kQelVendorId, 0x8011}, {kQelVendorId, 0x0011}, {kQelVendorId, 0x8003}, {kQelVendorId, 0x0003}}));
  // The pair for 14 is 0x801F with 0x000B, not two ids that differ by 0x8000 as 0x8011 and 0x0011
  // do for 4. One id can't be computed from the other.
  EXPECT_EQ(
      Hex(QelCutterUsbIds(14)),
      Hex({{kQelVendorId, 0x801F}, {kQelVendorId, 0x000B}, {kQelVendorId, 0x8003}, {kQelVendorId, 0x0003}}));
  // With no ids of its own an index still gets 0x8003 and 0x0003, the pair that ends the cutter
  // lists checked here.
  EXPECT_EQ(Hex(QelCutterUsbIds(23)), Hex({{kQelVendorId, 0x8003}, {kQelVendorId, 0x0003}}));
  // This list has an id of a second vendor, placed between its own pair and the common one.
  EXPECT_EQ(Hex(QelCutterUsbIds(16)), Hex({{kQelVendorId, 0x800C},
                                           {kQelVendorId, 0x000C},
                                           {0x04B8, 0x0007},
                                           {kQelVendorId, 0x8003},
                                           {kQelVendorId, 0x0003}}));
  EXPECT_EQ(Hex(QelEngraverUsbIds(12)), Hex({{kQelVendorId, 0x8108}, {kQelVendorId, 0x0108}}));
  // The engraver tables have no common pair to fall back on, so an index without an entry gives an
  // empty list, and so does a negative one.
  EXPECT_TRUE(QelEngraverUsbIds(17).empty());
  EXPECT_TRUE(QelEngraverUsbIds(-1).empty());
}

TEST(UsbTransport, HoldersFallThroughTheirSearches) {
  kolt::test::TempDir dir;
  TDW_LogFile log;
  log.SetFile(CDW_FilePath(dir.File("holder.txt").c_str()));
  kolt::test::TestCutter cutter;
  cutter.port.type = kPortSerial;  // a serial port type without a saved path
  cutter.modelIndex = 4;

  CDW_KoltUsb_Qel qel;
  qel.SetLog(&log);
  // A null cutter is refused with false, before the same holder is tried with a real one.
  EXPECT_FALSE(qel.FindForCutter(nullptr));
  EXPECT_FALSE(qel.FindForCutter(&cutter));
  EXPECT_FALSE(qel.IsOpen());
  EXPECT_FALSE(qel.Open(cutter.settings.connection));
  int count = -1;
  EXPECT_FALSE(qel.Write("x", 1, count));
  EXPECT_FALSE(qel.Read(&count, 1, count));
  EXPECT_TRUE(qel.Close());
  EXPECT_FALSE(qel.HasSiliconLabsDevice(0));
  EXPECT_EQ(qel.GetNetworkDevice(), nullptr);
  EXPECT_NE(kolt::test::ReadFileBytes(dir.File("holder.txt")).find("No devices found\n"), std::string::npos);

  CDW_KoltUsb_QelEngraver engraver;
  // 17 is an index for which QelEngraverUsbIds returns an empty list, as checked above.
  cutter.modelIndex = 17;
  EXPECT_FALSE(engraver.FindForCutter(&cutter));

  CDW_KoltUsb_QelVantor vantor;
  EXPECT_FALSE(vantor.FindForCutter(&cutter));

  CDW_KoltUsb_Hpgl hpgl;
  EXPECT_FALSE(hpgl.FindForCutter(&cutter));
  TDW_GenericConnection connection;
  connection.kind = TDW_GenericConnection::kKindPrinterById;
  EXPECT_FALSE(hpgl.FindForGenericDriver(&cutter, connection));
  EXPECT_FALSE(hpgl.IsOpen());

  // A port type the system does not know is refused, not pretended.
  cutter.port.path = "00-11-22-33-44-55";
  // The path is filled in by now, so the refusal below comes from the type 42 and not from a
  // missing path.
  cutter.port.type = 42;
  EXPECT_FALSE(qel.OpenByPortType(&cutter));
  // A saved Bluetooth port makes its device, which fails to open a link that is not there.
  EXPECT_TRUE(qel.Close());
  for (int type : {int{kPortBluetooth}, int{kPortBluetoothLE}}) {
    cutter.port.type = type;
    // True means that the device object exists, not that a link does; the link is tried in Open,
    // which fails two lines below.
    EXPECT_TRUE(qel.OpenByPortType(&cutter)) << type;
    EXPECT_TRUE(type == kPortBluetooth ? qel.HasBluetoothDevice() : qel.HasBluetoothLEDevice());
    EXPECT_FALSE(qel.Open(cutter.settings.connection)) << type;
    // Closing ends the round, so the next port type starts from a holder that is not open.
    EXPECT_TRUE(qel.Close());
    EXPECT_FALSE(qel.IsOpen());
  }
  cutter.port.type = kPortParallel;
  EXPECT_TRUE(qel.OpenByPortType(&cutter));
  EXPECT_FALSE(qel.Open(cutter.settings.connection));
  EXPECT_TRUE(qel.Close());

  CDW_KoltDevice_GenericUsb usb(&cutter);
  EXPECT_FALSE(usb.Find(kNoVendor, kNoProduct, ""));
  CDW_KoltDevice_GenericPrinter printer(&cutter);
  EXPECT_FALSE(printer.Find(kNoVendor, kNoProduct, ""));
  CDW_KoltDevice_GenericCh375 ch375(&cutter);
  EXPECT_FALSE(ch375.Find(kNoVendor, kNoProduct, ""));
  EXPECT_FALSE(ch375.IsOpen());
  // Close succeeds although Find chose nothing, unlike the generic FTDI device, which returns
  // false in that state.
  EXPECT_TRUE(ch375.Close());
}
