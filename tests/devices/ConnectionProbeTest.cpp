// The connection test of the Qel and Vantor drivers over a serial port whose far end a thread of
// the test plays: the identification query goes out, a reply up to its carriage return is the
// machine's answer, silence is no answer, and a port that does not open is no machine; the
// connection settings are the model's own again afterwards.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "devices/drivers/CDW_KoltDeviceQel.h"
#include "devices/drivers/CDW_KoltDeviceQelVantor.h"
#include "tests/devices/HpglParse.h"
#include "tests/devices/SerialTestPty.h"

namespace {

using kolt::test::PtyPair;

// The machine: keeps what arrives and, once the query has come, writes its reply (if any).
class Responder {
 public:
  Responder(int master, std::string reply) : master_(master), reply_(std::move(reply)), thread_([this] { Run(); }) {}
  ~Responder() {
    stop_ = true;
    thread_.join();
  }
  std::string Received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }

 private:
  void Run() {
    char buffer[256];
    bool answered = false;
    while (!stop_) {
      pollfd waiting{master_, POLLIN, 0};
      if (::poll(&waiting, 1, 20) != 1) continue;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) return;
      std::lock_guard<std::mutex> lock(mutex_);
      received_.append(buffer, static_cast<std::size_t>(n));
      if (!answered && !reply_.empty() && received_.find("OI;") != std::string::npos) {
        answered = true;
        if (::write(master_, reply_.data(), reply_.size()) != static_cast<ssize_t>(reply_.size())) return;
      }
    }
  }

  int master_;
  std::string reply_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string received_;
  std::thread thread_;
};

class ConnectionProbe : public kolt::test::DriverJobTest {
 protected:
  void UsePort(const std::string& path) {
    CDW_KoltCutterSettings& s = cutter.settings;
    s.currentPortType = kPortSerial;
    TDW_DevicePort port;
    port.type = kPortSerial;
    port.path = path.c_str();
    s.SetCurrentPort(&port);
  }
};

TEST_F(ConnectionProbe, TheQueryIsAnsweredOrNotOrThePortDoesNotOpen) {
  struct Case {
    const char* name;
    bool vantor;
    bool port;  // a live port, else a path with nothing there
    std::string reply;
    CDW_KoltDevice::ConnectionProbe result;
    std::string answer;
  } cases[] = {
      {"Qel answers", false, true, "QEL Felmor\r", CDW_KoltDevice::kProbeAnswered, "QEL Felmor"},
      {"Qel answers with line noise", false, true, "\x11  QEL Felmor \r\n", CDW_KoltDevice::kProbeAnswered,
       "QEL Felmor"},
      {"Vantor answers", true, true, "Vantor 24\n", CDW_KoltDevice::kProbeAnswered, "Vantor 24"},
      {"Qel is silent", false, true, "", CDW_KoltDevice::kProbeNoAnswer, ""},
      {"Qel's port does not open", false, false, "", CDW_KoltDevice::kProbeNotFound, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    UsePort(c.port ? pty.SlavePath() : dir.File("no-such-tty"));
    const TDW_ConnectionSettings before = cutter.settings.connection;
    Responder machine(pty.Master(), c.reply);
    CDW_KoltDeviceQel qel;
    CDW_KoltDeviceQelVantor vantor;
    CDW_KoltDevice& driver = c.vantor ? static_cast<CDW_KoltDevice&>(vantor) : qel;
    std::string answer = "left over";
    EXPECT_EQ(driver.ProbeConnection(nullptr, answer), c.result);
    EXPECT_EQ(answer, c.answer);
    if (c.port) EXPECT_EQ(machine.Received(), std::string(c.vantor ? "\x1B.R99:" : "") + "IN;OI;");
    EXPECT_EQ(cutter.settings.connection.vmin, before.vmin);
    EXPECT_EQ(cutter.settings.connection.vtime, before.vtime);
    EXPECT_EQ(cutter.settings.connection.timeout, before.timeout);
    EXPECT_FALSE(driver.open);
  }
}

}  // namespace
