/*
 * Creates one file catalogue per library kind and hands opening, closing and counting on to the
 * whole array. The constructor fills every slot, so the loops use the pointers unchecked, while
 * the two calls that take a kind number check its range and answer null outside it. Opening goes
 * through the whole set even when one catalogue fails.
 */
#include "library/catalogues/TDW_KoltCatalogueSet.h"

namespace {
// The index is the library kind, so the order must follow the managers' numbering: kind 3 gives
// "Patterns". The word also names the catalogue's file on disk.
constexpr const char* kCatalogueSetNames[TDW_KoltCatalogueSet::kCount] = {"Library", "Fonts", "Projects", "Patterns",
                                                                          "MatTemplate"};
}  // namespace

TDW_KoltCatalogueSet::TDW_KoltCatalogueSet() {
  for (int kind = 0; kind < kCount; ++kind)
    catalogues_[kind] = std::make_unique<TDW_KoltFilesCatalogue>(kCatalogueSetNames[kind]);
}

TDW_KoltCatalogueSet::~TDW_KoltCatalogueSet() = default;

const char* TDW_KoltCatalogueSet::NameOf(int libraryKind) {
  return libraryKind >= 0 && libraryKind < kCount ? kCatalogueSetNames[libraryKind] : nullptr;
}

TDW_KoltFilesCatalogue* TDW_KoltCatalogueSet::Get(int libraryKind) const {
  return libraryKind >= 0 && libraryKind < kCount ? catalogues_[libraryKind].get() : nullptr;
}

bool TDW_KoltCatalogueSet::OpenAll() {
  bool all = true;
  // Open stands to the left of && so that it still runs after an earlier failure; the other way
  // round, one failed catalogue would leave the later ones closed.
  for (auto& catalogue : catalogues_)
    if (!catalogue->HasDatabase()) all = catalogue->Open() && all;
  return all;
}

void TDW_KoltCatalogueSet::OpenAllWhenUsed() {
  for (auto& catalogue : catalogues_) catalogue->OpenWhenUsed();
}

bool TDW_KoltCatalogueSet::OpenAllInFolder(const CDW_FilePath& folder) {
  bool all = true;
  for (auto& catalogue : catalogues_)
    if (!catalogue->HasDatabase()) all = catalogue->OpenInFolder(folder) && all;
  return all;
}

void TDW_KoltCatalogueSet::CloseAll() {
  for (auto& catalogue : catalogues_) catalogue->Close();
}

int TDW_KoltCatalogueSet::GetOpenCount() const {
  int count = 0;
  for (const auto& catalogue : catalogues_) count += catalogue->HasDatabase() ? 1 : 0;
  return count;
}
