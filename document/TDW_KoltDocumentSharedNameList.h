// Process-wide named lists that documents share (the list with id 0 belongs to every document).
// A list holds named entries, the entries the user picked (not owned; they point into the named
// entries) and a third list of entries that a document clears when it is emptied.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_String.h"

struct TDW_SharedNameEntry {
  CDW_String name;
};

class TDW_SharedNameList {
 public:
  explicit TDW_SharedNameList(std::int32_t listId) : id(listId) {}

  // The first entry whose name equals the text exactly (case-sensitive), or null.
  TDW_SharedNameEntry* FindByName(const char* name) const;
  // Refuses null and an entry already picked (false); otherwise appends it.
  bool AddPicked(TDW_SharedNameEntry* entry);

  std::vector<std::unique_ptr<TDW_SharedNameEntry>> entries;  // owned
  std::vector<TDW_SharedNameEntry*> picked;                   // not owned
  std::vector<TDW_SharedNameEntry*> third;                    // not owned
  std::int32_t id;
};

// The first registered list with this id, or null.
TDW_SharedNameList* FindSharedNameList(std::int32_t id);
// Adds a list to the registry (which owns it from then on) and returns it.
TDW_SharedNameList* RegisterSharedNameList(std::unique_ptr<TDW_SharedNameList> list);
