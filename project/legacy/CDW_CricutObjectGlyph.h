// CDW_CricutObjectGlyph: one character outline of a legacy group, in font units of 1024 per em,
// with its font metrics. It converts through the base conversion into one shape: the character
// code, metrics, font and library name do not reach the current model.
#pragma once

#include <cstdint>

#include "base/CDW_String.h"
#include "project/legacy/CDW_CricutObject.h"

// The font record of a legacy glyph; written, never read from a file.
struct TDW_CricutFont {
  std::int32_t size = 1024;
  CDW_String name;
  bool bold = false;
  bool italic = false;

  // Copies bold and italic and sets the size to 1024; the name is not copied.
  void CopyFrom(const TDW_CricutFont& other);
  void SetSize(std::int32_t value) { size = value; }
  // A font element with name, bold and italic.
  void WriteXml(CDW_XmlWriter& writer) const;
};

class CDW_CricutObjectGlyph : public CDW_CricutObject {
 public:
  static constexpr double kEm = 1024.0;

  CDW_CricutObjectGlyph();
  ~CDW_CricutObjectGlyph() override;

  void ClearOutlines() override;
  bool ReadXml(const CDW_XmlNode& element) override;
  // A glyph element read back by ReadXml: the character code, the common attributes, the
  // metrics, the font and the outline.
  bool WriteXml(CDW_XmlWriter& writer) override;
  void Update() override;
  void ResetUnitFactor() override;
  void OnFlip(bool flip) override;

  // The advance width fixes the em aspect; none (or one that is not a positive number) counts as
  // the em, 1024.
  double GetAdvanceWidth() const { return advanceWidth_; }
  std::uint16_t GetCharacterCode() const { return characterCode_; }

  TDW_CricutFont font;
  double ascent = 0;
  double descent = 0;
  double leading = 0;
  double lsb = 0;
  double rsb = 0;

 private:
  double advanceWidth_ = kEm;
  std::uint16_t characterCode_ = 0;
};
