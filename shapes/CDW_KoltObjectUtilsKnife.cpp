/*
 * Cuts the source objects along a straight line and puts a folder with the resulting side shapes
 * in the place of each object cut. The line arrives in inches; Cut builds from it and the sources'
 * bounds a region polygon in internal units that tells one side from the other, and this must
 * exist before CutObject walks the tree. For a leaf, each outline contour is copied with marker
 * nodes at its crossings, then dealt out between two side shapes, changing side at the markers.
 * The side shapes, the region and the counters are members shared by these steps, so a leaf is
 * finished before the next one begins.
 */
#include "shapes/CDW_KoltObjectUtilsKnife.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltPageGrouping.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "geometry/SegmentGeometry.h"
#include "geometry/TDW_BezierSegment.h"
#include "shapes/CDW_KoltObjectUtilsCrop.h"
#include "shapes/CDW_KoltObjectUtilsPath.h"

namespace {

// Rhinestone, lattice, shadow, line fill and pierce: every outline output may use.
constexpr int kKnifeAllEffects = 0x1F;
// Names, visibility and lock (folders); with fill and stroke (the side shapes).
constexpr int kKnifeFolderAttributes = kAttrNames | kAttrLayerFlags;
constexpr int kKnifeSideAttributes = kAttrNames | kAttrLayerFlags | kAttrFill | kAttrStroke;
// The region reaches this far (internal units) past the sources' bounds.
constexpr double kKnifeRegionMargin = 100;

bool KnifeFinite(const CDW_PointD& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Markers occur only in the contours SplitContourAtLine builds, and KnifeOutputNode turns them
// back into anchors, so none reaches a side shape.
bool KnifeIsMarker(const CDW_KoltPathNode* node) {
  return node->kind == CDW_KoltObjectUtilsKnife::kMarkerNode;
}

// Valid only where NextSegment reported a cubic: the two nodes before next must then be its
// handles.
TDW_BezierSegment KnifeCubic(const std::vector<CDW_KoltPathNode*>& nodes, std::size_t start,
                             std::size_t next) {
  TDW_BezierSegment c;
  c.p0 = PointOf(nodes[start]);
  c.p1 = PointOf(nodes[next - 2]);
  c.p2 = PointOf(nodes[next - 1]);
  c.p3 = PointOf(nodes[next]);
  return c;
}

// The drawn point halfway along the segment from start to next.
CDW_PointD KnifeSegmentMiddle(const std::vector<CDW_KoltPathNode*>& nodes, std::size_t start,
                              std::size_t next, bool cubic) {
  if (!cubic) {
    const CDW_PointD a = PointOf(nodes[start]), b = PointOf(nodes[next]);
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
  }
  CDW_PointD middle;
  KnifeCubic(nodes, start, next).PointAt(0.5, middle, false);
  return middle;
}

// The cut p1-p2 with the tolerance within which a point counts as lying on it.
struct KnifeLine {
  CDW_PointD p1, p2;
  double length = 0;
  double tolerance = 0;

  // The tolerance grows with the largest coordinate of the cut, because rounding errors do too. A
  // cut from (0, 0) to (0, 100) gets 1e-5, and a cut near the origin never gets less than 1e-7.
  KnifeLine(const CDW_PointD& a, const CDW_PointD& b) : p1(a), p2(b) {
    length = std::hypot(b.x - a.x, b.y - a.y);
    const double magnitude = std::max({1.0, std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y)});
    tolerance = 1e-7 * magnitude;
  }
  // Cross product of the cut's direction and the vector from p1 to p. Its size is the distance
  // from the line times the cut's length, which is why SideOf compares it with tolerance * length.
  // For the cut (0, 0) to (0, 100), the point (5, 50) gives -500, a distance of 5, and so side -1.
  double Cross(const CDW_PointD& p) const {
    return (p2.x - p1.x) * (p.y - p1.y) - (p2.y - p1.y) * (p.x - p1.x);
  }
  // -1 or 1 by the side of the cut's line the point is on; 0 on the line or for a bad point.
  int SideOf(const CDW_PointD& p) const {
    const double c = Cross(p);
    if (!std::isfinite(c) || std::fabs(c) <= tolerance * length) return 0;
    return c < 0 ? -1 : 1;
  }
  // True when p lies on the cut itself, not just on its endless line: u is the position along the
  // cut, 0 at p1 and 1 at p2, with the tolerance allowed past both ends. The test for length > 0
  // keeps the divisions below from dividing by zero.
  bool Holds(const CDW_PointD& p) const {
    if (!(length > 0) || !KnifeFinite(p) || SideOf(p) != 0) return false;
    const double u = ((p.x - p1.x) * (p2.x - p1.x) + (p.y - p1.y) * (p2.y - p1.y)) / (length * length);
    const double slack = tolerance / length;
    return u >= -slack && u <= 1 + slack;
  }
  bool Near(const CDW_PointD& a, const CDW_PointD& b) const {
    return std::hypot(a.x - b.x, a.y - b.y) <= tolerance;
  }
};

CDW_KoltPathNode* KnifeNode(const CDW_PointD& p, std::int32_t kind) {
  return new CDW_KoltPathNode(p.x, p.y, kind, CDW_KoltPathNode::kCusp);
}

// A copy for a side shape: markers become ordinary anchors, the local point is the point.
CDW_KoltPathNode* KnifeOutputNode(const CDW_KoltPathNode* node) {
  if (KnifeIsMarker(node)) return KnifeNode(PointOf(node), CDW_KoltPathNode::kAnchor);
  return new CDW_KoltPathNode(
      node->x, node->y, node->IsHandle() ? CDW_KoltPathNode::kHandle : CDW_KoltPathNode::kAnchor, node->type);
}

// Finishes the contour under construction; a lone point is dropped rather than kept as a contour.
void KnifeFinish(CDW_KoltPathList& list, int mode) {
  if (list.currentPath == nullptr) return;
  if (list.currentPath->NodeCount() < 2) {
    delete list.EndPath(CDW_KoltPathList::kEndDetach);
    return;
  }
  list.EndPath(mode);
}

}  // namespace

