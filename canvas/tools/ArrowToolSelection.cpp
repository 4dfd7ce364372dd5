// The arrow tool's object hit test, grip geometry and marquee selection.
#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "canvas/tools/CDW_KoltToolUI_Arrow.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectPath.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {

// Units beyond the outline test's widest reach around an open contour.
constexpr double kArrowOutlineReach = 8.0;

// True when the point (user units) lies too far from every node of the outline the hit test
// reads for that test to hold: each curve lies inside the hull of its anchors and handles, so the
// flattening the test would do for each selected object of a large page can be skipped.
// Groups and folders test their members instead: never skipped here.
bool ArrowBeyondOutline(const CDW_KoltObject& object, double x, double y) {
  // Shapes and paths, most of a page, are no groups: their exact type tells without the search of
  // the class tree a cast makes (a hover over a large selection asks for each in turn).
  const std::type_info& type = typeid(object);
  if (type != typeid(CDW_KoltObjectShape) && type != typeid(CDW_KoltObjectPath) &&
      dynamic_cast<const CDW_KoltObjectGroup_Base*>(&object) != nullptr)
    return false;
  const CDW_KoltPathList* list = object.GetShadowOrOwnPathList();
  if (list == nullptr) return true;
  const double px = x * UnitsPerInch, py = y * UnitsPerInch;
  // The list's cached boxes hold its curves (a builder's point box is the curve's extent, its
  // handles may lie beyond it): a point beyond both by the reach misses every curve and lies inside
  // no contour, so the test fails whatever the nodes say, and no node is looked at. A box never
  // computed is all zero.
  const double* p = list->pointBounds;
  const double* c = list->curveBounds;
  const bool computed = p[0] != 0 || p[1] != 0 || p[2] != 0 || p[3] != 0;
  if (computed && std::isfinite(px) && std::isfinite(py)) {
    const double left = std::min(p[0], c[0]), top = std::min(p[1], c[1]);
    const double right = std::max(p[2], c[2]), bottom = std::max(p[3], c[3]);
    if (px < left - kArrowOutlineReach || px > right + kArrowOutlineReach || py < top - kArrowOutlineReach ||
        py > bottom + kArrowOutlineReach)
      return true;
  }
  for (const CDW_KoltPath* path : list->paths) {
    if (path == nullptr || path->nodes.empty()) continue;
    double left = path->nodes.front()->x, right = left, top = path->nodes.front()->y, bottom = top;
    for (const CDW_KoltPathNode* node : path->nodes) {
      left = std::min(left, node->x);
      right = std::max(right, node->x);
      top = std::min(top, node->y);
      bottom = std::max(bottom, node->y);
    }
    if (px >= left - kArrowOutlineReach && px <= right + kArrowOutlineReach && py >= top - kArrowOutlineReach &&
        py <= bottom + kArrowOutlineReach)
      return false;
  }
  return true;
}

// The flags only add conditions: with neither kHitOutline nor kHitPick the bounds alone decide,
// and with both set all three tests must pass. The bounds test comes first and spares the others
// for objects away from the point.
bool ArrowPassesTreeTest(const CDW_KoltObject& object, double x, double y, int flags, int mode) {
  // One internal unit of slack, so hairline objects can still be picked.
  if (!object.HitTestBounds(x, y, 1, 1)) return false;
  if ((flags & CDW_KoltToolUI_Arrow::kHitOutline) != 0 && !object.HitTestOutline(x, y, mode)) return false;
  if ((flags & CDW_KoltToolUI_Arrow::kHitPick) != 0 &&
      const_cast<CDW_KoltObject&>(object).HitTest(x, y, 1, 1) == nullptr)
    return false;
  return true;
}

