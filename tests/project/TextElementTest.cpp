// Text and glyph elements: texts (a character above U+FFFF among them) come back from a saved file
// and from undo snapshots with the same characters, metrics, lines and outlines; damaged glyph and
// text elements drop what is damaged, mark the read and never crash.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "document/ChangeCounter.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_TextElements.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/TDW_VrunLoadContext.h"
#include "tests/project/ProjectTestSupport.h"
#include "tests/project/TextElementTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/text/TextTestSupport.h"
#include "tests/undo/UndoTestSupport.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectGroupPath.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltPageTextServices.h"
#include "text/CDW_KoltObjectGroupTextArch.h"
#include "text/TextLayouts.h"
#include "text/TextProjectElements.h"
#include "text/TextServices.h"

namespace {

// Takes text objects through a saved file or an undo step and compares them before and after. A
// capture copies the values and displayed points of a text into plain structs, and a tolerant
// comparison reports the first difference. The captures hold no pointers to the objects, so they
// stay usable when a document is reloaded or an undo puts other objects on the page. Tests of
// damage edit the saved XML and expect the read to succeed with a damaged status while the intact
// neighbours survive.
constexpr char32_t kTextElemAstral = 0x10300;  // OLD ITALIC LETTER A, in DejaVu Sans

// A copy of what one glyph looked like at the moment of capture. The name is captured too but left
// out of TextElemSame, so the test of names reads it directly.
struct TextElemGlyphState {
  TDW_GlyphFileValues values;
  std::vector<double> points;  // displayed x, y of every node
  CDW_String name;
};

struct TextElemTextState {
  TDW_TextFileValues values;
  std::vector<TextElemGlyphState> glyphs;
};

// Records failures with EXPECT because it returns a value. It expects a text object: for glyphs
// lying loose in a folder getText has nothing to fill, so that test gathers its glyphs itself.
TextElemTextState TextElemCapture(const CDW_KoltObject& text) {
  TextElemTextState state;
  EXPECT_TRUE(TextElementServices().getText(text, state.values));
  for (const CDW_KoltObject* child : text.GetChildren()) {
    TextElemGlyphState glyph;
    EXPECT_TRUE(TextElementServices().getGlyph(*child, glyph.values));
    glyph.name = child->GetName();
    // The nodes of all contours go into one flat list as x, y, x, y, in path order. The comparison
    // relies on this order.
    for (const CDW_KoltPath* contour : child->GetPathList()->paths) {
      for (const CDW_KoltPathNode* node : contour->nodes) {
        glyph.points.push_back(node->x);
        glyph.points.push_back(node->y);
      }
    }
    state.glyphs.push_back(glyph);
  }
  return state;
}

// The tolerance is 1e-6 up to a magnitude of 1 and grows with the first value above that: at 120
// it is 0.00012. A NaN on either side gives false, so it counts as a difference.
bool TextElemNear(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a)); }

