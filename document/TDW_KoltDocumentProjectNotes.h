// The notes a project carries about itself (title, author, category, help pages, ...). Embedded in
// every document; the project readers and writers fill and store it.
#pragma once

#include <cstdint>
#include <vector>

#include "base/CDW_String.h"

class CDW_KoltProjectNotes {
 public:
  // Empties every text, sets the codes to 0 and empties the help page list.
  void Clear();

  CDW_String title;
  CDW_String author;
  CDW_String email;
  CDW_String website;
  CDW_String notes;
  CDW_String category;
  CDW_String keywords[4];
  CDW_String description;
  std::int32_t cutType = 0;  // 0 cut, 1 print2cut, 2 pattern, 3 font, 4 draw
  std::uint32_t id = 0;
  std::int32_t helpKind = 0;  // 0 none, 1 text, 2 pages
  CDW_String helpText;
  std::vector<CDW_String> helpPages;
};
