// CDW_KoltObjectGroup: the user's group. Transforms reach the children through the group's
// matrix; collectors and copies recurse into the children.
#include <cmath>
#include <numbers>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "geometry/CDW_KoltPathList.h"

namespace {
// Takes off or adds at most one full turn, so 370 becomes 10, -370 becomes -10, and exactly 360 or
// -360 becomes 0.
double Wrap(double angle) {
  if (angle >= 360) return angle - 360;
  if (angle <= -360) return angle + 360;
  return angle;
}
}  // namespace

CDW_KoltObjectGroup::CDW_KoltObjectGroup() { kind_ = kKindGroup; }


// ---- copies -------------------------------------------------------------------------------

CDW_KoltObject* CDW_KoltObjectGroup::ConvertToShape(bool asCanvas) const {
  auto* group = new CDW_KoltObjectGroup;
  for (const CDW_KoltObject* c : children_) group->AddChild(c->ConvertToShape(asCanvas));
  group->SetName(name_);
  return group;
}

CDW_KoltObject* CDW_KoltObjectGroup::CopyStructure(bool flag) const {
  auto* group = new CDW_KoltObjectGroup;
  for (const CDW_KoltObject* c : children_) {
    // A child may return null here; it is left out, so the copy can hold fewer children than this
    // group.
    if (CDW_KoltObject* copy = c->CopyStructure(flag)) group->AddChild(copy);
  }
  group->SetName(name_);
  return group;
}

CDW_KoltObject* CDW_KoltObjectGroup::NewSameKind() const { return new CDW_KoltObjectGroup; }

CDW_KoltObject* CDW_KoltObjectGroup::CloneWithAttributes(bool withMatrix) const {
  CDW_KoltObject* copy = NewSameKind();
  copy->SetName(name_);
  copy->SetLibraryName(libraryName_);
  for (const CDW_KoltObject* c : children_) copy->AddChild(c->CloneWithAttributes(withMatrix));
  // The matrix is set only after the children are added, because SetMatrix hands it on to the
  // children present at that moment. Set earlier, it would reach none of them.
  if (withMatrix) copy->SetMatrix(matrix_, kTransformStore);
  return copy;
}

CDW_KoltObject* CDW_KoltObjectGroup::Clone(int flags, int attrFlags) const {
  CDW_KoltObject* copy = CloneChildrenInto(NewSameKind(), flags, attrFlags);
  // The cloned children carry only their own matrices; the group's is applied to them again.
  if ((flags & kCloneGeometry) != 0) copy->SetMatrix(matrix_, kTransformStore);
  return copy;
}

// ---- placement ----------------------------------------------------------------------------

bool CDW_KoltObjectGroup::SetPosition(double x, double y) {
  double x0, y0;
  GetPosition(x0, y0);
  // Moves by the difference from the current position: with x0 at 2 and x at 5, the group shifts
  // by 3. The stored matrix takes up the shift, so it lasts beyond this call.
  Translate(x - x0, y - y0, kTransformStore | kTransformSkipAncestors);
  UpdateBounds();
  return true;
}

bool CDW_KoltObjectGroup::SetX(double x) { return SetPosition(x, GetY()); }
bool CDW_KoltObjectGroup::SetY(double y) { return SetPosition(GetX(), y); }
bool CDW_KoltObjectGroup::SetWidth(double w) { return SetSize(w, GetHeight()); }
bool CDW_KoltObjectGroup::SetHeight(double h) { return SetSize(GetWidth(), h); }
bool CDW_KoltObjectGroup::SetSize(double w, double h) { return CDW_KoltObject::SetSize(w, h); }
bool CDW_KoltObjectGroup::RotateAboutCenter(double angle) { return CDW_KoltObject::RotateAboutCenter(angle); }

// ---- transforms ---------------------------------------------------------------------------

void CDW_KoltObjectGroup::Translate(double dx, double dy, int flags) {
  // A zero move still runs the matrix pass below but does not mark the object as modified.
  if (dx != 0 || dy != 0) MarkModified();
  TDW_Matrix3x3 m;
  // dx and dy come in inches, and the matrix holds them multiplied by UnitsPerInch. Translation
  // sits in row 2, so in Multiply(a, b, out) the effect of a comes first and that of b second.
  m.m[2][0] = dx * UnitsPerInch;
  m.m[2][1] = dy * UnitsPerInch;
  ApplyMatrixToPaths(m, flags);
}

