// The program's outer control flow: start-up, the event loop and shutdown. Main thread only.
#pragma once

class CDW_KoltMainWindow;

// Working folder, support folders, interface file, installer and language files, the interface
// language, cutter lists and settings; true.
bool InitApplication();
// Splash, menu bar, help, the update check (on a worker thread), the main window and the event
// loop; true after the loop has ended, false when the main window could not be made.
bool RunApplication();
// Frees the settings' lists, the cutter lists and the interface file; saves nothing; true.
bool ShutdownApplication();
// The whole program as main runs it: handlers, the three phases, handlers removed. Returns the
// process status (0).
int RunProgram(int argc, char** argv);

// Called once the main window is shown, before the event loop starts (tests drive the program
// through it); null clears it.
using TDW_MainWindowShownHook = void (*)(CDW_KoltMainWindow* window);
void SetMainWindowShownHook(TDW_MainWindowShownHook hook);