::testing::AssertionResult TextElemSame(const TextElemTextState& a, const TextElemTextState& b) {
  // Arch values are not compared here; the layout test checks them on its own for arched text.
  if (a.values.layout != b.values.layout || a.values.justify != b.values.justify ||
      !TextElemNear(a.values.lspace, b.values.lspace))
    return ::testing::AssertionFailure() << "text values differ";
  // The counts must match before the loop, which indexes both lists with the same i.
  if (a.glyphs.size() != b.glyphs.size())
    return ::testing::AssertionFailure() << a.glyphs.size() << " glyphs against " << b.glyphs.size();
  for (std::size_t i = 0; i < a.glyphs.size(); ++i) {
    const TDW_GlyphFileValues& x = a.glyphs[i].values;
    const TDW_GlyphFileValues& y = b.glyphs[i].values;
    // Whole-number fields have to match exactly; the measurements below pass through decimal text
    // and get the tolerance.
    if (x.character != y.character || x.line != y.line || x.glyphType != y.glyphType)
      return ::testing::AssertionFailure() << "glyph " << i << ": character, line or type differ";
    // The two arrays must list the same fields in the same order, since they are compared by
    // position and a failure reports just the index. Index 4, for example, is the font size.
    const double xs[] = {x.ascent, x.descent, x.leading, x.advanceWidth, x.fontSize, x.fontTracking, x.em,
                         x.emXMin, x.emXMax, x.emYMin, x.emYMax, x.justX};
    const double ys[] = {y.ascent, y.descent, y.leading, y.advanceWidth, y.fontSize, y.fontTracking, y.em,
                         y.emXMin, y.emXMax, y.emYMin, y.emYMax, y.justX};
    for (std::size_t k = 0; k < std::size(xs); ++k) {
      if (!TextElemNear(xs[k], ys[k])) return ::testing::AssertionFailure() << "glyph " << i << " value " << k;
    }
    // Walks the 3 by 3 matrix row by row with one counter: k = 5 is row 1, column 2.
    for (int k = 0; k < 9; ++k) {
      if (!TextElemNear(x.glyphTransform.m[k / 3][k % 3], y.glyphTransform.m[k / 3][k % 3]))
        return ::testing::AssertionFailure() << "glyph " << i << " transform_glypho";
    }
    if (a.glyphs[i].points.size() != b.glyphs[i].points.size())
      return ::testing::AssertionFailure() << "glyph " << i << ": node counts differ";
    for (std::size_t k = 0; k < a.glyphs[i].points.size(); ++k) {
      // Each node takes two entries, so k / 2 is the node number in the message: entry 7 is the y
      // of node 3.
      if (!TextElemNear(a.glyphs[i].points[k], b.glyphs[i].points[k]))
        return ::testing::AssertionFailure() << "glyph " << i << " point " << k / 2 << ": "
                                             << a.glyphs[i].points[k] << " against " << b.glyphs[i].points[k];
    }
  }
  return ::testing::AssertionSuccess();
}

class TextElementTest : public texttest::TextElementFixture {
 protected:
  // A page holding a centred two-line text with a character above U+FFFF, moved off the origin.
  CDW_KoltObjectGroupText* AddText(TDW_KoltPage* page, const std::u32string& characters) {
    CDW_KoltObjectGroupText* text = kolt::test::TypeText(font_, characters, 0.5, 1, 0.1);
    TDW_Matrix3x3 move;
    // The offset sits in the bottom row of the matrix, x in column 0 and y in column 1. Moving the
    // text off the origin means a transform lost in saving shows up as shifted points.
    move.m[2][0] = 120;
    move.m[2][1] = 45;
    // The move is first stored on the text with its points kept, then the paths are brought up to
    // date with a default matrix that adds no further move. Both steps come before any capture, so
    // the captured points are the displayed ones.
    text->SetMatrix(move, kTransformStore | kTransformKeepPoints);
    text->ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
    page->AddObject(text, 1, nullptr);
    return text;
  }

  std::string Save(TDW_KoltDocument& document, const std::string& name) {
    return projecttest::SaveCurrentVersion(document, folder_.File(name));
  }

  // Reads a file; the read status and the first page's top objects.
  std::int32_t Open(const std::string& file, TDW_KoltDocument& document, std::uint32_t readFlags = 0) {
    // A new reader for every file, so the status returned belongs to this read alone.
    CDW_KoltVrunV4 reader;
    // The flags are added to the reader's own options rather than replacing them.
    reader.ReadOptions() |= readFlags;
    // Read is expected to return true for damaged files too. The status is what tells a clean read
    // from one that dropped something.
    EXPECT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &document, 0));
    return reader.GetLoadContext().readStatus;
  }

  static CDW_KoltObject* FirstObject(TDW_KoltDocument& document) {
    return projecttest::FirstTopObject(document);
  }
};

