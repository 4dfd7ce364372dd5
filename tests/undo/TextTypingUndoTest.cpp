// Typing into a text object through the page, one snapshot step per character: undo and redo put
// the text back exactly, glyphs at the font's advances times the size.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/undo/TextUndoTestSupport.h"

namespace kolt::test {
namespace {

class TextTypingUndo : public TextUndoTest {
 protected:
  // The page dump without the glyphs' own selection marks: restoring the selection marks the
  // children of a selected text too, typing marks only the text.
  static std::string TextDump(TDW_KoltPage* page) {
    std::string dump = DumpPage(page);
    for (std::size_t at = dump.find("kind=5 "); at != std::string::npos; at = dump.find("kind=5 ", at + 1)) {
      const std::size_t matrix = dump.find(" m=", at);
      const std::size_t mark = dump.find(" selected", at);
      if (mark != std::string::npos && mark < matrix) dump.erase(mark, 9);
    }
    return dump;
  }
};

TEST_F(TextTypingUndo, EachTypedCharacterIsOneStepAndUndoRedoRestoreTheTextExactly) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  document.GetUndoManager()->SetLimit(20);
  const std::u32string typed = U"Hi\nyo";
  std::vector<std::string> dumps = {TextDump(page)};
  for (char32_t c : typed) {
    ASSERT_TRUE(RunSnapshotEdit(document, "Typing", [&](CDW_UndoAction_Kolt* step) {
      EXPECT_TRUE(page->AddObject(Glyph(c), 0, step));
    }));
    dumps.push_back(TextDump(page));
  }
  // A Backspace is a step of its own too.
  ASSERT_TRUE(RunSnapshotEdit(document, "Delete", [&](CDW_UndoAction_Kolt* step) {
    EXPECT_TRUE(page->DeleteTextAtCaret(true, step));
  }));
  dumps.push_back(TextDump(page));
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  ASSERT_EQ(static_cast<int>(typed.size()) + 1, manager->GetStepCount());
  CDW_KoltObjectGroupText* text = TextOf(page);
  ASSERT_NE(nullptr, text);
  EXPECT_EQ(4, text->GetChildCount());

  for (int i = static_cast<int>(dumps.size()) - 2; i >= 0; --i) {
    SCOPED_TRACE("undo to " + std::to_string(i));
    ASSERT_TRUE(manager->Undo());
    EXPECT_EQ(dumps[static_cast<std::size_t>(i)], TextDump(page));
  }
  for (std::size_t i = 1; i < dumps.size(); ++i) {
    SCOPED_TRACE("redo to " + std::to_string(i));
    ASSERT_TRUE(manager->Redo());
    EXPECT_EQ(dumps[i], TextDump(page));
  }
  // What came back is "Hi\ny" placed by the advances, two lines.
  text = TextOf(page);
  ASSERT_NE(nullptr, text);
  const std::vector<CDW_KoltObjectGlyph*> glyphs = text->Glyphs();
  ASSERT_EQ(4u, glyphs.size());
  EXPECT_EQ(U'H', glyphs[0]->GetCharacter());
  EXPECT_NEAR(glyphs[0]->GetAdvanceWidth(), glyphs[1]->GetObjectMatrix().m[2][0] / 96.0, 1e-9);
  EXPECT_EQ(2, glyphs[3]->GetLine());
  EXPECT_NEAR(0.0, glyphs[3]->GetObjectMatrix().m[2][0], 1e-9);
}

}  // namespace
}  // namespace kolt::test
