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

// Clipper's closed contours of the tree, in ClosedPathsFromPolyTree's order, then its open ones
// in OpenPathsFromPolyTree's, moved out of the tree rather than copied.
void ChopTakeClosed(ClipperLib::PolyNode& node, ClipperLib::Paths& out) {
  if (!node.IsOpen() && !node.Contour.empty()) out.push_back(std::move(node.Contour));
  for (ClipperLib::PolyNode* child : node.Childs) ChopTakeClosed(*child, out);
}

void ChopTakeTree(ClipperLib::PolyTree& tree, ClipperLib::Paths& closedOut, ClipperLib::Paths& openOut) {
  closedOut.reserve(static_cast<std::size_t>(tree.Total()));
  ChopTakeClosed(tree, closedOut);
  for (ClipperLib::PolyNode* child : tree.Childs)
    if (child->IsOpen()) openOut.push_back(std::move(child->Contour));
}

// The intersections of objects with the rectangle (Clipper's closed polygon, x 100): one Clipper
// run under even-odd each, the object's closed contours and open lines as subjects, the rectangle
// as clip, as the boolean intersection of the two objects gives it. One Clipper, its tree and the
// flattening buffers serve every object of a run.
class ChopIntersector {
 public:
  explicit ChopIntersector(const ClipperLib::Paths& rect) : rect_(rect) {}

  // Refused when the object has nothing Clipper can cut or Clipper refused it (a bad coordinate,
  // too many crossings); empty when nothing of it lies inside.
  ChopCut Intersect(const CDW_KoltObject& object, ClipperLib::Paths& closedOut, ClipperLib::Paths& openOut) {
    closed_.clear();
    open_.clear();
    if (!ClipperSplitContours(&object, closed_, open_, TDW_ClipperOptions(), scratch_)) return ChopCut::kRefused;
    if (closed_.empty() && open_.empty()) return ChopCut::kRefused;
    if (kolt_clipper::TooManyCrossings({&closed_, &rect_}, {&open_})) return ChopCut::kRefused;
    if (clipper_ == nullptr) {
      clipper_ = std::make_unique<ClipperLib::Clipper>();
    } else {
      clipper_->Clear();
    }
    if (!kolt_clipper::AddPathsSafely(*clipper_, closed_, ClipperLib::ptSubject, true) ||
        !kolt_clipper::AddPathsSafely(*clipper_, open_, ClipperLib::ptSubject, false) ||
        !kolt_clipper::AddPathsSafely(*clipper_, rect_, ClipperLib::ptClip, true) ||
        !kolt_clipper::ExecuteTree(*clipper_, ClipperLib::ctIntersection, tree_, ClipperLib::pftEvenOdd)) {
      clipper_.reset();  // one that threw halfway is not used again
      tree_.Clear();
      return ChopCut::kRefused;
    }
    ChopTakeTree(tree_, closedOut, openOut);
    return closedOut.empty() && openOut.empty() ? ChopCut::kEmpty : ChopCut::kCut;
  }

 private:
  const ClipperLib::Paths& rect_;
  std::unique_ptr<ClipperLib::Clipper> clipper_;
  ClipperLib::PolyTree tree_;
  ClipperLib::Paths closed_, open_;
  TDW_ClipperScratch scratch_;
};

// An object's cut, waiting to be put back: Clipper's contours of it inside the rectangle.
struct ChopPending {
  CDW_KoltObject* object = nullptr;
  ClipperLib::Paths closed, open;
};

// The object's outline becomes the cut's contours, its style normal.
void ChopReplaceOutline(CDW_KoltObject& object, const ClipperLib::Paths& closed, const ClipperLib::Paths& open) {
  const TDW_ClipperOptions options = ChopOptions();
  CDW_KoltPathList* list = object.GetPathList();
  list->Clear();
  object.SetStyle(0, true);
  if (auto* shape = dynamic_cast<CDW_KoltObjectShape*>(&object)) {
    // Straight into the shape's own list: no second copy of every node.
    list->paths.reserve(closed.size() + open.size());
    for (const ClipperLib::Path& path : closed) ClipperAppendContour(path, *shape, options, true);
    for (const ClipperLib::Path& path : open) ClipperAppendContour(path, *shape, options, false);
  } else {
    std::unique_ptr<CDW_KoltObjectShape> cut(ClipperShapeFromPaths(closed, open, options));
    list->AppendCopiesOf(cut->GetPathList(), 0);
  }
  list->UpdateBounds();
  object.MarkModified();
}

