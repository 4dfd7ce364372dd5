// The text tools driven through the canvas with scripted keys, clicks and drags: each typed
// character is one undo step, undo and redo restore the text exactly; Backspace, Delete, arrows,
// click and drag selections, double click, Esc, Command and the empty-text clean-up.
#include <cmath>
#include <string>
#include <vector>

#include "canvas/tools/CDW_KoltTextToolHost.h"
#include "canvas/tools/CDW_KoltToolUI_Text.h"
#include "canvas/tools/CDW_KoltToolUI_TextArch.h"
#include "canvas/tools/TextTyping.h"
#include "document/TDW_KoltPageTextServices.h"
#include "tests/canvas/ToolTestSupport.h"
#include "tests/text/TextTestSupport.h"
#include "tests/text/TypingSetup.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "text/TDW_TextFont.h"
#include "text/TextLayouts.h"
#include "text/TextProjectElements.h"
#include "text/TextServices.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

using kolt::test::ScriptedTracking;
using kolt::test::ToolOwner;
using kolt::test::ToolTest;
using kolt::test::TrackStep;

namespace {

// Drives the text tools, and the footer sections that edit arched and on-path text, against a real
// page and its undo history. Typed characters enter the canvas as keyboard events, while Return,
// clicks, arrows and deletions go straight to the current tool. TextToolOwner answers the tool's
// request to type or delete by wrapping the page edit in one snapshot step. The tests then compare
// the texts, the caret and the number of steps with what they recorded before. Most tests click
// before they type, because the click sets the insert point where a new text starts.
constexpr std::uint32_t kTextToolCommand = 0x0100;

// The window's side of typing, as the main window does it: one snapshot step per character.
class TextToolOwner : public ToolOwner, public CDW_KoltTextToolHost {
 public:
  // The change counter is zeroed first, so FinishStep judges this edit alone. A positive result
  // from AddTypedGlyph raises the counter, which is what makes the step worth keeping. The answer
  // is 0 only when there is no page; it is 1 even if no glyph was added.
  int TypeCharacter(char32_t character, int toolId) override {
    TDW_KoltPage* page = GetCurrentPage();
    if (page == nullptr) return 0;
    ResetChangeCounter();
    CDW_UndoAction_Kolt* step = CreateUndoAction(4043, 0);
    // The snapshot has to begin before the page is touched, as it brackets the edit together with
    // EndPageSnapshot in FinishStep.
    if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    if (AddTypedGlyph(*page, character, toolId, nullptr, canvas) > 0) ++GlobalChangeCounter;
    FinishStep(step);
    return 1;
  }
  // Unlike TypeCharacter, this does not raise the change counter itself. It relies on the page's
  // own deletion to do so, and if the counter stays at zero FinishStep drops the step.
  int DeleteTextAtCaret(bool backward) override {
    TDW_KoltPage* page = GetCurrentPage();
    if (page == nullptr) return 0;
    ResetChangeCounter();
    CDW_UndoAction_Kolt* step = CreateUndoAction(4032, 0);
    if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    page->DeleteTextAtCaret(backward, nullptr);
    FinishStep(step);
    return 1;
  }
  void SetDefaultTextFont(const TDW_TextFont*) override { ++fontReports; }
  void UseTextFontAsDefault(const TDW_TextFont& font) override { CurrentTextFormat().Assign(font); }
  void SelectTool(int id) override {
    if (canvas != nullptr) canvas->SelectToolById(id, true);
  }

  // Takes over the step: it goes either to CommitUndoAction or to delete, so callers must not use
  // it afterwards. With a null step the second branch runs, where deleting null does nothing. An
  // edit that left the counter at zero therefore leaves no entry in the undo history.
  void FinishStep(CDW_UndoAction_Kolt* step) {
    if (step != nullptr && GetChangeCounter(false) != 0) {
      step->StoreItems();
      step->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
      CommitUndoAction(step);
    } else {
      delete step;
    }
  }

