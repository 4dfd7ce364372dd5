// Matrices, transforms, placement, bounds, hit tests and outline edits of CDW_KoltObject.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "document/ConvexHullBuilder.h"
#include "geometry/SegmentGeometry.h"
#include "geometry/TDW_BezierSegment.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {
// Plain and shadow blackout both count. The outline hit tests use the answer to add bit 1 to their
// flags, and the node searches to add bit 0x10.
bool IsBlackoutStyle(std::int32_t style) { return style == kStyleBlackout || style == kStyleShadowBlackout; }

// The offsets sit in the third row, so points are row vectors and a product reads left to right:
// Multiply(a, b) applies a first, then b.
TDW_Matrix3x3 Translation(double dx, double dy) {
  TDW_Matrix3x3 m;
  m.m[2][0] = dx;
  m.m[2][1] = dy;
  return m;
}

// Truncation toward zero, saturated so that far-off or broken coordinates stay defined.
int TruncateToInt(double v) {
  // NaN is the one value that differs from itself. It has to go first, because both range tests
  // below are false for it and the cast of a NaN to int is undefined.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

TDW_ObjectRect CurveRect(const CDW_KoltPathList& list) {
  return {list.curveBounds[0], list.curveBounds[1], list.curveBounds[2], list.curveBounds[3]};
}
TDW_ObjectRect PointRect(const CDW_KoltPathList& list) {
  return {list.pointBounds[0], list.pointBounds[1], list.pointBounds[2], list.pointBounds[3]};
}

// Union of the children's rectangles; with skipZero children without control bounds are left
// out. False (rectangles untouched) when no child qualifies.
bool ChildrenUnion(const std::vector<CDW_KoltObject*>& children, bool skipZero, TDW_ObjectRect& bounds,
                   TDW_ObjectRect& control) {
  bool any = false;
  // A text has thousands of children far apart in memory: their rectangles are asked for ahead.
  constexpr std::size_t kAhead = 12;
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (i + kAhead < children.size() && children[i + kAhead] != nullptr) {
      const CDW_KoltObject* next = children[i + kAhead];
      __builtin_prefetch(&next->GetBounds());
      __builtin_prefetch(&next->GetControlBounds());
    }
    const CDW_KoltObject* c = children[i];
    if (skipZero && c->GetControlBounds().IsZero()) continue;
    // The first counted child is copied, not widened into, so whatever the caller's rectangles
    // held before does not leak in. Widening a zero rectangle by a child spanning 100 to 200 would
    // give 0 to 200.
    if (!any) {
      bounds = c->GetBounds();
      control = c->GetControlBounds();
      any = true;
    } else {
      bounds.Widen(c->GetBounds());
      control.Widen(c->GetControlBounds());
    }
  }
  return any;
}
}  // namespace

// ---- matrices -----------------------------------------------------------------------------

void CDW_KoltObject::MultiplyMatrices(const TDW_Matrix3x3& a, const TDW_Matrix3x3& b, TDW_Matrix3x3& out) {
  TDW_Matrix3x3::Multiply(a, b, out);
}

bool CDW_KoltObject::IsIdentityMatrix(const TDW_Matrix3x3& m) { return m.IsIdentity(); }

void CDW_KoltObject::SetIdentityMatrix(TDW_Matrix3x3& m) { m.SetIdentity(); }

// Goes from the object outwards: own matrix first, then the parent's, up to the root. Output and
// left operand are the same matrix here, so Multiply must allow that.
void CDW_KoltObject::GetWorldMatrix(TDW_Matrix3x3& out) const {
  out = matrix_;
  for (const CDW_KoltObject* a = parent_; a != nullptr; a = a->parent_) {
    TDW_Matrix3x3::Multiply(out, a->matrix_, out);
  }
}

// Order matters: layout matrix 0, layout matrix 1, the object's own matrix, layout matrix 3, then
// the ancestors from the inside out. LayeredChain builds the same product without the ancestors,
// so a change to the order has to be made in both.
void CDW_KoltObject::GetPlacementMatrix(TDW_Matrix3x3& out) const {
  AdjustMatrix(layoutMatrices_[0], out);
  TDW_Matrix3x3::Multiply(out, layoutMatrices_[1], out);
  TDW_Matrix3x3::Multiply(out, matrix_, out);
  TDW_Matrix3x3::Multiply(out, layoutMatrices_[3], out);
  for (const CDW_KoltObject* a = parent_; a != nullptr; a = a->parent_) TDW_Matrix3x3::Multiply(out, a->matrix_, out);
}

// Multiplies in the root's matrix first and the object's own last, the reverse of GetWorldMatrix.
// The chain is collected first because the links only lead upwards. A null object leaves inout as
// it was.
void CDW_KoltObject::AccumulateAncestorMatrices(const CDW_KoltObject* obj, TDW_Matrix3x3& inout) {
  if (obj == nullptr) return;
  std::vector<const CDW_KoltObject*> chain;
  for (const CDW_KoltObject* a = obj; a != nullptr; a = a->parent_) chain.push_back(a);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) TDW_Matrix3x3::Multiply(inout, (*it)->matrix_, inout);
}

void CDW_KoltObject::AdjustMatrix(const TDW_Matrix3x3& in, TDW_Matrix3x3& out) const { out = in; }

// Needs both a shadow style and an existing shadow object; a shadow object kept under another
// style is ignored here. Bounds, outline hit tests and node searches go through this choice, so
// they all agree on one outline.
CDW_KoltPathList* CDW_KoltObject::GetShadowOrOwnPathList() const {
  if (IsShadowStyle(style_) && GetShadowObject() != nullptr) return GetShadowObject()->GetPathList();
  return paths_;
}

// The first derived object that exists wins, in the order rhinestone, lattice, line fill, pierce.
// Only without any of them does the shadow or own outline come out.
CDW_KoltPathList* CDW_KoltObject::GetOutputPathList() const {
  if (rare_.Get().rhinestoneObject != nullptr) return rare_.Get().rhinestoneObject->GetPathList();
  if (rare_.Get().latticeObject != nullptr) return rare_.Get().latticeObject->GetPathList();
  if (rare_.Get().lineFillObject != nullptr) return rare_.Get().lineFillObject->GetPathList();
  if (rare_.Get().pierceObject != nullptr) return rare_.Get().pierceObject->GetPathList();
  return GetShadowOrOwnPathList();
}

// Each bit allows one derived outline, and the order of the tests, not the size of the bit,
// decides between them. With flags 6 a lattice wins over a shadow; if neither exists, or flags is
// 0, the object's own paths are returned.
CDW_KoltPathList* CDW_KoltObject::GetEffectivePathList(int flags) const {
  if ((flags & 1) != 0 && rare_.Get().rhinestoneObject != nullptr) return rare_.Get().rhinestoneObject->GetPathList();
  if ((flags & 2) != 0 && rare_.Get().latticeObject != nullptr) return rare_.Get().latticeObject->GetPathList();
  if ((flags & 8) != 0 && rare_.Get().lineFillObject != nullptr) return rare_.Get().lineFillObject->GetPathList();
  if ((flags & 0x10) != 0 && rare_.Get().pierceObject != nullptr) return rare_.Get().pierceObject->GetPathList();
  if ((flags & 4) != 0 && IsShadowStyle(style_) && GetShadowObject() != nullptr) return GetShadowObject()->GetPathList();
  return paths_;
}

