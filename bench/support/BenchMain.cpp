// The main of every benchmark program that has none of its own.
#include "bench/support/BenchQuick.h"

int main(int argc, char** argv) { return RunBenchmarkMain(argc, argv); }
