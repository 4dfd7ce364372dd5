// The bench of the engrave settings tests: a Qel engraver with its presets in a private folder, a
// document with two coloured objects in two colour groups, the run's driver, and the window helpers.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "base/LanguageBundles.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "devices/drivers/TDW_CutColorJob.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltDocument.h"
#include "engrave/models/CDW_KoltCutter_QelEngraver.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "engrave/settings/CDW_KoltEngravePresetManager.h"
#include "engrave/ui/CDW_KoltEngraveSettingsDialog.h"
#include "engrave/ui/CDW_KoltEngraveSettingsPane_General.h"
#include "framework/InterfaceBundle.h"
#include "tests/framework/StartupTestHome.h"
#include "tests/support/TempDir.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "windowing/NavServices.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace kolt::test {

// A four-character code from a run-time text.
inline std::uint32_t EngraveCode(const char* text) {
  // The first character lands in the top byte, so "mPrs" becomes 0x6D507273. Going through uint8_t
  // stops a negative char from spreading its sign over the other bytes. The text must have at
  // least four characters.
  return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
         (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

// Every file under a folder with its bytes.
inline std::map<std::string, std::string> EngraveFolderSnapshot(const std::string& folder) {
  // The map is sorted by path, so two snapshots compare equal whatever order the file system lists
  // the files in.
  std::map<std::string, std::string> files;
  std::error_code error;
  // The error_code forms do not throw for file system errors: a folder that does not exist gives
  // an empty map.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    // Folders themselves are not recorded, so a new empty folder does not show up as a difference.
    if (it->is_regular_file()) files[it->path().string()] = ReadFileBytes(it->path().string());
  }
  return files;
}

// SetUp builds everything the dialog needs, but not the dialog itself, so a test can still change
// presets before opening it. Run then opens it, works it and closes it, and the object stays alive
// for checks until TearDown or another Run.
class EngraveSettingsBench : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    presetsRoot = home.File("Presets_QEL_Engrave");
    // mkdir makes a single level, so the root has to come before the model's folder.
    mkdir(presetsRoot.c_str(), 0700);
    mkdir((presetsRoot + "/Brisa").c_str(), 0700);
    // One user preset on disk before the presets are loaded.
    CDW_KoltEngravePreset wood("wood", nullptr);
    wood.MIRROR = true;
    wood.RESOLUTION = 4;
    ASSERT_TRUE(WriteLaserSettings(wood, CDW_FilePath(ModelFile("wood.GL").c_str())));
    cutter.LoadPresets(CDW_FilePath(presetsRoot.c_str()), true);
    // The count confirms that the file under Brisa was found and read before a test relies on it.
    ASSERT_EQ(Manager()->GetUserPresetCount(), 1);
    driver.reset(cutter.CreateDevice());
    ASSERT_TRUE(driver);
    // The mat is 12000 by 24000 thousandths. FIELD_X below takes the second measure, 24, and
    // FIELD_Y the first, 12.
    document.SetMatSizeThousandths(12000, 24000);
    // Object colours hold red in the low byte, the reverse of the 0xRRGGBB order used for pixels.
    red = NewObject(0x0000FF, 96, 96, 192, 288);
    blue = NewObject(0xFF0000, 288, 96, 480, 192);
    jobs.colorGroups.Build({red, blue});
    ASSERT_EQ(jobs.colorGroups.Groups().size(), 2u);
    // The working preset already holds the mat's field, so opening changes nothing by itself.
    Working()->FIELD_X = 24.0;
    Working()->FIELD_Y = 12.0;
  }
  void TearDown() override {
    // Answers a test queued but did not use are dropped, so they cannot answer a window of the
    // next test.
    TestClearModalAnswers();
    TestClearNavAnswers();
    // The dialog goes first, while the windows and the interface bundle it was opened from still
    // exist.
    dialog.reset();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }

  CDW_KoltObject* NewObject(std::uint32_t colour, double left, double top, double right, double bottom) {
    // Each object has its own allocation, so the raw pointers in red, blue and the colour groups
    // stay valid when the vector grows.
    objects.push_back(std::make_unique<CDW_KoltObject>());
    CDW_KoltObject* object = objects.back().get();
    object->SetFillType(1);
    object->SetFillColor(colour);
    TDW_ObjectRect bounds;
    bounds.left = left;
    bounds.top = top;
    bounds.right = right;
    bounds.bottom = bottom;
    object->SetBoundsRects(bounds, bounds);
    return object;
  }

  std::string ModelFile(const std::string& name) const { return presetsRoot + "/Brisa/" + name; }
  CDW_KoltEngravePresetManager* Manager() { return cutter.GetEngraverSettings()->GetEngravePresetManager(); }
  CDW_KoltEngravePreset* Working() { return Manager()->GetWorkingPreset(); }
  // Despite its name, the manager's call returns the current preset itself, which tests compare by
  // address with Working().
  CDW_KoltEngravePreset* Current() { return Manager()->GetCurrentPresetIndex(); }
  CDW_KoltEngraveSettingsPane_General& General() { return *dialog->GeneralPane(); }

  // Runs the dialog; drive works the open window, which is then cancelled when still open.
  std::int32_t Run(const std::function<void(WindowRef)>& drive) {
    dialog = std::make_unique<CDW_KoltEngraveSettingsDialog>(nullptr, &document, &jobs, driver.get());
    // The answer is queued before DoModal because DoModal does not return until the window closes.
    // The driver runs inside that call.
    TestQueueModalAnswer([this, drive](WindowRef w) {
      drive(w);
      // The driver may already have closed the window, so Cancel is pressed only while the loop is
      // still running.
      if (dialog->IsInModalLoop()) TestHitControlByID(w, FourCC("not!"));
    });
    return dialog->DoModal(GetMainNibRef(), "IDD_ENGRAVE", nullptr, CDW_KoltEngraveSettingsDialog::kDialogId);
  }
  // The next alert or modal window is recorded by its texts and answered with the button.
  void AnswerNext(OSType button, std::vector<std::string>* texts = nullptr) {
    // The texts are filled in when the window appears, so the vector must live until then; null
    // skips recording.
    TestQueueModalAnswer([button, texts](WindowRef w) {
      if (texts) *texts = TestWindowTexts(w);
      TestHitControlByID(w, button);
    });
  }
  // A pop-up choice as a user makes it.
  void Choose(CDW_ControlDropList& list, int item, const char* command) {
    // The selection is made first, then the command is sent to the General pane, which acts on the
    // item now selected.
    ASSERT_TRUE(list.SetSelection(item));
    EXPECT_TRUE(General().OnCommand(EngraveCode(command), nullptr));
  }
  void Click(CDW_ControlCheckBox& box, bool on, const char* command) {
    box.SetChecked(on, false);
    EXPECT_TRUE(General().OnCommand(EngraveCode(command), nullptr));
  }
  static std::vector<std::string> Items(CDW_ControlDropList& drop) {
    std::vector<std::string> items;
    // An item's text can be read here only through the selection, so every item is selected in
    // turn and the earlier choice is put back at the end.
    const int selected = drop.GetSelection();
    for (int i = 0; i < drop.GetCount(); ++i) {
      CDW_String text;
      drop.SetSelection(i);
      drop.GetSelection(&text);
      items.push_back(text.GetText());
    }
    if (selected >= 0) drop.SetSelection(selected);
    return items;
  }
  // A text matches when it occurs anywhere in an entry, so part of a message is enough.
  static bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& t : texts)
      if (t.find(text) != std::string::npos) return true;
    return false;
  }

  // Members are destroyed in reverse order, so the order here matters: the home folder outlasts
  // everything else, the driver goes before the cutter that made it, and the dialog goes before
  // the document, jobs and driver it points to.
  StartupTestHome home;
  std::string presetsRoot;
  CDW_KoltCutter_QelEngraver cutter;
  std::unique_ptr<CDW_KoltDevice> driver;
  TDW_KoltDocument document;
  TDW_CutJobList jobs;
  std::vector<std::unique_ptr<CDW_KoltObject>> objects;
  CDW_KoltObject* red = nullptr;
  CDW_KoltObject* blue = nullptr;
  std::unique_ptr<CDW_KoltEngraveSettingsDialog> dialog;
};

}  // namespace kolt::test
