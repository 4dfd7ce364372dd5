/*
 * Runs boolean operations, unions and clean-up on drawing objects through the Clipper library,
 * which works on integer coordinates. An object's contours are range-checked, flattened, scaled
 * and rounded into a closed and an open set; the closed set is simplified under the even-odd rule,
 * crossing counts are checked, and Clipper's result is scaled back into contours. The booleans and
 * unions deliver a new shape with the operands' tags and the first operand's stroke and fill, or
 * plain path sets, while the clean-up replaces the object's own contours. Failure travels upward
 * as false or null, before a result is handed over.
 */
#include "shapes/ClipperOperations.h"

#include <cmath>
#include <iterator>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/ClipperOperationsSupport.h"
#include "shapes/TDW_KoltSimplifyPreview.h"

namespace {

using ClipperLib::Path;
using ClipperLib::Paths;

constexpr double kClipperFlattenTolerance = 0.4;
constexpr double kClipperSimplifyTolerance = 0.1;

// Tests the same coordinate set, local or not, that the flattening will read afterwards. One
// refused coordinate rejects the whole contour; a contour without nodes passes and later yields an
// empty path.
bool ClipperContourAccepted(const CDW_KoltPath& contour, bool localPoints) {
  for (const CDW_KoltPathNode* node : contour.nodes) {
    const double x = localPoints ? node->localX : node->x;
    const double y = localPoints ? node->localY : node->y;
    if (!kolt_clipper::IsAcceptedCoordinate(x) || !kolt_clipper::IsAcceptedCoordinate(y)) return false;
  }
  return true;
}

// Either the caller's option or one of the two blackout styles is enough to drop the inner
// contours, so an object of such a style loses its holes even when the option is off.
bool ClipperUsesOuterOnly(const CDW_KoltObject& object, const TDW_ClipperOptions& options) {
  std::int32_t style = kStyleNormal;
  object.GetStyle(style);
  return options.outerContoursOnly || style == kStyleBlackout || style == kStyleShadowBlackout;
}

// One operand of a boolean: its converted sets, the closed set cleaned.
struct ClipperOperand {
  Paths closed;
  Paths open;
  // Taken before the cleaning, so it stays true when simplification leaves nothing of the rings.
  // The boolean chooses its subject by it, not by whether closed is empty.
  bool hadClosed = false;
};

// For a union (forUnion), rings that already keep apart may stand as they are.
bool ClipperPrepareOperand(const CDW_KoltObject* object, const TDW_ClipperOptions& options, ClipperOperand& operand,
                           bool forUnion = false) {
  Paths closed;
  if (!ClipperSplitContours(object, closed, operand.open, options)) return false;
  operand.hadClosed = !closed.empty();
  // The count comes before the simplification because that is itself a sweep whose work grows with
  // the crossings.
  if (kolt_clipper::TooManyCrossings({&closed}, {})) return false;
  return forUnion ? kolt_clipper::EvenOddRegion(closed, operand.closed)
                  : kolt_clipper::SimplifyEvenOdd(closed, operand.closed);
}

void ClipperMergeTags(CDW_KoltObject& shape, const std::vector<CDW_KoltObject*>& objects) {
  for (const CDW_KoltObject* object : objects)
    if (object != nullptr) shape.MergeTagsFrom(*object);
}

}  // namespace

bool ClipperPathFromContour(const CDW_KoltPath* contour, ClipperLib::Path& path, const TDW_ClipperOptions& options) {
  // Convenience form for a single contour; callers with many contours pass their own scratch so
  // that the point buffer is reused.
  TDW_ClipperScratch scratch;
  return ClipperPathFromContour(contour, path, options, scratch);
}

