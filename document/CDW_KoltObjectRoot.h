// CDW_KoltObjectRoot (kind 18): the invisible top of a page's object tree. Its children are the
// page's layers. It is never selected, hidden or locked and carries no transform. Its id is 0.
#pragma once

#include "document/CDW_KoltObject.h"

class CDW_KoltObjectRoot : public CDW_KoltObject {
 public:
  CDW_KoltObjectRoot();
  // Deletes the whole tree below it.
  ~CDW_KoltObjectRoot() override;

  void CollectIfCuttable(std::vector<CDW_KoltObject*>& out) override;
  void CollectIfPrintable(std::vector<CDW_KoltObject*>& out) override;
  void CollectIfStroked(std::vector<CDW_KoltObject*>& out) override;
  void CollectIfFilled(std::vector<CDW_KoltObject*>& out) override;
  void CollectIfVisibleImage(std::vector<CDW_KoltObject*>& out) override;
  void CollectIfVisibleSkipImages(std::vector<CDW_KoltObject*>& out, int flags) override;
  void CollectIfVisible(std::vector<CDW_KoltObject*>& out) override;
  void SetVisible(bool visible) override;
  void ToggleVisible() override;
  void SetLocked(bool locked) override;
  void ToggleLocked() override;
  bool IsSelected() const override { return false; }
  bool IsGroup() const override { return true; }
  void ApplyMatrixToPaths(const TDW_Matrix3x3& t, int flags) override;
  void Transform(const TDW_Matrix3x3& t, int flags) override;

  // First object below the root (depth-first pre-order) with that id; the root is not compared.
  CDW_KoltObject* FindById(std::int32_t id) const;
};
