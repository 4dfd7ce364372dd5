#include "project/legacy/CDW_CricutObjectGlyph.h"

#include <cmath>
#include <string>

#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlWriter.h"
#include "project/VrunXml.h"
#include "project/legacy/CDW_CricutObjectLivarot.h"
#include "project/legacy/CDW_CricutObjectSelectionBox.h"

void TDW_CricutFont::CopyFrom(const TDW_CricutFont& other) {
  bold = other.bold;
  italic = other.italic;
  size = 1024;
}

void TDW_CricutFont::WriteXml(CDW_XmlWriter& writer) const {
  writer.WriteRaw("<font name=\"");
  writer.WriteEscapedText(name.GetText(), false);
  writer.WriteRaw("\" bold=\"") << bold;
  writer.WriteRaw("\" italic=\"") << italic;
  writer.WriteRaw("\" >\n</font>\n");
}

CDW_CricutObjectGlyph::CDW_CricutObjectGlyph() {
  kind_ = kCricutKindGlyph;
  CDW_CricutObjectGlyph::ResetUnitFactor();
  auto* box = new CDW_CricutObjectSelectionBox();
  SetAttachedObject(box);
  box->SetParent(this);
  box->BuildOutline(1, 1);
  emW_ = emH_ = kEm;
}

CDW_CricutObjectGlyph::~CDW_CricutObjectGlyph() { CDW_CricutObject::ClearOutlines(); }

void CDW_CricutObjectGlyph::ClearOutlines() { CDW_CricutObject::ClearOutlines(); }

void CDW_CricutObjectGlyph::ResetUnitFactor() { unitFactor_ = kCricutUnitsPerInch / kEm; }

void CDW_CricutObjectGlyph::Update() {
  // The pivot is the middle of the glyph's advance box.
  ApplyTransform(emAspectW_ * 512, emAspectH_ * 512);
  if (attached_ == nullptr) return;
  attached_->SetWidth(w_);
  attached_->SetHeight(h_);
  attached_->SetX(x_);
  attached_->SetY(y_);
  attached_->SetAngle(angle_);
  attached_->Update();
}

void CDW_CricutObjectGlyph::OnFlip(bool) {
  const auto mirror = [this](TDW_CricutPathList& contours) {
    for (auto& contour : contours) {
      for (TDW_CricutPoint& p : contour->points) p.emX = CricutFloat(advanceWidth_ - p.emX);
    }
  };
  mirror(outlines_);
  if (shadow_ != nullptr) mirror(shadow_->GetOutlines());
  Update();
}

bool CDW_CricutObjectGlyph::ReadXml(const CDW_XmlNode& element) {
  double w = w_, h = h_, x = x_, y = y_;
  double angle = 0;
  bool flip = false;
  CDW_XmlAttributes attributes;
  element.GetAttributes(attributes);
  if (vrunxml::CountAttributes(element) > 0) {
    ReadAttributes(element, attributes);
    std::string text;
    if (vrunxml::GetText(attributes, "libname", text)) libraryName.SetText(text.c_str());
    ReadFiniteDouble(attributes, "x", x);
    ReadFiniteDouble(attributes, "y", y);
    ReadFiniteDouble(attributes, "w", w);
    ReadFiniteDouble(attributes, "h", h);
    ReadFiniteDouble(attributes, "slant", slant_);
    ReadFiniteDouble(attributes, "skew", skew_);
    skew_ = ReduceAngle(skew_);
    ReadFiniteDouble(attributes, "angle", angle);
    vrunxml::GetBool(attributes, "flip", flip);
    std::uint32_t code = 0;
    if (vrunxml::GetUInt(attributes, "id", code)) characterCode_ = static_cast<std::uint16_t>(code);
    ReadFiniteDouble(attributes, "ascent", ascent);
    ReadFiniteDouble(attributes, "descent", descent);
    ReadFiniteDouble(attributes, "leading", leading);
    ReadFiniteDouble(attributes, "lsb", lsb);
    ReadFiniteDouble(attributes, "rsb", rsb);
    double advance = 0;
    if (ReadFiniteDouble(attributes, "advance_width", advance)) {
      if (advance > 0) {
        advanceWidth_ = advance;
      } else {
        NoteProblem();
      }
    }
  }
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "outlines") ReadOutlines(child);
    return true;
  });
  emAspectW_ = advanceWidth_ / kEm;
  emAspectH_ = 1.0;
  StoreWidth(1.0 * emAspectW_);
  refW_ = w_;
  refH_ = h_;
  Update();
  SetSize(w, h);
  SetX(x);
  SetY(y);
  SetFlip(flip);
  SetAngle(angle);
  SetStyle(style_);
  return true;
}

bool CDW_CricutObjectGlyph::WriteXml(CDW_XmlWriter& writer) {
  writer.WriteRaw("<glyph id=\"") << static_cast<unsigned int>(characterCode_);
  WriteAttributes(writer);
  writer.WriteRaw("\" libname=\"");
  writer.WriteEscaped(libraryName);
  const char* const names[] = {"ascent", "descent", "leading", "lsb", "rsb", "advance_width"};
  const double values[] = {ascent, descent, leading, lsb, rsb, advanceWidth_};
  for (int i = 0; i < 6; ++i) {
    writer.WriteRaw("\" ").WriteRaw(names[i]).WriteRaw("=\"") << values[i];
  }
  writer.WriteRaw("\" >\n");
  font.WriteXml(writer);
  if (flip_) {
    WriteOutlinesMirrored(writer, advanceWidth_);
  } else {
    WriteOutlines(writer);
  }
  writer.WriteRaw("</glyph>\n");
  return true;
}