CDW_KoltObjectUtilsKnife::~CDW_KoltObjectUtilsKnife() {
  DeleteSides();
  delete region_;
}

// The sides belong to this object only until CutLeaf adds them to a folder; it then nulls both
// pointers, so that they are not deleted here a second time.
void CDW_KoltObjectUtilsKnife::DeleteSides() {
  delete sideA_;
  delete sideB_;
  sideA_ = nullptr;
  sideB_ = nullptr;
}

bool CDW_KoltObjectUtilsKnife::InRegion(double x, double y) const {
  return region_ != nullptr && region_->ContainsPoint(x, y);
}

// Answers the number of contours cut, not of objects: a shape with two contours that both cross
// the line counts 2. The ends are in inches and are passed on that way, since CutLeaf scales them
// itself; only the region is built from the scaled ends.
std::int32_t CDW_KoltObjectUtilsKnife::Cut(const CDW_PointD& p1, const CDW_PointD& p2) {
  totalCount_ = 0;
  // A cut without length or with a bad end has no sides: nothing is cut.
  if (!KnifeFinite(p1) || !KnifeFinite(p2) || p1 == p2) return 0;
  const CDW_PointD q1 = p1 * UnitsPerInch, q2 = p2 * UnitsPerInch;
  // Scaling can overflow a huge but finite value, so the ends are tested again in internal units.
  if (!KnifeFinite(q1) || !KnifeFinite(q2) || q1 == q2) return 0;
  TDW_ObjectRect bounds;
  if (!SourceBoundsUnion(sources_, bounds)) return 0;
  BuildRegion(q1, q2, bounds);
  // Entries are cleared while cutting when an earlier source held them.
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    if (sources_[i] != nullptr) CutObject(sources_[i], p1, p2, false);
  }
  return totalCount_;
}

