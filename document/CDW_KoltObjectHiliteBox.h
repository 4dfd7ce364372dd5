// CDW_KoltObjectHiliteBox (kind 6): a rectangle that remembers its four corner nodes so that its
// edges can be read back after it was transformed. The corner pointers are valid only while the
// outline keeps those nodes: after anything rebuilds the outline call BuildBox or RelinkCorners.
#pragma once

#include "document/CDW_KoltObject.h"

class CDW_KoltObjectHiliteBox : public CDW_KoltObject {
 public:
  CDW_KoltObjectHiliteBox();
  ~CDW_KoltObjectHiliteBox() override = default;

  CDW_KoltObject* NewSameKind() const override;
  // flags bit 1 copies the id, bit 0 the outline and matrix; attributes are not transferred.
  CDW_KoltObject* Clone(int flags, int attrFlags) const override;
  // What Clone gives its new box, given to this newly made one instead (a box that lives inside
  // its glyph).
  void CopyCloneStateFrom(const CDW_KoltObjectHiliteBox& source, int flags);
  void ResetUnitFactor() override;
  void AdjustMatrix(const TDW_Matrix3x3& in, TDW_Matrix3x3& out) const override;

  // A closed rectangle (0, 0)-(width, height) in internal units; always true.
  bool BuildBox(double width, double height);
  void RelinkCorners();
  // Current points of the edge's two corners; zeros when the corners are not linked.
  void GetTopEdge(double* x1, double* y1, double* x2, double* y2) const;
  void GetBottomEdge(double* x1, double* y1, double* x2, double* y2) const;
  void GetLeftEdge(double* x1, double* y1, double* x2, double* y2) const;
  void GetRightEdge(double* x1, double* y1, double* x2, double* y2) const;

  // TransformLayered with the points left to compute until Settle: a glyph moves its box with
  // every move of its own, and a box is rarely looked at in between. A box with a parent or a
  // shadow is transformed at once. Whoever reads or changes the box otherwise settles it first.
  void TransformLayeredDeferred(const TDW_Matrix3x3& t, int flags);
  // Computes the points (and bounds) the last deferred transform left, as TransformLayered would
  // have computed them then.
  void Settle();

  CDW_KoltPathNode* TopLeft() const { return topLeft_; }
  CDW_KoltPathNode* TopRight() const { return topRight_; }
  CDW_KoltPathNode* BottomLeft() const { return bottomLeft_; }
  CDW_KoltPathNode* BottomRight() const { return bottomRight_; }

 private:
  static void Edge(const CDW_KoltPathNode* a, const CDW_KoltPathNode* b, double* x1, double* y1,
                   double* x2, double* y2);

  TDW_Matrix3x3 pendingMatrix_;  // the whole chain the pending points are computed with
  bool pending_ = false;
  CDW_KoltPathNode* topLeft_ = nullptr;
  CDW_KoltPathNode* topRight_ = nullptr;
  CDW_KoltPathNode* bottomLeft_ = nullptr;
  CDW_KoltPathNode* bottomRight_ = nullptr;
};
