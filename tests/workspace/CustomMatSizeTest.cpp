// The named custom mat sizes: the list and its preference keys, its round trip through the
// settings record, and the custom mat size window run offscreen over the main window with its
// stored sizes at the end of the mat size submenu.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/CDW_PreferencesStore.h"
#include "base/CDW_String.h"
#include "document/TDW_KoltDocument.h"
#include "framework/TDW_AppSettings.h"
#include "platform/Preferences.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/Menus.h"
#include "windowing/QtTestHooks.h"
#include "workspace/commands/CDW_KoltCustomMatSizeDialog.h"
#include "workspace/commands/TDW_CustomMatSizeList.h"

namespace {

// A four-character code from text held at run time.
std::uint32_t MatCode(const std::string& text) {
  std::uint32_t code = 0;
  // The first character lands in the highest byte and short texts are padded with spaces, so "ok"
  // gives the same code as "ok  ". The cast keeps a negative char from spilling ones into the
  // upper bytes.
  for (std::size_t i = 0; i < 4; ++i) code = (code << 8) | static_cast<unsigned char>(i < text.size() ? text[i] : ' ');
  return code;
}

// Width and height are thousandths of an inch whatever the unit; the unit only says how the size
// is shown. The tests pass the new entry straight to Append and do not free it themselves.
TDW_CustomMatSize* MatEntry(const char* name, std::int32_t unit, std::int32_t width, std::int32_t height) {
  auto* entry = new TDW_CustomMatSize;
  entry->name.SetText(name);
  entry->unit = unit;
  entry->width = width;
  entry->height = height;
  return entry;
}

// Writes each entry as name/unit/widthxheight; in list order, so one string comparison covers the
// count, the order and all four fields.
std::string DescribeMats(const TDW_CustomMatSizeList& list) {
  std::string out;
  for (int i = 0; i < list.Count(); ++i) {
    const TDW_CustomMatSize* e = list.At(i);
    out += e->name.ToStdString() + "/" + std::to_string(e->unit) + "/" + std::to_string(e->width) + "x" +
           std::to_string(e->height) + ";";
  }
  return out;
}

// The size list, the settings and the preferences cache are shared by the whole process, so they
// are reset on both sides of a test to keep one test's sizes out of the next one's menu and
// window.
class CustomMatSizes : public kolt::test::MainWindowPageTest {
 protected:
  CustomMatSizes() : MainWindowPageTest(true) {}
  void SetUp() override {
    MainWindowPageTest::SetUp();
    kolt::platform::ResetPreferencesCache();
    GetCustomMatSizes().Clear();
    // Unit 0 is inches; tests that read the boxes without choosing a unit expect inch values.
    GetAppSettings().lastMatUnits = 0;
  }
  void TearDown() override {
    GetCustomMatSizes().Clear();
    MainWindowPageTest::TearDown();
    kolt::platform::ResetPreferencesCache();
  }

