#include "project/legacy/CDW_CricutObjectShape.h"

#include <algorithm>
#include <string>

#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlWriter.h"
#include "project/VrunXml.h"
#include "project/legacy/CDW_CricutObjectLivarot.h"
#include "project/legacy/CDW_CricutObjectSelectionBox.h"

CDW_CricutObjectShape::CDW_CricutObjectShape() {
  kind_ = kCricutKindShape;
  CDW_CricutObject::ResetUnitFactor();
  auto* box = new CDW_CricutObjectSelectionBox();
  SetAttachedObject(box);
  box->SetParent(this);
  box->BuildOutline(1, 1);
}

CDW_CricutObjectShape::~CDW_CricutObjectShape() = default;

void CDW_CricutObjectShape::ReadPlacement(const CDW_XmlAttributes& attributes, double& x, double& y, double& w,
                                          double& h, double& angle, bool& flip) {
  ReadFiniteDouble(attributes, "x", x);
  ReadFiniteDouble(attributes, "y", y);
  ReadFiniteDouble(attributes, "w", w);
  ReadFiniteDouble(attributes, "h", h);
  ReadFiniteDouble(attributes, "slant", slant_);
  ReadFiniteDouble(attributes, "skew", skew_);
  skew_ = ReduceAngle(skew_);
  ReadFiniteDouble(attributes, "angle", angle);
  vrunxml::GetBool(attributes, "flip", flip);
}

bool CDW_CricutObjectShape::ReadXml(const CDW_XmlNode& element) {
  double w = w_, h = h_, x = x_, y = y_;
  double angle = 0;
  bool flip = false;
  CDW_XmlAttributes attributes;
  element.GetAttributes(attributes);
  ReadAttributes(element, attributes);
  ReadPlacement(attributes, x, y, w, h, angle, flip);
  SetX(x);
  SetY(y);
  SetSize(w, h);
  SetFlip(flip);
  SetAngle(angle);
  return true;
}

CDW_CricutObjectShapeSvg::CDW_CricutObjectShapeSvg() {
  kind_ = kCricutKindShapeSvg;
  emW_ = emH_ = kDefaultEmSize;
}

CDW_CricutObjectShapeSvg::~CDW_CricutObjectShapeSvg() { CDW_CricutObject::ClearOutlines(); }

void CDW_CricutObjectShapeSvg::ClearOutlines() { CDW_CricutObject::ClearOutlines(); }

void CDW_CricutObjectShapeSvg::ResetUnitFactor() { unitFactor_ = kCricutUnitsPerInch / emSize_; }

void CDW_CricutObjectShapeSvg::Update() {
  if (attached_ != nullptr) {
    attached_->SetX(x_);
    attached_->SetY(y_);
    attached_->SetWidth(w_);
    attached_->SetHeight(h_);
    attached_->SetAngle(angle_);
    attached_->Update();
  }
  ApplyTransform(emAspectW_ * emSize_ / 2, emAspectH_ * emSize_ / 2);
}

void CDW_CricutObjectShapeSvg::OnFlip(bool) {
  const auto mirror = [this](TDW_CricutPathList& contours) {
    for (auto& contour : contours) {
      for (TDW_CricutPoint& p : contour->points) p.emX = CricutFloat(emW_ - p.emX);
    }
  };
  mirror(outlines_);
  if (shadow_ != nullptr) mirror(shadow_->GetOutlines());
  Update();
}

bool CDW_CricutObjectShapeSvg::ReadXml(const CDW_XmlNode& element) {
  double w = w_, h = h_, x = x_, y = y_;
  double angle = 0;
  bool flip = false;
  CDW_XmlAttributes attributes;
  element.GetAttributes(attributes);
  if (vrunxml::CountAttributes(element) > 0) {
    ReadAttributes(element, attributes);
    ReadPlacement(attributes, x, y, w, h, angle, flip);
  }
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name != "outlines") return true;
    ReadOutlines(child);
    emAspectW_ = emW_ / emH_;
    emAspectH_ = 1.0;
    emSize_ = std::max(emW_, emH_);
    StoreWidth(1.0 * emAspectW_);
    unitFactor_ = kCricutUnitsPerInch / emH_;
    refW_ = emW_ / emH_;
    refH_ = 1.0;
    Update();
    return true;
  });
  SetSize(w, h);
  SetX(x);
  SetY(y);
  SetFlip(flip);
  SetAngle(angle);
  SetStyle(style_);
  return true;
}

bool CDW_CricutObjectShape::WriteXml(CDW_XmlWriter& writer) {
  writer.WriteRaw("<shape library=\"");
  writer.WriteEscaped(libraryName);
  writer.WriteRaw("\" name=\"");
  writer.WriteEscaped(name);
  writer.WriteRaw("\" src=\"");
  writer.WriteEscapedText(sourcePath.GetFileNameText(false).c_str(), true);
  WriteAttributes(writer);
  writer.WriteRaw("\" >\n</shape>\n");
  return true;
}

bool CDW_CricutObjectShapeSvg::WriteXml(CDW_XmlWriter& writer) {
  writer.WriteRaw("<shape_svg src=\"");
  writer.WriteEscapedText(sourcePath.GetPathText().c_str(), true);
  WriteAttributes(writer);
  writer.WriteRaw("\" >\n");
  if (flip_) {
    WriteOutlinesMirrored(writer, emW_);
  } else {
    WriteOutlines(writer);
  }
  writer.WriteRaw("</shape_svg>\n");
  return true;
}
