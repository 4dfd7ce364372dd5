// The dialog commands of the main window's menus: each opens its own window through its runner
// (ending tool actions only where it should), OK adds one undo step with its label, Cancel leaves
// page and history alone; runners take null; the dialogs that do not exist yet leave their items
// disabled and show nothing; weeding and paste special are one step each.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "designtools/ui/CDW_KoltKnockoutDialog.h"
#include "designtools/ui/CDW_KoltLineFillDialog.h"
#include "designtools/ui/CDW_KoltPierceDialog.h"
#include "designtools/ui/CDW_KoltRhinestoneDialog.h"
#include "designtools/ui/CDW_KoltRotatedDuplicateDialog.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_NodeSelection.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "shapes/ClipGroups.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/CDW_Dialog.h"
#include "framework/TDW_AppSettings.h"
#include "tests/document/ObjectTreeBits.h"
#include "tests/undo/UndoTestSupport.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

// Packs the first four characters into one 32-bit code, the first in the top byte: "mOtr" gives
// 0x6D4F7472. Each character passes through uint8_t first, so one above 0x7F is not sign-extended
// over its neighbours. The text needs at least four characters, which is why "ok  " is padded with
// spaces.
std::uint32_t RunnerCode(const char* text) {
  return std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16 |
         std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint32_t(std::uint8_t(text[3]));
}

// A dialog that only tells when it goes.
class RunnerGoneDialog : public CDW_Dialog {
 public:
  // The counter is borrowed, not owned: it must outlive the dialog, because the destructor writes
  // to it.
  explicit RunnerGoneDialog(int* deleted) : deleted_(deleted) {}
  ~RunnerGoneDialog() override { ++*deleted_; }

 private:
  int* deleted_;
};

// The main window with its modal runs, tool resets and refreshes recorded. A scripted answer
// stands in for a window that does not exist: the run is recorded and answered without showing.
class RunnerWorkspace : public CDW_KoltWorkspaceDialog {
 public:
  struct ModalRun {
    std::string nib;
    std::int32_t signature;
  };
  // Runs in the order they were asked for; they pile up until a test clears them.
  std::vector<ModalRun> runs;
  int resets = 0;
  int canvasRefreshes = 0;
  int layerRefreshes = 0;
  // Zero means no script, and the real modal run takes place. A result code of zero can therefore
  // not be scripted.
  std::int32_t scriptedAnswer = 0;
  // Factories of the layer dialogs, when a test gives them one.
  int dialogsDeleted = 0;
  // While this is false both factories return null, which stands for a dialog that does not exist.
  bool makeLayerDialogs = false;
  // The argument of the last factory call, not owned. Null can mean either that the factory was
  // not called or that it was given null.
  CDW_KoltObject* layerDialogObject = nullptr;

  // Counts and then forwards, as the two refresh overrides do, so the window still behaves as it
  // would without the recording.
  void ResetCanvasTools() override {
    ++resets;
    CDW_KoltWorkspaceDialog::ResetCanvasTools();
  }
  void RefreshCanvas(std::uint32_t flags) override {
    ++canvasRefreshes;
    CDW_KoltWorkspaceDialog::RefreshCanvas(flags);
  }
  void RefreshLayersPanel(bool reset) override {
    ++layerRefreshes;
    CDW_KoltWorkspaceDialog::RefreshLayersPanel(reset);
  }
  CDW_Dialog* NewLayerPropertiesDialog(CDW_KoltObject* object) override {
    layerDialogObject = object;
    return makeLayerDialogs ? new RunnerGoneDialog(&dialogsDeleted) : nullptr;
  }
  CDW_Dialog* NewSendLayerDialog() override { return makeLayerDialogs ? new RunnerGoneDialog(&dialogsDeleted) : nullptr; }

 protected:
  std::int32_t RunDialogModal(CDW_Dialog& dialog, const char* nibName, std::int32_t signature,
                              WindowRef parent) override {
    // Recorded before any answer, so scripted and real runs are both counted. A null name becomes
    // an empty string, since a std::string must not be built from a null pointer.
    runs.push_back({nibName != nullptr ? nibName : "", signature});
    if (scriptedAnswer != 0) return scriptedAnswer;
    return CDW_KoltWorkspaceDialog::RunDialogModal(dialog, nibName, signature, parent);
  }
};

