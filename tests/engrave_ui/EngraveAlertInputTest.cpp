// The Engrave dialog and its Save to File dialog after one of their alerts: clicks, typing and
// Escape still reach the dialog beneath. Clicks go in as the window system delivers them, so a
// dialog still blocked by a gone alert would drop them; keys go to the dialog's focus widget.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cutting/ui/CDW_KoltCutterSaveCutDialog.h"
#include "framework/CDW_ControlEditBox.h"
#include "tests/engrave_ui/EngraveSettingsTestSupport.h"

namespace kolt::test {
namespace {

class EngraveAlertInput : public EngraveSettingsBench {};

// A click in the middle of the control {signature, id} of the window.
void ClickControl(WindowRef window, OSType signature, SInt32 id) {
  const ControlID cid{signature, id};
  ControlRef control = nullptr;
  ASSERT_EQ(GetControlByID(window, &cid, &control), noErr);
  Rect r;
  GetControlBounds(control, &r);
  EXPECT_TRUE(TestSendSystemMouseClick(window, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
}

void Type(WindowRef window, const std::u16string& text) {
  for (char16_t c : text) EXPECT_TRUE(TestSendKey(window, c));
}

std::string NameBoxText(WindowRef save) {
  const ControlID id{FourCC("eNam"), CDW_KoltCutterSaveCutDialog::kDialogId};
  ControlRef control = nullptr;
  if (GetControlByID(save, &id, &control) != noErr) return "?";
  CDW_ControlEditBox box;
  if (!box.Attach(control)) return "?";
  CDW_String text;
  box.GetText(text);
  return text.GetText();
}

// The alert is recorded by its texts and closed by Return, or by a click on its OK button.
void CloseNextAlert(bool byReturn, std::vector<std::string>* texts) {
  TestQueueModalAnswer([byReturn, texts](WindowRef alert) {
    *texts = TestWindowTexts(alert);
    if (byReturn)
      EXPECT_TRUE(TestSendSystemKey(alert, 0, 36));
    else
      ClickControl(alert, FourCC("ok  "), 0);
  });
}

TEST_F(EngraveAlertInput, NothingToSendLeavesTheDialogTakingCancelAndEscape) {
  for (auto* group : jobs.colorGroups.Groups()) group->checked = false;
  for (bool byReturn : {true, false}) {
    SCOPED_TRACE(byReturn ? "alert closed by Return, dialog by a click on Cancel"
                          : "alert closed by a click on OK, dialog by Escape");
    std::vector<std::string> alert;
    bool ended = false;
    const std::int32_t answer = Run([&](WindowRef w) {
      CloseNextAlert(byReturn, &alert);
      ClickControl(w, FourCC("bCut"), CDW_KoltEngraveSettingsDialog::kDialogId);
      EXPECT_TRUE(dialog->IsInModalLoop());
      if (byReturn)
        ClickControl(w, FourCC("not!"), CDW_KoltEngraveSettingsDialog::kDialogId);
      else
        EXPECT_TRUE(TestSendKey(w, 0, 53));
      ended = dialog->GetWindow() == nullptr;  // ended: its window is gone
    });
    EXPECT_TRUE(Contains(alert, CDW_String(3093).GetText()));
    EXPECT_TRUE(ended);
    EXPECT_EQ(answer, kDialogResultCancel);
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    TestDisposeAllWindows();
  }
}

TEST_F(EngraveAlertInput, TheSaveDialogTakesTypingAndClicksAfterItsAlerts) {
  const std::string out = home.File("jobs");
  mkdir(out.c_str(), 0700);
  CDW_KoltCutterSaveCutDialog::RememberedFolder() = CDW_FilePath();
  // No folder: the alert, then the dialog beneath takes typing and a click on Cancel.
  std::vector<std::string> noFolder;
  std::string typedAfterFolderAlert;
  bool saveCancelled = false;
  std::int32_t answer = Run([&](WindowRef w) {
    TestQueueModalAnswer([&](WindowRef save) {
      CloseNextAlert(true, &noFolder);
      ClickControl(save, FourCC("ok  "), CDW_KoltCutterSaveCutDialog::kDialogId);
      ClickControl(save, FourCC("eNam"), CDW_KoltCutterSaveCutDialog::kDialogId);
      Type(save, u"abc");
      typedAfterFolderAlert = NameBoxText(save);
      ClickControl(save, FourCC("not!"), CDW_KoltCutterSaveCutDialog::kDialogId);
      saveCancelled = !IsValidWindowPtr(save);
      if (!saveCancelled) TestHitControlByID(save, FourCC("not!"));
    });
    ClickControl(w, FourCC("bSav"), CDW_KoltEngraveSettingsDialog::kDialogId);
  });
  EXPECT_TRUE(Contains(noFolder, CDW_String(3047).GetText()));
  EXPECT_EQ(typedAfterFolderAlert, "abc");
  EXPECT_TRUE(saveCancelled);
  EXPECT_EQ(answer, kDialogResultCancel);
  TestDisposeAllWindows();

  // A folder but no name: the alert, then the typed name and a click on Save write the job.
  CDW_KoltCutterSaveCutDialog::RememberedFolder() = CDW_FilePath(out.c_str());
  std::vector<std::string> noName;
  answer = Run([&](WindowRef w) {
    TestQueueModalAnswer([&](WindowRef save) {
      CloseNextAlert(false, &noName);
      ClickControl(save, FourCC("ok  "), CDW_KoltCutterSaveCutDialog::kDialogId);
      ClickControl(save, FourCC("eNam"), CDW_KoltCutterSaveCutDialog::kDialogId);
      Type(save, u"plaque");
      ClickControl(save, FourCC("ok  "), CDW_KoltCutterSaveCutDialog::kDialogId);
      if (IsValidWindowPtr(save)) TestHitControlByID(save, FourCC("not!"));
    });
    ClickControl(w, FourCC("bSav"), CDW_KoltEngraveSettingsDialog::kDialogId);
  });
  CDW_KoltCutterSaveCutDialog::RememberedFolder() = CDW_FilePath();
  EXPECT_TRUE(Contains(noName, CDW_String(3090).GetText()));
  EXPECT_EQ(answer, std::int32_t(FourCC("bSav")));
  ASSERT_NE(driver->GetOutputFile(), nullptr);
  EXPECT_EQ(driver->GetOutputFile()->GetPosixText(), out + "/plaque");
  EXPECT_EQ(TestPendingModalAnswers(), 0);
}

}  // namespace
}  // namespace kolt::test
