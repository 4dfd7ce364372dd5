#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "base/LanguageBundles.h"
#include "cutting/ui/CDW_KoltCutterNotFoundDialog.h"
#include "cutting/ui/CDW_KoltInstallUsbDriverDialog.h"
#include "cutting/ui/CDW_ScannerTwain.h"
#include "framework/InterfaceBundle.h"
#include "tests/support/InterfaceBundleFixture.h"
#include "windowing/ControlDefinitions.h"
#include "windowing/ControlTestHooks.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

class DeviceDialogs : public kolt::test::InterfaceBundleFixture {};

std::string TableText(int stringId) { return CDW_String(stringId).GetText(); }

bool Shows(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string all;
  for (const std::string& t : texts) all += "[" + t + "]";
  return all;
}

// --- Cutter not found ---------------------------------------------------------------------------

struct MakerCase {
  std::int32_t makerId;
  int stringId;
};

TEST_F(DeviceDialogs, CutterNotFoundShowsTheMakersAdviceInBothWindowsAndClosesWithOk) {
  const MakerCase cases[] = {{4, 3078},  {7, 3068},  {9, 3079},  {28, 3075}, {43, 3077}, {46, 3133},
                             {50, 3080}, {12, 3107}, {40, 3107}, {0, 3107},  {-1, 3107}};
  std::vector<std::string> adviceSeen;
  for (const char* nib : {"IDD_CUTTER_NOT_FOUND", "IDD_CUTTER_NOT_FOUND_SILHOUETTE"}) {
    for (const MakerCase& c : cases) {
      SCOPED_TRACE(std::string(nib) + " maker " + std::to_string(c.makerId));
      const std::string expected = TableText(c.stringId);
      // Every text is in the string table, not an empty label.
      ASSERT_FALSE(expected.empty()) << c.stringId;
      CDW_KoltCutterNotFoundDialog dialog(c.makerId);
      std::vector<std::string> texts;
      bool stillUp = false;
      TestQueueModalAnswer([&](WindowRef w) {
        texts = TestWindowTexts(w);
        // Anything but OK leaves the window up.
        EXPECT_FALSE(dialog.OnCommand(FourCC("not!"), nullptr));
        stillUp = dialog.IsVisible();
        EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
      });
      EXPECT_EQ(dialog.DoModal(GetMainNibRef(), nib, nullptr, CDW_KoltCutterNotFoundDialog::kDialogId),
                kDialogResultOk);
      EXPECT_TRUE(Shows(texts, expected)) << Joined(texts);
      EXPECT_TRUE(stillUp);
      EXPECT_EQ(dialog.GetWindow(), nullptr);
      if (std::string(nib) == "IDD_CUTTER_NOT_FOUND") adviceSeen.push_back(expected);
    }
  }
  // The makers with their own advice do not all read the same.
  std::sort(adviceSeen.begin(), adviceSeen.end());
  EXPECT_EQ(std::unique(adviceSeen.begin(), adviceSeen.end()) - adviceSeen.begin(), 8);
}

// --- Install USB driver -------------------------------------------------------------------------

std::vector<std::string> PopupItems(CDW_ControlDropList& list) {
  std::vector<std::string> items;
  const int count = list.GetCount();
  const int selected = list.GetSelection();
  for (int i = 0; i < count; ++i) {
    list.SetSelection(i);
    CDW_String text;
    list.GetSelection(&text);
    items.push_back(text.GetText());
  }
  list.SetSelection(selected);
  return items;
}

// Chooses the next model as a user does: a click opens the pop-up, Down and Return pick the item.
void ChooseNextModel(WindowRef w) {
  ControlRef popup = nullptr;
  const ControlID id{FourCC("mMod"), CDW_KoltInstallUsbDriverDialog::kDialogId};
  ASSERT_EQ(GetControlByID(w, &id, &popup), noErr);
  const Point at = TestViewCentre(popup);
  EXPECT_TRUE(TestSendMouseClick(w, at.h, at.v));
  EXPECT_TRUE(TestSendKey(w, 0, 125));
  EXPECT_TRUE(TestSendKey(w, u'\r', 36));
}

std::int32_t RunInstall(CDW_KoltInstallUsbDriverDialog& dialog) {
  return dialog.DoModal(GetMainNibRef(), "IDD_INSTALL_USB_DRIVER", nullptr, CDW_KoltInstallUsbDriverDialog::kDialogId);
}

// A launcher that only records what it was asked to start.
class RecordingInstallDialog : public CDW_KoltInstallUsbDriverDialog {
 public:
  explicit RecordingInstallDialog(bool starts) : starts_(starts) {}
  std::vector<std::string> launched;

 protected:
  bool LaunchInstaller(const CDW_FilePath& installer) override {
    launched.push_back(installer.GetPosixText());
    return starts_;
  }

 private:
  bool starts_;
};

