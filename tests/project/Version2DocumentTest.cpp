// ".vrun2" files opened: the early layout of the version-2 product (kolt2_data) and the version-2
// layout (kolt_data), their mat settings, pages, import and state reads, and bad files.
#include <gtest/gtest.h>

#include <string>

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
#include "project/CDW_KoltVrunV2.h"
#include "project/CDW_KoltVrunWriter.h"
#include "tests/support/TempDir.h"

using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

namespace {

// The inner text lands inside koltwerk, the level at which an ordinary open finds the data element
// and the project notes. Tests that need a data element directly under xml write their bytes by
// hand instead.
std::string V2DocProject(const std::string& inner, const std::string& root = "") {
  return "<xml version=\"1.0\" encoding=\"UTF-8\">\n" + root +
         "<koltwerk version_major=\"2\" version_minor=\"44\">\n" + inner + "</koltwerk>\n</xml>\n";
}

// The attributes are joined straight onto the tag name, so a non-empty string must begin with a
// space. Without a pages argument the file holds one page named A with id 1.
std::string V2DocEarlyData(const std::string& attributes,
                           const std::string& pages = "<page id=\"1\" name=\"A\"/>") {
  return "<kolt2_data" + attributes + " >\n<pages>" + pages + "</pages>\n</kolt2_data>\n";
}

struct V2DocOpened {
  bool ok = false;
  std::int32_t status = -1;
};

// Writes the bytes to a file and opens it with a fresh version-2 reader, copying the status out
// before the reader goes away. The tests pass flags 0 for an open, 1 for an import and 4 for a
// state read. The file name matters for imports, because its stem ends up in the page names: the
// default gives " (in)".
V2DocOpened V2DocOpen(TDW_KoltDocument& document, const TempDir& dir, const std::string& bytes, int flags = 0,
                      const char* name = "in.vrun2") {
  const std::string file = dir.File(name);
  WriteFileBytes(file, bytes);
  CDW_KoltVrunV2 reader;
  V2DocOpened result;
  result.ok = reader.Read(CDW_FilePath(file.c_str()), &document, flags);
  result.status = reader.GetStatus();
  return result;
}

struct V2DocMatCase {
  const char* name;
  const char* attributes;
  // The mat size is in thousandths of the file's mat units of measure, so "8.5" by "11" is
  // expected as 8500 by 11000.
  std::int32_t width, height;
  // Orientation 0 is horizontal and 1 vertical; units are 0 for inches, 1 for millimetres and 2
  // for centimetres.
  std::int32_t orientation, units;
  double zoom;
  std::int32_t tool;
};

// Two fallbacks have to stay apart. With no size given, or a mat name that is not known, the mat
// becomes 12000 by 6000. A size that is given but unusable becomes 12000 by 12000, and as a pair:
// a width of 500 also discards the valid height of 6. Names and keywords match by exact letter
// case, so "12X12" and "MM" count as unknown.
TEST(Version2Document, EarlyLayoutMatSettings) {
  // The document starts horizontal, in centimetres, zoom 1.5, tool 6; a new document is vertical,
  // in inches, tool 0; the zoom is not part of a new document's settings.
  const V2DocMatCase cases[] = {
      {"a named mat", " mat_size=\"24x12\"", 24000, 12000, 1, 0, 1.5, 0},
      {"a named mat with its width replaced", " mat_size=\"24x12\" mat_w=\"15\"", 15000, 12000, 1, 0, 1.5, 0},
      {"a mat in units", " mat_w=\"8.5\" mat_h=\"11\"", 8500, 11000, 1, 0, 1.5, 0},
      {"a mat name in other letters", " mat_size=\"12X12\"", 12000, 6000, 1, 0, 1.5, 0},
      {"no mat attribute at all", " tool_type=\"hand\"", 12000, 6000, 1, 0, 1.5, 8},
      {"a mat beyond the limits", " mat_w=\"500\" mat_h=\"6\"", 12000, 12000, 1, 0, 1.5, 0},
      {"a mat that is not a number", " mat_w=\"nan\" mat_h=\"inf\"", 12000, 12000, 1, 0, 1.5, 0},
      {"orientation, units and zoom",
       " mat_orientation=\"horizontal\" mat_units=\"mm\" mat_zoom=\"2.5\" tool_type=\"text_circle\"", 12000,
       6000, 0, 1, 2.5, 5},
      {"values this layout does not know",
       " mat_orientation=\"Vertical\" mat_units=\"MM\" mat_zoom=\"0\" tool_type=\"text_arch\"", 12000, 6000,
       1, 0, 1.5, 0},
  };
  for (const V2DocMatCase& test : cases) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    TDW_KoltDocument document;
    // These starting values differ from those of a new document, so an expected default proves
    // that the open reset the setting. Zoom is the exception: it stays at 1.5 unless the file
    // gives a usable one, and "0" is not usable.
    document.SetMatOrientation(0, false);
    document.SetMatUnits(2);
    ASSERT_TRUE(document.SetZoom(1.5));
    document.SetToolData(6);
    const V2DocOpened opened = V2DocOpen(document, dir, V2DocProject(V2DocEarlyData(test.attributes)));
    ASSERT_TRUE(opened.ok);
    EXPECT_EQ(opened.status, CDW_KoltVrun::kStatusOk);
    std::int32_t width = 0, height = 0;
    document.GetMatSizeRaw(width, height);
    EXPECT_EQ(width, test.width);
    EXPECT_EQ(height, test.height);
    EXPECT_EQ(document.orientation, test.orientation);
    EXPECT_EQ(document.units, test.units);
    EXPECT_DOUBLE_EQ(document.zoom, test.zoom);
    EXPECT_EQ(document.toolData.currentTool, test.tool);
  }
}

