// Text edits recorded as item steps: typed glyphs (AddGlyph), deleted ones (DeleteGlyph),
// selection-wide text settings (EditText) and arch settings (EditTextArchProperties) undo and
// redo to the pages the edits left, as the page snapshots of the same edits do.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/undo/CDW_UndoActionItem_Kolt.h"
#include "tests/undo/TextUndoTestSupport.h"
#include "text/CDW_KoltObjectGroupTextArch.h"

namespace kolt::test {
namespace {

class TextItemsUndo : public TextUndoTest {
 protected:
  // The page dump without selection marks (restoring a selection marks the glyphs of a selected
  // text as well, typing marks only the text), without the texts' names (typing renames a text,
  // deleting does not, undoing either renames it after its glyphs), and without the open or
  // closed mark of contours of a single node, which have no segment to close (a glyph read back
  // on its own comes back with them open).
  static std::string TextDump(TDW_KoltPage* page) {
    std::string dump = DumpPage(page);
    for (std::size_t at = dump.find(" selected"); at != std::string::npos; at = dump.find(" selected", at))
      dump.erase(at, 9);
    for (std::size_t at = dump.find("kind=8 "); at != std::string::npos; at = dump.find("kind=8 ", at + 1)) {
      const std::size_t name = dump.find(" name=\"", at);
      const std::size_t end = dump.find("\" fill=", name);
      if (name != std::string::npos && end != std::string::npos) dump.erase(name, end + 1 - name);
    }
    std::string out;
    std::size_t line = 0;
    while (line < dump.size()) {
      std::size_t next = dump.find('\n', line);
      if (next == std::string::npos) next = dump.size();
      std::string text = dump.substr(line, next - line);
      const std::size_t mark = text.find("closed: ");
      if (mark != std::string::npos && text.find(") ", mark) == std::string::npos) text.replace(mark, 8, "open: ");
      out += text + "\n";
      line = next + 1;
    }
    return out.substr(0, out.find("selection:"));
  }

