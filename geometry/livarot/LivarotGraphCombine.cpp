// Boolean combination of two clean graphs: the rebuild's sweep over both inputs at once.
#include "geometry/livarot/LivarotGraph.h"

int32_t LivarotGraph::Combine(LivarotGraph* first, LivarotGraph* second, int32_t operation) {
  if (!first || !second || first == second || first == this || second == this) return kBadInput;
  Clear(0);
  if (operation < kUnion || operation > kSymmetricDifference) operation = kUnion;
  const bool firstEmpty = first->pointCount_ < 2 || first->edgeCount_ < 2;
  const bool secondEmpty = second->pointCount_ < 2 || second->edgeCount_ < 2;
  if (firstEmpty || secondEmpty) {
    // An empty input covers nothing: the union with it, or the difference without it, is the
    // other input itself, not an empty result.
    LivarotGraph* kept = nullptr;
    if (operation == kUnion || operation == kSymmetricDifference)
      kept = firstEmpty ? (secondEmpty ? nullptr : second) : first;
    else if (operation == kDifference && !firstEmpty)
      kept = first;
    if (!kept) return kOk;
    if (!kept->IsClean()) return kBadInput;
    if (!CopyRecords(*kept)) return kStorageFailed;
    clean_ = 1;
    return kOk;
  }
  if (!first->IsClean() || !second->IsClean()) return kBadInput;
  if (!first->CoordinatesUsable() || !second->CoordinatesUsable()) return kBadCoordinates;
  return Sweep(first, second, operation, 0, false);
}

void LivarotGraph::ApplyOperationRule(int32_t operation) {
  for (int32_t e = 0; e < edgeCount_;) {
    const int32_t l = windings_[e].leftWinding;
    const int32_t r = windings_[e].rightWinding;
    bool kept, reverse;
    if (operation == kIntersection) {
      kept = (l >= 2) != (r >= 2);
      reverse = l >= 2;
    } else if (operation == kSymmetricDifference) {
      const int32_t lo = l % 2 != 0 ? 1 : 0, ro = r % 2 != 0 ? 1 : 0;
      kept = lo != ro;
      reverse = lo == 1;
    } else {
      kept = (l >= 1) != (r >= 1);
      reverse = l >= 1;
    }
    if (!kept) {
      geometry_[e].weight = 0;
      RemoveEdge(e);
      continue;
    }
    if (reverse) ReverseEdge(e);
    geometry_[e].weight = 1;
    ++e;
  }
}