// The unknown element among the pages and the empty layers element do no harm. The next page id is
// one above the highest id read, here 7 + 1 = 8.
TEST(Version2Document, EarlyPagesAreAppendedTheLastCurrent) {
  TempDir dir;
  TDW_KoltDocument document;
  const V2DocOpened opened =
      V2DocOpen(document, dir,
                V2DocProject(V2DocEarlyData(" mat_size=\"12x12\"",
                                            "<page id=\"4\" name=\"First\" color=\"255\"><layers/></page>"
                                            "<page id=\"7\" name=\"Second\"/><other/>")));
  ASSERT_TRUE(opened.ok);
  ASSERT_EQ(document.PageCount(), 2);
  EXPECT_STREQ(document.PageAt(0)->GetName().GetText(), "First");
  EXPECT_EQ(document.PageAt(0)->GetColor(), 255u);
  EXPECT_EQ(document.PageAt(0)->GetId(), 4);
  EXPECT_EQ(document.GetCurrentPage(), document.PageAt(1));
  EXPECT_EQ(document.nextPageId, 8);
}

// An import takes the pages and leaves the settings: the file's 24x12 mat in inches must not
// replace 20000 by 10000 in centimetres. The page name A gets the file's stem, giving "A (early)".
// The empty page already there stays, unlike in an import of the version-2 layout, which replaces
// a single empty page.
TEST(Version2Document, EarlyImportKeepsTheMatAndSuffixesThePages) {
  TempDir dir;
  TDW_KoltDocument document;
  ASSERT_TRUE(document.SetMatSizeThousandths(20000, 10000));
  document.SetMatUnits(2);
  document.AddPage(new TDW_KoltPage(&document));
  // Counted after the page is added, so it is also the index at which the imported page must
  // appear.
  const int before = document.PageCount();
  const V2DocOpened opened = V2DocOpen(
      document, dir, V2DocProject(V2DocEarlyData(" mat_size=\"24x12\" mat_units=\"in\"")), 1, "early.vrun2");
  ASSERT_TRUE(opened.ok);
  std::int32_t width = 0, height = 0;
  document.GetMatSizeRaw(width, height);
  EXPECT_EQ(width, 20000);
  EXPECT_EQ(height, 10000);
  EXPECT_EQ(document.units, 2);
  ASSERT_EQ(document.PageCount(), before + 1);
  EXPECT_STREQ(document.PageAt(before)->GetName().GetText(), "A (early)");
  EXPECT_EQ(document.GetCurrentPage(), document.PageAt(before));
}

