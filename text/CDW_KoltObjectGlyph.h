// CDW_KoltObjectGlyph (kind 5): one typed character as a design object: its outline in a font,
// the font metrics and the per-character format (size, width, tracking, vertical offset, rotation,
// skew). Glyphs are the children of text objects. A hidden hilite box covering the advance and the
// height follows every transform of the glyph (caret, hit tests and selection use it).
//
// Units: local outline points are outline units with a 96-unit em (top of the em at y 0, y down,
// baseline at y = ascent); metrics, sizes and offsets are user units (inches); displayed points
// are internal units (1/96 inch). Displayed points are local x width/offset matrix x path matrix x
// rotation matrix x transform x the matrix a text object supplies (row vectors).
// Ownership: the glyph holds its font copy and its hilite box inside itself. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/TDW_Matrix3x3.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectHiliteBox.h"
#include "text/CDW_KoltFont.h"

class CDW_DrawContext;
class CDW_KoltObjectShape;
struct TDW_DigiKeyStore;
struct TDW_FontUnitOutline;
struct TDW_GlyphFileValues;

// Which glyph to load.
struct TDW_GlyphFormat {
  char32_t character = 0;           // Unicode code point (not limited to 16 bits)
  CDW_KoltFont* font = nullptr;     // not owned
  double size = 1.0;                // font size, inches
  std::int32_t glyphType = 0;       // 0 horizontal, 1 vertical, 2 path, 3 arched
  double width = 1.0;
  double tracking = 1.0;
  double vOffset = 0;               // inches, positive raises
  double rotation = 0;              // degrees
  double skew = 0;                  // degrees
  std::int32_t rotateType = 0;
  const TDW_DigiKeyStore* context = nullptr;  // key store for digital fonts
  CDW_KoltObject* object = nullptr;  // the object the glyph relates to (a text's path); not owned
};

class CDW_KoltObjectGlyph : public CDW_KoltObject {
 public:
  static constexpr double kEm = 96.0;

  CDW_KoltObjectGlyph();
  ~CDW_KoltObjectGlyph() override;

  // Glyphs come from per-thread blocks (a long text makes thousands of them).
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static void operator delete(void*, void*) noexcept {}

  // Outline, metrics and format values; false without a font or when the outline cannot be read
  // (the geometry is then cleared).
  bool LoadGlyph(const TDW_GlyphFormat& format);
  // The same character in another font, keeping position, size and baseline.
  bool ChangeFont(const CDW_KoltFont* font, const TDW_DigiKeyStore* context);
  bool SetFontSize(double size, bool force);
  bool SetFontWidth(double factor, bool apply);
  bool SetFontTracking(double factor);
  bool SetFontVOffset(double offset, bool apply);
  bool SetFontRotate(double degrees);
  bool SetFontSkew(double degrees);
  bool SetRotateTypeValue(std::int32_t type);
  // Base override: the glyph's rotate type (0 angle: skew follows rotation) and a rebuild.
  void SetRotateType(std::int32_t type) override { SetRotateTypeValue(type); }
  // Angle along a path (degrees): the glyph turns about its baseline start (path matrix).
  bool SetPathAngle(double degrees);
  double GetPathAngle() const { return pathAngle_; }
  // Path matrix := rotation/skew (degrees) about the glyph's path centre; the box follows.
  virtual void SetPathRotation(double angle1, double angle2);
  // Back to the transform the glyph had after loading (transform_glypho): the layouts that place
  // glyphs along a path, a column or an arc start every placement from it.
  void ResetToGlyphTransform();
  // Turns the glyph by rotation and skew in degrees (as read from a file).
  void ApplyRotateSkew(double rotateDegrees, double skewDegrees);
  // A new empty shape with all of the glyph's attributes and, with copyMatrices, its transform
  // and rotation, path and sixth matrices; no contours. Owned by the caller.
  CDW_KoltObjectShape* ToShape(bool copyMatrices) const;
  void SetGlyphKind(std::int32_t value);
  // Horizontal offsets (user units) applied to the outline inside the glyph: alignment (which also
  // removes the justification offset) and justification.
  void SetAlignOffset(double dx, double dy);
  void SetSpacingOffset(double dx, double dy);
  // Caret segment (internal units) at the leading or trailing side.
  void GetCaretEdge(double* x0, double* y0, double* x1, double* y1, bool leading) const;
  // 0 outside the hilite box, -1 in the first half, 1 in the second (x, y user units).
  int HitSide(double x, double y) const;
  bool IsNewline() const { return glyphId_ == 10; }
  void SetLine(std::int32_t n) { line_ = n; }
  std::int32_t GetLine() const { return line_; }
  double LineHeight() const { return ascent_ + descent_ + leading_; }
  bool HasSameOutline(const CDW_KoltObjectGlyph* other) const;
  // Draws the hilite box's outline in the selection colour for the glyph's fill.
  virtual void DrawHiliteBox(CDW_DrawContext& context);
  virtual void BeforeLineStacking(int /*value*/) {}

  // Base overrides.
  CDW_KoltObject* NewSameKind() const override;
  CDW_KoltObject* Clone(int flags, int attrFlags) const override;
  void SetFillType(std::int32_t type) override;
  void ResetUnitFactor() override { unitFactor_ = 96.0 / em_; }
  void Transform(const TDW_Matrix3x3& t, int flags) override;
  void Translate(double dx, double dy, int flags) override;
  void Rotate(double ax, double ay, double cx, double cy, int flags) override;
  void Scale(double sx, double sy, int flags) override;
  void ApplyMatrixToPaths(const TDW_Matrix3x3& t, int flags) override;
  void SetReferencePoint(double x, double y) override;
  void AdjustMatrix(const TDW_Matrix3x3& in, TDW_Matrix3x3& out) const override;

