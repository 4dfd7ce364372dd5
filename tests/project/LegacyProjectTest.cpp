// First-generation project files: hand-written files open to the documents their legacy groups,
// glyphs and shapes describe, and damaged or hostile ones fail clearly without touching the open
// document.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "project/CDW_KoltVrunReader.h"
#include "project/CDW_KoltVrunV1.h"
#include "tests/support/TempDir.h"

using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

namespace legacyproject {

// One legacy inch in document units.
constexpr double kLegacyInch = 56.0 / 0.583;

// Builds a file in the shape the reader accepts: the root is an ordinary element named xml, closed
// at the end, not an XML declaration, and koltwerk sits one level below it. Tests that need
// another nesting spell out their own bytes instead of calling this.
std::string Wrap(const std::string& koltwerk) {
  return "<xml version=\"1.0\" encoding=\"UTF-8\">\n<koltwerk version_major=\"1\" version_minor=\"2\">\n" +
         koltwerk + "</koltwerk>\n</xml>\n";
}

// The attributes in mat go into the start tag unchanged, so a caller can pass a pair that matches
// no known mat size. The default of 12 by 12 differs from the 24 by 12 that several tests set
// beforehand, which makes it visible whether the file's settings were applied.
std::string Data(const std::string& groups, const char* mat = R"(mat_size_x="12" mat_size_y="12")") {
  return std::string("<cricut_data ") + mat + ">\n" + groups + "</cricut_data>\n";
}

// A square contour in em units; with hole, a second contour inside it marked inner.
std::string SquareOutlines(double em, bool hole = false) {
  // std::to_string writes six decimals, so an em of 1024 appears in the file as 1024.000000 and
  // the reader has to accept fractional coordinates.
  const std::string e = std::to_string(em);
  std::string text = "<outlines emw=\"" + e + "\" emh=\"" + e + "\"><path t=\"u\">" +
                     "<pt x=\"0\" y=\"0\" t=\"l\"/><pt x=\"" + e + "\" y=\"0\" t=\"l\"/>" + "<pt x=\"" + e +
                     "\" y=\"" + e + "\" t=\"l\"/><pt x=\"0\" y=\"" + e + "\" t=\"l\"/></path>";
  // The hole runs from a quarter to three quarters of the em: for em 100 its corners lie at 25 and
  // 75, well inside the outer square. Its points leave out the t attribute that the outer points
  // carry, so both spellings of a straight corner get read.
  if (hole) {
    const std::string a = std::to_string(em * 0.25), b = std::to_string(em * 0.75);
    text += "<path t=\"i\"><pt x=\"" + a + "\" y=\"" + a + "\"/><pt x=\"" + b + "\" y=\"" + a + "\"/><pt x=\"" + b +
            "\" y=\"" + b + "\"/><pt x=\"" + a + "\" y=\"" + b + "\"/></path>";
  }
  return text + "</outlines>";
}

// The advance width equals the em of the outline, 1024. The attributes string is pasted in as it
// is, so a caller must not pass a second advance_width: a repeated attribute is not well-formed
// XML. Without an outline the glyph still has its font child.
std::string Glyph(const char* attributes, bool withOutline = true) {
  return std::string("<glyph advance_width=\"1024\" ") + attributes + ">" + (withOutline ? SquareOutlines(1024) : "") +
         "<font name=\"Legacy\" bold=\"false\" italic=\"false\"></font></glyph>\n";
}

// The page's tree as text: group(shape:contours,...) per top-level object.
std::string Describe(const TDW_KoltPage* page) {
  // An empty page gives an empty string, which is what the case with empty data expects. Objects
  // of an unexpected kind are written with a question mark, so a wrong tree shows up as a readable
  // difference in the comparison.
  std::string text;
  const CDW_KoltObjectRoot* root = page->GetRoot();
  for (int i = 0; i < root->GetChildCount(); ++i) {
    const CDW_KoltObject* group = root->ChildAt(i);
    // The separator goes in front of each group except the first, so the text has no trailing
    // space that the expected strings would have to repeat.
    if (!text.empty()) text += ' ';
    text += group->GetKind() == kKindGroup ? "group(" : "?(";
    for (int j = 0; j < group->GetChildCount(); ++j) {
      const CDW_KoltObject* child = group->ChildAt(j);
      if (j > 0) text += ',';
      text += child->GetKind() == kKindShape ? "shape:" : "?:";
      text += std::to_string(child->GetPathList()->PathCount());
    }
    text += ')';
  }
  return text;
}

// Keeps two separate answers apart: status tells whether and why the read as a whole failed, while
// readStatus becomes 1 when a read succeeded but parts of the file were dropped or damaged. The
// order of the fields matters, because ReadV1 fills them by position.
struct ReadResult {
  bool ok;
  std::int32_t status;
  std::int32_t readStatus;
  std::string suffix;
};

// Writes the bytes to a real file and reads that with a fresh reader, so no state carries over
// from an earlier read. The results are copied out before the reader goes out of scope. The file
// name matters for imports, where the suffix is made from it.
ReadResult ReadV1(TDW_KoltDocument& document, const TempDir& dir, const std::string& bytes, int flags = 0,
                  const char* name = "in.vrun") {
  const std::string file = dir.File(name);
  // EXPECT is used because the ASSERT macros need a function returning void. If the write fails,
  // the failure is recorded and the read still runs.
  EXPECT_TRUE(WriteFileBytes(file, bytes));
  CDW_KoltVrunV1 reader;
  // The read must finish before the return statement asks the reader for its status, its load
  // context and its suffix, since those describe the last read.
  const bool ok = reader.Read(CDW_FilePath(file.c_str()), &document, flags);
  return {ok, reader.GetStatus(), reader.GetLoadContext().readStatus, reader.GetImportSuffix()};
}

// Every node of every shape on the page has finite coordinates.
bool AllFinite(const TDW_KoltPage* page) {
  // Walks exactly two levels, groups and then their shapes, which is the tree a legacy file
  // produces here. Objects nested deeper would not be checked, and a page without objects counts
  // as finite.
  const CDW_KoltObjectRoot* root = page->GetRoot();
  for (int i = 0; i < root->GetChildCount(); ++i) {
    for (int j = 0; j < root->ChildAt(i)->GetChildCount(); ++j) {
      const CDW_KoltPathList* paths = root->ChildAt(i)->ChildAt(j)->GetPathList();
      for (int k = 0; k < paths->PathCount(); ++k) {
        for (const CDW_KoltPathNode* node : paths->PathAt(k)->nodes) {
          if (!std::isfinite(node->x) || !std::isfinite(node->y)) return false;
        }
      }
    }
  }
  return true;
}

TEST(LegacyProject, FilesOpenToTheTreesTheyDescribe) {
  // Three one-inch cells side by side fill a group three inches wide: glyphs at 0 and 1, the shape
  // at 2. The shape's outline has a hole, so it counts two contours and the tree ends in shape:2.
  const std::string twoGlyphsAndShape = "<group_data x=\"0\" y=\"0\" w=\"3\" h=\"1\">" + Glyph(R"(x="0" w="1" h="1")") +
                                        Glyph(R"(x="1" w="1" h="1")") + "<shape_svg x=\"2\" w=\"1\" h=\"1\">" +
                                        SquareOutlines(100, true) + "</shape_svg></group_data>\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::string tree;
    std::int32_t readStatus;
  };
  // The expected readStatus is 0 except for the group whose children cannot be read: dropping it
  // counts as damage, while skipping unknown elements, later data elements or an unknown mat size
  // does not. The style cases start from an outline with a hole, so one remaining contour shows
  // that the inner one is gone.
  const Case cases[] = {
      {"glyphs and a shape with a hole", Wrap(Data(twoGlyphsAndShape)), "group(shape:1,shape:1,shape:2)", 0},
      {"empty data", Wrap(Data("")), "", 0},
      {"two groups in file order",
       Wrap(Data("<group_data>" + Glyph("") + "</group_data><group_data>" + Glyph("") + Glyph("") + "</group_data>")),
       "group(shape:1) group(shape:1,shape:1)", 0},
      {"shape and shape_svg alike",
       Wrap(Data("<group_data><shape>" + SquareOutlines(72) + "</shape><shape_svg>" + SquareOutlines(72) +
                 "</shape_svg></group_data>")),
       "group(shape:1,shape:1)", 0},
      {"a glyph without outline is a shape without contours", Wrap(Data("<group_data>" + Glyph("", false) + "</group_data>")),
       "group(shape:0)", 0},
      {"blackout drops the hole",
       Wrap(Data("<group_data><shape_svg style=\"blackout\">" + SquareOutlines(100, true) + "</shape_svg></group_data>")),
       "group(shape:1)", 0},
      {"shadow_blackout converts the shadow's outer contour",
       Wrap(Data("<group_data><shape_svg style=\"shadow_blackout\">" + SquareOutlines(100, true) +
                 "</shape_svg></group_data>")),
       "group(shape:1)", 0},
      {"a group without readable children is dropped",
       Wrap(Data("<group_data><font/><text/></group_data><group_data>" + Glyph("") + "</group_data>")),
       "group(shape:1)", 1},
      {"unknown elements are skipped",
       Wrap("<project_notes/>" + Data("<layer/><group_data><pt/>" + Glyph("") + "</group_data>")), "group(shape:1)", 0},
      {"only the first data element",
       Wrap(Data("<group_data>" + Glyph("") + "</group_data>") + Data("<group_data>" + Glyph("") + Glyph("") + "</group_data>")),
       "group(shape:1)", 0},
      {"the second koltwerk holds the data",
       "<xml><koltwerk version_major=\"1\"><other/></koltwerk><koltwerk>" +
           Data("<group_data>" + Glyph("") + Glyph("") + "</group_data>") + "</koltwerk></xml>",
       "group(shape:1,shape:1)", 0},
      {"an unknown mat size is ignored",
       Wrap(Data("<group_data>" + Glyph("") + "</group_data>", R"(mat_size_x="24" mat_size_y="6")")), "group(shape:1)", 0},
  };
  for (const Case& test : cases) {
    TempDir dir;
    TDW_KoltDocument document;
    // Two pages exist beforehand, so the later count of one proves that a plain open replaces the
    // old pages; an append would give three.
    document.AddPage(new TDW_KoltPage(&document));
    document.AddPage(new TDW_KoltPage(&document));
    const ReadResult result = ReadV1(document, dir, test.bytes);
    EXPECT_TRUE(result.ok) << test.what;
    EXPECT_EQ(result.status, CDW_KoltVrun::kStatusOk) << test.what;
    EXPECT_EQ(result.readStatus, test.readStatus) << test.what;
    // This has to stop the test on failure, because the checks below index page 0.
    ASSERT_EQ(document.PageCount(), 1) << test.what;
    EXPECT_EQ(document.GetCurrentPage(), document.PageAt(0)) << test.what;
    EXPECT_EQ(Describe(document.PageAt(0)), test.tree) << test.what;
    EXPECT_TRUE(AllFinite(document.PageAt(0))) << test.what;
  }
}

