#include "designtools/DesignToolsStartup.h"

#include "designtools/TDW_GradientPresetList.h"
#include "designtools/TDW_StoneCatalogue.h"
#include "document/TDW_DashStyle.h"

void InitGradientPresets(const CDW_FilePath& gradientsFolder) {
  if (FindGradientPresetList(0) != nullptr) return;
  TDW_GradientPresetList* list = CreateGradientPresetList(0);
  list->Reset();
  list->LoadFolder(gradientsFolder);
}

void InitDashStyles(const CDW_FilePath& lineStylesFolder) {
  // Importers may have made list 0 already; its custom styles are read once per run.
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  TDW_DashStyleList& list = TDW_DashStyleList::Instance();
  list.SetFolder(lineStylesFolder);
  list.Load();
}

void InitStoneCatalogue(const CDW_FilePath& stonesFolder) {
  if (FindStoneCatalogue(0) != nullptr) return;
  TDW_StoneCatalogue* catalogue = CreateStoneCatalogue(0);
  CDW_FilePath folder = stonesFolder;
  // The stones ship with the other resources, found alike from the build tree and an install.
  if (folder.GetPosixText().empty() && !folder.SetToBundleResource("Rhinestones")) return;
  catalogue->LoadFolder(folder);
}
