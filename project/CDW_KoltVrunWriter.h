// Front object of project writes: chooses the file generation by the path's extension ("vrun4",
// the sibling editions' version-4 extensions and "sstate" the current format; "vrun3" and
// "vrun2" their generations), keeps the chosen format object until its next call and forwards
// the call. An unknown extension (and "vrun", which is read only) chooses nothing and fails.
#pragma once

#include <memory>

#include "project/CDW_KoltVrun.h"

class CDW_KoltVrunWriter {
 public:
  CDW_KoltVrunWriter();
  ~CDW_KoltVrunWriter();

  // Version 4 for its extensions and "sstate", version 3 for "vrun3", version 2 for "vrun2"; null
  // for an extension that is not written ("vrun" among them). Owned by the caller.
  static CDW_KoltVrun* CreateFormatForPath(const CDW_FilePath& path);

  bool Write(const CDW_FilePath& path, TDW_KoltDocument* document, int writeFlags);
  CDW_KoltVrun* GetFormat() const { return format_.get(); }

 private:
  std::unique_ptr<CDW_KoltVrun> format_;
};