class MenuDialogRunners : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    // The Qt application and the interface bundle must be there before the window is made. A
    // failed ASSERT here also keeps the test body from running with null pointers.
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    window = std::make_unique<RunnerWorkspace>();
    document = window->GetDocument();
    ASSERT_NE(document, nullptr);
    page = new TDW_KoltPage(document);
    ASSERT_TRUE(document->AddPage(page));
    // Menu commands work on the window's current page, so the page the tests fill has to be that
    // one.
    ASSERT_EQ(window->GetCurrentPage(), page);
  }
  void TearDown() override {
    // An answer that was never used would press a button in a window of some later test, so the
    // queue is emptied first. The window then goes before the resources it was built from are
    // closed.
    TestClearModalAnswers();
    window.reset();
    kolt::test::CloseMainWindowResources();
    UndoEnvironmentTest::TearDown();
  }

  CDW_KoltObject* AddSquare(double left, double top, double size, bool select) {
    // Positions and size are given in inches and stored at 96 units to the inch: AddSquare(1.5,
    // 1.5, 1, true) makes a square from 144 to 240 units both ways.
    CDW_KoltObject* square = kolt::test::MakeRectShape(left * 96, top * 96, (left + size) * 96, (top + size) * 96);
    // Adding this way records no undo step, so tests can count steps from zero after building
    // their scene. EXPECT is used because ASSERT cannot return from a method that returns a value.
    EXPECT_TRUE(page->AddObject(square, 0, nullptr));
    if (select) page->GetSelection().Add(square, false, false);
    return square;
  }
  // Sends the command with its window answered by the button; the runs it made.
  std::vector<RunnerWorkspace::ModalRun> Command(const char* code, const char* button) {
    window->runs.clear();
    std::string hit(button);
    // Queued before the command is sent, because OnCommand does not return until the modal window
    // has closed. The lambda holds its own copy of the button text.
    TestQueueModalAnswer([hit](WindowRef w) { EXPECT_TRUE(TestHitControlByID(w, RunnerCode(hit.c_str()))); });
    // True is expected even where no window opens: the command still counts as handled.
    EXPECT_TRUE(window->OnCommand(RunnerCode(code), nullptr)) << code;
    // If the command opened nothing, its answer is still waiting and would be taken by the next
    // window.
    TestClearModalAnswers();
    return window->runs;
  }
  int StepCount() const { return document->GetUndoManager()->GetStepCount(); }
  std::string LastLabel() const {
    const CDW_UndoAction* step = document->GetUndoManager()->GetUndoStep();
    // Gives an empty string when there is no step to undo or its label has no text, so a
    // comparison fails cleanly instead of reading a null pointer.
    return step != nullptr && step->GetLabel().GetText() != nullptr ? step->GetLabel().GetText() : "";
  }

  std::unique_ptr<RunnerWorkspace> window;
  TDW_KoltDocument* document = nullptr;
  TDW_KoltPage* page = nullptr;
};

struct RunnerDialogCommand {
  const char* code;
  const char* window;
  std::int32_t signature;
  bool resets;  // ends tool actions before the dialog is made
};

// Two tests go through this table, so a new row is checked both for Cancel and for a window
// without a page. The four image effect rows share signature 2215 and are told apart only by their
// window name.
const RunnerDialogCommand kRunnerDialogCommands[] = {
    {"mOLt", "IDD_LATTICE", 2139, false},
    {"mOsh", "IDD_SHADOW_LAYER4", 2154, false},
    {"mOdu", "IDD_DUPLICATE", 2130, true},
    {"mOdr", "IDD_DUPLICATE_ROTATE", 2962, true},
    {"mOrh", "IDD_RHINESTONE", 2137, false},
    {"mOlf", "IDD_LINE_FILL", 2992, false},
    {"mOpc", "IDD_PIERCE", 2993, false},
    {"mOKn", "IDD_KNOCKOUT", 2996, false},
    {"mOOp", "IDD_OBJECT_ON_PATH", 2997, false},
    {"mOtm", "IDD_OBJECT_MOVE4", 2117, true},
    {"mOtr", "IDD_OBJECT_ROTATE4", 2118, true},
    {"mOts", "IDD_OBJECT_SCALE4", 2119, true},
    {"mOBg", "IDD_BRIDGE", 2963, false},
    {"mIbw", "IDD_IMAGE_FX_BLACKWHITE", 2215, false},
    {"mIgr", "IDD_IMAGE_FX_GRAYSCALE", 2215, false},
    {"mIhf", "IDD_IMAGE_FX_HALFTONE", 2215, false},
    {"mIbr", "IDD_IMAGE_FX_BRIGHTNESS", 2215, false},
    {"mNsm", "IDD_SIMPLIFY", 2131, false},
    {"mNof", "IDD_PATH_OFFSET", 2999, false},
    {"mFPv", "IDD_FONT_PREVIEW", 2995, false},
};