  // Runs the edits, each one step of the given mode, then undoes and redoes them all; every undo
  // and redo must give the page the edits left. Returns the pages seen after each undo and redo.
  // firstMode: the mode of the first step (the others take mode).
  std::vector<std::string> EditUndoRedo(int mode, const std::vector<std::function<void(CDW_UndoAction_Kolt*)>>& edits,
                                        TDW_KoltDocument& document, TDW_KoltPage* page, int firstMode = -1) {
    std::vector<std::string> dumps = {TextDump(page)};
    for (const auto& edit : edits) {
      const int stepMode = firstMode >= 0 && dumps.size() == 1 ? firstMode : mode;
      EXPECT_TRUE(RunSnapshotEdit(document, "Edit", edit, stepMode));
      dumps.push_back(TextDump(page));
    }
    CDW_UndoManager_Kolt* manager = document.GetUndoManager();
    std::vector<std::string> seen;
    for (int i = static_cast<int>(dumps.size()) - 2; i >= 0; --i) {
      SCOPED_TRACE("undo to " + std::to_string(i));
      EXPECT_TRUE(manager->Undo());
      EXPECT_EQ(dumps[static_cast<std::size_t>(i)], TextDump(page));
      seen.push_back(TextDump(page));
    }
    for (std::size_t i = 1; i < dumps.size(); ++i) {
      SCOPED_TRACE("redo to " + std::to_string(i));
      EXPECT_TRUE(manager->Redo());
      EXPECT_EQ(dumps[i], TextDump(page));
      seen.push_back(TextDump(page));
    }
    return seen;
  }
};

TEST_F(TextItemsUndo, TypingDeletingAndSettingsUndoAsSnapshotsDo) {
  std::vector<std::string> runs[2];
  const int modes[2] = {0, CDW_UndoAction_Kolt::kModeSnapshot};
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE(modes[m] == 0 ? "item steps" : "snapshot steps");
    TDW_KoltDocument document;
    auto* page = new TDW_KoltPage(&document);
    document.AddPage(page);
    document.GetUndoManager()->SetLimit(40);
    std::vector<std::function<void(CDW_UndoAction_Kolt*)>> edits;
    for (char32_t c : std::u32string(U"Hi\nyou"))
      edits.push_back([page, c, this](CDW_UndoAction_Kolt* step) { EXPECT_TRUE(page->AddObject(Glyph(c), 0, step)); });
    // Backspace after the caret moved back into the text: a glyph in the middle goes.
    edits.push_back([page](CDW_UndoAction_Kolt* step) {
      TextServices().setCaretIndex(TextOf(page), 2);
      EXPECT_TRUE(page->DeleteTextAtCaret(true, step));
    });
    // Typing over a selection of three glyphs: they go and the new one takes their place.
    edits.push_back([page, this](CDW_UndoAction_Kolt* step) {
      CDW_KoltObjectGroupText* text = TextOf(page);
      text->SetCaretIndex(1);
      text->MoveCaret(1);
      text->SelectAll();
      EXPECT_TRUE(page->AddObject(Glyph(U'Z'), 0, step));
    });
    edits.push_back([page](CDW_UndoAction_Kolt* step) {
      page->GetSelection().Clear();
      page->GetSelection().Add(TextOf(page), false, false);
      EXPECT_TRUE(page->GetSelection().SetFontSize(0.75, true, step));
      ++GlobalChangeCounter;
    });
    runs[m] = EditUndoRedo(modes[m], edits, document, page);
  }
  // Object ids differ between the runs (the item steps' copies take ids): compare without them.
  auto withoutIds = [](std::string dump) {
    for (std::size_t at = dump.find(" id="); at != std::string::npos; at = dump.find(" id=", at + 1)) {
      const std::size_t end = dump.find(' ', at + 1);
      dump.erase(at, end - at);
    }
    return dump;
  };
  ASSERT_EQ(runs[0].size(), runs[1].size());
  for (std::size_t i = 0; i < runs[0].size(); ++i) EXPECT_EQ(withoutIds(runs[1][i]), withoutIds(runs[0][i])) << i;
}

// The other layouts lay their glyphs out their own way: a glyph typed, deleted in the middle or
// typed over comes back where the layout put it.
TEST_F(TextItemsUndo, EveryLayoutUndoesTypingAndDeleting) {
  const char* names[] = {"horizontal", "vertical", "along a path", "arched"};
  for (int layout = 0; layout < 4; ++layout) {
    SCOPED_TRACE(names[layout]);
    TDW_KoltDocument document;
    auto* page = new TDW_KoltPage(&document);
    document.AddPage(page);
    document.GetUndoManager()->SetLimit(40);
    if (layout == 2) {
      // The path the text runs along: the selected shape when the first glyph is typed.
      CDW_KoltObjectShape* line = MakeRectShape(0, 0, 900, 300);
      page->AddObject(line, 1, nullptr);
      page->GetSelection().Add(line, false, false);
    }
    std::vector<std::function<void(CDW_UndoAction_Kolt*)>> edits;
    for (char32_t c : std::u32string(U"waves"))
      edits.push_back([=, this](CDW_UndoAction_Kolt* step) { EXPECT_TRUE(page->AddObject(Glyph(c, layout), 0, step)); });
    edits.push_back([page](CDW_UndoAction_Kolt* step) {
      TextServices().setCaretIndex(TextOf(page), 3);
      EXPECT_TRUE(page->DeleteTextAtCaret(true, step));
    });
    edits.push_back([=, this](CDW_UndoAction_Kolt* step) {
      TextServices().setCaretIndex(TextOf(page), 1);
      EXPECT_TRUE(page->AddObject(Glyph(U'X', layout), 0, step));
    });
    edits.push_back([page](CDW_UndoAction_Kolt* step) {
      TextServices().selectAllGlyphs(TextOf(page));
      EXPECT_TRUE(page->DeleteTextAtCaret(false, step));
    });
    // The first glyph along a path takes the selected path into a new group path, a move that no
    // item records: that step is a page snapshot.
    EditUndoRedo(0, edits, document, page, layout == 2 ? CDW_UndoAction_Kolt::kModeSnapshot : 0);
  }
}

// Typing two characters and undoing once takes the second glyph (index 1) out; redoing puts the
// glyph read back in at index 1.
TEST_F(TextItemsUndo, SecondTypedGlyphIsAnItemAtIndexOne) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  for (char32_t c : std::u32string(U"ab"))
    ASSERT_TRUE(RunSnapshotEdit(document, "Typing", [&](CDW_UndoAction_Kolt* step) {
      EXPECT_TRUE(page->AddObject(Glyph(c), 0, step));
      if (c == U'b') {
        EXPECT_EQ(CDW_UndoActionItem_Kolt::kTypeAddGlyph, step->items.back()->GetType());
      }
      EXPECT_TRUE(step->IsTypingStep() == (c == U'b'));
    }, 0));
  CDW_KoltObjectGroupText* text = TextOf(page);
  ASSERT_NE(nullptr, text);
  ASSERT_TRUE(document.GetUndoManager()->Undo());
  ASSERT_EQ(1u, text->Glyphs().size());
  EXPECT_EQ(U'a', text->Glyphs()[0]->GetCharacter());
  ASSERT_TRUE(document.GetUndoManager()->Redo());
  ASSERT_EQ(2u, text->Glyphs().size());
  EXPECT_EQ(U'b', text->Glyphs()[1]->GetCharacter());
}

