// The registry of cutter lists that start-up and shutdown manage: list 0 holds the configured
// cutters, list 100 the built-in models. Only what start-up and shutdown need is here; the cutter
// subsystem fills the lists through the two hooks. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class CDW_FilePath;
class CDW_KoltCutter;
class CDW_XmlNode;

struct TDW_CutterList {
  std::int32_t id = 0;
  CDW_KoltCutter* current = nullptr;      // one of cutters, or null
  std::vector<CDW_KoltCutter*> cutters;   // owned unless ClearCutterList is told otherwise
};

inline constexpr std::int32_t kConfiguredCutterList = 0;
inline constexpr std::int32_t kBuiltInCutterList = 100;

// A new empty list, registered; null when a list with the id exists.
TDW_CutterList* CreateCutterList(std::int32_t id);
TDW_CutterList* FindCutterList(std::int32_t id);
// Forgets the current cutter, deletes the cutters when asked, empties the list.
void ClearCutterList(TDW_CutterList* list, bool deleteCutters);
// Frees every list (not the cutters they still point to) and empties the registry.
void FreeCutterLists();

// Adds the built-in models of an installer kind to a list.
using TDW_DefaultCuttersHook = void (*)(TDW_CutterList& list, std::int32_t installerKind);
// Reads the cutters of a "cutters" element into a list; false when they cannot be read.
using TDW_CutterListReaderHook = bool (*)(TDW_CutterList& list, const CDW_XmlNode& cutters);
void SetCutterListHooks(TDW_DefaultCuttersHook defaults, TDW_CutterListReaderHook reader);

// The built-in models of the current installer kind (nothing until the defaults hook is set).
void AddDefaultCutters(TDW_CutterList* list);
// When the file exists and parses, reads its first root child named "cutters" into the list and
// deletes the file. Without a reader hook the file is kept for a later start (false), so that the
// installer's cutters are never lost; false too when it is missing or unreadable.
bool ImportCutterListFile(TDW_CutterList* list, const CDW_FilePath& path);
