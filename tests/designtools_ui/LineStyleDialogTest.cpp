// The line style dialog, run modally offscreen with a canned user, on a list of its own with a
// folder for custom_strokes.xml: what it shows for built-in and custom styles, Add and Replace
// with the file written at once, a failed save shown, and the preview line's dashes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/LanguageBundles.h"
#include "designtools/ui/CDW_KoltEditLineStyleDialog.h"
#include "document/TDW_DashStyle.h"
#include "framework/InterfaceBundle.h"
#include "tests/support/TempDir.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

using Spans = std::vector<std::pair<int, int>>;

// Pads the lengths with zeros up to kLengths before handing over a bare pointer, which carries no
// size of its own. So {6, 3} becomes 6, 3 and zeros for the rest.
TDW_DashStyle LineStylePattern(std::vector<double> lengths, bool custom) {
  lengths.resize(TDW_DashStyle::kLengths, 0.0);
  TDW_DashStyle style(lengths.data());
  style.custom = custom;
  return style;
}

// Fixture that runs the line style dialog on its own list, saving into a temporary folder. Run
// answers the modal loop from a callback, Type stands in for a user filling a box, Shown reads the
// boxes, and Reloaded checks the file through a second list. Tests therefore compare three things:
// the dialog's working copy, the list in memory and what was written.
class LineStyleDialog : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    list.ResetToBuiltIn();
    list.SetFolder(CDW_FilePath(dir.path().c_str()));
  }
  // Answers still queued are dropped first, so none can reach a window of a later test; the
  // windows go before the bundles are closed.
  void TearDown() override {
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }

  // The answer is queued before DoModal, which does not return until the dialog is answered. If
  // drive leaves the dialog open, Cancel is hit for it, so a test that only looks at the dialog,
  // or one whose ASSERT leaves the lambda early, still comes back.
  std::int32_t Run(CDW_KoltEditLineStyleDialog& dialog, const std::function<void(WindowRef)>& drive) {
    TestQueueModalAnswer([&dialog, drive](WindowRef window) {
      drive(window);
      if (dialog.IsInModalLoop()) TestHitControlByID(window, FourCC("not!"));
    });
    return dialog.DoModal(GetMainNibRef(), CDW_KoltEditLineStyleDialog::kNibName, nullptr,
                          CDW_KoltEditLineStyleDialog::kDialogId);
  }
  // The dialog takes over a typed length on the focus change, so that is sent by hand after the
  // text is set. The box index counts from 0.
  static void Type(CDW_KoltEditLineStyleDialog& dialog, int box, const char* text) {
    dialog.lengthBoxes[box].SetText(text, false);
    dialog.OnFocusChange(nullptr, dialog.lengthBoxes[box].GetControl());
  }
  static std::vector<std::string> Shown(CDW_KoltEditLineStyleDialog& dialog) {
    std::vector<std::string> texts;
    for (CDW_ControlEditBox& box : dialog.lengthBoxes) texts.push_back(box.GetWholeText());
    return texts;
  }
  // The custom styles a fresh list reads back from the folder.
  std::vector<TDW_DashStyle> Reloaded() {
    TDW_DashStyleList reread(7);
    reread.SetFolder(list.GetFolder());
    std::vector<TDW_DashStyle> styles;
    // A failed load gives an empty result, the same as a file without styles. The styles are
    // copied out because the list they belong to ends with this function.
    if (!reread.Load()) return styles;
    for (int i = 0; i < reread.GetCount(); ++i) styles.push_back(*reread.GetAt(i));
    return styles;
  }

  kolt::test::TempDir dir;
  TDW_DashStyleList list{5};
};

