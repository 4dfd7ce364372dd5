// The program's outer control flow: start-up, the event loop and shutdown. Main thread only.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

class CDW_KoltMainWindow;
class CDW_XAppSplashScreen;

// What the command line asks of this run. Read before any window or Qt application exists.
struct TDW_CommandLine {
  bool exitNow = false;  // help, version or a bad option: end with exitStatus, start nothing
  int exitStatus = 0;    // 0, or 2 for a bad option
  std::vector<std::string> documents;  // the file arguments, as absolute paths, in order
};
// Reads argv: "-h"/"--help" and "--version" print to out, an unknown option names itself on err;
// other arguments (all of them after "--") are documents to open. Empty arguments are skipped.
TDW_CommandLine ParseCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err);
// The documents named on the command line of the running program. RunApplication hands each, in
// order, to the main window's OpenDocument once the window is shown (before the shown hook).
const std::vector<std::string>& GetStartupDocuments();

// Working folder, support folders, interface file, installer and language files, the interface
// language, cutter lists and settings, then the installer's cutter list file; true.
bool InitApplication();
// Splash, menu bar, help, the update check (on a worker thread), the main window, the command
// line's documents and the event loop; true after the loop has ended, false when the main window
// could not be made.
bool RunApplication();
// Frees the settings' lists, the cutter lists and the interface file; saves nothing; true.
bool ShutdownApplication();
// The whole program as main runs it: the command line, handlers, the three phases, handlers
// removed. Returns the process status (0; the command line's status when it ends the run).
int RunProgram(int argc, char** argv);

// Makes the program's main window (the workspace window stands on this library's main window);
// without one, or when it answers null, the plain main window is made. Set before RunApplication.
using TDW_MainWindowFactory = CDW_KoltMainWindow* (*)();
void SetMainWindowFactory(TDW_MainWindowFactory factory);
// The splash screen while the main window is being made (its start-up writes its steps there);
// null before and after.
CDW_XAppSplashScreen* GetStartupSplash();

// Called once the main window is shown, before the event loop starts (tests drive the program
// through it); null clears it.
using TDW_MainWindowShownHook = void (*)(CDW_KoltMainWindow* window);
void SetMainWindowShownHook(TDW_MainWindowShownHook hook);