  // Borrowed from the fixture, which sets it once the canvas exists. SelectTool checks it for null
  // because the owner is built before the canvas.
  CDW_KoltControlMatUI* canvas = nullptr;
  int fontReports = 0;
};

// What a text looks like: its characters and each glyph's place (internal units, rounded).
struct TextToolShape {
  std::u32string characters;
  // Left and bottom of each glyph's bounds in hundredths of an internal unit, so 12.344 is kept as
  // 1234. Rounding lets the exact comparison of two shapes ignore tiny floating-point differences
  // after undo and redo.
  std::vector<std::pair<long, long>> places;
  bool operator==(const TextToolShape&) const = default;
};

class TextTool : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    ASSERT_TRUE(typing_.Begin()) << "DejaVu Sans is not installed";
    CDW_KoltToolUI_Text::SetPendingStyle(false);
    // The window stand-in with typing; the canvas is made again for it.
    mat.reset();
    // The canvas takes its owner as a raw pointer. That fixes the order: the old canvas goes
    // first, then the owner is replaced, and only then is the new canvas built on it.
    owner = std::make_unique<TextToolOwner>();
    textOwner()->canvas = nullptr;
    mat = std::make_unique<kolt::test::TestMat>(owner.get(), 900, 700);
    mat->SetMatSize(12, 12, 1 | 4);
    textOwner()->canvas = mat.get();
    // The limit must exceed the longest chain a test takes back, which is the five characters of
    // the first test.
    owner->document->GetUndoManager()->SetLimit(50);
    mat->SelectToolById(kToolText, true);
  }
  // GoogleTest runs this even after a failed assertion in SetUp. Leftover alert answers are
  // dropped so that they cannot reach the next test, and the blinking is stopped while the canvas
  // still exists.
  void TearDown() override {
    TestClearModalAnswers();
    mat->SetCaretBlinking(false);
    typing_.End();
    ToolTest::TearDown();
  }

  // The unchecked cast holds only after SetUp has replaced the base fixture's owner with a
  // TextToolOwner.
  TextToolOwner* textOwner() { return static_cast<TextToolOwner*>(owner.get()); }
  CDW_KoltToolUI* Current() { return mat->GetCurrentTool(); }

  // A key press with the character as the system reports it (UTF-16 text and the one-byte code).
  void Key(char32_t character) {
    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassKeyboard, kEventRawKeyDown, 0, 0, &event);
    std::uint16_t units[2] = {};
    ByteCount size = 2;
    // Characters above U+FFFF go out as a surrogate pair of four bytes. For U+1D400 the remainder
    // is 0xD400: its upper bits give 0xD800 + 0x35 = 0xD835, and its low ten bits are zero, giving
    // 0xDC00.
    if (character >= 0x10000) {
      units[0] = static_cast<std::uint16_t>(0xD800 + ((character - 0x10000) >> 10));
      units[1] = static_cast<std::uint16_t>(0xDC00 + ((character - 0x10000) & 0x3FF));
      size = 4;
    } else {
      units[0] = static_cast<std::uint16_t>(character);
    }
    // The one-byte code can carry only ASCII here, so other characters get a question mark and
    // must be read from the UTF-16 parameter.
    const char code = character < 128 ? static_cast<char>(character) : '?';
    UInt32 modifiers = 0;
    SetEventParameter(event, kEventParamKeyUnicodes, typeUnicodeText, size, units);
    SetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, 1, &code);
    SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
    // The event goes to the canvas and not to the tool, so tool shortcuts get their chance to take
    // the key, as they would in real use.
    EXPECT_TRUE(mat->OnKeyDown(event));
    ReleaseEvent(event);
  }
  // A line break is sent through the tool's ReturnKey, the rest as key events. Both ways add one
  // character to the text, so the length of the string is also the number of steps expected.
  void Type(const std::u32string& text) {
    for (char32_t c : text) {
      if (c == U'\n')
        Current()->ReturnKey();
      else
        Key(c);
    }
  }
  // A click at a point in inches (the press tracks until the script runs out).
  bool Click(double x, double y) {
    int vx = 0, vy = 0;
    ToView(x, y, vx, vy);
    // The script must live until MouseDown returns, since the tool tracks the mouse inside that
    // call. No steps are added, so the press ends without any movement. The answer is true when
    // the press lands on a text and false on empty mat.
    ScriptedTracking script(*mat);
    mat->mouseX = vx;
    mat->mouseY = vy;
    return Current()->MouseDown(vx, vy, 0);
  }
  // Press at (x0, y0), drag to (x1, y1) and release there (inches).
  bool Drag(double x0, double y0, double x1, double y1) {
    int vx0 = 0, vy0 = 0, vx1 = 0, vy1 = 0;
    ToView(x0, y0, vx0, vy0);
    ToView(x1, y1, vx1, vy1);
    ScriptedTracking script(*mat);
    // The pointer passes through the halfway point before the end, then the button is released at
    // the end. A drag from 100 to 300 in view units reports 200, 300 and the release at 300.
    script.Add(TrackStep{(vx0 + vx1) / 2, (vy0 + vy1) / 2, kMouseTrackingMouseDragged, {}});
    script.Add(TrackStep{vx1, vy1, kMouseTrackingMouseDragged, {}});
    script.Add(TrackStep{vx1, vy1, kMouseTrackingMouseReleased, {}});
    mat->mouseX = vx0;
    mat->mouseY = vy0;
    return Current()->MouseDown(vx0, vy0, 0);
  }

  // Looks only at the direct children of the page's root, in their order there. TextOf also finds
  // the text of a shape and text pair, so such a pair counts as one text.
  std::vector<CDW_KoltObjectGroupText*> Texts() {
    std::vector<CDW_KoltObjectGroupText*> out;
    for (CDW_KoltObject* child : Page().GetRoot()->GetChildren())
      if (auto* text = CDW_KoltToolUI_Text::TextOf(child)) out.push_back(text);
    return out;
  }
  // A wrong count is reported without stopping the test: with several texts the first is returned,
  // with none null. Callers that go on to use the pointer should assert it.
  CDW_KoltObjectGroupText* OnlyText() {
    const auto texts = Texts();
    EXPECT_EQ(texts.size(), 1u);
    return texts.empty() ? nullptr : texts.front();
  }
  // A null text gives an empty string, the same as a text without glyphs, so tests that must tell
  // the two apart check the pointer first.
  static std::u32string Characters(const CDW_KoltObjectGroupText* text) {
    std::u32string out;
    if (text != nullptr)
      for (const CDW_KoltObjectGlyph* glyph : text->Glyphs()) out += glyph->GetCharacter();
    return out;
  }
  // Every text of the page in order.
  std::vector<TextToolShape> Shapes() {
    std::vector<TextToolShape> out;
    for (CDW_KoltObjectGroupText* text : Texts()) {
      TextToolShape shape;
      for (CDW_KoltObjectGlyph* glyph : text->Glyphs()) {
        shape.characters += glyph->GetCharacter();
        const TDW_ObjectRect& b = glyph->GetBounds();
        shape.places.emplace_back(std::lround(b.left * 100), std::lround(b.bottom * 100));
      }
      out.push_back(shape);
    }
    return out;
  }
  // The x of a glyph's origin inside its text (internal units).
  static double GlyphX(CDW_KoltObjectGlyph* glyph) { return glyph->GetObjectMatrix().m[2][0]; }

  kolt::test::TypingSetup typing_;
};

