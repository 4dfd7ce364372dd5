// Plain text-file writer: creates a file through CDW_FilePath and writes raw text into it.
// One writer per thread. Single writes report nothing; Close tells whether everything written
// since Open reached the file.
#pragma once

#include <fstream>

#include "base/CDW_FilePath.h"

class CDW_FileWriter {
 public:
  CDW_FileWriter() = default;
  CDW_FileWriter(const CDW_FileWriter&) = delete;
  CDW_FileWriter& operator=(const CDW_FileWriter&) = delete;
  virtual ~CDW_FileWriter();

  // Creates the file (options null: a plain visible, unlocked text file; replace: an existing file
  // is replaced, otherwise Open fails and keeps it) and opens it for output. False when the file
  // cannot be created or opened.
  virtual bool Open(const CDW_FilePath& path, const TDW_FileCreateInfo* options, bool replace);
  // Closes the stream when it is open. False when a write or the close itself failed (a full disk,
  // a null text); true when nothing was open.
  virtual bool Close();

  // Writes the text unchanged; a null text writes nothing and sets the stream's bad state.
  CDW_FileWriter& WriteText(const char* text);

 protected:
  std::fstream stream_;
};