// Builds the polygon that InRegion tests: the cut is one edge and the rest runs round the sources
// at a margin, so that a point near them can be assigned to a side. It takes internal units and
// replaces the region of an earlier cut.
void CDW_KoltObjectUtilsKnife::BuildRegion(const CDW_PointD& p1, const CDW_PointD& p2,
                                           const TDW_ObjectRect& bounds) {
  delete region_;
  region_ = new CDW_KoltPath(CDW_KoltPath::kRoleOrdinary);
  const double left = bounds.left - kKnifeRegionMargin, top = bounds.top - kKnifeRegionMargin;
  const double right = bounds.right + kKnifeRegionMargin, bottom = bounds.bottom + kKnifeRegionMargin;
  CDW_KoltPath& r = *region_;
  if (p1.y == p2.y) {
    // The band below the cut, between its ends.
    r.MoveTo(p1.x, p1.y);
    r.LineTo(p1.x, bottom);
    r.LineTo(p2.x, bottom);
    r.LineTo(p2.x, p2.y);
    r.Close();
    return;
  }
  CDW_PointD upper = p1, lower = p2;
  if (upper.y > lower.y) std::swap(upper, lower);
  // A cut that ends below the margin pushes the floor down to its lower end; the closing step back
  // up to that end is then left out.
  const double floor = std::max(bottom, lower.y);
  double x = upper.x, y = upper.y;
  r.MoveTo(x, y);
  // A vertical cut, or one leaning left on its way down, goes up from its upper end, then right
  // and down. With bounds 0 to 100 both ways and a cut from (60, 20) to (40, 80), the corners are
  // (60, 20), (60, -100), (200, -100), (200, 200), (40, 200) and (40, 80). A cut leaning right
  // first goes left, so that the area above it is included.
  if (upper.x >= lower.x) {
    if (y > top) r.LineTo(x, y = top);
    if (x < right) r.LineTo(x = right, y);
  } else {
    if (x > left) r.LineTo(x = left, y);
    if (y > top) r.LineTo(x, y = top);
    x = std::max(right, lower.x);
    r.LineTo(x, y);
  }
  r.LineTo(x, floor);
  r.LineTo(lower.x, floor);
  if (lower.y < bottom) r.LineTo(lower.x, lower.y);
  r.Close();
}

// With probe set it answers 1 at the first contour that would be cut, else 0, and leaves the tree
// as it is. Without it, the object may be replaced and deleted, so the caller must not use the
// pointer afterwards. Hidden or locked objects are passed over together with their children.
std::int32_t CDW_KoltObjectUtilsKnife::CutObject(CDW_KoltObject* object, const CDW_PointD& p1,
                                                 const CDW_PointD& p2, bool probe) {
  if (object == nullptr || region_ == nullptr) return 0;
  if (!object->IsVisible() || object->IsLocked()) return 0;
  if (CDW_KoltObject::IsContainerKind(object->GetKind())) {
    if (!probe) return CutContainer(object, p1, p2);
    for (CDW_KoltObject* child : object->GetChildren())
      if (CutObject(child, p1, p2, true) > 0) return 1;
    return 0;
  }
  if (object->GetKind() == kKindText) {
    if (probe) {
      for (CDW_KoltObject* glyph : object->GetChildren())
        if (CutObject(glyph, p1, p2, true) > 0) return 1;
      return CutLeaf(object, p1, p2, true);
    }
    // A text none of whose glyphs is cut falls through to CutLeaf, which tries the text's own
    // effective outline.
    bool touched = false;
    const std::int32_t count = CutText(object, p1, p2, touched);
    if (touched) return count;
  }
  return CutLeaf(object, p1, p2, probe);
}

std::int32_t CDW_KoltObjectUtilsKnife::CutContainer(CDW_KoltObject* object, const CDW_PointD& p1,
                                                    const CDW_PointD& p2) {
  std::int32_t sum = 0;
  // The walk uses a copy of the list because ReplaceCut exchanges children of this object while it
  // runs.
  const std::vector<CDW_KoltObject*> children = object->GetChildren();
  for (CDW_KoltObject* child : children) sum += CutObject(child, p1, p2, false);
  if (sum == 0 || object->GetKind() != kKindGroup || object->GetParent() == nullptr) return sum;
  // A cut group holds folders now: it becomes a folder itself.
  auto* folder = new CDW_KoltObjectGroupFolder;
  object->CopyAttributesTo(*folder, kKnifeFolderAttributes);
  // The children move before the old group is replaced, since ReplaceCut deletes the group and
  // forgets what is still in it.
  kolt_grouping::MoveChildren(*object, *folder);
  if (!ReplaceCut(object, folder)) delete folder;
  return sum;
}