// states[n] holds the page after n characters, with states[0] the empty page. Undo walks from
// states[4] down to states[0], redo from states[1] up to states[5]. U+1D400 must count as one
// character and one step although its key event carries two UTF-16 units; otherwise there would be
// six steps, not five.
TEST_F(TextTool, EachTypedCharacterIsOneStepAndUndoRedoRestoreTheTextExactly) {
  EXPECT_FALSE(Click(2, 3));
  EXPECT_TRUE(Texts().empty()) << "a click alone makes no text";
  EXPECT_TRUE(mat->IsCaretTimerRunning());
  double ix = 0, iy = 0;
  owner->document->GetInsertPoint(ix, iy);
  EXPECT_DOUBLE_EQ(ix, 2);
  EXPECT_DOUBLE_EQ(iy, 3);

  const std::u32string typed = U"Hv\nA\U0001D400";
  std::vector<std::vector<TextToolShape>> states = {Shapes()};
  const int before = StepCount();
  for (char32_t c : typed) {
    if (c == U'\n')
      Current()->ReturnKey();
    else
      Key(c);
    states.push_back(Shapes());
  }
  EXPECT_EQ(mat->GetCurrentToolId(), kToolText) << "'v' is typed, not the arrow tool's shortcut";
  EXPECT_EQ(StepCount() - before, static_cast<int>(typed.size()));
  EXPECT_EQ(LastLabel(), Text(4043));
  CDW_KoltObjectGroupText* text = OnlyText();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(Characters(text), typed);

  // Glyphs of a line follow each other by their advances.
  const auto glyphs = text->Glyphs();
  ASSERT_GE(glyphs.size(), 2u);
  // Both glyphs stand on the first line, before the line break. Advances are in inches and origins
  // in internal units, 96 to the inch, so an advance of 0.25 puts the next glyph 24 units further
  // on.
  EXPECT_NEAR(GlyphX(glyphs[1]) - GlyphX(glyphs[0]), glyphs[0]->GetAdvanceWidth() * 96.0, 0.01);

  for (int i = static_cast<int>(typed.size()) - 1; i >= 0; --i) {
    ASSERT_TRUE(owner->History()->Undo());
    EXPECT_EQ(Shapes(), states[i]) << "after undoing character " << i;
  }
  for (std::size_t i = 1; i <= typed.size(); ++i) {
    ASSERT_TRUE(owner->History()->Redo());
    EXPECT_EQ(Shapes(), states[i]) << "after redoing character " << i;
  }
}

// The size of 1.5 is cut to 1 before it is added to the insert point, so y goes from 0.5 to 1.5;
// adding the full size would give 2.
TEST_F(TextTool, ANewTextNearTheTopStartsOneSizeLowerAndOneOutOfViewAtThePlacementPoint) {
  CurrentTextFormat().SetSize(1.5);
  owner->document->SetInsertPoint(2, 0.5);
  Key(U'x');
  double x = 0, y = 0;
  owner->document->GetInsertPoint(x, y);
  EXPECT_DOUBLE_EQ(y, 1.5) << "the truncated size is added";

  // Clicking elsewhere ends the first text, so the next key starts a second one instead of
  // extending it. The point 500, 500 lies far outside the 12 by 12 mat.
  Click(10, 10);
  owner->document->SetInsertPoint(500, 500);
  Key(U'y');
  double px = 0, py = 0;
  mat->GetPlacementPoint(px, py);
  owner->document->GetInsertPoint(x, y);
  EXPECT_DOUBLE_EQ(y, py);
  EXPECT_EQ(Texts().size(), 2u);
}

