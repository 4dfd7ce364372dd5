// Front object of project reads: chooses the file generation by the path's extension, keeps the
// chosen format object until its next call (so that the caller can look at its status code and
// load context) and forwards the call. One thread; not shared.
#pragma once

#include <memory>

#include "project/CDW_KoltVrun.h"

class CDW_KoltVrunReader {
 public:
  CDW_KoltVrunReader();
  ~CDW_KoltVrunReader();

  // The format class for the extension (ignoring case): "vrun4" and the sibling editions' version-4
  // extensions the current format, "vrun3" version 3, "vrun2" version 2, "vrun" version 1; any
  // other extension the generation whose data element the file holds (version 3 when it holds
  // none). Owned by the caller.
  static CDW_KoltVrun* CreateFormatForPath(const CDW_FilePath& path);

  bool Probe(const CDW_FilePath& path);
  bool Read(const CDW_FilePath& path, TDW_KoltDocument* document, int readFlags);
  bool ReadPreview(const CDW_FilePath& path, CDW_ImagePng& image);
  bool ReadHelp(const CDW_FilePath& path, const CDW_FilePath& folder, CDW_KoltProjectNotes& notes);

  // The object chosen by the last call, or null.
  CDW_KoltVrun* GetFormat() const { return format_.get(); }

 private:
  CDW_KoltVrun* Choose(const CDW_FilePath& path);
  std::unique_ptr<CDW_KoltVrun> format_;
};
