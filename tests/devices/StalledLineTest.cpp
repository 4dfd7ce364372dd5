// Sends to a machine that stops taking data: a pseudo-terminal whose master nobody reads stands in
// for a Bluetooth RFCOMM link and a serial port. Every write ends with false within its bounded
// attempts, and a cancel from another thread ends a write that would otherwise wait for minutes.
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>

#include "devices/transports/CDW_BluetoothDevice.h"
#include "devices/transports/CDW_KoltDevice_GenericBluetooth.h"
#include "devices/transports/CDW_KoltDevice_GenericComIO.h"
#include "devices/transports/CDW_KoltUsb_Base.h"
#include "devices/transports/SerialLine.h"
#include "tests/devices/SerialTestPty.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using kolt::test::PtyPair;

// Far more than a pseudo-terminal buffers, so the line fills and stays full.
const std::string& BigJob() {
  static const std::string job(4 << 20, 'P');
  return job;
}

// A bound bigger than any honest run of the bounded attempts, yet far below a write that waits
// for ever (or for the minutes a cancel test's attempts would take).
constexpr auto kGenerousBound = std::chrono::seconds(30);

// One RFCOMM tty (a link to the pty's slave) under a Bluetooth adapter in a fake sysfs tree.
class StalledLine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty_.IsValid());
    roots_.sysfs = dir_.File("sys");
    roots_.dev = dir_.File("dev");
    fs::create_directories(roots_.dev);
    fs::create_directories(roots_.sysfs + "/class/tty/rfcomm0");
    fs::create_directories(roots_.sysfs + "/class/bluetooth/hci0");
    fs::create_symlink(pty_.SlavePath(), roots_.dev + "/rfcomm0");
    SetSerialDiscoveryRoots(roots_);
  }
  void TearDown() override { SetSerialDiscoveryRoots(kolt::platform::SerialDiscoveryRoots{}); }

  TDW_DevicePort Port(int type, const std::string& path) const {
    TDW_DevicePort port;
    port.type = type;
    port.path = path.c_str();
    return port;
  }

  // Runs the write on a worker; the answer, once the worker ended within the bound.
  template <typename Write>
  static bool EndsWithin(Write write, bool& answer) {
    auto done = std::async(std::launch::async, write);
    if (done.wait_for(kGenerousBound) != std::future_status::ready) {
      ADD_FAILURE() << "the write did not end";
      done.wait();  // lets the worker finish before the line goes away
      return false;
    }
    answer = done.get();
    return true;
  }

  // Blocks until the master has bytes to read: the writer filled the line.
  bool WaitUntilLineHoldsData() const {
    pollfd waiting{pty_.Master(), POLLIN, 0};
    return ::poll(&waiting, 1, static_cast<int>(std::chrono::milliseconds(kGenerousBound).count())) == 1;
  }

  PtyPair pty_;
  kolt::test::TempDir dir_;
  kolt::platform::SerialDiscoveryRoots roots_;
};

