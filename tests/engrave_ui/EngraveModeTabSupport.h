// The bench of the Raster and Stamp pane tests: the settings dialog with the working or a factory
// preset current, counting the preview redraws the panes ask for, and typing into a pane's boxes.
#pragma once

#include <string>

#include "tests/engrave_ui/EngraveSettingsTestSupport.h"
#include "tests/framework/ControlTestSupport.h"

namespace kolt::test {

// The dialog, counting the engrave preview's redraws.
class RedrawCountingDialog : public CDW_KoltEngraveSettingsDialog {
 public:
  using CDW_KoltEngraveSettingsDialog::CDW_KoltEngraveSettingsDialog;
  void RedrawPreview(CDW_KoltEngravePreset* preset) override {
    ++redraws;
    CDW_KoltEngraveSettingsDialog::RedrawPreview(preset);
  }
  int redraws = 0;
};

class EngraveModeTabBench : public EngraveSettingsBench {
 protected:
  // A preset of the lists (0: the first factory preset) made current with the mode and the mat's
  // field, so that opening the dialog leaves it current.
  CDW_KoltEngravePreset* StartWithPreset(int index, int mode) {
    CDW_KoltEngravePreset* preset = Manager()->GetPresetByIndex(index);
    EXPECT_NE(preset, nullptr);
    if (!preset) return Working();
    preset->MARK_MODE = mode;
    preset->FIELD_X = 24.0;
    preset->FIELD_Y = 12.0;
    Manager()->SelectPreset(preset);
    return preset;
  }
  // The user preset "wood", whose file lies in the model's folder.
  int WoodIndex() { return Manager()->GetFactoryPresetCount() + 1; }
  void StartWithWorkingPreset(int mode) {
    Working()->MARK_MODE = mode;
    Manager()->SelectPreset(Working());
  }
  // Runs the dialog as Run does, with the redraws counted.
  std::int32_t RunCounting(const std::function<void(WindowRef)>& drive) {
    auto* counting = new RedrawCountingDialog(nullptr, &document, &jobs, driver.get());
    dialog.reset(counting);
    counter = counting;
    TestQueueModalAnswer([this, drive](WindowRef w) {
      drive(w);
      if (dialog->IsInModalLoop()) TestHitControlByID(w, FourCC("not!"));
    });
    return dialog->DoModal(GetMainNibRef(), "IDD_ENGRAVE", nullptr, CDW_KoltEngraveSettingsDialog::kDialogId);
  }
  int Redraws() const { return counter ? counter->redraws : 0; }
  // Replaces the box's text as a user does and finishes with Tab.
  static void TypeAndTab(WindowRef w, CDW_ControlEditBox& box, const std::u16string& text) {
    FocusAndSelectAll(w, box.GetControl());
    TestSendKey(w, 0, 51);  // Delete clears the selection
    TypeText(w, text);
    PressTab(w);
  }
  static std::string BoxText(CDW_ControlEditBox& box) { return box.GetWholeText(); }

  RedrawCountingDialog* counter = nullptr;
};

}  // namespace kolt::test
