// The body of every benchmark program's main (bench/support/BenchMain.cpp calls it; a program
// that registers its benchmarks in a main of its own calls it after). Beyond Google Benchmark's own flags it takes --quick: the
// first (smallest) size of each benchmark only, timed for as little as one run, so that the test
// command can run every benchmark in little time. Either way the program exits with 1 when a
// benchmark reported an error (SkipWithError), which Google Benchmark alone prints and forgets.
// Output formats: console and json.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/BenchQuick.h"

namespace {

bool gQuick = false;

// Passes every run on to the reporter it stands in for and counts the runs that failed.
template <class Reporter>
class ErrorCountingReporter : public Reporter {
 public:
  using Reporter::Reporter;
  void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs) override {
    for (const auto& run : runs) {
      if (run.error_occurred) ++errors;
    }
    Reporter::ReportRuns(runs);
  }
  int errors = 0;
};

// Collects the names that --benchmark_list_tests prints.
class NameListReporter : public benchmark::ConsoleReporter {
 public:
  NameListReporter() { SetOutputStream(&names); }
  std::ostringstream names;
};

std::string EscapeForRegex(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (std::strchr(".^$|()[]{}*+?\\", c) != nullptr) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// The first instance of each benchmark among those the filter selects, as an exact-name filter;
// sizes are registered smallest first.
std::string FirstSizeFilter(char* program, const std::string& filter) {
  std::string listFlag = "--benchmark_list_tests=true";
  std::string filterFlag = "--benchmark_filter=" + filter;
  std::vector<char*> arguments = {program, listFlag.data(), filterFlag.data(), nullptr};
  int count = 3;
  benchmark::Initialize(&count, arguments.data());
  NameListReporter lister;
  benchmark::RunSpecifiedBenchmarks(&lister);
  std::set<std::string> families;
  std::string names;
  std::istringstream lines(lister.names.str());
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    if (!families.insert(line.substr(0, line.find('/'))).second) continue;
    if (!names.empty()) names += '|';
    names += EscapeForRegex(line);
  }
  return names.empty() ? filter : "^(" + names + ")$";
}

template <class Reporter, class... Options>
int RunAll(Options... options) {
  ErrorCountingReporter<Reporter> reporter(options...);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.errors == 0 ? 0 : 1;
}

}  // namespace

bool BenchQuick() { return gQuick; }

bool TakeBenchFlag(int& argc, char** argv, const char* flag) {
  bool found = false;
  int kept = argc > 0 ? 1 : 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) {
      found = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return found;
}

int RunBenchmarkMain(int argc, char** argv) {
  bool quick = false;
  std::string format = "console";
  bool color = isatty(STDOUT_FILENO) != 0;
  std::vector<char*> arguments;
  for (int i = 0; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--quick") {
      quick = true;
      continue;
    }
    if (argument.starts_with("--benchmark_format=")) format = argument.substr(19);
    if (argument.starts_with("--benchmark_color="))
      color = argument.substr(18) != "false" && argument.substr(18) != "no";
    arguments.push_back(argv[i]);
  }
  int count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 2;
  gQuick = quick;
  if (quick) {
    const std::string filter = FirstSizeFilter(argv[0], benchmark::GetBenchmarkFilter());
    std::string listFlag = "--benchmark_list_tests=false";
    std::string timeFlag = "--benchmark_min_time=0.000001";
    std::string repetitionsFlag = "--benchmark_repetitions=1";
    std::vector<char*> quickArguments = {argv[0], listFlag.data(), timeFlag.data(), repetitionsFlag.data(),
                                         nullptr};
    int quickCount = 4;
    benchmark::Initialize(&quickCount, quickArguments.data());
    benchmark::SetBenchmarkFilter(filter);
  }
  if (format == "json") return RunAll<benchmark::JSONReporter>();
  return RunAll<benchmark::ConsoleReporter>(color ? benchmark::ConsoleReporter::OO_Defaults
                                                  : benchmark::ConsoleReporter::OO_Tabular);
}
