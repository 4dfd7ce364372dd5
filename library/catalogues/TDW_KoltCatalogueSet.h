// The main window's set of file catalogues, one per library kind (the managers' numbering: 0
// designs, 1 fonts, 2 projects, 3 patterns, 4 mat templates). Digital pattern files are recorded
// in the design catalogue, the library's shared one; the patterns catalogue holds the pattern
// images.
#pragma once

#include <memory>

#include "library/catalogues/TDW_KoltFilesCatalogue.h"

class TDW_KoltCatalogueSet {
 public:
  static constexpr int kCount = 5;
  TDW_KoltCatalogueSet();
  ~TDW_KoltCatalogueSet();

  // The catalogue of a library kind; null for another number.
  TDW_KoltFilesCatalogue* Get(int libraryKind) const;
  // Opens every catalogue not open yet in its usual folder; true when all are open.
  bool OpenAll();
  // The same inside one folder (tests, the benchmark).
  bool OpenAllInFolder(const CDW_FilePath& folder);
  // Asks every catalogue not open yet to open in its usual folder when it is first used.
  void OpenAllWhenUsed();
  void CloseAll();
  // The number of catalogues whose database is open now (asked-for opens not counted).
  int GetOpenCount() const;

  // "Library", "Fonts", "Projects", "Patterns", "MatTemplate"; null for another number.
  static const char* NameOf(int libraryKind);

 private:
  std::unique_ptr<TDW_KoltFilesCatalogue> catalogues_[kCount];
};