// The current attribute is a zero-based position, not a page id: with ids 3, 5 and 9, current 1
// selects the page with id 5. The sizes are already whole thousandths here and are taken as they
// are, and the next page id becomes 9 + 1 = 10.
TEST(Version2Document, Version2LayoutDataAndPages) {
  struct PagesCase {
    const char* name;
    const char* pagesAttributes;
    int currentIndex;
  };
  const PagesCase cases[] = {
      {"current names the page", " current=\"1\"", 1},
      {"without current the first page", "", 0},
      {"a current beyond the pages leaves the last page", " current=\"99\"", 2},
  };
  for (const PagesCase& test : cases) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    TDW_KoltDocument document;
    const std::string data =
        std::string(
            "<kolt_data mat_wu=\"20000\" mat_hu=\"15000\" mat_units=\"cm\" tool_type=\"zoom\" >"
            "<pages") +
        test.pagesAttributes +
        "><page id=\"3\" name=\"A\"/><page id=\"5\" name=\"B\"/><page id=\"9\" name=\"C\"/></pages>"
        "</kolt_data>";
    const V2DocOpened opened = V2DocOpen(document, dir, V2DocProject(data));
    ASSERT_TRUE(opened.ok);
    ASSERT_EQ(document.PageCount(), 3);
    EXPECT_EQ(document.CurrentPageIndex(), test.currentIndex);
    std::int32_t width = 0, height = 0;
    document.GetMatSizeRaw(width, height);
    EXPECT_EQ(width, 20000);
    EXPECT_EQ(height, 15000);
    EXPECT_EQ(document.units, 2);
    EXPECT_EQ(document.toolData.currentTool, 6);
    EXPECT_EQ(document.nextPageId, 10);
  }
}

// The defaults in question are those of a new document, not the 20000 set below. A width of 0
// discards the whole mat pair, so both sides come out as 12000. The material size is judged
// separately and is still taken from the same element.
TEST(Version2Document, Version2LayoutMatOutsideTheLimitsKeepsTheDefaults) {
  TempDir dir;
  TDW_KoltDocument document;
  // A size other than 12000 is needed here, or a mat that was left alone would look the same as
  // one that was reset.
  ASSERT_TRUE(document.SetMatSizeThousandths(20000, 20000));
  ASSERT_TRUE(
      V2DocOpen(
          document, dir,
          V2DocProject("<kolt_data mat_wu=\"0\" mat_hu=\"12000\" material_wu=\"6000\" material_hu=\"5000\" >"
                       "<pages><page id=\"1\"/></pages></kolt_data>"))
          .ok);
  std::int32_t width = 0, height = 0;
  document.GetMatSizeRaw(width, height);
  EXPECT_EQ(width, 12000);
  EXPECT_EQ(height, 12000);
  // Reuses the two variables, so the mat checks have to come before this call.
  document.GetMaterialSizeThousandths(width, height);
  EXPECT_EQ(width, 6000);
  EXPECT_EQ(height, 5000);
}

// Both data elements are valid and sit side by side; the reader takes the one that comes first in
// the file, whichever layout it is. The widths 24000 and 10000 show which one was read.
TEST(Version2Document, TheFirstDataElementDecides) {
  const std::string early = V2DocEarlyData(" mat_size=\"24x12\"");
  const std::string layout =
      "<kolt_data mat_wu=\"10000\" mat_hu=\"10000\" ><pages><page id=\"1\"/></pages></kolt_data>";
  struct Case {
    const char* name;
    std::string inner;
    std::int32_t width;
  };
  const Case cases[] = {
      {"early first", early + layout, 24000},
      {"version-2 layout first", layout + early, 10000},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    TDW_KoltDocument document;
    ASSERT_TRUE(V2DocOpen(document, dir, V2DocProject(test.inner)).ok);
    std::int32_t width = 0, height = 0;
    document.GetMatSizeRaw(width, height);
    EXPECT_EQ(width, test.width);
  }
}

