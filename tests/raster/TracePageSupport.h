// Object-for-object comparison of two imported trees, for the tests that check that a traced
// page handed over in parts imports into the very objects its SVG text gives: the same kinds,
// names, paint, visibility, matrices and bounds, and contour by contour the same nodes, every
// coordinate bit for bit.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <typeinfo>

#include "document/CDW_KoltObject.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"

namespace tracetest {

// Walks two object trees in step and stops at the first difference, returning a gtest result whose
// message starts with the place, such as "result child 1 contour 0 node 3". SameObjectTree checks
// an object's own values, then recurses into its children, and last hands the path lists to
// SamePaths. Counts are compared before the loops that rely on them, so an index is valid on both
// sides. Doubles are compared by their bytes: 0.0 and -0.0 differ, while two NaNs with the same
// bits match.
inline bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Compares edge by edge, so nothing else the struct may hold, padding included, can affect the
// result.
inline bool SameRect(const TDW_ObjectRect& a, const TDW_ObjectRect& b) {
  return SameBits(a.left, b.left) && SameBits(a.top, b.top) && SameBits(a.right, b.right) &&
         SameBits(a.bottom, b.bottom);
}

inline ::testing::AssertionResult SamePaths(const CDW_KoltPathList* a, const CDW_KoltPathList* b,
                                            const std::string& where) {
  // A missing list and an empty list count as different. Once this test has passed, both pointers
  // are null or neither is, so the next line needs to look only at a.
  if ((a == nullptr) != (b == nullptr)) return ::testing::AssertionFailure() << where << ": one has no path list";
  if (a == nullptr) return ::testing::AssertionSuccess();
  if (a->paths.size() != b->paths.size())
    return ::testing::AssertionFailure() << where << ": " << a->paths.size() << " vs " << b->paths.size()
                                         << " contours";
  for (size_t c = 0; c < a->paths.size(); ++c) {
    const CDW_KoltPath& p = *a->paths[c];
    const CDW_KoltPath& q = *b->paths[c];
    const std::string at = where + " contour " + std::to_string(c);
    if (p.closed != q.closed || p.role != q.role || p.colour != q.colour || p.pierce != q.pierce ||
        !SameBits(p.scale, q.scale))
      return ::testing::AssertionFailure() << at << ": contour settings differ";
    // Bounds are checked before nodes, so a moved node that changes its contour's extent is
    // reported as a bounds difference and not by its node number.
    for (int i = 0; i < 4; ++i)
      if (!SameBits(p.pointBounds[i], q.pointBounds[i]) || !SameBits(p.curveBounds[i], q.curveBounds[i]))
        return ::testing::AssertionFailure() << at << ": bounds differ";
    if (p.nodes.size() != q.nodes.size())
      return ::testing::AssertionFailure() << at << ": " << p.nodes.size() << " vs " << q.nodes.size() << " nodes";
    for (size_t n = 0; n < p.nodes.size(); ++n) {
      const CDW_KoltPathNode& u = *p.nodes[n];
      const CDW_KoltPathNode& v = *q.nodes[n];
      // The message shows only x and y. If the two printed points look the same, the difference is
      // in the local coordinates, kind, type or visibility.
      if (!SameBits(u.x, v.x) || !SameBits(u.y, v.y) || !SameBits(u.localX, v.localX) ||
          !SameBits(u.localY, v.localY) || u.kind != v.kind || u.type != v.type || u.visible != v.visible)
        return ::testing::AssertionFailure() << at << " node " << n << ": (" << u.x << ", " << u.y << ") vs ("
                                             << v.x << ", " << v.y << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult SameObjectTree(const CDW_KoltObject* a, const CDW_KoltObject* b,
                                                 const std::string& where = "result") {
  if ((a == nullptr) != (b == nullptr)) return ::testing::AssertionFailure() << where << ": one is null";
  if (a == nullptr) return ::testing::AssertionSuccess();
  // typeid on a dereferenced null pointer to a polymorphic class throws, so the null checks must
  // come first.
  if (typeid(*a) != typeid(*b)) return ::testing::AssertionFailure() << where << ": kinds differ";
  if (a->GetName().ToStdString() != b->GetName().ToStdString() ||
      a->GetLibraryName().ToStdString() != b->GetLibraryName().ToStdString())
    return ::testing::AssertionFailure() << where << ": names differ";
  if (a->IsVisible() != b->IsVisible()) return ::testing::AssertionFailure() << where << ": visibility differs";
  // Everything starts at zero so that a getter that writes nothing leaves equal values on both
  // sides instead of indeterminate ones.
  std::uint32_t colourA = 0, colourB = 0, strokeA = 0, strokeB = 0;
  std::int32_t fillTypeA = 0, fillTypeB = 0, strokeTypeA = 0, strokeTypeB = 0, styleA = 0, styleB = 0;
  double alphaA = 0, alphaB = 0;
  a->GetFillColor(colourA);
  b->GetFillColor(colourB);
  a->GetFillType(fillTypeA);
  b->GetFillType(fillTypeB);
  a->GetStrokeColor(strokeA);
  b->GetStrokeColor(strokeB);
  a->GetStrokeType(strokeTypeA);
  b->GetStrokeType(strokeTypeB);
  a->GetFillAlpha(alphaA);
  b->GetFillAlpha(alphaB);
  a->GetStyle(styleA);
  b->GetStyle(styleB);
  if (colourA != colourB || fillTypeA != fillTypeB || strokeA != strokeB || strokeTypeA != strokeTypeB ||
      !SameBits(alphaA, alphaB) || styleA != styleB)
    return ::testing::AssertionFailure() << where << ": paint differs";
  TDW_Matrix3x3 ma, mb;
  a->GetMatrix(ma);
  b->GetMatrix(mb);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (!SameBits(ma.m[r][c], mb.m[r][c])) return ::testing::AssertionFailure() << where << ": matrices differ";
  if (!SameRect(a->GetBounds(), b->GetBounds()) || !SameRect(a->GetControlBounds(), b->GetControlBounds()))
    return ::testing::AssertionFailure() << where << ": bounds differ";
  if (a->GetChildCount() != b->GetChildCount())
    return ::testing::AssertionFailure() << where << ": " << a->GetChildCount() << " vs " << b->GetChildCount()
                                         << " children";
  // Each level adds to the place: the second child of the third child is reported as "result child
  // 2 child 1".
  for (int i = 0; i < a->GetChildCount(); ++i) {
    ::testing::AssertionResult same =
        SameObjectTree(a->ChildAt(i), b->ChildAt(i), where + " child " + std::to_string(i));
    // The inner failure already holds the full place, so it is passed up unchanged.
    if (!same) return same;
  }
  // An object's own contours come last, so a difference in a child is reported before one in its
  // parent's contours.
  return SamePaths(a->GetPathList(), b->GetPathList(), where);
}

}  // namespace tracetest
