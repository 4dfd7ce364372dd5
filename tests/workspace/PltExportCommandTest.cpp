// The main window's PLT export: chosen in the export dialog's type pop-up, it runs the PLT options
// window (OK writes with its values, cancel writes nothing) and shows an alert when the file cannot
// be written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "formats/ui/CDW_KoltExportPltOptionsDialog.h"
#include "formats/CDW_KoltObjectExporter.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/TDW_AppSettings.h"
#include "tests/workspace/WorkspaceFileFixtures.h"
#include "windowing/HIView.h"
#include "windowing/NavServices.h"

namespace {

using kolt::test::opening::OpeningWindowTest;

// Scripts the export dialog and the windows that follow it, then reads the written file back.
// Answers have to be queued before ExportFile is called, because the dialogs run inside that call.
// ChoosePlt supplies the first answer, and each test adds those for the options window and the
// alert. The last test calls WriteExport directly and needs no answers.
constexpr int kPltExportFilter = 6;

class PltExportCommandTest : public OpeningWindowTest {
 protected:
  void SetUp() override {
    OpeningWindowTest::SetUp();
    MakeWindow(true);
    // The corner at 96,96 lies one inch along both axes, so the first pen-up move equals the units
    // per inch: 1016 gives PU1016,1016 and 96 gives PU96,96.
    page->AddObject(kolt::test::MakeRectShape(96, 96, 192, 144), 0, nullptr);
    ::mkdir(files.File("out").c_str(), 0700);
  }
  void TearDown() override {
    TestClearNavAnswers();
    OpeningWindowTest::TearDown();
  }
  // The export dialog confirms name in the output folder with the PLT type.
  void ChoosePlt(const char* name, std::string* shown = nullptr) {
    const std::string folder = files.File("out");
    // The answer runs after this method has returned, so folder is copied. The name and shown
    // pointers are copied as pointers, and what they point to must live until the export is over.
    TestQueueNavAnswer([folder, name, shown](NavDialogRef d) {
      TestNavSetFileName(d, name);
      TestNavChooseFilter(d, kPltExportFilter);
      // Read after the filter is chosen, since that choice turns the .svg ending into .plt.
      if (shown != nullptr) *shown = TestNavGetFileName(d);
      TestNavConfirm(d, {folder});
    });
  }
};

TEST_F(PltExportCommandTest, OptionsWindowDecidesWhatIsWritten) {
  struct Case {
    const char* name;
    const char* units;  // typed into the window; null cancels it
    const char* firstMove;
  };
  const Case cases[] = {
      {"default units", "1016", "PU1016,1016;"},
      {"typed units", "96", "PU96,96;"},
      {"refused units keep the default", "0", "PU1016,1016;"},
      {"cancelled", nullptr, nullptr},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new number for each case keeps the cancelled one from reading a file that an earlier case
    // wrote.
    const std::string name = "cut" + std::to_string(index++) + ".svg";
    std::string shown;
    ChoosePlt(name.c_str(), &shown);
    bool windowSeen = false;
    TestQueueModalAnswer([&](WindowRef w) {
      windowSeen = true;
      if (c.units == nullptr) {
        TestHitControlByID(w, FourCC("not!"));
        return;
      }
      ControlRef control = nullptr;
      const ControlID id{FourCC("eUni"), CDW_KoltExportPltOptionsDialog::kDialogId};
      ASSERT_EQ(GetControlByID(w, &id, &control), noErr);
      CDW_ControlEditBox box;
      ASSERT_TRUE(box.Attach(control));
      box.SetText(c.units, false);
      TestHitControlByID(w, FourCC("ok  "));
    });
    // True for the cancelled case as well: backing out of the options is not a failed export.
    EXPECT_TRUE(window->ExportFile());
    EXPECT_TRUE(windowSeen);
    EXPECT_EQ(shown.substr(shown.size() - 4), ".plt");
    const std::string bytes = kolt::test::ReadFileBytes(files.File("out") + "/" + shown);
    if (c.firstMove == nullptr) {
      EXPECT_TRUE(bytes.empty());
    } else {
      EXPECT_EQ(bytes.rfind("IN;\nVS32,1;WU0;\n", 0), 0u) << bytes;
      EXPECT_NE(bytes.find(c.firstMove), std::string::npos) << bytes;
    }
    // Drops any answer left unused, so that it cannot reply to a window of the next case.
    TestClearModalAnswers();
  }
  EXPECT_EQ(Steps(), 0);
}

// A folder already stands at the output path, so no file can be written there. The queued answers
// are used in order: the first confirms the options window, the second collects the texts of the
// alert and closes it.
TEST_F(PltExportCommandTest, UnwritableFileIsReported) {
  ::mkdir(files.File("out/Blocked.plt").c_str(), 0700);
  ChoosePlt("Blocked.plt");
  TestQueueModalHit(FourCC("ok  "));
  std::vector<std::string> alerts;
  TestQueueModalAnswer([&](WindowRef w) {
    alerts = TestWindowTexts(w);
    TestHitControlByID(w, FourCC("ok  "));
  });
  EXPECT_FALSE(window->ExportFile());
  bool reported = false;
  for (const std::string& text : alerts) reported = reported || text.find("could not be exported") != std::string::npos;
  EXPECT_TRUE(reported);
}

TEST_F(PltExportCommandTest, WriteWithoutTheWindowTakesTheDefaults) {
  const std::string path = files.File("out/plain.plt");
  EXPECT_TRUE(window->WriteExport(kPltExportFilter, CDW_FilePath(path.c_str())));
  EXPECT_NE(kolt::test::ReadFileBytes(path).find("PU1016,1016;"), std::string::npos);

  TDW_ExportOptions options;
  // The setting picks a resolution by number: 1 gives 90 and 3 gives 72. It is global, so the test
  // ends by setting it to 0.
  GetAppSettings().svgDpi = 1;
  CDW_KoltWorkspaceUI::InitPltExportOptions(options);
  EXPECT_EQ(options.resolution, 90.0);
  GetAppSettings().svgDpi = 3;
  CDW_KoltWorkspaceUI::InitPltExportOptions(options);
  EXPECT_EQ(options.resolution, 72.0);
  GetAppSettings().svgDpi = 0;
}

}  // namespace