// The objects and everything inside them (only those in a tree with inTreeOnly).
void ChopCollectSubtrees(const std::vector<CDW_KoltObject*>& roots, bool inTreeOnly,
                         std::unordered_set<const CDW_KoltObject*>& out) {
  std::vector<const CDW_KoltObject*> stack;
  for (const CDW_KoltObject* root : roots)
    if (!inTreeOnly || root->GetParent() != nullptr) stack.push_back(root);
  while (!stack.empty()) {
    const CDW_KoltObject* o = stack.back();
    stack.pop_back();
    out.insert(o);
    for (const CDW_KoltObject* child : o->GetChildren()) stack.push_back(child);
  }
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
  // Every intersection is made first and put back only once the outside objects are gone: Clipper
  // then works without new outlines being built between its runs, and the new contours take up
  // the nodes the deleted objects just gave back.
  std::vector<ChopPending> cuts;
  if (!crossing.empty()) {
    CDW_KoltObjectShape rectShape;
    const double edges[4] = {r.left, r.top, r.right, r.bottom};
    rectShape.GetPathList()->AddRect(edges);
    rectShape.GetPathList()->UpdateBounds();
    ClipperLib::Paths rect, unused;
    if (!ClipperSplitContours(&rectShape, rect, unused, TDW_ClipperOptions())) return 0;  // beyond Clipper's range
    RefreshSources(crossing);
    ChopIntersector intersector(rect);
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
          if (intersector.Intersect(*letter, closed, open) != ChopCut::kCut) continue;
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
      ChopPending pending;
      pending.object = object;
      const ChopCut cut = intersector.Intersect(*object, pending.closed, pending.open);
      if (cut == ChopCut::kRefused) {
        --count;  // nothing to cut, or refused (a bad coordinate): the object stays as it was
      } else if (cut == ChopCut::kEmpty) {
        // Only the bounds reach the rectangle: nothing of the object lies inside it.
        outside.push_back(object);
        --count;
      } else {
        cuts.push_back(std::move(pending));
      }
    }
  }

  // Forget every doomed object at once: a list scan per deletion would be quadratic.
  std::unordered_set<const CDW_KoltObject*> doomed;
  ChopCollectSubtrees(outside, false, doomed);
  for (std::vector<CDW_KoltObject*>* list : {&sources_, &leaves_})
    for (CDW_KoltObject*& entry : *list)
      if (doomed.count(entry) != 0) entry = nullptr;
  // What the removals delete: the outside objects in a tree (the caller owns the others) with
  // everything inside them.
  const bool allInTree =
      std::all_of(outside.begin(), outside.end(), [](const CDW_KoltObject* o) { return o->GetParent() != nullptr; });
  std::unordered_set<const CDW_KoltObject*> inTreeDoomed;
  if (!allInTree) ChopCollectSubtrees(outside, true, inTreeDoomed);
  const std::unordered_set<const CDW_KoltObject*>& deleted = allInTree ? doomed : inTreeDoomed;

  // One removal per parent keeps a big layer from recomputing its bounds once per object.
  std::vector<CDW_KoltObject*> parents;
  std::unordered_map<CDW_KoltObject*, std::vector<CDW_KoltObject*>> byParent;
  std::unordered_set<const CDW_KoltObject*> nested;
  for (CDW_KoltObject* object : outside) {
    CDW_KoltObject* parent = object->GetParent();
    if (parent == nullptr) continue;  // not in a tree: the caller owns it
    // Inside another object that goes (a letter listed beside its text): it goes with that one,
    // and its parent must not be asked after it is deleted.
    if (deleted.count(parent) != 0) {
      nested.insert(object);
      continue;
    }
    std::vector<CDW_KoltObject*>& children = byParent[parent];
    if (children.empty()) parents.push_back(parent);
    children.push_back(object);
  }
  for (CDW_KoltObject* parent : parents) count += parent->RemoveChildrenDeferred(byParent[parent], true);
  count += static_cast<std::int32_t>(nested.size());

  {
    TDW_ParentBoundsBatch batch;
    for (ChopPending& cut : cuts) {
      // A letter listed beside its own text went with the text.
      if (deleted.count(cut.object) != 0) continue;
      ChopReplaceOutline(*cut.object, cut.closed, cut.open);
      ClipperLib::Paths().swap(cut.closed);  // free as we go: the next outline reuses it
      ClipperLib::Paths().swap(cut.open);
    }
  }
  if (count > 0) SetChanged(true);
  return count;
}
