// The tracers' working files ("tmp_bmp.bmp", the layer files) live in a folder of the user's
// temporary items that belongs to this user and this process alone (mode 0700, named after the
// process id), so no other user or running copy can read, swap or plant them.
#pragma once

#include "base/CDW_FilePath.h"

// Sets out to name inside that folder, creating the folder when needed. False, out unchanged,
// when the folder cannot be had safely (missing, not a real folder, not the user's own or open
// to others).
bool SetToTraceWorkingFile(const char* name, CDW_FilePath& out);

// Readies path for a fresh output file: an old regular file (or a link) there is deleted, so
// nothing is written through it; a folder, device or pipe there is left alone (the write then
// fails or goes where the caller pointed), never deleted.
void ClearTraceOutputFile(const CDW_FilePath& path);

// A scratch file of its own in that folder: made empty with mode 0600 under a fresh name
// ("<stem>-XXXXXX<extension>", as mkstemp picks it), so no other trace, in this process or
// another, ever writes or reads it; deleted when the object goes (or on Remove).
class TDW_TraceScratchFile {
 public:
  TDW_TraceScratchFile() = default;
  ~TDW_TraceScratchFile() { Remove(); }
  TDW_TraceScratchFile(const TDW_TraceScratchFile&) = delete;
  TDW_TraceScratchFile& operator=(const TDW_TraceScratchFile&) = delete;

  // Removes an earlier file, then makes the new one. False (no file, empty path) when the folder
  // cannot be had or the file not made.
  bool Create(const char* stem, const char* extension);
  // Deletes the file if one was made; the path becomes empty.
  void Remove();
  const CDW_FilePath& Path() const { return path_; }
  bool IsCreated() const { return !path_.GetPosixText().empty(); }

 private:
  CDW_FilePath path_;
};
