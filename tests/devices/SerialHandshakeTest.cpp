// DTR/DSR handshake on the serial lines: data over a pseudo-terminal pair, the modem lines played
// by a fake far end. DTR is raised while the line is open; output waits for DSR and fails when DSR
// stays down past the write time-out; a port without modem lines refuses the handshake at Open.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devices/drivers/CDW_KoltDeviceQel.h"
#include "devices/transports/CDW_FtdiDeviceIO.h"
#include "devices/transports/CDW_KoltDevice_GenericComIO.h"
#include "devices/transports/SerialLine.h"
#include "devices/transports/TDW_LogFile.h"
#include "platform/SerialPort.h"
#include "tests/devices/HpglParse.h"
#include "tests/devices/SerialTestPty.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::MasterCollector;
using kolt::test::PtyPair;

// The far end's modem lines. The writer's waits end when a line changes or their time is up, as
// the system's do; the test can wait until the writer is waiting.
class FakeModemLines : public kolt::platform::SerialModemLines {
 public:
  bool Get(int, int& bits) override {
    std::lock_guard<std::mutex> lock(mutex_);
    gets_ += 1;
    if (!hasLines_) {
      errno = ENOTTY;
      return false;
    }
    bits = lines_;
    // A far end whose buffer fills after a piece it was allowed to send.
    if (dropDsrAtGet_ == gets_) lines_ &= ~TIOCM_DSR;
    return true;
  }
  bool SetDtr(int, bool on) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!hasLines_) return false;
    lines_ = on ? (lines_ | TIOCM_DTR) : (lines_ & ~TIOCM_DTR);
    dtr_.push_back(on);
    return true;
  }
  void WaitForChange(int, int mask, int timeoutMs) override {
    std::unique_lock<std::mutex> lock(mutex_);
    const int before = lines_;
    waits_ += 1;
    waiting_.notify_all();
    changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return ((lines_ ^ before) & mask) != 0; });
  }

  void SetHasLines(bool has) {
    std::lock_guard<std::mutex> lock(mutex_);
    hasLines_ = has;
  }
  void SetDsr(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_ = on ? (lines_ | TIOCM_DSR) : (lines_ & ~TIOCM_DSR);
    changed_.notify_all();
  }
  // DSR falls right after the next look at it.
  void DropDsrAfterNextGet() {
    std::lock_guard<std::mutex> lock(mutex_);
    dropDsrAtGet_ = gets_ + 1;
  }
  // True once a writer waits for DSR (generously bounded so that a broken writer fails the test).
  bool WaitUntilWriterWaits() {
    std::unique_lock<std::mutex> lock(mutex_);
    return waiting_.wait_for(lock, std::chrono::seconds(20), [&] { return waits_ > 0; });
  }
  std::vector<bool> DtrHistory() {
    std::lock_guard<std::mutex> lock(mutex_);
    return dtr_;
  }
  bool DtrUp() {
    std::lock_guard<std::mutex> lock(mutex_);
    return (lines_ & TIOCM_DTR) != 0;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::condition_variable waiting_;
  bool hasLines_ = true;
  int lines_ = 0;
  int gets_ = 0;
  int waits_ = 0;
  int dropDsrAtGet_ = -1;
  std::vector<bool> dtr_;
};

class SerialHandshake : public kolt::test::DriverJobTest {
 protected:
  void SetUp() override {
    DriverJobTest::SetUp();
    ASSERT_TRUE(pty_.IsValid());
    SetSerialModemLines(&lines_);
    port_.type = kPortSerial;
    port_.path = pty_.SlavePath().c_str();
    settings_.flowControl = TDW_ConnectionSettings::kFlowDtrDsr;
    settings_.writeTimeout = 20000;
  }
  void TearDown() override {
    SetSerialModemLines(nullptr);
    DriverJobTest::TearDown();
  }
  // Bytes waiting at the master right now.
  std::string Pending() const {
    std::string data;
    char buffer[4096];
    pollfd ready{pty_.Master(), POLLIN, 0};
    while (::poll(&ready, 1, 0) == 1) {
      const ssize_t n = ::read(pty_.Master(), buffer, sizeof buffer);
      if (n <= 0) break;
      data.append(buffer, static_cast<std::size_t>(n));
    }
    return data;
  }

  PtyPair pty_;
  FakeModemLines lines_;
  TDW_DevicePort port_;
  TDW_ConnectionSettings settings_;
};