TEST(LegacyProject, LegacyInchBecomesItsDocumentLength) {
  TempDir dir;
  TDW_KoltDocument document;
  // The glyph covers the far quarter of the group. Its em square of 1024 is scaled to one inch and
  // moved by one inch, so em (0, 0) lands at 96.0549 and em (1024, 1024) at 192.1098 on both axes.
  const std::string group = "<group_data x=\"0\" y=\"0\" w=\"2\" h=\"2\">" + Glyph(R"(x="1" y="1" w="1" h="1")") + "</group_data>";
  ASSERT_TRUE(ReadV1(document, dir, Wrap(Data(group))).ok);
  ASSERT_EQ(Describe(document.PageAt(0)), "group(shape:1)");
  const CDW_KoltObject* shape = document.PageAt(0)->GetRoot()->ChildAt(0)->ChildAt(0);
  const CDW_KoltPath* contour = shape->GetPathList()->PathAt(0);
  // The file lists four points, but the closed contour holds five nodes. Code that indexes the
  // nodes must not assume one node for each point in the file.
  ASSERT_EQ(contour->NodeCount(), 5);
  EXPECT_TRUE(contour->closed);
  // The em origin keeps its fractions: 96.0549, not the 96 of a truncated first node.
  EXPECT_NEAR(contour->nodes[0]->x, kLegacyInch, 1e-3);
  EXPECT_NEAR(contour->nodes[0]->y, kLegacyInch, 1e-3);
  // Node 2 is the corner diagonally opposite node 0, so together they check position and scale on
  // both axes.
  EXPECT_NEAR(contour->nodes[2]->x, 2 * kLegacyInch, 1e-3);
  EXPECT_NEAR(contour->nodes[2]->y, 2 * kLegacyInch, 1e-3);
}

