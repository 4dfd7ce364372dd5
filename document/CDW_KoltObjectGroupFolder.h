// CDW_KoltObjectGroupFolder (kind 16): an organising container (a layer) without geometry of its
// own: transforms pass through to the children unchanged and it is looked through by collectors.
#pragma once

#include "document/CDW_KoltObjectGroup.h"

class CDW_KoltObjectGroupFolder : public CDW_KoltObjectGroup_Base {
 public:
  CDW_KoltObjectGroupFolder();
  ~CDW_KoltObjectGroupFolder() override = default;

  CDW_KoltObject* NewSameKind() const override;
  CDW_KoltObject* Clone(int flags, int attrFlags) const override;
  bool HitTestOutline(double x, double y, int mode) const override;
  void SaveTransformState() override;
  void RestoreTransformState() override;
  void SetMatrix(const TDW_Matrix3x3& m, int flags) override;
  void ApplyMatrixToPaths(const TDW_Matrix3x3& t, int flags) override;
  void TransformAndRecomputeBounds(const TDW_Matrix3x3& t, int flags) override;
  void Transform(const TDW_Matrix3x3& t, int flags) override;
  StreamResult ReadFromStream(CDW_BitReader& reader, std::int32_t key) override;

  // The children move, in order, to a new group (owned by the caller); the folder stays empty.
  virtual CDW_KoltObjectGroup* ConvertToGroup();
  // Objects in the folder, nested folders counted by their content; last receives the last
  // direct child that is not a folder (may be null).
  int CountContent(CDW_KoltObject** last) const;
};
