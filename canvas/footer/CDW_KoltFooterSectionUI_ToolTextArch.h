// The footer section of the arched text tool: radius, angle and position of the selected arched
// texts' arc, and the defaults new arched texts take. Every change is one undo step.
//
// Units: the radius box shows the document's unit (inches, millimetres or centimetres); texts keep
// inches. Main thread only.
#pragma once

#include <cstdint>

#include "canvas/footer/CDW_KoltFooterSectionUI.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlEditBoxMeasure.h"

class CDW_KoltObjectGroupTextArch;

class CDW_KoltFooterSectionUI_ToolTextArch : public CDW_KoltFooterSectionUI {
 public:
  static constexpr std::uint32_t kRadiusBox = FourCC("eRad");
  static constexpr std::uint32_t kAngleBox = FourCC("eAng");
  static constexpr std::uint32_t kPositionList = FourCC("mPos");
  static constexpr int kRadiusLabel = 4083;
  static constexpr int kAngleLabel = 4084;
  static constexpr int kPositionLabel = 4085;
  static constexpr int kTopItemText = 1264;
  static constexpr int kBottomItemText = 1265;

  explicit CDW_KoltFooterSectionUI_ToolTextArch(CDW_KoltFooterUI* footer) : CDW_KoltFooterSectionUI(footer) {}

  bool BindControls() override;
  bool InitControls() override;
  // 'mPos' chooses the arch type of the selected texts and the default; true for it only.
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // Applies the box that lost the focus; false for other controls.
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void UpdateFromSettings() override;
  void SelectionChanged(TDW_ObjectSelection* selection) override { UpdateFromSelection(selection); }
  // Shows the first selected arched text's values, else the defaults.
  virtual void UpdateFromSelection(TDW_ObjectSelection* selection);
  // A box's spin arrows stepped: the value applies at once.
  virtual void OnBoxNotify(CDW_ControlEditBox* box);

  // What the section reads and sets on a selection: the first selected arched text's radius
  // (inches; the default radius when there is none), angle and arch type (0 when none).
  static double GetArchRadius(const TDW_ObjectSelection* selection);
  static std::int32_t GetArchAngle(const TDW_ObjectSelection* selection);
  static std::int32_t GetArchType(const TDW_ObjectSelection* selection);
  // Every selected arched text, in selection order, laid out again. The radius and the angle stop
  // with false at the first text that refuses the value; true otherwise (also for none).
  static bool SetArchRadius(TDW_ObjectSelection* selection, double radius);
  static bool SetArchAngle(TDW_ObjectSelection* selection, std::int32_t angle);
  static bool SetArchType(TDW_ObjectSelection* selection, std::int32_t type);

  double GetUnitFactor() const { return unitFactor_; }
  CDW_ControlEditBoxMeasure& RadiusBox() { return radius_; }
  CDW_ControlEditBox& AngleBox() { return angle_; }
  CDW_ControlDropList& PositionList() { return position_; }

 private:
  CDW_ControlEditBoxMeasure radius_;
  CDW_ControlEditBox angle_;
  CDW_ControlDropList position_;
  double unitFactor_ = 1.0;
};
