// A diagnostic log of a driver or transport: fixed English lines appended to one file. Logging is
// off until SetFile names the file. Each Write opens the file in append mode, puts any pending
// text first, then the message and a line break, and closes it again, so a crash loses nothing.
// Not locked: one thread at a time (the send worker or the main thread).
#pragma once

#include <string>

#include "base/CDW_FilePath.h"

class TDW_LogFile {
 public:
  TDW_LogFile() = default;

  // Sets the log's file and enables logging.
  void SetFile(const CDW_FilePath& path);
  bool IsEnabled() const { return enabled_; }

  // Formats one message and appends it with a line break; nothing when logging is off.
  void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Formats a message and keeps it with a line break for the next Write.
  void AddPending(const char* format, ...) __attribute__((format(printf, 2, 3)));

  const std::string& GetPending() const { return pending_; }
  const std::string& GetFilePath() const { return path_; }

 private:
  std::string path_;
  std::string pending_;
  bool enabled_ = false;
};
