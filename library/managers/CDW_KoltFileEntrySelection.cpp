/*
 * Keeps the selected entries of a view in a map from view index to borrowed entry, and manages a
 * separate list of design category names. The selection registers for entry removal notices in its
 * constructor and unregisters in its destructor, so pointers to removed entries are dropped while
 * it lives. The category functions share no state with it: they work on the caller's vector, which
 * owns its strings until it is cleared or freed.
 */
#include "library/managers/CDW_KoltFileEntrySelection.h"

#include <algorithm>

CDW_KoltFileEntrySelection::CDW_KoltFileEntrySelection() { CDW_KoltFileEntry::AddRemovalListener(this); }

CDW_KoltFileEntrySelection::~CDW_KoltFileEntrySelection() { CDW_KoltFileEntry::RemoveRemovalListener(this); }

void CDW_KoltFileEntrySelection::Clear() {
  entries_.clear();
  anchor_ = -1;
}

// Looks up with find, not operator[], so asking for an unselected index doesn't insert a null
// entry.
CDW_KoltFileEntry* CDW_KoltFileEntrySelection::Find(std::int32_t index) const {
  const auto found = entries_.find(index);
  return found == entries_.end() ? nullptr : found->second;
}

bool CDW_KoltFileEntrySelection::Remove(std::int32_t index) { return entries_.erase(index) > 0; }

bool CDW_KoltFileEntrySelection::Add(std::int32_t index, CDW_KoltFileEntry* entry) {
  if (index < 0 || !entry) return false;
  anchor_ = index;
  entries_[index] = entry;
  return true;
}

// Add doesn't check whether an entry is already stored at another index, so the walk covers the
// whole map instead of stopping at the first match. The anchor is left as it is and may then name
// an index that is no longer selected.
void CDW_KoltFileEntrySelection::OnFileEntryRemoved(CDW_KoltFileEntry* entry) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second == entry)
      it = entries_.erase(it);
    else
      ++it;
  }
}

namespace {

constexpr const char* kDesignCategoryNames[] = {
    "<Select a Category>", "Alphabets", "Anatomy", "Animals", "Architecture", "Baby", "Birthday",
    "Boxes & Bags", "Borders & Frames", "Cards", "Celebration", "Christmas", "Clothing", "Easter",
    "Fabric", "Fantasy", "Flowers", "Food", "Graduation", "Halloween", "History", "Holidays",
    "Household", "Kids", "Kitchen", "Love", "Miscellaneous", "Music", "Nature", "Objects", "Office",
    "People", "Phrases", "Places", "Religion", "Reptiles & Bugs", "Seasons", "School", "Shapes",
    "Sports", "Stencils", "Swirls & Flourishes", "Tools", "Transportation", "Valentine", "Weather",
    "Wedding",
};
static_assert(sizeof(kDesignCategoryNames) / sizeof(kDesignCategoryNames[0]) == 47);

}  // namespace

void InitDesignCategories(TDW_DesignCategoryList& list) { list.clear(); }

// Appends without clearing, so a second call on the same list gives 94 names.
void FillDesignCategories(TDW_DesignCategoryList& list) {
  list.reserve(std::max<std::size_t>(100, list.size() + 47));
  for (const char* name : kDesignCategoryNames) list.push_back(new CDW_String(name));
}

void ClearDesignCategories(TDW_DesignCategoryList& list) {
  for (CDW_String* name : list) delete name;
  list.clear();
}

void FreeDesignCategories(TDW_DesignCategoryList& list) {
  ClearDesignCategories(list);
  list.shrink_to_fit();
}

// Returns 0 for a null name, for no match and for the prompt itself, so callers can't tell these
// apart. Null slots are skipped.
int FindDesignCategory(const TDW_DesignCategoryList& list, const char* name) {
  if (!name) return 0;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] && list[i]->EqualsText(name, true)) return static_cast<int>(i);
  return 0;
}