// The caret index is the number of glyphs before the caret. It is 4 after typing; two steps left
// and one right make it 3. Backspace removes "c" and leaves it at 2, and Delete then takes "d"
// without moving it. The arrow keys pressed after the deletions must record nothing, because the
// first Undo is expected to bring back the text as it was after Backspace.
TEST_F(TextTool, BackspaceDeleteAndArrowsEditAtTheCaretEachInOneStep) {
  Click(2, 3);
  Type(U"abcd");
  CDW_KoltObjectGroupText* text = OnlyText();
  ASSERT_NE(text, nullptr);
  const auto typed = Shapes();
  EXPECT_TRUE(Current()->ArrowLeft());
  EXPECT_TRUE(Current()->ArrowLeft());
  EXPECT_EQ(text->GetCaretIndex(), 2);
  EXPECT_TRUE(Current()->ArrowRight());
  EXPECT_EQ(text->GetCaretIndex(), 3);
  const int before = StepCount();
  EXPECT_TRUE(Current()->BackspaceKey());  // the glyph before the caret: "c"
  EXPECT_EQ(Characters(OnlyText()), U"abd");
  const auto afterBackspace = Shapes();
  EXPECT_TRUE(Current()->DeleteKey());  // the glyph after the caret: "d"
  EXPECT_EQ(Characters(OnlyText()), U"ab");
  EXPECT_EQ(StepCount() - before, 2);
  EXPECT_EQ(LastLabel(), Text(4032));
  // Up and down take the caret to the line's start and end.
  EXPECT_TRUE(Current()->ArrowUp());
  EXPECT_EQ(OnlyText()->GetCaretIndex(), 0);
  EXPECT_TRUE(Current()->ArrowDown());
  EXPECT_EQ(OnlyText()->GetCaretIndex(), 2);

  ASSERT_TRUE(owner->History()->Undo());
  EXPECT_EQ(Shapes(), afterBackspace);
  ASSERT_TRUE(owner->History()->Undo());
  EXPECT_EQ(Shapes(), typed);
}

TEST_F(TextTool, ClicksDragsAndDoubleClicksPlaceTheCaretAndSelectCharacters) {
  Click(2, 3);
  Type(U"WXYZ");
  CDW_KoltObjectGroupText* text = OnlyText();
  ASSERT_NE(text, nullptr);
  const auto glyphs = text->Glyphs();
  ASSERT_EQ(glyphs.size(), 4u);
  // Middles of the glyphs in inches.
  std::vector<double> middles;
  for (CDW_KoltObjectGlyph* glyph : glyphs) {
    const TDW_ObjectRect& b = glyph->GetBounds();
    // Bounds are in internal units while Click and Drag take inches, hence the division by 96.
    middles.push_back((b.left + b.right) / 2 / 96.0);
  }
  const TDW_ObjectRect& first = glyphs[0]->GetBounds();
  const double y = (first.top + first.bottom) / 2 / 96.0;

  // Leave the text, then click into it: the caret goes where the click is.
  Click(8, 8);
  EXPECT_EQ(Characters(OnlyText()), U"WXYZ") << "a text with characters stays";
  const int steps = StepCount();
  // The point lies halfway between the middles of "X" and "Y", near their border at index 2. The
  // glyphs differ in width, so the checks below accept 1 to 3.
  EXPECT_TRUE(Click((middles[1] + middles[2]) / 2, y));
  text = OnlyText();
  ASSERT_EQ(Selection().Count(), 1);
  int a = 0, b = 0;
  text->GetSelectionRange(a, b);
  EXPECT_EQ(a, b) << "a click selects nothing";
  EXPECT_GE(a, 1);
  EXPECT_LE(a, 3);

  // A drag from before the first glyph's middle to past the third's selects characters.
  EXPECT_TRUE(Drag(middles[0] - 0.01, y, middles[2] + 0.01, y));
  text->GetSelectionRange(a, b);
  EXPECT_LT(a, b);
  EXPECT_EQ(mat->GetFeedbackKind(), 0) << "the drag's feedback ends with the release";
  // Typing replaces the selection.
  const int selected = b - a;
  Key(U'q');
  // The selected glyphs go and one comes in: with three of the four selected, two characters
  // remain.
  EXPECT_EQ(Characters(OnlyText()).size(), 4u - selected + 1);

  // A double click selects every character.
  int vx = 0, vy = 0;
  const TDW_ObjectRect& tb = OnlyText()->GetBounds();
  ToView((tb.left + tb.right) / 2 / 96.0, (tb.top + tb.bottom) / 2 / 96.0, vx, vy);
  EXPECT_TRUE(Current()->DoubleClick(vx, vy, 0));
  OnlyText()->GetSelectionRange(a, b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, static_cast<int>(OnlyText()->Glyphs().size()));
  ToView(10, 10, vx, vy);
  EXPECT_FALSE(Current()->DoubleClick(vx, vy, 0)) << "no text under the point";
  EXPECT_GE(StepCount(), steps);
}