std::string MakeHandshakeJob(std::size_t size) {
  std::string job(size, '\0');
  for (std::size_t i = 0; i < size; ++i) job[i] = static_cast<char>('a' + i % 26);
  return job;
}

}  // namespace

TEST_F(SerialHandshake, DtrIsHeldWhileTheLineIsOpen) {
  CDW_KoltDevice_GenericComIO device(nullptr);
  device.SetPort(&port_);
  ASSERT_TRUE(device.Open(settings_));
  EXPECT_TRUE(lines_.DtrUp());
  EXPECT_TRUE(device.Close());
  EXPECT_FALSE(lines_.DtrUp());
  EXPECT_EQ(lines_.DtrHistory(), (std::vector<bool>{true, false}));

  // Without the handshake the modem lines are not touched.
  settings_.flowControl = TDW_ConnectionSettings::kFlowRtsCts;
  ASSERT_TRUE(device.Open(settings_));
  EXPECT_TRUE(device.Close());
  EXPECT_EQ(lines_.DtrHistory().size(), 2u);
}

TEST_F(SerialHandshake, AWriteWaitsWhileDsrIsLowAndCompletesWhenItRises) {
  CDW_KoltDevice_GenericComIO device(nullptr);
  device.SetPort(&port_);
  ASSERT_TRUE(device.Open(settings_));
  const std::string job = MakeHandshakeJob(3 * SerialLine::kDsrPieceSize + 10);
  int written = -1;
  auto writing = std::async(std::launch::async,
                            [&] { return device.Write(job.data(), static_cast<int>(job.size()), written); });
  ASSERT_TRUE(lines_.WaitUntilWriterWaits());
  EXPECT_EQ(Pending(), "");  // the writer waits before its first piece: nothing went out
  lines_.SetDsr(true);
  EXPECT_TRUE(writing.get());
  EXPECT_EQ(written, static_cast<int>(job.size()));
  EXPECT_EQ(pty_.ReadMaster(job.size()), job);
  EXPECT_TRUE(device.Close());
}

TEST_F(SerialHandshake, DsrFallingMidWriteHoldsTheRestBack) {
  CDW_FtdiDeviceIO device;  // the FTDI serial-driver route shares the line
  device.SetPort(&port_);
  ASSERT_TRUE(device.Open(settings_));
  lines_.SetDsr(true);
  lines_.DropDsrAfterNextGet();
  const std::string job = MakeHandshakeJob(2 * SerialLine::kDsrPieceSize);
  const std::size_t piece = SerialLine::kDsrPieceSize;
  int written = -1;
  auto writing = std::async(std::launch::async,
                            [&] { return device.Write(job.data(), static_cast<int>(job.size()), written); });
  ASSERT_TRUE(lines_.WaitUntilWriterWaits());
  EXPECT_EQ(pty_.ReadMaster(piece), job.substr(0, piece));
  EXPECT_EQ(Pending(), "");  // the second piece waits for DSR
  lines_.SetDsr(true);
  EXPECT_TRUE(writing.get());
  EXPECT_EQ(written, static_cast<int>(job.size()));
  EXPECT_EQ(pty_.ReadMaster(piece), job.substr(piece));
  EXPECT_TRUE(device.Close());
}

TEST_F(SerialHandshake, DsrHeldLowFailsTheWriteAfterTheTimeOut) {
  settings_.writeTimeout = 30;
  CDW_KoltDevice_GenericComIO serial(nullptr);
  serial.SetPort(&port_);
  ASSERT_TRUE(serial.Open(settings_));
  int written = -1;
  EXPECT_FALSE(serial.Write("PU0,0;", 6, written));
  EXPECT_EQ(written, 0);
  EXPECT_TRUE(serial.Close());

  CDW_FtdiDeviceIO ftdi;
  ftdi.SetPort(&port_);
  ASSERT_TRUE(ftdi.Open(settings_));
  written = 0;
  EXPECT_FALSE(ftdi.WriteBytewise("PU", 2, written));
  EXPECT_EQ(written, 0);
  EXPECT_TRUE(ftdi.Close());
  EXPECT_EQ(Pending(), "");
}

