// TDW_TextFont: the text tools' current character format (font, size, tracking, vertical offset,
// width, rotation, skew, rotate type) plus the line spacing and justification of the text being
// edited. Gathered from selected glyphs it keeps the first glyph's values and raises a mixed flag
// for each value another glyph differs in, so the side bar can show it as mixed.
//
// Units: size and vertical offset in inches, angles in degrees, line spacing in user units.
// Main thread only. The glyph list does not own its glyphs.
#pragma once

#include <cstdint>
#include <vector>

#include "text/CDW_KoltFont.h"

class CDW_KoltObjectGlyph;

class TDW_TextFont {
 public:
  // Index of each value's mixed flag.
  enum MixedFlag : int {
    kMixedFont = 0,
    kMixedSize,
    kMixedTracking,
    kMixedLineSpacing,
    kMixedVOffset,
    kMixedWidth,
    kMixedRotateType,
    kMixedRotation,
    kMixedSkew,
    kMixedJustify,
    kMixedCount
  };

  TDW_TextFont();
  ~TDW_TextFont() = default;
  TDW_TextFont(const TDW_TextFont&) = delete;
  TDW_TextFont& operator=(const TDW_TextFont&) = delete;

  // Copies the font and every value and mixed flag; not the glyph list nor the text-tool flag.
  void Assign(const TDW_TextFont& other);

  bool SetFont(const CDW_KoltFont& font);
  bool SetSize(double value);   // false (nothing changed) unless above 0
  bool SetTracking(double value);
  bool SetLineSpacing(double value);
  bool SetVOffset(double value);
  bool SetWidth(double value);  // false (nothing changed) unless above 0
  bool SetRotate(double degrees);
  bool SetSkew(double degrees);
  bool SetRotateType(std::int32_t type);
  void SetJustify(std::int32_t value);

  void ClearGlyphs() { glyphs_.clear(); }
  void AddGlyph(CDW_KoltObjectGlyph* glyph) {
    if (glyph != nullptr) glyphs_.push_back(glyph);
  }
  const std::vector<CDW_KoltObjectGlyph*>& GetGlyphs() const { return glyphs_; }
  // Takes the first glyph's values and flags every value another glyph differs in. Answers true
  // when there was a glyph to gather from.
  bool GatherFromGlyphs();

  const CDW_KoltFont& GetFont() const { return font_; }
  CDW_KoltFont& GetFont() { return font_; }
  double GetSize() const { return size_; }
  double GetTracking() const { return tracking_; }
  double GetLineSpacing() const { return lineSpacing_; }
  double GetVOffset() const { return vOffset_; }
  double GetWidth() const { return width_; }
  double GetRotate() const { return rotation_; }
  double GetSkew() const { return skew_; }
  std::int32_t GetRotateType() const { return rotateType_; }
  std::int32_t GetJustify() const { return justify_; }
  bool IsMixed(MixedFlag flag) const { return mixed_[flag] != 0; }
  void SetMixed(MixedFlag flag, bool on) { mixed_[flag] = on ? 1 : 0; }
  bool GetTextToolFlag() const { return textTool_ != 0; }
  void SetTextToolFlag(bool on) { textTool_ = on ? 1 : 0; }

 private:
  CDW_KoltFont font_;
  double size_ = 1.0;
  double tracking_ = 1.0;
  double lineSpacing_ = 0;
  double vOffset_ = 0;
  double width_ = 1.0;
  double rotation_ = 0;
  double skew_ = 0;
  std::int32_t rotateType_ = 0;
  std::int32_t justify_ = 0;
  std::uint8_t mixed_[kMixedCount] = {};
  std::vector<CDW_KoltObjectGlyph*> glyphs_;  // not owned
  std::uint8_t textTool_ = 0;
};

// The process-wide current text format (made on first use, lives until exit).
TDW_TextFont& CurrentTextFormat();
