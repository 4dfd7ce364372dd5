// The cutter families this program offers, made for the installer kind when start-up fills the
// defaults cutter list. Call RegisterCutterFamilies once before start-up. Main thread only.
#pragma once

#include <cstdint>

class CDW_KoltCutter;
class TDW_CutterList;

// Sets the defaults list's hook to AddCutterFamilies.
void RegisterCutterFamilies();
// Kind 1: the Qel cutters, then the Qel Vantor; kind 3: none; other kinds: the engraver family.
void AddCutterFamilies(TDW_CutterList& list, std::int32_t installerKind);

// Makes a new engraver family (the list owns it); null makes none. The engraver library above
// this one sets it; until then the kinds of the engraver family offer none. Null clears it.
using TDW_EngraverFamilyFactory = CDW_KoltCutter* (*)();
void SetEngraverFamilyFactory(TDW_EngraverFamilyFactory factory);
