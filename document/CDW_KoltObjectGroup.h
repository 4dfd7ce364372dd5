// Containers. CDW_KoltObjectGroup_Base turns attribute operations into operations on the
// children (setters go to every child, getters report the children's common value: 1 without
// children, 2 mixed). CDW_KoltObjectGroup (kind 1) is the user's group: transforms act on the
// children through the group's matrix, which is the transform the children still carry.
// A container owns its children and deletes them with itself.
#pragma once

#include "document/CDW_KoltObject.h"

class CDW_KoltObjectGroupFolder;

class CDW_KoltObjectGroup_Base : public CDW_KoltObject {
 public:
  CDW_KoltObjectGroup_Base();
  ~CDW_KoltObjectGroup_Base() override;

  void AddTag(std::int32_t tag, bool keep) override;
  bool IsGroup() const override { return true; }
  // A container itself writes nothing.
  bool ExportPaths(svgtk::CDW_SvgFile& /*file*/, std::vector<svgtk::CDW_SvgObj*>* /*list*/,
                   const TDW_SvgPathsOptions& /*options*/) override {
    return true;
  }
  // Containers collect from their children.
  void CollectIfCuttable(std::vector<CDW_KoltObject*>& out) override;
  void CollectIfPrintable(std::vector<CDW_KoltObject*>& out) override;
  void CollectIfStroked(std::vector<CDW_KoltObject*>& out) override;
  void CollectIfFilled(std::vector<CDW_KoltObject*>& out) override;
  void CollectIfVisibleImage(std::vector<CDW_KoltObject*>& out) override;
  void CollectIfVisibleSkipImages(std::vector<CDW_KoltObject*>& out, int flags) override;
  void CollectIfVisible(std::vector<CDW_KoltObject*>& out) override;
  void ReversePaths() override;
  void CloseOpenPaths() override;
  void RemoveInnerPaths() override;

  int GetFillColor(std::uint32_t& out) const override;
  int GetFillType(std::int32_t& out) const override;
  int GetStrokeColor(std::uint32_t& out) const override;
  int GetStrokeType(std::int32_t& out) const override;
  int GetGradient(const CDW_KoltGradient*& out) const override;
  int GetPen(const TDW_Pen*& out) const override;
  int GetStrokeWidth(double& out) const override;
  int GetFillAlpha(double& out) const override;
  int GetStrokeAlpha(double& out) const override;
  int GetStrokeCap(std::int32_t& out) const override;
  int GetStrokeJoin(std::int32_t& out) const override;
  int GetStrokeMiter(double& out) const override;
  int GetCutDrawType(std::int32_t& out) const override;
  int GetStyle(std::int32_t& out) const override;
  int GetShadowSize(double& out) const override;
  int GetShadowDetail(double& out) const override;
  int GetShadowType(std::int32_t& out) const override;
  int GetWeld(bool& out) const override;
  int GetTool(std::int32_t& out) const override;
  int GetPatternFillPtr(const TDW_ObjectRecord*& out) const override;

  void SetFillColor(std::uint32_t color) override;
  void SetFillType(std::int32_t type) override;
  void SetStrokeColor(std::uint32_t color) override;
  void SetStrokeType(std::int32_t type) override;
  bool SetGradient(const CDW_KoltGradient* g, const double* bounds) override;
  void SetGradientGeometry(double x1, double y1, double x2, double y2) override;
  void SetPen(const TDW_Pen* pen) override;
  void SetStrokeCap(std::int32_t cap) override;
  void SetStrokeJoin(std::int32_t join) override;
  void SetCutDrawType(std::int32_t type) override;
  bool SetPatternFill(const TDW_ObjectRecord* record) override;
  bool SetRhinestoneSettings(const TDW_ObjectRecord* settings, bool rebuild) override;
  bool SetLatticeSettings(const TDW_ObjectRecord* settings, bool rebuild) override;
  bool SetLineFillSettings(const TDW_ObjectRecord* settings, bool rebuild) override;
  bool SetPierceSettings(const TDW_ObjectRecord* settings, bool rebuild) override;
  bool SetStrokeWidth(double width) override;
  bool SetFillAlpha(double alpha) override;
  bool SetStrokeAlpha(double alpha) override;
  bool SetStrokeMiter(double miter) override;
  bool SetShadowSize(double size) override;
  bool SetShadowDetail(double value) override;
  bool SetStyle(std::int32_t style, bool rebuild) override;
  bool SetShadowType(std::int32_t type, bool rebuild) override;
  void SetCustomStroke(const TDW_DashStyle* style, bool rebuildDash) override;
  void SetWeld(bool weld) override;
  void SetTool(std::int32_t tool) override;
  bool HasRhinestones() const override;
  const TDW_ObjectRecord* GetLatticeSettings() const override { return nullptr; }
  const TDW_ObjectRecord* GetLineFillSettings() const override { return nullptr; }
  const TDW_ObjectRecord* GetPierceSettings() const override { return nullptr; }

