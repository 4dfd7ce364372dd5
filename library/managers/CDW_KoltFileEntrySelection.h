// The entries selected in a library thumbnail or list view, keyed by their position in the view,
// plus the fixed list of design categories and two small records of the library dialogs.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "base/CDW_String.h"
#include "base/FilePathList.h"
#include "library/entries/CDW_KoltFileEntry.h"

// The selection borrows its entries from the tree; an entry that goes away leaves the selection
// on its own (the selection listens to the entries' removal notice).
class CDW_KoltFileEntrySelection : public TDW_KoltFileEntryListener {
 public:
  CDW_KoltFileEntrySelection();
  ~CDW_KoltFileEntrySelection() override;
  CDW_KoltFileEntrySelection(const CDW_KoltFileEntrySelection&) = delete;
  CDW_KoltFileEntrySelection& operator=(const CDW_KoltFileEntrySelection&) = delete;

  // Empties the selection; the anchor becomes -1.
  void Clear();
  int GetCount() const { return static_cast<int>(entries_.size()); }
  // The entry at that view index, or null.
  CDW_KoltFileEntry* Find(std::int32_t index) const;
  // True when the index was selected; the anchor stays.
  bool Remove(std::int32_t index);
  // False for a negative index or a null entry; otherwise the entry is stored at the index
  // (replacing one there) and the index becomes the anchor.
  bool Add(std::int32_t index, CDW_KoltFileEntry* entry);
  std::int32_t GetAnchor() const { return anchor_; }
  // The selected entries by ascending index.
  const std::map<std::int32_t, CDW_KoltFileEntry*>& GetEntries() const { return entries_; }

  void OnFileEntryRemoved(CDW_KoltFileEntry* entry) override;

 private:
  std::int32_t anchor_ = -1;
  std::map<std::int32_t, CDW_KoltFileEntry*> entries_;
};

// The design category list: owned names, the first a prompt ("<Select a Category>").
using TDW_DesignCategoryList = std::vector<CDW_String*>;
void InitDesignCategories(TDW_DesignCategoryList& list);
// Appends the 47 names in their fixed order (room for 100 is reserved); the list is not emptied.
void FillDesignCategories(TDW_DesignCategoryList& list);
// Deletes every name; the storage stays.
void ClearDesignCategories(TDW_DesignCategoryList& list);
// Deletes every name and the storage.
void FreeDesignCategories(TDW_DesignCategoryList& list);
// The first index whose name equals `name` exactly; 0 (the prompt) when there is none.
int FindDesignCategory(const TDW_DesignCategoryList& list, const char* name);

// The file group of the import dialogs.
struct TDW_KoltFileGroup {
  CDW_String name;
  FilePathList files;
  std::int32_t count = 0;
};

// The item list of the library thumbnails control: owns its items.
template <typename Item>
struct TDW_KoltItemList {
  TDW_KoltItemList() = default;
  ~TDW_KoltItemList() {
    for (Item* item : items) delete item;
  }
  TDW_KoltItemList(const TDW_KoltItemList&) = delete;
  TDW_KoltItemList& operator=(const TDW_KoltItemList&) = delete;
  std::vector<Item*> items;
  std::int32_t value0 = 0;
  std::int32_t value1 = 50;
};
