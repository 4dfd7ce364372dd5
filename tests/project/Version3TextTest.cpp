// Text in the version-3 layout: what it writes of a text and its glyphs, and what it reads back.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_TextElements.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "project/CDW_KoltVrunV3.h"
#include "tests/project/ProjectTestSupport.h"
#include "tests/project/TextElementTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/text/TextTestSupport.h"
#include "tests/undo/UndoTestSupport.h"
#include "document/CDW_KoltObjectGroupPath.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltPageTextServices.h"
#include "text/CDW_KoltObjectGroupTextArch.h"
#include "text/TextLayouts.h"
#include "text/TextProjectElements.h"
#include "text/TextServices.h"

namespace {

// The tests here save through SaveText and reopen through Open. SaveText leaves the expected glyph
// count and outline points in members, so it must run before a test compares against them, and a
// second call replaces what the first one left.
class Version3Text : public texttest::TextElementFixture {
 protected:
  // Failures are reported with EXPECT because a function that returns a value cannot use the fatal
  // ASSERT macros. The test therefore goes on after a failed write and meets the problem again
  // when it reads the file.
  std::string SaveText(const std::u32string& characters, const std::string& name) {
    TDW_KoltDocument document;
    auto* page = new TDW_KoltPage(&document);
    document.AddPage(page);
    page->AddObject(kolt::test::TypeText(font_, characters, 0.5, 1, 0.1), 1, nullptr);
    const CDW_KoltObject* before = page->GetRoot()->ChildAt(0);
    glyphCount_ = before->GetChildCount();
    const std::string file = folder_.File(name);
    CDW_KoltVrunV3 writer;
    EXPECT_TRUE(writer.Write(CDW_FilePath(file.c_str()), &document, kVrunSaveNoPreview));
    // The points of the saved glyphs, to compare with what is read back.
    points_.clear();
    // The coordinates are copied out as plain numbers because the document is a local of this
    // function and is gone once the path is returned.
    for (const CDW_KoltObject* glyph : before->GetChildren())
      for (const CDW_KoltPath* contour : glyph->GetPathList()->paths)
        for (const CDW_KoltPathNode* node : contour->nodes) points_.push_back({node->x, node->y});
    return file;
  }

  // The caller supplies the document and must keep it alive while it uses the returned object. The
  // read status is handed out instead of being checked, so a test that cares has to ask for it.
  CDW_KoltObject* Open(const std::string& file, TDW_KoltDocument& document, std::int32_t* status = nullptr) {
    CDW_KoltVrunV3 reader;
    EXPECT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &document, 0));
    if (status != nullptr) *status = reader.GetLoadContext().readStatus;
    return projecttest::FirstTopObject(document);
  }

  int glyphCount_ = 0;
  // One x, y pair for each node, in the order glyph, contour, node. A comparison has to walk the
  // reopened text in that same order.
  std::vector<std::pair<double, double>> points_;
};