TEST_F(LineStyleDialog, BuiltInStyleShowsItsPatternAndCannotBeReplaced) {
  const TDW_DashStyle* builtIn = list.GetAt(2);
  CDW_KoltEditLineStyleDialog dialog(&list, builtIn);
  // Starts at the value the test must not end with, so a callback that never ran would fail the
  // check.
  bool replaceEnabled = true;
  std::vector<std::string> shown;
  const std::int32_t answer = Run(dialog, [&](WindowRef) {
    shown = Shown(dialog);
    replaceEnabled = dialog.replaceButton.IsEnabled();
    EXPECT_EQ(dialog.preview.GetStyle(), &dialog.GetWorkingCopy());
    // Typing changes the working copy only.
    Type(dialog, 2, "4");
    // The third length joins 6 and 3, and the count goes from 2 to 4 rather than 3, since a dash
    // is counted together with its gap.
    EXPECT_EQ(dialog.GetWorkingCopy().GetCount(), 4);
  });
  EXPECT_EQ(answer, kDialogResultCancel);
  EXPECT_EQ(shown, (std::vector<std::string>{"6", "3", "0", "0", "0", "0", "0", "0"}));
  EXPECT_FALSE(replaceEnabled);
  EXPECT_EQ(dialog.GetCurrentStyle(), builtIn);
  EXPECT_EQ(list.GetCount(), 6);
  EXPECT_EQ(builtIn->GetCount(), 2);
  EXPECT_TRUE(Reloaded().empty());
}

TEST_F(LineStyleDialog, AddStoresANewCustomStyleAndWritesTheFile) {
  CDW_KoltEditLineStyleDialog dialog(&list, list.GetAt(0));
  const std::int32_t answer = Run(dialog, [&](WindowRef window) {
    Type(dialog, 0, "5");
    Type(dialog, 1, "2");
    Type(dialog, 2, "1");
    // Add closes the dialog with OK by itself, so Run's fallback Cancel is not used.
    TestHitControlByID(window, FourCC("bAdd"));
  });
  EXPECT_EQ(answer, kDialogResultOk);
  // Six built-in styles plus the new one, which therefore sits at index 6.
  ASSERT_EQ(list.GetCount(), 7);
  const TDW_DashStyle* added = dialog.GetCurrentStyle();
  EXPECT_EQ(added, list.GetAt(6));
  // Only three lengths were typed; the fourth, a 1, completes the second pair of dash and gap.
  const TDW_DashStyle expected = LineStylePattern({5, 2, 1, 1}, true);
  EXPECT_TRUE(added->Equals(expected));
  EXPECT_EQ(added->GetCount(), 4);
  const std::vector<TDW_DashStyle> reread = Reloaded();
  ASSERT_EQ(reread.size(), 1u);
  EXPECT_TRUE(reread[0].Equals(expected));
}

TEST_F(LineStyleDialog, ReplaceTruncatesKeepsTheFifthPairAndSavesAtOnce) {
  // Ten lengths against eight boxes: the last pair, 9 and 4, is never shown but must survive
  // Replace. The fractions show that lengths are cut, not rounded, as 7.6 becomes 7.
  const TDW_DashStyle* custom = list.Add(LineStylePattern({7.6, 2.2, 3, 3, 3, 3, 3, 3, 9, 4}, true));
  CDW_KoltEditLineStyleDialog dialog(&list, custom);
  bool replaceEnabled = false;
  std::vector<std::string> shown;
  const std::int32_t answer = Run(dialog, [&](WindowRef window) {
    shown = Shown(dialog);
    replaceEnabled = dialog.replaceButton.IsEnabled();
    Type(dialog, 3, "8");
    TestHitControlByID(window, FourCC("bRep"));
  });
  EXPECT_EQ(answer, kDialogResultOk);
  EXPECT_EQ(shown, (std::vector<std::string>{"7", "2", "3", "3", "3", "3", "3", "3"}));
  EXPECT_TRUE(replaceEnabled);
  // Replace writes into the entry already in the list, so the pointer taken before the dialog
  // still names it and the count stays at 7.
  EXPECT_EQ(dialog.GetCurrentStyle(), custom);
  const TDW_DashStyle expected = LineStylePattern({7, 2, 3, 8, 3, 3, 3, 3, 9, 4}, true);
  EXPECT_TRUE(custom->Equals(expected));
  EXPECT_EQ(list.GetCount(), 7);
  const std::vector<TDW_DashStyle> reread = Reloaded();
  ASSERT_EQ(reread.size(), 1u);
  EXPECT_TRUE(reread[0].Equals(expected));
}