TEST_F(TextElementTest, SavedTextReopensWithTheSameGlyphs) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  const std::u32string characters = {U'A', U'b', U'\n', kTextElemAstral, U'c'};
  // Captured before saving, so a change made to the objects by the writer could not slip into the
  // expected state.
  const TextElemTextState before = TextElemCapture(*AddText(page, characters));
  // The line break counts as a glyph, so the five characters give five glyphs.
  ASSERT_EQ(before.glyphs.size(), characters.size());
  // With no points here, the later comparison of outlines would pass without testing anything for
  // this character.
  ASSERT_FALSE(before.glyphs[3].points.empty()) << "the astral character has an outline";

  const std::string file = Save(document, "text.vrun4");
  const std::string text = kolt::test::ReadFileBytes(file);
  EXPECT_NE(text.find("<group_text "), std::string::npos);
  EXPECT_NE(text.find("glyph_id=\"66304\""), std::string::npos) << "the full code point, in decimal";
  EXPECT_NE(text.find("justify=\"c\""), std::string::npos);
  EXPECT_EQ(text.find("arch_tp"), std::string::npos) << "arch values belong to arched text only";
  EXPECT_NE(text.find("<font src=\"file\" name=\""), std::string::npos);
  EXPECT_NE(text.find("<hilite_box "), std::string::npos);

  TDW_KoltDocument back;
  EXPECT_EQ(Open(file, back), kVrunReadClean);
  CDW_KoltObject* read = FirstObject(back);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetKind(), kKindText);
  EXPECT_TRUE(TextElemSame(before, TextElemCapture(*read)));

  // Saved again, the same file.
  const std::string again = Save(back, "again.vrun4");
  // These attributes may differ from one save to the next, so they are removed from both files
  // before the comparison and everything else has to match byte for byte. The points were already
  // compared by value above.
  const std::regex randomMasks("(emx|s)=\"[0-9]+\"|pts=\"[^\"]*\"");
  EXPECT_EQ(std::regex_replace(kolt::test::ReadFileBytes(again), randomMasks, ""), std::regex_replace(text, randomMasks, ""));
}

TEST_F(TextElementTest, LinesAreNumberedByLineBreaksNotByTheFile) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  AddText(page, U"ab\nc");
  const std::string file = Save(document, "lines.vrun4");
  std::string text = kolt::test::ReadFileBytes(file);
  // Every glyph gets the same wrong line number, so a reader that trusted the attribute would
  // report 7 throughout.
  text = std::regex_replace(text, std::regex("line=\"[0-9]+\""), "line=\"7\"");
  std::ofstream(file, std::ios::binary) << text;
  TDW_KoltDocument back;
  // A line number that disagrees with the breaks is ignored and does not count as damage.
  EXPECT_EQ(Open(file, back), kVrunReadClean);
  ASSERT_NE(FirstObject(back), nullptr);
  const TextElemTextState state = TextElemCapture(*FirstObject(back));
  ASSERT_EQ(state.glyphs.size(), 4u);
  const std::int32_t lines[] = {1, 1, 1, 2};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(state.glyphs[i].values.line, lines[i]) << i;
}