 protected:
  // Reads the own record, then the children by kind byte, appending them.
  StreamResult ReadContainerFromStream(CDW_BitReader& reader, std::int32_t key);
  // A new object for a child kind byte of an object stream; null when it cannot be made.
  static CDW_KoltObject* NewStreamChild(std::uint8_t kind);
  // Moves every child, in order, into the other container (a group becoming a folder or back).
  void MoveChildrenTo(CDW_KoltObjectGroup_Base& other);
  // The copy with the id, names and layer flags asked for, and clones of the children.
  CDW_KoltObject* CloneChildrenInto(CDW_KoltObject* copy, int flags, int attrFlags) const;
};

class CDW_KoltObjectGroup : public CDW_KoltObjectGroup_Base {
 public:
  CDW_KoltObjectGroup();
  ~CDW_KoltObjectGroup() override = default;


  CDW_KoltObject* ConvertToShape(bool asCanvas) const override;
  CDW_KoltObject* CopyStructure(bool flag) const override;
  CDW_KoltObject* NewSameKind() const override;
  CDW_KoltObject* CloneWithAttributes(bool withMatrix) const override;
  CDW_KoltObject* Clone(int flags, int attrFlags) const override;

  bool SetPosition(double x, double y) override;
  bool SetX(double x) override;
  bool SetY(double y) override;
  bool SetWidth(double w) override;
  bool SetHeight(double h) override;
  bool SetSize(double w, double h) override;
  bool RotateAboutCenter(double angle) override;
  void Translate(double dx, double dy, int flags) override;
  void Rotate(double ax, double ay, double cx, double cy, int flags) override;
  void Scale(double sx, double sy, int flags) override;
  void ApplyMatrixToPaths(const TDW_Matrix3x3& t, int flags) override;
  void SetMatrix(const TDW_Matrix3x3& m, int flags) override;
  void Transform(const TDW_Matrix3x3& t, int flags) override;
  void ReapplyMatrix(int flags) override;
  void TransformAndRecomputeBounds(const TDW_Matrix3x3& t, int flags) override;
  void CollectIfOutsideArea(double left, double right, double top, double bottom,
                            std::vector<CDW_KoltObject*>& out) override;
  bool HitTestOutline(double x, double y, int mode) const override;
  int CountOutlineAnchors() const override;
  bool GetContentBounds(double rect[4]) override;
  bool ComputeContentBounds(double rect[4]) override;
  void ComputeGroupExtent(double sx, double sy) override;
  void OffsetGroupMatrix(double dx, double dy) override;
  void ApplyGroupMatrix(const TDW_Matrix3x3& matrix) override;
  StreamResult ReadFromStream(CDW_BitReader& reader, std::int32_t key) override;

  // The children move, in order, to a new folder (owned by the caller); the group stays empty.
  virtual CDW_KoltObjectGroupFolder* ConvertToFolder();
  virtual bool ReservedQueryOne() { return true; }
  // Removes the child keeping its place on the page; the caller owns it afterwards.
  virtual bool RemoveChildKeepTransform(CDW_KoltObject* child);
  virtual bool ReservedQueryTwo() { return true; }
  virtual void BakeMatrixIntoChildren(int flag);
  virtual void PassAuxValuesToChildren();
  virtual bool ReservedQueryThree() { return true; }

 private:
  // The matrix ComputeGroupExtent hands the children (only groups have one).
  TDW_Matrix3x3 groupMatrix_;
};