bool ClipperPathFromContour(const CDW_KoltPath* contour, ClipperLib::Path& path, const TDW_ClipperOptions& options,
                            TDW_ClipperScratch& scratch) {
  // Cleared before the first check, so a refused or null contour leaves an empty path and not the
  // previous contour's points.
  path.clear();
  if (contour == nullptr) return false;
  // Checked before flattening: a huge or non-finite node would also make the flattening useless.
  if (!ClipperContourAccepted(*contour, options.localPoints)) return false;
  std::vector<CDW_PointD>& points = scratch.points;
  points.clear();
  if (options.localPoints) {
    contour->FlattenLocalToList(kClipperFlattenTolerance, kolt_clipper::kScale, points);
  } else {
    contour->FlattenToList(kClipperFlattenTolerance, kolt_clipper::kScale, false, points);
  }
  path.reserve(points.size());
  // The scale was already given to the flattening, so points are only rounded here. Neighbours
  // that fall on the same integer point are merged: x values 10.2 and 10.4 at equal y both become
  // 10, and the second point is skipped.
  for (const CDW_PointD& p : points) {
    const ClipperLib::IntPoint q(static_cast<ClipperLib::cInt>(p.x + 0.5), static_cast<ClipperLib::cInt>(p.y + 0.5));
    if (!path.empty() && path.back() == q) continue;
    path.push_back(q);
  }
  if (options.closedAsPolygons) {
    // A polygon never repeats its start; a single point is its own last point and goes too.
    while (!path.empty() && path.back() == path.front()) path.pop_back();
  }
  return true;
}

bool ClipperSplitContours(const CDW_KoltObject* object, ClipperLib::Paths& closedSet, ClipperLib::Paths& openSet,
                          const TDW_ClipperOptions& options) {
  TDW_ClipperScratch scratch;
  // One scratch serves all contours of the object.
  return ClipperSplitContours(object, closedSet, openSet, options, scratch);
}

bool ClipperSplitContours(const CDW_KoltObject* object, ClipperLib::Paths& closedSet, ClipperLib::Paths& openSet,
                          const TDW_ClipperOptions& options, TDW_ClipperScratch& scratch) {
  if (object == nullptr) return false;
  CDW_KoltPathList* list = object->GetEffectivePathList(options.pathListSelector);
  // An object without a path list counts as empty, not as failed: true is returned and both sets
  // stay as they were. Only a null object or a refused contour gives false.
  if (list == nullptr) return true;
  const bool outerOnly = ClipperUsesOuterOnly(*object, options);
  // Must run before the loop below, which reads each contour's role to decide what to skip.
  if (outerOnly) list->MarkDuplicatePaths();
  // Collected apart first: a refused contour leaves both sets as they were.
  Paths closed, open;
  for (const CDW_KoltPath* contour : list->paths) {
    if (contour == nullptr) continue;
    if (outerOnly && contour->role == CDW_KoltPath::kRoleInner) continue;
    Path path;
    if (!ClipperPathFromContour(contour, path, options, scratch)) return false;
    // With closedAsPolygons off, a closed contour is treated as a line and lands in the open set.
    // The boolean relies on this to cut the outlines of B instead of its areas.
    if (contour->closed != 0 && options.closedAsPolygons) {
      closed.push_back(std::move(path));
    } else {
      open.push_back(std::move(path));
    }
  }
  // Moved, not copied: every flattened contour would otherwise be allocated twice.
  closedSet.insert(closedSet.end(), std::make_move_iterator(closed.begin()), std::make_move_iterator(closed.end()));
  openSet.insert(openSet.end(), std::make_move_iterator(open.begin()), std::make_move_iterator(open.end()));
  return true;
}

// Turns one Clipper path back into a contour by dividing by the same kScale that was applied on
// the way in. Holes get the ordinary role like outer rings, so the nesting Clipper found is not
// recorded in the roles. An empty path adds nothing.
void ClipperAppendContour(const ClipperLib::Path& path, CDW_KoltObjectShape& shape, const TDW_ClipperOptions& options,
                          bool closed) {
  if (path.empty()) return;
  auto* contour = new CDW_KoltPath(CDW_KoltPath::kRoleOrdinary);
  contour->nodes.reserve(path.size() + (closed ? 1 : 0));  // and the closing node
  // Linked in one run: the bounds are computed once below, not grown node by node.
  CDW_KoltPathNode* previous = nullptr;
  for (const ClipperLib::IntPoint& p : path) {
    const double x = static_cast<double>(p.X) / kolt_clipper::kScale;
    const double y = static_cast<double>(p.Y) / kolt_clipper::kScale;
    auto* node = new CDW_KoltPathNode(x, y, CDW_KoltPathNode::kAnchor, CDW_KoltPathNode::kCusp);
    node->owner = contour;
    node->prev = previous;
    if (previous != nullptr) previous->next = node;
    contour->nodes.push_back(node);
    previous = node;
  }
  // Closed only after all nodes are linked, and before the bounds are computed, so that they cover
  // the finished contour.
  if (closed) contour->Close();
  contour->RecomputeBounds();
  if (!options.simplifyResult) {
    shape.GetPathList()->AppendPath(contour);
    return;
  }
  // Each contour is simplified once, on its own: simplifying the whole growing shape after every
  // contour would refit the earlier contours again each time, their errors adding up.
  CDW_KoltObjectShape single;
  single.GetPathList()->AppendPath(contour);
  TDW_KoltSimplifyPreview preview;
  preview.Build({&single}, kClipperSimplifyTolerance, true, nullptr);
  // The simplified contour sits in the local shape, which ends with this call; the target
  // therefore takes copies.
  shape.GetPathList()->AppendCopiesOf(single.GetPathList(), 0);
}