TEST_F(MenuDialogRunners, EachCommandRunsItsOwnWindowAndCancelChangesNothing) {
  // The squares span 1 to 2 and 1.5 to 2.5 inches, so they overlap by half an inch; both are
  // selected, to give the commands something to work on.
  AddSquare(1, 1, 1, true);
  AddSquare(1.5, 1.5, 1, true);
  // Taken once for the whole loop: a change left behind by one command would also show in the
  // rounds after it.
  const std::string before = kolt::test::DumpPage(page);
  for (const RunnerDialogCommand& command : kRunnerDialogCommands) {
    SCOPED_TRACE(command.code);
    EXPECT_FALSE(CDW_KoltWorkspaceUI::IsAbsentCommand(RunnerCode(command.code)));
    window->resets = 0;
    const std::vector<RunnerWorkspace::ModalRun> runs = Command(command.code, "not!");
    // ASSERT, because runs[0] is read next. It leaves the whole test, not just this round of the
    // loop.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].nib, command.window);
    EXPECT_EQ(runs[0].signature, command.signature);
    EXPECT_EQ(window->resets, command.resets ? 1 : 0);
    EXPECT_EQ(StepCount(), 0);
    EXPECT_EQ(kolt::test::DumpPage(page), before);
  }
}

TEST_F(MenuDialogRunners, WithoutAPageNoCommandResetsOrShowsAnything) {
  AddSquare(1, 1, 1, true);
  document->DeleteAllPages();
  ASSERT_EQ(window->GetCurrentPage(), nullptr);
  window->resets = 0;
  for (const RunnerDialogCommand& command : kRunnerDialogCommands) {
    SCOPED_TRACE(command.code);
    EXPECT_TRUE(Command(command.code, "not!").empty());
  }
  for (const char* code : {"mIsp", "mOTl", "mLyp", "mLyv", "mPsf"}) EXPECT_TRUE(Command(code, "not!").empty()) << code;
  // Zero even for the rows marked as resetting: the check for a page has to come before tool
  // actions are ended.
  EXPECT_EQ(window->resets, 0);
  EXPECT_EQ(StepCount(), 0);
}