void CDW_KoltObjectGroup::Rotate(double ax, double ay, double /*cx*/, double /*cy*/, int flags) {
  ax = Wrap(ax);
  ay = Wrap(ay);
  if (ax != 0 || ay != 0) MarkModified();
  const double cx = rare_.Get().refX * UnitsPerInch, cy = rare_.Get().refY * UnitsPerInch;
  const double ra = ax * std::numbers::pi / 180.0, rb = ay * std::numbers::pi / 180.0;
  TDW_Matrix3x3 toOrigin, r, back, m;
  toOrigin.m[2][0] = -cx;
  toOrigin.m[2][1] = -cy;
  r.Set(std::cos(ra), -std::sin(rb), 0, std::sin(ra), std::cos(rb), 0, 0, 0, 1);
  back.m[2][0] = cx;
  back.m[2][1] = cy;
  TDW_Matrix3x3::Multiply(toOrigin, r, m);
  TDW_Matrix3x3::Multiply(m, back, m);
  ApplyMatrixToPaths(m, flags);
}

// Scales about the origin and after the stored matrix, so an existing offset is scaled too: an x
// offset of 100 with sx of 2 becomes 200.
void CDW_KoltObjectGroup::Scale(double sx, double sy, int flags) {
  if (sx != 1 || sy != 1) MarkModified();
  TDW_Matrix3x3 m;
  m.m[0][0] = sx;
  m.m[1][1] = sy;
  ApplyMatrixToPaths(m, flags);
}

void CDW_KoltObjectGroup::ApplyMatrixToPaths(const TDW_Matrix3x3& t, int flags) {
  TDW_Matrix3x3 q;
  // The group's own matrix acts first, then t. Nested groups repeat this step with q, so each
  // level adds its matrix on the way down.
  TDW_Matrix3x3::Multiply(matrix_, t, q);
  if ((flags & kTransformStore) != 0) {
    matrix_ = q;
    // The store flag is cleared before the children are called. If a nested group stored q, this
    // group's matrix would become part of the child's and be applied twice on the next pass.
    flags &= ~kTransformStore;
  }
  for (CDW_KoltObject* c : children_) c->ApplyMatrixToPaths(q, flags);
}

// Replaces the matrix instead of combining it with the old one as ApplyMatrixToPaths does. Of the
// flags, the children see only kTransformSkipAncestors, so they never store m themselves.
void CDW_KoltObjectGroup::SetMatrix(const TDW_Matrix3x3& m, int flags) {
  for (CDW_KoltObject* c : children_) c->ApplyMatrixToPaths(m, flags & kTransformSkipAncestors);
  if ((flags & kTransformStore) != 0) matrix_ = m;
}

void CDW_KoltObjectGroup::Transform(const TDW_Matrix3x3& t, int flags) {
  TDW_Matrix3x3 s;
  TDW_Matrix3x3::Multiply(matrix_, t, s);
  for (CDW_KoltObject* c : children_) c->Transform(s, flags);
  // The children have already received matrix_ as part of s, so it is reset to identity; otherwise
  // the next pass would apply it a second time.
  matrix_.SetIdentity();
  for (int i = 0; i < 3; ++i) layoutMatrices_.SetIdentity(i);
}

// Passing identity makes the product equal matrix_, so the children are refreshed from the stored
// matrix without changing it.
void CDW_KoltObjectGroup::ReapplyMatrix(int flags) { ApplyMatrixToPaths(TDW_Matrix3x3(), flags); }

void CDW_KoltObjectGroup::TransformAndRecomputeBounds(const TDW_Matrix3x3& t, int flags) {
  for (CDW_KoltObject* c : children_) c->TransformAndRecomputeBounds(t, flags);
}

void CDW_KoltObjectGroup::CollectIfOutsideArea(double left, double right, double top, double bottom,
                                               std::vector<CDW_KoltObject*>& out) {
  for (CDW_KoltObject* c : children_) c->CollectIfOutsideArea(left, right, top, bottom, out);
}

bool CDW_KoltObjectGroup::HitTestOutline(double x, double y, int mode) const {
  for (const CDW_KoltObject* c : children_) {
    if (c->HitTestOutline(x, y, mode)) return true;
  }
  return false;
}

int CDW_KoltObjectGroup::CountOutlineAnchors() const {
  int n = 0;
  for (const CDW_KoltObject* c : children_) n += c->CountOutlineAnchors();
  return n;
}

bool CDW_KoltObjectGroup::GetContentBounds(double rect[4]) { return CDW_KoltObject::GetContentBounds(rect); }

bool CDW_KoltObjectGroup::ComputeContentBounds(double rect[4]) {
  bool any = false;
  // The call stands to the left of || so that it runs for each child. The other way round, the
  // first true result would stop later children from adding to rect.
  for (CDW_KoltObject* c : children_) any = c->ComputeContentBounds(rect) || any;
  return any;
}

// ---- group extent -------------------------------------------------------------------------

namespace {
// Only ever grows the extent, so it must be initialised before the first child. The order is min
// x, max x, min y, max y: a range of 2 to 5 widened by a child at 4 to 9 becomes 2 to 9.
void WidenExtent(CDW_KoltObject& child, double& minX, double& maxX, double& minY, double& maxY) {
  double a, b, c, d;
  child.GetExtraRect(a, b, c, d);
  minX = std::min(minX, a);
  maxX = std::max(maxX, b);
  minY = std::min(minY, c);
  maxY = std::max(maxY, d);
}
}  // namespace