TEST_F(Version3Text, WritesTheLayoutsTextAndReadsItBack) {
  const std::string file = SaveText(U"Ab\nc", "text.vrun3");
  const std::string text = kolt::test::ReadFileBytes(file);
  EXPECT_NE(text.find("<kolt3_data "), std::string::npos);
  EXPECT_NE(text.find("<group_text "), std::string::npos);
  // Attributes this layout does not have.
  for (const char* absent : {"justify=", "lspace=", "arch_tp=", "justx=", "justy=", "<transform_pathr", "<linefill",
                             "<pierce"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
  // The line break in "Ab\nc" puts the c on the second line, so a glyph numbered 2 has to appear
  // in the file.
  EXPECT_NE(text.find("line=\"2\""), std::string::npos);

  TDW_KoltDocument back;
  std::int32_t status = -1;
  CDW_KoltObject* read = Open(file, back, &status);
  EXPECT_EQ(status, kVrunReadClean);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetKind(), kKindText);
  ASSERT_EQ(read->GetChildCount(), glyphCount_);
  // One index runs on across glyphs and contours, since points_ is a flat list.
  std::size_t k = 0;
  for (const CDW_KoltObject* glyph : read->GetChildren())
    for (const CDW_KoltPath* contour : glyph->GetPathList()->paths)
      for (const CDW_KoltPathNode* node : contour->nodes) {
        // Stops before indexing past the end when more nodes come back than were saved. The count
        // after the loops catches the opposite case, where nodes are missing.
        ASSERT_LT(k, points_.size());
        EXPECT_NEAR(node->x, points_[k].first, 1e-6);
        EXPECT_NEAR(node->y, points_[k].second, 1e-6);
        ++k;
      }
  EXPECT_EQ(k, points_.size());
}

// Saves a one-line text, changes the line numbers in the file by hand and reopens it. Numbers
// worked out again from the characters would differ from the edited ones, so the test shows that
// the file's values win.
TEST_F(Version3Text, GlyphsKeepTheLinesTheFileGivesThem) {
  const std::string file = SaveText(U"abc", "lines.vrun3");
  std::string text = kolt::test::ReadFileBytes(file);
  int index = 0;
  // The jump from 1 to 3 is deliberate: a reader that renumbered lines without gaps would give the
  // last glyph 2.
  const int lines[] = {1, 1, 3};
  std::string out;
  std::regex line("line=\"[0-9]+\"");
  auto begin = std::sregex_iterator(text.begin(), text.end(), line);
  std::size_t last = 0;
  // Copies the text between matches unchanged and puts a new attribute in place of each match.
  // Here last marks the end of the previous match, so nothing is copied twice or lost.
  for (auto it = begin; it != std::sregex_iterator(); ++it) {
    out += text.substr(last, it->position() - last);
    // The index is held at 2 so that an unexpected fourth match cannot read past the array; the
    // count check after the loop then reports it.
    out += "line=\"" + std::to_string(lines[index < 3 ? index : 2]) + "\"";
    last = it->position() + it->length();
    ++index;
  }
  out += text.substr(last);
  ASSERT_EQ(index, 3);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // Open reads the same file.
  std::ofstream(file, std::ios::binary) << out;
  TDW_KoltDocument back;
  CDW_KoltObject* read = Open(file, back);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->GetChildCount(), 3);
  for (int i = 0; i < 3; ++i) {
    TDW_GlyphFileValues values;
    ASSERT_TRUE(TextElementServices().getGlyph(*read->ChildAt(i), values));
    EXPECT_EQ(values.line, lines[i]) << i;
  }
}