TEST_F(TextElementTest, DamagedGlyphsAreDroppedAndMarked) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  const std::u32string characters = {U'x', kTextElemAstral, U'y'};
  const TextElemTextState before = TextElemCapture(*AddText(page, characters));
  const std::string clean = kolt::test::ReadFileBytes(Save(document, "clean.vrun4"));
  // Each case spoils the second glyph's element only.
  const std::size_t second = clean.find("<glyph ", clean.find("<glyph ") + 1);
  ASSERT_NE(second, std::string::npos);
  // The slice stops before the closing tag, so the spoiled element is still closed and the file
  // stays well-formed.
  const std::size_t secondEnd = clean.find("</glyph>", second);
  struct Case {
    const char* label;
    std::regex what;
    // A regex replacement, not plain text: $1 puts back what the first group matched.
    const char* by;
  };
  // The values sit at or beyond the limits: 1114112 is 0x110000, one past the last code point; the
  // twenty nines do not fit in 64 bits; 1e999 overflows a double. The hilite box pattern uses
  // [\s\S] because a dot does not match line breaks, and its lazy repeat stops at the first pts
  // after the box opens.
  const Case cases[] = {
      {"code not a number", std::regex("glyph_id=\"[0-9]+\""), "glyph_id=\"A\""},
      {"code above U+10FFFF", std::regex("glyph_id=\"[0-9]+\""), "glyph_id=\"1114112\""},
      {"code far too large", std::regex("glyph_id=\"[0-9]+\""), "glyph_id=\"99999999999999999999\""},
      {"negative code", std::regex("glyph_id=\"[0-9]+\""), "glyph_id=\"-5\""},
      {"em of zero", std::regex(" em=\"[^\"]*\""), " em=\"0\""},
      {"size not finite", std::regex("font_size=\"[^\"]*\""), "font_size=\"1e999\""},
      {"ascent not a number", std::regex("ascent=\"[^\"]*\""), "ascent=\"nan\""},
      {"points damaged", std::regex("pts=\"[^\"]*\""), "pts=\"12,zz;;\""},
      {"glyph matrix damaged", std::regex("<transform_glypho a=\"[^\"]*\""), "<transform_glypho a=\"oops\""},
      {"hilite box points damaged", std::regex("(<hilite_box[\\s\\S]*?pts=\")[^\"]*"), "$1q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The replacement works on the second glyph's slice, and on its first match there, so one
    // attribute is spoiled and the glyphs on both sides keep their bytes.
    const std::string spoiled = std::regex_replace(clean.substr(second, secondEnd - second), c.what, c.by,
                                                   std::regex_constants::format_first_only);
    // A pattern that matched nothing would leave the file clean and the case without meaning.
    ASSERT_NE(spoiled, clean.substr(second, secondEnd - second));
    const std::string file = folder_.File("damaged.vrun4");
    std::ofstream(file, std::ios::binary) << clean.substr(0, second) + spoiled + clean.substr(secondEnd);
    TDW_KoltDocument back;
    // One bad glyph marks the whole read as damaged, but it costs the text that glyph alone: 'x'
    // and 'y' remain and 'y' moves up to index 1.
    EXPECT_EQ(Open(file, back), kVrunReadDamaged);
    CDW_KoltObject* read = FirstObject(back);
    ASSERT_NE(read, nullptr);
    const TextElemTextState state = TextElemCapture(*read);
    ASSERT_EQ(state.glyphs.size(), 2u);
    EXPECT_EQ(state.glyphs[0].values.character, U'x');
    EXPECT_EQ(state.glyphs[1].values.character, U'y');
  }
}

