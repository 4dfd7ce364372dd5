// The registrations the program's start-up makes before it opens a document, for the targets that
// read whole designs: without them the project readers skip text objects, pattern fills, images
// and effects as if the program had never started. Targets that include this link
// kolt_library and kolt_designtools.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "base/CDW_FilePath.h"

#include "designtools/CDW_KoltObjectPierce.h"
#include "designtools/CDW_KoltObjectRhinestone.h"
#include "designtools/GradientFactory.h"
#include "designtools/LineFill.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectPattern.h"
#include "document/undo/UndoRegistration.h"
#include "fuzz/FuzzSupport.h"
#include "library/entries/CDW_KoltFileEntryPattern.h"
#include "raster/importers/TDW_MediaImporterRegistry.h"
#include "shapes/CDW_KoltObjectUtilsBoolOp.h"
#include "shapes/CDW_KoltObjectUtilsOffset.h"
#include "shapes/CDW_KoltObjectUtilsPath.h"
#include "shapes/LatticeOutline.h"
#include "shapes/OutputPreparation.h"
#include "text/CDW_KoltFontManager.h"
#include "text/TextLayouts.h"
#include "text/TextProjectElements.h"
#include "text/TextServices.h"

namespace kolt::fuzz {

// Once per process. The undo history is left out: it gives every document a working folder, which
// no reader uses. The installed fonts are scanned, as start-up does, so that stored font names
// resolve.
inline void RegisterStartupServices() {
  static const bool registered = [] {
    RegisterTextServices();
    RegisterTextLayouts();
    RegisterTextElementServices();
    RegisterPatternFillServices();
    RegisterPatternFillPictureLoader();
    RegisterImageObjectService();
    RegisterPictureFileService();
    RegisterGradientFactory();
    RegisterPathConversionServices();
    RegisterEraseOperation();
    RegisterShadowOutlineBuilder();
    RegisterLatticeBuilder();
    RegisterRhinestoneBuilder();
    RegisterLineFillBuilder();
    RegisterPierceBuilder();
    RegisterOutputPreparationServices();
    if (TDW_MediaImporterRegistry* importers = CreateMediaImporterRegistry(nullptr))
      RegisterStillImageImporters(*importers, nullptr);
    // Never destroyed: the readers find the current manager through a global.
    static CDW_KoltFontManager* const fonts = new CDW_KoltFontManager();
    fonts->ScanInstalledFonts(0);
    return true;
  }();
  (void)registered;
}

// Once per process: the user and temporary folders lie in the scratch folder, so the undo root
// does as well and no other process sees it; then the start-up registrations with the undo history.
inline void UseScratchUserFoldersWithUndo() {
  static const bool prepared = [] {
    for (const char* name :
         {"HOME", "TMPDIR", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
      const std::string folder = FreshFolder((std::string("user-") + name).c_str());
      chmod(folder.c_str(), 0700);
      setenv(name, folder.c_str(), 1);
    }
    SetProgramFolderName("");
    RegisterUndoHistory();
    RegisterStartupServices();
    return true;
  }();
  (void)prepared;
}

}  // namespace kolt::fuzz