CDW_KoltObject* ArrowHitInTree(const CDW_KoltObject& parent, double x, double y, int flags, int mode) {
  const std::vector<CDW_KoltObject*>& children = parent.GetChildren();
  // Runs from the last child to the first, so where objects overlap the later child wins.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    CDW_KoltObject* object = *it;
    if (object == nullptr || !object->IsVisible() || object->IsLocked()) continue;
    // A folder is never the answer itself; its members are searched, and a miss goes on to the
    // next sibling. A hidden or locked folder was skipped above, which takes its whole content out
    // of reach.
    if (object->GetKind() == kKindFolder) {
      if (CDW_KoltObject* hit = ArrowHitInTree(*object, x, y, flags, mode)) return hit;
      continue;
    }
    if (ArrowPassesTreeTest(*object, x, y, flags, mode)) return object;
  }
  return nullptr;
}

// Walks the tree by the same rules as ArrowHitInTree but goes through all of it, adding each
// match. Neither this walk nor SelectInRect empties the selection beforehand.
void ArrowSelectInTree(const CDW_KoltObject& parent, double x, double y, double w, double h, bool touching,
                       TDW_ObjectSelection& selection) {
  const std::vector<CDW_KoltObject*>& children = parent.GetChildren();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    CDW_KoltObject* object = *it;
    if (object == nullptr || !object->IsVisible() || object->IsLocked()) continue;
    if (object->GetKind() == kKindFolder) {
      ArrowSelectInTree(*object, x, y, w, h, touching, selection);
      continue;
    }
    if (object->HitTestRect(x, y, w, h, !touching)) selection.Add(object, false, false);
  }
}

// Both edges count as inside, so a box from 10 to 18 covers 9 positions.
bool ArrowInBox(int x, int y, int left, int top, int right, int bottom) {
  return x >= left && x <= right && y >= top && y <= bottom;
}

}  // namespace

// Three passes in falling priority: the outlines of the selected objects, then the page's tree,
// then the bounds of the selected objects. The flags shape the tree pass; of them only kHitWide,
// through mode, also reaches the first one.
CDW_KoltObject* CDW_KoltToolUI_Arrow::HitTestPoint(double x, double y, TDW_KoltPage* page, int flags) {
  if (page == nullptr || page->GetRoot() == nullptr) return nullptr;
  const int mode = (flags & kHitWide) != 0 ? 2 : 0;
  const TDW_ObjectSelection& selection = page->GetSelection();
  // Selected objects win over objects lying above them.
  for (CDW_KoltObject* object : selection.objects)
    if (object != nullptr && !ArrowBeyondOutline(*object, x, y) && object->HitTestOutline(x, y, mode)) return object;
  if (CDW_KoltObject* hit = ArrowHitInTree(*page->GetRoot(), x, y, flags, mode)) return hit;
  // A click inside a selected object's frame keeps hitting it.
  const double px = x * 96.0, py = y * 96.0;
  for (CDW_KoltObject* object : selection.objects) {
    if (object == nullptr) continue;
    // The bounds are compared in 96ths of an inch, hence the scaled point: x = 2 is tested as 192.
    const TDW_ObjectRect& b = object->GetBounds();
    if (px >= b.left && px <= b.right && py >= b.top && py <= b.bottom) return object;
  }
  return nullptr;
}

