// The footer sections of the shape tools: star points and inner radius, polygon corners, the
// rounded rectangle's corner radius and the spiral's turns, divergence, inner radius and
// direction. Each value is kept in the settings record and the current tool rebuilds the shape it
// drew last. Lengths are kept in inches and shown in the document's unit. Main thread only.
#pragma once

#include <cstdint>

#include "canvas/footer/CDW_KoltFooterSectionUI.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_ControlSmallControls.h"

// Star and polygon counts: what the arrows offer, and what a typed count is held to.
constexpr int kFooterMinimumCount = 1;
constexpr int kFooterMaximumCount = 50;

class CDW_KoltFooterSectionUI_ToolShapeStar : public CDW_KoltFooterSectionUI {
 public:
  static constexpr std::uint32_t kPointsBox = FourCC("eCrn");
  static constexpr std::uint32_t kRadiusSlider = FourCC("slIr");
  static constexpr std::uint32_t kRadiusBox = FourCC("eIrd");

  explicit CDW_KoltFooterSectionUI_ToolShapeStar(CDW_KoltFooterUI* footer) : CDW_KoltFooterSectionUI(footer) {}

  bool BindControls() override;
  bool InitControls() override;
  // 'slIr': the slider's percentage becomes the inner radius.
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // The points box (held to 1..50) or the inner-radius box (a percentage of the outer radius, 0
  // to 100) was left; an empty box changes nothing. True for the two boxes.
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void UpdateFromSettings() override;
  virtual void OnValueCommitted(CDW_ControlEditBox* box);

  CDW_ControlEditBox& PointsBox() { return points_; }
  CDW_ControlSlider& RadiusSlider() { return slider_; }
  CDW_ControlEditBoxMeasure& RadiusBox() { return radius_; }

 private:
  CDW_ControlEditBox points_;
  CDW_ControlSlider slider_;
  CDW_ControlEditBoxMeasure radius_;
};

class CDW_KoltFooterSectionUI_ToolShapePolygon : public CDW_KoltFooterSectionUI {
 public:
  static constexpr std::uint32_t kCornersBox = FourCC("eCrn");

  explicit CDW_KoltFooterSectionUI_ToolShapePolygon(CDW_KoltFooterUI* footer) : CDW_KoltFooterSectionUI(footer) {}

  bool BindControls() override;
  bool InitControls() override;
  // The corners box was left: a count held to 1..50 is stored; an empty box changes nothing.
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void UpdateFromSettings() override;
  virtual void OnValueCommitted(CDW_ControlEditBox* box);

  CDW_ControlEditBox& CornersBox() { return corners_; }

 private:
  CDW_ControlEditBox corners_;
};

class CDW_KoltFooterSectionUI_ToolShapeRoundRect : public CDW_KoltFooterSectionUI {
 public:
  static constexpr std::uint32_t kRadiusBox = FourCC("eRad");

  explicit CDW_KoltFooterSectionUI_ToolShapeRoundRect(CDW_KoltFooterUI* footer) : CDW_KoltFooterSectionUI(footer) {}

  bool BindControls() override;
  bool InitControls() override;
  // The radius box was left: a radius of 0 or more is stored (0 gives square corners); a negative
  // one is replaced by the stored radius. An empty box is not handled.
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void UpdateFromSettings() override;
  virtual void OnValueCommitted(CDW_ControlEditBox* box);

  CDW_ControlEditBoxMeasure& RadiusBox() { return radius_; }
  double GetUnitFactor() const { return unitFactor_; }

 private:
  void ShowRadius();

  CDW_ControlEditBoxMeasure radius_;
  double unitFactor_ = 1.0;
};

class CDW_KoltFooterSectionUI_ToolShapeSpiral : public CDW_KoltFooterSectionUI {
 public:
  static constexpr std::uint32_t kTurnsBox = FourCC("eTrn");
  static constexpr std::uint32_t kDivergenceBox = FourCC("eDiv");
  static constexpr std::uint32_t kInnerRadiusBox = FourCC("eIrd");
  static constexpr std::uint32_t kClockwiseBox = FourCC("cClk");

  explicit CDW_KoltFooterSectionUI_ToolShapeSpiral(CDW_KoltFooterUI* footer) : CDW_KoltFooterSectionUI(footer) {}

  bool BindControls() override;
  bool InitControls() override;
  // 'cClk': the direction.
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // Turns and divergence above 0 and an inner radius of 0 or more are stored; other values are
  // replaced by the stored one. An empty box changes nothing. True for the three boxes.
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void UpdateFromSettings() override;
  virtual void OnEditEvent(CDW_ControlEditBox* box);
  // Document unit code: 0 inches, 1 millimetres, 2 centimetres; others keep the factor and show
  // inches.
  virtual void SetUnits(std::int32_t unit);

  CDW_ControlEditBox& TurnsBox() { return turns_; }
  CDW_ControlEditBox& DivergenceBox() { return divergence_; }
  CDW_ControlEditBoxMeasure& InnerRadiusBox() { return inner_; }
  CDW_ControlCheckBox& ClockwiseBox() { return clockwise_; }

 private:
  CDW_ControlEditBox turns_;
  CDW_ControlEditBox divergence_;
  CDW_ControlEditBoxMeasure inner_;
  CDW_ControlCheckBox clockwise_;
  double unitFactor_ = 1.0;
};
