/*
 * Reads and writes legacy shapes: the plain shape carries placement and attributes, the SVG shape
 * its outline as well. Reading an outline sets the em box, aspect and unit factor, and the
 * placement is applied on top. Update passes position, size and angle to the selection box, then
 * transforms the outline.
 */
#include "project/legacy/CDW_CricutObjectShape.h"

#include <algorithm>
#include <string>

#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlWriter.h"
#include "project/VrunXml.h"

CDW_CricutObjectShape::CDW_CricutObjectShape() {
  kind_ = kCricutKindShape;
  CDW_CricutObject::ResetUnitFactor();
  AttachSelectionBox();
}

CDW_CricutObjectShape::~CDW_CricutObjectShape() = default;

bool CDW_CricutObjectShape::ReadXml(const CDW_XmlNode& element) {
  CDW_XmlAttributes attributes;
  TDW_CricutPlacement placement;
  ReadElementAttributes(element, attributes, placement);
  SetX(placement.x);
  SetY(placement.y);
  SetSize(placement.w, placement.h);
  SetFlip(placement.flip);
  SetAngle(placement.angle);
  return true;
}

CDW_CricutObjectShapeSvg::CDW_CricutObjectShapeSvg() {
  kind_ = kCricutKindShapeSvg;
  emW_ = emH_ = kDefaultEmSize;
}

// Names the base version because the plain shape's ClearOutlines is empty and would release
// nothing.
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

// The argument is ignored: a call mirrors the stored outline as it stands, so it belongs only
// where the flip really changes.
void CDW_CricutObjectShapeSvg::OnFlip(bool) {
  MirrorOutlines(emW_);
  Update();
}

bool CDW_CricutObjectShapeSvg::ReadXml(const CDW_XmlNode& element) {
  CDW_XmlAttributes attributes;
  TDW_CricutPlacement placement;
  ReadElementAttributes(element, attributes, placement);
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name != "outlines") return true;
    // Has to run first, as the lines below use emW_ and emH_. A box of 36 x 72 em gives aspect
    // 0.5, em size 72 and width 0.5, with 72 em mapped to 56 units, one inch.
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
  ApplyReadPlacement(placement);
  return true;
}

bool CDW_CricutObjectShape::WriteXml(CDW_XmlWriter& writer) {
  writer.WriteRaw("<shape library=\"");
  writer.WriteEscaped(libraryName);
  writer.WriteRaw("\" name=\"");
  writer.WriteEscaped(name);
  writer.WriteRaw("\" src=\"");
  writer.WriteEscapedText(sourcePath.GetFileNameText(false).c_str(), true);
  // The src value is still open here and the text after this call starts with a quote, so
  // WriteAttributes has to close the one and leave its last value open.
  WriteAttributes(writer);
  writer.WriteRaw("\" >\n</shape>\n");
  return true;
}

bool CDW_CricutObjectShapeSvg::WriteXml(CDW_XmlWriter& writer) {
  writer.WriteRaw("<shape_svg src=\"");
  writer.WriteEscapedText(sourcePath.GetPathText().c_str(), true);
  WriteAttributes(writer);
  writer.WriteRaw("\" >\n");
  // With the flip set, the outline in memory is already mirrored, so it is mirrored back for the
  // file.
  if (flip_) {
    WriteOutlinesMirrored(writer, emW_);
  } else {
    WriteOutlines(writer);
  }
  writer.WriteRaw("</shape_svg>\n");
  return true;
}