TEST_F(DeviceDialogs, InstallDriverListsTheModelsAndCancelClosesWithNotOk) {
  CDW_KoltInstallUsbDriverDialog dialog;
  std::vector<std::string> items;
  int selected = -2;
  TestQueueModalAnswer([&](WindowRef w) {
    items = PopupItems(dialog.Model());
    selected = dialog.Model().GetSelection();
    EXPECT_TRUE(TestHitControlByID(w, FourCC("not!")));
  });
  EXPECT_EQ(RunInstall(dialog), kDialogResultCancel);
  EXPECT_EQ(items, (std::vector<std::string>{"<Choose Model>", "QEL Varnel"}));
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(dialog.GetWindow(), nullptr);
}

// Presses OK, reads and answers the alert that comes over the dialog, then cancels the dialog;
// true when the dialog was still up after the alert.
bool OkThroughAlertThenCancel(CDW_KoltInstallUsbDriverDialog& dialog, WindowRef w, std::vector<std::string>& alert) {
  TestQueueModalAnswer([&alert](WindowRef a) {
    alert = TestWindowTexts(a);
    TestHitControlByID(a, FourCC("ok  "));
  });
  EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  const bool stillUp = dialog.IsVisible();
  EXPECT_TRUE(TestHitControlByID(w, FourCC("not!")));
  return stillUp;
}

TEST_F(DeviceDialogs, InstallWithoutAChosenModelSaysSoAndKeepsTheDialog) {
  RecordingInstallDialog dialog(true);
  std::vector<std::string> alert;
  bool stillUp = false;
  TestQueueModalAnswer([&](WindowRef w) { stillUp = OkThroughAlertThenCancel(dialog, w, alert); });
  EXPECT_EQ(RunInstall(dialog), kDialogResultCancel);
  EXPECT_TRUE(Shows(alert, TableText(3137))) << Joined(alert);
  EXPECT_TRUE(Shows(alert, "Error")) << Joined(alert);
  EXPECT_TRUE(stillUp);
  EXPECT_TRUE(dialog.launched.empty());
}

// The installer that is started lies in "Drivers" beside the program, whatever the launcher says.
TEST_F(DeviceDialogs, InstallStartsTheDriversFolderInstallerAndClosesOnlyWhenItStarts) {
  const std::string expectedPath =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Drivers" / "QELLaserDriver_Install.app")
          .string();
  for (bool starts : {true, false}) {
    SCOPED_TRACE(starts ? "installer starts" : "installer fails");
    RecordingInstallDialog dialog(starts);
    std::vector<std::string> alert;
    bool stillUp = false;
    TestQueueModalAnswer([&](WindowRef w) {
      ChooseNextModel(w);
      EXPECT_EQ(dialog.Model().GetSelection(), 1);
      // Queued either way, so that an unexpected alert cannot hang the test; left over otherwise.
      TestQueueModalAnswer([&](WindowRef a) {
        alert = TestWindowTexts(a);
        TestHitControlByID(a, FourCC("ok  "));
      });
      EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
      stillUp = dialog.GetWindow() && dialog.IsVisible();
      if (stillUp) TestHitControlByID(w, FourCC("not!"));
    });
    EXPECT_EQ(RunInstall(dialog), starts ? kDialogResultOk : kDialogResultCancel);
    TestClearModalAnswers();  // the alert's answer when no alert came
    EXPECT_EQ(dialog.launched, std::vector<std::string>{expectedPath});
    EXPECT_EQ(stillUp, !starts);
    EXPECT_EQ(alert.empty(), starts) << Joined(alert);
    if (!starts) {
      EXPECT_TRUE(Shows(alert, TableText(3138))) << Joined(alert);
    }
  }
}

// Without a "Drivers" folder beside the program (as installed on this system) nothing is started
// and the user reads why.
TEST_F(DeviceDialogs, InstallWithoutADriversFolderShowsWhyNothingStarts) {
  const auto drivers = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Drivers";
  ASSERT_FALSE(std::filesystem::exists(drivers)) << drivers;
  CDW_KoltInstallUsbDriverDialog dialog;
  std::vector<std::string> alert;
  bool stillUp = false;
  TestQueueModalAnswer([&](WindowRef w) {
    ChooseNextModel(w);
    stillUp = OkThroughAlertThenCancel(dialog, w, alert);
  });
  EXPECT_EQ(RunInstall(dialog), kDialogResultCancel);
  EXPECT_TRUE(stillUp);
  const std::string why = TableText(3138);
  EXPECT_TRUE(Shows(alert, why)) << Joined(alert);
  EXPECT_NE(why.find("come with the operating system"), std::string::npos) << why;
}

// --- Scanner ------------------------------------------------------------------------------------

TEST(ScannerTwain, KeepsItsValueAndAnswersThatNoScannerIsAvailable) {
  CDW_ScannerTwain* scanner = new CDW_ScannerTwain(7);
  EXPECT_EQ(scanner->GetValue(), 7);
  EXPECT_FALSE(scanner->IsAvailable());
  EXPECT_TRUE(scanner->Close());
  delete scanner;  // as its holder does, through the virtual destructor
  EXPECT_EQ(CDW_ScannerTwain().GetValue(), 0);
}

}  // namespace