// Takes over rectangles the path list already holds, without recomputing them. The ancestors are
// only marked as out of date, so the caller still has to update their rectangles or leave that to
// a later step.
void CDW_KoltObject::CopyRectsFrom(const CDW_KoltPathList& list) {
  bounds_ = CurveRect(list);
  controlBounds_ = PointRect(list);
  NoteBoundsChangedOutsideUnion();
}

// ---- transforms ---------------------------------------------------------------------------

void CDW_KoltObject::Transform(const TDW_Matrix3x3& t, int flags) {
  if (!t.IsIdentity()) MarkModified();
  TDW_Matrix3x3 n;
  // The product is applied to the saved points, not to the current ones, so it has to contain the
  // whole stored matrix and not just the new step t.
  TDW_Matrix3x3::Multiply(matrix_, t, n);
  CDW_KoltPathList* shadow = GetShadowObject() != nullptr ? GetShadowObject()->GetPathList() : nullptr;
  // Committing keeps the points where they are: the current node positions are saved as the new
  // base and the matrices are reset. The product n is not applied in this branch.
  if ((flags & kTransformCommit) != 0) {
    if ((flags & kTransformKeepPoints) == 0) {
      paths_->SaveNodePositions();
      if (shadow != nullptr) shadow->SaveNodePositions();
    }
    ResetMatrices();
  } else {
    if ((flags & kTransformKeepPoints) == 0) {
      paths_->TransformSavedPoints(n);
      if (shadow != nullptr) shadow->TransformSavedPoints(n);
      CopyRectsFrom(*GetShadowOrOwnPathList());
    }
    matrix_ = n;
  }
  if (gradient_ != nullptr) gradient_->CommitGeometry();
}

// Without kTransformStore this is a preview: the points move but matrix_ stays, so the next call
// starts from the old matrix again. Two previews moving by 10 show a shift of 10, while two stored
// moves show 20. kTransformKeepPoints has no effect on the points here.
void CDW_KoltObject::ApplyMatrixToPaths(const TDW_Matrix3x3& t, int flags) {
  if (!t.IsIdentity()) MarkModified();
  TDW_Matrix3x3 l;
  TDW_Matrix3x3::Multiply(matrix_, t, l);
  if ((flags & kTransformStore) != 0) matrix_ = l;
  paths_->TransformSavedPoints(l);
  if (GetShadowObject() != nullptr) GetShadowObject()->GetPathList()->TransformSavedPoints(l);
  CopyRectsFrom(*GetShadowOrOwnPathList());
  // Callers that skip the ancestors have to bring them up to date themselves, as SetPosition and
  // SetSize do through UpdateBounds.
  if ((flags & kTransformSkipAncestors) == 0) UpdateAncestorBounds();
  if (gradient_ != nullptr) gradient_->ApplyGradientTransform(t, flags);
}

// Changes the stored matrix and the gradient only. Points and rectangles keep their old values
// until a later call such as ReapplyMatrix applies the matrix to them.
void CDW_KoltObject::ComposeStoredMatrix(const TDW_Matrix3x3& t) {
  if (t.IsIdentity()) return;
  MarkModified();
  TDW_Matrix3x3 l;
  TDW_Matrix3x3::Multiply(matrix_, t, l);
  matrix_ = l;
  if (gradient_ != nullptr) gradient_->ApplyGradientTransform(t, kTransformStore | kTransformSkipAncestors);
}

// Replaces the matrix instead of multiplying onto it. With kTransformKeepPoints it returns before
// touching points or bounds. Without kTransformStore the points follow m while matrix_ keeps its
// old value.
void CDW_KoltObject::SetMatrix(const TDW_Matrix3x3& m, int flags) {
  if ((flags & kTransformStore) != 0) matrix_ = m;
  if ((flags & kTransformKeepPoints) != 0) return;
  paths_->TransformSavedPoints(m);
  // The shadow goes through its own ApplyMatrixToPaths, so m is combined with the shadow's matrix,
  // unlike the object's own points, which get m alone.
  if (GetShadowObject() != nullptr) GetShadowObject()->ApplyMatrixToPaths(m, 0);
  SetBoundsFromPathList(*GetShadowOrOwnPathList());
}

// Works out the matrix for the points of an object with layout matrices. False means the points
// are to stay, and chain is then left unset, so it may only be used after true.
bool CDW_KoltObject::LayeredChain(const TDW_Matrix3x3& t, int flags, TDW_Matrix3x3& chain) {
  if (!t.IsIdentity()) MarkModified();
  TDW_Matrix3x3 n;
  TDW_Matrix3x3::Multiply(matrix_, t, n);
  if ((flags & kTransformStore) != 0) matrix_ = n;
  // Only the points need the whole chain (moving a long text's glyphs keeps theirs).
  if ((flags & kTransformKeepPoints) != 0) return false;
  const TDW_LayoutMatrices& layout = layoutMatrices_;
  AdjustMatrix(layout[0], chain);
  TDW_Matrix3x3::Multiply(chain, layout[1], chain);
  // Uses the new product n, not matrix_, so a preview without kTransformStore still shows the step
  // t.
  TDW_Matrix3x3::Multiply(chain, n, chain);
  TDW_Matrix3x3::Multiply(chain, layout[3], chain);
  return true;
}

void CDW_KoltObject::TransformLayered(const TDW_Matrix3x3& t, int flags) {
  TDW_Matrix3x3 p;
  // With kTransformKeepPoints the matrix may already be stored at this point, but points,
  // rectangles and ancestors stay untouched, so updating them is left to the caller.
  if (!LayeredChain(t, flags, p)) return;
  paths_->TransformSavedPoints(p);
  if (GetShadowObject() != nullptr) GetShadowObject()->GetPathList()->TransformSavedPoints(p);
  CopyRectsFrom(*GetShadowOrOwnPathList());
  UpdateAncestorBounds();
}

// Applies t alone to the saved points; matrix_ plays no part. Only the outline chosen by
// GetShadowOrOwnPathList is changed, and the object counts as modified even for an identity
// matrix.
void CDW_KoltObject::TransformAndRecomputeBounds(const TDW_Matrix3x3& t, int flags) {
  MarkModified();
  CDW_KoltPathList* list = GetShadowOrOwnPathList();
  list->ProjectSavedPoints(t);
  // Has to follow the projection, since it makes the freshly projected positions the new base.
  if ((flags & kTransformCommitOutline) != 0) list->SaveNodePositions();
  CopyRectsFrom(*list);
  UpdateAncestorBounds();
}

// Offsets come in inches and are converted to internal units here, because points and matrices
// work in internal units.
void CDW_KoltObject::Translate(double dx, double dy, int flags) {
  if (dx != 0 || dy != 0) MarkModified();
  ApplyMatrixToPaths(Translation(dx * UnitsPerInch, dy * UnitsPerInch), flags);
}