// Reads small handwritten files whose text element has no glyphs. Open still expects the read
// itself to succeed, so a dropped text shows up as a null object and not as a failed read.
TEST_F(Version3Text, EmptyTextsByLayout) {
  struct EmptyCase {
    const char* element;
    bool kept;
  };
  for (const EmptyCase& c : {EmptyCase{"group_text", false}, EmptyCase{"group_text_vert", false},
                             EmptyCase{"group_text_path", true}}) {
    SCOPED_TRACE(c.element);
    // Texts on a path come with their layout's maker, which a build may leave out.
    std::unique_ptr<CDW_KoltObject> probe(TextElementServices().newText(2));
    // Just the on-path case depends on the probe; the other two are expected to be dropped whether
    // or not that layout can be made.
    if (c.kept && !probe) continue;
    const std::string file = folder_.File("empty.vrun3");
    // All cases use the same file name. Opening the stream for output empties the file, so nothing
    // of the previous case stays in it.
    std::ofstream(file, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xml>\n<koltwerk version_major=\"1\" version_minor=\"11\" "
           "product=\"koltbeam\">\n<kolt3_data >\n<pages current=\"0\">\n<page id=\"1\" name=\"P\" color=\"0\" >\n"
           "<objects><" << c.element << "  id=\"5\" >\n</" << c.element << ">\n</objects></page>\n</pages>\n"
           "</kolt3_data>\n</koltwerk>\n</xml>\n";
    TDW_KoltDocument back;
    CDW_KoltObject* read = Open(file, back);
    EXPECT_EQ(read != nullptr, c.kept);
    if (read != nullptr) {
      EXPECT_EQ(read->GetKind(), kKindText);
    }
  }
}

// Every text layout through the version-3 layout: vertical and on-path texts keep their layout and
// glyphs; an arched text has no element of its own here and comes back as a horizontal text.
class Version3TextLayouts : public texttest::WithTextLayouts<Version3Text> {};

// The characters of a text's glyphs and the x, y of every node of their outlines.
void V3GlyphsOf(const CDW_KoltObject& text, std::vector<char32_t>& characters, std::vector<double>& points) {
  for (const CDW_KoltObject* glyph : text.GetChildren()) {
    TDW_GlyphFileValues values;
    // A fatal failure leaves just this function, which is why callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(TextElementServices().getGlyph(*glyph, values));
    characters.push_back(values.character);
    for (const CDW_KoltPath* contour : glyph->GetPathList()->paths)
      for (const CDW_KoltPathNode* node : contour->nodes) {
        // A node takes two entries, x and then y, so equal list sizes mean equal node counts.
        points.push_back(node->x);
        points.push_back(node->y);
      }
  }
}

TEST_F(Version3TextLayouts, EveryLayoutReopens) {
  struct LayoutCase {
    std::int32_t layout;
    // The trailing space in the table's values matters: without it "<group_text" would also be
    // found inside "<group_text_vert".
    const char* element;
    std::int32_t layoutRead;
    // False for the arched text, whose glyphs lose their arch; its characters are still compared,
    // but not its coordinates.
    bool samePoints;
  };
  const LayoutCase cases[] = {{0, "<group_text ", 0, true},
                              {1, "<group_text_vert ", 1, true},
                              {2, "<group_text_path ", 2, true},
                              {3, "<group_text ", 0, false}};
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.layout);
    TDW_KoltDocument document;
    CDW_KoltObjectGroupText* text = nullptr;
    ASSERT_NO_FATAL_FAILURE(AddTypedText(document, c.layout, U"Wy", text));
    std::vector<double> before;
    std::vector<char32_t> characters;
    ASSERT_NO_FATAL_FAILURE(V3GlyphsOf(*text, characters, before));
    const std::string file = folder_.File("layout" + std::to_string(c.layout) + ".vrun3");
    ASSERT_TRUE(CDW_KoltVrunV3().Write(CDW_FilePath(file.c_str()), &document, kVrunSaveNoPreview));
    const std::string written = kolt::test::ReadFileBytes(file);
    EXPECT_NE(written.find(c.element), std::string::npos);
    EXPECT_EQ(written.find("arch_"), std::string::npos);
    EXPECT_EQ(written.find("glyph_type=\"a\""), std::string::npos);

    TDW_KoltDocument back;
    std::int32_t status = -1;
    Open(file, back, &status);
    EXPECT_EQ(status, kVrunReadClean);
    // The text is searched for from the page's root, and the page count is checked first so that
    // page 0 is not asked of an empty document.
    CDW_KoltObject* read = texttest::FindText(back.PageCount() > 0 ? back.PageAt(0)->GetRoot() : nullptr);
    ASSERT_NE(read, nullptr);
    TDW_TextFileValues values;
    ASSERT_TRUE(TextElementServices().getText(*read, values));
    EXPECT_EQ(values.layout, c.layoutRead);
    std::vector<double> after;
    std::vector<char32_t> readCharacters;
    ASSERT_NO_FATAL_FAILURE(V3GlyphsOf(*read, readCharacters, after));
    EXPECT_EQ(readCharacters, characters);
    if (c.samePoints) {
      // Equal sizes are required before the loop, because it indexes both lists by the length of
      // the first.
      ASSERT_EQ(after.size(), before.size());
      for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-6) << i;
    }
  }
}

}  // namespace
