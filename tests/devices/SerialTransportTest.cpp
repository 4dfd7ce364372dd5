// The serial transports over a pseudo-terminal pair: line settings as the slave side sees them,
// a job sent and an answer received, a peer that goes away mid-job.
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>

#include "devices/transports/CDW_FtdiDeviceIO.h"
#include "devices/transports/CDW_KoltDevice_GenericComIO.h"
#include "devices/transports/CDW_SiliconLabsCP210.h"
#include "devices/transports/TDW_LogFile.h"
#include "platform/SerialPort.h"
#include "tests/devices/SerialTestPty.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::PtyPair;

TDW_DevicePort SerialPortAt(const std::string& path) {
  TDW_DevicePort port;
  port.type = kPortSerial;
  port.port = 1;
  port.path = path.c_str();
  return port;
}

// Byte i holds i*7 + i/251, cut to eight bits. The first term alone repeats every 256 bytes; the
// second shifts it, so byte 0 is 0 but byte 256 is 1793, which is 1. A lost or doubled block of
// 256 therefore shows in a comparison. The control codes occur too: byte 39 is 273, which is 17,
// the XON character.
std::string MakeSerialJob(std::size_t size) {
  std::string job(size, '\0');
  for (std::size_t i = 0; i < size; ++i) job[i] = static_cast<char>(i * 7 + i / 251);
  return job;
}

// The codes as the checks below read them: parity 0 is none, 1 odd, 2 even; stopBits 2 is two stop
// bits and 0 is one; flow is a bit mask with 1 for rts/cts and 4 for xon/xoff, so 5 asks for both.
// vtime counts tenths of a second, as in termios.
struct LineCase {
  const char* label;
  int baudRate, dataBits, parity, stopBits, flow, vmin, vtime;
};

}  // namespace

TEST(SerialTransport, LineSettingsReachTheSlaveSide) {
  const LineCase cases[] = {
      {"defaults 38400 8N1 xon/xoff", 38400, 8, 0, 0, 4, 1, 1},
      {"9600 7E2 no handshake", 9600, 7, 2, 2, 0, 1, 1},
      {"115200 7O1 rts/cts", 115200, 7, 1, 0, 1, 4, 20},
      {"rts/cts and xon/xoff", 57600, 8, 0, 2, 5, 1, 1},
      {"custom rate through BOTHER", 250000, 8, 0, 0, 0, 1, 1},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.label);
    // A new pair for each case, so that no setting of the case before can make a check pass.
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    CDW_KoltDevice_GenericComIO device(nullptr);
    const TDW_DevicePort port = SerialPortAt(pty.SlavePath());
    device.SetPort(&port);
    TDW_ConnectionSettings settings;
    settings.baudRate = c.baudRate;
    settings.dataBits = static_cast<std::uint8_t>(c.dataBits);
    settings.parity = c.parity;
    settings.stopBits = static_cast<std::uint8_t>(c.stopBits);
    settings.flowControl = c.flow;
    settings.vmin = c.vmin;
    settings.vtime = c.vtime;
    ASSERT_TRUE(device.Open(settings));

    const termios t = pty.SlaveAttributes();
    // Terminal settings belong to the terminal and not to a descriptor, so the pair's own slave
    // descriptor shows what the device set through its own. The platform helper reads the rate
    // because 250000 has no B constant in termios.
    EXPECT_EQ(kolt::platform::SerialGetBaudRate(pty.Slave()), c.baudRate);
    // The pseudo-terminal driver forces CS8 and clears PARENB (checked on the attributes below).
    EXPECT_EQ((t.c_cflag & PARODD) != 0, c.parity == 1);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.stopBits == 2);
    EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, (c.flow & 1) != 0);
    const bool xon = (c.flow & 4) != 0;
    // The three flags are compared as a group: with bit 4 set, all of them must be on. Flow 5 has
    // to pass this check and the CRTSCTS check above it.
    EXPECT_EQ((t.c_iflag & (IXON | IXOFF | IXANY)) == (IXON | IXOFF | IXANY), xon);
    if (xon) {
      EXPECT_EQ(t.c_cc[VSTART], 17);
      EXPECT_EQ(t.c_cc[VSTOP], 19);
    }
    EXPECT_EQ(t.c_cc[VMIN], c.vmin);
    EXPECT_EQ(t.c_cc[VTIME], c.vtime);
    EXPECT_NE(t.c_cflag & CLOCAL, 0u);
    EXPECT_NE(t.c_cflag & CREAD, 0u);
    // With these bits off, input is not gathered into lines, echoed or turned into signals, and
    // without OPOST output is not rewritten, so binary job data passes unchanged.
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ECHOE | ISIG), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);

    // Close gives the line its old settings back.
    EXPECT_TRUE(device.Close());
    // A new terminal starts in canonical mode, so ICANON coming back shows the restore. The pair's
    // open slave descriptor keeps the terminal readable after the device has let go. The second
    // Close must succeed as well, with nothing left to close.
    EXPECT_NE(pty.SlaveAttributes().c_lflag & ICANON, 0u);
    EXPECT_TRUE(device.Close());
  }
}

