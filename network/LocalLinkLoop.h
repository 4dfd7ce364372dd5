// The event loop of the local-network link: the listening and connected sockets and the dns_sd
// descriptors are watched here, and the main window pumps it from its event loop. Calls that
// other threads (the cut worker) make on the servers are marshalled to the thread that pumps.
//
// Threading: watches are added, removed and dispatched on the loop thread only; RunOnLoopThread
// may be called from any thread.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>

namespace local_link {

// Events of a watched descriptor.
enum : unsigned { kWatchReadable = 1, kWatchWritable = 2, kWatchError = 4 };

using WatchHandler = std::function<void(int fd, unsigned events)>;

// Starts watching fd for the events (kWatchReadable, kWatchWritable); a second call for the same
// fd replaces the handler and the events. The handler is called on the loop thread.
void Watch(int fd, unsigned events, WatchHandler handler);
void Unwatch(int fd);
bool IsWatched(int fd);

// Waits up to timeoutMs (0: only what is ready now) for watched events and runs their handlers
// and the marshalled calls; the number of handlers run. Nested calls (a resolve waiting inside a
// handler) are allowed.
int Pump(int timeoutMs);

// Makes the calling thread the loop thread (the thread that pumps).
void BindLoopThread();
bool IsLoopThread();

// Runs call on the loop thread, from Pump, once delayMs have passed; an id for CancelTimer. Pump
// waits no longer than the next timer is due. Loop thread only.
int RunAfter(int delayMs, std::function<void()> call);
void CancelTimer(int id);

// Runs call on the loop thread and waits for it. Runs it at once on the loop thread, and when no
// loop thread is bound. False when the loop thread did not take it within timeoutMs.
bool RunOnLoopThread(const std::function<void()>& call, int timeoutMs = 60000);

// Diagnostic lines: fixed English texts with event names and sizes, never payload bytes. The
// sink is null (nothing written) until one is set.
using LogSink = std::function<void(const std::string& line)>;
void SetLogSink(LogSink sink);
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace local_link