void CDW_KoltObjectGroup::ComputeGroupExtent(double sx, double sy) {
  InitGroupExtent();
  TDW_Matrix3x3 ancestors;
  for (const CDW_KoltObject* a = parent_; a != nullptr; a = a->GetParent()) {
    // Walks from the nearest parent upwards, putting each outer matrix on the right so that it
    // acts after the inner ones.
    TDW_Matrix3x3::Multiply(ancestors, a->GetObjectMatrix(), ancestors);
  }
  TDW_Matrix3x3 scale;
  scale.m[0][0] = sx;
  scale.m[1][1] = sy;
  TDW_Matrix3x3::Multiply(matrix_, ancestors, groupMatrix_);
  // Scale comes last, so sx and sy also stretch the offsets from the group and its ancestors.
  TDW_Matrix3x3::Multiply(groupMatrix_, scale, groupMatrix_);
  for (CDW_KoltObject* c : children_) {
    c->ApplyGroupMatrix(groupMatrix_);
    double* extent = rare_.Own().groupExtent;
    WidenExtent(*c, extent[0], extent[1], extent[2], extent[3]);
  }
}

// The shifted matrix goes to the children while groupMatrix_ stays as ComputeGroupExtent left it.
// Offsets therefore do not add up: 10 followed by 5 passes on a shift of 5, not 15.
void CDW_KoltObjectGroup::OffsetGroupMatrix(double dx, double dy) {
  TDW_Matrix3x3 t, m;
  t.m[2][0] = dx;
  t.m[2][1] = dy;
  TDW_Matrix3x3::Multiply(groupMatrix_, t, m);
  for (CDW_KoltObject* c : children_) c->ApplyGroupMatrix(m);
}

void CDW_KoltObjectGroup::ApplyGroupMatrix(const TDW_Matrix3x3& matrix) {
  InitGroupExtent();
  TDW_Matrix3x3 m;
  TDW_Matrix3x3::Multiply(matrix_, matrix, m);
  for (CDW_KoltObject* c : children_) {
    // The matrix goes to the child before its rectangle is read. For a nested group this call also
    // rebuilds that group's own extent.
    c->ApplyGroupMatrix(m);
    double* extent = rare_.Own().groupExtent;
    WidenExtent(*c, extent[0], extent[1], extent[2], extent[3]);
  }
}

StreamResult CDW_KoltObjectGroup::ReadFromStream(CDW_BitReader& reader, std::int32_t key) {
  return ReadContainerFromStream(reader, key);
}

// ---- the group's own operations -----------------------------------------------------------

CDW_KoltObjectGroupFolder* CDW_KoltObjectGroup::ConvertToFolder() {
  auto* folder = new CDW_KoltObjectGroupFolder;
  MoveChildrenTo(*folder);
  return folder;
}

bool CDW_KoltObjectGroup::RemoveChildKeepTransform(CDW_KoltObject* child) {
  const int index = IndexOfChild(child);
  // An object that is not a direct child is refused before anything changes.
  if (index < 0) return false;
  children_.erase(children_.begin() + index);
  NoteStaleBelow();
  if (child->GetParent() != nullptr) {
    TDW_Matrix3x3 m;
    // The child is already out of the list but still points to its parent, which this walk needs.
    // Clearing the parent must therefore wait until the combined ancestor matrix has been applied.
    for (const CDW_KoltObject* a = child->GetParent(); a != nullptr; a = a->GetParent()) {
      TDW_Matrix3x3::Multiply(m, a->GetObjectMatrix(), m);
    }
    child->ApplyMatrixToPaths(m, kTransformKeepPoints);
  }
  child->SetParent(nullptr);
  // A group with no parent, or directly under the root, is itself the top. The identity pass then
  // starts there, so stored matrices are applied again down the whole remaining tree.
  CDW_KoltObject* top = (parent_ == nullptr || parent_->GetKind() == kKindRoot) ? this : GetTopLevelAncestor();
  if (top != nullptr && top->GetKind() != kKindRoot) top->ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
  return true;
}

// matrix_ keeps its value here, unlike in Transform, which resets it after handing it down.
void CDW_KoltObjectGroup::BakeMatrixIntoChildren(int flag) {
  for (CDW_KoltObject* c : children_) c->ApplyMatrixToPaths(matrix_, flag);
}

void CDW_KoltObjectGroup::PassAuxValuesToChildren() {
  for (CDW_KoltObject* c : children_) {
    c->SetAuxValue1(rare_.Get().streamValues[2]);
    c->SetAuxValue2(rare_.Get().streamValues[3]);
  }
}
