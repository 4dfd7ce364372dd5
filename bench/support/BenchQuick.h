// Whether the benchmark program runs with --quick (set by its main before any benchmark runs).
#pragma once

// True in a quick run: a benchmark whose size is fixed in its code takes a small one instead.
bool BenchQuick();