TEST_F(SerialHandshake, AJobToAMachineHoldingDsrLowEndsWithAWriteError) {
  cutter.settings.currentPortType = kPortSerial;
  cutter.settings.ports[kPortSerial] = port_;
  cutter.settings.connection.flowControl = TDW_ConnectionSettings::kFlowDtrDsr;
  cutter.settings.connection.writeTimeout = 30;
  struct Run {
    const char* label;
    bool dsr;
    int error;
  } runs[] = {
      {"DSR up", true, CDW_KoltDevice::kErrorNone},
      {"DSR held low", false, CDW_KoltDevice::kErrorWriteFailed},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.label);
    lines_.SetDsr(run.dsr);
    MasterCollector collector(pty_.Master());
    class : public CDW_KoltDeviceQel {
     protected:
      void Settle(int) override {}
    } driver;
    kolt::test::CutJob job(kolt::test::Shape::kSquare);
    job.Request(cutter.settings);
    EXPECT_EQ(driver.SendJob(&cutter.settings, nullptr), run.dsr);
    EXPECT_EQ(driver.error, run.error);
    const std::string bytes = run.dsr ? collector.FinishWhen([](const std::string& sent) {
      return sent.size() >= 9 && sent.compare(sent.size() - 9, 9, "PU0,0;PG;") == 0;
    })
                                      : collector.Finish();
    if (run.dsr) {
      ASSERT_GE(bytes.size(), 9u);
      EXPECT_EQ(bytes.substr(bytes.size() - 9), "PU0,0;PG;");
    } else {
      EXPECT_EQ(bytes, "");
    }
  }
}

TEST_F(SerialHandshake, APortWithoutModemLinesRefusesTheHandshake) {
  kolt::test::TempDir dir;
  TDW_LogFile log;
  log.SetFile(CDW_FilePath(dir.File("serial.txt").c_str()));
  lines_.SetHasLines(false);
  CDW_KoltDevice_GenericComIO device(nullptr);
  device.SetPort(&port_);
  device.SetLog(&log);
  EXPECT_FALSE(device.Open(settings_));
  EXPECT_FALSE(device.IsOpen());
  EXPECT_NE(kolt::test::ReadFileBytes(dir.File("serial.txt")).find("DTR/DSR needs modem lines"), std::string::npos);

  // The system's own lines: a pseudo-terminal has none.
  SetSerialModemLines(nullptr);
  for (int flow : {int{TDW_ConnectionSettings::kFlowDtrDsr},
                   TDW_ConnectionSettings::kFlowDtrDsr | TDW_ConnectionSettings::kFlowRtsCts}) {
    SCOPED_TRACE(flow);
    settings_.flowControl = flow;
    CDW_KoltDevice_GenericComIO serial(nullptr);
    serial.SetPort(&port_);
    EXPECT_FALSE(serial.Open(settings_));
    CDW_FtdiDeviceIO ftdi;
    ftdi.SetPort(&port_);
    EXPECT_FALSE(ftdi.Open(settings_));
  }
  // Without the handshake the same port opens.
  settings_.flowControl = TDW_ConnectionSettings::kFlowRtsCts;
  CDW_KoltDevice_GenericComIO plain(nullptr);
  plain.SetPort(&port_);
  EXPECT_TRUE(plain.Open(settings_));
}

TEST(SerialHandshakeWait, DsrWaitsBoundedByTheTimeOut) {
  FakeModemLines lines;
  lines.SetDsr(true);
  EXPECT_TRUE(kolt::platform::SerialWaitForDsr(lines, 3, 0));
  lines.SetDsr(false);
  errno = 0;
  EXPECT_FALSE(kolt::platform::SerialWaitForDsr(lines, 3, 20));
  EXPECT_EQ(errno, ETIMEDOUT);
  lines.SetHasLines(false);
  EXPECT_FALSE(kolt::platform::SerialWaitForDsr(lines, 3, 20));
  EXPECT_EQ(errno, ENOTTY);

  // Lines that cannot be read fail at once, also on the system's side.
  PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  int bits = 0;
  EXPECT_FALSE(kolt::platform::SystemSerialModemLines().Get(pty.Slave(), bits));
  EXPECT_FALSE(kolt::platform::SerialWaitForDsr(kolt::platform::SystemSerialModemLines(), pty.Slave(), 10000));
  // A wait on lines the driver cannot watch comes back instead of hanging.
  kolt::platform::SystemSerialModemLines().WaitForChange(pty.Slave(), TIOCM_DSR, 60000);
}
