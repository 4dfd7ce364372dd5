// The zoom tool's footer section: zoom in, zoom out, zoom to the selection and to the mat, and
// the zoom as a percentage on a slider and in a box. Main thread only.
#pragma once

#include <cstdint>

#include "canvas/footer/CDW_KoltFooterSectionUI.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlSmallControls.h"

class CDW_KoltFooterSectionUI_ToolZoom : public CDW_KoltFooterSectionUI {
 public:
  static constexpr std::uint32_t kZoomInButton = FourCC("bFZi");
  static constexpr std::uint32_t kZoomOutButton = FourCC("bFZo");
  static constexpr std::uint32_t kZoomSelectionButton = FourCC("bFZs");
  static constexpr std::uint32_t kZoomPageButton = FourCC("bFZp");
  static constexpr std::uint32_t kZoomSlider = FourCC("slZm");
  static constexpr std::uint32_t kZoomBox = FourCC("eZmm");
  static constexpr int kMinimumPercent = 10;
  static constexpr int kMaximumPercent = 1000;

  explicit CDW_KoltFooterSectionUI_ToolZoom(CDW_KoltFooterUI* footer) : CDW_KoltFooterSectionUI(footer) {}

  // Binds the controls and gives the buttons their icons.
  bool BindControls() override;
  bool InitControls() override;
  // The buttons send the window's zoom commands; the slider applies its percentage. True for
  // those.
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // The box was left or stepped: its percentage applies.
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  void UpdateFromSettings() override { RefreshZoom(); }
  // The box's arrows stepped.
  virtual void OnEditEvent(CDW_ControlEditBox* box);
  // Zooms to percent / 100 about the canvas's zoom anchor; the document decides whether it takes
  // the factor, and the controls then show the zoom it has.
  virtual void ApplyValue(int percent);
  // Slider and box show the document's zoom.
  virtual void RefreshZoom();

  CDW_ControlSlider& Slider() { return slider_; }
  CDW_ControlEditBox& ZoomBox() { return box_; }

 private:
  void ShowPercent(int percent);

  CDW_ControlButton buttons_[4];
  CDW_ControlSlider slider_;
  CDW_ControlEditBox box_;
};