// The grips sit outside the frame, offset away from it. For a frame at 100, 100 of 200 by 100 with
// size 8 and offset 2, the top left grip spans 90 to 98 on both axes and the right middle one
// spans x 302 to 310, y 146 to 154. The grow values extend a box only away from the frame: with
// style 1 the top left zone starts at 80.
CDW_KoltToolUI_Arrow::GripHit CDW_KoltToolUI_Arrow::HitTestGrip(int frameX, int frameY, int width, int height,
                                                                int size, int offset, int style, int x, int y) {
  const int g = size, o = offset, h = g / 2;
  const int x0 = frameX, y0 = frameY, x1 = frameX + width, y1 = frameY + height;
  const int cx = frameX + width / 2, cy = frameY + height / 2;
  const int u = g + 2;  // the outer zone's growth away from the frame
  const bool zones = style == 1;
  struct Box {
    int grip, left, top, right, bottom;
    int growLeft, growTop, growRight, growBottom;
  };
  const Box boxes[8] = {
      {kGripTL, x0 - g - o, y0 - g - o, x0 - o, y0 - o, u, u, 0, 0},
      {kGripTM, cx - h, y0 - g - o, cx - h + g, y0 - o, 0, u, 0, 0},
      {kGripTR, x1 + o, y0 - g - o, x1 + o + g, y0 - o, 0, u, u, 0},
      {kGripRM, x1 + o, cy - h, x1 + o + g, cy - h + g, 0, 0, u, 0},
      {kGripBR, x1 + o, y1 + o, x1 + o + g, y1 + o + g, 0, 0, u, u},
      {kGripBM, cx - h, y1 + o, cx - h + g, y1 + o + g, 0, 0, 0, u},
      {kGripBL, x0 - g - o, y1 + o, x0 - o, y1 + o + g, u, 0, 0, u},
      {kGripLM, x0 - g - o, cy - h, x0 - o, cy - h + g, u, 0, 0, 0},
  };
  // A grip's zone is tried before the next grip's box, so where they overlap on a small frame the
  // earlier row wins.
  for (const Box& b : boxes) {
    GripHit hit;
    hit.grip = b.grip;
    // Such a hit is still returned, with the flag set, so the point does not fall through to a
    // later grip.
    hit.ignored = (b.grip == kGripRM && width == 0) || (b.grip == kGripBM && height == 0);
    if (ArrowInBox(x, y, b.left, b.top, b.right, b.bottom)) return hit;
    if (zones && ArrowInBox(x, y, b.left - b.growLeft, b.top - b.growTop, b.right + b.growRight,
                            b.bottom + b.growBottom)) {
      hit.outerZone = true;
      return hit;
    }
  }
  return {};
}

// Styles 0 and 2 have their own tables; any other style scales with every grip. The right middle
// grip (index 3) gives kScale and mask 16 in style 0, but kSkewV and mask 0 in style 2.
CDW_KoltToolUI_Arrow::GripAction CDW_KoltToolUI_Arrow::GetGripAction(int grip, int style, std::uint32_t& mask) {
  // The bits count the eight positions row by row, while the grips run clockwise, so the values
  // are not in rising order.
  static constexpr std::uint32_t kMasks[8] = {1, 2, 4, 16, 128, 64, 32, 8};  // TL TM TR RM BR BM BL LM
  static constexpr GripAction kBasic[8] = {kMoveBoth, kMoveVertical, kRotate, kScale,
                                           kScale,    kScale,        kRotate, kMoveHorizontal};
  static constexpr GripAction kTurning[8] = {kRotate, kSkewH, kRotate, kSkewV, kRotate, kSkewH, kRotate, kSkewV};
  mask = 0;
  // An unknown grip means moving, with the mask already 0. The index below relies on the grip
  // constants being consecutive from kGripTL to kGripLM.
  if (grip < kGripTL || grip > kGripLM) return kMoveBoth;
  const int i = grip - kGripTL;
  GripAction action = kScale;
  if (style == 0)
    action = kBasic[i];
  else if (style == 2)
    action = kTurning[i];
  if (action == kScale) mask = kMasks[i];
  return action;
}

// Takes no style: the labels follow the actions of style 0, where these three grips scale, two
// rotate and the others move.
int CDW_KoltToolUI_Arrow::GetGripLabel(int grip) {
  switch (grip) {
    case kGripRM:
    case kGripBR:
    case kGripBM:
      return kResizeLabel;
    case kGripTR:
    case kGripBL:
      return kRotateLabel;
    default:
      return kMoveLabel;
  }
}

void CDW_KoltToolUI_Arrow::SelectInRect(TDW_KoltPage* page, double left, double top, double right, double bottom,
                                        bool touching) {
  if (page == nullptr || page->GetRoot() == nullptr) return;
  // The corners may come in any order, as from a drag to the left: left 5 and right 2 give x = 2
  // and w = 3.
  const double x = std::min(left, right), y = std::min(top, bottom);
  const double w = std::max(left, right) - x, h = std::max(top, bottom) - y;
  ArrowSelectInTree(*page->GetRoot(), x, y, w, h, touching, page->GetSelection());
}
