/*
 * Fills a cutter list by installer kind, through a hook set at registration. The engraver factory
 * is read while the list is filled, so setting it later leaves a filled list unchanged.
 */
#include "cutting/ui/CutterFamilies.h"

#include "cutting/models/CDW_KoltCutter_Qel.h"
#include "cutting/models/CDW_KoltCutter_QelVantor.h"
#include "framework/InstallerFiles.h"
#include "framework/TDW_CutterList.h"

namespace {
TDW_EngraverFamilyFactory gCutterFamiliesEngraverFactory = nullptr;
}  // namespace

void AddCutterFamilies(TDW_CutterList& list, std::int32_t installerKind) {
  switch (installerKind) {
    case kInstallerQel:
      list.InsertSorted(new CDW_KoltCutter_Qel());
      list.InsertSorted(new CDW_KoltCutter_QelVantor());
      break;
    // Kept as its own case: in the default branch this kind would get the engraver family.
    case kInstallerTollent:
      break;
    default:
      if (gCutterFamiliesEngraverFactory != nullptr) list.InsertSorted(gCutterFamiliesEngraverFactory());
      break;
  }
}

void RegisterCutterFamilies() { SetDefaultCuttersHook(AddCutterFamilies); }

void SetEngraverFamilyFactory(TDW_EngraverFamilyFactory factory) { gCutterFamiliesEngraverFactory = factory; }