TEST(Version2Document, NotesKeepWhatThisGenerationDoesNotStore) {
  TempDir dir;
  TDW_KoltDocument document;
  // The category is not in the file's notes element, so it must survive the open, while the title
  // set here must be overwritten. The title in the file also checks that the escaped ampersand is
  // decoded.
  document.projectNotes.category.SetText("Cards");
  document.projectNotes.title.SetText("Old");
  ASSERT_TRUE(
      V2DocOpen(document, dir,
                V2DocProject("<project_notes title=\"New &amp; shiny\" author=\"Ann\" id=\"42\" />\n" +
                             V2DocEarlyData("")))
          .ok);
  EXPECT_STREQ(document.projectNotes.title.GetText(), "New & shiny");
  EXPECT_STREQ(document.projectNotes.author.GetText(), "Ann");
  EXPECT_STREQ(document.projectNotes.category.GetText(), "Cards");
}

TEST(Version2Document, StateSnapshotSetsThePageCounter) {
  TempDir dir;
  TDW_KoltDocument document;
  // A state file has no koltwerk element: the undo record and the data element sit directly under
  // xml. The same placement read with flags 0 is a failure, as the bad-file cases show.
  const std::string bytes =
      "<xml version=\"1.0\" encoding=\"UTF-8\">\n<kolt_undo page_index=\"5\" />\n"
      "<kolt2_data mat_wu=\"12000\" />\n</xml>\n";
  // Flag 4 makes this a state read, the mode in which page_index 5 becomes the page name counter.
  const V2DocOpened opened = V2DocOpen(document, dir, bytes, 4);
  EXPECT_TRUE(opened.ok);
  EXPECT_EQ(document.pageNameCounter, 5);
}

// Each case must fail with its own status and change nothing. This rules out applying parts of a
// file while reading: the case without a data element carries a title, and the nested one a 24x12
// mat, and neither may reach the document.
TEST(Version2Document, BadFilesFailClearlyAndLeaveTheDocument) {
  std::string deep = "<page id=\"1\"><layers>";
  // Opens 200 folders and closes them in the reverse order, so the text is well-formed XML. The
  // refusal therefore comes from the depth and is reported as refused, not as a file that is not
  // XML.
  for (int i = 0; i < 200; ++i) deep += "<layer_folder><objects/><layers>";
  for (int i = 0; i < 200; ++i) deep += "</layers></layer_folder>";
  deep += "</layers></page>";
  struct Case {
    const char* name;
    std::string bytes;
    std::int32_t status;
  };
  const Case cases[] = {
      {"not XML", "<xml><koltwerk>", CDW_KoltVrun::kStatusNotXml},
      {"empty file", "", CDW_KoltVrun::kStatusNotXml},
      {"no data element", V2DocProject("<project_notes title=\"x\" />\n"), CDW_KoltVrun::kStatusNoData},
      {"a data element in other letters", V2DocProject("<Kolt2_Data mat_size=\"24x12\" />"),
       CDW_KoltVrun::kStatusNoData},
      {"the version-4 data element", V2DocProject("<kolt4_data />"), CDW_KoltVrun::kStatusNoData},
      {"a root-level data element outside a state read", "<xml><kolt2_data /></xml>",
       CDW_KoltVrun::kStatusNoData},
      {"folders nested without end", V2DocProject(V2DocEarlyData(" mat_size=\"24x12\"", deep)),
       CDW_KoltVrun::kStatusRefused},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    TDW_KoltDocument document;
    // Gives the document a mat size, a page and a title of its own, so that any leftover of a
    // failed read would show up in the checks below.
    ASSERT_TRUE(document.SetMatSizeThousandths(20000, 10000));
    document.AddPage(new TDW_KoltPage(&document));
    document.PageAt(0)->SetName("Kept");
    document.projectNotes.title.SetText("Mine");
    const V2DocOpened opened = V2DocOpen(document, dir, test.bytes);
    EXPECT_FALSE(opened.ok);
    EXPECT_EQ(opened.status, test.status);
    // Must be fatal, because the next check reads page 0.
    ASSERT_EQ(document.PageCount(), 1);
    EXPECT_STREQ(document.PageAt(0)->GetName().GetText(), "Kept");
    EXPECT_STREQ(document.projectNotes.title.GetText(), "Mine");
    std::int32_t width = 0, height = 0;
    document.GetMatSizeRaw(width, height);
    EXPECT_EQ(width, 20000);
  }
}