// Scales about the origin, not about the object, so the position changes too: an object from 2 to
// 3 inches scaled by 2 ends up at 4 to 6. Callers that want it to stay must set the position
// afterwards, as the flips do.
void CDW_KoltObject::Scale(double sx, double sy, int flags) {
  if (sx != 1 || sy != 1) MarkModified();
  TDW_Matrix3x3 m;
  m.m[0][0] = sx;
  m.m[1][1] = sy;
  ApplyMatrixToPaths(m, flags);
}

// The rotation about the reference point (internal units): x' = x cos ax + y sin ax + tx,
// y' = -x sin ay + y cos ay + ty, which keeps the reference point fixed.
static TDW_Matrix3x3 RotationAbout(double cx, double cy, double ax, double ay) {
  const double ra = ax * std::numbers::pi / 180.0;
  const double rb = ay * std::numbers::pi / 180.0;
  const double ca = std::cos(ra), sa = std::sin(ra), cb = std::cos(rb), sb = std::sin(rb);
  TDW_Matrix3x3 m;
  // With the reference point (100, 0) and both angles 90, the offsets become 100 and 100. The
  // point then maps to x = 0 + 0 + 100 and y = -100 + 0 + 100, which is (100, 0) again.
  m.Set(ca, -sb, 0, sa, cb, 0, cx - (cx * ca + cy * sa), cy - (-cx * sb + cy * cb), 1);
  return m;
}

// The pivot is the stored reference point, converted from inches; the two centre arguments are not
// used. What SetReferencePoint last stored therefore decides where the object ends up.
void CDW_KoltObject::Rotate(double ax, double ay, double /*cx*/, double /*cy*/, int flags) {
  if (ax != 0 || ay != 0) MarkModified();
  ApplyMatrixToPaths(RotationAbout(rare_.Get().refX * UnitsPerInch, rare_.Get().refY * UnitsPerInch, ax, ay), flags);
}

void CDW_KoltObject::TranslateLayered(double dx, double dy, int flags) {
  if (dx != 0 || dy != 0) MarkModified();
  TransformLayered(Translation(dx * UnitsPerInch, dy * UnitsPerInch), flags);
}

void CDW_KoltObject::ResizeLayered(double sx, double sy, int flags) {
  if (sx != 1 || sy != 1) MarkModified();
  TDW_Matrix3x3 m;
  m.m[0][0] = sx;
  m.m[1][1] = sy;
  TransformLayered(m, flags);
}

// The identity leaves matrix_ as it is. Without the commit flag the points are worked out afresh
// from the saved ones; with it the current points are saved and the matrices reset.
void CDW_KoltObject::RefreshTransform(int flags) { Transform(TDW_Matrix3x3(), flags); }

void CDW_KoltObject::RefreshTopLevelTransform(int flags) {
  // May yield null, in which case the object itself is refreshed.
  CDW_KoltObject* top = GetTopLevelAncestor();
  (top != nullptr ? top : this)->RefreshTransform(flags);
}

void CDW_KoltObject::ReapplyMatrix(int flags) { ApplyMatrixToPaths(TDW_Matrix3x3(), flags); }

// Only for objects inside a group: without a parent, or directly below the root, there is no group
// matrix to apply. The identity makes the top group reapply its stored matrix and update bounds
// without counting as modified.
void CDW_KoltObject::ApplyTopGroupMatrix() {
  if (parent_ == nullptr || parent_->GetKind() == kKindRoot) return;
  CDW_KoltObject* top = GetTopLevelAncestor();
  if (top != nullptr) top->ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
}

void CDW_KoltObject::ApplyAncestorMatrices(const CDW_KoltObject* obj, bool recursive) {
  for (const CDW_KoltObject* a = obj; a != nullptr; a = a->parent_) {
    ApplyMatrixToPaths(a->matrix_, kTransformKeepPoints);
    if (!recursive) break;
  }
}

void CDW_KoltObject::ApplyMatrixToChildren() {
  if (children_.empty()) {
    LeafMatrixHook();
    return;
  }
  for (CDW_KoltObject* child : children_) {
    child->ApplyMatrixToPaths(matrix_, kTransformKeepPoints);
    child->ApplyMatrixToChildren();
  }
  // Only after the loop, because each child is handed this matrix.
  matrix_.SetIdentity();
  ChildrenMatrixHook();
}

// Moves a container's matrix down into its leaves and clears it. Neither this nor
// ApplyInheritedMatrix updates the containers' rectangles.
void CDW_KoltObject::PushMatrixToChildren() {
  if (!IsContainerKind(kind_)) return;
  for (CDW_KoltObject* child : children_) child->ApplyInheritedMatrix(matrix_);
  matrix_.SetIdentity();
}

void CDW_KoltObject::ApplyInheritedMatrix(const TDW_Matrix3x3& p) {
  if (IsContainerKind(kind_)) {
    TDW_Matrix3x3 n;
    // Own matrix first, then the inherited one, as in GetWorldMatrix. A leaf L in group G in group
    // H thus stores L times G times H, and since G and H are cleared, nothing is applied twice.
    TDW_Matrix3x3::Multiply(matrix_, p, n);
    for (CDW_KoltObject* child : children_) child->ApplyInheritedMatrix(n);
    matrix_.SetIdentity();
    return;
  }
  ApplyMatrixToPaths(p, kTransformStore | kTransformSkipAncestors);
}

void CDW_KoltObject::CommitTransform(const TDW_Matrix3x3& t, int flags) {
  TDW_Matrix3x3 l;
  TDW_Matrix3x3::Multiply(matrix_, t, l);
  // Bit 1 saves the output outline and shuts out the other two bits, so flags 7 acts like 1.
  // Without it, bit 2 saves the own paths and bit 4 the shadow's, and both may be set together.
  if ((flags & 1) != 0) {
    GetOutputPathList()->SaveNodePositions();
  } else {
    if ((flags & 2) != 0) paths_->SaveNodePositions();
    if ((flags & 4) != 0 && GetShadowObject() != nullptr) GetShadowObject()->GetPathList()->SaveNodePositions();
  }
  for (CDW_KoltObject* child : children_) child->CommitTransform(l, flags);
  ResetMatrices();
}

// Makes the current points of the whole subtree the new base, for own and shadow outlines. The
// matrices are reset with it, since otherwise the next transform would apply them a second time to
// points that already include them.
void CDW_KoltObject::CommitPoints() {
  paths_->SaveNodePositions();
  if (GetShadowObject() != nullptr) GetShadowObject()->GetPathList()->SaveNodePositions();
  for (CDW_KoltObject* child : children_) child->CommitPoints();
  ResetMatrices();
}

void CDW_KoltObject::SaveTransformState() {
  rare_.Own().savedMatrix = matrix_;
  for (CDW_KoltObject* child : children_) child->SaveTransformState();
  if (gradient_ != nullptr) gradient_->SaveGeometry();
}

// Puts back the matrix of this object alone, while SaveTransformState also goes through the
// children. SetMatrix works the points out again from the saved ones, and only then can
// UpdateBounds see the right rectangles.
void CDW_KoltObject::RestoreTransformState() {
  SetMatrix(rare_.Get().savedMatrix, kTransformStore);
  UpdateBounds();
  if (gradient_ != nullptr) gradient_->RestoreGeometry();
}