TEST(LegacyProject, GroupPositionAndRotationReachTheShapes) {
  TempDir dir;
  TDW_KoltDocument document;
  // A one-inch glyph filling a one-inch group at (2, 3), turned 90 degrees about the group's middle.
  const std::string group =
      "<group_data x=\"2\" y=\"3\" w=\"1\" h=\"1\" angle=\"90\">" + Glyph(R"(x="0" y="0" w="1" h="1")") + "</group_data>";
  ASSERT_TRUE(ReadV1(document, dir, Wrap(Data(group))).ok);
  // The corner at em (1024, 0) starts at (3, 3) inches, which is (0.5, -0.5) from the middle at
  // (2.5, 3.5). A quarter turn takes that offset to (0.5, 0.5) and the corner to (3, 4). Turning
  // the other way would give (2, 3), so the test also fixes the direction of rotation.
  const CDW_KoltPath* contour = document.PageAt(0)->GetRoot()->ChildAt(0)->ChildAt(0)->GetPathList()->PathAt(0);
  // The em corner (1024, 0) lands at the group's far corner (x + 1, y + 1) after a quarter turn.
  EXPECT_NEAR(contour->nodes[1]->x, 3 * kLegacyInch, 1e-3);
  EXPECT_NEAR(contour->nodes[1]->y, 4 * kLegacyInch, 1e-3);
}

