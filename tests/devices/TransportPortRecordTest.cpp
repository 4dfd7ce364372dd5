// The port record, its label, XML element and preference keys, the port list and the transport
// base operations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "base/CDW_PreferencesStore.h"
#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlNodeList.h"
#include "base/xml/CDW_XmlReader.h"
#include "base/xml/CDW_XmlWriterMemory.h"
#include "devices/transports/CDW_Device.h"
#include "devices/transports/TDW_DevicePort.h"
#include "devices/transports/TDW_LogFile.h"
#include "platform/Preferences.h"
#include "tests/support/TempDir.h"

namespace {

TDW_DevicePort MakePort(int type, int number, const char* path, const char* name) {
  TDW_DevicePort port;
  port.type = type;
  port.port = number;
  port.path = path;
  port.name = name;
  return port;
}

std::string Label(const TDW_DevicePort& port, std::size_t size = 128) {
  // The size passed on may be smaller than the buffer, to test cutting, but must never exceed 128.
  // The return value is built from the text up to its terminator, so FormatLabel has to terminate
  // even a label it cuts.
  char buffer[128];
  port.FormatLabel(buffer, size);
  return buffer;
}

// Reads the attributes of the first devport element in a document and applies them.
void ReadInto(TDW_DevicePort& port, const std::string& element) {
  // The element is wrapped in a root so that it can be read as child 0. The ASSERT macros need a
  // function returning void, hence the port passed by reference; a failing one leaves only this
  // helper, so the calling test carries on.
  const std::string document = "<xml>" + element + "</xml>";
  CDW_XmlReader reader;
  ASSERT_TRUE(reader.LoadMemory(document.data(), static_cast<int>(document.size())));
  CDW_XmlNode root;
  ASSERT_TRUE(reader.GetRoot(root));
  CDW_XmlNodeList children;
  ASSERT_TRUE(root.GetChildren(children));
  CDW_XmlNode devport;
  ASSERT_TRUE(children.GetAt(0, devport));
  CDW_XmlAttributes attributes;
  ASSERT_TRUE(devport.GetAttributes(attributes));
  port.ReadXml(attributes);
}

// A transport with nothing behind it, to reach the base operations.
class NullDevice : public CDW_Device {
 public:
  bool Find(int, int, const char*) override { return false; }
  bool Open(const TDW_ConnectionSettings&) override { return false; }
  bool Close() override { return true; }
  // The comma expression sets the count to 0 before returning false, so a caller never sees a
  // stale count after the failed call.
  bool Write(const void*, int, int& written) override { return (written = 0), false; }
  bool Read(void*, int, int& read) override { return (read = 0), false; }
};

}  // namespace

TEST(TransportPortRecord, LabelsFollowTheTypeAndName) {
  // A serial port shows its path, with the name in brackets if there is one. Printer and Bluetooth
  // LE ports show only the name, leaving the path out.
  EXPECT_EQ(Label(MakePort(kPortSerial, 1, "/dev/ttyUSB0", "")), "/dev/ttyUSB0");
  EXPECT_EQ(Label(MakePort(kPortSerial, 1, "/dev/ttyUSB0", "Cutter")), "/dev/ttyUSB0 (Cutter)");
  EXPECT_EQ(Label(MakePort(kPortPrinter, 999, "Queue", "Queue name")), "Queue name");
  EXPECT_EQ(Label(MakePort(kPortBluetoothLE, 0, "id", "LE device")), "LE device");
  // Cut like snprintf, never beyond the buffer.
  EXPECT_EQ(Label(MakePort(kPortSerial, 1, "/dev/ttyUSB0", "Cutter"), 8), "/dev/tt");
}

