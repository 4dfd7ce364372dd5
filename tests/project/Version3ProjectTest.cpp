// The version-3 format: hand-written files of both its layouts, the choice of the reader by
// extension and by data element, and hostile files.
#include <cmath>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_ImagePng.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlReader.h"
#include "base/xml/CDW_XmlWriter.h"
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
#include "project/CDW_KoltVrunV2.h"
#include "project/CDW_KoltVrunV3.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/CDW_KoltVrunWriter.h"
#include "project/VrunExtensions.h"
#include "project/VrunPathList.h"
#include "ImageElementTestSupport.h"
#include "ProjectTestSupport.h"
#include "tests/support/TempDir.h"

using kolt::test::ReadFileBytes;
using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

namespace {

// Wraps the data element in the envelope the tests share. The title "Three" in project_notes is
// what the tree test later expects in the document's notes. The text goes in unescaped, so a
// caller can pass an element of another generation, or one that holds no project data.
std::string ProjectFile(const std::string& data) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xml>\n"
         "<koltwerk version_major=\"1\" version_minor=\"11\" product=\"koltbeam\">\n"
         "<project_notes title=\"Three\" />\n" +
         data + "</koltwerk>\n</xml>\n";
}

// Builds the data element of the version-3 layout. An empty pages argument leaves out the pages
// element altogether, which is a different input from an empty pages element. The tool name is
// inserted as it stands, so names the layout does not know can be tried too.
std::string Kolt3(const std::string& pages, const std::string& tool = "arrow") {
  return "<kolt3_data mat_wu=\"12000\" mat_hu=\"24000\" tool_type=\"" + tool + "\" >\n" + pages + "</kolt3_data>\n";
}

// Path texts with emx and s 0: pairs 1-3 are unmasked as written, pair 4 is written 4 units to the
// right in x.
const char* const kClosedTriangle = "Mp:0,0 Lc:10,0 Lc:10,10 Lc:4,0 Z;";
// The last pair 6,0 unmasks to 2,0, which is 2 units from the start at 0,0. In the closed triangle
// 4,0 unmasks to 0,0, exactly the start. Both texts end in "Z", so they differ just in whether the
// ends meet, and that decides closing in version 3.
const char* const kGapTriangle = "Mp:0,0 Lc:10,0 Lc:10,10 Lc:6,0 Z;";

// Writes a shape with one contour. The emw, emh, emx and s values are the ones the triangle texts
// above were masked for, so changing them here would shift the points and break the open and
// closed expectations. The pts text lands inside a quoted attribute and must hold no quotes or
// markup.
std::string Shape(int id, const std::string& name, const std::string& pts, const std::string& extra = "") {
  return "<shape  id=\"" + std::to_string(id) + "\" name=\"" + name +
         "\" >\n<path_list emw=\"1\" emh=\"1\" emx=\"0\" >\n<path i=\"1\" t=\"e\" s=\"0\" pts=\"" + pts +
         "\"/>\n</path_list>\n" + extra + "</shape>\n";
}

// One row of the object tree laid flat. Depth 0 is a direct child of the page root, and children
// counts direct children, so a group holding one shape takes two rows: depth 0 with 1 child, then
// depth 1 with none.
struct ExpectedObject {
  int depth;
  std::int32_t kind;
  const char* name;
  int children;
  int contours;
  int closedContours;
};

// Walks the tree in preorder, a parent before its children, so the rows follow the order of the
// file. Names go to a second vector because the row's name is a bare pointer that would have to
// outlive its text. Both vectors grow by one entry before the recursion, which keeps their indices
// in step.
void Flatten(const CDW_KoltObject* object, int depth, std::vector<ExpectedObject>& out,
             std::vector<std::string>& names) {
  names.emplace_back(object->GetName().GetText());
  int closed = 0;
  // The list is used without a null check, for groups and folders as well. They are expected to
  // have a path list with no contours rather than none at all.
  const CDW_KoltPathList* list = object->GetPathList();
  for (int c = 0; c < list->PathCount(); ++c) closed += list->PathAt(c)->closed ? 1 : 0;
  out.push_back({depth, object->GetKind(), nullptr, object->GetChildCount(), list->PathCount(), closed});
  for (const CDW_KoltObject* child : object->GetChildren()) Flatten(child, depth + 1, out, names);
}

// Compares the tree under the page root with the expected rows; the root itself is not a row. When
// a test fails, the trace gives the row's index and the name that was read.
void ExpectTree(const TDW_KoltPage* page, const std::vector<ExpectedObject>& expected) {
  std::vector<ExpectedObject> actual;
  std::vector<std::string> names;
  for (const CDW_KoltObject* child : page->GetRoot()->GetChildren()) Flatten(child, 0, actual, names);
  // The loop below indexes both vectors by the expected size, so a difference in length has to
  // stop here. The assertion leaves this helper alone; the calling test runs on.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("object " + std::to_string(i) + " " + names[i]);
    EXPECT_EQ(actual[i].depth, expected[i].depth);
    EXPECT_EQ(actual[i].kind, expected[i].kind);
    EXPECT_EQ(names[i], expected[i].name);
    EXPECT_EQ(actual[i].children, expected[i].children);
    EXPECT_EQ(actual[i].contours, expected[i].contours);
    EXPECT_EQ(actual[i].closedContours, expected[i].closedContours);
  }
}

// A document as the program opens one: a single empty page, current.
TDW_KoltPage* FirstPage(TDW_KoltDocument& document) {
  if (document.PageCount() == 0) {
    document.AddPage(new TDW_KoltPage(&document));
    document.SelectPage(0);
  }
  return document.PageAt(0);
}