TEST_F(MenuDialogRunners, OkIsOneStepWithTheDialogsLabelThatUndoTakesBack) {
  AddSquare(1, 1, 2, true);
  AddSquare(2, 2, 2, true);
  const std::string before = kolt::test::DumpPage(page);
  struct Case {
    const char* code;
    // A std::string and not a pointer, because the CDW_String temporaries that supply most of the
    // labels are gone once the array is built.
    std::string label;
  };
  const Case cases[] = {
      {"mOlf", CDW_String(CDW_KoltLineFillDialog::kStepText).GetText()},
      {"mOpc", CDW_String(CDW_KoltPierceDialog::kStepText).GetText()},
      {"mOKn", CDW_KoltKnockoutDialog::kStepLabel},
      {"mOdr", CDW_String(CDW_KoltRotatedDuplicateDialog::kStepText).GetText()},
      {"mOrh", CDW_String(CDW_KoltRhinestoneDialog::kStepLabelText).GetText()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_EQ(Command(c.code, "ok  ").size(), 1u);
    ASSERT_EQ(StepCount(), 1);
    EXPECT_EQ(LastLabel(), c.label);
    ASSERT_TRUE(document->GetUndoManager()->Undo());
    // Compared with the dump from before the first command, so each dialog's step must restore the
    // page completely.
    EXPECT_EQ(kolt::test::DumpPage(page), before);
    // The step undone gives way to the next command's.
    document->GetUndoManager()->Clear();
    // Undo may leave other objects selected; every case starts from the two squares.
    page->GetSelection().Clear();
    // The objects are read from the page again instead of being kept from AddSquare, since undo
    // may have put copies in their place.
    for (CDW_KoltObject* object : page->GetRoot()->GetChildren()) page->GetSelection().Add(object, false, false);
  }
}

TEST_F(MenuDialogRunners, RunnersTakeNullAndDeleteWhatTheyAreGiven) {
  window->RunLineFillDialog(nullptr);
  window->RunPierceDialog(nullptr);
  window->RunKnockoutDialog(nullptr);
  window->RunFontPreviewDialog(nullptr);
  window->RunTilingDialog(nullptr);
  window->RunImageFxDialog(nullptr);
  window->RunRotatedDuplicateDialog(nullptr);
  EXPECT_TRUE(window->runs.empty());
  // No tiling window exists: the dialog handed over goes unrun.
  window->RunTilingDialog(new RunnerGoneDialog(&window->dialogsDeleted));
  // Deleted once although it was never run: a runner owns the dialog it is given from the call on,
  // whether or not it shows it.
  EXPECT_EQ(window->dialogsDeleted, 1);
  EXPECT_TRUE(window->runs.empty());
}

TEST_F(MenuDialogRunners, DialogsStillToComeLeaveTheirItemsDisabledAndShowNothing) {
  AddSquare(1, 1, 1, true);
  // With a second page, the lack of another page to send to cannot be the reason that nothing
  // shows.
  ASSERT_TRUE(document->AddPage(new TDW_KoltPage(document)));
  // Puts the first page back as the current one, whatever adding the second did, because the
  // selected square is on it.
  document->SetCurrentPage(page);
  ASSERT_EQ(window->GetCurrentPage(), page);
  const std::string before = kolt::test::DumpPage(page);
  for (const char* code : {"mLyp", "mLyv", "mOTl", "mIsp"}) EXPECT_TRUE(Command(code, "not!").empty()) << code;
  // Called directly with a real object, so the only thing that stops the run is the factory
  // returning null.
  window->RunLayerPropertiesDialog(page->GetSelection().At(0));
  EXPECT_TRUE(window->runs.empty());
  EXPECT_EQ(StepCount(), 0);
  EXPECT_EQ(kolt::test::DumpPage(page), before);
}

TEST_F(MenuDialogRunners, LayerPropertiesRefreshOnlyAfterOk) {
  window->makeLayerDialogs = true;
  // No object and nothing selected: no dialog is made.
  window->scriptedAnswer = kDialogResultOk;
  window->RunLayerPropertiesDialog(nullptr);
  EXPECT_TRUE(window->runs.empty());
  CDW_KoltObject* square = AddSquare(1, 1, 1, false);
  struct Case {
    std::int32_t answer;
    bool selected;  // the selection, else the object given
    int refreshes;
  };
  // OK on the selection, Cancel on the selection, then OK on an object handed over with nothing
  // selected.
  const Case cases[] = {{kDialogResultOk, true, 1}, {kDialogResultCancel, true, 0}, {kDialogResultOk, false, 1}};
  int deleted = 0;
  for (const Case& c : cases) {
    page->GetSelection().Clear();
    if (c.selected) page->GetSelection().Add(square, false, false);
    window->runs.clear();
    // Zeroed after the selection was changed and just before the run, so only refreshes made by
    // the runner are counted.
    window->canvasRefreshes = window->layerRefreshes = 0;
    window->scriptedAnswer = c.answer;
    window->RunLayerPropertiesDialog(c.selected ? nullptr : square);
    ASSERT_EQ(window->runs.size(), 1u);
    EXPECT_EQ(window->runs[0].nib, "IDD_LAYER_PROPERTIES");
    EXPECT_EQ(window->runs[0].signature, 2110);
    // The factory gets the runner's argument unchanged: when the runner works from the selection,
    // the dialog is given null and not the selected object.
    EXPECT_EQ(window->layerDialogObject, c.selected ? nullptr : square);
    EXPECT_EQ(window->canvasRefreshes, c.refreshes);
    EXPECT_EQ(window->layerRefreshes, c.refreshes);
    // A running total, since dialogsDeleted is not set back between rounds. It must grow by one
    // after Cancel as well as after OK.
    EXPECT_EQ(window->dialogsDeleted, ++deleted);
  }
}

TEST_F(MenuDialogRunners, SendToPageNeedsTwoPagesAndThenEndsToolActionsFirst) {
  window->makeLayerDialogs = true;
  window->scriptedAnswer = kDialogResultOk;
  window->resets = 0;
  // SetUp made one page only, so the runner must stop here, before it ends any tool action.
  window->RunSendToPageDialog();
  EXPECT_TRUE(window->runs.empty());
  EXPECT_EQ(window->resets, 0);
  ASSERT_TRUE(document->AddPage(new TDW_KoltPage(document)));
  window->RunSendToPageDialog();
  ASSERT_EQ(window->runs.size(), 1u);
  EXPECT_EQ(window->runs[0].nib, "IDD_SEND_LAYER");
  EXPECT_EQ(window->runs[0].signature, 2114);
  // One reset after two calls: the call that found a single page added none.
  EXPECT_EQ(window->resets, 1);
  EXPECT_EQ(window->dialogsDeleted, 1);
}

TEST_F(MenuDialogRunners, WeedingIsOneStepWithNoEmptyStepBeforeIt) {
  AddSquare(1, 1, 1, true);
  AddSquare(3, 1, 1, true);
  const std::string before = kolt::test::DumpPage(page);
  const std::vector<RunnerWorkspace::ModalRun> cancelled = Command("mOWd", "not!");
  ASSERT_EQ(cancelled.size(), 1u);
  EXPECT_EQ(cancelled[0].nib, "IDD_WEED");
  EXPECT_EQ(cancelled[0].signature, 2913);
  EXPECT_EQ(StepCount(), 0);
  EXPECT_EQ(kolt::test::DumpPage(page), before);
  ASSERT_EQ(Command("mOWd", "ok  ").size(), 1u);
  ASSERT_EQ(StepCount(), 1);
  EXPECT_EQ(LastLabel(), CDW_String(CDW_KoltWorkspaceUI::kWeedStepText).GetText());
  // The two squares and the one shape that weeding adds.
  EXPECT_EQ(page->GetRoot()->GetChildCount(), 3);
  // The single step takes the shape away again; nothing is left to undo after it.
  ASSERT_TRUE(document->GetUndoManager()->Undo());
  EXPECT_EQ(kolt::test::DumpPage(page), before);
  EXPECT_FALSE(document->GetUndoManager()->Undo());
}

TEST_F(MenuDialogRunners, PasteSpecialFillsTheCuttingAreaInOneStep) {
  EXPECT_FALSE(CDW_KoltWorkspaceUI::IsAbsentCommand(RunnerCode("mPsf")));
  // Nothing copied: nothing to fill with.
  window->resets = 0;
  // Sent directly and not through Command, because this command opens no window to answer.
  EXPECT_TRUE(window->OnCommand(RunnerCode("mPsf"), nullptr));
  EXPECT_EQ(StepCount(), 0);
  EXPECT_EQ(page->GetRoot()->GetChildCount(), 0);
  CDW_KoltObject* square = AddSquare(1, 1, 1, true);
  window->CopySelection();
  page->GetSelection().Clear();
  // The copy was taken before this, so the fill must come from the clipboard and not from the
  // page. The selection is emptied first so that it does not keep a pointer to the deleted square.
  page->DeleteObject(square, nullptr);
  const std::string before = kolt::test::DumpPage(page);
  window->resets = 0;
  EXPECT_TRUE(window->OnCommand(RunnerCode("mPsf"), nullptr));
  EXPECT_EQ(window->resets, 1);
  ASSERT_EQ(StepCount(), 1);
  EXPECT_EQ(LastLabel(), "Paste Special");
  ASSERT_EQ(page->GetRoot()->GetChildCount(), 1);
  const CDW_KoltObject* fill = page->GetRoot()->GetChildren()[0];
  EXPECT_STREQ(fill->GetName().GetText(), "<Fill>");
  // One-inch copies 0.2 inch apart inside the cutting area.
  const double left = document->GetCutAreaLeft(), right = document->GetCutAreaRight();
  const double top = document->GetCutAreaTop(), bottom = document->GetCutAreaBottom();
  // n copies with a gap before, between and after them need 1.2 * n + 0.2 inches. A width of 12
  // gives 11.8 / 1.2 = 9.83, so 9 copies. The 1e-9 keeps an exact fit from being rounded down: a
  // width of 6.2 must give 5 even if the division ends just below it.
  const int across = int((right - left - 0.2) / 1.2 + 1e-9), down = int((bottom - top - 0.2) / 1.2 + 1e-9);
  EXPECT_EQ(fill->GetChildCount(), across * down);
  for (const CDW_KoltObject* copy : fill->GetChildren()) {
    double x = 0, y = 0;
    copy->GetPosition(x, y);
    // GetPosition answers in inches, unlike the 96 units per inch used to build the square. The
    // copy is one inch wide, so x + 1 is its right edge.
    EXPECT_GE(x, left + 0.2 - 1e-9);
    EXPECT_GE(y, top + 0.2 - 1e-9);
    EXPECT_LE(x + 1, right + 1e-9);
    EXPECT_LE(y + 1, bottom + 1e-9);
  }
  ASSERT_TRUE(document->GetUndoManager()->Undo());
  EXPECT_EQ(kolt::test::DumpPage(page), before);
}

TEST_F(MenuDialogRunners, PreferencesApplyOnlyAfterOk) {
  struct Case {
    const char* button;
    bool applied;
  };
  for (const Case& c : {Case{"not!", false}, Case{"ok  ", true}}) {
    SCOPED_TRACE(c.button);
    window->runs.clear();
    window->canvasRefreshes = 0;
    std::string hit(c.button);
    TestQueueModalAnswer([hit](WindowRef w) { EXPECT_TRUE(TestHitControlByID(w, RunnerCode(hit.c_str()))); });
    // ShowPreferences returns true for Cancel too, so its result does not tell whether the
    // settings were applied; the refresh count does.
    EXPECT_TRUE(window->ShowPreferences(0));
    ASSERT_EQ(window->runs.size(), 1u);
    EXPECT_EQ(window->runs[0].nib, "IDD_PREFS4");
    EXPECT_EQ(window->runs[0].signature, 2109);
    // Applying the settings redraws the mat, then the canvas redraws once more.
    EXPECT_EQ(window->canvasRefreshes, c.applied ? 2 : 0);
  }
}

// DumpPage plus every node's local point, which node edits change as well.
std::string RunnerDumpWithNodes(TDW_KoltPage* page) {
  std::string out = kolt::test::DumpPage(page);
  // Only direct children of the root are visited, and those without a path list are skipped. Nodes
  // inside groups are not part of this dump.
  for (const CDW_KoltObject* object : page->GetRoot()->GetChildren())
    if (object->GetPathList() != nullptr)
      for (const CDW_KoltPath* contour : object->GetPathList()->paths)
        for (const CDW_KoltPathNode* node : contour->nodes)
          out += " (" + kolt::test::Num(node->localX) + "," + kolt::test::Num(node->localY) + ")";
  return out;
}

TEST_F(MenuDialogRunners, NodeKindCommandsAreOneStepEachLabelledByTheKind) {
  AddSquare(0, 0, 1, false);
  auto* wave = new CDW_KoltObjectShape();
  CDW_KoltPathList* list = wave->GetPathList();
  list->MoveTo(0, 200, 0);
  list->CurveTo(20, 160, 60, 160, 80, 200);
  // Leaves (80, 200) in the same direction as the first curve arrives, by (20, 40) on both sides,
  // so the curves join smoothly.
  list->CurveTo(100, 240, 140, 240, 160, 200);
  list->EndPath(0);
  ASSERT_TRUE(page->AddObject(wave, 0, nullptr));
  const std::string before = RunnerDumpWithNodes(page);
  // No node selected: nothing to convert, no step.
  EXPECT_TRUE(window->OnCommand(RunnerCode("mN2E"), nullptr));
  EXPECT_EQ(StepCount(), 0);
  struct Case {
    const char* code;
    // The number of the label text, turned into words by CDW_String when it is compared.
    int label;
  };
  const Case cases[] = {{"mN2E", CDW_KoltWorkspaceUI::kSymmetricNodesStepText},
                        {"mN2C", CDW_KoltWorkspaceUI::kCornerNodesStepText}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_FALSE(CDW_KoltWorkspaceUI::IsAbsentCommand(RunnerCode(c.code)));
    // Undo brings back copies of the objects: take them from the page each time.
    CDW_KoltObject* square = page->GetRoot()->GetChildren()[0];
    CDW_KoltObject* wave = page->GetRoot()->GetChildren()[1];
    TDW_NodeSelection& nodes = page->GetSelection().nodes;
    nodes.Clear();
    // The node selection was just cleared, so Toggle adds the node here; on a selected node it
    // would do the opposite.
    nodes.Toggle(square, square->GetPathList()->PathAt(0)->NodeAt(2), nullptr, 0);
    nodes.Toggle(wave, wave->GetPathList()->PathAt(0)->NodeAt(4), nullptr, 0);
    EXPECT_TRUE(window->OnCommand(RunnerCode(c.code), nullptr));
    ASSERT_EQ(StepCount(), 1);
    EXPECT_EQ(LastLabel(), CDW_String(c.label).GetText());
    // Without this check, a command that recorded a step but left the nodes alone would still pass
    // the undo comparison below.
    EXPECT_NE(RunnerDumpWithNodes(page), before);
    // Cleared before Undo, because the selection points at nodes of objects that undo replaces
    // with copies.
    page->GetSelection().nodes.Clear();
    ASSERT_TRUE(document->GetUndoManager()->Undo());
    EXPECT_EQ(RunnerDumpWithNodes(page), before);
    document->GetUndoManager()->Clear();
  }
}

// Two layers, back to front: LA (a0, the scaled group GA of ga0, hidden ga1 and the group GB of gb0,
// hidden a1) and LB (b0, b1). Selected as picked: b1, a1, GA, a0, b0.
void FillClipScene(TDW_KoltPage& page) {
  auto shape = [](const char* name, double x, double y, bool visible = true) {
    CDW_KoltObject* made = kolt::test::MakeRectShape(x, y, x + 30.5, y + 20.25);
    made->SetName(name);
    made->SetVisible(visible);
    return made;
  };
  auto container = [](CDW_KoltObject* made, const char* name, std::vector<CDW_KoltObject*> members) {
    made->SetName(name);
    for (CDW_KoltObject* member : members) made->AddChild(member);
    return made;
  };
  CDW_KoltObject* a0 = shape("a0", 10, 10);
  CDW_KoltObject* gb = container(new CDW_KoltObjectGroup(), "GB", {shape("gb0", 90, 40)});
  CDW_KoltObject* ga = container(new CDW_KoltObjectGroup(), "GA", {shape("ga0", 50, 12), shape("ga1", 70, 14, false), gb});
  TDW_Matrix3x3 scale;
  scale.SetAffine(1.25, 0.1, -0.2, 0.75, 13.5, 7.25);
  // Done once GA holds its members, the nested GB among them, and before GA goes into its layer.
  ga->ApplyMatrixToPaths(scale, kTransformStore);
  CDW_KoltObject* a1 = shape("a1", 120, 16, false);
  page.AddObject(container(new CDW_KoltObjectGroupFolder(), "LA", {a0, ga, a1}), 0, nullptr);
  CDW_KoltObject* b0 = shape("b0", 12, 80);
  CDW_KoltObject* b1 = shape("b1", 60, 90);
  page.AddObject(container(new CDW_KoltObjectGroupFolder(), "LB", {b0, b1}), 0, nullptr);
  // Deliberately not in tree order, which is a0, GA, a1, b0, b1. Picked in that order, a grouping
  // that forgot to sort would give the same result.
  for (CDW_KoltObject* object : {b1, a1, ga, a0, b0}) page.GetSelection().Add(object, false, false);
}

// Object > Make Clip Path gives the group of the road that sorted the selection twice (into tree
// order, then again in the grouping), and its step undoes and redoes it.
TEST_F(MenuDialogRunners, ClipPathOfAPickedSelectionIsTheGroupOfTheTwoSortRoad) {
  FillClipScene(*page);
  const std::string before = kolt::test::DumpPage(page);
  TDW_KoltDocument reference;
  auto* other = new TDW_KoltPage(&reference);
  ASSERT_TRUE(reference.AddPage(other));
  FillClipScene(*other);
  TDW_ObjectSelection& selection = other->GetSelection();
  // The expected group is built by hand on a second document with the same scene: sort, collect,
  // then group.
  selection.SortByTreeOrder();
  std::vector<CDW_KoltObject*> objects;
  kolt_clip::CollectObjects(objects, selection.objects);
  // The objects were collected into their own vector first, so emptying the selection loses
  // nothing. It happens before the objects are moved into the group.
  selection.Clear();
  CDW_KoltObject* group = kolt_clip::MakeClipPath(objects);
  ASSERT_NE(group, nullptr);
  selection.Add(group, false, false);

  window->MakeClipPath();
  ASSERT_EQ(StepCount(), 1);
  // Ids left out: the new group's comes from the process's counter.
  kolt::test::ExpectSameLines(kolt::test::Describe(*other), kolt::test::Describe(*page));
  ASSERT_EQ(page->GetSelection().Count(), 1);
  EXPECT_STREQ(page->GetSelection().At(0)->GetName().GetText(), "<ClipPath>");
  const std::string after = kolt::test::DumpPage(page);
  ASSERT_TRUE(document->GetUndoManager()->Undo());
  EXPECT_EQ(kolt::test::DumpPage(page), before);
  ASSERT_TRUE(document->GetUndoManager()->Redo());
  EXPECT_EQ(kolt::test::DumpPage(page), after);
}

TEST_F(MenuDialogRunners, ClipGroupsAreOneStepAndReleaseMakesThemPlain) {
  AddSquare(1, 1, 1, true);
  AddSquare(1.5, 1.5, 1, true);
  const std::string before = kolt::test::DumpPage(page);
  struct Case {
    // Points to a method of the base class, so one loop can run both clip commands on the
    // recording window.
    void (CDW_KoltWorkspaceUI::*make)();
    const char* name;
  };
  for (const Case& c : {Case{&CDW_KoltWorkspaceUI::MakeClipPath, "<ClipPath>"},
                        Case{&CDW_KoltWorkspaceUI::MakeClipMask, "<ClipMask>"}}) {
    SCOPED_TRACE(c.name);
    window->resets = 0;
    (window.get()->*c.make)();
    EXPECT_EQ(window->resets, 1);
    ASSERT_EQ(StepCount(), 1);
    EXPECT_EQ(LastLabel(), CDW_String(CDW_KoltWorkspaceUI::kClipGroupStepText).GetText());
    ASSERT_EQ(page->GetRoot()->GetChildCount(), 1);
    CDW_KoltObject* group = page->GetRoot()->GetChildren()[0];
    EXPECT_STREQ(group->GetName().GetText(), c.name);
    EXPECT_EQ(group->GetChildCount(), 2);
    ASSERT_EQ(page->GetSelection().Count(), 1);
    EXPECT_EQ(page->GetSelection().At(0), group);
    window->ReleaseClipping();
    // The same group pointer is still good here: releasing renames the group in place and does not
    // build another.
    EXPECT_STREQ(group->GetName().GetText(), "<Group>");
    // One Undo goes from the plain group straight back to the two squares, so releasing leaves no
    // step of its own that would have to be undone first.
    ASSERT_TRUE(document->GetUndoManager()->Undo());
    EXPECT_EQ(kolt::test::DumpPage(page), before);
    document->GetUndoManager()->Clear();
    page->GetSelection().Clear();
    for (CDW_KoltObject* object : page->GetRoot()->GetChildren()) page->GetSelection().Add(object, false, false);
  }
  // A single plain square cannot be a clip group: no step.
  page->GetSelection().Clear();
  page->GetSelection().Add(page->GetRoot()->GetChildren()[0], false, false);
  window->MakeClipPath();
  EXPECT_EQ(StepCount(), 0);
  // The refused command must also leave the page as it was: two squares, neither put into a group.
  ASSERT_EQ(page->GetRoot()->GetChildCount(), 2);
  for (const CDW_KoltObject* object : page->GetRoot()->GetChildren()) EXPECT_EQ(object->GetChildCount(), 0);
}

}  // namespace