TEST(LegacyProject, ImportKeepsThePagesAndAddsOne) {
  TempDir dir;
  TDW_KoltDocument document;
  document.AddPage(new TDW_KoltPage(&document));
  TDW_KoltPage* kept = document.GetCurrentPage();
  // Set to differ from the 12 by 12 in the file: if an import applied the file's settings,
  // matWidth would read 12000 instead of 24000.
  document.SetMatSize(24, 12);
  // The file has no groups, so the added page must be empty. The name contains a space to show
  // that the suffix takes the whole name without its extension.
  const ReadResult result = ReadV1(document, dir, Wrap(Data("")), kVrunOpenImport, "Old Design.vrun");
  ASSERT_TRUE(result.ok);
  ASSERT_EQ(document.PageCount(), 2);
  EXPECT_EQ(document.PageAt(0), kept);
  // The import makes the new page current, while the page that was open before stays first and
  // remains the same object.
  EXPECT_EQ(document.GetCurrentPage(), document.PageAt(1));
  EXPECT_TRUE(document.GetCurrentPage()->IsEmpty());
  EXPECT_EQ(result.suffix, " (Old Design)");
  EXPECT_EQ(document.matWidth, 24000) << "an import keeps the document's settings";
}

TEST(LegacyProject, OpenResetsTheDocumentSettings) {
  TempDir dir;
  TDW_KoltDocument document;
  // The counterpart to the import test: without the import flag the same 24 by 12 mat has to give
  // way to 12 by 12, stored as 12000 each way.
  document.SetMatSize(24, 12);
  ASSERT_TRUE(ReadV1(document, dir, Wrap(Data(""))).ok);
  EXPECT_EQ(document.matWidth, 12000);
  EXPECT_EQ(document.matHeight, 12000);
  EXPECT_EQ(document.PageCount(), 1);
}

