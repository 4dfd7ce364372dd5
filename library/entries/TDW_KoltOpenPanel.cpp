/*
 * Asks the user for files to open and keeps the answer in picked, chosen and paths. Run builds
 * fresh settings through PrepareSettings, shows the dialog and stores a result only when it was
 * confirmed with paths.
 */
#include "library/entries/TDW_KoltOpenPanel.h"

#include <iterator>

#include "framework/CDW_FileDialog.h"

namespace {

constexpr int kOpenPanelTitleText = 1013;

struct TDW_OpenPanelFilter {
  const char* name;
  std::initializer_list<const char*> patterns;
};

// The first row repeats the patterns of all rows below, so a new format needs its own row and an
// entry there.
const TDW_OpenPanelFilter kOpenPanelFilters[] = {
    {"All Readable Files",
     {"*.vrun", "*.vrun2", "*.vrun3", "*.vrun4", "*.svg", "*.svgz", "*.pdf", "*.png", "*.eps", "*.fcm",
      "*.gsd", "*.ai", "*.wpc"}},
    {"Scalable Vector Graphic (*.svg, *.svgz)", {"*.svg", "*.svgz"}},
    {"Koltwerk Project (*.vrun, *.vrun2, *.vrun3, *.vrun4)", {"*.vrun", "*.vrun2", "*.vrun3", "*.vrun4"}},
    {"PDF (*.pdf)", {"*.pdf"}},
    {"All PNG (*.png)", {"*.png"}},
    {"EPS (*.eps)", {"*.eps"}},
    {"Adobe Illustrator (*.ai)", {"*.ai"}},
    {"FCM (*.fcm)", {"*.fcm"}},
    {"GSD (*.gsd)", {"*.gsd"}},
    {"WPC (*.wpc)", {"*.wpc"}},
};

}  // namespace

void TDW_KoltOpenPanel::PrepareSettings(TDW_FileDialogSettings& settings, std::uint32_t flags) {
  // Emptied first, so preparing the same settings twice does not double the list.
  settings.filters.Clear();
  for (const TDW_OpenPanelFilter& filter : kOpenPanelFilters)
    settings.filters.AddFilter(filter.name, static_cast<int>(filter.patterns.size()),
                               std::data(filter.patterns), 65535);
  settings.title.LoadResourceString(kOpenPanelTitleText);
  settings.flags |= kFileDialogFilters | kFileDialogTitle;
  if ((flags & kAllowSeveral) != 0) settings.flags |= kFileDialogMultiple;
}

bool TDW_KoltOpenPanel::Run(WindowRef parent, std::uint32_t flags) {
  // Reset before the dialog runs; after a cancel chosen and paths keep their old values, so check
  // picked first.
  picked = 0;
  TDW_FileDialogSettings settings;
  PrepareSettings(settings, flags);
  TDW_FileDialogResult result;
  CDW_FileDialog dialog = CDW_FileDialog::InitOpen();
  const bool confirmed = dialog.Run(settings, result, parent);
  if (!confirmed || !result.hasPaths) return false;
  picked = 1;
  chosen = result.first;
  if ((flags & kAllowSeveral) != 0) result.GetPaths(paths);
  return true;
}
