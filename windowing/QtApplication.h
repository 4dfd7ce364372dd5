// The one Qt application object of the process.
#pragma once

// Creates the QApplication when none exists (argc/argv are kept for its lifetime); true when one
// exists afterwards. Must be called on the thread that becomes the main (interface) thread; every
// other call of this layer calls it when needed.
bool EnsureQtApplication(int argc = 0, char** argv = nullptr);
// True on the interface thread.
bool IsMainThread();
