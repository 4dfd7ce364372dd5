// Sending a prepared Qel cut job over a serial pseudo-terminal whose far side reads at the pace
// of a 115,200-baud line. "line_share" is the line rate the send kept from the first byte to the
// last (1.0 keeps the line busy the whole time); a driver that stalls between writes shows below.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "devices/drivers/CDW_KoltDeviceQel.h"
#include "devices/drivers/TDW_CutColorJob.h"
#include "devices/drivers/TDW_CutToolParams.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

constexpr double kSendBaud = 115200.0;
constexpr double kSendBytesPerSecond = kSendBaud / 10.0;  // start, eight data bits, stop

class CutSendBenchCutter : public CDW_KoltCutter {
 public:
  CDW_KoltCutterSettings settings;
  int GetKind() const override { return 0; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }
};

class CutSendBenchDriver : public CDW_KoltDeviceQel {
 protected:
  void Settle(int) override {}
};

// The machine: takes bytes no faster than the line delivers them, noting the first and last.
struct CutSendBenchPeer {
  int master = -1;
  std::atomic<bool> stop{false};
  std::atomic<std::size_t> received{0};
  std::chrono::steady_clock::time_point first, last;

  void Run() {
    char buffer[4096];
    bool started = false;
    while (!stop.load()) {
      std::size_t allowed = 1;  // the first byte starts the clock
      if (started) {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
        const double due = 1.0 + elapsed * kSendBytesPerSecond - static_cast<double>(received);
        if (due < 1.0) {
          std::this_thread::sleep_for(std::chrono::microseconds(500));
          continue;
        }
        allowed = std::min(sizeof buffer, static_cast<std::size_t>(due));
      }
      pollfd waiting{master, POLLIN, 0};
      if (::poll(&waiting, 1, 20) != 1) continue;
      const ssize_t n = ::read(master, buffer, allowed);
      if (n <= 0) {
        // No slave side open yet (or between opens): the master reports a hang-up.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      if (!started) {
        first = std::chrono::steady_clock::now();
        started = true;
      }
      received += static_cast<std::size_t>(n);
      last = std::chrono::steady_clock::now();
    }
  }
};

void BM_SendOverPty(benchmark::State& state) {
  TDW_CutToolParams::Shared().Reset();
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  CutSendBenchCutter cutter;
  CDW_KoltCutterSettings& settings = cutter.settings;
  settings.unitsPerInchX = settings.unitsPerInchY = 1016;
  settings.currentPortType = kPortSerial;
  settings.ports[kPortSerial].type = kPortSerial;
  settings.ports[kPortSerial].path = ::ptsname(master);
  settings.connection.baudRate = static_cast<int>(kSendBaud);
  settings.connection.flowControl = 0;
  SetCurrentCutter(&cutter);

  // 120 circles: about three seconds of line time.
  TDW_KoltDocument document;
  TDW_CutColorJob job;
  TDW_CutJobList list;
  for (int i = 0; i < 120; ++i) {
    auto* circle = new CDW_KoltPath();
    const double x = 24 + (i % 12) * 40.0, y = 24 + (i / 12) * 40.0;
    circle->AddCircle(x, y, x + 32, y + 32);
    circle->closed = 1;
    auto* object = new CDW_KoltObjectShape();
    object->GetPathList()->AppendPath(circle);
    object->UpdateBoundsFromPaths();
    job.objects.push_back(object);
  }
  settings.jobDocument = &document;
  settings.jobColorJob = &job;
  settings.jobList = &list;

  double share = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    CutSendBenchPeer peer;
    peer.master = master;
    std::thread reader([&peer] { peer.Run(); });
    CutSendBenchDriver driver;
    const bool sent = driver.SendJob(&settings, nullptr);
    // The send returns once the last bytes are in the terminal's buffer; the peer still reads them.
    std::size_t previous = static_cast<std::size_t>(-1);
    while (peer.received != previous) {
      previous = peer.received;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    peer.stop = true;
    reader.join();
    if (!sent) {
      state.SkipWithError("the send failed");
      break;
    }
    bytes = peer.received;
    const double span = std::chrono::duration<double>(peer.last - peer.first).count();
    share = span > 0 ? static_cast<double>(bytes) / kSendBytesPerSecond / span : 0;
  }
  SetCurrentCutter(nullptr);
  for (CDW_KoltObject* object : job.objects) delete object;
  ::close(master);
  state.counters["job_bytes"] = static_cast<double>(bytes);
  state.counters["line_share"] = share;
}

BENCHMARK(BM_SendOverPty)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