// A file that cannot be opened reports the same status as an empty one. The second read, with no
// document at all, has to answer false rather than use the null pointer.
TEST(Version2Document, MissingFileAndNoDocument) {
  TDW_KoltDocument document;
  CDW_KoltVrunV2 reader;
  EXPECT_FALSE(reader.Read(CDW_FilePath("/nonexistent/folder/file.vrun2"), &document, 0));
  EXPECT_EQ(reader.GetStatus(), CDW_KoltVrun::kStatusNotXml);
  CDW_KoltVrunV2 other;
  EXPECT_FALSE(other.Read(CDW_FilePath("/nonexistent/folder/file.vrun2"), nullptr, 0));
}

// A shape element of the version-2 layout with one unmasked square contour.
std::string V2DocShape(int id, int x) {
  // The contour is a square with sides of 10 that starts at the given x: for x = 20 the corners
  // run from 20 to 30 across and from 0 to 10 down the y values. The first point has that x, which
  // is what the tree text shows after the "@".
  const std::string a = std::to_string(x), b = std::to_string(x + 10);
  return "<shape id=\"" + std::to_string(id) + "\" name=\"n" + std::to_string(id) +
         "\"><outlines emw=\"0\" emh=\"0\" emx=\"0\" ><path i=\"1\" t=\"e\" >"
         "<pt i=\"1\" x=\"" +
         a + "\" y=\"0\" t=\"l\" /><pt i=\"2\" x=\"" + b +
         "\" y=\"0\" t=\"l\" />"
         "<pt i=\"3\" x=\"" +
         b + "\" y=\"10\" t=\"l\" /><pt i=\"4\" x=\"" + a +
         "\" y=\"10\" t=\"l\" />"
         "</path></outlines></shape>";
}

// "3@20" for an object of id 3 whose first contour starts at x = 20; containers list children.
std::string V2DocTree(const CDW_KoltObject* object) {
  std::string text;
  if (object->GetKind() == kKindShape) {
    text = std::to_string(object->GetId());
    const CDW_KoltPathList* list = object->GetPathList();
    // A shape may have no contours, or a first contour without nodes; it is then shown by its id
    // alone, such as "3".
    if (list->PathCount() > 0 && list->PathAt(0)->FirstNode() != nullptr)
      text += "@" + std::to_string(static_cast<int>(list->PathAt(0)->FirstNode()->x));
    return text;
  }
  // A kind the test does not expect becomes "?" instead of being left out, so it makes the
  // comparison fail visibly. Groups also show their id, folders do not.
  text = object->GetKind() == kKindGroup ? "G" : object->GetKind() == kKindFolder ? "F" : "?";
  if (object->GetKind() == kKindGroup) text += std::to_string(object->GetId());
  text += "[";
  for (int i = 0; i < object->GetChildCount(); ++i) {
    if (i > 0) text += ',';
    // Recurses in child order, so the text fixes the stacking order as well as the nesting.
    text += V2DocTree(object->ChildAt(i));
  }
  return text + "]";
}

