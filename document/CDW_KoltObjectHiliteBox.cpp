/*
 * Builds a rectangle outline and keeps pointers to its four corner nodes, so that edges are read
 * straight from those nodes. A transform can be parked as one matrix and reaches the points when
 * Settle runs, which is why copying settles both boxes first and BuildBox drops a parked matrix.
 * RelinkCorners finds the corners again by node order once the outline holds other nodes.
 */
#include "document/CDW_KoltObjectHiliteBox.h"

#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {
constexpr double kBoxUnitFactor = 96.0 / 1024.0;

bool IsBlackoutStyle(std::int32_t style) { return style == kStyleBlackout || style == kStyleShadowBlackout; }
}  // namespace

CDW_KoltObjectHiliteBox::CDW_KoltObjectHiliteBox() {
  kind_ = kKindHiliteBox;
  unitFactor_ = kBoxUnitFactor;
}

CDW_KoltObject* CDW_KoltObjectHiliteBox::NewSameKind() const { return new CDW_KoltObjectHiliteBox; }

CDW_KoltObject* CDW_KoltObjectHiliteBox::Clone(int flags, int /*attrFlags*/) const {
  auto* box = new CDW_KoltObjectHiliteBox;
  box->CopyCloneStateFrom(*this, flags);
  return box;
}

void CDW_KoltObjectHiliteBox::CopyCloneStateFrom(const CDW_KoltObjectHiliteBox& source, int flags) {
  // Settling changes the source's points but not where it stands. Without it the copied outline
  // and bounds would miss the parked move.
  const_cast<CDW_KoltObjectHiliteBox&>(source).Settle();
  Settle();
  if ((flags & kCloneKeepId) != 0) SetId(source.id_);
  if ((flags & kCloneGeometry) != 0) paths_->AppendCopiesOf(source.paths_, 0);
  // The clone's corners come from its own outline, read with the source box's style.
  const std::int32_t style = style_;
  style_ = source.style_;
  RelinkCorners();
  style_ = style;
  bounds_ = source.bounds_;
  controlBounds_ = source.controlBounds_;
  if ((flags & kCloneGeometry) != 0) SetMatrix(source.matrix_, kTransformStore);
}

void CDW_KoltObjectHiliteBox::ResetUnitFactor() { unitFactor_ = kBoxUnitFactor; }

void CDW_KoltObjectHiliteBox::AdjustMatrix(const TDW_Matrix3x3& in, TDW_Matrix3x3& out) const {
  TDW_Matrix3x3::Multiply(in, layoutMatrices_[2], out);
}

void CDW_KoltObjectHiliteBox::TransformLayeredDeferred(const TDW_Matrix3x3& t, int flags) {
  if (parent_ != nullptr || GetShadowObject() != nullptr) {
    Settle();
    CDW_KoltObject::TransformLayered(t, flags);
    return;
  }
  // What TransformLayered does, but for the points.
  TDW_Matrix3x3 p;
  if (!LayeredChain(t, flags, p)) return;
  // Assigned, not multiplied: p is the whole chain and Settle applies it to the saved points, so
  // of two deferred moves the later matrix is enough.
  pendingMatrix_ = p;
  pending_ = true;
}

void CDW_KoltObjectHiliteBox::Settle() {
  if (!pending_) return;
  pending_ = false;
  paths_->TransformSavedPoints(pendingMatrix_);
  CopyRectsFrom(*GetShadowOrOwnPathList());
}

bool CDW_KoltObjectHiliteBox::BuildBox(double width, double height) {
  // New corners: what was pending for the old ones is moot.
  pending_ = false;
  Reset();
  topLeft_ = new CDW_KoltPathNode(0, 0, CDW_KoltPathNode::kAnchor, 0);
  topRight_ = new CDW_KoltPathNode(width, 0, CDW_KoltPathNode::kAnchor, 0);
  bottomRight_ = new CDW_KoltPathNode(width, height, CDW_KoltPathNode::kAnchor, 0);
  bottomLeft_ = new CDW_KoltPathNode(0, height, CDW_KoltPathNode::kAnchor, 0);
  // Four corners and the closing node in one allocation.
  CDW_KoltPath* box = paths_->BeginPathAt(nullptr, CDW_KoltPathList::kEndCloseIfEndsMeet);
  box->nodes.reserve(5);
  box->AppendFirstNode(topLeft_);
  paths_->LineToPoint(topRight_);
  paths_->LineToPoint(bottomRight_);
  paths_->LineToPoint(bottomLeft_);
  paths_->EndPath(CDW_KoltPathList::kEndClose);
  return true;
}

// Relies on BuildBox's node order: 0 top left, 1 top right, 2 bottom right, 3 bottom left. The
// loop does not stop at a match, so the last fitting path wins. With no fitting path the pointers
// stay as they were, null on a new box.
void CDW_KoltObjectHiliteBox::RelinkCorners() {
  const bool skipInner = IsBlackoutStyle(style_);
  for (CDW_KoltPath* p : GetEffectivePathList(4)->paths) {
    if (p == nullptr || p->NodeCount() < 4) continue;
    if (skipInner && p->role == CDW_KoltPath::kRoleInner) continue;
    topLeft_ = p->NodeAt(0);
    topRight_ = p->NodeAt(1);
    bottomRight_ = p->NodeAt(2);
    bottomLeft_ = p->NodeAt(3);
  }
}

// Each end is handled on its own: a null corner gives 0, 0 for that end.
void CDW_KoltObjectHiliteBox::Edge(const CDW_KoltPathNode* a, const CDW_KoltPathNode* b, double* x1, double* y1,
                                   double* x2, double* y2) {
  *x1 = a != nullptr ? a->x : 0;
  *y1 = a != nullptr ? a->y : 0;
  *x2 = b != nullptr ? b->x : 0;
  *y2 = b != nullptr ? b->y : 0;
}

void CDW_KoltObjectHiliteBox::GetTopEdge(double* x1, double* y1, double* x2, double* y2) const {
  Edge(topLeft_, topRight_, x1, y1, x2, y2);
}
// Runs left to right like the top edge, although the outline itself passes the bottom from right
// to left.
void CDW_KoltObjectHiliteBox::GetBottomEdge(double* x1, double* y1, double* x2, double* y2) const {
  Edge(bottomLeft_, bottomRight_, x1, y1, x2, y2);
}
void CDW_KoltObjectHiliteBox::GetLeftEdge(double* x1, double* y1, double* x2, double* y2) const {
  Edge(topLeft_, bottomLeft_, x1, y1, x2, y2);
}
void CDW_KoltObjectHiliteBox::GetRightEdge(double* x1, double* y1, double* x2, double* y2) const {
  Edge(topRight_, bottomRight_, x1, y1, x2, y2);
}
