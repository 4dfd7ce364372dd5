// The Qel laser-engraver family in the defaults cutter list: start-up makes it for the installer
// kinds that offer engravers, its models' presets in the program's engrave-presets folder. Call
// RegisterEngraverFamilies once before start-up, after RegisterCutterFamilies. Main thread only.
#pragma once

class CDW_KoltCutter;

// The engraver family factory of the defaults list becomes NewEngraverFamily.
void RegisterEngraverFamilies();
// A new CDW_KoltCutter_QelEngraver (the caller owns it) whose models keep their presets in
// folders of GetEngravePresetsFolder.
CDW_KoltCutter* NewEngraverFamily();