TEST_F(TextElementTest, TextsWithoutGlyphsFollowTheirLayout) {
  // Wraps objects in the smallest document these cases need: one page with its object list. The
  // markup is written by hand because the cases include elements that no saved text would contain.
  auto wrap = [](const std::string& objects) {
    return "<xml version=\"1.0\" encoding=\"UTF-8\">\n<koltwerk version_major=\"1\" version_minor=\"11\">\n"
           "<kolt4_data mat_wu=\"12000\" mat_hu=\"12000\"><pages><page id=\"1\" name=\"P\"><objects>\n" +
           objects + "</objects></page></pages></kolt4_data>\n</koltwerk>\n</xml>\n";
  };
  // The flags go to the reader, status is the expected result of the read, and kept says whether
  // the text should be on the page afterwards.
  struct Case {
    const char* label;
    std::string objects;
    std::uint32_t flags;
    std::int32_t status;
    bool kept;
  };
  // The flag decides about empty texts: without it the text is dropped and the read is damaged,
  // with it the text stays and the read is clean. A text whose glyphs are all dropped counts as
  // empty as well. In the last case the flag keeps the text, but the unknown keywords still mark
  // the read.
  const Case cases[] = {
      {"empty horizontal text", "<group_text id=\"3\" justify=\"l\" lspace=\"0\" ></group_text>\n", 0,
       kVrunReadDamaged, false},
      {"empty text kept for undo", "<group_text id=\"3\" justify=\"r\" lspace=\"0\" ></group_text>\n",
       kVrunReadKeepEmptyText, kVrunReadClean, true},
      {"only damaged glyphs", "<group_text id=\"3\"><glyph id=\"4\" glyph_id=\"x\" /></group_text>\n", 0,
       kVrunReadDamaged, false},
      {"a glyph that is not an element", "<group_text id=\"3\">text<glyph>more</glyph></group_text>\n", 0,
       kVrunReadDamaged, false},
      {"unknown keywords", "<group_text id=\"3\" justify=\"middle\" lspace=\"zz\" ></group_text>\n",
       kVrunReadKeepEmptyText, kVrunReadDamaged, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string file = folder_.File("hand.vrun4");
    std::ofstream(file, std::ios::binary) << wrap(c.objects);
    TDW_KoltDocument back;
    EXPECT_EQ(Open(file, back, c.flags), c.status);
    CDW_KoltObject* read = FirstObject(back);
    // When the text was dropped the page is empty, and FirstObject is expected to give null.
    EXPECT_EQ(read != nullptr, c.kept);
    if (read != nullptr) {
      TDW_TextFileValues values;
      EXPECT_TRUE(TextElementServices().getText(*read, values));
      EXPECT_EQ(read->GetChildCount(), 0);
      // The label picks the case, so renaming it in the table means changing it here. It is turned
      // into a std::string because == on two char pointers would compare addresses.
      if (std::string(c.label) == "empty text kept for undo") {
        EXPECT_EQ(values.justify, 2);
      }
      if (std::string(c.label) == "unknown keywords") {
        // An unknown keyword leaves the justification at 0, where "r" in the case above gives 2.
        EXPECT_EQ(values.justify, 0);
      }
    }
  }
}

TEST_F(TextElementTest, LayoutsThisBuildCannotMakeAreSkipped) {
  for (int layout = 1; layout <= 3; ++layout) {
    // A layout that has a maker can be read, so there is nothing to skip for it and the loop moves
    // on.
    if (GetTextLayoutMaker(layout) != nullptr) continue;
    // Indexed by layout number. The first entry only fills the place of layout 0, which the loop
    // does not visit.
    const char* names[] = {"", "group_text_vert", "group_text_path", "group_text_arch"};
    const std::string file = folder_.File("layout.vrun4");
    // A shape follows the text on the same page. It shows that the reader passes over the unknown
    // element and goes on, instead of giving up on the page.
    std::ofstream(file, std::ios::binary)
        << "<xml version=\"1.0\"><koltwerk version_major=\"1\" version_minor=\"11\"><kolt4_data><pages>"
           "<page id=\"1\" name=\"P\"><objects><"
        << names[layout] << " id=\"3\" arch_tp=\"ib\" arch_radius=\"2\" arch_angle=\"90\" ></" << names[layout]
        << "><shape id=\"4\" name=\"s\"><path_list></path_list></shape></objects></page></pages></kolt4_data>"
           "</koltwerk></xml>";
    TDW_KoltDocument back;
    EXPECT_EQ(Open(file, back), kVrunReadDamaged) << names[layout];
    // Asserted first because the next line uses the pointer. The shape has become the first
    // object, as the text before it was left out.
    ASSERT_NE(FirstObject(back), nullptr);
    EXPECT_EQ(FirstObject(back)->GetKind(), kKindShape) << "the rest of the page is kept";
  }
}

TEST_F(TextElementTest, LooseGlyphsInAFolderComeBack) {
  // Broken-apart text keeps its characters as glyphs in a folder.
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  // This text is not added to a page, so the test owns it and the unique_ptr frees it.
  std::unique_ptr<CDW_KoltObjectGroupText> text(kolt::test::TypeText(font_, {U'k', kTextElemAstral}, 0.3));
  auto* folder = new CDW_KoltObjectGroupFolder;
  // The angle brackets have to be escaped in the XML attribute, so the name also tests that the
  // file stays readable.
  folder->SetName(CDW_String("<Text Folder>"));
  // The glyphs still belong to the text, so the folder gets clones. Adding the originals would
  // leave two owners for the same objects.
  for (CDW_KoltObject* glyph : text->GetChildren()) folder->AddChild(glyph->Clone(kCloneGeometry, 0xFFFF));
  page->AddObject(folder, 1, nullptr);
  // There is no text element here, so the text values keep their defaults in both states and the
  // comparison rests on the glyphs.
  TextElemTextState before;
  for (const CDW_KoltObject* glyph : folder->GetChildren()) {
    TextElemGlyphState state;
    ASSERT_TRUE(TextElementServices().getGlyph(*glyph, state.values));
    for (const CDW_KoltPath* contour : glyph->GetPathList()->paths)
      for (const CDW_KoltPathNode* node : contour->nodes) state.points.insert(state.points.end(), {node->x, node->y});
    before.glyphs.push_back(state);
  }

  const std::string file = Save(document, "folder.vrun4");
  TDW_KoltDocument back;
  EXPECT_EQ(Open(file, back), kVrunReadClean);
  CDW_KoltObject* read = FirstObject(back);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->GetChildCount(), 2);
  TextElemTextState after;
  for (const CDW_KoltObject* glyph : read->GetChildren()) {
    // The glyphs come back as direct children of the folder, not gathered into a text again.
    EXPECT_EQ(glyph->GetKind(), kKindGlyph);
    TextElemGlyphState state;
    ASSERT_TRUE(TextElementServices().getGlyph(*glyph, state.values));
    for (const CDW_KoltPath* contour : glyph->GetPathList()->paths)
      for (const CDW_KoltPathNode* node : contour->nodes) state.points.insert(state.points.end(), {node->x, node->y});
    after.glyphs.push_back(state);
  }
  EXPECT_TRUE(TextElemSame(before, after));
}