void CDW_KoltObject::FlipHorizontal(bool aboutX, double x) {
  double x0, y0, w, h;
  GetPosition(x0, y0);
  GetSize(w, h);
  // The mirrored right edge becomes the new left edge. An object from 1 to 3 flipped about 5 gets
  // 10 - 3 = 7 and ends up at 7 to 9.
  if (aboutX) x0 = 2 * x - (x0 + w);
  // The negative width mirrors about the origin and throws the object to the other side of it.
  // That is why the position is read before this call and set again after it.
  SetSize(-w, h);
  SetPosition(x0, y0);
  MarkModified();
}

void CDW_KoltObject::FlipVertical(bool aboutY, double y) {
  double x0, y0, w, h;
  GetPosition(x0, y0);
  GetSize(w, h);
  // The mirrored bottom edge becomes the new top edge, in the same way as the left edge in
  // FlipHorizontal.
  if (aboutY) y0 = 2 * y - (y0 + h);
  SetSize(w, -h);
  SetPosition(x0, y0);
  MarkModified();
}

// ---- placement ----------------------------------------------------------------------------

void CDW_KoltObject::GetPosition(double& x, double& y) const {
  x = bounds_.left / UnitsPerInch;
  y = bounds_.top / UnitsPerInch;
}

void CDW_KoltObject::GetPositionInParent(double& x, double& y) const {
  GetPosition(x, y);
  if (parent_ == nullptr) return;
  double px, py;
  parent_->GetPosition(px, py);
  x -= px;
  y -= py;
}

double CDW_KoltObject::GetX() const { return bounds_.left / UnitsPerInch; }
double CDW_KoltObject::GetY() const { return bounds_.top / UnitsPerInch; }

void CDW_KoltObject::GetCenter(double& x, double& y) const {
  x = (bounds_.left + bounds_.right) / 2 / UnitsPerInch;
  y = (bounds_.top + bounds_.bottom) / 2 / UnitsPerInch;
}

double CDW_KoltObject::GetWidth() const { return (bounds_.right - bounds_.left) / UnitsPerInch; }
double CDW_KoltObject::GetHeight() const { return (bounds_.bottom - bounds_.top) / UnitsPerInch; }

void CDW_KoltObject::GetSize(double& w, double& h) const {
  w = GetWidth();
  h = GetHeight();
}

bool CDW_KoltObject::SetPosition(double x, double y) {
  double x0, y0;
  GetPosition(x0, y0);
  // The ancestors are skipped because UpdateBounds right below walks up to the root anyway.
  Translate(x - x0, y - y0, kTransformStore | kTransformSkipAncestors);
  UpdateBounds();
  return true;
}

bool CDW_KoltObject::SetX(double x) { return SetPosition(x, GetY()); }
bool CDW_KoltObject::SetY(double y) { return SetPosition(GetX(), y); }

// A negative size mirrors that axis, and a zero size leaves its factor at 1. An axis whose current
// extent is zero cannot be stretched and also keeps the factor 1, which avoids a division by zero.
bool CDW_KoltObject::SetSize(double w, double h) {
  const double w0 = GetWidth();
  const double h0 = GetHeight();
  double aw = std::fabs(w);
  double ah = std::fabs(h);
  if (aw != 0 && ah != 0 && w0 != 0 && h0 != 0 && keepAspectRatio_) {
    // A changed width takes precedence and the height follows. A 4 by 2 object asked for 8 by 5
    // becomes 8 by 4. The height leads only if the width is exactly the current one, as SetHeight
    // passes it: height 3 then gives 6 by 3.
    if (aw != w0) {
      ah = h0 / w0 * aw;
    } else {
      aw = w0 / h0 * ah;
    }
  }
  double sx = (w0 != 0 && aw != 0) ? aw / w0 : 1.0;
  double sy = (h0 != 0 && ah != 0) ? ah / h0 : 1.0;
  // The signs come last, since the factors were worked out from absolute sizes.
  if (w < 0) sx = -sx;
  if (h < 0) sy = -sy;
  Scale(sx, sy, kTransformStore | kTransformSkipAncestors);
  UpdateBounds();
  return true;
}

bool CDW_KoltObject::SetWidth(double w) { return SetSize(w, GetHeight()); }
bool CDW_KoltObject::SetHeight(double h) { return SetSize(GetWidth(), h); }

bool CDW_KoltObject::RotateAboutCenter(double angle) {
  double cx, cy;
  GetCenter(cx, cy);
  // For the skew type the second angle is 0, so y values stay and only x changes, to x cos a + y
  // sin a plus the offset.
  Rotate(angle, rotateType_ == kRotateSkew ? 0.0 : angle, cx, cy, kTransformStore | kTransformSkipAncestors);
  UpdateBounds();
  return true;
}

bool CDW_KoltObject::RotateSkewAboutCenter(double ax, double ay) {
  double cx, cy;
  GetCenter(cx, cy);
  Rotate(ax, ay, cx, cy, kTransformStore | kTransformSkipAncestors);
  UpdateBounds();
  return true;
}

void CDW_KoltObject::SetAuxValue1(double x) { rare_.SetElement(&TDW_ObjectRareState::streamValues, 2, x); }
void CDW_KoltObject::SetAuxValue2(double y) { rare_.SetElement(&TDW_ObjectRareState::streamValues, 3, y); }

void CDW_KoltObject::SetReferencePoint(double x, double y) {
  rare_.SetValue(&TDW_ObjectRareState::refX, x);
  rare_.SetValue(&TDW_ObjectRareState::refY, y);
}

void CDW_KoltObject::GetReferencePoint(double& x, double& y) const {
  x = rare_.Get().refX;
  y = rare_.Get().refY;
}

// ---- bounds maintenance -------------------------------------------------------------------

void CDW_KoltObject::UpdateBoundsFromPaths() {
  CopyRectsFrom(*paths_);
  UpdateBounds();
}

void CDW_KoltObject::SetBoundsFromPathList(const CDW_KoltPathList& list) {
  CopyRectsFrom(list);
  UpdateAncestorBounds();
}

// Own subtree first, then the ancestors, because each parent's union reads the rectangles of its
// children.
void CDW_KoltObject::UpdateBounds() {
  UpdateOwnBounds();
  UpdateParentBounds();
}

void CDW_KoltObject::UpdateOwnBounds() {
  staleBelow_ = false;
  // Children come before the union so that nested groups are current when they are read. A leaf
  // returns below and keeps its rectangles, which come from its paths.
  for (CDW_KoltObject* child : children_) child->UpdateOwnBounds();
  if (children_.empty()) return;
  if (!ChildrenUnion(children_, true, bounds_, controlBounds_)) {
    bounds_ = TDW_ObjectRect();
    controlBounds_ = TDW_ObjectRect();
  }
  NoteUnionOfChildren();
}

