/*
 * Passes almost every operation on a page's tree down to the top object's children and keeps the
 * top itself neutral. Collect, path and flag calls run over the children in list order, and the
 * top never enters a collected list. A transform is pushed down and then cleared here, so the
 * top's own matrix returns to identity. Deleting the top deletes everything below it.
 */
#include "document/CDW_KoltObjectRoot.h"

CDW_KoltObjectRoot::CDW_KoltObjectRoot() {
  kind_ = kKindRoot;
  id_ = 0;
}

CDW_KoltObjectRoot::~CDW_KoltObjectRoot() {
  std::vector<CDW_KoltObject*> children;
  // The list is emptied and each parent link cut before DeleteSelf, so a dying child cannot reach
  // a list that is being walked.
  children.swap(children_);
  for (CDW_KoltObject* child : children) {
    child->SetParent(nullptr);
    child->DeleteSelf();
  }
}

void CDW_KoltObjectRoot::CollectIfCuttable(std::vector<CDW_KoltObject*>& out) {
  for (CDW_KoltObject* c : children_) c->CollectIfCuttable(out);
}
void CDW_KoltObjectRoot::CollectIfPrintable(std::vector<CDW_KoltObject*>& out) {
  for (CDW_KoltObject* c : children_) c->CollectIfPrintable(out);
}
void CDW_KoltObjectRoot::CollectIfStroked(std::vector<CDW_KoltObject*>& out) {
  for (CDW_KoltObject* c : children_) c->CollectIfStroked(out);
}
void CDW_KoltObjectRoot::CollectIfFilled(std::vector<CDW_KoltObject*>& out) {
  for (CDW_KoltObject* c : children_) c->CollectIfFilled(out);
}
void CDW_KoltObjectRoot::CollectIfVisibleImage(std::vector<CDW_KoltObject*>& out) {
  for (CDW_KoltObject* c : children_) c->CollectIfVisibleImage(out);
}
void CDW_KoltObjectRoot::CollectIfVisibleSkipImages(std::vector<CDW_KoltObject*>& out, int flags) {
  for (CDW_KoltObject* c : children_) c->CollectIfVisibleSkipImages(out, flags);
}
void CDW_KoltObjectRoot::CollectIfVisible(std::vector<CDW_KoltObject*>& out) {
  for (CDW_KoltObject* c : children_) c->CollectIfVisible(out);
}

void CDW_KoltObjectRoot::SetVisible(bool visible) {
  // The argument goes to the children only; the layer walks return at once for a hidden object.
  visible_ = true;
  for (CDW_KoltObject* c : children_) c->SetVisible(visible);
}

void CDW_KoltObjectRoot::ToggleVisible() {
  visible_ = true;
  for (CDW_KoltObject* c : children_) c->ToggleVisible();
}

void CDW_KoltObjectRoot::SetLocked(bool locked) {
  locked_ = false;
  for (CDW_KoltObject* c : children_) c->SetLocked(locked);
}

void CDW_KoltObjectRoot::ToggleLocked() {
  locked_ = false;
  for (CDW_KoltObject* c : children_) c->ToggleLocked();
}

void CDW_KoltObjectRoot::ApplyMatrixToPaths(const TDW_Matrix3x3& t, int flags) {
  for (CDW_KoltObject* c : children_) c->ApplyMatrixToPaths(t, flags);
}

void CDW_KoltObjectRoot::Transform(const TDW_Matrix3x3& t, int flags) {
  TDW_Matrix3x3 s;
  // The children receive this matrix combined with t, so it must be reset afterwards or it would
  // count twice.
  TDW_Matrix3x3::Multiply(matrix_, t, s);
  for (CDW_KoltObject* c : children_) c->Transform(s, flags);
  matrix_.SetIdentity();
  for (int i = 0; i < 3; ++i) layoutMatrices_.SetIdentity(i);
}

namespace {
CDW_KoltObject* FindBelow(const CDW_KoltObject& obj, std::int32_t id) {
  for (CDW_KoltObject* c : obj.GetChildren()) {
    // A child is compared before its descendants, so with duplicate ids the first in pre-order
    // wins.
    if (c->GetId() == id) return c;
    if (CDW_KoltObject* found = FindBelow(*c, id)) return found;
  }
  return nullptr;
}
}  // namespace

CDW_KoltObject* CDW_KoltObjectRoot::FindById(std::int32_t id) const { return FindBelow(*this, id); }
