// CDW_KoltObjectGroupTextArch (kind 8, layout 3): a line of characters bent around a circle. The
// glyphs are set on a straight line by their advances, then each is turned about the circle's
// centre by its distance along the line over the radius, so that its baseline under the middle of
// its ink lies on the circle. Arch type 0 puts the centre below the text (reading over the top),
// 1 above it (reading along the bottom); types 2 and 3 are kept but not laid out.
//
// Units: radius in inches, angle in whole degrees; the centre is at (0, R) (type 0) or (0, -R)
// (type 1) of the text's frame, internal units. Main thread only.
#pragma once

#include <cstdint>

#include "document/TDW_TextElements.h"
#include "text/CDW_KoltObjectGroupText.h"

class CDW_KoltObjectGroupTextArch : public CDW_KoltObjectGroupText, public TDW_ArchedTextFields {
 public:
  enum : std::int32_t { kArchOutside = 0, kArchInside = 1, kArchOutsideTop = 2, kArchInsideTop = 3 };

  CDW_KoltObjectGroupTextArch(double radius, std::int32_t archType);
  ~CDW_KoltObjectGroupTextArch() override;

  // The radius and arch type the arched text tool gives new texts (3 inches and 0 at start).
  static double GetDefaultRadius();
  static std::int32_t GetDefaultArchType();
  // A radius that is not above 0 (or not finite) and an unknown type are ignored.
  static void SetDefaultRadius(double radius);
  static void SetDefaultArchType(std::int32_t type);

  CDW_KoltObject* NewSameKind() const override;
  CDW_KoltObject* Clone(int flags, int attrFlags) const override;
  CDW_KoltObject* CloneWithAttributes(bool withMatrix) const override;
  // An arched target takes the radius and angle (not the arch type).
  void CopyAttributesTo(CDW_KoltObject& target, int flags) const override;

  void SetAlignMode(std::int32_t value) override;
  void LayoutArch();
  void LayoutArchOutside() { LayoutOnArc(kArchOutside); }
  void LayoutArchInside() { LayoutOnArc(kArchInside); }
  void SetArchType(std::int32_t type, bool relayout);
  // False (nothing stored) for a radius that is not above 0 or not finite.
  bool SetArchRadius(double radius, bool relayout);
  // The angle is kept as angle % 360 (truncating: 725 gives 5, -370 gives -10).
  bool SetArchAngle(std::int32_t angle, bool relayout);
  void GetArchRadius(double& out) const { out = radius_; }
  void GetArchAngle(std::int32_t& out) const { out = angle_; }
  void GetArchType(std::int32_t& out) const { out = archType_; }

  // The project file's view.
  std::int32_t GetArchType() const override { return archType_; }
  double GetArchRadius() const override { return radius_; }
  std::int32_t GetArchAngle() const override { return angle_; }
  // Values from a file as they stand (a radius not above 0 keeps the current one).
  void StoreArchFields(std::int32_t type, double radius, std::int32_t angle) override;
  void LayoutArchAfterRead() override { LayoutArch(); }

  bool InsertCharacter(CDW_KoltObjectGlyph* glyph, CDW_UndoAction_Kolt* step) override;
  bool InsertGlyph(CDW_KoltObjectGlyph* glyph) override;
  int DeleteAtCaret(int flags, CDW_UndoAction_Kolt* step) override;
  // Lays the text out once; the caret ends after the last glyph.
  void RebuildGuide() override;
  void GetCaretRect(double& x0, double& y0, double& x1, double& y1) const override;

  bool SetFont(const CDW_KoltFont* font, const TDW_DigiKeyStore* context, bool all) override;
  bool SetFontSize(double size, int flags, bool all) override;
  bool SetFontWidth(double factor, int flags, bool all) override;
  bool SetFontTracking(double factor, bool all) override;
  bool SetFontVOffset(double offset, bool all) override;

 private:
  void LayoutOnArc(std::int32_t type);
  void CopyArchTo(CDW_KoltObject* copy) const;
  template <typename PerGlyph>
  bool ForRange(bool all, PerGlyph perGlyph);

  double radius_;
  std::int32_t angle_ = 0;
  std::int32_t archType_;
};
