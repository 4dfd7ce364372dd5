// The start-up log "KOLTLog.txt" on the Desktop, written only while the marker file "DoKoltLog.txt"
// lies there. One line per start-up stage, so that support can see where a start stopped. Main
// thread only.
#pragma once

class TDW_LogFile;

// The Desktop markers of a start and the keys held at launch: "DoKoltLog.txt" or Option asks for
// the log, "DoKoltReset.txt" or Control for the default settings. The one check both the
// application's start and the main window's use.
inline constexpr const char* kStartupLogMarker = "DoKoltLog.txt";
inline constexpr const char* kStartupResetMarker = "DoKoltReset.txt";
struct TDW_StartupMarkers {
  bool logMarker = false;    // the file lies on the Desktop
  bool resetMarker = false;
  bool logAsked = false;     // the marker, or Option held
  bool resetAsked = false;   // the marker, or Control held
};
TDW_StartupMarkers FindStartupMarkers();
// Deletes the marker of that name from the Desktop; false when it could not be deleted.
bool DeleteStartupMarker(const char* name);

// Starts a fresh log when FindStartupMarkers asks for one; false (and no log) otherwise.
bool OpenStartupLog();
// Turns the log on without the markers, appending to what this start wrote; true when it is on.
bool ActivateStartupLog();
// The log while it is on, else null.
TDW_LogFile* GetStartupLog();
bool IsStartupLogOn();
// One line (printf style); nothing when the log is off. Every line reaches the file at once.
void StartupLogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void CloseStartupLog();