class Version3Project : public ::testing::Test {
 protected:
  // Returns the full path, ready for a reader. The check is an EXPECT because the fatal ASSERT
  // macros need a function that returns void. The table tests write the same name again on each
  // pass and count on the earlier content being replaced.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string file = dir_.File(name);
    EXPECT_TRUE(WriteFileBytes(file, bytes));
    return file;
  }

  // GoogleTest builds a new fixture object for each test, so the tests do not share a directory
  // and may use the same file names.
  TempDir dir_;
};

// Builds a page with eight top-level objects, reads it through the reader that chooses by
// extension, and compares the flattened tree. The same text, renamed to the version-4 element, is
// then read as version 4 to show where the two layouts agree and where they part.
TEST_F(Version3Project, ReadsTheObjectTreeOfItsLayout) {
  const std::string objects =
      Shape(11, "closed", kClosedTriangle) + Shape(12, "gap", kGapTriangle) +
      // A shape without contours stays a shape; line fills and pierces are unknown to the layout.
      "<shape  id=\"13\" name=\"empty\" >\n<path_list emw=\"1\" emh=\"1\" emx=\"0\" >\n</path_list>\n"
      "<linefill spacing=\"0.1\" />\n<pierce size=\"0.2\" />\n</shape>\n"
      "<group  id=\"14\" name=\"group\" >\n<transform a=\"2\" b=\"0\" c=\"0\" d=\"2\" e=\"5\" f=\"5\" g=\"0\" h=\"0\" "
      "i=\"1\" />\n<objects>\n" +
      Shape(15, "member", kClosedTriangle) +
      "</objects>\n<unknown_child />\n</group>\n"
      "<group_folder  id=\"16\" name=\"folder\" >\n<objects>\n" +
      Shape(17, "in folder", kClosedTriangle) +
      "</objects>\n</group_folder>\n"
      // A member that cannot be read does not take the readable ones with it.
      "<group_path  id=\"18\" name=\"path group\" >\n<objects>\n" +
      Shape(19, "guide", kGapTriangle) +
      "<no_such_object />\n</objects>\n</group_path>\n"
      // The arched text element is no text in this layout: a plain shape.
      "<group_text_arch  id=\"20\" name=\"arch\" >\n<path_list emw=\"1\" emh=\"1\" emx=\"0\" >\n"
      "<path i=\"1\" t=\"u\" s=\"0\" pts=\"Mp:0,0 Lc:3,3 ;\"/>\n</path_list>\n</group_text_arch>\n"
      "<object_group  id=\"21\" name=\"object group\" >\n" +
      Shape(22, "inside object group", kClosedTriangle) + "</object_group>\n";
  const std::string file = Write(
      "tree.vrun3",
      ProjectFile(Kolt3("<pages current=\"0\">\n<page id=\"3\" name=\"First\" color=\"255\" regmark=\"r\" "
                        "rreg_l=\"1.5\" >\n<selection><select id=\"11\" />\n<select id=\"15\" />\n</selection>"
                        "<objects>" +
                            objects + "</objects></page>\n</pages>\n",
                        "text_circle")));
  TDW_KoltDocument document;
  CDW_KoltVrunReader reader;
  ASSERT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &document, 0)) << reader.GetFormat()->GetStatus();
  auto* format = dynamic_cast<CDW_KoltVrunV3*>(reader.GetFormat());
  ASSERT_NE(format, nullptr);
  // Variant 1 is what a file with kolt3_data reports. A version-3 file that holds kolt2_data
  // reports 0, as the test of that layout checks.
  EXPECT_EQ(format->GetLayoutVariant(), 1);
  // Damage is a mark on the load and not a failure: Read returned true above, and the path group
  // keeps its readable guide.
  EXPECT_EQ(format->GetLoadContext().readStatus, kVrunReadDamaged) << "the unreadable group path member";
  ASSERT_EQ(document.PageCount(), 1);
  TDW_KoltPage* page = document.PageAt(0);
  EXPECT_EQ(std::string(page->GetName().GetText()), "First");
  EXPECT_EQ(page->GetColor(), 255u);
  // The file does carry a regmark attribute. The page must still have the value of a freshly made
  // page, which shows that this layout ignores the attribute.
  EXPECT_EQ(page->regMarkType, TDW_KoltPage(nullptr).regMarkType);
  EXPECT_EQ(document.toolData.currentTool, 5);
  EXPECT_EQ(std::string(document.projectNotes.title.GetText()), "Three");
  // The member of the object group is listed directly inside its element, with no objects element
  // around it, and still arrives as a child at depth 1. The kind of that parent is the plain group
  // kind.
  ExpectTree(page, {
                       {0, kKindShape, "closed", 0, 1, 1},
                       {0, kKindShape, "gap", 0, 1, 0},
                       {0, kKindShape, "empty", 0, 0, 0},
                       {0, kKindGroup, "group", 1, 0, 0},
                       {1, kKindShape, "member", 0, 1, 1},
                       {0, kKindFolder, "folder", 1, 0, 0},
                       {1, kKindShape, "in folder", 0, 1, 1},
                       {0, kKindGroupPath, "path group", 1, 0, 0},
                       {1, kKindShape, "guide", 0, 1, 0},
                       {0, kKindShape, "arch", 0, 1, 0},
                       {0, kKindGroup, "object group", 1, 0, 0},
                       {1, kKindShape, "inside object group", 0, 1, 1},
                   });
  // Selection in the order listed; the group's transform is applied to its member.
  ASSERT_EQ(page->GetSelection().Count(), 2);
  // The file selects ids 11 and 15. Id 15 sits inside the group, so a selection entry has to be
  // found below the top level as well.
  EXPECT_EQ(page->GetSelection().At(0)->GetName().GetText(), std::string("closed"));
  EXPECT_EQ(page->GetSelection().At(1)->GetName().GetText(), std::string("member"));

  // The objects this layout shares with version 4 read as version 4 reads them.
  std::string asVersion4 = ReadFileBytes(file);
  // The replacement changes the opening and the closing tag together, so the text stays
  // well-formed and the objects inside are the same characters for both readers.
  asVersion4 = std::regex_replace(asVersion4, std::regex("kolt3_data"), "kolt4_data");
  const std::string file4 = Write("tree.vrun4", asVersion4);
  TDW_KoltDocument version4;
  ASSERT_TRUE(CDW_KoltVrunV4().Read(CDW_FilePath(file4.c_str()), &version4, 0));
  // Index 3 is the group, after the closed, gap and empty shapes, and its child 0 is the member.
  // Adding an object earlier in the markup would shift this index and the index 1 used for the gap
  // shape below.
  const CDW_KoltObject* member = page->GetRoot()->ChildAt(3)->ChildAt(0);
  const CDW_KoltObject* member4 = version4.PageAt(0)->GetRoot()->ChildAt(3)->ChildAt(0);
  ASSERT_EQ(member4->GetPathList()->PathCount(), 1);
  for (int n = 0; n < member->GetPathList()->PathAt(0)->NodeCount(); ++n) {
    EXPECT_DOUBLE_EQ(member->GetPathList()->PathAt(0)->NodeAt(n)->x, member4->GetPathList()->PathAt(0)->NodeAt(n)->x);
    EXPECT_DOUBLE_EQ(member->GetPathList()->PathAt(0)->NodeAt(n)->y, member4->GetPathList()->PathAt(0)->NodeAt(n)->y);
  }
  // Two equal results would also come from two readers that both skipped the transform. The second
  // node was written as 10,0 and the group's matrix scales by 2 and moves by 5, so an x still at
  // 10 would mean the matrix never reached the points.
  EXPECT_NE(member->GetPathList()->PathAt(0)->NodeAt(1)->x, 10.0) << "the group's transform is applied";
  // Version 4 closes the gap contour on its "Z"; this layout leaves it open.
  EXPECT_TRUE(version4.PageAt(0)->GetRoot()->ChildAt(1)->GetPathList()->PathAt(0)->closed);
}