namespace {

// The parents noted by the open batches; null while none is open.
struct GeometryParentBatch {
  // Number of open batches, which may be nested. Only the closing of the outermost one updates the
  // parents.
  int depth = 0;
  // Plain pointers that do not keep the objects alive. An object destroyed while a batch is open
  // has to be taken out through Forget, or the closing walk would follow a dangling pointer.
  std::vector<CDW_KoltObject*> parents;
};
// Per thread: importers build their trees on worker threads too.
thread_local GeometryParentBatch gGeometryParentBatch;

}  // namespace

TDW_ParentBoundsBatch::TDW_ParentBoundsBatch() { ++gGeometryParentBatch.depth; }

bool CDW_KoltObject::ParentBoundsBatchOpen() { return gGeometryParentBatch.depth > 0; }

void TDW_ParentBoundsBatch::Forget(const CDW_KoltObject* object) {
  std::vector<CDW_KoltObject*>& noted = gGeometryParentBatch.parents;
  if (gGeometryParentBatch.depth == 0 || noted.empty()) return;
  // Removes every entry, since runs of siblings broken by others can note the same parent more
  // than once.
  noted.erase(std::remove(noted.begin(), noted.end(), object), noted.end());
}

// Marks the object and all its ancestors. The mark is cleared by UpdateOwnBounds for the subtree
// it walks.
void CDW_KoltObject::NoteStaleBelow() {
  for (CDW_KoltObject* a = this; a != nullptr; a = a->parent_) a->staleBelow_ = true;
}

void CDW_KoltObject::NoteBoundsChangedOutsideUnion() {
  unionOfChildren_ = -1;
  // The parent's rectangles were built from this object's old ones, so they no longer count as a
  // union either. UpdateParentBoundsAfterChange then reads all the children again instead of
  // adjusting the old result.
  if (parent_ != nullptr) parent_->unionOfChildren_ = -1;
  NoteStaleBelow();
}

TDW_ParentBoundsBatch::~TDW_ParentBoundsBatch() {
  if (--gGeometryParentBatch.depth > 0) return;
  std::vector<CDW_KoltObject*> parents;
  // Moves the list out, so that the next batch on this thread starts with an empty one.
  parents.swap(gGeometryParentBatch.parents);
  std::sort(parents.begin(), parents.end());
  parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
  // Any order is right: every walk goes up to the root, so an ancestor's last union comes after
  // the last change below it.
  for (CDW_KoltObject* parent : parents) CDW_KoltObject::UpdateBoundsFrom(parent);
}

// Rebuilds every level up to the root from its direct children. A null start does nothing, and an
// object none of whose children has control bounds gets zero rectangles.
void CDW_KoltObject::UpdateBoundsFrom(CDW_KoltObject* first) {
  for (CDW_KoltObject* p = first; p != nullptr; p = p->parent_) {
    if (!ChildrenUnion(p->children_, true, p->bounds_, p->controlBounds_)) {
      p->bounds_ = TDW_ObjectRect();
      p->controlBounds_ = TDW_ObjectRect();
    }
    p->NoteUnionOfChildren();
  }
}

namespace {
// Stricter than comparing numbers: 0 and -0 differ, and a NaN equals the same NaN. Equal bits mean
// that a new union would read exactly the same input.
bool SameBits(const TDW_ObjectRect& a, const TDW_ObjectRect& b) {
  return std::memcmp(&a, &b, sizeof(TDW_ObjectRect)) == 0;
}

// One edge of a union of min (or max) folded in child order, where one child's value went from
// before to after. Without NaN the fold gives the first value among the extreme ones: a strictly
// better new value is the only extreme one, and a value strictly worse before and after never was
// one. A tie can change which child's bits win (0 against -0), so it is not decided here.
bool FoldEdge(double& edge, double before, double after, bool counted, bool isMin) {
  // An unchanged value that was already in the union cannot move the edge, whatever it is.
  if (counted && std::memcmp(&before, &after, sizeof(double)) == 0) return true;
  if (std::isnan(edge) || std::isnan(after)) return false;
  const bool better = isMin ? after < edge : after > edge;
  if (better) {
    edge = after;
    return true;
  }
  // For a left edge of 10, a child going from 15 to 12 changes nothing. A child going from 10 to
  // 12 may have set the edge itself, so the siblings must be asked and the answer is false.
  const bool worse = isMin ? after > edge : after < edge;
  if (!worse) return false;
  // A child that was not in the union before cannot have set the edge, so its worse value changes
  // nothing.
  if (!counted) return true;
  return !std::isnan(before) && (isMin ? before > edge : before < edge);
}
}  // namespace

// Adjusts the parent's union for one child without reading its siblings. False means this cannot
// be decided here; the parent is then untouched and the caller has to build the union again.
// counted tells whether the child was in the old union, last whether it stands at the end.
bool CDW_KoltObject::FoldChangedChild(CDW_KoltObject* parent, const CDW_KoltObject* child,
                                      const TDW_ObjectRect& oldBounds, const TDW_ObjectRect& oldControl,
                                      bool counted, bool last) {
  // Children with zero control bounds are left out of a union, so one that is now zero may have to
  // be taken out of it. A zero parent holds no union to build on.
  if (parent->controlBounds_.IsZero() || child->controlBounds_.IsZero()) return false;
  if (last && !counted) {
    // Appended: the fold over the children so far, then this one, as ChildrenUnion does it.
    parent->bounds_.Widen(child->bounds_);
    parent->controlBounds_.Widen(child->controlBounds_);
    return true;
  }
  // Works on copies, because some edges may already be changed when a later one turns out to be
  // undecided.
  TDW_ObjectRect b = parent->bounds_;
  TDW_ObjectRect c = parent->controlBounds_;
  const TDW_ObjectRect& nb = child->bounds_;
  const TDW_ObjectRect& nc = child->controlBounds_;
  const bool ok = FoldEdge(b.left, oldBounds.left, nb.left, counted, true) &&
                  FoldEdge(b.top, oldBounds.top, nb.top, counted, true) &&
                  FoldEdge(b.right, oldBounds.right, nb.right, counted, false) &&
                  FoldEdge(b.bottom, oldBounds.bottom, nb.bottom, counted, false) &&
                  FoldEdge(c.left, oldControl.left, nc.left, counted, true) &&
                  FoldEdge(c.top, oldControl.top, nc.top, counted, true) &&
                  FoldEdge(c.right, oldControl.right, nc.right, counted, false) &&
                  FoldEdge(c.bottom, oldControl.bottom, nc.bottom, counted, false);
  if (!ok) return false;
  parent->bounds_ = b;
  parent->controlBounds_ = c;
  return true;
}