// The caller owns the returned shape. Empty sets give a shape without contours, never null, so an
// intersection of objects that do not overlap still returns a shape.
CDW_KoltObjectShape* ClipperShapeFromPaths(const ClipperLib::Paths& closedSet, const ClipperLib::Paths& openSet,
                                           const TDW_ClipperOptions& options) {
  auto* shape = new CDW_KoltObjectShape;
  for (const Path& path : closedSet) ClipperAppendContour(path, *shape, options, true);
  for (const Path& path : openSet) ClipperAppendContour(path, *shape, options, false);
  shape->GetPathList()->UpdateBounds();
  return shape;
}

// Drops the refused flag: a caller that must tell "nothing to combine" from "could not be
// computed" needs the kolt_clipper form.
CDW_KoltObjectShape* ClipperBooleanOfObjects(const CDW_KoltObject* a, const CDW_KoltObject* b, int code,
                                             const TDW_ClipperOptions& options) {
  bool refused = false;
  return kolt_clipper::BooleanOfObjects(a, b, code, options, refused);
}

CDW_KoltObjectShape* kolt_clipper::BooleanOfObjects(const CDW_KoltObject* a, const CDW_KoltObject* b, int code,
                                                    const TDW_ClipperOptions& options, bool& refused) {
  // The flag qualifies a null result. It is false for bad arguments and for two operands without
  // any contours, and true when an operand was refused, the crossings were too many or Clipper
  // failed. It is therefore raised before each stretch that can fail and lowered after it.
  refused = false;
  if (a == nullptr || b == nullptr || code < kClipperUnion || code > kClipperLinesOfBMinusA) return nullptr;
  refused = true;
  // Both copies override closedAsPolygons, so the caller's setting has no effect here. A always
  // supplies areas; B supplies lines only for kClipperLinesOfBMinusA.
  TDW_ClipperOptions optionsA = options, optionsB = options;
  optionsA.closedAsPolygons = true;
  optionsB.closedAsPolygons = code != kClipperLinesOfBMinusA;
  ClipperOperand opA, opB;
  if (!ClipperPrepareOperand(a, optionsA, opA) || !ClipperPrepareOperand(b, optionsB, opB)) return nullptr;
  refused = false;
  if (opA.closed.empty() && opB.closed.empty() && opA.open.empty() && opB.open.empty()) return nullptr;
  refused = true;

  // These starting values are the complete setup for a union: A against B, with the lines of both
  // kept. The cases below change only what differs.
  const Paths* subject = &opA.closed;
  const Paths* clip = &opB.closed;
  bool openA = true, openB = true;
  ClipperLib::ClipType type = ClipperLib::ctUnion;
  switch (code) {
    case kClipperUnion:
      break;
    case kClipperIntersection:
    case kClipperXor:
      // An A without areas (lines only) is the subject: its lines are cut by B's areas.
      if (opA.hadClosed) std::swap(subject, clip);
      type = code == kClipperIntersection ? ClipperLib::ctIntersection : ClipperLib::ctXor;
      break;
    case kClipperBMinusA:
    case kClipperLinesOfBMinusA:
      // B becomes the subject and A's areas the clip. A's own lines are left out, since they can
      // neither remove anything nor belong to what remains of B.
      std::swap(subject, clip);
      openA = false;
      type = ClipperLib::ctDifference;
      break;
    default:  // A minus B
      openB = false;
      type = ClipperLib::ctDifference;
      break;
  }
  // Stands in for a line set that is not loaded, so that the crossing count covers just what
  // Clipper will receive.
  const Paths none;
  if (kolt_clipper::TooManyCrossings({subject, clip}, {openA ? &opA.open : &none, openB ? &opB.open : &none}))
    return nullptr;
  ClipperLib::Clipper clipper;
  // Clipper delivers open paths only through a PolyTree; a plain Paths result cannot be used once
  // lines are loaded. Lines may also only be subjects, which is why B's lines are added as
  // subjects even when B is the clip.
  ClipperLib::PolyTree tree;
  if (!kolt_clipper::AddPathsSafely(clipper, *subject, ClipperLib::ptSubject, true) ||
      (openA && !kolt_clipper::AddPathsSafely(clipper, opA.open, ClipperLib::ptSubject, false)) ||
      (openB && !kolt_clipper::AddPathsSafely(clipper, opB.open, ClipperLib::ptSubject, false)) ||
      !kolt_clipper::AddPathsSafely(clipper, *clip, ClipperLib::ptClip, true) ||
      !kolt_clipper::ExecuteTree(clipper, type, tree, ClipperLib::pftEvenOdd))
    return nullptr;
  refused = false;
  Paths closedOut, openOut;
  ClipperLib::ClosedPathsFromPolyTree(tree, closedOut);
  ClipperLib::OpenPathsFromPolyTree(tree, openOut);
  CDW_KoltObjectShape* shape = ClipperShapeFromPaths(closedOut, openOut, options);
  shape->MergeTagsFrom(*a);
  shape->MergeTagsFrom(*b);
  // The look comes from A for every code, also for B minus A where the remaining area is B's. Tags
  // come from both.
  a->CopyAttributesTo(*shape, kAttrStroke | kAttrFill);
  return shape;
}

