// The one Qt application object of the process.
#pragma once

#include <cstdint>

// Creates the QApplication when none exists (argc/argv are kept for its lifetime); true when one
// exists afterwards. Must be called on the thread that becomes the main (interface) thread; every
// other call of this layer calls it when needed.
bool EnsureQtApplication(int argc = 0, char** argv = nullptr);
// True on the interface thread.
bool IsMainThread();
// Calls call on the interface thread once the event loop has handled what came before it (the
// windows' repaints asked for by then included) and delayMilliseconds have passed, from the
// program's main loop only: while a loop inside it runs (a modal dialog's, a drag's) the call
// waits for the main loop again.
void PostMainLoopIdleCall(void (*call)(), int delayMilliseconds);
// How many key presses and releases, button presses and releases and drag motions the
// interface has seen; any of them may have changed a document.
std::uint64_t GetUserInputCount();