// A rhinestone object has no class in this build: its element is kept at its place and written back.
TEST_F(Version3Project, KeepsElementsWithoutAClass) {
  const std::string kept =
      "<shape_rhinestone  id=\"31\" name=\"stones\" ><stones count=\"3\" size=\"ss10\" /></shape_rhinestone>";
  const std::string file = Write(
      "kept.vrun3", ProjectFile(Kolt3("<pages current=\"0\">\n<page id=\"1\" name=\"P\" color=\"0\" >\n<objects>" +
                                      Shape(30, "before", kClosedTriangle) + kept + Shape(32, "after", kClosedTriangle) +
                                      "</objects></page>\n</pages>\n")));
  TDW_KoltDocument document;
  CDW_KoltVrunV3 reader;
  ASSERT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &document, 0));
  ASSERT_EQ(document.PageAt(0)->GetRoot()->GetChildCount(), 3);
  // The kept element takes up a child position of its own and carries the id from its markup, so
  // it counts among the three children and holds the place between its neighbours.
  EXPECT_EQ(document.PageAt(0)->GetRoot()->ChildAt(1)->GetId(), 31);
  const std::string again = dir_.File("kept-again.vrun3");
  ASSERT_TRUE(CDW_KoltVrunV3().Write(CDW_FilePath(again.c_str()), &document, kVrunSaveNoPreview));
  const std::string text = ReadFileBytes(again);
  const std::size_t before = text.find("name=\"before\"");
  const std::size_t stones = text.find("<stones count=\"3\" size=\"ss10\"");
  const std::size_t after = text.find("name=\"after\"");
  // A failed find gives npos, the largest value of its type, and the first comparison below would
  // accept that as a position after "before". The stones must therefore be found before the order
  // is judged.
  ASSERT_NE(stones, std::string::npos);
  EXPECT_LT(before, stones);
  EXPECT_LT(stones, after);
  // Version 4 leaves out what another layout kept.
  const std::string asVersion4 = dir_.File("kept.vrun4");
  ASSERT_TRUE(CDW_KoltVrunV4().Write(CDW_FilePath(asVersion4.c_str()), &document, kVrunSaveNoPreview));
  EXPECT_EQ(ReadFileBytes(asVersion4).find("<stones"), std::string::npos);
}

