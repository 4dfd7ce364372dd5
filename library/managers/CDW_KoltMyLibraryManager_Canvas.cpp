/*
 * Turns "mat" bundle files into bundle folders and records their parts in the mat catalogue. The
 * tree isn't filled at open: entries come from CreateFileEntry, called for single files or by the
 * base class's folder scans.
 */
#include "library/managers/CDW_KoltMyLibraryManager_Canvas.h"

#include <cctype>
#include <memory>

#include "library/catalogues/TDW_KoltCatalogueSet.h"
#include "library/managers/CDW_KoltLibraryFolders.h"
#include "library/entries/CDW_KoltFileEntryKoltCanvas.h"

CDW_KoltMyLibraryManager_Canvas::CDW_KoltMyLibraryManager_Canvas(CDW_KoltLibraryWindowOwner* owner,
                                                                 TDW_KoltCatalogueSet* catalogues)
    : CDW_KoltMyLibraryManager(owner, catalogues), favoritesCatalogue_("MatTemplate"), recentCatalogue_("MatTemplate") {
  // Bound here and not in OpenLibrary, so the file catalogue pointer is set before an Open is
  // made.
  BindFileCatalogue(kKoltLibraryMats);
}

CDW_KoltMyLibraryManager_Canvas::~CDW_KoltMyLibraryManager_Canvas() = default;

bool CDW_KoltMyLibraryManager_Canvas::OpenLibrary() { return true; }

CDW_KoltFileEntry* CDW_KoltMyLibraryManager_Canvas::CreateFileEntry(const CDW_FilePath& path, std::int32_t,
                                                                    CDW_FilePath*) {
  if (GetKoltLibraryExtension(path) != "mat") return nullptr;
  auto bundle = std::make_unique<CDW_KoltFileEntryFolderKoltBundleCanvas>();
  // Until the release at the end the bundle is owned here, so a failed read frees it. Afterwards
  // the caller owns it.
  if (!bundle->ReadBundle(path, 1, GetReadingContext())) return nullptr;
  TDW_KoltCatalogueBatch batch(GetFileCatalogue());
  for (CDW_KoltFileEntry* part : bundle->GetFiles()) {
    if (GetFileCatalogue()) GetFileCatalogue()->AddEntry(part, 9);
    // The cast picks out canvas parts; other parts get just their catalogue row.
    if (auto* canvas = dynamic_cast<CDW_KoltFileEntryKoltCanvas*>(part)) canvas->ListExtraCanvases();
  }
  return bundle.release();
}
