// Reassembling one 16 MB frame of the local-network link fed in 64 KB blocks, next to a plain
// copy of the same bytes in the same blocks: the receiver's geometric growth keeps it within a
// small factor (the goal is 3x) of the copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "network/CDW_KoltLocalNetworkCommand.h"
#include "network/TDW_LocalLinkReceiver.h"

namespace {

constexpr std::size_t kFramePayload = std::size_t{16} << 20;
constexpr std::size_t kFrameBlock = std::size_t{64} << 10;

std::vector<std::uint8_t> MakeFrame() {
  // A name no command is made for: only the reassembly is measured.
  const std::string header = "cmd:blob;" + std::to_string(kFramePayload) + ";";
  std::vector<std::uint8_t> frame(header.begin(), header.end());
  frame.resize(header.size() + kFramePayload);
  for (std::size_t i = header.size(); i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 131);
  return frame;
}

void BM_LinkReassembly(benchmark::State& state) {
  const std::vector<std::uint8_t> frame = MakeFrame();
  int completed = 0;
  for (auto _ : state) {
    TDW_LocalLinkReceiver receiver;
    for (std::size_t at = 0; at < frame.size(); at += kFrameBlock)
      receiver.Feed(frame.data() + at, std::min(kFrameBlock, frame.size() - at));
    completed += receiver.GetState() == TDW_LocalLinkReceiver::kDone;
  }
  if (completed != static_cast<int>(state.iterations())) state.SkipWithError("the frame did not complete");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_LinkReassembly)->Unit(benchmark::kMillisecond);

// The yardstick: the same bytes copied block by block into one buffer of the final size.
void BM_LinkPlainCopy(benchmark::State& state) {
  const std::vector<std::uint8_t> frame = MakeFrame();
  for (auto _ : state) {
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[frame.size()]);
    for (std::size_t at = 0; at < frame.size(); at += kFrameBlock)
      std::memcpy(copy.get() + at, frame.data() + at, std::min(kFrameBlock, frame.size() - at));
    benchmark::DoNotOptimize(copy.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_LinkPlainCopy)->Unit(benchmark::kMillisecond);

}  // namespace