TEST(LegacyProject, BadFilesFailClearlyAndLeaveTheDocument) {
  const std::string good = Wrap(Data("<group_data>" + Glyph("") + "</group_data>"));
  struct Case {
    const char* what;
    std::string bytes;
    std::int32_t status;
  };
  // Bytes that cannot be parsed give kStatusNotXml; well-formed files whose data is not found
  // under a koltwerk below the root give kStatusNoData. That is why a koltwerk that is itself the
  // root fails even though it holds a data element. The -1 marks the entity case, where more than
  // one outcome is accepted.
  const Case cases[] = {
      {"empty", "", CDW_KoltVrun::kStatusNotXml},
      {"truncated", good.substr(0, good.size() / 2), CDW_KoltVrun::kStatusNotXml},
      {"not xml", "PK\x03\x04 zip bytes", CDW_KoltVrun::kStatusNotXml},
      {"root is koltwerk itself", Data("<group_data>" + Glyph("") + "</group_data>"), CDW_KoltVrun::kStatusNoData},
      {"koltwerk as root element", "<koltwerk>" + Data("") + "</koltwerk>", CDW_KoltVrun::kStatusNoData},
      {"no koltwerk", "<xml><other/></xml>", CDW_KoltVrun::kStatusNoData},
      {"koltwerk without data", Wrap("<project_notes/><kolt4_data/>"), CDW_KoltVrun::kStatusNoData},
      {"root without children", "<xml/>", CDW_KoltVrun::kStatusNoData},
      {"entity expansion",
       "<!DOCTYPE xml [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><xml><koltwerk>"
       "<cricut_data><group_data><glyph libname=\"&b;\"/></group_data></cricut_data></koltwerk></xml>",
       -1},
  };
  for (const Case& test : cases) {
    TempDir dir;
    TDW_KoltDocument document;
    // The mat size and the page are set before the read so that any change made ahead of a failure
    // can be noticed.
    document.SetMatSize(24, 12);
    document.AddPage(new TDW_KoltPage(&document));
    TDW_KoltPage* page = document.GetCurrentPage();
    const ReadResult result = ReadV1(document, dir, test.bytes);
    if (test.status < 0) {
      // Entities may be refused or read unexpanded; either way nothing crashes or grows.
      EXPECT_TRUE(result.ok || result.status == CDW_KoltVrun::kStatusNotXml) << test.what;
      // The checks below expect a failed read and an untouched document. They cannot apply here,
      // since a successful open would rightly replace the page.
      continue;
    }
    EXPECT_FALSE(result.ok) << test.what;
    EXPECT_EQ(result.status, test.status) << test.what;
    ASSERT_EQ(document.PageCount(), 1) << test.what;
    // Comparing the pointer catches a reader that swaps in a new page before it fails, which the
    // page count of one would not reveal.
    EXPECT_EQ(document.GetCurrentPage(), page) << test.what;
    EXPECT_EQ(document.matWidth, 24000) << test.what;
  }
}