// Call it after the object's rectangles have changed, with their values from before. Each level
// tries the cheap adjustment first, which spares reading all the siblings in a text with thousands
// of children.
void CDW_KoltObject::UpdateParentBoundsAfterChange(const TDW_ObjectRect& oldBounds, const TDW_ObjectRect& oldControl) {
  if (gGeometryParentBatch.depth > 0) {
    UpdateParentBounds();
    return;
  }
  TDW_ObjectRect before = oldBounds;
  TDW_ObjectRect beforeControl = oldControl;
  for (CDW_KoltObject* c = this; c->parent_ != nullptr; c = c->parent_) {
    CDW_KoltObject* p = c->parent_;
    // Kept before the union changes them: at the next level the parent is the changed child, and
    // these are its old rectangles.
    const TDW_ObjectRect pBounds = p->bounds_;
    const TDW_ObjectRect pControl = p->controlBounds_;
    // An unchanged child leaves a union of it and its siblings as it was.
    const bool same = SameBits(before, c->bounds_) && SameBits(beforeControl, c->controlBounds_);
    // An adjustment is only valid on rectangles known to be the union of exactly the present
    // children. Because a higher ancestor may fail this test, the loop goes on to the root even if
    // nothing changed at this level.
    const bool trusted = p->IsUnionOf(p->children_.size());
    if (!trusted || (!same && !FoldChangedChild(p, c, before, beforeControl, !beforeControl.IsZero(), false))) {
      if (!ChildrenUnion(p->children_, true, p->bounds_, p->controlBounds_)) {
        p->bounds_ = TDW_ObjectRect();
        p->controlBounds_ = TDW_ObjectRect();
      }
    }
    p->NoteUnionOfChildren();
    before = pBounds;
    beforeControl = pControl;
  }
}

void CDW_KoltObject::UpdateParentBounds() {
  if (gGeometryParentBatch.depth > 0) {
    // Siblings come in runs; noting a parent once per run keeps the closing sort short.
    std::vector<CDW_KoltObject*>& noted = gGeometryParentBatch.parents;
    if (parent_ != nullptr && (noted.empty() || noted.back() != parent_)) noted.push_back(parent_);
    return;
  }
  UpdateBoundsFrom(parent_);
}

void CDW_KoltObject::UpdateAncestorBounds() {
  if (gGeometryParentBatch.depth > 0) {
    // Siblings come in runs; noting a parent once per run keeps the closing sort short.
    std::vector<CDW_KoltObject*>& noted = gGeometryParentBatch.parents;
    if (parent_ != nullptr && (noted.empty() || noted.back() != parent_)) noted.push_back(parent_);
    return;
  }
  for (CDW_KoltObject* p = parent_; p != nullptr; p = p->parent_) {
    // An ancestor with an empty child list gets zero rectangles and ends the walk, so those above
    // it keep theirs. UpdateBoundsFrom does not stop in that case.
    if (p->children_.empty()) {
      p->bounds_ = TDW_ObjectRect();
      p->controlBounds_ = TDW_ObjectRect();
      p->unionOfChildren_ = -1;
      return;
    }
    if (!ChildrenUnion(p->children_, true, p->bounds_, p->controlBounds_)) {
      p->bounds_ = TDW_ObjectRect();
      p->controlBounds_ = TDW_ObjectRect();
    }
    p->NoteUnionOfChildren();
  }
}

void CDW_KoltObject::UpdateBoundsDeep() {
  paths_->RecomputeAllBounds();
  if (GetShadowObject() != nullptr) {
    GetShadowObject()->UpdateBoundsDeep();
  } else {
    UpdateAncestorBounds();
  }
}

// Only children that have children of their own are recomputed first; the stored rectangles of
// leaf children are taken as they are. The deep flag therefore matters for an object without
// children.
int CDW_KoltObject::RecomputeBounds(bool deep) {
  for (CDW_KoltObject* child : children_) {
    if (child->GetChildCount() > 0) child->RecomputeBounds(deep);
  }
  if (!children_.empty()) {
    // Zero rectangles count here, unlike in the union insertions keep.
    ChildrenUnion(children_, false, bounds_, controlBounds_);
    NoteBoundsChangedOutsideUnion();
  } else if (deep) {
    CDW_KoltPathList* output = GetOutputPathList();
    output->RecomputeAllBounds();
    // The output may be the own list itself, which is then not computed twice.
    if (output != paths_) paths_->RecomputeAllBounds();
  }
  return GetChildCount();
}

// The ancestors are only marked as out of date here; their rectangles still include the old
// outline until the caller updates them.
void CDW_KoltObject::ClearGeometry() {
  paths_->Clear();
  bounds_ = TDW_ObjectRect();
  controlBounds_ = TDW_ObjectRect();
  NoteBoundsChangedOutsideUnion();
  SetShadowObject(nullptr);
  blackoutDone_ = false;
}

// Gives internal units, not inches, in the order left, right, top, bottom.
void CDW_KoltObject::GetBoundsEdges(double& l, double& r, double& t, double& b) const {
  l = bounds_.left;
  r = bounds_.right;
  t = bounds_.top;
  b = bounds_.bottom;
}

bool CDW_KoltObject::GetContentBounds(double rect[4]) {
  // An inverted rectangle, so that the first real value replaces each edge in a minimum or
  // maximum. It must not reach the caller, hence the zeros on failure.
  rect[0] = rect[1] = 9999999.0;
  rect[2] = rect[3] = -9999999.0;
  if (ComputeContentBounds(rect)) {
    for (int i = 0; i < 4; ++i) rect[i] /= UnitsPerInch;
    return true;
  }
  rect[0] = rect[1] = rect[2] = rect[3] = 0;
  return false;
}

// Finds no content, so with this version GetContentBounds gives zeros and false.
bool CDW_KoltObject::ComputeContentBounds(double /*rect*/[4]) { return false; }

void CDW_KoltObject::GetExtraRect(double& minX, double& maxX, double& minY, double& maxY) const {
  const double* extent = rare_.Get().groupExtent;
  minX = extent[0];
  maxX = extent[1];
  minY = extent[2];
  maxY = extent[3];
}

void CDW_KoltObject::InitGroupExtent() {
  double* extent = rare_.Own().groupExtent;
  // Starts inverted, so the first value taken in by minimum and maximum sets both ends. The order
  // is min x, max x, min y, max y, as GetExtraRect reads it.
  extent[0] = extent[2] = 99999999.0;
  extent[1] = extent[3] = -99999999.0;
}

// A group laid along a path rebuilds its guide in the path-object library, which overrides this
// on the guide's owner; plain objects have nothing to rebuild.
void CDW_KoltObject::UpdateParentGroupPath() {
  if (parent_ != nullptr && parent_->GetKind() == kKindGroupPath) parent_->UpdateParentGroupPath();
}

// ---- hit tests ----------------------------------------------------------------------------

bool CDW_KoltObject::HitTestBounds(double x, double y, double tolX, double tolY) const {
  TDW_ObjectRect r = controlBounds_;
  const CDW_KoltPath* aux = paths_->auxiliaryPath;
  if (aux != nullptr && aux->NodeCount() > 1) {
    const CDW_KoltPathNode* n = aux->NodeAt(1);
    // Widens a copy, so the auxiliary path's second node can be hit without changing the stored
    // control bounds.
    r.Widen({n->x, n->y, n->x, n->y});
  }
  const double px = x * UnitsPerInch;
  const double py = y * UnitsPerInch;
  // The point comes in inches, but the tolerances are taken as internal units and not converted.
  if (px >= r.left - tolX && px <= r.right + tolX && py >= r.top - tolY && py <= r.bottom + tolY) return true;
  // A shape narrower than one unit could hardly be hit with a zero tolerance, so one unit on
  // either side of its right edge counts too. A vertical line at 100 is hit from 99 to 101. The
  // next test does the same for flat shapes.
  if (r.right - r.left < 1 && py >= r.top && py <= r.bottom && std::fabs(px - r.right) <= 1) return true;
  if (r.bottom - r.top < 1 && px >= r.left && px <= r.right && std::fabs(py - r.bottom) <= 1) return true;
  return false;
}

