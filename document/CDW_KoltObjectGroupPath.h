// CDW_KoltObjectGroupPath (kind 17): the group that holds a text laid along a path together with
// the shape it follows. It keeps the pair consistent when cloned and transformed.
// Ownership as for every group: it owns its two children.
#pragma once

#include "document/CDW_KoltObjectGroup.h"

class CDW_KoltObjectGroupPath : public CDW_KoltObjectGroup {
 public:
  CDW_KoltObjectGroupPath();
  ~CDW_KoltObjectGroupPath() override = default;

  // Null (and nothing made) when this group is not a text-and-path pair.
  CDW_KoltObject* Clone(int flags, int attrFlags) const override;
  CDW_KoltObject* NewSameKind() const override;
  void Transform(const TDW_Matrix3x3& t, int flags) override;
  void RestoreTransformState() override;
  void LeafMatrixHook() override;

  // False unless the group holds one text object and one other child; otherwise the text is given
  // the start length along the path child's guide (which the text may refuse) and laid out.
  virtual bool SetStartLength(double length);

  // For exactly two children: the child that is not a text object, respectively the text object.
  CDW_KoltObject* GetPathChild() const;
  CDW_KoltObject* GetTextChild() const;
};
