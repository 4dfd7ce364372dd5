// Writes a project file so that a failed or interrupted save never destroys the previous file:
// the XML goes into a new temporary file in the target's folder, which replaces the target by a
// rename only after everything was written and flushed.
#pragma once

#include <string>

#include "base/CDW_FilePath.h"
#include "base/xml/CDW_XmlWriter.h"

class TDW_SafeProjectFile {
 public:
  TDW_SafeProjectFile() = default;
  TDW_SafeProjectFile(const TDW_SafeProjectFile&) = delete;
  TDW_SafeProjectFile& operator=(const TDW_SafeProjectFile&) = delete;
  // Removes the temporary file unless Commit succeeded.
  ~TDW_SafeProjectFile();

  // Creates the temporary file and opens the writer on it with the default file options (the
  // xml wrapper line is written). False when the folder does not accept a new file.
  bool Begin(const CDW_FilePath& target);
  CDW_XmlWriter& GetWriter() { return writer_; }
  // Closes the writer, flushes the file to disk and renames it over the target (keeping the
  // target's permission bits). False, with the target untouched, when any step failed.
  bool Commit();

 private:
  CDW_XmlWriter writer_;
  CDW_FilePath target_;
  std::string temporary_;
  bool committed_ = false;
};