namespace {

// The successive unions of a list (or all of it in one sweep): the closed result and the open
// lines left outside it.
bool ClipperUniteList(const std::vector<CDW_KoltObject*>& objects, const TDW_ClipperOptions& options,
                      Paths& closedOut, Paths& openOut, bool oneSweep = false) {
  // The outputs may be left half filled when a later step fails, so callers pass local sets and
  // use them only after true.
  closedOut.clear();
  openOut.clear();
  std::vector<Paths> regions;
  regions.reserve(objects.size());
  Paths open;
  for (const CDW_KoltObject* object : objects) {
    ClipperOperand operand;
    // Both unions take regions as Clipper writes them, which an object of rings that keep apart
    // already is: no Clipper call for each of thousands of circles.
    if (!ClipperPrepareOperand(object, options, operand, true)) return false;
    regions.push_back(std::move(operand.closed));
    open.insert(open.end(), operand.open.begin(), operand.open.end());
  }
  if (oneSweep) {
    // One sweep over everything must stay within the work budget; the divided union bounds
    // every Clipper call it makes by itself.
    std::vector<const Paths*> closedSets;
    for (const Paths& region : regions) closedSets.push_back(&region);
    // Too many crossings for one sweep is no failure here: the flag is turned off and the divided
    // union does the work.
    if (kolt_clipper::TooManyCrossings(closedSets, {&open})) oneSweep = false;
  }
  if (!(oneSweep ? kolt_clipper::UniteRegionsInOneSweep(regions, closedOut)
                 : kolt_clipper::UniteRegions(regions, closedOut)))
    return false;
  // Without lines the united regions are already the result, and the second sweep is spared.
  if (open.empty()) return true;
  if (kolt_clipper::TooCrossedToHold({&closedOut}, {&open})) return false;
  // The lines keep only their parts outside every area, as each successive union leaves them.
  ClipperLib::Clipper clipper;
  // Example: a line from x = 0 to 10 crossing an area that spans 4 to 6 comes back as two lines, 0
  // to 4 and 6 to 10.
  ClipperLib::PolyTree tree;
  if (!kolt_clipper::AddPathsSafely(clipper, closedOut, ClipperLib::ptSubject, true) ||
      !kolt_clipper::AddPathsSafely(clipper, open, ClipperLib::ptSubject, false) ||
      !kolt_clipper::ExecuteTree(clipper, ClipperLib::ctUnion, tree, ClipperLib::pftEvenOdd))
    return false;
  closedOut.clear();
  ClipperLib::ClosedPathsFromPolyTree(tree, closedOut);
  ClipperLib::OpenPathsFromPolyTree(tree, openOut);
  return true;
}

}  // namespace