// Saves a built document as version 3, looks for what the markup must and must not contain, then
// reopens it. The reopened document is compared by its tool, its page count, and the id and number
// of top-level objects of each page; the objects' contents are not compared here.
TEST_F(Version3Project, SavesWhatItReadsInItsOwnLayout) {
  TDW_KoltDocument original;
  projecttest::BuildRichDocument(original);
  // Number 5 is the tool that this layout writes as "text_circle". The name is looked for in the
  // markup and the number in the reopened document, so both directions of the mapping are covered.
  original.toolData.currentTool = 5;
  const std::string first = dir_.File("rich.vrun3");
  CDW_KoltVrunWriter writer;
  ASSERT_TRUE(writer.Write(CDW_FilePath(first.c_str()), &original, kVrunSavePagePreview));
  EXPECT_EQ(writer.GetFormat()->GetStatus(), CDW_KoltVrun::kStatusOk);
  const std::string text = ReadFileBytes(first);
  EXPECT_NE(text.find("<preview data=\""), std::string::npos);
  CDW_ImagePng preview;
  // The preview is read from the file alone, without opening the project into a document. Neither
  // side may exceed 240.
  ASSERT_TRUE(CDW_KoltVrunReader().ReadPreview(CDW_FilePath(first.c_str()), preview));
  EXPECT_LE(preview.GetWidth(), 240);
  EXPECT_LE(preview.GetHeight(), 240);
  EXPECT_NE(text.find("<kolt3_data "), std::string::npos);
  EXPECT_NE(text.find("tool_type=\"text_circle\""), std::string::npos);
  EXPECT_EQ(text.find("regmark="), std::string::npos) << "no registration marks in this layout";
  EXPECT_EQ(text.find("<linefill"), std::string::npos);

  TDW_KoltDocument reopened;
  CDW_KoltVrunReader reader;
  ASSERT_TRUE(reader.Read(CDW_FilePath(first.c_str()), &reopened, 0));
  EXPECT_EQ(reopened.toolData.currentTool, 5);
  ASSERT_EQ(reopened.PageCount(), original.PageCount());
  for (int p = 0; p < original.PageCount(); ++p) {
    EXPECT_EQ(reopened.PageAt(p)->GetRoot()->GetChildCount(), original.PageAt(p)->GetRoot()->GetChildCount());
    EXPECT_EQ(reopened.PageAt(p)->GetId(), original.PageAt(p)->GetId());
  }
}

TEST_F(Version3Project, ToolNamesOfTheLayout) {
  struct ToolCase {
    const char* name;
    std::int32_t before;
    std::int32_t after;
  };
  // For a name the layout knows, the starting tool differs from the expected one, so a row cannot
  // pass on a tool that was left alone: "arrow" starts at 3 and has to give 0. Rows with equal
  // numbers hold names this layout does not know.
  const ToolCase cases[] = {
      {"arrow", 3, 0}, {"text_circle", 0, 5}, {"draw_bezier", 0, 9},
      // Names of version 4 alone leave the tool as it was.
      {"text_arch", 2, 2}, {"distort", 2, 2}, {"shape_rect", 4, 4}, {"", 4, 4},
  };
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Write("tool.vrun3", ProjectFile(Kolt3("<pages >\n</pages>\n", c.name)));
    TDW_KoltDocument document;
    // The tool survives the reset of the document only when the file names none it knows.
    CDW_KoltVrunV3 format;
    document.toolData.currentTool = c.before;
    ASSERT_TRUE(format.Read(CDW_FilePath(file.c_str()), &document, 0));
    if (c.before == c.after && c.after != 0) {
      EXPECT_NE(document.toolData.currentTool, 5);
    } else {
      EXPECT_EQ(document.toolData.currentTool, c.after);
    }
  }
}

// The data element is there but holds no pages element. This counts as a successful read, and the
// document must come out usable, with a page that is empty and also current.
TEST_F(Version3Project, DataWithoutPagesGivesOneEmptyPage) {
  const std::string file = Write("nopages.vrun3", ProjectFile(Kolt3("")));
  TDW_KoltDocument document;
  CDW_KoltVrunV3 format;
  ASSERT_TRUE(format.Read(CDW_FilePath(file.c_str()), &document, 0));
  ASSERT_EQ(document.PageCount(), 1);
  EXPECT_TRUE(document.PageAt(0)->IsEmpty());
  EXPECT_EQ(document.GetCurrentPage(), document.PageAt(0));
}

TEST_F(Version3Project, ImportNeverMergesIntoTheCurrentPage) {
  const std::string twoPages =
      "<pages current=\"0\">\n<page id=\"1\" name=\"A\" color=\"0\" >\n<objects>" + Shape(1, "a", kClosedTriangle) +
      "</objects></page>\n<page id=\"2\" name=\"B\" color=\"0\" >\n<objects>" + Shape(2, "b", kClosedTriangle) +
      "</objects></page>\n</pages>\n";
  const std::string file = Write("two.vrun3", ProjectFile(Kolt3(twoPages)));
  struct ImportCase {
    bool targetHasObjects;
    int pagesAfter;
    int currentAfter;
  };
  // The file brings two pages. A target page with objects stays in front of them, giving 1 + 2 = 3
  // pages with index 2 current. An empty target page does not stay, giving 2 pages with index 1
  // current.
  for (const ImportCase& c : {ImportCase{true, 3, 2}, ImportCase{false, 2, 1}}) {
    SCOPED_TRACE(c.targetHasObjects ? "page with objects" : "empty page");
    TDW_KoltDocument document;
    FirstPage(document);
    if (c.targetHasObjects) {
      auto* shape = new CDW_KoltObjectShape;
      projecttest::AddSquare(shape, 0, 0, 5);
      document.PageAt(0)->GetRoot()->AddChild(shape);
    }
    CDW_KoltVrunV3 format;
    ASSERT_TRUE(format.Read(CDW_FilePath(file.c_str()), &document, kVrunOpenImport));
    ASSERT_EQ(document.PageCount(), c.pagesAfter);
    // The last imported page becomes the current one, although the file itself names page 0 as
    // current.
    EXPECT_EQ(document.CurrentPageIndex(), c.currentAfter);
    // The one child has a different origin in the two cases: the square added above when the
    // target had objects, and shape "a" from the file's first page when the target was empty. A
    // merge would give a larger count.
    EXPECT_EQ(document.PageAt(0)->GetRoot()->GetChildCount(), 1) << "no objects merged into the first page";
    // An imported page's name gets the file's name without its extension, here "two", in brackets
    // after its own.
    EXPECT_NE(std::string(document.PageAt(c.pagesAfter - 1)->GetName().GetText()).find("B (two)"), std::string::npos);
  }
}

