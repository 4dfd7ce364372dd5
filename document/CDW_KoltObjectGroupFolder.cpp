/*
 * Passes hit tests, transforms and transform snapshots straight to the children in list order; the
 * first child hit ends a hit test. Cloning and stream reading go through the shared helpers of
 * CDW_KoltObjectGroup_Base, and ConvertToGroup hands the children to a new group, leaving the
 * folder itself alive.
 */
#include "document/CDW_KoltObjectGroupFolder.h"

CDW_KoltObjectGroupFolder::CDW_KoltObjectGroupFolder() { kind_ = kKindFolder; }

CDW_KoltObject* CDW_KoltObjectGroupFolder::NewSameKind() const { return new CDW_KoltObjectGroupFolder; }

CDW_KoltObject* CDW_KoltObjectGroupFolder::Clone(int flags, int attrFlags) const {
  return CloneChildrenInto(NewSameKind(), flags, attrFlags);
}


bool CDW_KoltObjectGroupFolder::HitTestOutline(double x, double y, int mode) const {
  for (const CDW_KoltObject* c : children_) {
    if (c->HitTestOutline(x, y, mode)) return true;
  }
  return false;
}

void CDW_KoltObjectGroupFolder::SaveTransformState() {
  for (CDW_KoltObject* c : children_) c->SaveTransformState();
}

void CDW_KoltObjectGroupFolder::RestoreTransformState() {
  for (CDW_KoltObject* c : children_) c->RestoreTransformState();
}

void CDW_KoltObjectGroupFolder::SetMatrix(const TDW_Matrix3x3& m, int /*flags*/) {
  // The matrix is not stored in the folder, and the children get flags 0 whatever the caller
  // passed.
  for (CDW_KoltObject* c : children_) c->ApplyMatrixToPaths(m, 0);
}

void CDW_KoltObjectGroupFolder::ApplyMatrixToPaths(const TDW_Matrix3x3& t, int flags) {
  for (CDW_KoltObject* c : children_) c->ApplyMatrixToPaths(t, flags);
}

void CDW_KoltObjectGroupFolder::TransformAndRecomputeBounds(const TDW_Matrix3x3& t, int flags) {
  for (CDW_KoltObject* c : children_) c->TransformAndRecomputeBounds(t, flags);
}

void CDW_KoltObjectGroupFolder::Transform(const TDW_Matrix3x3& t, int flags) {
  for (CDW_KoltObject* c : children_) c->Transform(t, flags);
  // The children have just taken t in full, so nothing may stay behind on the folder's own
  // matrices.
  matrix_.SetIdentity();
  for (int i = 0; i < 3; ++i) layoutMatrices_.SetIdentity(i);
}

StreamResult CDW_KoltObjectGroupFolder::ReadFromStream(CDW_BitReader& reader, std::int32_t key) {
  return ReadContainerFromStream(reader, key);
}

CDW_KoltObjectGroup* CDW_KoltObjectGroupFolder::ConvertToGroup() {
  auto* group = new CDW_KoltObjectGroup;
  MoveChildrenTo(*group);
  return group;
}

int CDW_KoltObjectGroupFolder::CountContent(CDW_KoltObject** last) const {
  int count = 0;
  // A folder holding a shape, a folder of two shapes and a group gives 1 + 2 + 1 = 4, with the
  // group in last. Nested calls pass null, so last never points into a nested folder. It stays
  // unwritten when there is no direct non-folder child, so the caller must initialise it.
  for (CDW_KoltObject* c : children_) {
    if (c->GetKind() == kKindFolder) {
      count += static_cast<const CDW_KoltObjectGroupFolder*>(c)->CountContent(nullptr);
    } else {
      ++count;
      if (last != nullptr) *last = c;
    }
  }
  return count;
}