TEST(TransportPortRecord, XmlElementRoundTripsAndKeepsOldValues) {
  TDW_XmlFileOptions options;
  InitXmlFileOptions(options);
  CDW_XmlWriterMemory writer;
  ASSERT_TRUE(writer.OpenMemory(options));
  // The name holds quotes, angle brackets and an ampersand, which would break the attribute if
  // written raw.
  const TDW_DevicePort written = MakePort(kPortTcp, 9100, "10.0.0.2", "A \"quoted\" <name> & more");
  written.WriteXml(writer);
  ASSERT_TRUE(writer.Close());
  const std::string text(writer.GetBuffer(), static_cast<std::size_t>(writer.GetLength()));
  // The match stops at the opening quote of the name. How the name is escaped is left open here
  // and is proved by reading it back below.
  EXPECT_NE(text.find("<devport t=\"tcp\" p=\"9100\" path=\"10.0.0.2\" n=\""), std::string::npos) << text;
  EXPECT_NE(text.find("\" />\n"), std::string::npos);

  const std::size_t start = text.find("<devport");
  // Adding 2 keeps the closing "/>" in the cut, and subtracting start turns the end position into
  // a length.
  const std::string element = text.substr(start, text.find("/>", start) + 2 - start);
  TDW_DevicePort read;
  ReadInto(read, element);
  EXPECT_EQ(read.type, kPortTcp);
  EXPECT_EQ(read.port, 9100);
  EXPECT_STREQ(read.path.c_str(), "10.0.0.2");
  EXPECT_STREQ(read.name.c_str(), "A \"quoted\" <name> & more");

  // Each row lists attributes and the record expected after reading them over a serial port 7 with
  // path "/dev/old" and name "Old". A missing attribute keeps the old value, but an empty p is
  // read as 0. The prefix in "0x10" is honoured, giving 16.
  struct Case {
    const char* element;
    int type, port;
    const char* path;
    const char* name;
  };
  const Case cases[] = {
      {R"(<devport t="TCP" p="5" />)", kPortSerial, 5, "/dev/old", "Old"},  // capitals: type kept
      {R"(<devport t="tcp" p="0x10" path="" n="" />)", kPortTcp, 16, "/dev/old", "Old"},  // empty texts kept
      {R"(<devport t="airprint" p="" path="svc" />)", kPortAirPrint, 0, "svc", "Old"},
      {R"(<devport t="bluetoothle" p="3" n="New" />)", kPortBluetoothLE, 3, "/dev/old", "New"},
      {R"(<devport />)", kPortSerial, 7, "/dev/old", "Old"},
  };
  for (const Case& c : cases) {
    TDW_DevicePort port = MakePort(kPortSerial, 7, "/dev/old", "Old");
    ReadInto(port, c.element);
    EXPECT_EQ(port.type, c.type) << c.element;
    EXPECT_EQ(port.port, c.port) << c.element;
    EXPECT_STREQ(port.path.c_str(), c.path) << c.element;
    EXPECT_STREQ(port.name.c_str(), c.name) << c.element;
  }
}

TEST(TransportPortRecord, TypeWordsOfXmlAndPreferences) {
  EXPECT_STREQ(PortTypeXmlWord(kPortAirPrint), "airprint");
  EXPECT_STREQ(PortTypeXmlWord(kPortTcp), "tcp");
  // A type with no word of its own falls back to "usb" in XML.
  EXPECT_STREQ(PortTypeXmlWord(42), "usb");
  // The preference words are coarser than the XML ones: AirPrint and TCP both become "usb" here,
  // which is why those types share their saved keys.
  EXPECT_STREQ(PortTypePrefWord(kPortAirPrint), "usb");
  EXPECT_STREQ(PortTypePrefWord(kPortTcp), "usb");
  EXPECT_STREQ(PortTypePrefWord(kPortBluetoothLE), "bluetoothle");
}