  // The window with a canned user; answers its code.
  std::int32_t RunDialog(const std::function<void(CDW_KoltCustomMatSizeDialog&, WindowRef)>& script) {
    CDW_KoltCustomMatSizeDialog dialog(window.get());
    // DoModal does not return until the window closes, so the script is queued beforehand and runs
    // inside the modal loop. Capturing the dialog by reference works because DoModal ends before
    // the dialog leaves scope.
    TestQueueModalAnswer([&dialog, script](WindowRef w) {
      script(dialog, w);
      // Cancels a window the script left open, for instance after a refused OK; otherwise the
      // modal loop would not end.
      if (dialog.IsInModalLoop()) TestHitControlByID(w, FourCC("not!"));
    });
    const std::int32_t code = dialog.DoModal(GetMainNibRef(), CDW_KoltCustomMatSizeDialog::kNibName,
                                             window->GetWindow(), CDW_KoltCustomMatSizeDialog::kDialogId);
    // Also catches an alert the script prepared for that did not appear, since its answer would
    // still be queued.
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    return code;
  }
  // The next alert: its texts kept, answered with the button.
  static void AnswerAlert(std::vector<std::string>* texts, const char* button) {
    const std::string code(button);
    // The texts are written when the alert runs, so the caller's vector must live until then; null
    // means they are not wanted.
    TestQueueModalAnswer([texts, code](WindowRef w) {
      if (texts != nullptr) *texts = TestWindowTexts(w);
      TestHitControlByID(w, MatCode(code));
    });
  }
  static void Put(CDW_ControlEditBox& box, const char* text) { box.SetText(text, false); }
  static void Hit(WindowRef w, const char* code) { EXPECT_TRUE(TestHitControlByID(w, MatCode(code))) << code; }
  // The mat size submenu's commands after the presets.
  std::vector<std::uint32_t> CustomItems() {
    std::vector<std::uint32_t> out;
    CDW_Menu& menu = window->MatSizeMenu();
    for (int i = 0; i < menu.CountItems(); ++i) {
      MenuCommand command = 0;
      GetMenuItemCommandID(menu.GetMenuRef(), MenuItemIndex(i + 1), &command);
      // Custom sizes own the command range from kFirstCustomMatCommand up to, but not including,
      // kFirstFontCommand; presets fall outside it.
      if (command >= CDW_KoltWorkspaceUI::kFirstCustomMatCommand && command < CDW_KoltWorkspaceUI::kFirstFontCommand)
        out.push_back(command);
    }
    return out;
  }
};

// True when at least one text contains the part, so tests need not know the alert's full wording.
bool MatAlertHolds(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& text : texts)
    if (text.find(part) != std::string::npos) return true;
  return false;
}

TEST(CustomMatSizeList, FindsAppendsAndRemovesWithoutRegardToCase) {
  TDW_CustomMatSizeList list(5);
  EXPECT_FALSE(list.Append(nullptr));
  ASSERT_TRUE(list.Append(MatEntry("Cards", 0, 5000, 7000)));
  ASSERT_TRUE(list.Append(MatEntry("Poster", 2, 24000, 36000)));
  EXPECT_EQ(list.FindByName("cARDS"), list.At(0));
  // An empty name matches no entry, even in a list that has some.
  EXPECT_EQ(list.FindByName(""), nullptr);
  int index = -1;
  EXPECT_EQ(list.FindBySizeAndName("poster", 24000, 36000, &index), list.At(1));
  EXPECT_EQ(index, 1);
  // One thousandth of an inch in the height is enough to miss, and the index pointer may be null.
  EXPECT_EQ(list.FindBySizeAndName("poster", 24000, 36001, nullptr), nullptr);
  EXPECT_EQ(list.At(2), nullptr);
  EXPECT_EQ(list.At(-1), nullptr);
  TDW_CustomMatSize stranger;
  // Remove refuses an entry the list does not hold, which matters here because this one lives on
  // the stack.
  EXPECT_FALSE(list.Remove(&stranger));
  EXPECT_TRUE(list.Remove(list.At(0)));
  EXPECT_EQ(DescribeMats(list), "Poster/2/24000x36000;");
  double w = 0, h = 0;
  EXPECT_TRUE(list.At(0)->GetSizeIn(TDW_CustomMatSize::kUnitMm, w, h));
  // 24000 thousandths are 24 inches, times 25.4 gives 609.6 mm.
  EXPECT_NEAR(w, 609.6, 1e-9);
  EXPECT_FALSE(list.At(0)->GetSizeIn(7, w, h));
  // A list is made only where none stands yet.
  const bool existed = FindCustomMatSizeList(0) != nullptr;
  // Creation answers null exactly when a list was already there, so existed has to be read before
  // this call.
  EXPECT_EQ(CreateCustomMatSizeList(0) == nullptr, existed);
}

