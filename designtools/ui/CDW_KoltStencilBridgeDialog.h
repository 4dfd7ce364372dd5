// The stencil bridge dialog "IDD_BRIDGE": bridge lines laid across a box around the selected
// objects in a preview, horizontal or vertical, each reduced to its stretches outside the objects
// (normal), inside their outlines (invert) or around the click (short); 'eThk' is the bridge band
// width in inches. OK lays a bridge of that width along every stretch, cut out of the objects or
// united with them as "stencil_neg" says, as one undo step "Stencil Bridge" (none when nothing
// changed); Cancel changes nothing.
//
// Made with the main window and the current page's top-level selected objects, run modally,
// deleted afterwards. The host must outlive the dialog. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "designtools/CDW_KoltObjectStencilBox.h"
#include "designtools/ui/CDW_KoltControlStencilBridgePreview.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlLayout.h"
#include "framework/CDW_Dialog.h"
#include "windowing/CDW_WebBrowserControl.h"

class CDW_KoltDesignToolsUIHost;
class CDW_KoltObject;

class CDW_KoltStencilBridgeDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2963;
  static constexpr const char* kNibName = "IDD_BRIDGE";
  static constexpr int kStepLabel = 4088;
  static constexpr double kBoxMargin = 0.2;        // inches
  static constexpr double kDefaultBandWidth = 0.5;  // inches
  // The modes of the sticky buttons; 8 and 9 remove lines.
  static constexpr int kModeCount = 8;
  static constexpr std::int32_t kModes[kModeCount] = {0, 1, 3, 4, 5, 7, 9, 8};
  static constexpr std::uint32_t kModeButtons[kModeCount] = {FourCC("bWnh"), FourCC("bWih"), FourCC("bWsh"),
                                                             FourCC("bWnv"), FourCC("bWiv"), FourCC("bWsv"),
                                                             FourCC("bWrm"), FourCC("bWfr")};

  CDW_KoltStencilBridgeDialog(CDW_KoltDesignToolsUIHost* host, const std::vector<CDW_KoltObject*>& objects);
  ~CDW_KoltStencilBridgeDialog() override;

  // Runs the window modally from the interface file; the answer code.
  std::int32_t Run(WindowRef parent);

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  bool OnSize(int width, int height) override;

  // Lays the box's stretches as bridges in one undo step; the number of objects changed.
  virtual std::int32_t LayBridges();
  // Reads 'eThk': a finite width from 0 up becomes the band width; anything else is ignored.
  void ApplyBandBox();

  std::int32_t GetMode() const { return mode_; }
  double GetBandWidth() const { return bandWidth_; }
  bool IsHorizontalMode() const { return mode_ == 0 || mode_ == 1 || mode_ == 3; }
  CDW_KoltObjectStencilBox* GetBox() const { return box_.get(); }
  const std::vector<CDW_KoltObject*>& GetObjects() const { return objects_; }

  CDW_KoltControlStencilBridgePreview& Preview() { return preview_; }
  CDW_ControlEditBox& BandBox() { return bandBox_; }
  CDW_ControlButtonSticky& ModeButton(int index) { return modeButtons_[index]; }
  CDW_WebBrowserControl& HelpView() { return helpView_; }

 private:
  void SelectMode(int index);
  void OnBandStepped(CDW_ControlEditBox* box);

  CDW_KoltDesignToolsUIHost* host_ = nullptr;
  std::vector<CDW_KoltObject*> objects_;  // not owned
  std::unique_ptr<CDW_KoltObjectStencilBox> box_;
  CDW_ControlEditBox bandBox_;
  CDW_ControlCheckBox angleBox_;
  CDW_ControlCheckBox alignBox_;
  CDW_KoltControlStencilBridgePreview preview_;
  CDW_ControlButton okButton_;
  CDW_ControlButton cancelButton_;
  CDW_ControlButton resetButton_;
  CDW_ControlButton previewButton_;
  CDW_ControlButtonSticky modeButtons_[kModeCount];
  CDW_Control helpArea_;
  CDW_WebBrowserControl helpView_;
  CDW_ControlLayout layout_;
  std::int32_t mode_ = 1;
  double bandWidth_ = kDefaultBandWidth;
  std::int32_t bounds_[4] = {0, 0, 0, 0};  // the opening content rectangle
};