// A Bluetooth device that says when its first write attempt came back, so that a cancel can be
// sent while the next attempts wait for room that never comes.
class SignallingBluetooth : public CDW_BluetoothDevice {
 public:
  bool WriteOnce(const void* data, int length, int& written) override {
    const bool ok = CDW_BluetoothDevice::WriteOnce(data, length, written);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++calls_;
    }
    called_.notify_all();
    return ok;
  }
  bool WaitForCalls(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return called_.wait_for(lock, kGenerousBound, [&] { return calls_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable called_;
  int calls_ = 0;
};

}  // namespace

TEST_F(StalledLine, ABluetoothWriteToALinkThatStopsTakingDataFailsAfterItsAttempts) {
  const TDW_DevicePort port = Port(kPortBluetooth, roots_.dev + "/rfcomm0");
  CDW_BluetoothDevice device;
  device.SetPort(&port);
  ASSERT_TRUE(device.Open(TDW_ConnectionSettings{}));
  device.SetWriteAttemptMs(50);  // short attempts keep the test quick; the count of ten stays
  int written = -1;
  bool answer = true;
  ASSERT_TRUE(EndsWithin(
      [&] { return device.Write(BigJob().data(), static_cast<int>(BigJob().size()), written); }, answer));
  EXPECT_FALSE(answer);
  EXPECT_GT(written, 0);  // what the line held went out
  EXPECT_LT(written, static_cast<int>(BigJob().size()));
  EXPECT_TRUE(EndsWithin([&] { return device.Close(); }, answer));  // the drain gives up as well
}

TEST_F(StalledLine, ACancelEndsAStalledBluetoothWriteAtOnce) {
  const TDW_DevicePort port = Port(kPortBluetooth, roots_.dev + "/rfcomm0");
  SignallingBluetooth device;
  device.SetPort(&port);
  ASSERT_TRUE(device.Open(TDW_ConnectionSettings{}));
  // Ten attempts of ten minutes each: only the cancel can end this write within the bound.
  device.SetWriteAttemptMs(600000);
  int written = -1;
  auto done = std::async(std::launch::async, [&] {
    return device.Write(BigJob().data(), static_cast<int>(BigJob().size()), written);
  });
  // The first call filled the line; the second one waits for room.
  ASSERT_TRUE(device.WaitForCalls(1));
  device.Cancel();
  ASSERT_EQ(done.wait_for(kGenerousBound), std::future_status::ready) << "the cancel did not reach the write";
  EXPECT_FALSE(done.get());
  EXPECT_LT(written, static_cast<int>(BigJob().size()));
  device.ClearCancel();
  bool closed = false;
  device.SetWriteAttemptMs(50);
  EXPECT_TRUE(EndsWithin([&] { return device.Close(); }, closed));
}

TEST_F(StalledLine, TheGenericBluetoothTransportPassesTheCancelToItsLink) {
  CDW_KoltDevice_GenericBluetooth transport(nullptr);
  const TDW_DevicePort port = Port(kPortBluetooth, roots_.dev + "/rfcomm0");
  transport.SetPort(&port);
  ASSERT_TRUE(transport.Open(TDW_ConnectionSettings{}));
  int written = -1;
  auto done = std::async(std::launch::async, [&] {
    return transport.Write(BigJob().data(), static_cast<int>(BigJob().size()), written);
  });
  ASSERT_TRUE(WaitUntilLineHoldsData());
  transport.Cancel();  // well inside the first of ten one-second attempts
  ASSERT_EQ(done.wait_for(kGenerousBound), std::future_status::ready);
  EXPECT_FALSE(done.get());
  transport.ClearCancel();
}

TEST_F(StalledLine, ASerialWriteToALineThatStopsTakingDataFailsOrIsCancelled) {
  const TDW_DevicePort port = Port(kPortSerial, pty_.SlavePath());
  {
    CDW_KoltDevice_GenericComIO transport(nullptr);
    transport.SetPort(&port);
    ASSERT_TRUE(transport.Open(TDW_ConnectionSettings{}));
    transport.SetWriteAttemptMs(50);
    int written = -1;
    bool answer = true;
    ASSERT_TRUE(EndsWithin(
        [&] { return transport.Write(BigJob().data(), static_cast<int>(BigJob().size()), written); }, answer));
    EXPECT_FALSE(answer);
    EXPECT_GT(written, 0);
    EXPECT_TRUE(EndsWithin([&] { return transport.Close(); }, answer));
  }
  // What the first transport left on the line is thrown away with it.
  char drop[65536];
  while (::read(pty_.Master(), drop, sizeof drop) > 0) {
    pollfd more{pty_.Master(), POLLIN, 0};
    if (::poll(&more, 1, 0) != 1) break;
  }
  CDW_KoltDevice_GenericComIO transport(nullptr);
  transport.SetPort(&port);
  ASSERT_TRUE(transport.Open(TDW_ConnectionSettings{}));
  transport.SetWriteAttemptMs(600000);
  int written = -1;
  auto done = std::async(std::launch::async, [&] {
    return transport.Write(BigJob().data(), static_cast<int>(BigJob().size()), written);
  });
  ASSERT_TRUE(WaitUntilLineHoldsData());
  transport.Cancel();
  ASSERT_EQ(done.wait_for(kGenerousBound), std::future_status::ready) << "the cancel did not reach the write";
  EXPECT_FALSE(done.get());
  transport.ClearCancel();
  transport.SetWriteAttemptMs(50);
  bool closed = false;
  EXPECT_TRUE(EndsWithin([&] { return transport.Close(); }, closed));
}

// The send's cancel flag reaches the write through the connection holder, as a driver hands it
// the progress window's flag.
TEST_F(StalledLine, TheCancelFlagGivenToTheHolderEndsTheCurrentDevicesWrite) {
  class Holder : public CDW_KoltUsb_Base {
   public:
    bool FindForCutter(CDW_KoltCutter*) override { return false; }
  } holder;
  const TDW_DevicePort port = Port(kPortSerial, pty_.SlavePath());
  ASSERT_TRUE(holder.OpenSerialPort(&port));
  ASSERT_TRUE(holder.Open(TDW_ConnectionSettings{}));
  holder.GetCurrentDevice()->SetWriteAttemptMs(600000);
  std::atomic<bool> cancelled{false};
  holder.SetCancelSource(&cancelled);
  int written = -1;
  auto done = std::async(std::launch::async, [&] {
    return holder.Write(BigJob().data(), static_cast<int>(BigJob().size()), written);
  });
  ASSERT_TRUE(WaitUntilLineHoldsData());
  cancelled = true;
  ASSERT_EQ(done.wait_for(kGenerousBound), std::future_status::ready) << "the cancel did not reach the write";
  EXPECT_FALSE(done.get());
  holder.SetCancelSource(nullptr);
  holder.GetCurrentDevice()->SetWriteAttemptMs(50);
  bool closed = false;
  EXPECT_TRUE(EndsWithin([&] { return holder.Close(); }, closed));
}