// Deleting the last character leaves a text without glyphs on the page, still ready for typing.
// Its removal is a step of its own, recorded by the click that leaves it, and not part of the last
// Backspace.
TEST_F(TextTool, EmptyTextsGoInOneStepAtTheNextClickOnEmptyMat) {
  Click(2, 3);
  Type(U"ab");
  Current()->BackspaceKey();
  Current()->BackspaceKey();
  ASSERT_NE(OnlyText(), nullptr);
  EXPECT_TRUE(OnlyText()->Glyphs().empty());
  const int before = StepCount();
  Click(6, 6);
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(StepCount() - before, 1);
  EXPECT_EQ(LastLabel(), Text(4032));
  // A click on empty mat with no empty text records nothing.
  const int now = StepCount();
  Click(7, 7);
  EXPECT_EQ(StepCount(), now);
}

TEST_F(TextTool, EscCommandAndTheToolOfEachLayout) {
  EXPECT_TRUE(Current()->Cancel());
  EXPECT_EQ(mat->GetCurrentToolId(), kToolArrow);
  // After Esc the text tool has to be selected again. After Command, popping is enough, because
  // the arrow was only pushed on top of it.
  mat->SelectToolById(kToolText, true);
  EXPECT_TRUE(Current()->ModifiersChanged(kTextToolCommand));
  EXPECT_EQ(mat->GetCurrentToolId(), kToolArrow) << "Command pushes the arrow tool";
  mat->PopTemporaryTool();
  EXPECT_EQ(mat->GetCurrentToolId(), kToolText);
  EXPECT_FALSE(Current()->ModifiersChanged(0));

  // A vertical text clicked with the horizontal tool makes the vertical tool current.
  mat->SelectToolById(kToolTextVert, true);
  Click(3, 3);
  Type(U"AB");
  CDW_KoltObjectGroupText* vertical = OnlyText();
  ASSERT_NE(vertical, nullptr);
  EXPECT_EQ(vertical->GetLayoutKind(), 1);
  // Ends the vertical text, so that the later click has to find it by position and not by its
  // still being selected.
  Click(9, 9);
  mat->SelectToolById(kToolText, true);
  const TDW_ObjectRect& b = vertical->Glyphs().front()->GetBounds();
  Click((b.left + b.right) / 2 / 96.0, (b.top + b.bottom) / 2 / 96.0);
  EXPECT_EQ(mat->GetCurrentToolId(), kToolTextVert);
}

TEST_F(TextTool, NewTextCaretsRiseFromTheClickOrLieAcrossIt) {
  // The expected caret is half an inch long, 48 internal units, and its rectangle has a margin of
  // 8 on each side. For a click at (4, 5), which is (384, 480), the horizontal tool's caret runs
  // from y 432 to 480, so the rectangle spans about 424 to 488. The vertical tool's caret lies
  // from x 360 to 408, centred on the click.
  const double h = 0.5 * 96.0;
  struct Row {
    int tool;
    double x0, y0, x1, y1;  // caret ends relative to the click (internal units)
  };
  const Row rows[] = {{kToolText, 0, 0, 0, -h}, {kToolTextVert, -h / 2, 0, h / 2, 0}, {kToolTextArch, 0, 0, 0, -h}};
  for (const Row& row : rows) {
    mat->SelectToolById(row.tool, true);
    Click(4, 5);
    const TDW_Rect& caret = mat->GetCaretRect();
    const double cx = 4 * 96.0, cy = 5 * 96.0;
    EXPECT_NEAR(caret.left + 8, cx + std::min(row.x0, row.x1), 2) << row.tool;
    EXPECT_NEAR(caret.right - 8, cx + std::max(row.x0, row.x1), 2) << row.tool;
    EXPECT_NEAR(caret.top + 8, cy + std::min(row.y0, row.y1), 2) << row.tool;
    EXPECT_NEAR(caret.bottom - 8, cy + std::max(row.y0, row.y1), 2) << row.tool;
  }
}

TEST_F(TextTool, TheArchedToolTypesArchedTextAndHoverLeavesTheSelectionAlone) {
  mat->SelectToolById(kToolTextArch, true);
  Click(5, 5);
  Type(U"ARC");
  CDW_KoltObjectGroupText* text = OnlyText();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetLayoutKind(), 3);
  EXPECT_EQ(Characters(text), U"ARC");
  const int caret = text->GetCaretIndex();
  int vx = 0, vy = 0;
  ToView(11, 11, vx, vy);
  EXPECT_FALSE(Current()->MouseMoved(vx, vy, 0));
  EXPECT_EQ(Selection().Count(), 1) << "hovering over empty mat keeps the text being typed";
  EXPECT_EQ(text->GetCaretIndex(), caret);
  // A horizontal text clicked with the arched tool makes the text tool current.
  Click(10, 10);
  mat->SelectToolById(kToolText, true);
  Click(1, 9);
  Type(U"H");
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 2u);
  mat->SelectToolById(kToolTextArch, true);
  // Texts come in page order, so index 1 is the "H" typed after the arch.
  const TDW_ObjectRect& b = texts[1]->Glyphs().front()->GetBounds();
  Click((b.left + b.right) / 2 / 96.0, (b.top + b.bottom) / 2 / 96.0);
  EXPECT_EQ(mat->GetCurrentToolId(), kToolText);
}

