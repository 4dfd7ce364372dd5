/*
 * Turns a glyph element into a placed outline and writes it back. Reading fills the metrics,
 * derives the em aspect from the advance width, rebuilds the transform through Update and only
 * then applies the element's placement, because each step uses the result of the one before. The
 * advance width is shared by all of this: it gives the aspect, the pivot and the axis for
 * mirroring.
 */
#include "project/legacy/CDW_CricutObjectGlyph.h"

#include <cmath>
#include <string>

#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlWriter.h"
#include "project/VrunXml.h"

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
  AttachSelectionBox();
  emW_ = emH_ = kEm;
}

CDW_CricutObjectGlyph::~CDW_CricutObjectGlyph() { CDW_CricutObject::ClearOutlines(); }

void CDW_CricutObjectGlyph::ClearOutlines() { CDW_CricutObject::ClearOutlines(); }

void CDW_CricutObjectGlyph::ResetUnitFactor() { unitFactor_ = kCricutUnitsPerInch / kEm; }

// With an advance of 600 the aspect is 600 / 1024, so the pivot x is 300, half the advance; the
// pivot y is 512 for an aspect of 1. The selection box then takes the new size, position and angle
// before its own update.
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

// The argument is not looked at: each call mirrors the stored outlines once more.
void CDW_CricutObjectGlyph::OnFlip(bool) {
  MirrorOutlines(advanceWidth_);
  Update();
}

bool CDW_CricutObjectGlyph::ReadXml(const CDW_XmlNode& element) {
  CDW_XmlAttributes attributes;
  TDW_CricutPlacement placement;
  if (ReadElementAttributes(element, attributes, placement)) {
    std::string text;
    if (vrunxml::GetText(attributes, "libname", text)) libraryName.SetText(text.c_str());
    std::uint32_t code = 0;
    // Only the low 16 bits are kept, so an id of 65601 becomes 65.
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
        // The default of 1024 stays in place, which keeps the aspect below positive.
        NoteProblem();
      }
    }
  }
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name == "outlines") ReadOutlines(child);
    return true;
  });
  // An advance of 512 gives an aspect of 0.5, half as wide as the em is high.
  emAspectW_ = advanceWidth_ / kEm;
  emAspectH_ = 1.0;
  StoreWidth(1.0 * emAspectW_);
  refW_ = w_;
  refH_ = h_;
  Update();
  ApplyReadPlacement(placement);
  return true;
}

bool CDW_CricutObjectGlyph::WriteXml(CDW_XmlWriter& writer) {
  // The id's quote stays open: each following piece of text starts by closing the value before it,
  // and WriteAttributes has to leave its last value open in the same way.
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
  // OnFlip has already mirrored the stored outlines, so mirroring them again across the same
  // advance width writes the unflipped form.
  if (flip_) {
    WriteOutlinesMirrored(writer, advanceWidth_);
  } else {
    WriteOutlines(writer);
  }
  writer.WriteRaw("</glyph>\n");
  return true;
}
