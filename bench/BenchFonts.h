// The installed DejaVu Sans file the text benchmarks lay out, sample and trace with (from the
// dependency script's fonts-dejavu-core); empty when it is missing.
#pragma once

#include <string>
#include <vector>

#include "platform/FontCatalog.h"

inline std::string BenchDejaVuSansFile() {
  std::vector<TDW_InstalledFont> fonts;
  ListInstalledFonts(fonts);
  for (const TDW_InstalledFont& font : fonts)
    if (font.family == "DejaVu Sans" && font.path.ends_with("/DejaVuSans.ttf")) return font.path;
  return {};
}
