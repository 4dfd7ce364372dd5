// Working the Advanced and Paper panes as a user does: their tab in front, choices, clicks and
// values typed and finished with Return; and what a preset holds compared without its name.
#pragma once

#include <string>

#include "engrave/ui/CDW_KoltEngraveSettingsPane_Advanced.h"
#include "engrave/ui/CDW_KoltEngraveSettingsPane_Paper.h"
#include "tests/engrave_ui/EngraveSettingsTestSupport.h"
#include "tests/framework/ControlTestSupport.h"

namespace kolt::test {

class EngravePaneBench : public EngraveSettingsBench {
 protected:
  static constexpr int kAdvancedTab = 2;
  static constexpr int kPaperTab = 3;

  CDW_KoltEngraveSettingsPane_Advanced& Advanced() { return *dialog->AdvancedPane(); }
  CDW_KoltEngraveSettingsPane_Paper& Paper() { return *dialog->PaperPane(); }
  int UserPresetIndex() { return Manager()->GetFactoryPresetCount() + 1; }
  CDW_KoltEngravePreset* UserPreset() { return Manager()->GetPresetByIndex(UserPresetIndex()); }

  // Makes the preset current with the document's mat as its field, so opening changes nothing.
  void ShowPreset(CDW_KoltEngravePreset* preset) {
    std::int32_t width = 0, height = 0;
    document.GetMatSizeRaw(width, height);
    preset->FIELD_X = height / 1000.0;
    preset->FIELD_Y = width / 1000.0;
    Manager()->SelectPreset(preset);
  }

  void ChooseIn(CDW_Dialog& pane, CDW_ControlDropList& list, int item, const char* command) {
    ASSERT_TRUE(list.SetSelection(item));
    EXPECT_TRUE(pane.OnCommand(EngraveCode(command), nullptr));
  }
  void ClickIn(CDW_Dialog& pane, CDW_ControlCheckBox& box, bool on, const char* command) {
    box.SetChecked(on, false);
    EXPECT_TRUE(pane.OnCommand(EngraveCode(command), nullptr));
  }
  void SlideIn(CDW_Dialog& pane, CDW_ControlSlider& slider, int value, const char* command) {
    slider.SetValue(value, false);
    EXPECT_TRUE(pane.OnCommand(EngraveCode(command), nullptr));
  }
  // Replaces the box's text by typing and presses Return (the pane's tab must be in front).
  static void TypeInto(WindowRef w, CDW_ControlEditBox& box, const std::string& text) {
    FocusAndSelectAll(w, box.GetControl());
    TestSendKey(w, u'\b', 51);  // Backspace: the box is empty first
    TypeText(w, std::u16string(text.begin(), text.end()));
    PressReturn(w);
  }
  static std::string Text(CDW_ControlEditBox& box) { return box.GetWholeText(); }
  static std::string Selected(CDW_ControlDropList& list) {
    CDW_String text;
    list.GetSelection(&text);
    return text.GetText();
  }
  // Same settings, whatever the names.
  static bool SameSettings(const CDW_KoltEngravePreset& a, const CDW_KoltEngravePreset& b) {
    CDW_KoltEngravePreset named("", nullptr);
    named.Assign(a);
    named.name = b.name;
    return named.IsEqual(b);
  }
};

}  // namespace kolt::test