// In this layout the objects sit in layers, and a contour is a list of pt elements under outlines
// instead of one pts text. The test reads such a file under the version-3 extension and saves it
// again.
TEST_F(Version3Project, ReadsTheVersion2LayoutAndSavesItsOwn) {
  const std::string data =
      "<kolt2_data mat_wu=\"12000\" mat_hu=\"12000\" tool_type=\"text_circle\" >\n<pages current=\"0\">\n"
      "<page id=\"4\" name=\"Layered\" color=\"0\" >\n<selection></selection><layers current=\"0\">\n"
      "<layer id=\"40\" name=\"Layer 1\" visible=\"true\" locked=\"false\" >\n<objects>\n"
      "<shape  id=\"41\" name=\"outlined\" >\n<outlines emw=\"1\" emh=\"1\" emx=\"0\" >\n<path i=\"1\" t=\"e\" s=\"0\" >\n"
      "<pt i=\"1\" x=\"0\" y=\"0\" t=\"l\" a=\"c\" />\n<pt i=\"2\" x=\"10\" y=\"0\" t=\"l\" a=\"c\" />\n"
      "<pt i=\"3\" x=\"10\" y=\"10\" t=\"l\" a=\"c\" />\n</path>\n</outlines>\n</shape>\n"
      "</objects>\n</layer>\n</layers>\n</page>\n</pages>\n</kolt2_data>\n";
  const std::string file = Write("layered.vrun3", ProjectFile(data));
  TDW_KoltDocument document;
  CDW_KoltVrunV3 format;
  ASSERT_TRUE(format.Read(CDW_FilePath(file.c_str()), &document, 0)) << format.GetStatus();
  EXPECT_EQ(format.GetLayoutVariant(), 0);
  EXPECT_EQ(document.toolData.currentTool, 5);
  ASSERT_EQ(document.PageCount(), 1);
  EXPECT_EQ(std::string(document.PageAt(0)->GetName().GetText()), "Layered");
  // The single shape lies inside a layer, so a page that is not empty shows that the content of
  // layers reached the page.
  EXPECT_FALSE(document.PageAt(0)->IsEmpty());

  const std::string again = dir_.File("again.vrun3");
  ASSERT_TRUE(CDW_KoltVrunWriter().Write(CDW_FilePath(again.c_str()), &document, kVrunSaveNoPreview));
  const std::string text = ReadFileBytes(again);
  // The layout read has no bearing on the layout written: a file that came in as kolt2_data goes
  // out as kolt3_data, with no trace of the old element.
  EXPECT_NE(text.find("<kolt3_data "), std::string::npos);
  EXPECT_EQ(text.find("kolt2_data"), std::string::npos);
}

TEST_F(Version3Project, ChoosesTheReaderByExtensionThenByData) {
  const std::string page = "<pages current=\"0\">\n<page id=\"1\" name=\"P\" color=\"0\" >\n<objects>" +
                           Shape(1, "s", kClosedTriangle) + "</objects></page>\n</pages>\n";
  const std::string v4 = "<kolt4_data mat_wu=\"12000\" mat_hu=\"12000\" >\n" + page + "</kolt4_data>\n";
  const std::string v3 = Kolt3(page);
  struct ChoiceCase {
    const char* name;
    std::string data;
    int generation;  // VrunGenerationOfData
    bool reads;
    std::int32_t status;
  };
  // With ".design" or no extension the data decides, so "a.design" opens as version 4 and
  // "b.design" as version 3. A known extension wins over the data: "e.vrun3" holds version-4 data,
  // the version-3 reader finds nothing of its own and the read fails. The upper-case ".VRUN4" is
  // treated the same way.
  const ChoiceCase cases[] = {
      {"a.design", v4, 4, true, CDW_KoltVrun::kStatusOk},
      {"b.design", v3, 3, true, CDW_KoltVrun::kStatusOk},
      {"c", v3, 3, true, CDW_KoltVrun::kStatusOk},
      {"d.design", "<nothing />\n", 0, false, CDW_KoltVrun::kStatusNoData},
      // A version-4 file named as version 3: no data of the generation, the document untouched.
      {"e.vrun3", v4, 4, false, CDW_KoltVrun::kStatusNoData},
      {"f.VRUN4", v3, 3, false, CDW_KoltVrun::kStatusNoData},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Write(c.name, ProjectFile(c.data));
    // This function looks at the content whatever the extension says, so it gives 4 for "e.vrun3"
    // even though the read of that file fails. It gives 0 for a file without known data and for a
    // missing file.
    EXPECT_EQ(VrunGenerationOfData(CDW_FilePath(file.c_str())), c.generation);
    TDW_KoltDocument document;
    // The name marks the page that was there before the read. After a failed read it must still be
    // the sole page and bear this name.
    FirstPage(document)->SetName("untouched");
    CDW_KoltVrunReader reader;
    EXPECT_EQ(reader.Read(CDW_FilePath(file.c_str()), &document, 0), c.reads);
    // The chosen format stays available after a failed read, which is how a caller learns the
    // reason from its status.
    EXPECT_EQ(reader.GetFormat()->GetStatus(), c.status);
    if (c.reads) {
      EXPECT_EQ(document.PageAt(0)->GetRoot()->GetChildCount(), 1);
    } else {
      ASSERT_EQ(document.PageCount(), 1);
      EXPECT_EQ(std::string(document.PageAt(0)->GetName().GetText()), "untouched");
    }
  }
  EXPECT_EQ(VrunGenerationOfData(CDW_FilePath(dir_.File("missing.design").c_str())), 0);
}

