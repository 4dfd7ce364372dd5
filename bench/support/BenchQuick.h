// The shared run of a benchmark program, and whether it runs with --quick (set before any
// benchmark runs).
#pragma once

// True in a quick run: a benchmark whose size is fixed in its code takes a small one instead.
bool BenchQuick();

// Google Benchmark's flags plus --quick (the first size of each benchmark, one short run); runs the
// registered benchmarks and answers the exit status: 1 when one reported an error, 2 for a bad flag.
int RunBenchmarkMain(int argc, char** argv);

// Takes every `flag` out of argv (argc shrinks; argv[0] is never taken) and answers whether one was
// there: for the programs that choose their sizes or options before the shared run.
bool TakeBenchFlag(int& argc, char** argv, const char* flag);