TEST_F(TextTool, ThePathToolOnAShapeOfTwoContoursShowsTheAlertAndMakesNothing) {
  ASSERT_TRUE(EnsureQtApplication());
  mat->SelectToolById(kToolTextPath, true);
  CDW_KoltObject* one = AddRect(1, 1, 2, 2, "one");
  CDW_KoltObject* other = AddRect(1.5, 1.5, 0.5, 0.5, "other");
  Selection().Clear();
  Selection().Add(one, false, false);
  Selection().Add(other, false, false);
  // Grouping acts on the selection, so both rectangles must be in it. The state and step count are
  // taken only afterwards, to keep the set-up out of the comparison.
  ASSERT_TRUE(Page().GroupSelection());
  const auto before = PageState();
  const int steps = StepCount();
  // A queued answer stands in for the user's button press. The alert uses it up when it opens, so
  // a pending count of zero proves that it was shown.
  TestQueueModalHit(FourCC("ok  "));
  EXPECT_FALSE(Click(1.01, 2));
  EXPECT_EQ(TestPendingModalAnswers(), 0) << "the alert was shown";
  // A failed EXPECT does not end the test. An answer left unused by the first click is dropped
  // here, or it would spoil the count after the second.
  TestClearModalAnswers();
  TestQueueModalHit(FourCC("ok  "));
  EXPECT_FALSE(Click(9, 9));
  EXPECT_EQ(TestPendingModalAnswers(), 0) << "nothing under the click: the alert too";
  EXPECT_EQ(PageState(), before);
  EXPECT_EQ(StepCount(), steps);
}

TEST_F(TextTool, TextTypedOnAShapeRunsAlongItAndOneUndoPutsTheShapeBack) {
  AddRect(2, 2, 4, 1, "guide");
  const auto before = PageState();
  mat->SelectToolById(kToolTextPath, true);
  // The rectangle covers x 2 to 6 and y 2 to 3, so this point lies on its left edge. The pair of
  // shape and text is made only by the first key, in the same step as the glyph, which is why one
  // Undo restores the bare shape.
  EXPECT_FALSE(Click(2, 2.5));
  EXPECT_EQ(PageState(), before) << "the click alone changes nothing";
  const int steps = StepCount();
  Key(U'A');
  ASSERT_EQ(Page().GetRoot()->GetChildren().size(), 1u);
  CDW_KoltObjectGroupText* text = CDW_KoltToolUI_Text::TextOf(Page().GetRoot()->GetChildren().front());
  ASSERT_NE(text, nullptr) << "the shape and its text are one pair";
  EXPECT_EQ(text->GetLayoutKind(), 2);
  EXPECT_EQ(StepCount() - steps, 1);
  ASSERT_TRUE(owner->History()->Undo());
  EXPECT_EQ(PageState(), before);
}

TEST_F(TextTool, LeavingTheToolRemovesTheSelectedEmptyText) {
  Click(2, 3);
  Type(U"x");
  Current()->BackspaceKey();
  ASSERT_EQ(Texts().size(), 1u);
  const int before = StepCount();
  // Reset is called directly in place of a change of tool. It must remove the empty text in one
  // recorded step and also stop the caret timer.
  Current()->Reset();
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(StepCount() - before, 1);
  EXPECT_FALSE(mat->IsCaretTimerRunning());
}

}  // namespace

// ---- the footer sections of the arched text and text-on-path tools ----------------------------

#include "canvas/footer/CDW_KoltFooterSectionUI_ToolTextArch.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolTextPath.h"
#include "canvas/footer/CDW_KoltFooterUI.h"
#include "base/LanguageBundles.h"
#include "framework/InterfaceBundle.h"
#include "text/CDW_KoltObjectGroupTextArch.h"

namespace {

// Adds a real footer, embedded in a plain host window, to the text fixture. The footer works on
// the same owner, so values entered in its boxes act on the texts the tools type.
class TextFooter : public TextTool {
 protected:
  void SetUp() override {
    TextTool::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    // The default radius and arch type are static and outlive the test, and the footer changes
    // them, so they are saved here and put back in TearDown.
    savedRadius_ = CDW_KoltObjectGroupTextArch::GetDefaultRadius();
    savedType_ = CDW_KoltObjectGroupTextArch::GetDefaultArchType();
    ASSERT_TRUE(host_.CreateWindow(0, 0, 900, 40, 0, nullptr));
    footer_ = std::make_unique<CDW_KoltFooterUI>(owner.get());
    const TDW_Rect frame{0, 0, 900, 32};
    ASSERT_TRUE(footer_->CreateEmbedded(nullptr, "IDD_FOOTER", CDW_KoltFooterUI::kFooterViewCode, &frame, &host_,
                                        HIViewGetRoot(host_.GetWindow()), CDW_KoltFooterUI::kFooterPaneId));
    arch_ = dynamic_cast<CDW_KoltFooterSectionUI_ToolTextArch*>(footer_->GetSection(CDW_KoltFooterUI::kSlotTextArch));
    path_ = dynamic_cast<CDW_KoltFooterSectionUI_ToolTextPath*>(footer_->GetSection(CDW_KoltFooterUI::kSlotTextPath));
    ASSERT_NE(arch_, nullptr);
    ASSERT_NE(path_, nullptr);
    ASSERT_NE(arch_->GetRootView(), nullptr) << "the arched section's pane";
    ASSERT_NE(path_->GetRootView(), nullptr) << "the path section's pane";
  }
  // The footer sits inside the host window, so it goes before the windows are disposed of. The
  // interface bundle is closed after them, and the base TearDown comes last because the footer was
  // built on its owner.
  void TearDown() override {
    footer_.reset();
    CDW_KoltObjectGroupTextArch::SetDefaultRadius(savedRadius_);
    CDW_KoltObjectGroupTextArch::SetDefaultArchType(savedType_);
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    TextTool::TearDown();
  }