// Children are asked first, in list order and down to the deepest level, and the first hit wins.
// The object itself is returned only if none of them is hit.
CDW_KoltObject* CDW_KoltObject::HitTest(double x, double y, double tolX, double tolY) {
  for (CDW_KoltObject* child : children_) {
    if (CDW_KoltObject* hit = child->HitTest(x, y, tolX, tolY)) return hit;
  }
  return HitTestBounds(x, y, tolX, tolY) ? this : nullptr;
}

bool CDW_KoltObject::HitTestOutline(double x, double y, int mode) const {
  int flags = mode;
  if (IsBlackoutStyle(style_)) flags |= 1;
  return GetShadowOrOwnPathList()->HitTestOutline(x * UnitsPerInch, y * UnitsPerInch, flags);
}

bool CDW_KoltObject::HitTestRect(double x, double y, double w, double h, bool enclosed) const {
  // A rectangle dragged to the left or up has a negative size and is turned round: x 5 with width
  // -2 becomes x 3 with width 2.
  if (w < 0) {
    x += w;
    w = -w;
  }
  if (h < 0) {
    y += h;
    h = -h;
  }
  const double qx = x * UnitsPerInch, qy = y * UnitsPerInch, qw = w * UnitsPerInch, qh = h * UnitsPerInch;
  if (enclosed) {
    // Left and top may touch the rectangle's edge, while right and bottom must lie strictly
    // inside. For mere overlap, below, touching is enough on all sides.
    return bounds_.left >= qx && bounds_.top >= qy && bounds_.right < qx + qw && bounds_.bottom < qy + qh;
  }
  return bounds_.left <= qx + qw && bounds_.right >= qx && bounds_.top <= qy + qh && bounds_.bottom >= qy;
}

bool CDW_KoltObject::IntersectsPath(const CDW_KoltPath& contour, bool enclosed) const {
  const double* c = contour.curveBounds;  // min x, min y, max x, max y
  // A quick rejection by rectangles before the contours are looked at. For a group it also means
  // that with enclosed its whole rectangle must fit into that of the contour.
  if (enclosed) {
    if (bounds_.left < c[0] || bounds_.top < c[1] || bounds_.right > c[2] || bounds_.bottom > c[3]) return false;
  } else if (bounds_.left > c[2] || bounds_.right < c[0] || bounds_.top > c[3] || bounds_.bottom < c[1]) {
    return false;
  }
  if (!children_.empty()) {
    // One matching child is enough, in enclosed mode too.
    return std::any_of(children_.begin(), children_.end(),
                       [&](const CDW_KoltObject* ch) { return ch->IntersectsPath(contour, enclosed); });
  }
  bool any = false;
  for (CDW_KoltPath* p : GetShadowOrOwnPathList()->paths) {
    if (p == nullptr || p->role == CDW_KoltPath::kRoleInner) continue;
    any = true;
    if (enclosed) {
      // The containment test marks a contained contour as inner; our roles are not its to change.
      const std::int32_t role = p->role;
      const bool inside = contour.ContainsPath(p, false);
      p->role = role;
      if (!inside) return false;
    } else if (p->CrossesPath(&contour)) {
      return true;
    }
  }
  // Reached without enclosed, no contour crossed, so the answer is false. With enclosed, every
  // tested contour was inside, but an object with no contour to test does not count as enclosed.
  return enclosed && any;
}

bool CDW_KoltObject::IntersectsRect(double x, double y, double w, double h) const {
  return HitTestRect(x, y, w, h, false);
}

bool CDW_KoltObject::OverlapsBounds(const CDW_KoltObject* other) const {
  if (other == nullptr) return false;
  const TDW_ObjectRect& o = other->bounds_;
  return bounds_.left <= o.right && bounds_.right >= o.left && bounds_.top <= o.bottom && bounds_.bottom >= o.top;
}

bool CDW_KoltObject::EnclosesBounds(const CDW_KoltObject* other) const {
  if (other == nullptr) return false;
  const TDW_ObjectRect& o = other->bounds_;
  return o.left >= bounds_.left && o.right <= bounds_.right && o.top >= bounds_.top && o.bottom <= bounds_.bottom;
}

// Counts the edges to the right of the point; an odd number means inside. The point comes in
// inches, the polygon in internal units, and the object's own outline is not used.
bool CDW_KoltObject::IsInsidePolygon(double x, double y, const std::vector<std::pair<double, double>>& points) const {
  const double px = x * UnitsPerInch, py = y * UnitsPerInch;
  bool inside = false;
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i) {
    // For i = 0 this is the last point, so the polygon closes without repeating its first point.
    // With no points the loop does not run, and there is no division by zero.
    const auto& a = points[(i + n - 1) % n];
    const auto& b = points[i];
    const double lo = std::min(a.second, b.second), hi = std::max(a.second, b.second);
    // The lower end counts and the upper one does not, so a corner shared by two edges is not
    // counted twice. It also skips horizontal edges, whose height of zero would be the divisor
    // below.
    if (py < lo || py >= hi) continue;
    const double cross = a.first + (py - a.second) * (b.first - a.first) / (b.second - a.second);
    if (px < cross) inside = !inside;
  }
  return inside;
}

// ---- outline edits ------------------------------------------------------------------------

void CDW_KoltObject::CloseOpenPaths() {
  // The change is only announced if at least one path was really closed.
  if (paths_->CloseOpenPaths() > 0) BumpChange();
}

void CDW_KoltObject::ReversePaths() {
  if (paths_->ReversePaths() > 0) BumpChange();
}

void CDW_KoltObject::RemoveInnerPaths() { paths_->RemoveInnerPaths(); }

void CDW_KoltObject::RebasePoints(double left, double right, double top, double bottom, bool flip) {
  for (CDW_KoltObject* child : children_) child->RebasePoints(left, right, top, bottom, flip);
  paths_->RebaseFromSavedPoints(left, right, top, bottom, flip);
}

// Counts the object's own paths even when a shadow is in use, whereas the three outline counts
// below follow the shadow.
int CDW_KoltObject::PathCount() const { return paths_->PathCount(); }
int CDW_KoltObject::CountOutlinePaths() const { return GetShadowOrOwnPathList()->PathCount(); }
int CDW_KoltObject::CountOutlineNodes() const { return GetShadowOrOwnPathList()->CountNodes(); }
int CDW_KoltObject::CountOutlineAnchors() const { return GetShadowOrOwnPathList()->CountAnchors(); }

bool CDW_KoltObject::RemoveContour(CDW_KoltPath* contour) {
  if (contour == nullptr) return false;
  return paths_->RemovePath(contour);
}

int CDW_KoltObject::CloseMeetingContours() {
  int closed = 0;
  for (CDW_KoltPath* p : GetShadowOrOwnPathList()->paths) {
    if (p != nullptr && p->CloseIfEndsMeet()) ++closed;
  }
  return closed;
}

