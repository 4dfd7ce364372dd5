// The ruler tool's footer section: shows what the ruler tool measures (start point, extents,
// length and angle) in four texts. It is empty each time it is shown and registers itself with
// the canvas's ruler tool while shown. Main thread only.
#pragma once

#include <cstdint>

#include "canvas/footer/CDW_KoltFooterSectionUI.h"
#include "canvas/tools/CDW_KoltToolUI_Ruler.h"
#include "framework/CDW_ControlStaticText.h"

class CDW_KoltFooterSectionUI_ToolRuler : public CDW_KoltFooterSectionUI, public CDW_KoltRulerMeasurementSink {
 public:
  static constexpr std::uint32_t kPositionText = FourCC("sPos");
  static constexpr std::uint32_t kSizeText = FourCC("sSiz");
  static constexpr std::uint32_t kDistanceText = FourCC("sDis");
  static constexpr std::uint32_t kAngleText = FourCC("sAng");

  explicit CDW_KoltFooterSectionUI_ToolRuler(CDW_KoltFooterUI* footer) : CDW_KoltFooterSectionUI(footer) {}

  bool BindControls() override;
  // Empties the four texts.
  void UpdateFromSettings() override;
  // Shown: the canvas's ruler tool reports to this section; hidden: it stops. The footer hides
  // its section before it deletes it.
  void OnShow(bool shown) override;
  // The line from (x1, y1) to (x2, y2), inches, in the document's unit.
  virtual void ShowMeasurement(double x1, double y1, double x2, double y2);
  // The ruler tool's readout.
  void ShowMeasurement(const TDW_RulerReadout& readout) override;

  CDW_ControlStaticText& Text(int index) { return texts_[index]; }

 private:
  CDW_KoltToolUI_Ruler* FindRulerTool() const;

  CDW_ControlStaticText texts_[4];
  CDW_KoltToolUI_Ruler* registered_ = nullptr;  // the tool this section is the sink of
};