// Probes the glyphs first, so that a text the line misses stays a text. Once one glyph is hit, the
// whole text becomes a folder of shapes and the uncut letters go into it too. When touched comes
// back true the caller must not go on to CutLeaf, as the text may be gone.
std::int32_t CDW_KoltObjectUtilsKnife::CutText(CDW_KoltObject* text, const CDW_PointD& p1,
                                               const CDW_PointD& p2, bool& touched) {
  touched = false;
  for (CDW_KoltObject* glyph : text->GetChildren()) {
    if (CutObject(glyph, p1, p2, true) > 0) {
      touched = true;
      break;
    }
  }
  // Without a parent the glyph shapes would have nowhere to go: the text stays.
  if (!touched || text->GetParent() == nullptr) return 0;
  CDW_KoltObject* folder =
      CDW_KoltObjectUtilsPath::TextToShapes(*text, CDW_KoltObjectUtilsPath::kModeTextAsFolder);
  std::int32_t count = 0;
  const std::vector<CDW_KoltObject*> shapes = folder->GetChildren();
  // The folder is not in the tree yet, but it is the parent of these shapes, so ReplaceCut can
  // already exchange them inside it.
  for (CDW_KoltObject* shape : shapes) count += CutObject(shape, p1, p2, false);
  if (!ReplaceCut(text, folder)) {
    // Not reachable with a parent; the counted cuts went with the folder.
    totalCount_ -= count;
    delete folder;
    return 0;
  }
  return count;
}

// Splits and deals out every contour, including those the line misses, because an object with one
// cut contour is replaced as a whole and its other contours must survive in one of the sides. With
// probe set it stops at the first cut and discards the sides.
std::int32_t CDW_KoltObjectUtilsKnife::CutLeaf(CDW_KoltObject* object, const CDW_PointD& p1,
                                               const CDW_PointD& p2, bool probe) {
  objectCount_ = 0;
  const CDW_PointD q1 = p1 * UnitsPerInch, q2 = p2 * UnitsPerInch;
  const CDW_KoltPathList* list = object->GetEffectivePathList(kKnifeAllEffects);
  if (list == nullptr || !KnifeFinite(q1) || !KnifeFinite(q2)) return 0;
  DeleteSides();
  for (const CDW_KoltPath* contour : list->paths) {
    if (contour == nullptr) continue;
    CDW_KoltPath* split = SplitContourAtLine(*contour, q1, q2);
    const bool cut = DistributePieces(*split);
    delete split;
    if (!cut) continue;
    if (probe) {
      DeleteSides();
      return 1;
    }
    ++objectCount_;
  }
  // Without a cut, or without a parent to take the folder, the pieces gathered so far are dropped
  // and the object stays whole.
  if (probe || objectCount_ == 0 || object->GetParent() == nullptr) {
    DeleteSides();
    return 0;
  }
  auto* folder = new CDW_KoltObjectGroupFolder;
  // Names, tags and attributes are read here because ReplaceCut deletes the object further down.
  folder->SetName(object->GetName());
  for (CDW_KoltObjectShape* side : {sideA_, sideB_}) {
    if (side == nullptr || side->GetPathList()->CountNodes() == 0) {
      delete side;
      continue;
    }
    side->GetPathList()->UpdateBounds();
    side->SetName(object->GetName());
    side->MergeTagsFrom(*object);
    object->CopyAttributesTo(*side, kKnifeSideAttributes);
    folder->AddChild(side);
  }
  sideA_ = nullptr;
  sideB_ = nullptr;
  const std::int32_t count = objectCount_;
  if (!ReplaceCut(object, folder)) {
    delete folder;
    return 0;
  }
  totalCount_ += count;
  return count;
}

// On false nothing has changed and newObject still belongs to the caller, who deletes it. On true
// the old object is gone. Its list entries are cleared before it is deleted, so that the loop in
// Cut, which tests for null, does not meet a dangling pointer.
bool CDW_KoltObjectUtilsKnife::ReplaceCut(CDW_KoltObject* oldObject, CDW_KoltObject* newObject) {
  CDW_KoltObject* parent = oldObject->GetParent();
  if (parent == nullptr || !parent->ReplaceChild(oldObject, newObject)) return false;
  ForgetSubtree(oldObject, {&sources_, &leaves_});
  oldObject->DeleteSelf();
  parent->UpdateBounds();
  return true;
}

