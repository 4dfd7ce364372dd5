/*
 * Runs the cutter manager dialog in its real window, with queued callbacks working the controls in
 * place of a user. The outcome is read from the cutter lists, the preferences on disk and the
 * calls made to the dialog's owner. Each callback must be queued before the modal call, because
 * that call returns only once the window has closed; values are therefore gathered inside the
 * callback and mostly checked afterwards. The default and configured lists share the same family
 * objects, so list checks compare pointers, and only the default list is cleared with deletion.
 * The last test uses the families the program registers itself, chosen by an installer file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "base/LanguageBundles.h"
#include "cutting/ui/CDW_KoltCutterManagerDialog.h"
#include "cutting/ui/CutterFamilies.h"
#include "framework/InstallerFiles.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_CutterList.h"
#include "tests/framework/StartupTestHome.h"
#include "windowing/CarbonEvents.h"
#include "windowing/DataBrowser.h"
#include "windowing/MacWindows.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

// A family with named models and no settings of its own.
class ManagedFamily : public CDW_KoltCutter {
 public:
  // The order of `models` gives the model index the tests select by: for QEL, Quenra is 0, Harnel
  // 1 and Felmor 2. An empty list makes a family without models.
  ManagedFamily(const char* company, const char* prefs, std::int32_t maker, std::vector<const char*> models) {
    companyName = company;
    prefsName = prefs;
    makerCode = maker;
    for (const char* model : models) modelNames.emplace_back(model);
  }
  int GetKind() const override { return 0; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return nullptr; }
  // Answers with prefsName rather than companyName, so the two stay distinguishable: the dialog
  // shows "QEL", while the preferences store the company as "qel".
  void GetCompanyName(CDW_String& out) override { out = prefsName.c_str(); }
};

// Logs the calls in the order they arrive. The tests compare the whole log, so a repeated, extra
// or misplaced call fails as surely as a lost one. A close with a code other than "ok  " is logged
// as plain "closed" and cannot pass for OK.
struct OwnerCalls : CDW_KoltCutterManagerOwner {
  std::vector<std::string> calls;
  void RebuildCutterMenu() override { calls.push_back("menu"); }
  void CurrentCutterChanged() override { calls.push_back("current"); }
  void OnDialogClosed(std::uint32_t code) override { calls.push_back(code == FourCC("ok  ") ? "closed ok" : "closed"); }
};

// The three families cover three paths: qel has models to choose from, bare has none, and refused
// is turned down with an alert when added.
class CutterManager : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    // As start-up does: the settings save writes the configured list.
    RegisterCutterListSettings();
    configured = CreateCutterList(kConfiguredCutterList);
    defaults = CreateCutterList(kDefaultCutterList);
    ASSERT_TRUE(configured && defaults);
    // Inserted as QEL, Bare, Refused, but the list sorts them to Bare, QEL, Refused. The expected
    // maker texts and rows follow the sorted order.
    defaults->InsertSorted(qel = new ManagedFamily("qel", "QEL", 10, {"Quenra", "Harnel", "Felmor"}));
    defaults->InsertSorted(bare = new ManagedFamily("bare", "Bare", 0, {}));
    defaults->InsertSorted(refused = new ManagedFamily("refused", "Refused", 5, {"R1"}));
  }
  void TearDown() override {
    TestClearModalAnswers();
    // Windows go first, while `dialog` still exists; that member is freed only with the fixture,
    // after TearDown.
    TestDisposeAllWindows();
    // The families were made with new in SetUp and this is where they are released. From here on
    // qel, bare and refused, and any entry left in the configured list, must not be used.
    defaults->Clear(true);
    DeleteCutterLists();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    // The hooks outlive a single test; emptying them keeps a later settings save from reaching
    // lists that are gone.
    SetCutterSettingsHooks({});
  }

  // Runs the manager; `drive` works the open window, which then closes with OK.
  std::int32_t Run(const std::function<void(WindowRef)>& drive) {
    dialog = std::make_unique<CDW_KoltCutterManagerDialog>(&owner);
    // Capturing `drive` by reference works because the callback runs inside the DoModal below,
    // before Run returns. An ASSERT that fails in `drive` leaves only `drive`, so OK is still
    // pressed and the modal loop ends.
    TestQueueModalAnswer([&](WindowRef w) {
      drive(w);
      EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
    });
    return dialog->DoModal(GetMainNibRef(), "IDD_CUTTER_MANAGER", nullptr, CDW_KoltCutterManagerDialog::kDialogId);
  }
  // The maker at that position of the maker list (0: the placeholder), as a user picks it.
  void ChooseMaker(int item) {
    // Setting the selection is only half of a user's pick: the command sent next is what makes the
    // dialog refill the model list and update the Add button. A failed ASSERT here returns to the
    // caller, which carries on.
    ASSERT_TRUE(dialog->MakerList().SetSelection(item));
    EXPECT_TRUE(dialog->OnCommand(FourCC("mCmp"), nullptr));
  }
  // Turns a position in the default list into one in the maker list, which has the placeholder in
  // front. "QEL" is at index 1 of Bare, QEL, Refused, so its item is 2. An unknown name gives -1.
  int MakerItem(const char* prefsName) {
    for (int i = 0; i < defaults->GetCount(); ++i)
      if (defaults->GetAt(i)->prefsName.EqualsText(prefsName, true)) return i + 1;
    return -1;
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    CDW_ControlListView& list = dialog->CutterList();
    for (int i = 0; i < list.GetRowCount(); ++i) {
      std::string text;
      // Data Browser item IDs start at 1, since 0 means no item; row 0 is read as item 1. `text`
      // is new for each row, so a failed read cannot repeat the previous row's text.
      TestDataBrowserCellText(list.GetControl(), DataBrowserItemID(i + 1), 2001, text);
      rows.push_back(text);
    }
    return rows;
  }
  // The list gives out only the text of its selected item, so each item is selected in turn. No
  // command is sent, so the dialog does not treat this as a pick. An earlier selection is put
  // back, which callers checking the preselected model rely on.
  std::vector<std::string> Items(CDW_ControlDropList& drop) {
    std::vector<std::string> items;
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
  // Tests for existence only, so it shows that nothing was saved only if no file was there
  // beforehand.
  bool PreferencesWritten() {
    struct stat st;
    return stat(home.PreferencesFile().c_str(), &st) == 0;
  }

  kolt::test::StartupTestHome home;
  // Declared before `dialog` so that it is destroyed after it, as the dialog is given its address.
  OwnerCalls owner;
  std::unique_ptr<CDW_KoltCutterManagerDialog> dialog;
  TDW_CutterList* configured = nullptr;
  TDW_CutterList* defaults = nullptr;
  ManagedFamily* qel = nullptr;
  ManagedFamily* bare = nullptr;
  ManagedFamily* refused = nullptr;
};

TEST_F(CutterManager, AddsAMakerWithItsModelAndSavesOnOk) {
  std::vector<std::string> texts, makers, models, rows;
  // Each flag starts as the opposite of what is expected, so a callback that never runs fails the
  // checks instead of passing them.
  bool addBefore = true, addAfter = false, removeAllBefore = true, removeAllAfter = false;
  const std::int32_t result = Run([&](WindowRef w) {
    texts = TestWindowTexts(w);
    makers = Items(dialog->MakerList());
    addBefore = dialog->AddButton().IsEnabled();
    removeAllBefore = dialog->RemoveAllButton().IsEnabled();
    ChooseMaker(MakerItem("QEL"));
    models = Items(dialog->ModelList());
    EXPECT_EQ(dialog->ModelList().GetSelection(), 0);
    addAfter = dialog->AddButton().IsEnabled();
    // Picks a model other than the preselected 0, so that index 2 in the family later can only
    // come from this choice.
    ASSERT_TRUE(dialog->ModelList().SetSelection(2));
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bAdd")));
    rows = Rows();
    removeAllAfter = dialog->RemoveAllButton().IsEnabled();
  });
  EXPECT_EQ(result, kDialogResultOk);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), CDW_String(1344).GetText());
  EXPECT_EQ(makers, (std::vector<std::string>{CDW_String(1271).GetText(), "Bare", "QEL", "Refused"}));
  EXPECT_EQ(models, (std::vector<std::string>{"Quenra", "Harnel", "Felmor"}));
  EXPECT_FALSE(addBefore);
  EXPECT_TRUE(addAfter);
  EXPECT_FALSE(removeAllBefore);
  EXPECT_TRUE(removeAllAfter);
  // Each row names the family with the model it is set to.
  EXPECT_EQ(rows, std::vector<std::string>{"QEL Felmor"});
  // The configured list holds the very object from the default list, not a copy.
  EXPECT_EQ(configured->GetCurrent(), qel);
  EXPECT_EQ(GetCurrentCutter(), qel);
  EXPECT_EQ(qel->GetModelIndex(), 2);
  EXPECT_TRUE(dialog->IsModified());
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"menu", "current", "closed ok"}));
  // The configured list and the family's prefs file were written with the settings.
  const std::string prefs = kolt::test::ReadFileBytes(home.PreferencesFile());
  EXPECT_NE(prefs.find("cutter0_company qel"), std::string::npos) << prefs;
  EXPECT_NE(prefs.find("cutter_current qel"), std::string::npos) << prefs;
  CDW_FilePath prefsFolder;
  ASSERT_TRUE(GetCutterPrefsFolder(prefsFolder));
  // The file is named after prefsName, "QEL", while the settings entries above use companyName,
  // "qel".
  EXPECT_NE(kolt::test::ReadFileBytes(prefsFolder.GetPosixText() + "/QEL.dat").find("m=\"Felmor\""), std::string::npos);
}

TEST_F(CutterManager, ThePlaceholderAddsNothingAndOkWithoutAChangeWritesNothing) {
  bool addEnabled = true;
  const std::int32_t result = Run([&](WindowRef) {
    ChooseMaker(MakerItem("QEL"));
    ChooseMaker(0);
    addEnabled = dialog->AddButton().IsEnabled();
    EXPECT_EQ(dialog->ModelList().GetCount(), 0);
    // Add is disabled here, so the command goes straight to the dialog. It counts as handled yet
    // adds nothing, whereas the unknown command below is reported as not handled.
    EXPECT_TRUE(dialog->OnCommand(FourCC("bAdd"), nullptr));
    // Remove all on an empty list changes nothing either.
    EXPECT_TRUE(dialog->OnCommand(FourCC("bRma"), nullptr));
    EXPECT_FALSE(dialog->OnCommand(FourCC("what"), nullptr));
  });
  EXPECT_EQ(result, kDialogResultOk);
  EXPECT_FALSE(addEnabled);
  EXPECT_TRUE(configured->IsEmpty());
  EXPECT_FALSE(dialog->IsModified());
  EXPECT_FALSE(PreferencesWritten());
  EXPECT_EQ(owner.calls, std::vector<std::string>{"closed ok"});
}

TEST_F(CutterManager, AddingAConfiguredMakerAgainOnlyChangesItsModel) {
  ASSERT_TRUE(configured->Add(bare));
  ASSERT_TRUE(configured->Add(qel));
  // Makes bare current and gives qel model 1, so the later checks for qel as current and model 2
  // prove that both were changed by the second Add.
  ASSERT_TRUE(configured->SetCurrent(bare));
  qel->SetModelIndex(1);
  std::vector<std::string> rows;
  Run([&](WindowRef w) {
    ChooseMaker(MakerItem("QEL"));
    ASSERT_TRUE(dialog->ModelList().SetSelection(2));
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bAdd")));
    rows = Rows();
  });
  EXPECT_EQ(rows, (std::vector<std::string>{"Bare", "QEL Felmor"}));
  EXPECT_EQ(qel->GetModelIndex(), 2);
  EXPECT_EQ(configured->GetCurrent(), qel);
}

TEST_F(CutterManager, AFamilyWithoutModelsNeverGetsTheIndexMinusOne) {
  struct Case {
    std::int32_t before;
    std::int32_t after;
  };
  // With no models the list's selection is -1, which must not reach the family. Valid indexes stay
  // as they were, 0 as 0 and 3 as 3, while a stored -1 is raised to 0.
  for (const Case& c : {Case{0, 0}, Case{3, 3}, Case{-1, 0}}) {
    SCOPED_TRACE(c.before);
    // Passes false because bare still belongs to the default list and is used again in the next
    // pass.
    configured->Clear(false);
    bare->modelIndex = c.before;
    Run([&](WindowRef w) {
      ChooseMaker(MakerItem("Bare"));
      EXPECT_EQ(dialog->ModelList().GetSelection(), -1);
      EXPECT_TRUE(TestHitControlByID(w, FourCC("bAdd")));
    });
    EXPECT_EQ(bare->GetModelIndex(), c.after);
    EXPECT_EQ(configured->GetCurrent(), bare);
    // Removes this pass's window before the next Run replaces the dialog object behind it.
    TestDisposeAllWindows();
  }
}

TEST_F(CutterManager, RemovingTheSelectedCutterAndRemovingAll) {
  ASSERT_TRUE(configured->Add(qel));
  ASSERT_TRUE(configured->Add(bare));
  ASSERT_TRUE(configured->SetCurrent(qel));
  bool removeBefore = true, removeAfterClick = false, removeAfterRemove = true;
  std::vector<std::string> rowsAfterRemove, rowsAfterAll;
  CDW_KoltCutter* currentAfterRemove = nullptr;
  Run([&](WindowRef w) {
    removeBefore = dialog->RemoveButton().IsEnabled();
    ASSERT_EQ(Rows(), (std::vector<std::string>{"Bare", "QEL Quenra"}));
    // Item 2 is QEL although it was added first, because the rows are sorted. It is also the
    // current cutter, so removing it must make the remaining one, bare, current.
    ASSERT_TRUE(TestDataBrowserClickItem(dialog->CutterList().GetControl(), 2));
    removeAfterClick = dialog->RemoveButton().IsEnabled();
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bRem")));
    rowsAfterRemove = Rows();
    currentAfterRemove = configured->GetCurrent();
    removeAfterRemove = dialog->RemoveButton().IsEnabled();
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bRma")));
    rowsAfterAll = Rows();
  });
  EXPECT_FALSE(removeBefore);
  EXPECT_TRUE(removeAfterClick);
  EXPECT_FALSE(removeAfterRemove);
  EXPECT_EQ(rowsAfterRemove, std::vector<std::string>{"Bare"});
  EXPECT_EQ(currentAfterRemove, bare);
  EXPECT_TRUE(rowsAfterAll.empty());
  EXPECT_TRUE(configured->IsEmpty());
  EXPECT_EQ(GetCurrentCutter(), nullptr);
  EXPECT_EQ(defaults->GetCount(), 3);  // nothing was destroyed
  const std::string prefs = kolt::test::ReadFileBytes(home.PreferencesFile());
  // Emptying the list counts as a change, so OK writes a total of 0 rather than leaving the file
  // unwritten.
  EXPECT_NE(prefs.find("total_cutters 0"), std::string::npos) << prefs;
}

// The window has only OK: Escape and its close box leave as OK does, changes written and the main
// window told; without a change nothing is written.
TEST_F(CutterManager, EscapeAndTheCloseBoxLeaveAsOkDoes) {
  constexpr UInt32 kEscapeKey = 53;
  struct Case {
    const char* name;
    bool change;
    std::function<void(WindowRef)> leave;
  };
  const Case cases[] = {
      {"escape", true, [](WindowRef w) { EXPECT_TRUE(TestSendKey(w, 0, kEscapeKey)); }},
      {"escape without a change", false, [](WindowRef w) { EXPECT_TRUE(TestSendKey(w, 0, kEscapeKey)); }},
      {"close box", true,
       [](WindowRef w) {
         EventRef close = nullptr;
         // Sending an event does not take over the reference CreateEvent returned, so it is
         // released here. The send's result is not needed: the caller checks whether the window is
         // gone.
         ASSERT_EQ(CreateEvent(nullptr, kEventClassWindow, kEventWindowClose, 0, 0, &close), noErr);
         SendEventToEventTarget(close, GetWindowEventTarget(w));
         ReleaseEvent(close);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    configured->Clear(false);
    // The pass without a change follows one that saves, and its check that no file was written
    // would fail on the file left behind.
    std::remove(home.PreferencesFile().c_str());
    kolt::test::StartupTestHome::Restart();
    owner.calls.clear();
    // Does not go through Run, which presses OK after every callback and expects that to succeed,
    // although here the window should already be closed.
    dialog = std::make_unique<CDW_KoltCutterManagerDialog>(&owner);
    bool left = false;
    TestQueueModalAnswer([&](WindowRef w) {
      if (c.change) {
        ChooseMaker(MakerItem("QEL"));
        ASSERT_TRUE(dialog->ModelList().SetSelection(1));
        EXPECT_TRUE(TestHitControlByID(w, FourCC("bAdd")));
      }
      c.leave(w);
      left = !IsValidWindowPtr(w);
      // A window the way out did not close ends with OK: the test fails instead of hanging.
      if (!left) TestHitControlByID(w, FourCC("ok  "));
    });
    const std::int32_t result =
        dialog->DoModal(GetMainNibRef(), "IDD_CUTTER_MANAGER", nullptr, CDW_KoltCutterManagerDialog::kDialogId);
    EXPECT_TRUE(left);
    EXPECT_EQ(result, kDialogResultOk);
    if (c.change) {
      EXPECT_EQ(owner.calls, (std::vector<std::string>{"menu", "current", "closed ok"}));
      EXPECT_EQ(configured->GetCurrent(), qel);
      const std::string prefs = kolt::test::ReadFileBytes(home.PreferencesFile());
      EXPECT_NE(prefs.find("cutter0_model Harnel"), std::string::npos) << prefs;
    } else {
      EXPECT_EQ(owner.calls, std::vector<std::string>{"closed ok"});
      EXPECT_FALSE(PreferencesWritten());
    }
    TestDisposeAllWindows();
  }
}

TEST_F(CutterManager, TheRefusedMakerShowsItsMessageAndIsNotAdded) {
  std::vector<std::string> alertTexts;
  Run([&](WindowRef w) {
    ChooseMaker(MakerItem("Refused"));
    // Queued from inside the manager's own callback and before the click, because the alert opens
    // and must be answered while that click is still being handled.
    TestQueueModalAnswer([&](WindowRef alert) {
      alertTexts = TestWindowTexts(alert);
      EXPECT_TRUE(TestHitControlByID(alert, FourCC("ok  ")));
    });
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bAdd")));
  });
  EXPECT_TRUE(configured->IsEmpty());
  EXPECT_FALSE(dialog->IsModified());
  const std::string message = CDW_String(3195).GetText();
  bool shown = false;
  // Searches within each text, so the message is found even if the alert shows it as part of a
  // longer one.
  for (const std::string& text : alertTexts) shown = shown || text.find(message) != std::string::npos;
  EXPECT_TRUE(shown);
}

// The program's own families, as an installation of each kind makes them at start-up.
TEST(CutterFamilies, EachInstallerKindGetsItsFamiliesAndTheManagerConfiguresAQelModel) {
  ASSERT_TRUE(EnsureQtApplication());
  kolt::test::StartupTestHome home;
  RegisterCutterFamilies();
  struct KindCase {
    const char* bundle;
    std::vector<std::string> prefsNames;
  };
  // The engraver family of the other kinds registers from the engrave library, which this test
  // does not link: without it those kinds offer no family.
  const KindCase kinds[] = {{"qel", {"QEL", "QEL Vantor"}}, {"tollent", {}}, {"marvid", {}}, {"none", {}}};
  for (const KindCase& k : kinds) {
    SCOPED_TRACE(k.bundle);
    const std::string installer = home.File("Installer.xml");
    ASSERT_TRUE(kolt::test::WriteFileBytes(installer, std::string("<x><kolt_install bundle=\"") + k.bundle + "\"/></x>"));
    // Drops the kind read in the previous pass, so that each installer file is judged alone.
    ResetInstallerState();
    ASSERT_TRUE(ReadInstallerFile(CDW_FilePath(installer.c_str())));
    TDW_CutterList* defaults = CreateCutterList(kDefaultCutterList);
    AddDefaultCutters(defaults);
    std::vector<std::string> names;
    for (int i = 0; i < defaults->GetCount(); ++i) names.push_back(defaults->GetAt(i)->prefsName.c_str());
    // An equal count together with finding every expected name rules out extra families without
    // depending on their order.
    EXPECT_EQ(names.size(), k.prefsNames.size());
    for (const std::string& name : k.prefsNames)
      EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    // Deletes this pass's families before the lists themselves, so the next kind starts from an
    // empty default list.
    defaults->Clear(true);
    DeleteCutterLists();
  }

  // Installer kind 1: the manager configures the QEL family with its model "Felmor".
  ResetInstallerState();
  ASSERT_TRUE(kolt::test::WriteFileBytes(home.File("Installer.xml"), "<x><kolt_install bundle=\"qel\"/></x>"));
  ASSERT_TRUE(ReadInstallerFile(CDW_FilePath(home.File("Installer.xml").c_str())));
  ASSERT_TRUE(OpenInterfaceBundle());
  RegisterCutterListSettings();
  TDW_CutterList* configured = CreateCutterList(kConfiguredCutterList);
  TDW_CutterList* defaults = CreateCutterList(kDefaultCutterList);
  AddDefaultCutters(defaults);
  CDW_KoltCutter* qel = defaults->FindByCompany("qel");
  ASSERT_NE(qel, nullptr);
  // No owner is passed, so this test checks the lists, the family and the preferences instead of
  // recorded calls.
  CDW_KoltCutterManagerDialog dialog(nullptr);
  TestQueueModalAnswer([&](WindowRef w) {
    int maker = -1;
    for (int i = 0; i < defaults->GetCount(); ++i)
      if (defaults->GetAt(i) == qel) maker = i + 1;
    ASSERT_TRUE(dialog.MakerList().SetSelection(maker));
    EXPECT_TRUE(dialog.OnCommand(FourCC("mCmp"), nullptr));
    // Selects while searching, so the break leaves Felmor chosen for the Add click. If no model
    // had that name, the last one would stay selected and the name check below would fail.
    for (int i = 0; i < dialog.ModelList().GetCount(); ++i) {
      CDW_String text;
      dialog.ModelList().SetSelection(i);
      dialog.ModelList().GetSelection(&text);
      if (text.EqualsText("Felmor", true)) break;
    }
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bAdd")));
    EXPECT_TRUE(TestHitControlByID(w, FourCC("ok  ")));
  });
  EXPECT_EQ(dialog.DoModal(GetMainNibRef(), "IDD_CUTTER_MANAGER", nullptr, CDW_KoltCutterManagerDialog::kDialogId),
            kDialogResultOk);
  EXPECT_EQ(configured->GetCurrent(), qel);
  EXPECT_EQ(GetCurrentCutter(), qel);
  CDW_String model;
  // Compares the model by name, as its index in the program's own family is not fixed by this
  // test.
  qel->GetModelName(model);
  EXPECT_STREQ(model.c_str(), "Felmor");
  EXPECT_NE(qel->GetSettings(), nullptr);
  const std::string prefs = kolt::test::ReadFileBytes(home.PreferencesFile());
  EXPECT_NE(prefs.find("cutter0_model Felmor"), std::string::npos) << prefs;
  // A plain TEST has no TearDown, so the same order is followed by hand: windows, families, lists,
  // then bundles. The hooks and the installer state are reset last, since they would otherwise
  // carry over into later tests.
  TestDisposeAllWindows();
  defaults->Clear(true);
  DeleteCutterLists();
  CloseInterfaceBundle();
  ReleaseLanguageBundles();
  SetDefaultCuttersHook(nullptr);
  SetCutterSettingsHooks({});
  ResetInstallerState();
}

}  // namespace
