/*
 * Connects the engraver family to the defaults list by registering a factory, so the family is
 * built only when that factory is called.
 */
#include "engrave/ui/EngraverFamilies.h"

#include "cutting/ui/CutterFamilies.h"
#include "engrave/models/CDW_KoltCutter_QelEngraver.h"
#include "framework/TDW_CutterList.h"

CDW_KoltCutter* NewEngraverFamily() {
  auto* family = new CDW_KoltCutter_QelEngraver();
  family->SetPresetsFolderFinder(GetEngravePresetsFolder);
  return family;
}

void RegisterEngraverFamilies() { SetEngraverFamilyFactory(NewEngraverFamily); }