bool CDW_KoltObject::HitTestOutlineDetail(double x, double y, TDW_PathHit* hit, double tolerance,
                                          double* distance) const {
  if (locked_) return false;
  return GetShadowOrOwnPathList()->HitTestDetail(x * UnitsPerInch, y * UnitsPerInch, hit, tolerance,
                                                 IsBlackoutStyle(style_) ? 1 : 0, distance);
}

bool CDW_KoltObject::HitTestAnyContour(double x, double y, TDW_PathHit* hit, double tolerance, int flags) const {
  // Of the caller's flags only bit 4 is passed on; bit 1 depends on the style alone. Unlike
  // HitTestOutlineDetail, this also tests locked objects.
  const int f = (flags & 4) | (IsBlackoutStyle(style_) ? 1 : 0);
  return GetShadowOrOwnPathList()->HitTestAnyPath(x * UnitsPerInch, y * UnitsPerInch, hit, tolerance, f);
}

int CDW_KoltObject::CollectNodesInRect(double x, double y, double w, double h,
                                       std::vector<CDW_KoltPathNode*>& out) const {
  // The rectangle is passed on without conversion from inches, as are the points in NodeAtPoint
  // and FindNearestNode.
  return GetShadowOrOwnPathList()->CollectNodesInRect(x, y, w, h, out, IsBlackoutStyle(style_) ? 0x10 : 0);
}

CDW_KoltPathNode* CDW_KoltObject::NodeAtPoint(double x, double y, int flags) const {
  return GetShadowOrOwnPathList()->NodeAtPoint(x, y, flags | (IsBlackoutStyle(style_) ? 0x10 : 0));
}

CDW_KoltPathNode* CDW_KoltObject::FindNearestNode(double x, double y, int flags, double* distance) const {
  if (locked_) return nullptr;
  return GetShadowOrOwnPathList()->FindNearestNode(x, y, flags | (IsBlackoutStyle(style_) ? 0x10 : 0), distance);
}

void CDW_KoltObject::DeselectAllNodes() { GetShadowOrOwnPathList()->DeselectAllNodes(); }

void CDW_KoltObject::SelectNode(CDW_KoltPathNode* node) {
  if (node != nullptr) node->handleShown = 1;
}

// Adds an anchor at the place on the segment after a that lies nearest to the point, given in
// inches. It fails if either node is null, or if a has no owner or is not among its owner's nodes.
// In the curve case the segment is found through a's links and b is not used.
bool CDW_KoltObject::InsertNodeBetween(double x, double y, CDW_KoltPathNode* a, CDW_KoltPathNode* b) {
  if (a == nullptr || b == nullptr || a->owner == nullptr) return false;
  CDW_KoltPath* path = a->owner;
  const CDW_PointD target(x * UnitsPerInch, y * UnitsPerInch);
  auto& nodes = path->nodes;
  auto at = std::find(nodes.begin(), nodes.end(), a);
  if (at == nodes.end()) return false;
  CDW_KoltPathNode* h1 = a->next;
  if (h1 != nullptr && h1->IsHandle() && h1->next != nullptr && h1->next->next != nullptr) {
    CDW_KoltPathNode* h2 = h1->next;
    CDW_KoltPathNode* end = h2->next;
    TDW_BezierSegment seg;
    seg.Set(a->x, a->y, h1->x, h1->y, h2->x, h2->y, end->x, end->y);
    CDW_PointD nearest;
    double t = 0;
    seg.NearestPoint(target, nearest, t);
    TDW_BezierSegment left, right;
    seg.Split(t, left, right);
    // The two old handles become the outer handles of the halves, so the curve keeps its shape.
    // The local coordinates have to change with them.
    h1->x = h1->localX = left.p1.x;
    h1->y = h1->localY = left.p1.y;
    h2->x = h2->localX = right.p2.x;
    h2->y = h2->localY = right.p2.y;
    // This is the index of the second handle, and each insertion pushes it one further. With a at
    // 0 the new nodes go to 2, 3 and 4, and the order becomes anchor, handle, handle, new anchor,
    // handle, handle, anchor.
    const int position = static_cast<int>(at - nodes.begin()) + 2;
    path->InsertNodeBefore(position, new CDW_KoltPathNode(left.p2.x, left.p2.y, CDW_KoltPathNode::kHandle, 0));
    path->InsertNodeBefore(position + 1,
                           new CDW_KoltPathNode(left.p3.x, left.p3.y, CDW_KoltPathNode::kAnchor, 0));
    path->InsertNodeBefore(position + 2, new CDW_KoltPathNode(right.p1.x, right.p1.y, CDW_KoltPathNode::kHandle, 0));
  } else {
    CDW_PointD foot;
    DistancePointToSegment(target, CDW_PointD(a->x, a->y), CDW_PointD(b->x, b->y), &foot);
    const int position = static_cast<int>(at - nodes.begin()) + 1;
    path->InsertNodeBefore(position, new CDW_KoltPathNode(foot.x, foot.y, CDW_KoltPathNode::kAnchor, 0));
  }
  // Only after all nodes are in place, so that the bounds cover the finished path.
  path->RecomputeBoundsAndNotify();
  return true;
}

void CDW_KoltObject::CollectIfOutsideArea(double left, double right, double top, double bottom,
                                          std::vector<CDW_KoltObject*>& out) {
  // A welded object is left out entirely and keeps its earlier outsideArea_ value.
  if (weld_) return;
  ConvexHullBuilder hull;
  for (const CDW_KoltPath* p : paths_->paths) {
    if (p == nullptr) continue;
    for (const CDW_KoltPathNode* n : p->nodes) hull.AddPoint(TruncateToInt(n->x), TruncateToInt(n->y));
  }
  // A hull needs at least two points; with fewer the object counts as not outside.
  if (hull.GetInputCount() < 2) {
    outsideArea_ = false;
    return;
  }
  double minX = 999999, maxX = 0, minY = 999999, maxY = 0;
  for (const auto& p : hull.Build()) {
    minX = std::min<double>(minX, p.x);
    maxX = std::max<double>(maxX, p.x);
    minY = std::min<double>(minY, p.y);
    maxY = std::max<double>(maxY, p.y);
  }
  // Stored in internal units, in the order min x, max x, min y, max y.
  rare_.SetElement(&TDW_ObjectRareState::outsideExtent, 0, minX);
  rare_.SetElement(&TDW_ObjectRareState::outsideExtent, 1, maxX);
  rare_.SetElement(&TDW_ObjectRareState::outsideExtent, 2, minY);
  rare_.SetElement(&TDW_ObjectRareState::outsideExtent, 3, maxY);
  // The area comes in inches and is converted here. The comparisons are strict, so an object just
  // touching the border is not outside.
  outsideArea_ = minY < top * UnitsPerInch || maxY > bottom * UnitsPerInch || minX < left * UnitsPerInch ||
                 maxX > right * UnitsPerInch;
  // Adds to the list without clearing it, so one list can collect the results of many objects.
  if (outsideArea_) out.push_back(this);
}