TEST_F(CustomMatSizes, AddedEditedAndRemovedSizesRoundTripThroughTheSettings) {
  TDW_CustomMatSizeList& list = GetCustomMatSizes();
  list.Append(MatEntry("Cards", TDW_CustomMatSize::kUnitInch, 5000, 7000));
  list.Append(MatEntry("A3 sheet", TDW_CustomMatSize::kUnitMm, 11693, 16535));
  list.Append(MatEntry("Banner", TDW_CustomMatSize::kUnitCm, 24000, 72000));
  ASSERT_TRUE(GetAppSettings().Save());
  // Emptied so that what is compared below can only come from the stored settings.
  list.Clear();
  ASSERT_TRUE(GetAppSettings().Load());
  EXPECT_EQ(DescribeMats(list), "Cards/0/5000x7000;A3 sheet/2/11693x16535;Banner/1/24000x72000;");
  // Loading again replaces the list instead of doubling it.
  ASSERT_TRUE(GetAppSettings().Load());
  EXPECT_EQ(list.Count(), 3);

  list.At(1)->width = 12000;
  // The saved list is now one entry shorter, so the comparison below also catches a stale third
  // entry being loaded again.
  list.Remove(list.At(0));
  ASSERT_TRUE(GetAppSettings().Save());
  list.Clear();
  ASSERT_TRUE(GetAppSettings().Load());
  EXPECT_EQ(DescribeMats(list), "A3 sheet/2/12000x16535;Banner/1/24000x72000;");
}

TEST_F(CustomMatSizes, StoredKeysAreReadStrictly) {
  {
    CDW_PreferencesStore store;
    ASSERT_TRUE(store.Open("com.tarnwelde.koltbeam", CDW_PreferencesStore::kScopeCurrentUser));
    // The count is the largest 32-bit integer while only entries 0 to 2 have keys, so loading has
    // to finish without finding that many.
    store.SetInt("custom_mat_sz", 2147483647);
    store.SetString("custom_mat_name_0", "Capital");
    // Unit names are matched in lower case only: "CM" is not recognised and the entry falls back
    // to unit 0, while "mm" below gives 2.
    store.SetString("custom_mat_u_0", "CM");
    store.SetInt("custom_mat_w_0", 8000);
    store.SetInt("custom_mat_h_0", 9000);
    // Entry 1 has no name and is skipped; entry 2 has no size and keeps the default.
    store.SetInt("custom_mat_w_1", 3000);
    store.SetString("custom_mat_name_2", "Sizeless");
    store.SetString("custom_mat_u_2", "mm");
    // The writing store is closed before another one opens the same preferences for reading.
    ASSERT_TRUE(store.Close());
  }
  TDW_CustomMatSizeList list(9);
  CDW_PreferencesStore store;
  ASSERT_TRUE(store.Open("com.tarnwelde.koltbeam", CDW_PreferencesStore::kScopeCurrentUser));
  list.LoadPrefs(store);
  EXPECT_EQ(DescribeMats(list), "Capital/0/8000x9000;Sizeless/2/12000x12000;");
  // Entries are appended to what the list holds.
  list.LoadPrefs(store);
  EXPECT_EQ(list.Count(), 4);
}

TEST_F(CustomMatSizes, AcceptedSizesBecomeTheMatAndOutOfRangeValuesAreRefused) {
  struct Case {
    const char* name;
    int unitIndex;
    const char* width;
    const char* height;
    bool accepted;
    std::vector<std::string> alertParts;
    std::int32_t matWidth, matHeight;
  };
  // 30.48 cm divided by 2.54 is 12 inches, stored as 12000, and 45.72 cm gives 18000. The limits
  // of 1 and 72 inches appear in the chosen unit, so the millimetre case expects 25.40 and 1828.80
  // in its alert.
  const std::vector<Case> cases = {
      {"centimetres", 1, "30.48", "45.72", true, {}, 12000, 18000},
      {"inches too narrow", 0, "0.99", "12", false, {"1.00", "72.00"}, 0, 0},
      {"millimetres too narrow", 2, "25.1", "300", false, {"25.40", "1828.80"}, 0, 0},
      {"too tall", 0, "12", "80", false, {"1.00", "72.00"}, 0, 0},
      {"no number", 0, "wide", "12", false, {"1.00", "72.00"}, 0, 0},
  };
  for (const Case& c : cases) {
    // Gives each case the same starting mat. The accepted case also has a width of 12000, so there
    // it is the height that proves the change.
    ASSERT_TRUE(document->SetMatSizeThousandths(12000, 12000));
    std::vector<std::string> alert;
    const std::int32_t code = RunDialog([&](CDW_KoltCustomMatSizeDialog& d, WindowRef w) {
      d.unitList.SetSelection(c.unitIndex);
      // SetSelection alone does not run the window's handler, so the command is sent by hand. It
      // comes before the boxes are filled because a unit change converts the values shown in them.
      d.OnCommand(FourCC("mUni"), nullptr);
      Put(d.widthBox, c.width);
      Put(d.heightBox, c.height);
      // Queued before OK is pressed, because the alert runs inside that press.
      if (!c.accepted) AnswerAlert(&alert, "ok  ");
      Hit(w, "ok  ");
    });
    EXPECT_EQ(code == kDialogResultOk, c.accepted) << c.name;
    for (const std::string& part : c.alertParts) EXPECT_TRUE(MatAlertHolds(alert, part)) << c.name << " " << part;
    if (c.accepted) {
      EXPECT_EQ(document->matWidth, c.matWidth) << c.name;
      EXPECT_EQ(document->matHeight, c.matHeight) << c.name;
    } else {
      EXPECT_EQ(document->matWidth, 12000) << c.name;
    }
  }
}

