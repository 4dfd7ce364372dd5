// Glyph and text elements of the version-2 layout: element names by layout, the glyph type letters,
// texts without glyphs, and a typed text written and read back by both classes that keep it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/xml/CDW_XmlNode.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_TextElements.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "project/CDW_KoltVrunV2Layout.h"
#include "tests/project/ProjectTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/text/TextTestSupport.h"
#include "text/TextProjectElements.h"

namespace {

// Characters and current outline points of a text's glyphs.
struct V2TextState {
  // Runs parallel to points: the same index in both vectors is the same glyph.
  std::vector<char32_t> characters;
  // One flat list per glyph, x and y alternating with all contours joined, so a contour of 4 nodes
  // adds 8 values. Contour boundaries are not recorded and therefore not compared.
  std::vector<std::vector<double>> points;
};

// Expects each child of the text to be a glyph. A child that is not one records a test failure,
// but the capture goes on and still adds an entry, which keeps the two vectors the same length.
V2TextState V2TextCapture(const CDW_KoltObject& text) {
  V2TextState state;
  for (const CDW_KoltObject* glyph : text.GetChildren()) {
    TDW_GlyphFileValues values;
    EXPECT_TRUE(TextElementServices().getGlyph(*glyph, values));
    state.characters.push_back(values.character);
    std::vector<double> points;
    for (const CDW_KoltPath* contour : glyph->GetPathList()->paths)
      for (const CDW_KoltPathNode* node : contour->nodes) {
        points.push_back(node->x);
        points.push_back(node->y);
      }
    state.points.push_back(points);
  }
  return state;
}

class V2LayoutText : public ::testing::Test {
 protected:
  // The services are process-wide, so the current ones have to be saved before the test's own are
  // registered; in the other order TearDown would put the test's set back. TearDown also runs
  // after the skip, so the saved services return even where the font is missing.
  void SetUp() override {
    saved_ = TextElementServices();
    RegisterTextElementServices();
    const std::string file = kolt::test::DejaVuSansFile();
    if (file.empty() || !font_.SetFileFont(CDW_FilePath(file.c_str()))) GTEST_SKIP() << "DejaVu Sans is not installed";
  }
  void TearDown() override { SetTextElementServices(saved_); }

  CDW_KoltFont font_;
  TDW_TextElementServices saved_;
};

TEST_F(V2LayoutText, BothClassesGiveTheTypedTextBack) {
  for (bool version3 : {false, true}) {
    SCOPED_TRACE(version3 ? "version 3" : "version 2");
    // The line break inside the string spreads the three letters over two lines, so the round trip
    // covers more than a single line.
    std::unique_ptr<CDW_KoltObjectGroupText> text(kolt::test::TypeText(font_, U"Ab\nc", 0.5, 0, 0.1));
    TDW_Matrix3x3 move;
    move.m[2][0] = 120;
    move.m[2][1] = 45;
    text->SetMatrix(move, kTransformStore | kTransformKeepPoints);
    text->ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
    // Taken after both matrix calls, so the comparison is against the outline points as they stand
    // when the text is written.
    const V2TextState before = V2TextCapture(*text);
    std::unique_ptr<CDW_KoltVrunV2Layout> format = projecttest::MakeVersion2Layout(version3);
    const std::string written = projecttest::WrittenElement(*format, text.get());
    // A reverse search limited to position 0 is a prefix test. The two spaces after the element
    // name are part of the expected text.
    EXPECT_EQ(written.rfind("<group_text  id=", 0), 0u) << written.substr(0, 80);
    EXPECT_NE(written.find("glyph_type=\"h\""), std::string::npos);
    EXPECT_NE(written.find("<transform_glypho "), std::string::npos);
    EXPECT_NE(written.find("<hilite_box "), std::string::npos);
    EXPECT_EQ(written.find("<path_list"), std::string::npos);
    EXPECT_EQ(written.find(" justx="), std::string::npos);
    projecttest::ParsedElement parsed(written);
    ASSERT_TRUE(parsed.ok);
    std::unique_ptr<CDW_KoltObject> read(TextElementServices().newText(0));
    ASSERT_TRUE(read);
    EXPECT_TRUE(format->ReadObject(read.get(), parsed.root));
    const V2TextState after = V2TextCapture(*read);
    EXPECT_EQ(after.characters, before.characters);
    // The sizes must match before the loops below index both sides with the same counters, hence
    // the fatal check here and again for each glyph.
    ASSERT_EQ(after.points.size(), before.points.size());
    for (std::size_t g = 0; g < before.points.size(); ++g) {
      ASSERT_EQ(after.points[g].size(), before.points[g].size()) << "glyph " << g;
      for (std::size_t k = 0; k < before.points[g].size(); ++k)
        EXPECT_NEAR(after.points[g][k], before.points[g][k], 1e-6) << "glyph " << g << " value " << k;
    }
  }
}

TEST_F(V2LayoutText, TextsWithoutGlyphs) {
  struct Case {
    const char* element;
    bool keepEmpty;
    bool answer;
  };
  const Case cases[] = {
      // The text on a path (answer true without glyphs) needs its maker from the design tools.
      {"group_text", false, false},
      {"group_text", true, true},
  };
  for (const Case& c : cases) {
    for (bool version3 : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.element << (c.keepEmpty ? " kept" : "") << (version3 ? " v3" : " v2"));
      // Builds a text element whose one child is no glyph, so the reader finds content but nothing
      // to put into the text.
      projecttest::ParsedElement parsed(std::string("<") + c.element + " id=\"9\"><rhinestone /></" + c.element + ">");
      ASSERT_TRUE(parsed.ok);
      std::unique_ptr<CDW_KoltVrunV2Layout> format = projecttest::MakeVersion2Layout(version3);
      // The option has to be set before ReadObject. It alone turns the answer for the same element
      // from false to true.
      if (c.keepEmpty) format->ReadOptions() |= kVrunReadKeepEmptyText;
      std::unique_ptr<CDW_KoltObject> text(TextElementServices().newText(0));
      ASSERT_TRUE(text);
      EXPECT_EQ(format->ReadObject(text.get(), parsed.root), c.answer);
    }
  }
}