TEST(LegacyProject, HostileValuesGiveFiniteShapesAndADamagedRead) {
  // 1e39 fits in a double but lies beyond the largest float, about 3.4e38, so narrowing it would
  // give no finite value. The second point spells out nan and inf, which the C number parsers
  // accept as numbers.
  const std::string huge = R"(<pt x="1e39" y="0" t="l"/><pt x="nan" y="inf" t="l"/>)";
  struct Case {
    const char* what;
    std::string group;
    // Cases that leave this out expect a damaged read. Huge angles are the exception: they are
    // still finite numbers with a finite sine and cosine, so nothing has to be replaced.
    bool damaged = true;
  };
  // Each case disturbs another step of the conversion: positions near the limit of a double, which
  // overflow once multiplied by the 96 units of an inch, sizes that are not numbers, an em of zero
  // that leaves no finite scale, and a negative advance width on a flipped glyph.
  const Case cases[] = {
      {"huge position", "<group_data x=\"1e308\">" + Glyph(R"(x="-1e308" y="1e308")") + "</group_data>"},
      {"not-a-number sizes", "<group_data w=\"nan\" h=\"-inf\">" + Glyph(R"(w="nan" h="inf" angle="nan" skew="nan")") +
                                 "</group_data>"},
      {"huge angles", "<group_data angle=\"1e300\" skew=\"-1e300\">" + Glyph(R"(angle="1e308")") + "</group_data>",
       false},
      {"points beyond a float",
       "<group_data><shape_svg style=\"shadow\"><outlines emw=\"100\" emh=\"100\"><path>" + huge +
           "<pt x=\"10\" y=\"10\"/></path></outlines></shape_svg></group_data>"},
      {"em box of zero", "<group_data><shape_svg><outlines emw=\"0\" emh=\"0\"><path><pt x=\"1\" y=\"1\"/>"
                         "</path></outlines></shape_svg></group_data>"},
      {"shadow size huge", "<group_data><shape_svg style=\"shadow\" shadow_size=\"1e300\">" + SquareOutlines(100) +
                               "</shape_svg></group_data>"},
      {"advance width negative", "<group_data><glyph advance_width=\"-5\" flip=\"true\">" + SquareOutlines(1024) +
                                     "</glyph></group_data>"},
  };
  for (const Case& test : cases) {
    TempDir dir;
    TDW_KoltDocument document;
    const ReadResult result = ReadV1(document, dir, Wrap(Data(test.group)));
    // Bad numbers do not make the read fail. It succeeds, reports the damage through readStatus,
    // and the page must hold finite coordinates.
    EXPECT_TRUE(result.ok) << test.what;
    EXPECT_EQ(result.readStatus, test.damaged ? 1 : 0) << test.what;
    ASSERT_EQ(document.PageCount(), 1) << test.what;
    EXPECT_TRUE(AllFinite(document.PageAt(0))) << test.what;
  }
}

TEST(LegacyProject, TruncatedAndMutatedCopiesFailOrReadFinite) {
  // Combines rotation, offsets, both shadow styles, a flip and a hole, so that a changed byte can
  // hit many different parts of the reader.
  const std::string good =
      Wrap(Data("<group_data x=\"1\" w=\"2\" h=\"1\" angle=\"30\">" + Glyph(R"(x="0" w="1" h="1" style="shadow")") +
                "<shape_svg x=\"1\" w=\"1\" h=\"1\" style=\"shadow_blackout\" flip=\"true\">" +
                SquareOutlines(100, true) + "</shape_svg></group_data>"));
  std::vector<std::string> variants;
  // The step gives at most 40 cuts whatever the length: a text of 2000 bytes is cut at 1, 52, 103
  // and so on. Starting at 1 leaves out the empty file, which has its own case above.
  for (std::size_t cut = 1; cut < good.size(); cut += good.size() / 40 + 1) variants.push_back(good.substr(0, cut));
  // Deterministic single-byte changes spread over the file: digits, quotes, brackets and signs.
  const char replacements[] = {'9', '-', '"', '<', 'e', '.', '\0', 'n'};
  // A fixed seed makes each run produce the same variants, so the index printed on failure
  // identifies the input. The unsigned type matters: the multiplication wraps modulo 2^32, which
  // would be undefined for a signed int.
  std::uint32_t state = 12345;
  for (int i = 0; i < 120; ++i) {
    state = state * 1103515245u + 12345u;
    std::string mutated = good;
    // The lowest bits of such a generator repeat quickly, so both picks shift them away. The first
    // state is 3554416254; shifted right by 4 and taken modulo 8 it gives 7, the letter n. A pick
    // may equal the byte already there, leaving the copy unchanged, so a successful read must be
    // allowed.
    mutated[(state >> 8) % mutated.size()] = replacements[(state >> 4) % sizeof replacements];
    variants.push_back(mutated);
  }
  TempDir dir;
  for (std::size_t i = 0; i < variants.size(); ++i) {
    TDW_KoltDocument document;
    document.AddPage(new TDW_KoltPage(&document));
    TDW_KoltPage* page = document.GetCurrentPage();
    const ReadResult result = ReadV1(document, dir, variants[i]);
    // Holds on both paths: a successful open leaves its one new page, and a failed one leaves the
    // page added above.
    ASSERT_EQ(document.PageCount(), 1) << i;
    if (result.ok) {
      EXPECT_TRUE(AllFinite(document.PageAt(0))) << i;
    } else {
      EXPECT_EQ(document.GetCurrentPage(), page) << "variant " << i << " failed and changed the document";
      EXPECT_NE(result.status, CDW_KoltVrun::kStatusOk) << i;
    }
  }
}

