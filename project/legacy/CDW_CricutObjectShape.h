// CDW_CricutObjectShape and CDW_CricutObjectShapeSvg: legacy shapes. Every shape and shape_svg
// element of a legacy group becomes an SVG shape, a shape drawn from an SVG outline with its own
// em box, which converts through the base conversion into one CDW_KoltObjectShape. The plain
// shape is its base part: the source path and a few operations of its own.
#pragma once

#include "base/CDW_FilePath.h"
#include "project/legacy/CDW_CricutObject.h"

class CDW_CricutObjectShape : public CDW_CricutObject {
 public:
  CDW_CricutObjectShape();
  ~CDW_CricutObjectShape() override;

  // The plain shape keeps its outline.
  void ClearOutlines() override {}
  // Placement and attributes only; no outline is read.
  bool ReadXml(const CDW_XmlNode& element) override;
  // A shape element: library, name and source item name with the common attributes; no outline.
  bool WriteXml(CDW_XmlWriter& writer) override;
  virtual bool IsShape() const { return true; }

  CDW_FilePath sourcePath;
};

class CDW_CricutObjectShapeSvg : public CDW_CricutObjectShape {
 public:
  static constexpr double kDefaultEmSize = 72.0;

  CDW_CricutObjectShapeSvg();
  ~CDW_CricutObjectShapeSvg() override;

  void ClearOutlines() override;
  bool ReadXml(const CDW_XmlNode& element) override;
  // A shape_svg element with the source path, the common attributes and the outline.
  bool WriteXml(CDW_XmlWriter& writer) override;
  // The selection box follows first; then the outline turns about the middle of an em-size box.
  void Update() override;
  void ResetUnitFactor() override;
  void OnFlip(bool flip) override;
  bool IsShape() const override { return true; }

  // The larger side of the em box once an outline is read.
  double GetEmSize() const { return emSize_; }

 private:
  double emSize_ = kDefaultEmSize;
};
