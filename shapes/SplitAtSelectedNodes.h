// Splitting an object's outline at the anchors selected with the node-edit tool: piece 1 holds
// the outline outside the selected stretch of every contour, piece 2 the stretch between a
// contour's (at most two) selected anchors. The object itself is not changed. Main thread only.
#pragma once

#include <vector>

class CDW_KoltObject;
class CDW_KoltObjectShape;
class CDW_KoltPathNode;

// Result codes of SplitAtSelectedNodes.
inline constexpr int kSplitOk = 0;
inline constexpr int kSplitIncompleteCurve = 1;  // a handle without the rest of its cubic
inline constexpr int kSplitTooManySelected = 2;  // more than two selected anchors on a contour
inline constexpr int kSplitNoObject = 3;
inline constexpr int kSplitTooFewAnchors = 4;  // a piece with fewer than two anchors

// Both null until a split succeeds; then the caller owns both new shapes.
struct TDW_SplitResult {
  CDW_KoltObjectShape* piece1 = nullptr;
  CDW_KoltObjectShape* piece2 = nullptr;
};

// Splits the object's effective outline (points after its transform, document units). On any
// code but kSplitOk nothing is made and both result pointers are null.
int SplitAtSelectedNodes(TDW_SplitResult* result, const CDW_KoltObject* object);

// Appends the run to the shape's path list as a new open contour: leading handles are skipped,
// anchors become lines, handle, handle, anchor a cubic; an incomplete cubic ends the run. The
// contour under construction before it is finished by the close-if-ends-meet rule. Nothing for
// fewer than two nodes after the leading handles. The nodes are read, not taken.
void AppendNodeRun(const std::vector<CDW_KoltPathNode*>& nodes, CDW_KoltObjectShape* shape);