// Layers leave no object of their own: their shapes become children of the page or of the folder
// around them. Inside a folder its own objects come before those of its layers, giving
// F[6@60,7@80]. In the second case group 9 claims shapes 3 and 4, which move out of the page's
// list into the group, and the group follows the remaining shape 5.
TEST(Version2Document, LayeredFixturesOpenToTheirTrees) {
  struct Case {
    const char* name;
    std::string data;
    const char* expected;
    std::int32_t selected;
  };
  // Three shapes at x 0, 20 and 40, shared by both cases, so that id and position together
  // identify each one in the tree.
  const std::string layer = "<layer name=\"L\"><objects>" + V2DocShape(3, 0) + V2DocShape(4, 20) +
                            V2DocShape(5, 40) + "</objects></layer>";
  const Case cases[] = {
      {"an early page with a layer and a folder",
       V2DocEarlyData(" mat_size=\"12x12\"",
                      "<page id=\"1\"><layers>" + layer + "<layer_folder name=\"F\"><objects>" +
                          V2DocShape(6, 60) + "</objects><layers><layer><objects>" + V2DocShape(7, 80) +
                          "</objects></layer></layers></layer_folder></layers></page>"),
       "3@0 4@20 5@40 F[6@60,7@80]", 0},
      {"a version-2 layout page regrouped by its groups",
       "<kolt_data><pages><page id=\"1\"><selection><select id=\"5\" /></selection><layers>" + layer +
           "</layers><groups><group id=\"9\"><obj id=\"3\" /><obj id=\"4\" /></group></groups></page></pages>"
           "</kolt_data>",
       "5@40 G9[3@0,4@20]", 5},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    TDW_KoltDocument document;
    ASSERT_TRUE(V2DocOpen(document, dir, V2DocProject(test.data)).ok);
    ASSERT_EQ(document.PageCount(), 1);
    std::string tree;
    // The root itself is left out of the text; its children are joined with spaces, while the
    // children of containers are joined with commas.
    for (const CDW_KoltObject* child : document.PageAt(0)->GetRoot()->GetChildren()) {
      if (!tree.empty()) tree += ' ';
      tree += V2DocTree(child);
    }
    EXPECT_EQ(tree, test.expected);
    TDW_ObjectSelection& selection = document.PageAt(0)->GetSelection();
    // An id of 0 stands for an empty selection, which is then checked as such.
    if (test.selected != 0) {
      ASSERT_EQ(selection.Count(), 1);
      EXPECT_EQ(selection.At(0)->GetId(), test.selected);
    } else {
      EXPECT_EQ(selection.Count(), 0);
    }
  }
}

}  // namespace

namespace {

TEST(Version2Document, ChoosersUseTheVersion2Format) {
  TempDir dir;
  TDW_KoltDocument document;
  document.AddPage(new TDW_KoltPage(&document));
  document.PageAt(0)->SetName("Chosen");
  // The extension in capitals checks that the writer picks the version-2 format whatever the
  // letter case.
  const std::string saved = dir.File("saved.VRUN2");
  CDW_KoltVrunWriter writer;
  ASSERT_TRUE(writer.Write(CDW_FilePath(saved.c_str()), &document, kVrunSaveNoPreview));
  // The cast gives null for any other format class, so this tests the choice itself and not merely
  // that some file was written.
  EXPECT_NE(dynamic_cast<CDW_KoltVrunV2*>(writer.GetFormat()), nullptr);
  EXPECT_NE(kolt::test::ReadFileBytes(saved).find("<kolt2_data mat_w="), std::string::npos);
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The saved bytes are read into memory before the loop writes saved.vrun2 to the same folder.
  // Where file names ignore case, that is the very file being copied.
  const Case cases[] = {
      {"saved.vrun2", kolt::test::ReadFileBytes(saved)},
      // Another extension: the version-2 layout's data element names the generation.
      {"layout.design",
       V2DocProject("<kolt_data><pages><page id=\"2\" name=\"Chosen\"/></pages></kolt_data>")},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string file = dir.File(test.name);
    WriteFileBytes(file, test.bytes);
    TDW_KoltDocument reopened;
    CDW_KoltVrunReader reader;
    ASSERT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &reopened, 0));
    EXPECT_NE(dynamic_cast<CDW_KoltVrunV2*>(reader.GetFormat()), nullptr);
    ASSERT_EQ(reopened.PageCount(), 1);
    EXPECT_STREQ(reopened.PageAt(0)->GetName().GetText(), "Chosen");
  }
}

}  // namespace