TEST_F(LineStyleDialog, FailedSaveIsShownAndTheStyleStaysForTheRun) {
  // The folder does not exist, so writing the file fails while the list itself keeps working.
  list.SetFolder(CDW_FilePath((dir.path() + "/no/such/folder").c_str()));
  CDW_KoltEditLineStyleDialog dialog(&list, list.GetAt(1));
  std::vector<std::string> alert;
  Run(dialog, [&](WindowRef window) {
    // Queued before Add is hit, because the alert runs its own modal loop inside that hit and
    // needs an answer waiting.
    TestQueueModalAnswer([&alert](WindowRef shown) {
      alert = TestWindowTexts(shown);
      TestHitControlByID(shown, FourCC("ok  "));
    });
    TestHitControlByID(window, FourCC("bAdd"));
  });
  EXPECT_EQ(dialog.GetFailedSaves(), 1);
  const std::string said = CDW_String(CDW_KoltEditLineStyleDialog::kSaveFailedText).GetText();
  bool found = false;
  // An empty message would be found in every text, so it is ruled out before the search.
  for (const std::string& text : alert) found = found || (!said.empty() && text.find(said) != std::string::npos);
  EXPECT_TRUE(found);
  EXPECT_EQ(list.GetCount(), 7);
  EXPECT_TRUE(dialog.GetCurrentStyle()->custom);
}

TEST_F(LineStyleDialog, ClearingTheFirstDashMakesThePreviewSolid) {
  CDW_KoltEditLineStyleDialog dialog(&list, list.GetAt(1));
  Run(dialog, [&](WindowRef) {
    TDW_Rect client;
    dialog.preview.GetClientRect(client);
    const int y = client.Height() / 2;
    // Tells whether the pixel at x on the middle row is dark, judged by the second of its four
    // bytes. When the buffer is stored bottom up the row is counted from the other end: with a
    // height of 20, y 10 is row 9. The pixels are fetched on each call, so a redraw after typing
    // is seen.
    auto inked = [&](int x) {
      bool flipped = false;
      const unsigned char* pixels = dialog.preview.GetBuffer().GetPixels(flipped);
      const int row = flipped ? dialog.preview.GetBuffer().GetHeight() - 1 - y : y;
      return pixels[row * dialog.preview.GetBuffer().GetStride() + x * 4 + 1] < 128;
    };
    // 6 on, 6 off from x = 4: 13 falls in the first gap.
    EXPECT_TRUE(inked(6));
    EXPECT_FALSE(inked(13));
    // With no first dash the whole pattern counts as empty, and the line becomes solid: x = 13, a
    // gap until now, is inked.
    Type(dialog, 0, "");
    EXPECT_EQ(dialog.GetWorkingCopy().GetCount(), 0);
    EXPECT_TRUE(inked(13));
  });
}

// Spans start 4 in from the left and new dashes begin only before right minus 4. For 6 and 3 up to
// 40 the starts are 4, 13, 22 and 31, all below 36; up to 8 the limit is 4 itself, so nothing is
// drawn.
TEST(LineStylePreview, DashSpansAcrossTheLine) {
  const TDW_DashStyle sixThree = LineStylePattern({6, 3}, false);
  const TDW_DashStyle tiny = LineStylePattern({0.2, 0.3}, true);
  // A length far beyond the range of int: the expected span ends at kLongestStep from its start.
  const TDW_DashStyle huge = LineStylePattern({1e300, 5}, true);
  TDW_DashStyle solid;
  const struct {
    const TDW_DashStyle* style;
    int right;
    Spans spans;
  } cases[] = {
      {nullptr, 40, {{4, 36}}},
      {&solid, 40, {{4, 36}}},
      {&sixThree, 40, {{4, 10}, {13, 19}, {22, 28}, {31, 37}}},  // the last dash is drawn in full
      {&sixThree, 9, {{4, 10}}},
      {&sixThree, 8, {}},                                        // no room between the insets
      {&tiny, 14, {{4, 5}, {6, 7}, {8, 9}}},                     // lengths below a point move on by one
      {&huge, 30, {{4, 4 + CDW_KoltControlLineStylePreview::kLongestStep}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CDW_KoltControlLineStylePreview::DashSpans(c.style, 0, c.right), c.spans) << c.right;
}

}  // namespace