TEST_F(TextItemsUndo, ArchSettingsComeBackAndSkipATextNoLongerArched) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  auto* arched = new CDW_KoltObjectGroupTextArch(2.0, CDW_KoltObjectGroupTextArch::kArchOutside);
  for (char32_t c : std::u32string(U"arc")) ASSERT_TRUE(arched->InsertCharacter(Glyph(c), nullptr));
  page->AddObject(arched, 0, nullptr);
  page->GetSelection().Add(arched, false, false);
  const std::string before = TextDump(page);
  ASSERT_TRUE(RunSnapshotEdit(document, "Arch", [&](CDW_UndoAction_Kolt* step) {
    EXPECT_TRUE(page->GetSelection().SetArchRadius(3.5, step));
    page->GetSelection().SetArchType(CDW_KoltObjectGroupTextArch::kArchInside, step);
    ++GlobalChangeCounter;
  }, 0));
  const std::string after = TextDump(page);
  ASSERT_NE(before, after);
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  ASSERT_TRUE(manager->Undo());
  EXPECT_EQ(before, TextDump(page));
  EXPECT_EQ(2.0, arched->GetArchRadius());
  EXPECT_EQ(CDW_KoltObjectGroupTextArch::kArchOutside, arched->GetArchType());
  ASSERT_TRUE(manager->Redo());
  EXPECT_EQ(after, TextDump(page));
  EXPECT_EQ(3.5, arched->GetArchRadius());
  EXPECT_EQ(CDW_KoltObjectGroupTextArch::kArchInside, arched->GetArchType());

  // The same record against a text of another layout with the arched text's id does nothing.
  const std::int32_t id = arched->GetId();
  page->GetSelection().Clear();
  page->DeleteObject(arched, nullptr);
  auto* plain = new CDW_KoltObjectGroupText;
  plain->SetId(id);
  for (char32_t c : std::u32string(U"flat")) ASSERT_TRUE(plain->InsertCharacter(Glyph(c), nullptr));
  page->AddObject(plain, 0, nullptr);
  const std::string flat = TextDump(page);
  ASSERT_TRUE(manager->Undo());
  EXPECT_EQ(flat, TextDump(page));
}

}  // namespace
}  // namespace kolt::test