// Needs at least two objects, none of them null; otherwise the result is null. List order matters
// for the look, because stroke and fill are taken from the first object.
CDW_KoltObjectShape* ClipperUnionOfObjects(const std::vector<CDW_KoltObject*>& objects,
                                           const TDW_ClipperOptions& options) {
  if (objects.size() < 2) return nullptr;
  for (const CDW_KoltObject* object : objects)
    if (object == nullptr) return nullptr;
  Paths closed, open;
  if (!ClipperUniteList(objects, options, closed, open)) return nullptr;
  CDW_KoltObjectShape* shape = ClipperShapeFromPaths(closed, open, options);
  ClipperMergeTags(*shape, objects);
  objects.front()->CopyAttributesTo(*shape, kAttrStroke | kAttrFill);
  return shape;
}

// Same contract as ClipperUnionOfObjects, but asks for a single sweep over all regions, which is
// given up for the divided union when the crossings exceed the budget.
CDW_KoltObjectShape* ClipperUnionOfObjectsInOneSweep(const std::vector<CDW_KoltObject*>& objects,
                                                     const TDW_ClipperOptions& options) {
  if (objects.size() < 2) return nullptr;
  for (const CDW_KoltObject* object : objects)
    if (object == nullptr) return nullptr;
  Paths closed, open;
  if (!ClipperUniteList(objects, options, closed, open, true)) return nullptr;
  CDW_KoltObjectShape* shape = ClipperShapeFromPaths(closed, open, options);
  ClipperMergeTags(*shape, objects);
  objects.front()->CopyAttributesTo(*shape, kAttrStroke | kAttrFill);
  return shape;
}

bool ClipperUnionToPaths(const std::vector<CDW_KoltObject*>& objects, const TDW_ClipperOptions& options,
                         ClipperLib::Paths& closedSet, ClipperLib::Paths& openSet, std::vector<std::int32_t>& tags) {
  if (objects.empty()) return false;
  for (const CDW_KoltObject* object : objects)
    if (object == nullptr) return false;
  // Collected locally, so that closedSet, openSet and tags are untouched on false and are only
  // appended to, never cleared, on success.
  Paths closed, open;
  // Unlike the shape-returning unions, a single object is accepted; it has no partner to unite
  // with, so its rings are just simplified.
  if (objects.size() == 1) {
    ClipperOperand operand;
    if (!ClipperPrepareOperand(objects.front(), options, operand)) return false;
    closed = std::move(operand.closed);
    open = std::move(operand.open);
  } else if (!ClipperUniteList(objects, options, closed, open)) {
    return false;
  }
  if (!kolt_clipper::SimplifyAndClean(closed)) return false;
  closedSet.insert(closedSet.end(), closed.begin(), closed.end());
  openSet.insert(openSet.end(), open.begin(), open.end());
  // Tags are appended object by object without removing duplicates: objects tagged 5 and 5, 7 add
  // 5, 5, 7.
  for (const CDW_KoltObject* object : objects) tags.insert(tags.end(), object->GetTags().begin(), object->GetTags().end());
  return true;
}

bool ClipperCleanObject(CDW_KoltObject* object, const TDW_ClipperOptions& options) {
  if (object == nullptr) return false;
  Paths closed, open, simple;
  if (!ClipperSplitContours(object, closed, open, options)) return false;
  if (kolt_clipper::TooManyCrossings({&closed}, {})) return false;
  if (!kolt_clipper::SimplifyEvenOdd(closed, simple)) return false;
  CDW_KoltObjectShape* shape = ClipperShapeFromPaths(simple, open, options);
  // Reached only after every step that can fail, so a refused object keeps its contours. The
  // bounds are updated after the exchange because they depend on the new contours.
  object->ReplacePaths(shape->GetPathList(), 0);
  object->GetPathList()->UpdateBounds();
  object->MarkModified();
  delete shape;
  return true;
}

// Default options with only the simplification chosen by the caller; the two list forms below work
// the same way.
CDW_KoltObjectShape* BooleanOfObjects(const CDW_KoltObject* a, const CDW_KoltObject* b, int code, bool simplify) {
  TDW_ClipperOptions options;
  options.simplifyResult = simplify;
  return ClipperBooleanOfObjects(a, b, code, options);
}

CDW_KoltObjectShape* UnionOfObjectList(const std::vector<CDW_KoltObject*>& objects, bool simplify) {
  TDW_ClipperOptions options;
  options.simplifyResult = simplify;
  return ClipperUnionOfObjects(objects, options);
}

CDW_KoltObjectShape* UnionOfObjectListInOneSweep(const std::vector<CDW_KoltObject*>& objects, bool simplify) {
  TDW_ClipperOptions options;
  options.simplifyResult = simplify;
  return ClipperUnionOfObjectsInOneSweep(objects, options);
}