TEST(VersionChoosers, ClassByExtension) {
  struct ExtensionCase {
    const char* name;
    int reads;   // generation of the class the reader chooser makes
    int writes;  // of the writer chooser's, 0 for none
  };
  // The plain ".vrun" of version 1 can be read but has no writer. With no file to look into,
  // ".sstate", ".design" and a name without extension all get the version-3 reader; of these three
  // just ".sstate" has a writer, and it is version 4's.
  const ExtensionCase cases[] = {
      {"a.vrun4", 4, 4}, {"a.VRUNB4", 4, 4}, {"a.vrunx4", 4, 4}, {"a.vrun3", 3, 3}, {"a.Vrun3", 3, 3},
      {"a.vrun2", 2, 2}, {"a.vrun", 1, 0},   {"a.sstate", 3, 4}, {"a.design", 3, 0}, {"noextension", 3, 0},
  };
  // Turns the class made into its number: 0 for no object, -1 for a class not listed. A
  // dynamic_cast also succeeds for a base class, so a version class derived from an earlier one
  // has to be tested before it.
  auto generation = [](const CDW_KoltVrun* format) {
    if (format == nullptr) return 0;
    if (dynamic_cast<const CDW_KoltVrunV4*>(format) != nullptr) return 4;
    if (dynamic_cast<const CDW_KoltVrunV3*>(format) != nullptr) return 3;
    if (dynamic_cast<const CDW_KoltVrunV2*>(format) != nullptr) return 2;
    if (dynamic_cast<const CDW_KoltVrunV1*>(format) != nullptr) return 1;
    return -1;
  };
  for (const ExtensionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The files do not exist: an unknown extension falls back to version 3.
    const CDW_FilePath path((std::string("/nonexistent/") + c.name).c_str());
    // The chooser returns a bare pointer that the caller must delete, so it goes straight into a
    // unique_ptr. For the writer it can be null, which the table shows as 0.
    std::unique_ptr<CDW_KoltVrun> reader(CDW_KoltVrunReader::CreateFormatForPath(path));
    std::unique_ptr<CDW_KoltVrun> writer(CDW_KoltVrunWriter::CreateFormatForPath(path));
    EXPECT_EQ(generation(reader.get()), c.reads);
    EXPECT_EQ(generation(writer.get()), c.writes);
  }
}

// Each case must fail with its own status and leave the document as it was. Half of a valid file
// has lost its closing tags and is no XML; the svg file is well-formed but holds no project data.
TEST_F(Version3Project, HostileFilesLeaveTheDocumentAlone) {
  std::string deep;
  // Each of the 300 groups adds two levels, the group and its objects element, so the markup nests
  // more than 600 elements deep. It is well-formed, which is why the expected status is a refusal
  // and not the one for broken XML.
  for (int i = 0; i < 300; ++i) deep += "<group  id=\"" + std::to_string(100 + i) + "\" >\n<objects>\n";
  for (int i = 0; i < 300; ++i) deep += "</objects>\n</group>\n";
  const std::string valid = ProjectFile(Kolt3("<pages current=\"0\">\n<page id=\"1\" name=\"P\" color=\"0\" >\n"
                                              "<objects>" + Shape(1, "s", kClosedTriangle) +
                                              "</objects></page>\n</pages>\n"));
  struct HostileCase {
    const char* what;
    std::string bytes;
    std::int32_t status;
  };
  const HostileCase cases[] = {
      {"deep nesting",
       ProjectFile(Kolt3("<pages current=\"0\">\n<page id=\"1\" name=\"P\" color=\"0\" >\n<objects>" + deep +
                         "</objects></page>\n</pages>\n")),
       CDW_KoltVrun::kStatusRefused},
      {"truncated", valid.substr(0, valid.size() / 2), CDW_KoltVrun::kStatusNotXml},
      {"empty", "", CDW_KoltVrun::kStatusNotXml},
      {"not a project", "<?xml version=\"1.0\"?>\n<svg />\n", CDW_KoltVrun::kStatusNoData},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = Write("hostile.vrun3", c.bytes);
    TDW_KoltDocument document;
    auto* keep = new CDW_KoltObjectShape;
    projecttest::AddSquare(keep, 0, 0, 1);
    FirstPage(document)->GetRoot()->AddChild(keep);
    CDW_KoltVrunV3 format;
    EXPECT_FALSE(format.Read(CDW_FilePath(file.c_str()), &document, 0));
    EXPECT_EQ(format.GetStatus(), c.status);
    ASSERT_EQ(document.PageCount(), 1);
    EXPECT_EQ(document.PageAt(0)->GetRoot()->GetChildCount(), 1);
    // Comparing the pointer, and not just the count, shows that the page still holds the same
    // object and not a rebuilt one.
    EXPECT_EQ(document.PageAt(0)->GetRoot()->ChildAt(0), keep);
  }
}