TEST(TransportPortRecord, PreferenceKeysAreSharedByUsbAirprintAndTcp) {
  kolt::test::TempDir home;
  // The old values are copied into strings because a pointer from getenv may stop being valid once
  // setenv changes the variable.
  std::optional<std::string> oldHome, oldConfig;
  if (const char* v = std::getenv("HOME")) oldHome = v;
  if (const char* v = std::getenv("XDG_CONFIG_HOME")) oldConfig = v;
  setenv("HOME", home.path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", home.File("config").c_str(), 1);
  // The cache has to be dropped after the variables change, so that the store opened next works in
  // the temporary directory and not from values loaded earlier.
  kolt::platform::ResetPreferencesCache();
  {
    CDW_PreferencesStore store;
    ASSERT_TRUE(store.Open("com.tarnwelde.koltbeam.test", CDW_PreferencesStore::kScopeCurrentUser));
    MakePort(kPortTcp, 7, "192.168.1.9", "Laser").SavePrefs(store, "QEL");
    std::int32_t number = 0;
    // The key is made of the prefix, the field and the preference word, so a TCP port saved under
    // "QEL" appears under a usb key.
    EXPECT_TRUE(store.GetInt("QEL_last_com_port_usb", &number));
    EXPECT_EQ(number, 7);
    // Read back through another type that shares the keys; a long text comes back cut to 127.
    store.SetString("QEL_last_name_usb", std::string(300, 'x').c_str());
    TDW_DevicePort usb;
    usb.type = kPortUsb;
    usb.LoadPrefs(store, "QEL");
    EXPECT_EQ(usb.port, 7);
    EXPECT_STREQ(usb.path.c_str(), "192.168.1.9");
    EXPECT_EQ(usb.name.GetLength(), 127);
    // Absent keys leave the record alone.
    TDW_DevicePort serial = MakePort(kPortSerial, 3, "/dev/keep", "Keep");
    // Nothing was saved under the serial keys, so port 3 and its path have to survive the load.
    serial.LoadPrefs(store, "QEL");
    EXPECT_EQ(serial.port, 3);
    EXPECT_STREQ(serial.path.c_str(), "/dev/keep");
  }
  // The store's scope has ended by now. Dropping the cache again keeps the temporary values out of
  // later tests in the same process.
  kolt::platform::ResetPreferencesCache();
  // A variable that did not exist before is removed, because setting it to an empty string would
  // not be the same state.
  if (oldHome)
    setenv("HOME", oldHome->c_str(), 1);
  else
    unsetenv("HOME");
  if (oldConfig)
    setenv("XDG_CONFIG_HOME", oldConfig->c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

TEST(TransportPortRecord, ListOwnsItsRecordsAndFindsByPath) {
  TDW_DevicePortList list;
  // Null is the one input here that returns false. A duplicate path returns true, so the result
  // does not tell whether the list grew; the count does.
  EXPECT_FALSE(list.AddUnique(nullptr));
  EXPECT_TRUE(list.AddUnique(std::make_unique<TDW_DevicePort>(MakePort(kPortSerial, 1, "/dev/a", "A"))));
  EXPECT_TRUE(list.AddUnique(std::make_unique<TDW_DevicePort>(MakePort(kPortSerial, 2, "/dev/b", "B"))));
  // A duplicate path is taken and destroyed: the list is unchanged and nothing leaks.
  EXPECT_TRUE(list.AddUnique(std::make_unique<TDW_DevicePort>(MakePort(kPortSerial, 3, "/dev/a", "Other"))));
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_STREQ(list.GetAt(0)->name.c_str(), "A");

  int position = -1;
  // Only the path matches the stored record; the number and name differ and must not matter.
  const TDW_DevicePort wanted = MakePort(kPortSerial, 0, "/dev/a", "");
  EXPECT_EQ(list.FindByPath(&wanted, &position), list.GetAt(0));
  // The reported position counts from 1 while GetAt counts from 0, so the record at index 0 is
  // found at position 1.
  EXPECT_EQ(position, 1);
  const TDW_DevicePort missing = MakePort(kPortSerial, 0, "/dev/z", "");
  position = -1;
  EXPECT_EQ(list.FindByPath(&missing, &position), nullptr);
  // A failed search leaves the caller's position as it was.
  EXPECT_EQ(position, -1);
  EXPECT_EQ(list.FindByPath(nullptr, &position), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr);
  EXPECT_EQ(list.GetAt(2), nullptr);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(TransportPortRecord, DeviceBaseOperations) {
  NullDevice device;
  TDW_DevicePort serial = MakePort(kPortSerial, 4, "/dev/x", "X");
  device.SetPort(&serial);
  EXPECT_STREQ(device.GetPort().path.c_str(), "/dev/x");
  // A null port puts the record back to its defaults: serial, number 0 and empty texts.
  device.SetPort(nullptr);
  EXPECT_EQ(device.GetPort().type, kPortSerial);
  EXPECT_EQ(device.GetPort().port, 0);
  EXPECT_TRUE(device.GetPort().path.IsEmpty());
  EXPECT_TRUE(device.GetPort().name.IsEmpty());

  // The byte 0xC9 lies outside ASCII and must pass through unchanged, whatever the locale would
  // make of it. The cast is needed because the value doesn't fit a signed char and braces forbid
  // narrowing.
  const char input[] = {'C', 'O', 'M', '-', 'A', static_cast<char>(0xC9), '\0'};
  // The copy is a new array that the caller has to free, with delete[] as unique_ptr<char[]> does.
  std::unique_ptr<char[]> lowered(device.LowerCaseCopy(input));
  const char expected[] = {'c', 'o', 'm', '-', 'a', static_cast<char>(0xC9), '\0'};
  EXPECT_STREQ(lowered.get(), expected);

  TDW_ConnectionSettings settings;
  EXPECT_EQ(settings.flowControl, 4);
  EXPECT_EQ(settings.baudRate, 38400);
  settings.baudRate = 9600;
  settings.text = "secret";
  EXPECT_TRUE(device.ApplySettings(settings));
  EXPECT_EQ(device.GetSettings().baudRate, 9600);
  EXPECT_STREQ(device.GetSettings().text.c_str(), "secret");
}

TEST(TransportPortRecord, LogWritesPendingTextFirstAndOnlyWhenEnabled) {
  kolt::test::TempDir dir;
  TDW_LogFile log;
  // With no file set, Write discards its text, whereas Append below keeps its own until there is a
  // file.
  log.Write("dropped %d", 1);
  log.Append("FindDevice %04x ; %04x", 0x403, 0x6001);
  log.SetFile(CDW_FilePath(dir.File("log.txt").c_str()));
  // This first write to the file puts out the waiting line before its own, ending each with a
  // newline. The pending text is then emptied so it can't be written twice.
  log.Write("%s", "Open failed");
  EXPECT_EQ(kolt::test::ReadFileBytes(dir.File("log.txt")), "FindDevice 0403 ; 6001\nOpen failed\n");
  EXPECT_TRUE(log.GetPending().empty());
}
