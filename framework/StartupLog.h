// The start-up log "KOLTLog.txt" on the Desktop, written only while the marker file "DoKoltLog.txt"
// lies there. One line per start-up stage, so that support can see where a start stopped. Main
// thread only.
#pragma once

// Starts a fresh log when the marker is on the Desktop; false (and no log) otherwise.
bool OpenStartupLog();
bool IsStartupLogOn();
// One line (printf style); nothing when the log is off. Every line reaches the file at once.
void StartupLogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void CloseStartupLog();