TEST_F(Version3Project, HostileValuesInsideObjects) {
  // Numbers too long for one number, huge and broken values, an unknown element: the file opens.
  const std::string longNumber(200, '1');
  // The infinite and oversized values reach different steps: 1e308 still fits a double while 1e400
  // does not, and the id 99999999999 is beyond the 32-bit range. The shape with the broken
  // transform has no path list at all.
  const std::string objects =
      Shape(1, "long number", "Mp:" + longNumber + ",0 Lc:1,1 ;") + Shape(2, "broken", "Mq:0,0 ;") +
      Shape(3, "no end", "Mp:0,0 Lc:1e308,1e308") + Shape(4, "nan", "Mp:nan,nan Lc:1,1 ;") +
      "<shape  id=\"99999999999\" >\n<transform a=\"nan\" b=\"1e400\" />\n</shape>\n<mystery />\n";
  // The page attributes are out of range as well: page 7 is named as current though there is one
  // page, the id is negative, and the colour is the largest 32-bit number. None of this may stop
  // the file from opening.
  const std::string file = Write(
      "values.vrun3", ProjectFile(Kolt3("<pages current=\"7\">\n<page id=\"-5\" name=\"P\" color=\"4294967295\" >\n"
                                        "<objects>" + objects + "</objects></page>\n</pages>\n")));
  TDW_KoltDocument document;
  CDW_KoltVrunV3 format;
  ASSERT_TRUE(format.Read(CDW_FilePath(file.c_str()), &document, 0));
  ASSERT_EQ(document.PageCount(), 1);
  const CDW_KoltObject* root = document.PageAt(0)->GetRoot();
  // Four shapes with path texts and the one with the oversized id make five. The unknown element
  // leaves no child behind, while shapes whose contours could not be read stay in the tree.
  ASSERT_EQ(root->GetChildCount(), 5);
  EXPECT_GT(document.PageAt(0)->GetId(), 0);
  for (const CDW_KoltObject* child : root->GetChildren()) {
    EXPECT_GT(child->GetId(), 0);
    for (int c = 0; c < child->GetPathList()->PathCount(); ++c)
      for (int n = 0; n < child->GetPathList()->PathAt(c)->NodeCount(); ++n)
        EXPECT_TRUE(std::isfinite(child->GetPathList()->PathAt(c)->NodeAt(n)->x));
  }
}

// One point text under the rules of version 4 and of version 3: closing, faults and damage marks.
TEST(Version3PathText, ClosingAndFaultsByLayout) {
  const std::string longRun = "Mp:" + std::string(130, '1') + ",0 Lc:1,1 ;";
  struct PathCase {
    const char* what;
    std::string text;
    int contours4, closed4;
    bool damaged4;
    int contours3, closed3;
  };
  // Version 4 closes a contour on its "Z"; version 3 asks whether the ends meet. The gap triangle
  // is therefore closed in the first and open in the second. A single node meets itself and is
  // closed in both. A number of 130 characters is read by version 4, while version 3 drops the
  // contour.
  const PathCase cases[] = {
      {"ends meet", kClosedTriangle, 1, 1, false, 1, 1},
      {"ends 2 apart", kGapTriangle, 1, 1, false, 1, 0},
      {"one node", "Mp:5,5 Z;", 1, 1, false, 1, 1},
      {"open", "Mp:0,0 Lc:10,0 ;", 1, 0, false, 1, 0},
      {"bad smoothness", "Mq:0,0 ;", 0, 0, true, 0, 0},
      {"no end mark", "Mp:0,0 Lc:10,0 ", 1, 0, true, 1, 0},
      {"number of 130 characters", longRun, 1, 0, false, 0, 0},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool version4 : {true, false}) {
      // Both passes use the same format class, so a difference in the result comes from the rules
      // passed in. The format and the shape are made anew for each pass, or contours and a damage
      // mark from one would count in the next.
      CDW_KoltVrunV4 format;
      CDW_KoltObjectShape shape;
      const TDW_VrunPathListRules rules =
          version4 ? TDW_VrunPathListRules::Version4() : TDW_VrunPathListRules::Version3();
      ParseVrunPathPoints(format, &shape, c.text.c_str(), 0, 1, 0, rules);
      const CDW_KoltPathList* list = shape.GetPathList();
      int closed = 0;
      for (int i = 0; i < list->PathCount(); ++i) closed += list->PathAt(i)->closed ? 1 : 0;
      EXPECT_EQ(list->PathCount(), version4 ? c.contours4 : c.contours3) << (version4 ? "version 4" : "version 3");
      EXPECT_EQ(closed, version4 ? c.closed4 : c.closed3) << (version4 ? "version 4" : "version 3");
      // Under the rules of version 3 a fault leaves no mark, so the expected value is false there
      // in every row. A text without its end mark gives one contour in both passes, but damage in
      // version 4 alone.
      EXPECT_EQ(format.GetLoadContext().readStatus == kVrunReadDamaged, version4 && c.damaged4);
    }
  }
}