namespace {

// One file is read in three ways. An import puts the file's stem after the page name, and adds its
// page beside one that holds objects even though both have id 1. A state read keeps the plain name
// and replaces the page with the same id.
TEST(Version2Document, ImportsAndStateReadsOfTheVersion2Layout) {
  const std::string file = V2DocProject(
      "<kolt_data mat_wu=\"30000\" mat_hu=\"30000\" ><pages><page id=\"1\" name=\"New\">"
      "<layers><layer><objects><shape id=\"3\" /></objects></layer></layers></page>"
      "</pages></kolt_data>");
  struct Case {
    const char* name;
    bool pageHoldsObjects;
    int flags;
    const char* names;
    int current;
  };
  const Case cases[] = {
      {"an import replaces a single empty page", false, 1, "New (in)", 0},
      {"an import beside a page with objects", true, 1, "Old,New (in)", 1},
      {"a state read replaces the page of the same id", true, 4, "New", 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    TDW_KoltDocument document;
    auto* page = new TDW_KoltPage(&document);
    page->SetName("Old");
    // Matches the page id in the file. The state read finds the page to replace by this id.
    page->id = 1;
    document.AddPage(page);
    // This one shape decides between the two imports: without it the page counts as empty and is
    // replaced.
    if (test.pageHoldsObjects) page->GetRoot()->AddChild(new CDW_KoltObjectShape);
    ASSERT_TRUE(V2DocOpen(document, dir, file, test.flags).ok);
    std::string names;
    for (int i = 0; i < document.PageCount(); ++i) {
      if (i > 0) names += ',';
      names += document.PageAt(i)->GetName().GetText();
    }
    EXPECT_EQ(names, test.names);
    EXPECT_EQ(document.CurrentPageIndex(), test.current);
    // Imports and state reads keep the document's mat.
    std::int32_t width = 0, height = 0;
    document.GetMatSizeRaw(width, height);
    // The file asks for 30000; 12000 is the size a new document starts with.
    EXPECT_EQ(width, 12000);
  }
}

}  // namespace

namespace {

TEST(Version2Document, DroppedFolderLeavesNothingBehind) {
  // The folder has no layers: it, its shape and its group go; the group's claim and the selection
  // of the dropped shape name nothing any more.
  TempDir dir;
  TDW_KoltDocument document;
  // Group 9 is written inside the folder but claims shape 6, which lies in a separate layer. Shape
  // 6 must therefore outlive the folder, while shape 5, inside it, must not.
  const std::string data =
      "<kolt_data><pages><page id=\"1\"><selection><select id=\"5\" /><select id=\"6\" /></selection><layers>"
      "<layer_folder><objects>" +
      V2DocShape(5, 0) + "<group id=\"9\"><obj id=\"6\" /></group></objects></layer_folder><layer><objects>" +
      V2DocShape(6, 20) + "</objects></layer></layers></page></pages></kolt_data>";
  ASSERT_TRUE(V2DocOpen(document, dir, V2DocProject(data)).ok);
  CDW_KoltObject* root = document.PageAt(0)->GetRoot();
  ASSERT_EQ(root->GetChildCount(), 1);
  // Without its group the shape is a direct child of the page; had the claim survived, this would
  // read "G9[6@20]".
  EXPECT_EQ(V2DocTree(root->ChildAt(0)), "6@20");
  TDW_ObjectSelection& selection = document.PageAt(0)->GetSelection();
  ASSERT_EQ(selection.Count(), 1);
  // Compares pointers: the selection must refer to the object in the page's tree, not to another
  // one with the same id.
  EXPECT_EQ(selection.At(0), root->ChildAt(0));
}

}  // namespace