TEST_F(TextElementTest, GlyphWithoutFontTakesTheSystemFontOfItsLibraryName) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  const TextElemTextState before = TextElemCapture(*AddText(page, U"fo"));
  const std::string file = Save(document, "nofont.vrun4");
  std::string text = kolt::test::ReadFileBytes(file);
  // Matches the font element exactly as it is written, with its closing tag on the next line. The
  // assertion below catches a change in that layout, which would leave the fonts in place.
  text = std::regex_replace(text, std::regex("<font [^>]*>\n</font>\n"), "");
  // [^>]* keeps the match inside the glyph's opening tag, so just the library value is exchanged.
  text = std::regex_replace(text, std::regex("(<glyph [^>]*library=\")[^\"]*"), "$1DejaVu Sans");
  ASSERT_EQ(text.find("<font "), std::string::npos);
  std::ofstream(file, std::ios::binary) << text;
  TDW_KoltDocument back;
  // The reader is created here instead of in Open because its list of missing fonts is needed
  // after the read.
  CDW_KoltVrunV4 reader;
  ASSERT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &back, 0));
  EXPECT_EQ(reader.GetLoadContext().readStatus, kVrunReadClean);
  EXPECT_EQ(reader.GetLoadContext().missingFonts.count("DejaVu Sans"), 1u) << "offered to the missing-font check";
  CDW_KoltObject* read = FirstObject(back);
  ASSERT_NE(read, nullptr);
  // Both glyphs must be there, or the loop below would check fewer fonts than expected.
  ASSERT_EQ(read->GetChildCount(), 2);
  for (CDW_KoltObject* glyph : read->GetChildren()) {
    TDW_FontFileValues font;
    ASSERT_TRUE(TextElementServices().getFont(*TextElementServices().glyphFont(*glyph), font));
    EXPECT_EQ(font.kind, 1);
    EXPECT_FALSE(font.name.empty());
  }
  // The outlines are the stored ones, not reloaded from the font.
  EXPECT_TRUE(TextElemSame(before, TextElemCapture(*read)));
}

TEST_F(TextElementTest, GlyphNamesLongerThanTenBytesAreKept) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  CDW_KoltObjectGroupText* text = AddText(page, U"ab");
  text->ChildAt(0)->SetName(CDW_String("0123456789"));
  // Eleven bytes, one more than the name above, so the pair lies on both sides of the ten-byte
  // mark.
  text->ChildAt(1)->SetName(CDW_String("0123456789A"));
  const std::string file = Save(document, "names.vrun4");
  TDW_KoltDocument back;
  // The longer name must not mark the read either.
  EXPECT_EQ(Open(file, back), kVrunReadClean);
  ASSERT_NE(FirstObject(back), nullptr);
  const TextElemTextState state = TextElemCapture(*FirstObject(back));
  ASSERT_EQ(state.glyphs.size(), 2u);
  EXPECT_STREQ(state.glyphs[0].name.c_str(), "0123456789");
  // A longer name is the user's, not damage: it comes back too.
  EXPECT_STREQ(state.glyphs[1].name.c_str(), "0123456789A");
}

