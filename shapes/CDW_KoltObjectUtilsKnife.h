// CDW_KoltObjectUtilsKnife: splits objects along a straight cut. Every contour the cut crosses is
// opened at its crossings and its pieces are shared out between the two sides of the cut; each cut
// object is replaced in its parent by a folder of up to two shapes (side A, then side B). Side B is
// the part of the sources' enlarged bounds to the right of the cut's line (above a cut running down
// to the right, below one running down to the left); for a horizontal cut it is the band directly
// below the cut, between its ends.
//
// Calling order (the knife tool): the objects the cut touches become the sources (AddObjects with
// flags 0), the selection is cleared, Cut runs inside one undo action, and the action is kept only
// when Cut answered at least 1. Cut runs once per utility.
// Ownership: cut objects are deleted and replaced by new folders the tree owns; entries of the
// source and leaf lists that pointed into a deleted object become null. The region contour and
// the side shapes belong to the utility. Main thread only.
#pragma once

#include <cstdint>

#include "base/CDW_Point.h"
#include "shapes/CDW_KoltObjectUtilsBase.h"

class CDW_KoltObjectShape;
class CDW_KoltPath;

class CDW_KoltObjectUtilsKnife : public CDW_KoltObjectUtilsBase {
 public:
  // Node kind of a crossing with the cut in a split contour.
  static constexpr std::int32_t kMarkerNode = 15;

  CDW_KoltObjectUtilsKnife() = default;
  ~CDW_KoltObjectUtilsKnife() override;

  // Cuts every source along p1-p2 (user units); the number of contours cut. A cut of zero length or
  // with a non-finite end point cuts nothing and answers 0.
  std::int32_t Cut(const CDW_PointD& p1, const CDW_PointD& p2);
  // Cuts one object (p1, p2 in user units) and answers the number of its contours cut; invisible
  // and locked objects give 0. With probe set nothing changes and the answer is 1 as soon as one
  // contour would be cut. Needs the region Cut builds; 0 without it.
  std::int32_t CutObject(CDW_KoltObject* object, const CDW_PointD& p1, const CDW_PointD& p2, bool probe);
  // A new contour (owned by the caller) equal to contour with a marker node at each crossing with
  // the cut p1-p2 (internal units). A crossing at a segment's end point makes that end point the
  // marker; the contour's first node never is one.
  static CDW_KoltPath* SplitContourAtLine(const CDW_KoltPath& contour, const CDW_PointD& p1,
                                          const CDW_PointD& p2);
  // Appends the split contour's pieces to the side shapes (created when missing), alternating sides
  // at each marker; true when it held a marker. Needs the region Cut builds; false without it.
  bool DistributePieces(const CDW_KoltPath& split);

  // Contours cut by the last Cut, over all sources.
  std::int32_t GetCutCount() const { return totalCount_; }
  // The region deciding the sides (internal units), or null before Cut.
  const CDW_KoltPath* GetRegion() const { return region_; }

 private:
  void BuildRegion(const CDW_PointD& p1, const CDW_PointD& p2, const TDW_ObjectRect& bounds);
  bool InRegion(double x, double y) const;
  void DeleteSides();
  // newObject takes oldObject's place; oldObject (and every list entry inside it) goes. False
  // (nothing changed) without a parent.
  bool ReplaceCut(CDW_KoltObject* oldObject, CDW_KoltObject* newObject);
  std::int32_t CutContainer(CDW_KoltObject* object, const CDW_PointD& p1, const CDW_PointD& p2);
  std::int32_t CutText(CDW_KoltObject* text, const CDW_PointD& p1, const CDW_PointD& p2, bool& touched);
  std::int32_t CutLeaf(CDW_KoltObject* object, const CDW_PointD& p1, const CDW_PointD& p2, bool probe);

  std::int32_t objectCount_ = 0;
  std::int32_t totalCount_ = 0;
  CDW_KoltPath* region_ = nullptr;        // owned
  CDW_KoltObjectShape* sideA_ = nullptr;  // owned while one object is processed
  CDW_KoltObjectShape* sideB_ = nullptr;
};
