// CDW_CricutObjectGroup: one group_data element of a legacy document: an ordered list of legacy
// objects (glyphs and SVG shapes), lined up from left to right by AddChild and moved, sized,
// rotated, flipped and styled together. It converts into one CDW_KoltObjectGroup holding the
// conversions of its children.
//
// Ownership: the group owns its children. Its width is the sum of its children's widths.
#pragma once

#include <memory>
#include <vector>

#include "project/legacy/CDW_CricutObject.h"

class CDW_CricutObjectGroup : public CDW_CricutObject {
 public:
  CDW_CricutObjectGroup();
  ~CDW_CricutObjectGroup() override;

  void ClearOutlines() override;
  CDW_KoltObject* BuildDesignObject() override;
  double GetWidth() const override { return childWidth_; }
  bool SetWidth(double w) override;
  double GetHeight() const override { return h_; }
  bool SetHeight(double h) override;
  void GrowWidth(double d) override;
  void GrowHeight(double d) override;
  void AccumulateBounds(double& minX, double& minY, double& maxX, double& maxY) const override;
  CDW_CricutObject* HitTestAt(std::int32_t x, std::int32_t y) override;
  bool ContainsPoint(double x, double y) override;
  void SetAngle(double a) override;
  void SetSkew(double a) override;
  void SetFlip(bool flip) override;
  void SetWeld(bool weld) override;
  std::int32_t GetStyle() override;
  void SetStyle(std::int32_t style) override;
  double GetShadowSize() const override { return shadowSize_; }
  bool SetShadowSize(double d) override;
  bool ReadXml(const CDW_XmlNode& element) override;
  // A group_data element with the child count and the children's elements.
  bool WriteXml(CDW_XmlWriter& writer) override;
  void OnResized() override;
  void ResetTransform() override;
  void CollectIfOutsideMat(double left, double right, double top, double bottom,
                           std::vector<CDW_CricutObject*>& list) override;
  void ChildWidthChanged(CDW_CricutObject* child, double oldWidth, double newWidth) override;
  std::int32_t CountProblems() const override;

  // Places the object after the last child, appends it (the group owns it afterwards) and
  // updates every child and the selection box. Nothing for no object.
  void AddChild(CDW_CricutObject* object);
  int GetChildCount() const { return static_cast<int>(children_.size()); }
  CDW_CricutObject* ChildAt(int index) const;

 private:
  // AddChild without the update of every child: a reader appends all children first and
  // updates them once.
  void AppendChild(CDW_CricutObject* object);
  void UpdateChildrenAndBox();

  std::vector<std::unique_ptr<CDW_CricutObject>> children_;
  // Sum of the children's widths, kept as they change.
  double childWidth_ = 0;
};