TEST_F(TextElementTest, UndoSnapshotsKeepTypedText) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  CDW_KoltObjectGroupText* text = AddText(page, {U'H', kTextElemAstral});
  const TextElemTextState before = TextElemCapture(*text);

  // The second character is 0x10301, one above the one already in the text, so it can be told
  // apart in the result.
  const char32_t typed[] = {U'i', kTextElemAstral + 1};
  for (char32_t c : typed) {
    // Each character is typed in an edit of its own and so becomes its own undo step. An ASSERT
    // that fails inside the lambda leaves the lambda, not the test.
    ASSERT_TRUE(kolt::test::RunSnapshotEdit(document, "type", [&](CDW_UndoAction_Kolt*) {
      auto* glyph = new CDW_KoltObjectGlyph;
      TDW_GlyphFormat format;
      format.character = c;
      format.font = &font_;
      format.size = 0.5;
      ASSERT_TRUE(glyph->LoadGlyph(format));
      // The glyph is loaded before it goes in, so it already has its character, size and outline
      // when the text takes it.
      ASSERT_TRUE(text->InsertGlyph(glyph));
      AddToChangeCounter(1);
    }));
    // The text is looked up on the page again after each edit, so the next character goes into the
    // object that is there now and not through an older pointer.
    text = dynamic_cast<CDW_KoltObjectGroupText*>(page->GetRoot()->ChildAt(0));
    ASSERT_NE(text, nullptr);
  }
  const TextElemTextState after = TextElemCapture(*text);
  ASSERT_EQ(after.glyphs.size(), 4u);
  int typedAstral = 0;
  // Counts matches by adding true as 1. The position is left open, so the check does not depend on
  // where the insertion point was.
  for (const TextElemGlyphState& glyph : after.glyphs) typedAstral += glyph.values.character == kTextElemAstral + 1;
  EXPECT_EQ(typedAstral, 1);

  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  // The second round goes over the same steps after a redo, which shows that the snapshots can be
  // used more than once.
  for (int round = 0; round < 2; ++round) {
    // Two undos, one for each typed character, lead back to the state captured first; two redos
    // lead forward again.
    ASSERT_TRUE(manager->Undo());
    ASSERT_TRUE(manager->Undo());
    // Exactly one object: a restore that added the old text beside the current one would show up
    // here.
    ASSERT_EQ(page->GetRoot()->GetChildCount(), 1);
    EXPECT_TRUE(TextElemSame(before, TextElemCapture(*page->GetRoot()->ChildAt(0)))) << "undo, round " << round;
    ASSERT_TRUE(manager->Redo());
    ASSERT_TRUE(manager->Redo());
    ASSERT_EQ(page->GetRoot()->GetChildCount(), 1);
    EXPECT_TRUE(TextElemSame(after, TextElemCapture(*page->GetRoot()->ChildAt(0)))) << "redo, round " << round;
  }
}

// Texts of every layout, typed as the text tools do, with their layout values.
class TextElementLayouts : public texttest::WithTextLayouts<TextElementTest> {};

