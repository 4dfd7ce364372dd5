/*
 * Divides every contour of an object's effective outline between two new shapes. One walk per
 * contour keeps a run of nodes lying outside the selected stretch, which goes to piece 1, and
 * draws the stretch itself straight into piece 2. Both pieces are shared by all contours, so a
 * failing contour abandons the whole split. Only when both pieces hold enough anchors do they get
 * the object's appearance, name and tags and pass to the caller.
 */
#include "shapes/SplitAtSelectedNodes.h"

#include <cstddef>
#include <memory>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {

// Every effect kind's outline may be split (rhinestone, lattice, line fill, pierce, shadow).
constexpr int kSplitAllEffects = 65535;

bool SplitIsSelectedAnchor(const CDW_KoltPathNode* node) {
  return node != nullptr && node->IsAnchor() && node->selected != 0;
}

// A selected anchor that repeats the selected anchor just before it does not count again.
bool SplitRepeatsPrevious(const CDW_KoltPathNode* previous, const CDW_KoltPathNode* node) {
  // The previous anchor may be null, which the first test rules out before its coordinates are
  // read. The match is exact, without a tolerance.
  return SplitIsSelectedAnchor(previous) && previous->x == node->x && previous->y == node->y;
}

void SplitCurveTo(CDW_KoltPathList* list, const CDW_KoltPathNode* h1, const CDW_KoltPathNode* h2,
                  const CDW_KoltPathNode* end) {
  list->CurveTo(h1->x, h1->y, h2->x, h2->y, end->x, end->y);
}

// Walks one contour (two or more nodes) into the pieces; returns a failing code or kSplitOk.
int SplitContour(const CDW_KoltPath& contour, CDW_KoltObjectShape* piece1, CDW_KoltObjectShape* piece2) {
  const std::vector<CDW_KoltPathNode*>& nodes = contour.nodes;
  const std::size_t count = nodes.size();
  CDW_KoltPathList* stretch = piece2->GetPathList();
  std::vector<CDW_KoltPathNode*> run;
  const CDW_KoltPathNode* first = nullptr;
  const CDW_KoltPathNode* second = nullptr;
  const CDW_KoltPathNode* previous = nullptr;
  std::size_t i = 0;
  while (i < count) {
    CDW_KoltPathNode* node = nodes[i];
    if (first == nullptr) {
      run.push_back(node);
      if (node->IsAnchor()) previous = node;
      if (SplitIsSelectedAnchor(node)) {
        first = node;
        stretch->MoveTo(node->x, node->y, CDW_KoltPathList::kEndCloseIfEndsMeet);
        // The selected anchor ends this run and also starts the stretch, so both pieces have a
        // node at the cut. If it is the contour's first node, the run holds one node and nothing
        // is appended.
        AppendNodeRun(run, piece1);
        run.clear();
      }
      ++i;
      continue;
    }
    // A cubic: this handle, the next node and the end anchor after it.
    const bool cubic = node->IsHandle();
    // In a contour of four nodes a handle at index 1 finds its end at 3; with three nodes that
    // index does not exist, and the check keeps the reads below within the list.
    if (cubic && i + 2 >= count) return kSplitIncompleteCurve;
    CDW_KoltPathNode* reached = cubic ? nodes[i + 2] : node;
    if (second == nullptr) {
      if (cubic)
        SplitCurveTo(stretch, node, nodes[i + 1], reached);
      else
        stretch->LineTo(reached->x, reached->y);
      if (SplitIsSelectedAnchor(reached)) {
        second = reached;
        // The second cut point belongs to both pieces too: it has just ended the stretch and now
        // begins the run that returns to piece 1.
        run.assign(1, reached);
      }
    } else if (SplitIsSelectedAnchor(reached)) {
      // A repeat is left out of the run, which at this point holds just the second selected anchor
      // at the same position.
      if (!SplitRepeatsPrevious(previous, reached)) return kSplitTooManySelected;
    } else if (cubic) {
      run.insert(run.end(), nodes.begin() + static_cast<std::ptrdiff_t>(i),
                 nodes.begin() + static_cast<std::ptrdiff_t>(i + 3));
    } else {
      run.push_back(node);
    }
    previous = reached;
    i += cubic ? 3 : 1;
  }
  if (run.size() >= 2) AppendNodeRun(run, piece1);
  return kSplitOk;
}

}  // namespace

void AppendNodeRun(const std::vector<CDW_KoltPathNode*>& nodes, CDW_KoltObjectShape* shape) {
  if (shape == nullptr) return;
  std::size_t start = 0;
  while (start < nodes.size() && nodes[start]->IsHandle()) ++start;
  // The skip stops at the list's end at the latest, so this subtraction cannot wrap around, even
  // for an empty run.
  if (nodes.size() - start < 2) return;
  CDW_KoltPathList* list = shape->GetPathList();
  list->MoveTo(nodes[start]->x, nodes[start]->y, CDW_KoltPathList::kEndCloseIfEndsMeet);
  for (std::size_t i = start + 1; i < nodes.size();) {
    const CDW_KoltPathNode* node = nodes[i];
    if (node->IsAnchor()) {
      list->LineTo(node->x, node->y);
      ++i;
      continue;
    }
    if (i + 2 >= nodes.size()) break;
    SplitCurveTo(list, node, nodes[i + 1], nodes[i + 2]);
    i += 3;
  }
}

int SplitAtSelectedNodes(TDW_SplitResult* result, const CDW_KoltObject* object) {
  if (result == nullptr) return kSplitNoObject;
  result->piece1 = nullptr;
  result->piece2 = nullptr;
  if (object == nullptr) return kSplitNoObject;
  const CDW_KoltPathList* outline = object->GetEffectivePathList(kSplitAllEffects);
  auto piece1 = std::make_unique<CDW_KoltObjectShape>();
  auto piece2 = std::make_unique<CDW_KoltObjectShape>();
  if (outline != nullptr) {
    for (const CDW_KoltPath* contour : outline->paths) {
      if (contour == nullptr || contour->NodeCount() < 2) continue;
      const int code = SplitContour(*contour, piece1.get(), piece2.get());
      if (code != kSplitOk) return code;
    }
  }
  // The last contour of each piece is kept as it is, open.
  piece1->GetPathList()->EndPath(0);
  piece2->GetPathList()->EndPath(0);
  // Without a selected anchor, or without an outline, piece 2 is empty and the split ends here.
  // The unique pointers delete both pieces on each failing return.
  if (piece2->CountOutlineAnchors() < 2 || piece1->CountOutlineAnchors() < 2) return kSplitTooFewAnchors;
  const char* suffixes[2] = {" (Split 1)", " (Split 2)"};
  CDW_KoltObjectShape* pieces[2] = {piece1.get(), piece2.get()};
  for (int p = 0; p < 2; ++p) {
    object->CopyAppearanceTo(*pieces[p]);
    CDW_String name(object->GetName());
    name.Append(suffixes[p]);
    pieces[p]->SetName(name);
    pieces[p]->MergeTagsFrom(*object);
  }
  result->piece1 = piece1.release();
  result->piece2 = piece2.release();
  return kSplitOk;
}