// Answers a new contour, owned by the caller, that follows the same outline with a marker node at
// each crossing found. A crossing inside a segment adds a node; one at a corner turns that corner
// into the marker. Leading handles are skipped, and a contour without anchors gives an empty copy.
CDW_KoltPath* CDW_KoltObjectUtilsKnife::SplitContourAtLine(const CDW_KoltPath& contour, const CDW_PointD& p1,
                                                           const CDW_PointD& p2) {
  auto* split = new CDW_KoltPath(CDW_KoltPath::kRoleOrdinary);
  split->closed = contour.closed;
  const std::vector<CDW_KoltPathNode*>& nodes = contour.nodes;
  std::size_t first = 0;
  while (first < nodes.size() && nodes[first]->IsHandle()) ++first;
  if (first >= nodes.size()) return split;

  // All segments are collected before any is copied, because judging a corner needs the side of
  // the segment after it, which for the last segment of a closed contour is the first one.
  struct Segment {
    std::size_t start, next;
    bool cubic;
    int side;  // of the cut's line at the segment's middle
  };
  const KnifeLine line(p1, p2);
  std::vector<Segment> segments;
  std::size_t next = 0;
  bool cubic = false;
  for (std::size_t i = first; CDW_KoltObjectUtilsCrop::NextSegment(nodes, i, next, cubic); i = next)
    segments.push_back({i, next, cubic, line.SideOf(KnifeSegmentMiddle(nodes, i, next, cubic))});

  split->AppendFirstNode(
      new CDW_KoltPathNode(nodes[first]->x, nodes[first]->y, CDW_KoltPathNode::kAnchor, nodes[first]->type));
  const bool closed = contour.closed != 0;
  std::vector<TDW_BezierSegment> pieces;
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const Segment& segment = segments[k];
    const CDW_PointD s = PointOf(nodes[segment.start]);
    const CDW_PointD e = PointOf(nodes[segment.next]);
    // A corner on the cut is a crossing when the outline passes to the other side there; the
    // contour's own ends are none, except where a closed contour joins its start.
    bool endCrossing = false;
    const bool hasFollower = k + 1 < segments.size() || (closed && segments.size() > 1);
    if (hasFollower && line.Holds(e)) {
      const int after = segments[(k + 1) % segments.size()].side;
      // With a cut along x = 0, an outline from (-10, -10) over (0, 0) to (10, 10) gets a marker
      // at the corner; one that turns back to (-10, 10) only touches the cut and gets none. A
      // segment lying along the line has side 0 and makes no crossing either.
      endCrossing = segment.side != 0 && after != 0 && segment.side != after;
    }
    const std::int32_t endKind = endCrossing ? kMarkerNode : CDW_KoltPathNode::kAnchor;
    if (!segment.cubic) {
      CDW_PointD x;
      // A crossing next to an end is left to the corner test; otherwise the same spot could get
      // two markers and the walk would change sides twice.
      if (IntersectSegments(s, e, p1, p2, &x) == 1 && KnifeFinite(x) && !line.Near(x, s) && !line.Near(x, e))
        split->AppendNode(KnifeNode(x, kMarkerNode));
      auto* end = new CDW_KoltPathNode(e.x, e.y, endKind, nodes[segment.next]->type);
      split->AppendNode(end);
      continue;
    }
    const TDW_BezierSegment curve = KnifeCubic(nodes, segment.start, segment.next);
    pieces.clear();
    CDW_KoltObjectUtilsCrop::SplitCubicAtLine(curve, p1, p2, pieces);
    if (pieces.empty()) pieces.push_back(curve);
    for (std::size_t j = 0; j < pieces.size(); ++j) {
      const bool last = j + 1 == pieces.size();
      // Inner piece ends are crossings and become markers; the last piece ends at the original
      // anchor and keeps that node's corner type.
      CDW_KoltPathNode* end = KnifeNode(pieces[j].p3, last ? endKind : kMarkerNode);
      if (last) end->type = nodes[segment.next]->type;
      split->AppendCurveNodes(KnifeNode(pieces[j].p1, CDW_KoltPathNode::kHandle),
                              KnifeNode(pieces[j].p2, CDW_KoltPathNode::kHandle), end);
    }
  }
  return split;
}