  // Types an arched text at (x, y) inches and answers it.
  CDW_KoltObjectGroupTextArch* TypeArched(double x, double y, const std::u32string& text) {
    // The result is taken from the selection, as the text just typed is the selected one; this
    // stays right when the page holds several arches. It is null if the selection has no single
    // text or that text is not arched.
    mat->SelectToolById(kToolTextArch, true);
    Click(x, y);
    Type(text);
    return dynamic_cast<CDW_KoltObjectGroupTextArch*>(Page().GetSelection().GetSingleText());
  }
  std::vector<CDW_KoltObjectGroupTextArch*> Arches() {
    std::vector<CDW_KoltObjectGroupTextArch*> out;
    for (CDW_KoltObjectGroupText* text : Texts())
      if (auto* arch = dynamic_cast<CDW_KoltObjectGroupTextArch*>(text)) out.push_back(arch);
    return out;
  }
  // Types into the box and leaves it.
  static void Enter(CDW_Dialog& section, CDW_ControlEditBox& box, const char* text) {
    // The qualified name calls CDW_ControlEditBox's own SetText even where the box's class
    // overrides it. Setting the text applies nothing yet; the section reads the value when it is
    // told that the box lost the focus.
    box.CDW_ControlEditBox::SetText(text, false);
    section.OnFocusChange(nullptr, box.GetControl());
  }

