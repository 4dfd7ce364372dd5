#include "shapes/CDW_KoltObjectUtilsChop.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/ClipperOperations.h"
#include "shapes/ClipperOperationsSupport.h"

namespace {

// Stroke, fill, names and layer flags: what a cut letter keeps of its glyph.
constexpr int kChopLetterAttributes = kAttrStroke | kAttrFill | kAttrNames | kAttrLayerFlags;
constexpr double kChopUnitsPerInch = 96.0;

// Texts and childless objects are cut as they are; other containers give their children.
void ChopFlatten(CDW_KoltObject* object, std::vector<CDW_KoltObject*>& out) {
  if (object == nullptr) return;
  if (object->IsTextGroup() || object->GetChildren().empty()) {
    out.push_back(object);
    return;
  }
  for (CDW_KoltObject* child : object->GetChildren()) ChopFlatten(child, out);
}

// Bounds and rectangle overlap or touch.
bool ChopCrosses(const CDW_KoltObject& object, const TDW_ObjectRect& r) {
  const TDW_ObjectRect& b = object.GetBounds();
  return r.left <= b.right && b.left <= r.right && r.top <= b.bottom && b.top <= r.bottom;
}

enum class ChopCut { kRefused, kEmpty, kCut };

// The cut's contours are taken as Clipper gives them, not refitted.
TDW_ClipperOptions ChopOptions() {
  TDW_ClipperOptions options;
  options.simplifyResult = false;
  return options;
}

// The intersection of the object with the rectangle (Clipper's closed polygon, x 100): one Clipper
// run under even-odd, the object's closed contours and open lines as subjects, the rectangle as
// clip, as the boolean intersection of the two objects gives it. Refused when the object has
// nothing Clipper can cut or Clipper refused it (a bad coordinate, too many crossings); empty when
// nothing of it lies inside.
ChopCut ChopIntersect(const ClipperLib::Paths& rect, const CDW_KoltObject& object, ClipperLib::Paths& closedOut,
                      ClipperLib::Paths& openOut) {
  ClipperLib::Paths closed, open;
  if (!ClipperSplitContours(&object, closed, open, TDW_ClipperOptions())) return ChopCut::kRefused;
  if (closed.empty() && open.empty()) return ChopCut::kRefused;
  if (kolt_clipper::TooManyCrossings({&closed, &rect}, {&open})) return ChopCut::kRefused;
  ClipperLib::Clipper clipper;
  ClipperLib::PolyTree tree;
  if (!kolt_clipper::AddPathsSafely(clipper, closed, ClipperLib::ptSubject, true) ||
      !kolt_clipper::AddPathsSafely(clipper, open, ClipperLib::ptSubject, false) ||
      !kolt_clipper::AddPathsSafely(clipper, rect, ClipperLib::ptClip, true) ||
      !kolt_clipper::ExecuteTree(clipper, ClipperLib::ctIntersection, tree, ClipperLib::pftEvenOdd))
    return ChopCut::kRefused;
  ClipperLib::ClosedPathsFromPolyTree(tree, closedOut);
  ClipperLib::OpenPathsFromPolyTree(tree, openOut);
  return closedOut.empty() && openOut.empty() ? ChopCut::kEmpty : ChopCut::kCut;
}

// The object's outline becomes the cut's contours, its style normal.
void ChopReplaceOutline(CDW_KoltObject& object, const ClipperLib::Paths& closed, const ClipperLib::Paths& open) {
  const TDW_ClipperOptions options = ChopOptions();
  CDW_KoltPathList* list = object.GetPathList();
  list->Clear();
  object.SetStyle(0, true);
  if (auto* shape = dynamic_cast<CDW_KoltObjectShape*>(&object)) {
    // Straight into the shape's own list: no second copy of every node.
    for (const ClipperLib::Path& path : closed) ClipperAppendContour(path, *shape, options, true);
    for (const ClipperLib::Path& path : open) ClipperAppendContour(path, *shape, options, false);
  } else {
    std::unique_ptr<CDW_KoltObjectShape> cut(ClipperShapeFromPaths(closed, open, options));
    list->AppendCopiesOf(cut->GetPathList(), 0);
  }
  list->UpdateBounds();
  object.MarkModified();
}

}  // namespace

CDW_KoltObjectUtilsChop::~CDW_KoltObjectUtilsChop() = default;

