// The font preview dialog ("IDD_FONT_PREVIEW"): the selected text object set in every font at
// once; the user selects fonts in the grid, may show the selected ones only, scales the samples
// and applies the font when exactly one is selected. Resizable. The owner applies the font (with
// its undo step) through the callback and resets its tools before opening. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlLayout.h"
#include "framework/CDW_ControlScrollView.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/CDW_Dialog.h"
#include "text/ui/CDW_KoltControlFontPreview.h"

class CDW_KoltFont;

class CDW_KoltFontPreviewDialog : public CDW_Dialog {
 public:
  static constexpr const char* kWindowName = "IDD_FONT_PREVIEW";
  static constexpr std::int32_t kDialogId = 2995;
  // Applies the font at the all-fonts index to the selection; true when it did.
  using ApplyFont = std::function<bool(CDW_KoltFont* font, int index)>;

  // sample: the selection's single text object, or null.
  CDW_KoltFontPreviewDialog(CDW_KoltFontManager* manager, const TDW_DigiKeyStore* context,
                            CDW_KoltObjectGroupText* sample, ApplyFont apply);

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnSize(int width, int height) override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  // 'bChn' is enabled exactly when one font is selected.
  void UpdateApplyButton();

  CDW_KoltControlFontPreview& GetPreview() { return preview_; }
  CDW_ControlSlider& GetSlider() { return slider_; }
  CDW_ControlCheckBox& GetSelectedOnlyBox() { return selectedOnly_; }
  CDW_ControlButton& GetApplyButton() { return apply_; }

 private:
  CDW_KoltControlFontPreview preview_;
  CDW_ControlScrollView scrollView_;
  CDW_ControlSlider slider_;
  CDW_ControlCheckBox selectedOnly_;
  CDW_ControlButton apply_, cancel_, deselect_;
  TDW_Rect openBounds_;
  CDW_ControlLayout layout_;
  CDW_KoltObjectGroupText* sample_;
  ApplyFont applyFont_;
};