TEST_F(CustomMatSizes, SwitchingUnitsConvertsTheShownValuesBothWays) {
  ASSERT_TRUE(document->SetMatSizeThousandths(12000, 24000));
  RunDialog([&](CDW_KoltCustomMatSizeDialog& d, WindowRef w) {
    EXPECT_EQ(d.widthBox.GetWholeText(), "12.00");
    EXPECT_EQ(d.heightBox.GetWholeText(), "24.00");
    d.unitList.SetSelection(2);
    d.OnCommand(FourCC("mUni"), nullptr);
    EXPECT_EQ(d.widthBox.GetWholeText(), "304.80");
    d.unitList.SetSelection(1);
    d.OnCommand(FourCC("mUni"), nullptr);
    // The same 12 inches pass through 304.80 mm and 30.48 cm and must come back as 12.00, without
    // drift from rounding to two decimals.
    EXPECT_EQ(d.widthBox.GetWholeText(), "30.48");
    d.unitList.SetSelection(0);
    d.OnCommand(FourCC("mUni"), nullptr);
    EXPECT_EQ(d.widthBox.GetWholeText(), "12.00");
    EXPECT_EQ(d.heightBox.GetWholeText(), "24.00");
    Hit(w, "not!");
  });
}

TEST_F(CustomMatSizes, ASavedSizeJoinsTheMenuAndIsChosenFromIt) {
  const std::int32_t code = RunDialog([&](CDW_KoltCustomMatSizeDialog& d, WindowRef w) {
    EXPECT_FALSE(d.nameBox.IsEnabled());
    d.saveBox.SetChecked(true, false);
    d.OnCommand(FourCC("cSav"), nullptr);
    EXPECT_TRUE(d.nameBox.IsEnabled());
    Put(d.widthBox, "9");
    Put(d.heightBox, "10");
    d.nameBox.SetText("Notebook", false);
    Hit(w, "ok  ");
  });
  EXPECT_EQ(code, kDialogResultOk);
  ASSERT_EQ(DescribeMats(GetCustomMatSizes()), "Notebook/0/9000x10000;");
  EXPECT_EQ(CustomItems(), std::vector<std::uint32_t>{CDW_KoltWorkspaceUI::kFirstCustomMatCommand});
  // Accepting the window already set the mat to 9 by 10 inches, so it is changed back; otherwise
  // choosing the menu item would prove nothing.
  ASSERT_TRUE(document->SetMatSizeThousandths(12000, 12000));
  ASSERT_TRUE(window->OnCommand(CDW_KoltWorkspaceUI::kFirstCustomMatCommand, nullptr));
  EXPECT_EQ(document->matWidth, 9000);
  EXPECT_EQ(document->matHeight, 10000);

  // An empty name is refused.
  std::vector<std::string> alert;
  RunDialog([&](CDW_KoltCustomMatSizeDialog& d, WindowRef w) {
    d.saveBox.SetChecked(true, false);
    AnswerAlert(&alert, "ok  ");
    Hit(w, "ok  ");
    // The refusal keeps the window open for another try; RunDialog then cancels it.
    EXPECT_TRUE(d.IsInModalLoop());
  });
  EXPECT_TRUE(MatAlertHolds(alert, CDW_String(CDW_KoltCustomMatSizeDialog::kNoNameText).GetText()));
  EXPECT_EQ(GetCustomMatSizes().Count(), 1);
}