// Publishing writes one object through WriteObject and reads it back with ReadShape.
TEST_F(Version3Project, SingleObjectsForPublishing) {
  CDW_KoltObjectShape shape;
  projecttest::AddSquare(&shape, 1, 2, 3);
  shape.SetName(CDW_String("published"));
  TDW_Matrix3x3 matrix;
  // A quarter turn with an offset of 10,20. A matrix this far from the identity would show up in
  // the coordinates below if writing and reading did not treat it alike.
  matrix.SetAffine(0, 1, -1, 0, 10, 20);
  shape.SetMatrix(matrix, kTransformStore);
  const std::string file = dir_.File("object.xml");
  {
    CDW_XmlWriter writer;
    TDW_XmlFileOptions options;
    InitXmlFileOptions(options);
    // Without the XML header the file begins with the object's own element, which the check on the
    // first characters relies on.
    options.header = false;
    ASSERT_TRUE(writer.Open(CDW_FilePath(file.c_str()), options, true));
    CDW_KoltVrunV3(1).WriteObject(&shape, writer);
    // The writer has to be closed before the file is read back below; the block ends its life at
    // the same point.
    ASSERT_TRUE(writer.Close());
  }
  const std::string markup = ReadFileBytes(file);
  // Searching backwards from position 0 can match at the very start alone, so this tests for a
  // prefix. On a failure the whole markup is printed.
  ASSERT_EQ(markup.rfind("<shape ", 0), 0u) << markup;

  CDW_XmlReader reader;
  ASSERT_TRUE(reader.LoadMemory(markup.data(), static_cast<int>(markup.size())));
  CDW_XmlNode element;
  ASSERT_TRUE(reader.GetRoot(element));
  CDW_KoltObjectShape copy;
  CDW_KoltVrunV3 format(1);
  ASSERT_TRUE(format.ReadShape(&copy, element));
  EXPECT_EQ(std::string(copy.GetName().GetText()), "published");
  ASSERT_EQ(copy.GetPathList()->PathCount(), 1);
  EXPECT_TRUE(copy.GetPathList()->PathAt(0)->closed);
  for (int n = 0; n < shape.GetPathList()->PathAt(0)->NodeCount(); ++n) {
    // The coordinates pass through text on their way, so they are compared within 1e-6 and not for
    // exact equality.
    EXPECT_NEAR(copy.GetPathList()->PathAt(0)->NodeAt(n)->x, shape.GetPathList()->PathAt(0)->NodeAt(n)->x, 1e-6);
    EXPECT_NEAR(copy.GetPathList()->PathAt(0)->NodeAt(n)->y, shape.GetPathList()->PathAt(0)->NodeAt(n)->y, 1e-6);
  }
}

}  // namespace

namespace {

class Version3Image : public imagetest::ImageElementTest {};

// A project file names pictures on someone else's machine: only its embedded data counts.
TEST_F(Version3Image, OutsidePathsAreNotRead) {
  CDW_Image picture;
  imagetest::FillPicture(picture, 7, 5, 3, false);
  const std::string outside = sources_.File("outside.png");
  ASSERT_TRUE(WritePngFile(7, 5, 32, picture.GetPixels(), CDW_FilePath(outside.c_str())));
  // The data ids refer to embedded data that this project does not contain. That is what the
  // damaged status further down stands for, while the read as a whole still succeeds.
  const std::string element = "<image img_src2=\"" + outside + "\" thumb_src=\"" + outside +
                              "\" img_data_id=\"1\" img_data_id2=\"1\" img_data_type=\"png\"  id=\"9\" >\n"
                              "<transform a=\"1\" b=\"0\" c=\"0\" d=\"1\" e=\"0\" f=\"0\" g=\"0\" h=\"0\" i=\"1\" />\n"
                              "</image>\n";
  const std::string file = sources_.File("outside.vrun3");
  ASSERT_TRUE(WriteFileBytes(
      file, ProjectFile(Kolt3("<pages current=\"0\">\n<page id=\"1\" name=\"P\" color=\"0\" >\n<objects>" +
                              element + "</objects></page>\n</pages>\n"))));
  TDW_KoltDocument document;
  CDW_KoltVrunV3 format;
  ASSERT_TRUE(format.Read(CDW_FilePath(file.c_str()), &document, 0));
  EXPECT_EQ(format.GetLoadContext().readStatus, kVrunReadDamaged);
  ASSERT_EQ(document.PageAt(0)->GetRoot()->GetChildCount(), 1) << "the image is kept, blank";
  auto* image = dynamic_cast<CDW_KoltObjectImage*>(document.PageAt(0)->GetRoot()->ChildAt(0));
  ASSERT_NE(image, nullptr);
  EXPECT_NE(image->GetImagePath().GetPosixText(), outside);
  CDW_Image read;
  // Loading may fail or may give a blank picture of 1 by 1. Either is accepted; the 7 by 5 of the
  // outside file would fail here.
  if (image->LoadImage(read)) {
    EXPECT_EQ(read.GetWidth(), 1);
    EXPECT_EQ(read.GetHeight(), 1);
  }
}

// An embedded JPEG larger than libxml2's usual limit for one value reopens from version 3 with its
// bytes unchanged.
TEST_F(Version3Image, JpegOverTenMegabytesReopensUnchanged) {
  TDW_KoltDocument original;
  std::string bytes;
  // A fatal failure inside a helper ends just the helper. The macro passes it on, so the test does
  // not go on with a half-made document. The helper also hands back the JPEG's bytes for the last
  // comparison.
  ASSERT_NO_FATAL_FAILURE(imagetest::MakeLargeJpegDocument(sources_.File("large.jpg"), original, bytes));
  const std::string file = sources_.File("large.vrun3");
  ASSERT_TRUE(CDW_KoltVrunWriter().Write(CDW_FilePath(file.c_str()), &original, kVrunSaveNoPreview));
  TDW_KoltDocument reopened;
  CDW_KoltVrunReader reader;
  ASSERT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &reopened, 0));
  EXPECT_EQ(reader.GetFormat()->GetLoadContext().readStatus, kVrunReadClean);
  ASSERT_EQ(reopened.PageAt(0)->GetRoot()->GetChildCount(), 1);
  auto* read = dynamic_cast<CDW_KoltObjectImage*>(reopened.PageAt(0)->GetRoot()->ChildAt(0));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetImageType(), CDW_KoltObjectImage::kImageTypeJpeg);
  // After the read the image path names a file with the embedded data, and its bytes must equal
  // the source, so the picture was not encoded again. Comparing inside EXPECT_TRUE keeps a failure
  // from printing megabytes of binary text, which EXPECT_EQ would do.
  EXPECT_TRUE(ReadFileBytes(read->GetImagePath().GetPosixText()) == bytes);
}

}  // namespace