// Works on a termios value without a terminal, because the pseudo-terminal driver would override
// the size and parity bits that are checked here.
TEST(SerialTransport, AttributesForEveryLineFormat) {
  struct Case {
    int dataBits, parity, stopBits;
    tcflag_t size;
    bool parenb, parodd, cstopb;
  };
  // Other codes leave the bits as raw mode left them (raw mode clears PARENB and the size; the
  // old attributes have every other bit set here); parity 0 clears only PARENB.
  const Case cases[] = {
      {8, 0, 0, CS8, false, true, false},
      {7, 2, 2, CS7, true, false, true},
      {7, 1, 0, CS7, true, true, false},
      {5, 9, 1, CS5, false, true, true},
  };
  // In the last case parity 9 and stopBits 1 are both codes without a meaning to the builder:
  // PARODD and CSTOPB stay set from the start value, while PARENB is off through raw mode. So
  // stopBits 1 does not clear CSTOPB; 0 does.
  for (const Case& c : cases) {
    termios t{};
    t.c_cflag = PARENB | PARODD | CSTOPB | CS8;
    kolt::platform::SerialLineOptions options;
    options.dataBits = c.dataBits;
    options.parity = c.parity;
    options.stopBits = c.stopBits;
    kolt::platform::SerialBuildAttributes(t, options);
    SCOPED_TRACE(testing::Message() << c.dataBits << "/" << c.parity << "/" << c.stopBits);
    EXPECT_EQ(t.c_cflag & CSIZE, c.size);
    EXPECT_EQ((t.c_cflag & PARENB) != 0, c.parenb);
    EXPECT_EQ((t.c_cflag & PARODD) != 0, c.parodd);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.cstopb);
  }
}

TEST(SerialTransport, SendsAJobAndReadsTheAnswer) {
  PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  CDW_KoltDevice_GenericComIO device(nullptr);
  const TDW_DevicePort port = SerialPortAt(pty.SlavePath());
  device.SetPort(&port);
  TDW_ConnectionSettings settings;
  settings.flowControl = 0;  // every byte value is data
  ASSERT_TRUE(device.Open(settings));

  const std::string job = MakeSerialJob(200000);  // more than the terminal's buffers hold at once
  // The reader has to run beside the write: once the terminal's buffers are full, the write can go
  // on only while someone drains the master. If the write fails early, ReadMaster gives up after
  // two silent seconds and the test still ends.
  auto received = std::async(std::launch::async, [&pty, &job] { return pty.ReadMaster(job.size()); });
  int written = 0;
  EXPECT_TRUE(device.Write(job.data(), static_cast<int>(job.size()), written));
  EXPECT_EQ(written, static_cast<int>(job.size()));
  // Compared as a plain truth value, so that a mismatch does not print 200000 binary bytes twice.
  EXPECT_TRUE(received.get() == job);

  const char answer[] = "IN;OK\n";
  ASSERT_EQ(::write(pty.Master(), answer, sizeof answer - 1), static_cast<ssize_t>(sizeof answer - 1));
  char buffer[64] = {};
  int read = 0;
  std::string got;
  // The answer may come in pieces. The size is tested first, so once six bytes are in, no further
  // read is started that would wait for data nobody sends.
  while (got.size() < sizeof answer - 1 && device.Read(buffer, sizeof buffer, read) && read > 0) {
    got.append(buffer, static_cast<std::size_t>(read));
  }
  EXPECT_EQ(got, "IN;OK\n");
  EXPECT_TRUE(device.Close());
}