  CDW_Dialog host_;
  std::unique_ptr<CDW_KoltFooterUI> footer_;
  CDW_KoltFooterSectionUI_ToolTextArch* arch_ = nullptr;
  CDW_KoltFooterSectionUI_ToolTextPath* path_ = nullptr;
  // These starting values matter only if SetUp stops before saving the real ones, since TearDown
  // restores from them in any case.
  double savedRadius_ = 3.0;
  std::int32_t savedType_ = 0;
};

// SelectSection takes section ids while GetSection takes slots, and the two are numbered
// separately. Id 3 brings up the default section, and id 0 leaves none showing.
TEST_F(TextFooter, TheFooterShowsOneSectionAtATime) {
  footer_->SelectSection(CDW_KoltFooterUI::kSectionTextArch);
  EXPECT_EQ(footer_->GetCurrentSection(), arch_);
  footer_->SelectSection(CDW_KoltFooterUI::kSectionTextPath);
  EXPECT_EQ(footer_->GetCurrentSection(), path_);
  footer_->SelectSection(3);
  EXPECT_EQ(footer_->GetCurrentSection(), footer_->GetSection(CDW_KoltFooterUI::kSlotDefault));
  footer_->SelectSection(0);
  EXPECT_EQ(footer_->GetCurrentSection(), nullptr);
  EXPECT_EQ(footer_->GetSectionId(), 0);
}

TEST_F(TextFooter, RadiusAngleAndPositionInTheDocumentUnitEachOneStep) {
  struct Row {
    std::int32_t unit;
    double factor;
    const char* shown;  // the radius of 3 inches
  };
  const Row rows[] = {{0, 1.0, "3.000"}, {1, 25.4, "76.200"}, {2, 2.54, "7.620"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.unit);
    Page().GetSelection().Clear();
    // Each pass ends with 50 in its own unit as the default radius, so 3 inches must be set again
    // before the next text is typed.
    CDW_KoltObjectGroupTextArch::SetDefaultRadius(3.0);
    owner->document->units = row.unit;
    CDW_KoltObjectGroupTextArch* text = TypeArched(2 + row.unit * 3, 4, U"ARC");
    ASSERT_NE(text, nullptr);
    EXPECT_DOUBLE_EQ(text->GetArchRadius(), 3.0);
    // Closing and reopening the section makes it take up the new unit and the new text.
    footer_->SelectSection(0);
    footer_->SelectSection(CDW_KoltFooterUI::kSectionTextArch);
    EXPECT_EQ(arch_->GetUnitFactor(), row.factor);
    const std::string shown = arch_->RadiusBox().GetWholeText();
    EXPECT_NE(shown.find(row.shown), std::string::npos) << shown;

    // A radius of 50 in the unit, applied in one step that undo takes back.
    const auto before = Shapes();
    int steps = StepCount();
    Enter(*arch_, arch_->RadiusBox(), "50");
    EXPECT_EQ(StepCount() - steps, 1);
    EXPECT_EQ(LastLabel(), Text(4083));
    // The radius is kept in inches whatever the unit: 50 mm is stored as about 1.969 and 50 cm as
    // about 19.685.
    EXPECT_NEAR(text->GetArchRadius(), 50 / row.factor, 1e-9);
    EXPECT_NEAR(CDW_KoltObjectGroupTextArch::GetDefaultRadius(), 50 / row.factor, 1e-9);
    EXPECT_NE(Shapes(), before) << "the glyphs follow the new arc";
    ASSERT_TRUE(owner->History()->Undo());
    EXPECT_EQ(Shapes(), before);
    // Redo puts the radius back to 50 in the unit; without it, the entry below would be a real
    // change and add a step.
    ASSERT_TRUE(owner->History()->Redo());

    // The same value again and an empty box add no step.
    steps = StepCount();
    Enter(*arch_, arch_->RadiusBox(), "50");
    Enter(*arch_, arch_->RadiusBox(), "");
    EXPECT_EQ(StepCount(), steps);
  }
}

TEST_F(TextFooter, AngleIsKeptModulo360AndThePositionBecomesTheDefault) {
  CDW_KoltObjectGroupTextArch* text = TypeArched(3, 4, U"ARC");
  ASSERT_NE(text, nullptr);
  footer_->SelectSection(CDW_KoltFooterUI::kSectionTextArch);
  const int steps = StepCount();
  // 725 is two full turns and 5 degrees, so 5 is stored.
  Enter(*arch_, arch_->AngleBox(), "725");
  EXPECT_EQ(StepCount() - steps, 1);
  EXPECT_EQ(LastLabel(), Text(4084));
  text = Arches().front();
  EXPECT_EQ(text->GetArchAngle(), 5);
  EXPECT_DOUBLE_EQ(CDW_KoltObjectGroupTextArch::GetDefaultRadius(), 3.0) << "an angle is no default";

  // Choosing an entry in the list only moves its selection; the command that follows applies it.
  // The entry's index is used as the arch type.
  ASSERT_TRUE(arch_->PositionList().SetSelection(1));
  EXPECT_TRUE(arch_->OnCommand(CDW_KoltFooterSectionUI_ToolTextArch::kPositionList, nullptr));
  EXPECT_EQ(Arches().front()->GetArchType(), 1);
  EXPECT_EQ(CDW_KoltObjectGroupTextArch::GetDefaultArchType(), 1);
  EXPECT_EQ(LastLabel(), Text(4085));
  ASSERT_TRUE(owner->History()->Undo());
  EXPECT_EQ(Arches().front()->GetArchType(), 0);
  ASSERT_TRUE(owner->History()->Undo());
  EXPECT_EQ(Arches().front()->GetArchAngle(), 0);

  // With nothing selected the position still becomes the default, without a step.
  Page().GetSelection().Clear();
  ASSERT_TRUE(arch_->PositionList().SetSelection(0));
  const int now = StepCount();
  arch_->OnCommand(CDW_KoltFooterSectionUI_ToolTextArch::kPositionList, nullptr);
  EXPECT_EQ(CDW_KoltObjectGroupTextArch::GetDefaultArchType(), 0);
  EXPECT_EQ(StepCount(), now);
  EXPECT_FALSE(arch_->OnCommand(FourCC("xxxx"), nullptr));
}

TEST_F(TextFooter, ThePathOffsetMovesTheFirstTextOnAPathOnly) {
  owner->document->units = 1;
  AddRect(2, 2, 4, 1, "guide");
  mat->SelectToolById(kToolTextPath, true);
  Click(2, 2.5);
  Type(U"AB");
  CDW_KoltObjectGroupText* text = Page().GetSelection().GetSingleText() != nullptr
                                      ? CDW_KoltToolUI_Text::TextOf(Page().GetSelection().GetSingleText())
                                      : nullptr;
  ASSERT_NE(text, nullptr) << "typing on the shape makes a text on a path";
  EXPECT_EQ(text->GetLayoutKind(), 2);
  footer_->SelectSection(CDW_KoltFooterUI::kSectionTextPath);
  EXPECT_EQ(path_->GetUnitFactor(), 25.4);
  const auto before = Shapes();
  int steps = StepCount();
  Enter(*path_, path_->OffsetBox(), "10");
  EXPECT_EQ(StepCount() - steps, 1);
  EXPECT_EQ(LastLabel(), Text(4073));
  // The start is held in internal units: 10 mm is 10 / 25.4 * 96, about 37.8.
  EXPECT_NEAR(CDW_KoltFooterSectionUI_ToolTextPath::GetTextPathStart(&Page().GetSelection()), 10 / 25.4 * 96, 1e-6);
  ASSERT_TRUE(owner->History()->Undo());
  EXPECT_EQ(Shapes(), before);

  // A negative offset shows the alert and changes nothing.
  steps = StepCount();
  TestQueueModalHit(FourCC("ok  "));
  Enter(*path_, path_->OffsetBox(), "-1");
  EXPECT_EQ(TestPendingModalAnswers(), 0) << "the alert was shown";
  EXPECT_EQ(StepCount(), steps);
  EXPECT_EQ(Shapes(), before);
}

}  // namespace
