// The small dialogs of the pen road: the name prompt with and without a validator, and the
// insert-pen prompt with its three answers and a derived prompt that keeps OK from closing it.
#include <string>
#include <vector>

#include "cutting/ui/CDW_KoltInsertPenDialog.h"
#include "engrave/ui/CDW_KoltRenameDialog.h"
#include "tests/engrave_ui/PenColorSetTestSupport.h"

namespace {

// Runs each prompt's real modal loop with scripted input. DoModal blocks until a button closes the
// window, so a test first queues its script with TestQueueModalAnswer; the script then runs inside
// DoModal, reads the window's texts, types and presses buttons. What it saw comes back through
// variables captured by reference, and most checks follow once DoModal has returned. Each table
// case builds its own prompt and disposes all windows before the next.
class PenColorSetSmallDialogs : public kolt::test::PenColorSetBench {};

// Counts the validator's calls and refuses names that begin with "x".
bool RefuseX(const CDW_String& name, std::int32_t kind, WindowRef, void* context) {
  // An entry joins kind and name, such as "7:xray", so one comparison covers the kind passed on,
  // the names tried and their order.
  auto* calls = static_cast<std::vector<std::string>*>(context);
  calls->push_back(std::to_string(kind) + ":" + name.GetText());
  return name.GetText()[0] != 'x';
}

TEST_F(PenColorSetSmallDialogs, TheNamePromptTakesWhatItsValidatorAccepts) {
  struct PromptCase {
    const char* what;
    bool validate;
    // Played in order within one opening of the prompt, so a second step needs the first to leave
    // it open.
    std::vector<std::pair<std::string, OSType>> typed;  // text, button
    std::int32_t answer;
    std::string name;
    std::vector<std::string> calls;
  };
  // Cancelling must leave request.name at "first" without a validator call, although the box
  // already holds "changed".
  const PromptCase cases[] = {
      {"no validator", false, {{"Anything %n", FourCC("ok  ")}}, kDialogResultOk, "Anything %n", {}},
      {"cancelled", true, {{"changed", FourCC("not!")}}, kDialogResultCancel, "first", {}},
      {"refused, then taken", true, {{"xray", FourCC("ok  ")}, {"yankee", FourCC("ok  ")}}, kDialogResultOk,
       "yankee", {"7:xray", "7:yankee"}},
  };
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> calls;
    TDW_RenameRequest request;
    request.title = CDW_KoltPenColorDialog::kTitleSet;
    request.label = CDW_KoltPenColorDialog::kLabelSet;
    request.name = "first";
    request.kind = 7;
    if (c.validate) {
      request.validator = RefuseX;
      request.context = &calls;
    }
    CDW_KoltRenameDialog prompt(&request);
    std::vector<std::string> texts;
    std::string shown;
    TestQueueModalAnswer([&](WindowRef w) {
      texts = TestWindowTexts(w);
      // Read before the first SetText, so it holds the name the prompt took from the request.
      shown = prompt.NameBox().GetWholeText();
      for (const auto& [text, button] : c.typed) {
        prompt.NameBox().SetText(text.c_str(), false);
        TestHitControlByID(w, button);
      }
    });
    const std::int32_t answer = prompt.DoModal(GetMainNibRef(), "IDD_RENAME", nullptr, 2162);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(request.name.GetText(), c.name);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(shown, "first");
    EXPECT_TRUE(Contains(texts, CDW_String(CDW_KoltPenColorDialog::kLabelSet).GetText()));
    TestDisposeAllWindows();
  }
}

class KeepOpenInsertPen : public CDW_KoltInsertPenDialog {
 public:
  using CDW_KoltInsertPenDialog::CDW_KoltInsertPenDialog;
  // LoadControls runs before the base class's setup; the later count of 1 also requires that the
  // base does not call it again.
  bool OnInitDialog() override {
    LoadControls();
    return CDW_KoltInsertPenDialog::OnInitDialog();
  }
  void LoadControls() override { ++loads; }
  // Fails the first time (saves becomes 1) and passes the second (2), so only the second OK may
  // close the prompt.
  bool SaveControls() override { return ++saves > 1; }
  int loads = 0, saves = 0;
};

TEST_F(PenColorSetSmallDialogs, TheInsertPenPromptShowsThePenAndAnswers) {
  TDW_Pen pen;
  pen.Init();
  // The angle brackets must reach the window as plain text, not be taken as markup.
  pen.SetColorAndName(0xFF123456u, "Fine <liner>");
  pen.setName.Set("Standard");
  struct InsertCase {
    OSType button;
    std::int32_t answer;
  };
  const InsertCase cases[] = {{FourCC("ok  "), kDialogResultOk},
                              {FourCC("not!"), kDialogResultCancel},
                              {FourCC("bSkp"), CDW_KoltInsertPenDialog::kResultSkipAll}};
  for (const InsertCase& c : cases) {
    CDW_KoltInsertPenDialog prompt(pen);
    std::vector<std::string> texts;
    TestQueueModalAnswer([&](WindowRef w) {
      texts = TestWindowTexts(w);
      TestHitControlByID(w, c.button);
    });
    EXPECT_EQ(prompt.DoModal(GetMainNibRef(), "IDD_INSERT_PEN", nullptr, 2160), c.answer);
    EXPECT_TRUE(Contains(texts, "Fine <liner>"));
    EXPECT_TRUE(Contains(texts, "Standard"));
    EXPECT_EQ(prompt.GetPenColor(), 0xFF123456u);
    TestDisposeAllWindows();
  }
  // A derived prompt fills its controls first and keeps the prompt open until its values pass.
  KeepOpenInsertPen keeper(pen);
  bool openAfterFirst = false;
  // Both presses belong to one script: had the first closed the prompt, openAfterFirst would be
  // false.
  TestQueueModalAnswer([&](WindowRef w) {
    TestHitControlByID(w, FourCC("ok  "));
    openAfterFirst = keeper.IsInModalLoop();
    TestHitControlByID(w, FourCC("ok  "));
  });
  EXPECT_EQ(keeper.DoModal(GetMainNibRef(), "IDD_INSERT_PEN", nullptr, 2160), kDialogResultOk);
  EXPECT_TRUE(openAfterFirst);
  EXPECT_EQ(keeper.loads, 1);
  EXPECT_EQ(keeper.saves, 2);
}

}  // namespace