TEST(SerialTransport, UnpluggedMidJobFailsWithoutHanging) {
  PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  CDW_KoltDevice_GenericComIO device(nullptr);
  const TDW_DevicePort port = SerialPortAt(pty.SlavePath());
  device.SetPort(&port);
  TDW_ConnectionSettings settings;
  settings.flowControl = 0;
  ASSERT_TRUE(device.Open(settings));

  // The peer takes the first bytes and then reads no more: the write blocks on a full line until
  // the peer goes away.
  const std::string job = MakeSerialJob(4 << 20);
  // The write needs a thread of its own, since it must still be blocked while this one closes the
  // master.
  auto send = std::async(std::launch::async, [&device, &job] {
    int written = 0;
    const bool ok = device.Write(job.data(), static_cast<int>(job.size()), written);
    return std::make_pair(ok, written);
  });
  // Waiting for one byte proves that the write has begun. A single read can take up to 4096 bytes,
  // so the comparison below uses the size that really came.
  const std::string first = pty.ReadMaster(1, 60000);
  pty.CloseMaster();
  ASSERT_EQ(send.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  const auto [ok, written] = send.get();
  EXPECT_FALSE(first.empty()) << "the job never began";
  EXPECT_EQ(first, job.substr(0, first.size()));
  EXPECT_FALSE(ok);
  // The count must survive the failure: whatever the peer read was accepted by the line before, so
  // written cannot be smaller than that.
  EXPECT_GE(written, static_cast<int>(first.size()));
  EXPECT_LT(written, static_cast<int>(job.size()));

  char buffer[16];
  int read = -1;
  EXPECT_FALSE(device.Read(buffer, sizeof buffer, read));
  // The failed read resets the count from -1, so a caller never sees a stale value.
  EXPECT_EQ(read, 0);
  EXPECT_TRUE(device.Close());
}

TEST(SerialTransport, OpenFailuresAreLogged) {
  kolt::test::TempDir dir;
  TDW_LogFile log;
  log.SetFile(CDW_FilePath(dir.File("serial.txt").c_str()));
  CDW_KoltDevice_GenericComIO device(nullptr);
  device.SetLog(&log);
  TDW_ConnectionSettings settings;
  // No port was set yet, which must give the "Empty path" line looked for below.
  EXPECT_FALSE(device.Open(settings));
  const TDW_DevicePort missing = SerialPortAt(dir.File("no-such-tty"));
  device.SetPort(&missing);
  EXPECT_FALSE(device.Open(settings));
  int written = -1;
  EXPECT_FALSE(device.Write("x", 1, written));
  EXPECT_EQ(written, 0);
  const std::string text = kolt::test::ReadFileBytes(dir.File("serial.txt"));
  EXPECT_NE(text.find("Empty path\n"), std::string::npos) << text;
  // The 2 is ENOENT, the system's error number for a missing file. The text after it is not
  // compared.
  EXPECT_NE(text.find("Open failed: " + dir.File("no-such-tty") + ", 2, "), std::string::npos) << text;
}

TEST(SerialTransport, FtdiSerialDriverRouteUsesTheSettingsAtOpen) {
  PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  CDW_FtdiDeviceIO route;
  const TDW_DevicePort port = SerialPortAt(pty.SlavePath());
  route.SetPort(&port);
  EXPECT_TRUE(route.Close());  // never opened
  ASSERT_TRUE(route.Open(TDW_ConnectionSettings{}));
  EXPECT_TRUE(route.IsOpen());
  const termios t = pty.SlaveAttributes();
  // Default settings mean xon/xoff in both directions and a read that returns from one byte on.
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY), static_cast<tcflag_t>(IXON | IXOFF | IXANY));
  EXPECT_EQ(t.c_cc[VMIN], 1);
  EXPECT_EQ(t.c_cc[VTIME], 1);
  // Stored only; the line keeps what Open set.
  EXPECT_TRUE(route.SetFlowControl(0x0100, 1, 2));
  EXPECT_EQ(pty.SlaveAttributes().c_cflag & CRTSCTS, 0u);

  int written = 5;
  EXPECT_TRUE(route.WriteBytewise("ab", 2, written));
  EXPECT_EQ(written, 7);  // added to, not reset
  EXPECT_EQ(pty.ReadMaster(2), "ab");
  EXPECT_TRUE(route.Close());
  EXPECT_FALSE(route.IsOpen());
}

TEST(SerialTransport, SiliconLabsLineHasNoHandshakeAndFixedTiming) {
  PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  CDW_SiliconLabsCP210 chip;
  EXPECT_FALSE(chip.IsReady());
  const TDW_DevicePort port = SerialPortAt(pty.SlavePath());
  chip.SetPort(&port);
  TDW_ConnectionSettings settings;
  // The three values differ from what is expected below, so a setting passed through to the line
  // would fail a check.
  settings.flowControl = 5;
  settings.vmin = 9;
  settings.vtime = 9;
  ASSERT_TRUE(chip.Open(settings));
  const termios t = pty.SlaveAttributes();
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
  EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
  EXPECT_EQ(t.c_cc[VMIN], 1);
  // VMIN 1 with VTIME 0 makes a read wait for the first byte without a timer.
  EXPECT_EQ(t.c_cc[VTIME], 0);
  int written = 0;
  EXPECT_TRUE(chip.Write("PU;", 3, written));
  EXPECT_EQ(pty.ReadMaster(3), "PU;");
  EXPECT_TRUE(chip.Close());
}