// Adds the contour to the side shapes, list 0 outside the region and list 1 inside it, and answers
// whether it held a marker. Without one, the whole contour goes to the side of its first anchor.
// The sides are created on demand and kept, so that the contours of one object gather in the same
// two shapes.
bool CDW_KoltObjectUtilsKnife::DistributePieces(const CDW_KoltPath& split) {
  if (region_ == nullptr) return false;
  const std::vector<CDW_KoltPathNode*>& nodes = split.nodes;
  std::size_t first = 0;
  while (first < nodes.size() && nodes[first]->IsHandle()) ++first;
  if (first >= nodes.size()) return false;
  if (sideA_ == nullptr) sideA_ = new CDW_KoltObjectShape;
  if (sideB_ == nullptr) sideB_ = new CDW_KoltObjectShape;
  CDW_KoltPathList* lists[2] = {sideA_->GetPathList(), sideB_->GetPathList()};
  const bool closed = split.closed != 0;

  std::size_t marker = nodes.size();
  for (std::size_t i = first; i < nodes.size(); ++i) {
    if (KnifeIsMarker(nodes[i])) {
      marker = i;
      break;
    }
  }
  const bool hasMarker = marker < nodes.size();
  // The side of the piece that starts at a node: that of the drawn middle of its first segment
  // (past the end of a closed contour, its first segment).
  auto sideOfPieceAt = [&](std::size_t start) {
    std::size_t next = 0;
    bool cubic = false;
    if (!CDW_KoltObjectUtilsCrop::NextSegment(nodes, start, next, cubic)) {
      if (!closed || !CDW_KoltObjectUtilsCrop::NextSegment(nodes, first, next, cubic)) return 0;
      start = first;
    }
    const CDW_PointD middle = KnifeSegmentMiddle(nodes, start, next, cubic);
    return InRegion(middle.x, middle.y) ? 1 : 0;
  };

  int side = 0;
  std::size_t start = first;
  if (!hasMarker) {
    side = InRegion(nodes[first]->x, nodes[first]->y) ? 1 : 0;
  } else {
    // Starting at the first marker keeps a closed contour's start point from splitting a piece in
    // two. The square (0, 0), (10, 0), (10, 10), (0, 10) cut at x = 4 gives (4, 0), (10, 0), (10,
    // 10), (4, 10) and then (4, 10), (0, 10), (0, 0), (4, 0).
    start = marker;
    side = sideOfPieceAt(marker);
  }
  lists[side]->BeginPathAt(KnifeOutputNode(nodes[start]), CDW_KoltPathList::kEndCloseIfEndsMeet);

  // Walks from the node at index from up to the node at index to; with alternate set every marker
  // reached ends the piece and starts the next on the other side.
  auto walk = [&](std::size_t from, std::size_t to, bool alternate) {
    std::size_t next = 0;
    bool cubic = false;
    for (std::size_t i = from; i < to && CDW_KoltObjectUtilsCrop::NextSegment(nodes, i, next, cubic);
         i = next) {
      if (next > to) break;
      if (cubic) {
        lists[side]->CurveToNodes(KnifeOutputNode(nodes[next - 2]), KnifeOutputNode(nodes[next - 1]),
                                  KnifeOutputNode(nodes[next]));
      } else {
        lists[side]->LineToPoint(KnifeOutputNode(nodes[next]));
      }
      if (alternate && KnifeIsMarker(nodes[next])) {
        KnifeFinish(*lists[side], CDW_KoltPathList::kEndCloseIfEndsMeet);
        side = 1 - side;
        // The marker's point is copied a second time, so that both pieces have their own node at
        // the crossing.
        lists[side]->BeginPathAt(KnifeOutputNode(nodes[next]), CDW_KoltPathList::kEndCloseIfEndsMeet);
      }
    }
  };
  walk(start, nodes.size() - 1, true);
  if (!hasMarker) {
    KnifeFinish(*lists[side], closed ? CDW_KoltPathList::kEndClose : 0);
    return false;
  }
  // The two ends of an open contour do not join, so the stretch before the first marker becomes a
  // piece of its own, with its side worked out afresh.
  if (!closed) {
    KnifeFinish(*lists[side], 0);
    side = sideOfPieceAt(first);
    lists[side]->BeginPathAt(KnifeOutputNode(nodes[first]), CDW_KoltPathList::kEndCloseIfEndsMeet);
  }
  // A closed contour's last piece runs on into its first.
  walk(first, marker, false);
  KnifeFinish(*lists[side], 0);
  return true;
}
