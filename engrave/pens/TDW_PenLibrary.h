// The pen library: every pen set the program knows, with one current set that is searched first
// for the pen nearest to a colour. Libraries are found through a process-wide registry by id (the
// program uses id 0). Main thread only; nothing is locked.
#pragma once

#include <cstdint>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"

class TDW_PenSet;
struct TDW_Pen;

class TDW_PenLibrary {
 public:
  // The distance FindNearestPen answers when no set holds a pen.
  static constexpr std::int32_t kNoPenDistance = 999999;

  std::vector<TDW_PenSet*> sets;  // owned, in load order
  TDW_PenSet* currentSet = nullptr;
  std::int32_t id = 0;
  CDW_FilePath folder;  // where new sets are written

  // No sets; the folder is the item "koltpen" of the program's temporary folder.
  explicit TDW_PenLibrary(std::int32_t libraryId);
  ~TDW_PenLibrary();
  TDW_PenLibrary(const TDW_PenLibrary&) = delete;
  TDW_PenLibrary& operator=(const TDW_PenLibrary&) = delete;

  void SetFolder(const CDW_FilePath& path) { folder = path; }
  // None gives false; otherwise appended and owned.
  bool AddSet(TDW_PenSet* set);
  // Destroys the first set with the id (its file stays); the first remaining set becomes current.
  bool RemoveSet(std::int32_t setId);
  TDW_PenSet* GetSet(std::int32_t index) const;
  std::int32_t SetCount() const { return static_cast<std::int32_t>(sets.size()); }
  TDW_PenSet* FindSet(std::int32_t setId, std::int32_t* outIndex = nullptr) const;
  // Searches only the first set with this name (case-sensitive) for a pen of exactly this colour
  // word and name.
  TDW_Pen* FindPen(std::uint32_t color, const CDW_String& penName, const CDW_String& setName) const;
  // The pen whose red, green and blue are nearest (sum of absolute differences): from the current
  // set when it holds a pen, else from all sets; ties go to the earlier pen and set. None, with the
  // distance kNoPenDistance, when no set holds a pen.
  TDW_Pen* FindNearestPen(std::uint32_t color, std::int32_t* outDistance = nullptr) const;
  bool IsSetNameFree(const CDW_String& setName) const;
  // Loads every ".pens" file of the folder (extension ignoring case, names in sorted order) as a
  // new set; files that cannot be read are skipped. The last set named "Standard" becomes
  // current. True.
  bool LoadFolder(const CDW_FilePath& path);
  // Appends a new pen with the given pen's colour and name to the current set (a new set
  // "<Other>" when there is none); the given pen takes the new pen's id and the set's id.
  bool AddPenToCurrentSet(TDW_Pen* pen);
};

// None when a library with the id exists; otherwise a new library added to the registry. The first
// library created registers the nearest-pen lookup that design objects use.
TDW_PenLibrary* CreatePenLibrary(std::int32_t id);
TDW_PenLibrary* FindPenLibrary(std::int32_t id);
// Destroys every library of the registry (their files stay), for tests that start the main window
// more than once in a process.
void DeletePenLibraries();

// Start-up: library 0 (made and loaded from builtInFolder when missing), then the user's folder
// becomes the library's folder and its sets are loaded. Returns library 0.
TDW_PenLibrary* ImportPens(const CDW_FilePath& builtInFolder, const CDW_FilePath& userFolder);
