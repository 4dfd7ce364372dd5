/*
 * Runs the test-cut dialog, the add-preset dialogs and the pen and blade prompts on fake cutters,
 * drivers and hosts, and checks what reaches the tool settings, the preset managers and the preset
 * files. A dialog test queues an answer, calls DoModal, and works the controls from inside that
 * answer while the modal loop runs. A control is first set silently and its command is then sent
 * by hand, so a test can tell the two effects apart. The fixture sends preset files to a temporary
 * folder of its own, and each answer has to close its window or DoModal does not return.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "base/LanguageBundles.h"
#include "cutting/ui/CDW_KoltCutAddBladePreset4Dialog.h"
#include "cutting/ui/CDW_KoltCutAddPreset4Dialog.h"
#include "cutting/ui/CDW_KoltCutHost.h"
#include "cutting/ui/CDW_KoltCutterTestCutDialog.h"
#include "cutting/ui/CDW_KoltInsertBladeDialog4.h"
#include "cutting/ui/CDW_KoltInsertPenSpDialog4.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "framework/Alerts.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppData.h"
#include "windowing/ControlDefinitions.h"
#include "windowing/ControlTestHooks.h"
#include "windowing/HIView.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace material_controls_test {

using Material = CDW_KoltCutMaterialPreset;
using Holder = CDW_KoltBladePreset;
using Controls = CDW_KoltCutSettingsMaterialControls4;

// The capability test below shows what some of these bits control: 0x10 the holder list, 1u << 25
// the speed slider and 1u << 26 the pressure slider. Tests clear single bits from this set to make
// a group disappear.
constexpr std::uint32_t kQelFlags =
    0x10 | 0x20 | 0x40 | (1u << 22) | (1u << 23) | (1u << 24) | (1u << 25) | (1u << 26);

// A model with small tables of its own.
class FakeSettings : public CDW_KoltCutterSettings {
 public:
  explicit FakeSettings(CDW_KoltCutter* owner) : CDW_KoltCutterSettings(owner, "Fake") {}
  void FillBladeOffsetList(std::vector<std::string>& list) override {
    list = {"0.0", "0.25 mm", "0.5 mm", "0.75 mm"};
  }
  void FillOvercutList(std::vector<std::string>& list) override { list = {"0.0", "0.5 mm", "1.0 mm"}; }
  void FillQualityList(std::vector<std::string>& list) override { list = {"Fine", "Draft"}; }
  void FillExtraListA(std::vector<std::string>& list) override { list = {"1", "2", "3", "4", "5"}; }
  void FillExtraListB(std::vector<std::string>& list) override { list = {"1", "2", "3", "4", "5"}; }
  // Has to agree with the texts of FillBladeOffsetList: index 2 is 0.25 * 2 = 0.5 mm, the third
  // entry. The add-preset dialog shows the result as "0.50 mm".
  double BladeOffsetIndexToMm(int index) override { return 0.25 * index; }
  // The same pairing for FillOvercutList: index 2 is 0.5 * 2 = 1.0 mm, its last entry.
  double OvercutIndexToMm(int index) override { return 0.5 * index; }
};

// A cutter without a real device. Its unfiltered material list has the standard presets Vinyl,
// Card and Marker in rows 0 to 2, then the custom preset in row 3, with user presets after it.
// Tests compute rows from GetStandardCount, so they still hold when the pen preset is left out.
class FakeCutter : public CDW_KoltCutter {
 public:
  explicit FakeCutter(bool withPenPreset = true, std::uint32_t caps = kQelFlags, std::uint32_t caps2 = 0) {
    capabilityFlags = caps;
    capabilityFlags2 = caps2;
    settings.SetPresetFileNames("Fake");
    settings.AddDefaultBladePresets();  // "Blade" (cut) and "Pen" (draw)
    CDW_KoltCutMaterialPresetManager& m = settings.materialPresets;
    // The numbers are speed, then pressure: Vinyl is 5 and 7, Card 3 and 20, Marker 4 and 2. Tests
    // compare against these values, so a change here has to be carried into them.
    m.AddStandard(new Material("Vinyl", 5, 7, Material::kTypeCut), true);
    m.AddStandard(new Material("Card", 3, 20, Material::kTypeCut), false);
    if (withPenPreset) m.AddStandard(new Material("Marker", 4, 2, Material::kTypeDraw), false);
    // Gives each test the same starting point, with filter kind 0 and the first row selected. The
    // prompts later switch the filter to pen or blade presets.
    m.FilterByToolKind(0);
    m.SelectAt(0);
  }
  // The failed test cut expects this 7 as the kind in the host's error report.
  int GetKind() const override { return 7; }
  // The tests hand a driver, or none, straight to the dialog, so the cutter itself has no device
  // to make.
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }

  FakeSettings settings{this};
};

// Stands in for the machine during a test cut: it counts the requests and answers each with the
// result chosen at construction.
class FakeDriver : public CDW_KoltDevice {
 public:
  explicit FakeDriver(bool succeeds) : succeeds_(succeeds) {}
  bool TestCut(TDW_KoltDocument* doc) override {
    ++testCuts;
    lastDocument = doc;
    // Set on failure alone. The dialog is expected to pass exactly this code on to the host, so it
    // must differ from the driver's no-error state.
    if (!succeeds_) error = kErrorWriteFailed;
    return succeeds_;
  }
  int testCuts = 0;
  TDW_KoltDocument* lastDocument = nullptr;

 private:
  bool succeeds_;
};

struct ReportedError {
  std::int32_t kind, error;
  WindowRef parent;
};

// The host a dialog reports to. It refuses to run further dialogs and keeps just what the tests
// look at: the reported errors and the codes with which dialogs closed.
class FakeHost : public CDW_KoltCutHost {
 public:
  TDW_KoltDocument* GetDocument() override { return nullptr; }
  TDW_KoltPage* GetCurrentPage() override { return nullptr; }
  WindowRef GetMainWindowRef() override { return nullptr; }
  bool RunCutDialog(CDW_Dialog*) override { return false; }
  bool RunCutterSettingsDialog(CDW_Dialog*) override { return false; }
  bool RunTestCutDialog(CDW_Dialog*) override { return false; }
  bool RunPrintCutDialogSp2(CDW_Dialog*) override { return false; }
  bool RunPrintCutDialogSp4(CDW_Dialog*) override { return false; }
  bool RunCalibrateDialog(CDW_Dialog*) override { return false; }
  bool RunCalibrateEditDialog(CDW_Dialog*) override { return false; }
  bool RunCalibrateEditKnkDialog(CDW_Dialog*) override { return false; }
  bool RunCalibrateAutoDialog(CDW_Dialog*) override { return false; }
  bool RunSetOriginDialog(CDW_Dialog*) override { return false; }
  bool RunReplaceToolDialog(CDW_Dialog*) override { return false; }
  bool BuildColorJobs(TDW_KoltDocument*, TDW_CutJobList&, double, double, double, double) override {
    return false;
  }
  bool FinishJob() override { return true; }
  void ReportJobError(std::int32_t kind, std::int32_t error, WindowRef parent) override {
    // The parent window is kept as well, so that a test can check that the error would appear over
    // the dialog that caused it.
    reported.push_back({kind, error, parent});
  }
  void ShowCutterNotFound(std::int32_t, WindowRef) override {}
  bool ShowCutterManager() override { return false; }
  void OnDialogClosed(std::uint32_t code) override { closed.push_back(code); }

  std::vector<ReportedError> reported;
  std::vector<std::uint32_t> closed;
};

std::string MaterialText(int id) { return CDW_String(id).GetText(); }

std::string Text(CDW_ControlStaticText& text) {
  CDW_String out;
  text.GetText(out);
  return out.GetText();
}

std::string BoxText(CDW_ControlEditBox& box) { return box.GetWholeText(); }

// Sends the command a control would send on a user's action. Setting a selection or a slider value
// from code does not do this, so tests call it after each such change when they want the dialog to
// react.
void Command(CDW_Dialog& dialog, std::uint32_t id) { dialog.OnCommand(id, nullptr); }

// Types into a control of a window no test object holds.
void SetWindowText(WindowRef window, std::uint32_t signature, std::int32_t dialogId, const char* text) {
  // Finds the control by signature and dialog id, because the add window is created inside another
  // dialog and the test has no object for it. A failed ASSERT returns from this helper alone; the
  // calling test runs on.
  ControlRef control = nullptr;
  const ControlID id{signature, dialogId};
  ASSERT_EQ(GetControlByID(window, &id, &control), noErr);
  CDW_Control wrapper;
  ASSERT_TRUE(wrapper.Attach(control));
  wrapper.SetTitle(text);
}

// A file that cannot be opened gives an empty string. A check that a name is absent would then
// pass by itself, so it needs a second check for a name that must be there.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Opens the interface bundle for each test and gives it an empty preset folder, so that saving
// presets neither touches the user's files nor carries over into the next test.
class MaterialControls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    // The test's name is part of the folder name, so two tests of this fixture do not share preset
    // files.
    folder_ = std::filesystem::temp_directory_path() /
              ("material_controls_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The same name can come up again in a later run, and a run that was broken off skips
    // TearDown. Old files are therefore cleared before the folder is made.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    // Must come before a dialog saves presets, since this entry decides where the preset files are
    // written.
    GetOrCreateAppData(0)->paths[kAppFolderPresets] = CDW_FilePath(folder_.string().c_str());
  }
  void TearDown() override {
    // Answers that were queued but not used would otherwise be given to the first modal window of
    // the next test.
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    ResetAppDataRegistry();
    // Removed last, after the windows are gone and the application data that names this folder has
    // been reset.
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path MaterialFile(FakeCutter& cutter) const {
    return folder_ / cutter.settings.materialPresetFileName.GetText();
  }
  std::filesystem::path BladeFile(FakeCutter& cutter) const {
    return folder_ / cutter.settings.bladePresetFileName.GetText();
  }
  // Runs the test-cut dialog with body inside its modal loop; body closes it.
  std::int32_t RunTestCut(CDW_KoltCutterTestCutDialog& dialog, const std::function<void(WindowRef)>& body) {
    // Queued first, because DoModal blocks until the body has closed the window.
    TestQueueModalAnswer(body);
    return dialog.DoModal(GetMainNibRef(), "IDD_TEST_CUT4_QEL", nullptr,
                          CDW_KoltCutterTestCutDialog::kDialogId);
  }

  std::filesystem::path folder_;
};

// --- Material selection, sliders and the custom preset -------------------------------------------

TEST_F(MaterialControls, SliderSwitchesToCustomAndSelectingAPresetNeverDoes) {
  // Follows the selection through three actions: picking Card, moving a slider away from its
  // value, and moving a slider to the value the selected preset already has. Only the second may
  // lead to the custom row.
  FakeCutter cutter;
  CDW_KoltCutterTestCutDialog dialog(nullptr, &cutter, nullptr, 0);
  CDW_KoltCutterSettingsToolData& tool = cutter.settings.tool;
  // The custom preset comes right after the standard ones, so with three of them its row is 3.
  const int custom = cutter.settings.materialPresets.GetStandardCount();
  RunTestCut(dialog, [&](WindowRef) {
    // Picking a preset puts its values into the tool and the sliders, and stays on the preset.
    dialog.materialList.SetSelection(1);
    Command(dialog, FourCC("mMat"));
    EXPECT_EQ(dialog.materialList.GetSelection(), 1);
    EXPECT_EQ(tool.speed, 3);
    EXPECT_EQ(tool.pressure, 20);
    EXPECT_EQ(dialog.speedSlider.GetValue(), 3);
    EXPECT_EQ(Text(dialog.speedText), "3");
    EXPECT_EQ(tool.GetMaterialPreset(), cutter.settings.materialPresets.GetStandardAt(1));
    EXPECT_FALSE(dialog.removeButton.IsVisible());
    // The add button shows its picture: a green plus on a clear ground.
    EXPECT_EQ(TestButtonContentPixel(dialog.addButton.GetControl(), 12, 12), 0xFF2E7D32u);
    EXPECT_EQ(TestButtonContentPixel(dialog.addButton.GetControl(), 0, 0), 0u);
    // Moving a slider goes to the custom preset, which takes the value; the standard one keeps its own.
    dialog.speedSlider.SetValue(8, false);
    // Card has speed 3, so 8 is a change: the selection goes from row 1 to row 3 and the custom
    // preset takes the 8. The standard preset must still read 3, or one slider move would alter it
    // for good.
    Command(dialog, FourCC("slSp"));
    EXPECT_EQ(dialog.materialList.GetSelection(), custom);
    EXPECT_EQ(tool.speed, 8);
    EXPECT_EQ(cutter.settings.materialPresets.GetCustom(nullptr)->speed, 8);
    EXPECT_EQ(cutter.settings.materialPresets.GetStandardAt(1)->speed, 3);
    EXPECT_EQ(Text(dialog.speedText), "8");
    // A slider left at the preset's value changes nothing.
    dialog.materialList.SetSelection(0);
    Command(dialog, FourCC("mMat"));
    // Vinyl's own pressure is 7, so this command brings no change and the selection has to stay on
    // row 0.
    dialog.pressureSlider.SetValue(7, false);
    Command(dialog, FourCC("slPr"));
    EXPECT_EQ(dialog.materialList.GetSelection(), 0);
    EXPECT_TRUE(TestHitControlByID(dialog.GetWindow(), FourCC("ok  ")));
  });
}

// With a tool count of 1 the label, the list and the multi-tool flag are all off; with 2 they are
// all on. The visibility is read inside the answer, while the window exists.
TEST_F(MaterialControls, ToolListShowsOnlyForSeveralTools) {
  for (int tools : {1, 2}) {
    SCOPED_TRACE(tools);
    FakeCutter cutter;
    cutter.settings.toolCount = tools;
    CDW_KoltCutterTestCutDialog dialog(nullptr, &cutter, nullptr, 0);
    bool labelShown = false, listShown = false;
    RunTestCut(dialog, [&](WindowRef w) {
      labelShown = dialog.toolLabel.IsVisible();
      listShown = dialog.toolList.IsVisible();
      TestHitControlByID(w, FourCC("not!"));
    });
    EXPECT_EQ(labelShown, tools == 2);
    EXPECT_EQ(listShown, tools == 2);
    EXPECT_EQ((dialog.flags & Controls::kFlagMultiTool) != 0, tools == 2);
  }
}

TEST_F(MaterialControls, DepthLabelsFollowThePassesOfTheCustomPresetAndThePassesList) {
  FakeCutter cutter(true, kQelFlags, Controls::kFlag2Depths);
  CDW_KoltCutterTestCutDialog dialog(nullptr, &cutter, nullptr, 0);
  const int custom = cutter.settings.materialPresets.GetStandardCount();
  RunTestCut(dialog, [&](WindowRef w) {
    // Entry i stands for i + 1 passes, so the ten entries cover 1 to 10.
    EXPECT_EQ(dialog.passesList.GetCount(), 10);
    for (int passes : {1, 3}) {
      SCOPED_TRACE(passes);
      cutter.settings.tool.passes = passes;
      // The custom preset is given one pass in both turns. In the second turn the tool has 3, and
      // the label text 1343 and the second depth list are expected all the same, so it is the
      // tool's count that decides.
      cutter.settings.materialPresets.GetCustom(nullptr)->SetPasses(1, true);
      dialog.materialList.SetSelection(custom);
      Command(dialog, FourCC("mMat"));
      EXPECT_EQ(Text(dialog.depthLabel1), MaterialText(passes == 1 ? 1342 : 1343));
      EXPECT_EQ(dialog.endDepthList.IsVisible(), passes != 1);
      EXPECT_EQ(dialog.depthLabel2.IsVisible(), passes != 1);
    }
    // Entry 0 of the passes list is one pass: the second depth list goes.
    dialog.passesList.SetSelection(4);
    // Entry 4 gives 4 + 1 = 5 passes, which keeps the second depth list in view and is stored in
    // the tool at once.
    Command(dialog, FourCC("mMul"));
    EXPECT_TRUE(dialog.endDepthList.IsVisible());
    EXPECT_EQ(cutter.settings.tool.passes, 5);
    dialog.passesList.SetSelection(0);
    Command(dialog, FourCC("mMul"));
    EXPECT_FALSE(dialog.endDepthList.IsVisible());
    EXPECT_EQ(cutter.settings.tool.passes, 1);
    TestHitControlByID(w, FourCC("ok  "));
  });
}

// --- Removing and adding material presets ---------------------------------------------------------

TEST_F(MaterialControls, RemovingAUserPresetWritesTheFileAtOnce) {
  FakeCutter cutter;
  CDW_KoltCutMaterialPresetManager& m = cutter.settings.materialPresets;
  m.AddUser(new Material("Keep", 2, 2, Material::kTypeCut), 0);
  m.AddUser(new Material("Gone", 2, 2, Material::kTypeCut), 0);
  m.Refilter();
  // Clears the mark left by adding the two presets, so that writing the file has to come from the
  // removal that follows.
  m.SetChanged(false);
  const int custom = m.GetStandardCount();
  CDW_KoltCutterTestCutDialog dialog(nullptr, &cutter, nullptr, 0);
  RunTestCut(dialog, [&](WindowRef w) {
    // "Keep" sorts first (descending names), "Gone" second.
    dialog.materialList.SetSelection(custom + 2);
    // The custom preset is in row 3, "Keep" in row 4 and "Gone" in row 5, which is custom + 2.
    Command(dialog, FourCC("mMat"));
    EXPECT_TRUE(dialog.removeButton.IsVisible());
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bRem")));
    // After the removal the selection falls back to the custom row. Five rows are left, three
    // standard ones, the custom one and "Keep", and the remove button goes because the custom
    // preset cannot be removed.
    EXPECT_EQ(dialog.materialList.GetSelection(), custom);
    EXPECT_EQ(dialog.materialList.GetCount(), custom + 2);
    EXPECT_FALSE(dialog.removeButton.IsVisible());
    TestHitControlByID(w, FourCC("ok  "));
  });
  const std::string file = ReadFile(MaterialFile(cutter));
  // Finding "Keep" proves that the file was really written. Without this check, a missing file
  // would also satisfy the next line.
  EXPECT_NE(file.find("Keep"), std::string::npos);
  EXPECT_EQ(file.find("Gone"), std::string::npos);
  EXPECT_EQ(m.GetUserCount(), 1);
}

// Adds a preset through the real button, first with an empty name and then with one value
// unticked. It then adds the same name again in capitals, once declined and once accepted.
TEST_F(MaterialControls, AddPresetStoresTheTickedValuesAndReplacesOnlyAfterTheQuestion) {
  FakeCutter cutter;
  CDW_KoltCutMaterialPresetManager& m = cutter.settings.materialPresets;
  CDW_KoltCutterTestCutDialog dialog(nullptr, &cutter, nullptr, 0);
  std::vector<std::string> addTexts;
  RunTestCut(dialog, [&](WindowRef w) {
    // Both moves go into the custom preset, whose speed 9 and pressure 4 are then what the add
    // window offers to store.
    dialog.speedSlider.SetValue(9, false);
    Command(dialog, FourCC("slSp"));
    dialog.pressureSlider.SetValue(4, false);
    Command(dialog, FourCC("slPr"));
    // First: an empty name is refused, then "Foam" without its speed.
    TestQueueModalAnswer([&](WindowRef add) {
      addTexts = TestWindowTexts(add);
      // Queued before the OK below, because the alert runs its own modal loop inside that hit.
      // Without an answer waiting for it, the hit would not return.
      TestQueueModalHit(FourCC("ok  "));  // the error alert
      SetWindowText(add, FourCC("eNam"), CDW_KoltCutAddPreset4Dialog::kDialogId, "");
      EXPECT_TRUE(TestHitControlByID(add, FourCC("ok  ")));
      EXPECT_EQ(TestPendingModalAnswers(), 0);  // the alert came and went; the window stays
      SetWindowText(add, FourCC("eNam"), CDW_KoltCutAddPreset4Dialog::kDialogId, "Foam");
      EXPECT_TRUE(TestHitControlByID(add, FourCC("cSpd")));  // untick the speed
      EXPECT_TRUE(TestHitControlByID(add, FourCC("ok  ")));
    });
    // Opens the add window and returns after that window has closed, so the answer above has run
    // completely by the next line.
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bAdd")));
    TestHitControlByID(w, FourCC("ok  "));
  });
  ASSERT_EQ(m.GetUserCount(), 1);
  const Material* foam = m.GetUserAt(0);
  EXPECT_EQ(foam->name, "Foam");
  // The speed was unticked, so the preset has no speed of its own, while pressure was left ticked
  // and keeps the slider's 4.
  EXPECT_FALSE(foam->Has(Material::kHasSpeed));
  EXPECT_TRUE(foam->Has(Material::kHasPressure));
  EXPECT_EQ(foam->pressure, 4);
  EXPECT_EQ(m.GetCurrent(nullptr), foam);
  EXPECT_NE(ReadFile(MaterialFile(cutter)).find("Foam"), std::string::npos);

  // Selecting it later leaves the tool's speed as it was.
  CDW_KoltCutterTestCutDialog again(nullptr, &cutter, nullptr, 0);
  RunTestCut(again, [&](WindowRef w) {
    // Written straight into the tool, with 6 chosen to differ from the earlier 9. Selecting "Foam"
    // must leave it alone, since that preset has no speed, but must bring in the pressure 4.
    cutter.settings.tool.speed = 6;
    // Rows 0 to 2 are standard and row 3 is custom, so the first user preset is in row 4, which is
    // GetStandardCount() + 1.
    again.materialList.SetSelection(m.GetStandardCount() + 1);
    Command(again, FourCC("mMat"));
    EXPECT_EQ(cutter.settings.tool.speed, 6);
    EXPECT_EQ(cutter.settings.tool.pressure, 4);
    EXPECT_TRUE(again.removeButton.IsVisible());
    // The same name in other letters asks; declining keeps the dialog, accepting replaces.
    for (std::int32_t answer : {kAlertResultCancel, kAlertResultOk}) {
      TestQueueModalAnswer([&, answer](WindowRef add) {
        SetWindowText(add, FourCC("eNam"), CDW_KoltCutAddPreset4Dialog::kDialogId, "FOAM");
        // The alert's result codes are also the ids of its buttons, so the expected answer can be
        // used directly as the control to hit.
        TestQueueModalHit(static_cast<OSType>(answer));
        EXPECT_TRUE(TestHitControlByID(add, FourCC("ok  ")));
        // Declining closes the question alone. The add window is still up and has to be cancelled
        // here, or its modal loop would go on.
        if (answer == kAlertResultCancel) {
          EXPECT_TRUE(TestHitControlByID(add, FourCC("not!")));
        }
      });
      // The two turns use different speeds, 3 when declined and 2 when accepted. A final speed of
      // 2 can therefore come from the accepted turn alone.
      again.speedSlider.SetValue(answer == kAlertResultOk ? 2 : 3, false);
      Command(again, FourCC("slSp"));
      EXPECT_TRUE(TestHitControlByID(w, FourCC("bAdd")));
      EXPECT_EQ(m.GetUserCount(), 1);
    }
    TestHitControlByID(w, FourCC("ok  "));
  });
  ASSERT_EQ(m.GetUserCount(), 1);
  // The accepted replacement brings its own spelling, so "Foam" has become "FOAM". Holder presets
  // differ here: they keep the old name when they are replaced.
  EXPECT_EQ(m.GetUserAt(0)->name, "FOAM");
  EXPECT_EQ(m.GetUserAt(0)->speed, 2);
  EXPECT_FALSE(addTexts.empty());
}

// The dialog is opened directly on a preset that holds list indexes, to check that the user sees
// lengths while the stored preset still holds the index.
TEST_F(MaterialControls, AddPresetDialogShowsAnOffsetIndexInMillimetresAndStoresTheIndex) {
  FakeCutter cutter;
  CDW_KoltCutMaterialPresetManager& m = cutter.settings.materialPresets;
  auto* preset = new Material();
  preset->name = "Felt";
  preset->SetBladeOffsetIndex(2, true);
  preset->SetOvercutIndex(1, true);
  // Limits the rows the window offers to these two, which is why the passes check box is expected
  // to be hidden.
  preset->offeredFields = Material::kHasOffsetIndex | Material::kHasOvercutIndex;
  CDW_KoltCutAddPreset4Dialog dialog(nullptr, &cutter, &m, preset);
  std::string offset, overcut, type;
  // Starts as true so that the check for false fails if the answer never ran.
  bool passesShown = true;
  TestQueueModalAnswer([&](WindowRef w) {
    // Offset index 2 is shown as 0.25 * 2 = 0.50 mm and overcut index 1 as 0.5 * 1 = 0.50 mm. The
    // equal texts come from two different conversions.
    offset = Text(dialog.values[3]);
    overcut = Text(dialog.values[4]);
    type = Text(dialog.typeText);
    passesShown = dialog.checks[5].IsVisible();
    EXPECT_TRUE(TestHitControlByID(w, FourCC("cOvr")));  // leave the overcut out
    EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  });
  EXPECT_EQ(
      dialog.DoModal(GetMainNibRef(), "IDD_CUT_ADD_PRESET4", nullptr, CDW_KoltCutAddPreset4Dialog::kDialogId),
      kDialogResultOk);
  EXPECT_EQ(offset, "0.50 mm");
  EXPECT_EQ(overcut, "0.50 mm");
  EXPECT_EQ(type, MaterialText(1060));
  EXPECT_FALSE(passesShown);
  ASSERT_EQ(m.GetUserCount(), 1);
  // An exact comparison of the whole mask: the unticked overcut must be gone and no other field
  // may have slipped in.
  EXPECT_EQ(m.GetUserAt(0)->presentFields, Material::kHasOffsetIndex);
  EXPECT_EQ(m.GetUserAt(0)->bladeOffsetIndex, 2);
  // After OK the preset is the manager's, and the dialog must no longer refer to it.
  EXPECT_EQ(dialog.GetPreset(), nullptr);

  // Cancel leaves the manager alone.
  CDW_KoltCutAddPreset4Dialog cancelled(nullptr, &cutter, &m,
                                        new Material("Other", 1, 1, Material::kTypeCut));
  TestQueueModalHit(FourCC("not!"));
  EXPECT_EQ(cancelled.DoModal(GetMainNibRef(), "IDD_CUT_ADD_PRESET4", nullptr,
                              CDW_KoltCutAddPreset4Dialog::kDialogId),
            kDialogResultCancel);
  // The count is still 1, so cancelling added nothing and left "Felt" in place.
  EXPECT_EQ(m.GetUserCount(), 1);
}

TEST_F(MaterialControls, AddHolderPresetDialogShowsTheOvercutIndexAloneAndReplacesByName) {
  FakeCutter cutter;
  CDW_KoltBladePresetManager& h = cutter.settings.bladePresets;
  // The field mask names the overcut alone. Index 2 is shown as 0.5 * 2 = 1.00 mm, while the
  // offset's 0 does not count as a value and its text stays empty.
  auto* preset = new Holder("Deep", 0, 2, Holder::kHasOvercutIndex, Holder::kKindCut);
  CDW_KoltCutAddBladePreset4Dialog dialog(nullptr, &cutter, &h, preset);
  // The expected offset text is empty, so the variable starts with something else; otherwise an
  // answer that never ran would pass.
  std::string offset = "unset", overcut;
  TestQueueModalAnswer([&](WindowRef w) {
    offset = Text(dialog.offsetText);
    overcut = Text(dialog.overcutText);
    EXPECT_EQ(dialog.typeList.GetCount(), 2);
    EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  });
  EXPECT_EQ(dialog.DoModal(GetMainNibRef(), "IDD_CUT_ADD_BLADE_PRESET4", nullptr,
                           CDW_KoltCutAddBladePreset4Dialog::kDialogId),
            kDialogResultOk);
  EXPECT_EQ(overcut, "1.00 mm");
  EXPECT_EQ(offset, "");
  ASSERT_EQ(h.GetUserCount(), 1);
  // A newly added holder preset also becomes the selected one.
  EXPECT_EQ(h.GetSelected(nullptr), h.GetUserAt(0));

  // The name differs from "Deep" in its capital letter alone, which is enough to count as the same
  // preset and raise the question before replacing.
  auto* second = new Holder("deep", 0, 1, Holder::kHasOvercutIndex, Holder::kKindCut);
  CDW_KoltCutAddBladePreset4Dialog replace(nullptr, &cutter, &h, second);
  TestQueueModalAnswer([&](WindowRef w) {
    TestQueueModalHit(FourCC("ok  "));
    // Entry 1 of the type list is the draw kind, so the replacement changes the kind as well as
    // the overcut.
    replace.typeList.SetSelection(1);
    EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  });
  EXPECT_EQ(replace.DoModal(GetMainNibRef(), "IDD_CUT_ADD_BLADE_PRESET4", nullptr,
                            CDW_KoltCutAddBladePreset4Dialog::kDialogId),
            kDialogResultOk);
  ASSERT_EQ(h.GetUserCount(), 1);
  EXPECT_EQ(h.GetUserAt(0)->overcutIndex, 1);
  EXPECT_EQ(h.GetUserAt(0)->kind, Holder::kKindDraw);
  // Replacing takes over the values but not the spelling: overcut index 1 and the draw kind are
  // new, and the name is still "Deep".
  EXPECT_EQ(h.GetUserAt(0)->name, "Deep");
}

// --- Holder, offsets and typed values -------------------------------------------------------------

TEST_F(MaterialControls, ADrawHoldersIndexGoesIntoTheCustomDrawPresetNeverIntoAUserPreset) {
  // An offset picked in the list first looks for a preset that holds that index. If there is none,
  // it goes into the custom preset of the selected holder's kind, so neither the standard nor the
  // user presets are changed by it.
  FakeCutter cutter;
  CDW_KoltBladePresetManager& h = cutter.settings.bladePresets;
  // Holders given by list indexes, as the Qel models give them.
  h.Clear();
  const std::int32_t indexes = Holder::kHasOffsetIndex | Holder::kHasOvercutIndex;
  h.AddStandard(new Holder("Blade", 0, 0, indexes, Holder::kKindCut), true);
  h.AddStandard(new Holder("Pen", 0, 0, indexes, Holder::kKindDraw), false);
  // Its offset index 1 is the one match the last step looks for; the steps before use 3 and 2,
  // which no preset holds.
  h.AddUser(new Holder("User", 1, 0, indexes, Holder::kKindCut));
  CDW_KoltCutterTestCutDialog dialog(nullptr, &cutter, nullptr, 0);
  RunTestCut(dialog, [&](WindowRef w) {
    dialog.holderList.SetSelection(1);  // the standard "Pen"
    Command(dialog, FourCC("mHol"));
    dialog.bladeOffsetList.SetSelection(3);
    Command(dialog, FourCC("mBof"));
    // With the draw holder selected, index 3 goes into the custom draw preset. The user preset
    // keeps its 1 and the custom cut preset its 0, so nothing was written to the wrong kind.
    EXPECT_EQ(h.GetUserAt(0)->bladeOffsetIndex, 1);
    EXPECT_EQ(h.GetCustomCut()->bladeOffsetIndex, 0);
    EXPECT_EQ(h.GetCustomDraw()->bladeOffsetIndex, 3);
    EXPECT_TRUE(h.GetCustomDraw()->Has(Holder::kHasOffsetIndex));
    EXPECT_EQ(cutter.settings.tool.GetBladePreset(), h.GetCustomDraw());
    EXPECT_EQ(cutter.settings.tool.bladeOffsetIndex, 3);
    // A blade holder's index not found goes into the custom cut preset.
    dialog.holderList.SetSelection(0);
    Command(dialog, FourCC("mHol"));
    dialog.bladeOffsetList.SetSelection(2);
    Command(dialog, FourCC("mBof"));
    EXPECT_EQ(h.GetCustomCut()->bladeOffsetIndex, 2);
    EXPECT_EQ(cutter.settings.tool.GetBladePreset(), h.GetCustomCut());
    // The custom row follows the two standard holders, so it is row 2.
    EXPECT_EQ(dialog.holderList.GetSelection(), h.GetStandardCount());
    // An index a user preset holds selects that preset.
    dialog.bladeOffsetList.SetSelection(1);
    Command(dialog, FourCC("mBof"));
    EXPECT_EQ(cutter.settings.tool.GetBladePreset(), h.GetUserAt(0));
    EXPECT_TRUE(dialog.removeHolderButton.IsVisible());
    TestHitControlByID(w, FourCC("ok  "));
  });
  // Selecting the user preset by its index must not have written to it either.
  EXPECT_EQ(h.GetUserAt(0)->bladeOffsetIndex, 1);
}

TEST_F(MaterialControls, ADrawMaterialPresetWithAMissingHolderTakesTheCustomDrawPreset) {
  FakeCutter cutter;
  CDW_KoltBladePresetManager& h = cutter.settings.bladePresets;
  // A user holder of the right kind but with another name. It is there to show that a missing name
  // does not simply lead to some other draw holder.
  h.AddUser(new Holder("Zeta", 1, 0, Holder::kHasOffsetIndex, Holder::kKindDraw));
  CDW_KoltCutMaterialPresetManager& m = cutter.settings.materialPresets;
  auto* drawn = new Material("Sketch", 2, 2, Material::kTypeDraw);
  // No holder has this name, and the next line marks it as a user holder, so the lookup fails. The
  // field bit below makes the preset claim a holder in the first place.
  drawn->holderName = "Gone";
  drawn->holderIsStandard = false;
  drawn->presentFields |= Material::kHasHolder;
  m.AddUser(drawn, 0);
  m.Refilter();
  CDW_KoltCutterTestCutDialog dialog(nullptr, &cutter, nullptr, 0);
  RunTestCut(dialog, [&](WindowRef w) {
    dialog.holderList.SetSelection(1);  // a draw holder is selected
    Command(dialog, FourCC("mHol"));
    // The manager's index is also the row in the material list, which spares the test from working
    // out where the user preset was sorted.
    dialog.materialList.SetSelection(m.IndexOf(drawn));
    Command(dialog, FourCC("mMat"));
    EXPECT_EQ(cutter.settings.tool.GetBladePreset(), h.GetCustomDraw());
    EXPECT_NE(cutter.settings.tool.GetBladePreset(), h.GetUserAt(0));
    // The missing holder is replaced on the tool alone; the material selection stays on the preset
    // and does not fall back to the custom one.
    EXPECT_EQ(dialog.materialList.GetSelection(), m.IndexOf(drawn));
    TestHitControlByID(w, FourCC("ok  "));
  });
}

// Choosing the pen while a cut preset is selected cannot keep that preset, so the selection moves
// to the custom row and the custom preset becomes a draw preset. The controls that belong to one
// kind of holder follow.
TEST_F(MaterialControls, DrawHolderOnACutPresetMakesTheCustomPresetADrawPreset) {
  FakeCutter cutter;
  CDW_KoltCutMaterialPresetManager& m = cutter.settings.materialPresets;
  CDW_KoltCutterTestCutDialog dialog(nullptr, &cutter, nullptr, 0);
  RunTestCut(dialog, [&](WindowRef w) {
    dialog.materialList.SetSelection(0);
    Command(dialog, FourCC("mMat"));
    dialog.holderList.SetSelection(1);
    Command(dialog, FourCC("mHol"));
    EXPECT_EQ(dialog.materialList.GetSelection(), m.GetStandardCount());
    EXPECT_EQ(m.GetCustom(nullptr)->type, Material::kTypeDraw);
    // A pen offers two holder modes and a blade three, so the row numbers used further down are
    // valid for the blade alone.
    EXPECT_EQ(dialog.holderModeList.GetCount(), 2);
    EXPECT_TRUE(dialog.penOptionBox.IsVisible());
    EXPECT_FALSE(dialog.bladeOffsetList.IsVisible());
    // Back to the blade: three modes, no pen option.
    dialog.holderList.SetSelection(0);
    Command(dialog, FourCC("mHol"));
    EXPECT_EQ(dialog.holderModeList.GetCount(), 3);
    EXPECT_FALSE(dialog.penOptionBox.IsVisible());
    // Row 0 lets the job decide and also sets the tool to ask for blade or pen. Row 2 fixes the
    // blade and sets forceCutDraw, so one list drives several fields of the tool.
    dialog.holderModeList.SetSelection(0);
    Command(dialog, FourCC("mAut"));
    EXPECT_EQ(cutter.settings.tool.holderKind, CDW_KoltCutterSettingsToolData::kHolderByJob);
    EXPECT_TRUE(cutter.settings.tool.promptBladeOrPen);
    dialog.holderModeList.SetSelection(2);
    Command(dialog, FourCC("mAut"));
    EXPECT_EQ(cutter.settings.tool.holderKind, CDW_KoltCutterSettingsToolData::kHolderBlade);
    EXPECT_TRUE(cutter.settings.tool.forceCutDraw);
    TestHitControlByID(w, FourCC("ok  "));
  });
}

TEST_F(MaterialControls, TypedOvercutIsRoundedKeptAndMovesToTheCustomPreset) {
  // Exchanges the bits for the offset and overcut lists for those that give typed boxes, so that a
  // length can be entered as text.
  FakeCutter cutter(true, (kQelFlags & ~((1u << 23) | (1u << 24))) | 0x400 | 0x800);
  CDW_KoltCutMaterialPresetManager& m = cutter.settings.materialPresets;
  // At 1016 units per inch one unit is 0.025 mm, so these 10 units are 0.25 mm. The typed value
  // has to differ from this to leave the preset.
  m.GetStandardAt(0)->SetOvercut(10, true);
  CDW_KoltCutterTestCutDialog dialog(nullptr, &cutter, nullptr, 0);
  RunTestCut(dialog, [&](WindowRef w) {
    dialog.materialList.SetSelection(0);
    Command(dialog, FourCC("mMat"));
    EXPECT_EQ(dialog.materialList.GetSelection(), 0);
    dialog.overcutBox.SetText("0.51", false);
    // The second argument is the box whose text is read. The result tells whether that control
    // belongs to this group, not whether a value was stored.
    EXPECT_TRUE(dialog.OnFocusChange(nullptr, dialog.overcutBox.GetControl()));
    // 0.51 mm at 1016 units per inch is 20.4 units: 20 kept, shown again as 0.50 mm.
    EXPECT_EQ(cutter.settings.tool.overcut, 20);
    // Compares the start of the text alone, so whatever follows the number, such as a unit, does
    // not matter.
    EXPECT_EQ(BoxText(dialog.overcutBox).rfind("0.50", 0), 0u) << BoxText(dialog.overcutBox);
    // The 20 units differ from the preset's 10, so the custom preset takes over, and the standard
    // one must still hold 10.
    EXPECT_EQ(dialog.materialList.GetSelection(), m.GetStandardCount());
    EXPECT_EQ(m.GetStandardAt(0)->overcut, 10);
    // An empty box writes nothing; another control is not the group's.
    dialog.overcutBox.CDW_Control::SetTitle("");
    EXPECT_TRUE(dialog.OnFocusChange(nullptr, dialog.overcutBox.GetControl()));
    EXPECT_EQ(cutter.settings.tool.overcut, 20);
    EXPECT_FALSE(dialog.OnFocusChange(nullptr, dialog.materialList.GetControl()));
    TestHitControlByID(w, FourCC("ok  "));
  });
}

// With the setting off, the list has as many rows as there are standard holders, although a user
// holder exists. The add button is hidden too, since a preset added there could not be listed.
TEST_F(MaterialControls, WithoutCustomAndUserHolderPresetsOnlyTheStandardOnesAreListed) {
  FakeCutter cutter;
  cutter.settings.listCustomAndUserBladePresets = false;
  cutter.settings.bladePresets.AddUser(new Holder("User", 1, 0, Holder::kHasOffsetIndex, Holder::kKindCut));
  CDW_KoltCutterTestCutDialog dialog(nullptr, &cutter, nullptr, 0);
  RunTestCut(dialog, [&](WindowRef w) {
    EXPECT_EQ(dialog.holderList.GetCount(), cutter.settings.bladePresets.GetStandardCount());
    dialog.holderList.SetSelection(0);
    Command(dialog, FourCC("mHol"));
    EXPECT_FALSE(dialog.addHolderButton.IsVisible());
    TestHitControlByID(w, FourCC("ok  "));
  });
}

// --- The prompts ---------------------------------------------------------------------------------

std::int32_t RunPenPrompt(CDW_KoltInsertPenSpDialog4& dialog, const std::function<void(WindowRef)>& body) {
  // The pen prompt's counterpart of RunTestCut: the body is queued first and has to close the
  // window.
  TestQueueModalAnswer(body);
  return dialog.DoModal(GetMainNibRef(), "IDD_INSERT_PEN4", nullptr, CDW_KoltInsertPenSpDialog4::kDialogId);
}

// The pen's name and set name are searched for among the window's texts, which shows that the
// prompt tells the user which pen to insert.
TDW_Pen RedPen() {
  TDW_Pen pen;
  pen.color = 0x0000FF;
  pen.name.Set("Red");
  pen.setName.Set("Fineliners");
  return pen;
}

TEST_F(MaterialControls, PenPromptShowsOnlyThePensToolWithInactiveHolderControls) {
  FakeCutter cutter;
  cutter.settings.toolCount = 2;
  // The last argument is the tool the pen belongs to. The prompt makes it the current tool and
  // shows the tool list disabled, so the user can see it but not change it.
  CDW_KoltInsertPenSpDialog4 dialog(RedPen(), nullptr, &cutter, 1);
  std::vector<std::string> texts;
  RunPenPrompt(dialog, [&](WindowRef w) {
    texts = TestWindowTexts(w);
    EXPECT_TRUE(dialog.toolList.IsVisible());
    EXPECT_FALSE(dialog.toolList.IsEnabled());
    EXPECT_EQ(cutter.settings.currentTool, 1);
    EXPECT_TRUE(dialog.holderList.IsVisible() || dialog.holderList.GetControl() != nullptr);
    EXPECT_NE(dialog.holderList.GetControl(), nullptr);
    EXPECT_FALSE(dialog.holderList.IsEnabled());
    EXPECT_FALSE(dialog.holderModeList.IsEnabled());
    EXPECT_FALSE(dialog.penOptionBox.IsEnabled());
    // Pen presets only: "Marker" then the custom preset.
    EXPECT_EQ(dialog.materialList.GetCount(), 2);
    EXPECT_EQ(cutter.settings.tool.GetMaterialPreset(), cutter.settings.materialPresets.GetStandardAt(0));
    EXPECT_EQ(cutter.settings.tool.GetBladePreset()->kind, Holder::kKindDraw);
    EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  });
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Red"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Fineliners"), texts.end());
  // The filter is still set to pens after the prompt has closed, so code that runs later must set
  // the filter it needs.
  EXPECT_EQ(cutter.settings.materialPresets.GetFilterMode(), CDW_KoltCutMaterialPresetManager::kFilterPen);
}

TEST_F(MaterialControls, PenPromptWithoutAStandardDrawPresetUsesTheCustomPresetTypedDraw) {
  // Without "Marker" the two standard presets left are both for cutting, so the pen prompt has
  // none it could choose.
  FakeCutter cutter(false);
  CDW_KoltInsertPenSpDialog4 dialog(RedPen(), nullptr, &cutter);
  // Cancelling stores nothing, so the custom preset found on the tool afterwards was put there
  // when the prompt opened.
  RunPenPrompt(dialog, [&](WindowRef w) { TestHitControlByID(w, FourCC("not!")); });
  CDW_KoltCutMaterialPreset* custom = cutter.settings.materialPresets.GetCustom(nullptr);
  EXPECT_EQ(cutter.settings.tool.GetMaterialPreset(), custom);
  EXPECT_EQ(custom->type, Material::kTypeDraw);
}

// OK is the one button that stores. Cancel and skip-all both leave the tool as it was, and
// skip-all returns its own button code so that the caller can tell the two apart.
TEST_F(MaterialControls, PenPromptResultsAndSkipAllStoresNothing) {
  struct Case {
    std::uint32_t button;
    std::int32_t result;
    bool stores;
  };
  for (const Case& c :
       {Case{FourCC("ok  "), kDialogResultOk, true}, Case{FourCC("not!"), kDialogResultCancel, false},
        Case{FourCC("bSkp"), FourCC("bSkp"), false}}) {
    SCOPED_TRACE(c.result);
    FakeCutter cutter;
    CDW_KoltInsertPenSpDialog4 dialog(RedPen(), nullptr, &cutter);
    // Read after the dialog is built, so that a change made while building it is not taken for a
    // stored one.
    const int before = cutter.settings.tool.passes;
    const std::int32_t result = RunPenPrompt(dialog, [&](WindowRef w) {
      // A list moved without its command: only storing takes it.
      dialog.passesList.SetSelection(6);
      EXPECT_TRUE(TestHitControlByID(w, c.button));
    });
    EXPECT_EQ(result, c.result);
    // Row 6 stands for 6 + 1 = 7 passes. For the other two buttons the moved list must have no
    // effect.
    EXPECT_EQ(cutter.settings.tool.passes, c.stores ? 7 : before);
  }
}

// Two window layouts share one dialog class, and each is closed with both buttons, so the four
// runs must agree on what is shown and on the presets left on the tool.
TEST_F(MaterialControls, BladePromptOffersTheOffsetListsAndHidesThePenOption) {
  for (const char* window : {"IDD_INSERT_BLADE4", "IDD_INSERT_BLADE4_KNKFORCE"}) {
    for (std::uint32_t button : {FourCC("ok  "), FourCC("not!")}) {
      SCOPED_TRACE(std::string(window) + " " + std::to_string(button));
      FakeCutter cutter;
      // A draw holder and draw material preset on the tool are replaced for the blade.
      cutter.settings.tool.SetBladePreset(cutter.settings.bladePresets.GetStandardAt(1));
      // Row 1 of the holders is "Pen" and row 2 of the materials is "Marker", both of the draw
      // kind and so wrong for a blade.
      cutter.settings.tool.SetMaterialPreset(cutter.settings.materialPresets.GetStandardAt(2));
      CDW_KoltInsertBladeDialog4 dialog(nullptr, &cutter);
      TestQueueModalAnswer([&](WindowRef w) {
        EXPECT_TRUE(dialog.bladeOffsetList.IsVisible());
        EXPECT_TRUE(dialog.overcutList.IsVisible());
        // The four and three rows are those FakeSettings fills in for offsets and overcuts.
        EXPECT_EQ(dialog.bladeOffsetList.GetCount(), 4);
        EXPECT_EQ(dialog.overcutList.GetCount(), 3);
        EXPECT_FALSE(dialog.penOptionBox.IsVisible());
        EXPECT_FALSE(dialog.holderModeList.IsEnabled());
        EXPECT_TRUE(dialog.speedSlider.IsVisible());
        EXPECT_TRUE(dialog.pressureSlider.IsVisible());
        EXPECT_TRUE(TestHitControlByID(w, button));
      });
      // The result is the code of the button itself, for OK as for cancel.
      EXPECT_EQ(dialog.DoModal(GetMainNibRef(), window, nullptr, CDW_KoltInsertBladeDialog4::kDialogId),
                static_cast<std::int32_t>(button));
      // Checked for both buttons: cancelling the prompt does not bring back the draw presets that
      // were on the tool before.
      EXPECT_EQ(cutter.settings.tool.GetBladePreset()->kind, Holder::kKindCut);
      EXPECT_EQ(cutter.settings.tool.GetMaterialPreset()->type, Material::kTypeCut);
      EXPECT_EQ(cutter.settings.materialPresets.GetFilterMode(),
                CDW_KoltCutMaterialPresetManager::kFilterBlade);
    }
  }
}

// --- Test cut -------------------------------------------------------------------------------------

TEST_F(MaterialControls, TestCutCancelRestoresTheToolAndOkKeepsIt) {
  // Both endings go through the same slider move and the same test cut, so the difference in the
  // final speed comes from the ending button alone.
  for (bool cancel : {true, false}) {
    SCOPED_TRACE(cancel);
    FakeCutter cutter;
    cutter.settings.tool.speed = 4;
    FakeDriver driver(true);
    FakeHost host;
    // Held by pointer so that the dialog can be destroyed before the last check of each turn.
    auto dialog = std::make_unique<CDW_KoltCutterTestCutDialog>(&host, &cutter, &driver, 0);
    const int openedWith = cutter.settings.tool.speed;
    const std::int32_t result = RunTestCut(*dialog, [&](WindowRef w) {
      dialog->speedSlider.SetValue(9, false);
      Command(*dialog, FourCC("slSp"));
      EXPECT_TRUE(TestHitControlByID(w, FourCC("bCut")));
      // Neither the test cut nor this button closes the dialog, as the visibility check shows, and
      // the count of 1 shows that this one starts no second cut.
      EXPECT_TRUE(TestHitControlByID(w, FourCC("bDef")));
      EXPECT_TRUE(dialog->IsVisible());
      TestHitControlByID(w, cancel ? FourCC("not!") : FourCC("ok  "));
    });
    EXPECT_EQ(driver.testCuts, 1);
    EXPECT_TRUE(host.reported.empty());
    EXPECT_EQ(result, cancel ? kDialogResultCancel : kDialogResultOk);
    ASSERT_EQ(host.closed.size(), 1u);
    // The host is told of the closing exactly once, with the same code DoModal returns.
    EXPECT_EQ(host.closed[0], static_cast<std::uint32_t>(result));
    EXPECT_EQ(cutter.settings.tool.speed, cancel ? openedWith : 9);
    dialog.reset();
    // The saved copy of the settings used for cancelling must be gone once the dialog is
    // destroyed, after OK as well as after cancel.
    EXPECT_EQ(cutter.settings.saveState, nullptr);
  }
}

TEST_F(MaterialControls, FailedTestCutReportsTheDriversErrorAndWithoutDriverSendsNothing) {
  FakeCutter cutter;
  FakeDriver driver(false);
  FakeHost host;
  CDW_KoltCutterTestCutDialog dialog(&host, &cutter, &driver, 0);
  WindowRef window = nullptr;
  RunTestCut(dialog, [&](WindowRef w) {
    // Kept for the check that the error names this dialog's window as its parent.
    window = w;
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bCut")));
    TestHitControlByID(w, FourCC("ok  "));
  });
  ASSERT_EQ(host.reported.size(), 1u);
  // This is the fake cutter's kind, and the error code is the one the driver left behind, so the
  // dialog passes both on unchanged.
  EXPECT_EQ(host.reported[0].kind, 7);
  EXPECT_EQ(host.reported[0].error, CDW_KoltDevice::kErrorWriteFailed);
  EXPECT_EQ(host.reported[0].parent, window);

  CDW_KoltCutterTestCutDialog noDriver(&host, &cutter, nullptr, 0);
  RunTestCut(noDriver, [&](WindowRef w) {
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bCut")));
    TestHitControlByID(w, FourCC("ok  "));
  });
  // The host is the same as before, so a count still at 1 means that pressing the button without a
  // driver reported nothing.
  EXPECT_EQ(host.reported.size(), 1u);
}

TEST_F(MaterialControls, CapabilityBitsDecideWhichGroupsTheTestCutShows) {
  struct Case {
    std::uint32_t caps;
    bool holder, quality, passes, offsetList, offsetBox, speed, force;
  };
  // The second row lacks just the 0x10 bit and loses just the holder list. The third has the speed
  // slider and the typed offset box, and the last the pressure slider by itself.
  const Case cases[] = {
      {kQelFlags, true, true, true, true, false, true, true},
      {kQelFlags & ~0x10u, false, true, true, true, false, true, true},
      {(1u << 25) | 0x400, false, false, false, false, true, true, false},
      {(1u << 26), false, false, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caps);
    FakeCutter cutter(true, c.caps);
    CDW_KoltCutterTestCutDialog dialog(nullptr, &cutter, nullptr, 0);
    RunTestCut(dialog, [&](WindowRef w) {
      // A group the cutter does not support may have no control at all or a hidden one. Both count
      // as not shown, hence the two conditions.
      EXPECT_EQ(dialog.holderList.IsVisible() && dialog.holderList.GetControl() != nullptr, c.holder);
      EXPECT_EQ(dialog.qualityList.GetControl() != nullptr && dialog.qualityList.IsVisible(), c.quality);
      EXPECT_EQ(dialog.passesList.GetControl() != nullptr && dialog.passesList.IsVisible(), c.passes);
      EXPECT_EQ(dialog.bladeOffsetList.GetControl() != nullptr && dialog.bladeOffsetList.IsVisible(),
                c.offsetList);
      EXPECT_EQ(dialog.bladeOffsetBox.GetControl() != nullptr && dialog.bladeOffsetBox.IsVisible(),
                c.offsetBox);
      EXPECT_EQ(dialog.speedSlider.IsVisible(), c.speed);
      EXPECT_EQ(dialog.pressureSlider.IsVisible(), c.force);
      TestHitControlByID(w, FourCC("ok  "));
    });
  }
}

// Uses no fixture, since the control group is built without a dialog and needs neither windows nor
// the interface bundle.
TEST(MaterialControlsUnits, UnitKindsGiveTheMeasureUnits) {
  FakeCutter cutter;
  Controls group(nullptr, nullptr, &cutter);
  // Kinds 0 to 2 map to units 1 to 3. Values outside that range, here 3 and -1, fall back to unit
  // 1.
  const std::pair<int, int> cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 1}, {-1, 1}};
  for (auto [kind, unit] : cases) EXPECT_EQ(group.SetUnitsKind(kind), unit) << kind;
  // Unbound, the group touches nothing.
  EXPECT_TRUE(group.StoreToTool());
  group.SyncTools();
  group.OnMaterialSelected();
  // The tool of a new cutter has no material preset, and the calls above must not have given it
  // one.
  EXPECT_EQ(cutter.settings.tool.GetMaterialPreset(), nullptr);
}

}  // namespace material_controls_test
