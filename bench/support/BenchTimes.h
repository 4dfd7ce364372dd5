// A console report that keeps each repetition's time, and the median of those times: for the
// programs that print their own ratios after the report.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

// The console report, with every error counted and each repetition's seconds per iteration kept
// by the benchmark's name.
class BenchTimesReporter : public benchmark::ConsoleReporter {
 public:
  // Without colours, so that the ratios printed after the report stand on lines of their own.
  BenchTimesReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) {
        ++errors;
        continue;
      }
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      seconds[run.run_name.function_name].push_back(run.real_accumulated_time /
                                                    static_cast<double>(run.iterations));
    }
  }

  int errors = 0;
  std::map<std::string, std::vector<double>> seconds;
};

inline double BenchMedian(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
