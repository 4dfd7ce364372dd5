// The main window's cut front end makes the print-and-cut wizards for the Qel family only, hands
// them the run's mark record and colour jobs, and stores the model's laser offsets for the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "devices/drivers/CDW_KoltRegMarks_AutoScanQel.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_CutterList.h"
#include "printcut/ui/CDW_KoltHpglAutoPrint2CutDialog.h"
#include "printcut/ui/CDW_KoltHpglPrint2CutDialog.h"
#include "tests/support/InterfaceBundleFixture.h"
#include "windowing/Menus.h"
#include "workspace/commands/WorkspaceCutUI.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// Stands in for a cutter model's settings: the family is a plain field the test sets per row, and
// the mark record is a member, so it lives exactly as long as the cutter that holds these
// settings.
class CutUiWizardSettings : public CDW_KoltCutterSettings {
 public:
  CDW_KoltRegMarks_AutoScanQel marks;
  int family = 0;
  explicit CutUiWizardSettings(CDW_KoltCutter* owner) : CDW_KoltCutterSettings(owner, "QEL"), marks(owner) {}
  CDW_KoltRegMarksBase* GetRegMarkSettings() override { return &marks; }
  int GetDeviceFamily() override { return family; }
};

class CutUiWizardCutter : public CDW_KoltCutter {
 public:
  // Built from `this` before the constructor body runs, so the settings receive their owner before
  // makerCode has been assigned.
  CutUiWizardSettings settings{this};
  explicit CutUiWizardCutter(int maker) { makerCode = maker; }
  int GetKind() const override { return makerCode; }
  // Each call makes a fresh driver tied to this cutter; the cutter keeps no pointer to it.
  CDW_KoltDevice* CreateDevice() override {
    auto* driver = new CDW_KoltDevice();
    driver->cutter = this;
    return driver;
  }
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }
};

// The window with its modal runs recorded: which window, and what the wizard was given.
class CutUiWizardWindow : public CDW_KoltWorkspaceUI {
 public:
  struct Run {
    std::string nib;
    bool manualQel = false;
    bool automaticQel = false;
    TDW_RegMarkRecord* record = nullptr;
  };
  std::vector<Run> runs;

 protected:
  // Tells the wizards apart by their dynamic type and copies out what the test needs during the
  // call, so nothing has to be read from the dialog later. The cancel result makes the wizard look
  // dismissed.
  std::int32_t RunDialogModal(CDW_Dialog& dialog, const char* nibName, std::int32_t, WindowRef) override {
    Run run;
    run.nib = nibName;
    if (auto* manual = dynamic_cast<CDW_KoltMarvidPrint2CutSpDialog*>(&dialog)) {
      run.manualQel = true;
      run.record = manual->GetRecord();
    }
    if (auto* automatic = dynamic_cast<CDW_KoltQelAutoPrint2CutDialog*>(&dialog)) {
      run.automaticQel = true;
      run.record = automatic->GetRecord();
    }
    runs.push_back(run);
    return kDialogResultCancel;
  }
  void PassCutResult(CutResult, std::uint32_t) override {}
  // Reports success without adding a job, so the empty page the test puts in the document doesn't
  // stop the run.
  bool BuildJobsFromPage(TDW_CutJobList&, TDW_KoltDocument*, TDW_KoltPage*, const TDW_KoltOutputArea&) override {
    return true;
  }
};

class WorkspaceCutUI : public kolt::test::InterfaceBundleFixture {
 protected:
  void SetUp() override {
    InterfaceBundleFixture::SetUp();
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
  }
  // The offsets are set through free functions and don't belong to a window, so they are zeroed
  // here to keep 120 and -35 out of later tests.
  void TearDown() override {
    SetDeviceLaserOffsetX(0);
    SetDeviceLaserOffsetY(0);
    InterfaceBundleFixture::TearDown();
  }
};

TEST_F(WorkspaceCutUI, TheWizardsAreMadeForTheQelFamilyWithTheRunsRecord) {
  struct Row {
    int maker, family;
    const char* nib;  // none when no wizard is made
    bool automatic;
  };
  // Maker 10 gets a wizard in both families, the manual one for 0 and the automatic one for 2.
  // Maker 14 with family 2 gets none, so the family alone does not decide.
  const Row rows[] = {
      {10, 0, "IDD_PRINTCUT_HPGL_SP2", false},
      {10, 2, "IDD_PRINTCUT_HPGL_SP4", true},
      {14, 2, nullptr, false},
      {30, 0, nullptr, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("maker " + std::to_string(row.maker) + " family " + std::to_string(row.family));
    // Declared before the window, so it is destroyed after it.
    CutUiWizardCutter cutter(row.maker);
    cutter.settings.family = row.family;
    cutter.settings.laserOffsetX = 120;
    cutter.settings.laserOffsetY = -35;
    CutUiWizardWindow window;
    TDW_KoltDocument& document = *window.GetDocument();
    ASSERT_TRUE(document.AddPage(new TDW_KoltPage(&document)));
    auto* front = dynamic_cast<CDW_KoltWorkspaceCutUI*>(window.GetCutUI());
    ASSERT_NE(front, nullptr);
    // A record left from an earlier run is zeroed when the run starts.
    front->GetMarkRecord().marksFound = true;
    front->GetMarkRecord().found[1] = {5, 6};
    // Starting from zero means the 120 and -35 checked below must have been stored by this Start.
    SetDeviceLaserOffsetX(0);
    SetDeviceLaserOffsetY(0);
    front->Start(&cutter, CDW_KoltCutUI::kRunPrintCut);
    EXPECT_FALSE(front->GetMarkRecord().marksFound);
    EXPECT_EQ(front->GetMarkRecord().found[1], (TDW_RegMarkPoint{0, 0}));
    EXPECT_EQ(GetDeviceLaserOffsetX(), 120);
    EXPECT_EQ(GetDeviceLaserOffsetY(), -35);
    // The offsets were checked before this branch, so makers without a wizard must store them too.
    if (row.nib == nullptr) {
      EXPECT_TRUE(window.runs.empty());
      continue;
    }
    ASSERT_EQ(window.runs.size(), 1u);
    EXPECT_EQ(window.runs[0].nib, row.nib);
    EXPECT_EQ(window.runs[0].automaticQel, row.automatic);
    EXPECT_EQ(window.runs[0].manualQel, !row.automatic);
    // Compares addresses: the wizard must work on the front end's own record and not on a copy.
    EXPECT_EQ(window.runs[0].record, &front->GetMarkRecord());
  }
}

}  // namespace
