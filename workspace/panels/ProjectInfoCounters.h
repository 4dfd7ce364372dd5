// What the project information counts on a page: objects per fill colour and characters per font.
// The rhinestone count per colour and stone size is the design tools' (RhinestoneCounter.h).
// Main thread only, like the object tree; no Qt.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "shapes/CDW_KoltObjectUtilsBase.h"

class TDW_KoltPage;

// Fill colour (0x00BBGGRR) -> number of objects filled with it.
using TDW_ColorCount = std::map<std::uint32_t, std::int32_t>;
// Font name (ordered byte by byte) -> number of characters set in it.
using TDW_FontCount = std::map<std::string, std::int32_t>;

class CDW_KoltObjectUtilsColorCounter : public CDW_KoltObjectUtilsBase {
 public:
  // Adds one for every childless object below the page root, groups entered, whose fill is a
  // colour. The top byte of a colour word is not part of the colour. False without a page or table.
  static bool CountPage(const TDW_KoltPage* page, TDW_ColorCount* counts);
  // Counts of equal colours added, new colours inserted (sums held at the largest 32-bit count).
  static void Merge(TDW_ColorCount& target, const TDW_ColorCount& source);
};

class CDW_KoltObjectUtilsFontCounter : public CDW_KoltObjectUtilsBase {
 public:
  // Adds one character to its font's name for every glyph object of the page. False without a
  // page or table.
  static bool CountPage(const TDW_KoltPage* page, TDW_FontCount* counts);
  static void Merge(TDW_FontCount& target, const TDW_FontCount& source);
};
