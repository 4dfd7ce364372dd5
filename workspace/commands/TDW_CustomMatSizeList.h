// The named mat sizes the user keeps (the end of the mat size submenu, commands 6900 + index), in
// lists registered by id; the program uses list 0, which the settings record loads and saves with
// its other keys ("custom_mat_sz", "custom_mat_name_%d", "custom_mat_u_%d", "custom_mat_w_%d",
// "custom_mat_h_%d").
//
// Ownership: the registry owns its lists, a list owns its entries. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_String.h"

class CDW_PreferencesStore;

struct TDW_CustomMatSize {
  // Units of the dialog's pop-up (not the document's numbering).
  enum : std::int32_t { kUnitInch = 0, kUnitCm = 1, kUnitMm = 2 };

  std::int32_t unit = kUnitInch;
  std::int32_t width = 12000;   // thousandths of an inch
  std::int32_t height = 12000;  // thousandths of an inch
  CDW_String name;

  // The size in the unit; false (nothing written) for another unit value.
  bool GetSizeIn(std::int32_t inUnit, double& outWidth, double& outHeight) const;
};

class TDW_CustomMatSizeList {
 public:
  explicit TDW_CustomMatSizeList(std::int32_t id) : id_(id) {}
  TDW_CustomMatSizeList(const TDW_CustomMatSizeList&) = delete;
  TDW_CustomMatSizeList& operator=(const TDW_CustomMatSizeList&) = delete;

  std::int32_t GetId() const { return id_; }
  int Count() const { return static_cast<int>(entries_.size()); }
  // Null outside 0 to Count() - 1.
  TDW_CustomMatSize* At(int index) const;
  // The first entry of that name, compared without regard to case; null for an empty name.
  TDW_CustomMatSize* FindByName(const char* name) const;
  // The first entry of exactly that size whose name matches without regard to case; its position
  // goes to index when asked.
  TDW_CustomMatSize* FindBySizeAndName(const char* name, std::int32_t width, std::int32_t height,
                                       int* index) const;
  // Takes ownership; a null entry is refused.
  bool Append(TDW_CustomMatSize* entry);
  // Deletes the entry; false when it is not in the list.
  bool Remove(TDW_CustomMatSize* entry);
  void Clear() { entries_.clear(); }

  void SavePrefs(CDW_PreferencesStore& store) const;
  // Appends the stored entries to the list. An entry without a name is skipped; an unknown unit
  // text leaves inches; a size that is missing or not a whole number keeps the default.
  void LoadPrefs(const CDW_PreferencesStore& store);

 private:
  std::int32_t id_;
  std::vector<std::unique_ptr<TDW_CustomMatSize>> entries_;
};

// Registers and answers a new empty list; null when that id is taken.
TDW_CustomMatSizeList* CreateCustomMatSizeList(std::int32_t id);
TDW_CustomMatSizeList* FindCustomMatSizeList(std::int32_t id);
void DestroyCustomMatSizeLists();
// List 0, created when missing.
TDW_CustomMatSizeList& GetCustomMatSizes();