TEST_F(V2LayoutText, GlyphTypeLetters) {
  struct Case {
    std::int32_t type;
    const char* letter;
  };
  // Type 3 has no letter: the attribute is still written, with an empty value, rather than left
  // out.
  const Case cases[] = {{0, "h"}, {1, "v"}, {2, "p"}, {3, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::unique_ptr<CDW_KoltObjectGroupText> text(kolt::test::TypeText(font_, U"x", 0.5));
    CDW_KoltObject* glyph = text->GetChildren()[0];
    TDW_GlyphFileValues values;
    ASSERT_TRUE(TextElementServices().getGlyph(*glyph, values));
    // The values were read from the glyph first, so writing them back changes the type and leaves
    // the character and the rest as they were.
    values.glyphType = c.type;
    TextElementServices().setGlyph(*glyph, values);
    CDW_KoltVrunV2Layout format(0);
    const std::string written = projecttest::WrittenElement(format, glyph);
    EXPECT_NE(written.find(std::string("glyph_type=\"") + c.letter + "\""), std::string::npos);
    EXPECT_EQ(written.find(" line="), std::string::npos);
  }
}


TEST_F(V2LayoutText, GlyphShadowSizeKeepsItsScale) {
  // The version-2 product stores a glyph's shadow five times finer than a shape's.
  struct Case {
    bool version3;
    const char* written;
  };
  // The same size of 0.1 is written as 36 by one class and as 2 by the other, so a stored number
  // has meaning only together with the class that wrote it. Each class must undo its own scale to
  // come back to 0.1.
  const Case cases[] = {{false, "shadow_size=\"36\""}, {true, "shadow_size=\"2\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version3 ? "version 3" : "version 2");
    std::unique_ptr<CDW_KoltObjectGroupText> text(kolt::test::TypeText(font_, U"x", 0.5));
    CDW_KoltObject* glyph = text->GetChildren()[0];
    ASSERT_TRUE(glyph->SetShadowSize(0.1));
    std::unique_ptr<CDW_KoltVrunV2Layout> format = projecttest::MakeVersion2Layout(c.version3);
    const std::string written = projecttest::WrittenElement(*format, glyph);
    EXPECT_NE(written.find(c.written), std::string::npos) << written.substr(0, 400);
    projecttest::ParsedElement parsed(written);
    ASSERT_TRUE(parsed.ok);
    std::unique_ptr<CDW_KoltObject> read(TextElementServices().newGlyph());
    ASSERT_TRUE(format->ReadObject(read.get(), parsed.root));
    // Starts at 0, which is outside the tolerance below, so a size that was not read back cannot
    // pass.
    double size = 0;
    read->GetShadowSize(size);
    EXPECT_NEAR(size, 0.1, 1e-12);
  }
}

}  // namespace
