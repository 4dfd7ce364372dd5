// One saved arrangement of the main window, stored as a group of "w<index>_" preference keys.
#pragma once

#include <cstdint>
#include <vector>

#include "base/CDW_String.h"

class CDW_PreferencesStore;

struct TDW_WorkspaceLayout {
  TDW_WorkspaceLayout();  // the defaults; the name is the localized string 1152

  std::int32_t matUnits = 0;        // 0 inch, 1 mm, 2 cm
  std::int32_t matOrientation = 1;  // 0 horizontal, 1 vertical
  std::int32_t matWidth = 1200;     // hundredths of the unit
  std::int32_t matHeight = 1200;
  std::int32_t shapesX = 150, shapesY = 100, shapesWidth = 400, shapesHeight = 300;  // pixels
  std::int32_t mainX = 50, mainY = 50, mainWidth = 400, mainHeight = 400;
  bool shapesVisible = false;
  bool mainMaximised = false;
  CDW_String name;
  bool modified = false;
  std::vector<std::int32_t> sectionIds;
  std::vector<std::int32_t> sectionHeights;

  // Reads the group of the index over the current values; false when "w<index>_id" is missing.
  bool Load(const CDW_PreferencesStore& store, int index);
  // Writes the group of the index; the section keys only when both lists have the same length.
  void Save(CDW_PreferencesStore& store, int index) const;
  // Removes every key of the group of the index (a position no layout holds any more).
  static void Remove(CDW_PreferencesStore& store, int index);
};
