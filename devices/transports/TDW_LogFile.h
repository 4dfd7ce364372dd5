// A plain-text support log: the start-up log, the drivers' logs of what they send, the online
// account's log. Every Write opens the file for appending, puts any pending text first, then the
// message and a line break, and closes it again, so a crash or a hang loses nothing. Not locked:
// one thread at a time (the send worker or the main thread).
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

#include "base/CDW_FilePath.h"

class TDW_LogFile {
 public:
  TDW_LogFile() = default;
  // Closes the log (see Close).
  ~TDW_LogFile() { Close(); }
  TDW_LogFile(const TDW_LogFile&) = default;
  TDW_LogFile& operator=(const TDW_LogFile&) = default;

  // Sets the file and clears the fresh/dated flags; with create the file is made anew (empty).
  // False only when it then cannot be opened for writing.
  bool Open(const CDW_FilePath& path, bool create);
  // Sets the file; the next Write starts it anew.
  bool SetFile(const CDW_FilePath& path);
  // The next Write moves the log to a name carrying the local date and time, once.
  void RequestDatedName();
  bool IsEnabled() const { return !path_.empty(); }
  // Asks for a copy of the log under a dated name when it is closed, unless one was saved already:
  // a transport that saw a line fail keeps the evidence past the next run.
  void KeepOnClose();
  bool IsKeptOnClose() const { return keepOnClose_; }
  // Ends the current file: saves the copy KeepOnClose asked for (when the file exists). Setting a
  // new file and destruction close the log too. The log stays usable.
  void Close();

  // Formats one message and appends it with a line break. Dropped (the pending text stays) when
  // there is no file to append to.
  void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void WriteArgs(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
  // Keeps a formatted line for the next Write without touching the file.
  void Append(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void AppendArgs(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

  // Marks the current tick count (sixtieths of a second) and answers it.
  std::uint32_t StartTiming();
  // Writes the seconds since the mark as "%f sec\n"; with reset the mark moves to now.
  void LogElapsed(bool reset);

  const std::string& GetPending() const { return pending_; }
  const std::string& GetFilePath() const { return path_; }

  // "<name>_<y>-<m>-<d>-<h>-<min>-<s>.<extension>" in the log's folder, numbers without leading zeros.
  static std::string DatedPath(const std::string& path, int year, int month, int day, int hour, int minute,
                               int second);

 private:
  // Start fresh, dating and creation, in that order; false when there is no file to append to.
  bool PrepareFile();

  std::string path_;
  bool startFresh_ = false;
  bool dated_ = false;
  bool datePending_ = false;
  std::uint32_t tickMark_ = 0;
  std::string pending_;
  bool keepOnClose_ = false;
  bool copySaved_ = false;
};