TEST_F(CustomMatSizes, ANameThatExistsInAnyCaseIsReplacedOnlyWhenTheUserAgrees) {
  GetCustomMatSizes().Append(MatEntry("Notebook", TDW_CustomMatSize::kUnitInch, 9000, 10000));
  window->RebuildCustomMatMenu();
  // The refusal has to come first: it leaves the entry as it was for the second round, whereas
  // agreeing first would already have changed the size it checks.
  for (const char* answer : {"not!", "ok  "}) {
    const bool agree = std::string(answer) == "ok  ";
    std::vector<std::string> question;
    bool openAfterAnswer = false;
    const std::int32_t code = RunDialog([&](CDW_KoltCustomMatSizeDialog& d, WindowRef w) {
      d.saveBox.SetChecked(true, false);
      Put(d.widthBox, "11");
      Put(d.heightBox, "8.5");
      d.nameBox.SetText("NOTEBOOK", false);
      AnswerAlert(&question, answer);
      Hit(w, "ok  ");
      // Read inside the script, because RunDialog closes a window that is still open right
      // afterwards.
      openAfterAnswer = d.IsInModalLoop();
    });
    EXPECT_TRUE(MatAlertHolds(question, "NOTEBOOK")) << answer;
    if (!agree) {
      EXPECT_TRUE(openAfterAnswer);
    }
    EXPECT_EQ(code == kDialogResultOk, agree) << answer;
    // Agreeing replaces the size but keeps the stored spelling: "Notebook" stays although
    // "NOTEBOOK" was typed.
    EXPECT_EQ(DescribeMats(GetCustomMatSizes()), agree ? "Notebook/0/11000x8500;" : "Notebook/0/9000x10000;") << answer;
  }
  EXPECT_EQ(document->matWidth, 11000);
}

TEST_F(CustomMatSizes, RemovingSizesRebuildsTheMenuEvenWhenCancelled) {
  TDW_CustomMatSizeList& list = GetCustomMatSizes();
  list.Append(MatEntry("One", TDW_CustomMatSize::kUnitInch, 9000, 10000));
  list.Append(MatEntry("Two", TDW_CustomMatSize::kUnitCm, 20000, 10000));
  list.Append(MatEntry("Three", TDW_CustomMatSize::kUnitMm, 30000, 10000));
  // The entries were appended to the list directly, so the menu has to be rebuilt by hand before
  // its items can be counted.
  window->RebuildCustomMatMenu();
  ASSERT_EQ(CustomItems().size(), 3u);
  RunDialog([&](CDW_KoltCustomMatSizeDialog& d, WindowRef w) {
    ASSERT_EQ(d.sizeList.GetItemCount(), 3);
    _DW_LVITEM item;
    item.mask = kListItemText;
    item.row = 1;
    ASSERT_TRUE(d.sizeList.GetItem(item));
    // Row 1 is the second entry, and its size is shown in its own unit: 20 inches times 2.54 is
    // 50.80 cm, 10 inches 25.40 cm.
    EXPECT_STREQ(item.text, "Two (50.80 x 25.40 cm)");
    EXPECT_FALSE(d.removeButton.IsEnabled());
    d.sizeList.SelectItem(1, true);
    // Reports the selection change by hand; the Remove button is enabled in response to this
    // command.
    d.OnCommand(FourCC("lvSz"), nullptr);
    EXPECT_TRUE(d.removeButton.IsEnabled());
    Hit(w, "bRem");
    EXPECT_EQ(d.sizeList.GetItemCount(), 2);
    Hit(w, "not!");
  });
  // The removal took effect at once, and cancelling the window did not bring "Two" back.
  EXPECT_EQ(DescribeMats(list), "One/0/9000x10000;Three/2/30000x10000;");
  EXPECT_EQ(CustomItems().size(), 2u);
  RunDialog([&](CDW_KoltCustomMatSizeDialog& d, WindowRef w) {
    // Removes all remaining sizes with no row selected, unlike the single removal above.
    Hit(w, "bRma");
    EXPECT_EQ(d.sizeList.GetItemCount(), 0);
    Hit(w, "not!");
  });
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(CustomItems().empty());
}

}  // namespace
