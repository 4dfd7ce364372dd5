#include "cutting/ui/CutterFamilies.h"

#include "cutting/models/CDW_KoltCutter_Qel.h"
#include "cutting/models/CDW_KoltCutter_QelVantor.h"
#include "framework/InstallerFiles.h"
#include "framework/TDW_CutterList.h"

void AddCutterFamilies(TDW_CutterList& list, std::int32_t installerKind) {
  switch (installerKind) {
    case kInstallerQel:
      list.InsertSorted(new CDW_KoltCutter_Qel());
      list.InsertSorted(new CDW_KoltCutter_QelVantor());
      break;
    case kInstallerTollent:
      break;
    default:
      // The engraver family joins here once it exists; until then these kinds offer none.
      break;
  }
}

void RegisterCutterFamilies() { SetDefaultCuttersHook(AddCutterFamilies); }