TEST(LegacyProject, LargeGroupsReadInOnePass) {
  // Every glyph of a long line: reading and converting must not redo all earlier ones per glyph.
  std::string glyphs;
  // 5000 glyphs of 0.1 fill the group's width of 500. They carry no outline, so the time goes into
  // handling the glyphs themselves; going back over all earlier ones each time would take about
  // 12.5 million steps. There is no time limit here, so a slowdown shows only in how long the test
  // runs.
  for (int i = 0; i < 5000; ++i) glyphs += "<glyph w=\"0.1\" h=\"1\"/>";
  TempDir dir;
  TDW_KoltDocument document;
  const ReadResult result = ReadV1(document, dir, Wrap(Data("<group_data w=\"500\">" + glyphs + "</group_data>")));
  ASSERT_TRUE(result.ok);
  ASSERT_EQ(document.PageAt(0)->GetRoot()->GetChildCount(), 1);
  EXPECT_EQ(document.PageAt(0)->GetRoot()->ChildAt(0)->GetChildCount(), 5000);
}

TEST(LegacyProject, IsNeverWritten) {
  TempDir dir;
  TDW_KoltDocument document;
  document.AddPage(new TDW_KoltPage(&document));
  const std::string target = dir.File("out.vrun");
  CDW_KoltVrunV1 writer;
  EXPECT_FALSE(writer.Write(CDW_FilePath(target.c_str()), &document, 0));
  EXPECT_EQ(writer.GetStatus(), CDW_KoltVrun::kStatusUnsupported);
  // Refusing is not enough: the writer must not leave an empty or partial file at the target
  // either.
  EXPECT_FALSE(CDW_FilePath(target.c_str()).Exists());
}

TEST(LegacyProject, ReaderChoosesVersionOneByExtension) {
  TempDir dir;
  // The upper-case extension shows that the choice of format ignores case.
  const std::string file = dir.File("old.VRUN");
  ASSERT_TRUE(WriteFileBytes(file, Wrap(Data("<group_data>" + Glyph("") + "</group_data>"))));
  TDW_KoltDocument document;
  CDW_KoltVrunReader reader;
  EXPECT_TRUE(reader.Probe(CDW_FilePath(file.c_str())));
  ASSERT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &document, 0));
  // The cast gives null both for another format and for no format at all, so this one check covers
  // both.
  EXPECT_NE(dynamic_cast<CDW_KoltVrunV1*>(reader.GetFormat()), nullptr);
  EXPECT_EQ(Describe(document.PageAt(0)), "group(shape:1)");
}

}  // namespace legacyproject
