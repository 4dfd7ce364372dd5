// Spreads independent pieces of tracing work over the cores: the fitting of every path, the
// layers of a colour trace. The work of each index must touch nothing another index touches, so
// that the result is that of one thread doing the indices in order.
#pragma once

#include <cstddef>
#include <functional>

// The number of threads a trace uses for a request: requested itself when above 0, otherwise one
// per core this process may run on (at least 1).
int TraceThreadCount(int requested);

// Runs work(begin, end) over the ranges of grain indices (the last one maybe shorter) that together
// cover [0, count), each once, on at most threads threads (the calling one among them; see
// TraceThreadCount for 0). Ranges are handed out in order as threads come free. An exception thrown by work
// stops the handing out and is thrown again here, after every thread has finished.
void TraceParallelFor(std::size_t count, int threads, std::size_t grain,
                      const std::function<void(std::size_t begin, std::size_t end)>& work);