std::int32_t CDW_KoltObjectUtilsChop::Run(double left, double top, double right, double bottom) {
  if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) return 0;
  std::vector<CDW_KoltObject*> work;
  for (CDW_KoltObject* source : sources_) ChopFlatten(source, work);

  TDW_ObjectRect r;
  r.left = std::min(left, right) * kChopUnitsPerInch;
  r.right = std::max(left, right) * kChopUnitsPerInch;
  r.top = std::min(top, bottom) * kChopUnitsPerInch;
  r.bottom = std::max(top, bottom) * kChopUnitsPerInch;

  std::vector<CDW_KoltObject*> crossing, outside;
  for (CDW_KoltObject* object : work) (ChopCrosses(*object, r) ? crossing : outside).push_back(object);

  std::int32_t count = 0;
  if (!crossing.empty()) {
    CDW_KoltObjectShape rectShape;
    const double edges[4] = {r.left, r.top, r.right, r.bottom};
    rectShape.GetPathList()->AddRect(edges);
    rectShape.GetPathList()->UpdateBounds();
    ClipperLib::Paths rect, unused;
    if (!ClipperSplitContours(&rectShape, rect, unused, TDW_ClipperOptions())) return 0;  // beyond Clipper's range
    RefreshSources(crossing);
    // Thousands of siblings cut: their parents' bounds are brought up to date once. Only parents
    // that outlive the block are noted (folders and groups; a text is noted by nothing).
    TDW_ParentBoundsBatch batch;
    for (CDW_KoltObject* object : crossing) {
      ++count;
      if (object->IsTextGroup()) {
        CDW_KoltObject* parent = object->GetParent();
        if (parent == nullptr) {
          --count;  // nowhere to put the letters: the text stays
          continue;
        }
        auto letters = std::make_unique<CDW_KoltObjectGroup>();
        for (CDW_KoltObject* letter : object->GetChildren()) {
          if (!ChopCrosses(*letter, r)) continue;
          ClipperLib::Paths closed, open;
          if (ChopIntersect(rect, *letter, closed, open) != ChopCut::kCut) continue;
          CDW_KoltObjectShape* cut = ClipperShapeFromPaths(closed, open, ChopOptions());
          letter->CopyAttributesTo(*cut, kChopLetterAttributes);
          letters->AddChild(cut);
        }
        // A text with no letter inside the rectangle goes as an outside object would.
        if (!letters->GetChildren().empty()) parent->InsertChild(letters.release(), parent->IndexOfChild(object));
        outside.push_back(object);
        --count;  // counted once, with the removals below
        continue;
      }
      ClipperLib::Paths closed, open;
      const ChopCut cut = ChopIntersect(rect, *object, closed, open);
      if (cut == ChopCut::kRefused) {
        --count;  // nothing to cut, or refused (a bad coordinate): the object stays as it was
      } else if (cut == ChopCut::kEmpty) {
        // Only the bounds reach the rectangle: nothing of the object lies inside it.
        outside.push_back(object);
        --count;
      } else {
        ChopReplaceOutline(*object, closed, open);
      }
    }
  }

  // Forget every doomed object at once: a list scan per deletion would be quadratic.
  std::unordered_set<const CDW_KoltObject*> doomed;
  std::vector<const CDW_KoltObject*> stack(outside.begin(), outside.end());
  while (!stack.empty()) {
    const CDW_KoltObject* o = stack.back();
    stack.pop_back();
    doomed.insert(o);
    for (const CDW_KoltObject* child : o->GetChildren()) stack.push_back(child);
  }
  for (std::vector<CDW_KoltObject*>* list : {&sources_, &leaves_})
    for (CDW_KoltObject*& entry : *list)
      if (doomed.count(entry) != 0) entry = nullptr;

  // One removal per parent keeps a big layer from recomputing its bounds once per object.
  std::vector<CDW_KoltObject*> parents;
  std::unordered_map<CDW_KoltObject*, std::vector<CDW_KoltObject*>> byParent;
  for (CDW_KoltObject* object : outside) {
    CDW_KoltObject* parent = object->GetParent();
    if (parent == nullptr) continue;  // not in a tree: the caller owns it
    std::vector<CDW_KoltObject*>& children = byParent[parent];
    if (children.empty()) parents.push_back(parent);
    children.push_back(object);
  }
  for (CDW_KoltObject* parent : parents) count += parent->RemoveChildrenDeferred(byParent[parent], true);
  if (count > 0) SetChanged(true);
  return count;
}