TEST_F(TextElementLayouts, EveryLayoutReopensWithTheSameGlyphs) {
  const std::u32string characters = {U'W', kTextElemAstral, U'y'};
  // Indexed by layout. The space after each name keeps "<group_text " from matching the three
  // longer ones.
  const char* names[] = {"<group_text ", "<group_text_vert ", "<group_text_path ", "<group_text_arch "};
  for (std::int32_t layout = 0; layout <= 3; ++layout) {
    SCOPED_TRACE(layout);
    TDW_KoltDocument document;
    CDW_KoltObjectGroupText* text = nullptr;
    // A fatal failure inside the helper returns from the helper alone. This wrapper ends the test
    // as well, so a null text is not used below.
    ASSERT_NO_FATAL_FAILURE(AddTypedText(document, layout, characters, text));
    const TextElemTextState before = TextElemCapture(*text);
    ASSERT_EQ(before.glyphs.size(), characters.size());
    EXPECT_EQ(before.values.layout, layout);

    const std::string file = Save(document, "layout" + std::to_string(layout) + ".vrun4");
    const std::string written = kolt::test::ReadFileBytes(file);
    EXPECT_NE(written.find(names[layout]), std::string::npos);
    // Tests both directions at once: the arch values must be present for layout 3 and absent for
    // layouts 0 to 2.
    EXPECT_EQ(written.find("arch_tp=\"ib\" arch_radius=\"2.5\" arch_angle=\"30\"") != std::string::npos, layout == 3);
    EXPECT_NE(written.find("glyph_id=\"66304\""), std::string::npos);
    if (layout == 2) {
      EXPECT_NE(written.find("start_length=\"40\""), std::string::npos);
    }

    TDW_KoltDocument back;
    EXPECT_EQ(Open(file, back), kVrunReadClean);
    // The text is searched for from the first object down, because it does not have to be the top
    // object in every layout.
    CDW_KoltObject* read = texttest::FindText(FirstObject(back));
    ASSERT_NE(read, nullptr);
    const TextElemTextState after = TextElemCapture(*read);
    EXPECT_TRUE(TextElemSame(before, after));
    // TextElemSame leaves these three values out, so they are checked against the same numbers as
    // the attributes above.
    if (layout == 3) {
      EXPECT_EQ(after.values.archType, 1);
      EXPECT_DOUBLE_EQ(after.values.archRadius, 2.5);
      EXPECT_EQ(after.values.archAngle, 30);
    }
  }
}

TEST_F(TextElementLayouts, EveryLayoutSurvivesUndoSnapshots) {
  for (std::int32_t layout = 0; layout <= 3; ++layout) {
    SCOPED_TRACE(layout);
    TDW_KoltDocument document;
    CDW_KoltObjectGroupText* text = nullptr;
    ASSERT_NO_FATAL_FAILURE(AddTypedText(document, layout, {U'Z', kTextElemAstral}, text));
    TDW_KoltPage* page = document.PageAt(0);
    const TextElemTextState before = TextElemCapture(*text);

    ASSERT_TRUE(kolt::test::RunSnapshotEdit(document, "type", [&](CDW_UndoAction_Kolt*) {
      // A third character is typed inside the edit, so the snapshots differ by exactly one glyph:
      // two before, three after.
      Type(text, {kTextElemAstral + 2}, layout);
      // Layout 2 also has its guide rebuilt within the same edit, so that a single undo takes back
      // both changes.
      if (layout == 2) text->RebuildGuide();
      AddToChangeCounter(1);
    }));
    // Looked up from the root instead of reusing the earlier pointer, as the edit may have changed
    // which object is on the page. The same is done after every undo and redo below.
    CDW_KoltObject* current = texttest::FindText(page->GetRoot());
    ASSERT_NE(current, nullptr);
    const TextElemTextState after = TextElemCapture(*current);
    ASSERT_EQ(after.glyphs.size(), 3u);

    CDW_UndoManager_Kolt* manager = document.GetUndoManager();
    for (int round = 0; round < 2; ++round) {
      // There was one edit, so one undo reaches the first state and one redo the last.
      ASSERT_TRUE(manager->Undo());
      current = texttest::FindText(page->GetRoot());
      ASSERT_NE(current, nullptr);
      EXPECT_TRUE(TextElemSame(before, TextElemCapture(*current))) << "undo, round " << round;
      ASSERT_TRUE(manager->Redo());
      current = texttest::FindText(page->GetRoot());
      ASSERT_NE(current, nullptr);
      EXPECT_TRUE(TextElemSame(after, TextElemCapture(*current))) << "redo, round " << round;
    }
  }
}

}  // namespace
