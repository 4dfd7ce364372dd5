// A benchmark program for the benchmark main's own test: one benchmark at three sizes that counts
// its runs, and one that reports an error.
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void BM_Sizes(benchmark::State& state) {
  long runs = 0;
  for (auto _ : state) ++runs;
  std::fprintf(stderr, "size %ld ran %ld\n", static_cast<long>(state.range(0)), runs);
}
BENCHMARK(BM_Sizes)->Arg(8)->Arg(64)->Arg(512);

void BM_Fails(benchmark::State& state) {
  for (auto _ : state) {
  }
  state.SkipWithError("no result");
}
BENCHMARK(BM_Fails);

}  // namespace