  // Fields.
  char32_t GetCharacter() const { return glyphId_; }
  const CDW_KoltFont& GetFont() const { return font_; }
  // Settled: its points and bounds are those of the glyph's last transform.
  CDW_KoltObjectHiliteBox* GetHiliteBox() const { return &const_cast<CDW_KoltObjectGlyph*>(this)->Box(); }
  // As it is, pending points and all (for asking memory ahead; inside the glyph, so no load).
  const CDW_KoltObjectHiliteBox& StoredHiliteBox() const { return box_; }
  std::int32_t GetGlyphType() const { return glyphType_; }
  void SetGlyphType(std::int32_t type) { glyphType_ = type; }
  bool IsSingleLine() const { return singleLine_ != 0; }
  double GetAscent() const { return ascent_; }
  double GetDescent() const { return descent_; }
  double GetLeading() const { return leading_; }
  double GetAdvanceWidth() const { return advanceWidth_; }
  double GetLeftBearing() const { return leftBearing_; }
  double GetFontSize() const { return fontSize_; }
  double GetFontWidth() const { return fontWidth_; }
  double GetFontTracking() const { return fontTracking_; }
  double GetFontVOffset() const { return fontVOffset_; }
  double GetFontRotate() const { return fontRotate_; }
  double GetFontSkew() const { return fontSkew_; }
  double GetJustX() const { return justX_; }
  double GetSpacingOffsetX() const { return spacingX_; }
  std::int32_t GetUnitsPerEm() const { return unitsPerEm_; }
  void GetEmBox(double& xmin, double& xmax, double& ymin, double& ymax) const {
    xmin = emXMin_, xmax = emXMax_, ymin = emYMin_, ymax = emYMax_;
  }
  const TDW_Matrix3x3& GetGlyphTransform() const { return glyphTransform_; }
  // The character, line, metrics and offsets the line passes read, as one range (for prefetching).
  const void* LayoutFields() const { return &glyphId_; }
  std::size_t LayoutFieldBytes() const {
    return static_cast<std::size_t>(reinterpret_cast<const char*>(&spacingY_ + 1) -
                                    reinterpret_cast<const char*>(&glyphId_));
  }
  const TDW_Matrix3x3& GetPathRotationMatrix() const;
  CDW_KoltFont& GetFontRecord() { return font_; }

  // The values a project file keeps (the font record and the outline apart). SetFileValues takes
  // them as stored and recomputes the unit scale from the em.
  void GetFileValues(TDW_GlyphFileValues& out) const;
  void SetFileValues(const TDW_GlyphFileValues& values);

 private:
  bool LoadOutline(const TDW_DigiKeyStore* context, bool replaceTags);
  // face: an FT_Face; entry: its face-cache entry (whose outline record is reused) or null.
  bool LoadFaceOutline(void* face, void* entry, bool singleLine);
  void AddUnitOutline(const TDW_FontUnitOutline& outline);
  void ApplyMetrics(const TDW_DigiKeyStore* context);
  void RebuildRotation();
  void TranslateBoth(double dx, double dy, int flags);
  void SetNameFromCharacter();
  void RecomputeWithLayout();
  void MoveOutline(double dx);

  // What the line passes read of every glyph comes first, side by side (LayoutFields).
  char32_t glyphId_ = 0;
  std::int32_t line_ = 1;
  double ascent_ = 0, descent_ = 0, leading_ = 0;
  double leftBearing_ = 0, rightBearing_ = 0;
  double advanceWidth_ = 0;
  double fontSize_ = 1.0;
  double fontVOffset_ = 0;
  double justX_ = 0, justY_ = 0;
  double spacingX_ = 0, spacingY_ = 0;
  CDW_KoltFont font_;  // inside the glyph: one heap block less for each
  double loadBounds_[4] = {0, 0, 0, 0};
  double fontTracking_ = 1.0;
  double fontRotate_ = 0;
  double fontSkew_ = 0;
  double fontWidth_ = 1.0;
  std::int32_t unitsPerEm_ = 0;
  double emScale_ = 1.0;
  double unitsPerEmDouble_ = 0;
  std::int32_t glyphType_ = 0;
  std::int32_t kindValue_ = 0, previousKindValue_ = 0;
  double moveSum_[2] = {0, 0}, lineSum_[2] = {0, 0}, curveSum_[2] = {0, 0};
  std::int32_t pointCount_ = 0;
  double em_ = kEm;
  double emXMin_ = 0, emXMax_ = 0, emYMin_ = 0, emYMax_ = 0;
  TDW_Matrix3x3 glyphTransform_;
  std::uint8_t singleLine_ = 0;
  bool freeTypeOutline_ = false;
  double pathAngle_ = 0;
  // Inside the glyph, right after its fields: one heap block less for each glyph, and the box is
  // at hand whenever the glyph is (every transform of the glyph moves it too). Made after the
  // glyph's own part and ended before it, as a box the glyph made and deleted would be.
  CDW_KoltObjectHiliteBox box_;

  CDW_KoltObjectHiliteBox& Box() {
    box_.Settle();
    return box_;
  }
};

// UTF-8 text of a code point; U+FFFD for surrogates and values above U+10FFFF.
CDW_String CharacterName(char32_t character);
