// Throughput of the serial transport over a pseudo-terminal pair against the line rate the job
// is configured for: a job written through the transport while a reader drains the other side.
// "line_rate_ratio" above 1 means the transport would keep a real line of that rate saturated.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "devices/transports/CDW_KoltDevice_GenericComIO.h"

namespace {

constexpr std::size_t kJobBytes = 1 << 20;

// Reads everything the master side gets until told to stop.
void Drain(int master, std::atomic<bool>& stop) {
  char buffer[65536];
  while (!stop.load()) {
    pollfd waiting{master, POLLIN, 0};
    if (::poll(&waiting, 1, 50) == 1 && ::read(master, buffer, sizeof buffer) <= 0) break;
  }
}

void BM_SerialJob(benchmark::State& state) {
  const int baudRate = static_cast<int>(state.range(0));
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  TDW_DevicePort port;
  port.type = kPortSerial;
  port.path = ::ptsname(master);
  CDW_KoltDevice_GenericComIO device(nullptr);
  device.SetPort(&port);
  TDW_ConnectionSettings settings;
  settings.baudRate = baudRate;
  settings.flowControl = 0;
  if (!device.Open(settings)) {
    state.SkipWithError("open failed");
    ::close(master);
    return;
  }
  std::atomic<bool> stop{false};
  std::thread reader(Drain, master, std::ref(stop));
  const std::string job(kJobBytes, 'P');
  for (auto _ : state) {
    int written = 0;
    if (!device.Write(job.data(), static_cast<int>(job.size()), written)) {
      state.SkipWithError("write failed");
      break;
    }
    benchmark::DoNotOptimize(written);
  }
  stop = true;
  reader.join();
  device.Close();
  ::close(master);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kJobBytes));
  // Ten bits per byte on the line (start, eight data bits, stop).
  state.counters["line_rate_ratio"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kJobBytes * 10.0 / baudRate, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_SerialJob)
    ->Arg(9600)
    ->Arg(38400)
    ->Arg(115200)
    ->Arg(250000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
