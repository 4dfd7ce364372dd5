// Growth of the bit stream's buffer and of the bit reader's chunked loading. Time per byte stays
// flat as the size grows (reported complexity O(N)): buffers grow geometrically, never by copying
// everything on every append.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/CDW_BitReader.h"
#include "base/CDW_BitStream.h"

namespace {

void BM_StreamByteWrites(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    CDW_BitStreamLittleEndian stream;
    for (std::size_t i = 0; i < bytes; ++i) stream.WriteUInt8(static_cast<unsigned char>(i));
    benchmark::DoNotOptimize(stream.GetData());
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StreamByteWrites)->RangeMultiplier(4)->Range(1 << 12, 1 << 24)->Complexity(benchmark::oN);

// Many small WriteBytes calls: the case where growing to exactly the new size would copy the whole
// buffer on every call.
void BM_StreamSmallBlocks(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  const std::vector<unsigned char> block(13, 0x5A);
  for (auto _ : state) {
    CDW_BitStream stream;
    for (std::size_t written = 0; written < bytes; written += block.size()) {
      stream.WriteBytes(block.data(), static_cast<int>(block.size()));
    }
    benchmark::DoNotOptimize(stream.GetData());
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StreamSmallBlocks)->RangeMultiplier(4)->Range(1 << 12, 1 << 24)->Complexity(benchmark::oN);

void BM_StreamBitFields(benchmark::State& state) {
  const auto fields = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    CDW_BitStreamBigEndian stream;
    for (std::size_t i = 0; i < fields; ++i) stream.WriteBits(static_cast<unsigned>(i), 5);
    stream.StorePartialByte();
    benchmark::DoNotOptimize(stream.GetData());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StreamBitFields)->RangeMultiplier(4)->Range(1 << 12, 1 << 22)->Complexity(benchmark::oN);

// Reading a file chunk by chunk to its end: every chunk enlarges the loaded data.
void BM_ReaderChunkedFile(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  FILE* file = std::tmpfile();
  if (!file) {
    state.SkipWithError("no temporary file");
    return;
  }
  const std::string data(bytes, 'k');
  std::fwrite(data.data(), 1, data.size(), file);
  for (auto _ : state) {
    std::rewind(file);
    CDW_BitReaderLittleEndian reader;
    reader.AttachFile(file, static_cast<std::uint32_t>(bytes), 0);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < bytes / 4; ++i) sum += reader.ReadUInt32();
    benchmark::DoNotOptimize(sum);
  }
  std::fclose(file);
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReaderChunkedFile)->RangeMultiplier(4)->Range(1 << 14, 1 << 26)->Complexity(benchmark::oN);

}  // namespace
