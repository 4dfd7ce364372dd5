#include "document/TDW_Pen.h"

namespace {
std::int32_t gNextPenId = 1;
TDW_NearestPenFinder gPenFinder = nullptr;
}  // namespace

void TDW_Pen::Init() { id = gNextPenId++; }

void TDW_Pen::Release() {
  name.Clear();
  setName.Clear();
}

bool TDW_Pen::IsDifferent(const TDW_Pen& a, const TDW_Pen& b) {
  return a.color != b.color || !(a.name == b.name) || !(a.setName == b.setName);
}

void RegisterNearestPenFinder(TDW_NearestPenFinder finder) { gPenFinder = finder; }

int FindNearestPenInLibrary(std::int32_t libraryId, std::uint32_t color, TDW_Pen& out) {
  if (gPenFinder == nullptr) return -1;
  return gPenFinder(libraryId, color, out);
}
