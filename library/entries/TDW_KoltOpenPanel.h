// The open panel of the main window's open command: a file chooser over every file type the
// program reads, with one filter per format. Main thread only.
#pragma once

#include <cstdint>

#include "base/CDW_FilePath.h"
#include "base/FilePathList.h"
#include "windowing/CarbonTypes.h"

struct TDW_FileDialogSettings;

struct TDW_KoltOpenPanel {
  // Run flag: several files may be chosen.
  enum : std::uint32_t { kAllowSeveral = 2 };

  // Fills settings with the filters ("All Readable Files" first), the title (string 1013) and,
  // with kAllowSeveral, the choice of several files.
  static void PrepareSettings(TDW_FileDialogSettings& settings, std::uint32_t flags);
  // Shows the panel over the parent window. True when the user confirmed a file: picked is set,
  // chosen is the first file and, with kAllowSeveral, paths lists every chosen file.
  bool Run(WindowRef parent, std::uint32_t flags);

  std::int32_t counter = 0;
  CDW_FilePath chosen;
  FilePathList paths;
  std::uint8_t picked = 0;
};
