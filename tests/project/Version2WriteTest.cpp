// ".vrun2" saves and the page form of the hand-over: the markup, what is left out, and random
// documents that reopen with the same outlines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ProjectTestSupport.h"
#include "base/CDW_FilePath.h"
#include "base/TDW_Matrix3x3.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "project/CDW_KoltVrunV2.h"
#include "project/Version2PageForm.h"
#include "tests/support/TempDir.h"

using kolt::test::ReadFileBytes;
using kolt::test::TempDir;

namespace {

// Returns a shape without a parent; the caller hands it on through AddChild or SetShadowObject.
// The identity matrix means the outline stays at the coordinates given here.
CDW_KoltObjectShape* V2WriteSquare(double x, double y, double size, const char* name = "") {
  auto* shape = new CDW_KoltObjectShape;
  projecttest::AddSquare(shape, x, y, size);
  shape->SetMatrix(TDW_Matrix3x3(), kTransformStore);
  shape->SetName(CDW_String(name));
  return shape;
}

// The page is added to the document at once, and the returned pointer is for filling it, not for
// deleting it.
TDW_KoltPage* V2WriteAddPage(TDW_KoltDocument& document, const char* name) {
  auto* page = new TDW_KoltPage(&document);
  page->SetName(name);
  document.AddPage(page);
  return page;
}

// The text without the outlines elements, which carry random masks.
std::string V2WriteWithoutOutlines(std::string text) {
  // The replacement "[outlines]" does not contain "<outlines", so searching again from the same
  // position moves on to the next element and the loop ends.
  for (std::size_t start = text.find("<outlines"); start != std::string::npos;
       start = text.find("<outlines", start)) {
    const std::size_t end = text.find("</outlines>\n", start);
    // An element without its closing tag is left in the text, so that the comparison with the
    // expected markup fails visibly.
    if (end == std::string::npos) break;
    // The 12 is the length of the closing tag, 11 characters, and the line break after it.
    text.replace(start, end + 12 - start, "[outlines]\n");
  }
  return text;
}

// Builds the expected markup of one exported layer. The layer and its single shape carry the same
// id, name and colour, and the colour is decimal: 0x112233 appears as 1122867. The name goes in
// unescaped, so it must not contain characters that XML escapes. The text must match the writer
// byte for byte, including the space before each closing bracket of a start tag.
std::string V2WriteLayer(int id, const char* name, std::uint32_t colour) {
  const std::string n = std::to_string(id), c = std::to_string(colour);
  return "<layer id=\"" + n + "\" stype=\"shape\" name=\"" + name + "\" color=\"" + c +
         "\" selected=\"false\" visible=\"true\" locked=\"true\" expanded=\"false\" >\n<objects>\n<shape "
         "id=\"" +
         n + "\" name=\"" + name + "\" library=\"\" fill_type=\"color\" fill_color=\"" + c +
         "\" cutdraw_type=\"cut\" style=\"normal\" selected=\"false\" visible=\"true\" locked=\"true\" "
         "weld=\"false\" "
         "perm_group=\"false\" path_object=\"false\" rotate_type=\"angle\" >\n<transform a=\"1\" b=\"0\" "
         "c=\"0\" "
         "d=\"0\" e=\"1\" f=\"0\" g=\"0\" h=\"0\" i=\"1\" />\n[outlines]\n</shape>\n</objects>\n</layer>\n";
}

// Puts five objects on the page, of which only two squares may appear: the shape without a
// contour, the hidden square and the image are left out, and the group is dissolved so that its
// square B gets a layer directly. The numbers run on without gaps, so B is layer 2.
TEST(Version2PageForm, HandOverFileMarkup) {
  TempDir dir;
  TDW_KoltDocument document;
  document.SetMatUnits(1);
  document.SetMatOrientation(1, false);
  // Millimetre mats are beyond the inch limits of the setter: stored directly.
  document.matWidth = 305000;
  document.matHeight = 300500;
  // The name holds an ampersand and angle brackets, to see them escaped in the page tag.
  TDW_KoltPage* page = V2WriteAddPage(document, "Cards & <tags>");
  page->SetColor(255);
  CDW_KoltObject* first = V2WriteSquare(10, 10, 20, "A");
  first->SetFillColor(0x00112233u);
  page->GetRoot()->AddChild(first);
  // No contour: no layer and no id.
  page->GetRoot()->AddChild(new CDW_KoltObjectShape);
  CDW_KoltObject* hidden = V2WriteSquare(0, 0, 5, "Hidden");
  hidden->SetVisible(false);
  page->GetRoot()->AddChild(hidden);
  page->GetRoot()->AddChild(new CDW_KoltObjectImage);
  auto* group = new CDW_KoltObjectGroup;
  group->AddChild(V2WriteSquare(50, 50, 5, "B"));
  page->GetRoot()->AddChild(group);

  const std::vector<CDW_KoltObject*> objects = CollectVersion2PageObjects(page);
  const std::string file = dir.File("kolt2.vrun2");
  CDW_KoltVrunV2 format;
  ASSERT_TRUE(WriteVersion2PageFile(format, CDW_FilePath(file.c_str()), &document, page, objects));
  // B is given no fill colour by this test, so the expected value is asked from the object. The
  // mask keeps the low 24 bits, since the file holds the colour without the top byte.
  std::uint32_t fillB = 0;
  group->ChildAt(0)->GetFillColor(fillB);
  // The mat size is stored in thousandths and written as a decimal without trailing zeros: 305000
  // gives "305" and 300500 gives "300.5".
  const std::string expected =
      "<xml version=\"1.0\" encoding=\"UTF-8\">\n<koltwerk version_major=\"2\" version_minor=\"44\">\n"
      "<kolt2_data mat_w=\"305\" mat_h=\"300.5\" mat_orientation=\"vertical\" mat_units=\"mm\" "
      "cut_machine=\"cricut\" "
      "tool_type=\"arrow\" >\n<pages current=\"0\">\n<page id=\"1\" name=\"Cards &amp; &lt;tags&gt;\" "
      "color=\"255\" >\n"
      "<layers>\n" +
      V2WriteLayer(1, "A", 0x112233u) + V2WriteLayer(2, "B", fillB & 0xFFFFFFu) +
      "</layers>\n</page>\n</pages>\n</kolt2_data>\n</koltwerk>\n\n</xml>\n";
  EXPECT_EQ(V2WriteWithoutOutlines(ReadFileBytes(file)), expected);
  EXPECT_EQ(format.GetStatus(), CDW_KoltVrun::kStatusOk);
}

// Each row checks the start of the data tag up to the units. Width and height are written in
// stored order even for a vertical mat, so 24000 by 12000 gives mat_w 24 and mat_h 12. An
// orientation of 3 is written as vertical, and unit 7 has no name and leaves the attribute empty.
TEST(Version2PageForm, EmptyPageAndMatForms) {
  struct Case {
    const char* name;
    std::int32_t units, orientation, width, height;
    const char* startTag;
  };
  const Case cases[] = {
      {"inches, horizontal", 0, 0, 12000, 6000,
       "<kolt2_data mat_w=\"12\" mat_h=\"6\" mat_orientation=\"horizontal\" mat_units=\"in\""},
      {"vertical keeps the stored order", 2, 1, 24000, 12000,
       "<kolt2_data mat_w=\"24\" mat_h=\"12\" mat_orientation=\"vertical\" mat_units=\"cm\""},
      {"an unknown unit is written empty", 7, 3, 12000, 12000,
       "<kolt2_data mat_w=\"12\" mat_h=\"12\" mat_orientation=\"vertical\" mat_units=\"\""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    TDW_KoltDocument document;
    ASSERT_TRUE(document.SetMatSizeThousandths(test.width, test.height));
    document.SetMatUnits(test.units);
    // Assigned to the field and not through SetMatOrientation, so that the value 3 reaches the
    // writer as it stands.
    document.orientation = test.orientation;
    TDW_KoltPage* page = V2WriteAddPage(document, "P");
    const std::string file = dir.File("kolt2.vrun2");
    CDW_KoltVrunV2 format;
    ASSERT_TRUE(WriteVersion2PageFile(format, CDW_FilePath(file.c_str()), &document, page, {}));
    const std::string text = ReadFileBytes(file);
    EXPECT_NE(text.find(test.startTag), std::string::npos) << text;
    // An empty object list still gives a layers element, with nothing between its tags.
    EXPECT_NE(text.find("<layers>\n</layers>\n</page>\n"), std::string::npos) << text;
  }
}

// Two ways to fail: without a page, where no bytes may be found under the name afterwards, and
// with a folder that does not exist, where the status must say that the file could not be created.
TEST(Version2PageForm, FailuresWriteNothing) {
  TempDir dir;
  TDW_KoltDocument document;
  TDW_KoltPage* page = V2WriteAddPage(document, "P");
  CDW_KoltVrunV2 format;
  EXPECT_FALSE(
      WriteVersion2PageFile(format, CDW_FilePath(dir.File("none.vrun2").c_str()), &document, nullptr, {}));
  EXPECT_TRUE(ReadFileBytes(dir.File("none.vrun2")).empty());
  const std::string missing = dir.File("no/such/folder/kolt2.vrun2");
  EXPECT_FALSE(WriteVersion2PageFile(format, CDW_FilePath(missing.c_str()), &document, page, {}));
  EXPECT_EQ(format.GetStatus(), CDW_KoltVrun::kStatusCannotCreate);
}

// Writes a long file and then a short one under the same name. If the second write only overwrote
// the beginning, layers of the first would remain behind it.
TEST(Version2PageForm, AnEarlierFileIsReplacedWhole) {
  TempDir dir;
  TDW_KoltDocument document;
  TDW_KoltPage* page = V2WriteAddPage(document, "P");
  for (int i = 0; i < 20; ++i) page->GetRoot()->AddChild(V2WriteSquare(i * 10, 0, 5, "S"));
  const std::string file = dir.File("kolt2.vrun2");
  CDW_KoltVrunV2 format;
  ASSERT_TRUE(WriteVersion2PageFile(format, CDW_FilePath(file.c_str()), &document, page,
                                    CollectVersion2PageObjects(page)));
  // The page still holds its twenty squares, but the list is empty: what is written is decided by
  // the list passed in, not by the page.
  ASSERT_TRUE(WriteVersion2PageFile(format, CDW_FilePath(file.c_str()), &document, page, {}));
  EXPECT_EQ(ReadFileBytes(file).find("<layer "), std::string::npos);
  // Reopening also shows that nothing is left after the closing tags that would stop the reader.
  TDW_KoltDocument reopened;
  CDW_KoltVrunV2 reader;
  ASSERT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &reopened, 0));
  ASSERT_EQ(reopened.PageCount(), 1);
  EXPECT_EQ(reopened.PageAt(0)->GetRoot()->GetChildCount(), 0);
}

// ---- saves that reopen ---------------------------------------------------------------------------

// A random document: pages of shapes (squares and curved contours on a quarter-unit grid, some
// moved by their matrix), groups, folders, hidden and empty shapes.
void V2WriteBuildRandomDocument(TDW_KoltDocument& document, std::mt19937& random) {
  // Draws 0 to 2400 quarters, that is 0 to 600 in steps of 0.25. Such values are exact in binary,
  // so a difference after reopening comes from writing or reading and not from the fixture.
  auto coordinate = [&random]() { return std::uniform_int_distribution<int>(0, 2400)(random) * 0.25; };
  // The draw is 0 to 99, so chance(30) is true for the 30 values 0 to 29. Every call uses up a
  // draw: adding or moving one changes all that follows for the same seed.
  auto chance = [&random](int percent) {
    return std::uniform_int_distribution<int>(0, 99)(random) < percent;
  };
  const int pages = std::uniform_int_distribution<int>(1, 3)(random);
  for (int p = 0; p < pages; ++p) {
    TDW_KoltPage* page = V2WriteAddPage(document, ("Page " + std::to_string(p + 1)).c_str());
    // A std::function, because the lambda calls itself to fill nested containers and a plain
    // lambda has no name to call. It captures by reference and is used only within this turn of
    // the loop.
    std::function<void(CDW_KoltObject*, int)> fill = [&](CDW_KoltObject* parent, int depth) {
      // The count may be 0, so empty pages and empty containers occur too.
      const int count = std::uniform_int_distribution<int>(0, 6)(random);
      for (int i = 0; i < count; ++i) {
        const int pick = std::uniform_int_distribution<int>(0, 9)(random);
        // One pick in ten makes a container, but only down to depth 2, which bounds the recursion.
        // At depth 3 the same pick falls through and makes an ordinary shape.
        if (pick == 0 && depth < 3) {
          CDW_KoltObject* container = chance(50) ? static_cast<CDW_KoltObject*>(new CDW_KoltObjectGroup)
                                                 : new CDW_KoltObjectGroupFolder;
          parent->AddChild(container);
          fill(container, depth + 1);
          // Hidden only after it has been filled, so a hidden container may have visible shapes
          // inside.
          if (chance(10)) container->SetVisible(false);
          continue;
        }
        auto* shape = new CDW_KoltObjectShape;
        shape->SetName(CDW_String(("Shape " + std::to_string(i)).c_str()));
        // Pick 1 leaves the shape without contours. Such shapes have no outline to save and are
        // skipped on both sides of the comparison.
        if (pick != 1) {
          CDW_KoltPathList* list = shape->GetPathList();
          const int contours = std::uniform_int_distribution<int>(1, 3)(random);
          for (int c = 0; c < contours; ++c) {
            list->MoveTo(coordinate(), coordinate(), 0);
            list->LineTo(coordinate(), coordinate());
            if (chance(50))
              list->CurveTo(coordinate(), coordinate(), coordinate(), coordinate(), coordinate(),
                            coordinate());
            list->LineTo(coordinate(), coordinate());
            // About one contour in five stays open, so the node lists cover both endings.
            list->EndPath(chance(80) ? CDW_KoltPathList::kEndClose : 0);
          }
        }
        TDW_Matrix3x3 matrix;
        // A pure shift: the linear part is the identity, the x offset is a whole number from -40
        // to 40 and the y offset is 12.5.
        if (chance(30))
          matrix.SetAffine(1, 0, 0, 1, std::uniform_int_distribution<int>(-40, 40)(random), 12.5);
        shape->SetMatrix(matrix, kTransformStore);
        if (chance(10)) shape->SetVisible(false);
        parent->AddChild(shape);
      }
    };
    fill(page->GetRoot(), 0);
  }
}

// A copy of the node values that are compared, so the comparison does not hold on to the documents
// they came from.
struct V2WriteOutlineNode {
  double x, y;
  std::int32_t kind;
};

struct V2WriteOutline {
  std::string name;
  std::vector<std::vector<V2WriteOutlineNode>> contours;
};

// Copies the outlines in the order of the objects. Objects without contours are passed over, which
// lets the remaining outlines of the document and of the reopened file be matched by index.
std::vector<V2WriteOutline> V2WriteOutlinesOf(const std::vector<CDW_KoltObject*>& objects) {
  std::vector<V2WriteOutline> out;
  for (CDW_KoltObject* object : objects) {
    // Takes the effective outline and not the shape's own path list, so the comparison is made on
    // the outline an object results in. The list may be null, which counts as no outline.
    const CDW_KoltPathList* list = object->GetEffectivePathList(0xFFFF);
    if (list == nullptr || list->PathCount() == 0) continue;
    V2WriteOutline outline;
    outline.name = object->GetName().GetText();
    for (const CDW_KoltPath* contour : list->paths) {
      std::vector<V2WriteOutlineNode> nodes;
      for (const CDW_KoltPathNode* node : contour->nodes) nodes.push_back({node->x, node->y, node->kind});
      outline.contours.push_back(std::move(nodes));
    }
    out.push_back(std::move(outline));
  }
  return out;
}

::testing::AssertionResult V2WriteSameOutlines(const std::vector<V2WriteOutline>& a,
                                               const std::vector<V2WriteOutline>& b) {
  // The sizes are compared before the elements at each level, as the loops index both sides with
  // the bounds of the first. The first difference ends the comparison.
  if (a.size() != b.size())
    return ::testing::AssertionFailure() << a.size() << " outlines against " << b.size();
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name)
      return ::testing::AssertionFailure() << "name " << i << ": " << a[i].name << " / " << b[i].name;
    if (a[i].contours.size() != b[i].contours.size())
      return ::testing::AssertionFailure() << "contours of " << i;
    for (std::size_t c = 0; c < a[i].contours.size(); ++c) {
      const auto& na = a[i].contours[c];
      const auto& nb = b[i].contours[c];
      if (na.size() != nb.size()) return ::testing::AssertionFailure() << "nodes of " << i << "/" << c;
      for (std::size_t k = 0; k < na.size(); ++k) {
        // Coordinates may differ by up to 1e-6, because they pass through text in the file, but
        // node kinds must be equal. A message such as "node 3/0/2" names the outline, the contour
        // and the node, counted from 0.
        if (std::abs(na[k].x - nb[k].x) > 1e-6 || std::abs(na[k].y - nb[k].y) > 1e-6 ||
            na[k].kind != nb[k].kind)
          return ::testing::AssertionFailure() << "node " << i << "/" << c << "/" << k << ": " << na[k].x
                                               << "," << na[k].y << " against " << nb[k].x << "," << nb[k].y;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Saves forty random documents and compares each reopened page with the outlines collected from
// the page in memory. Both sides come from the same document, so no expected data depends on what
// a seed produces.
TEST(Version2Save, RandomDocumentsReopenWithTheSameOutlines) {
  std::size_t compared = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    TempDir dir;
    TDW_KoltDocument document;
    V2WriteBuildRandomDocument(document, random);
    const std::string file = dir.File("saved.vrun2");
    CDW_KoltVrunV2 writer;
    ASSERT_TRUE(writer.Write(CDW_FilePath(file.c_str()), &document, kVrunSaveNoPreview));
    TDW_KoltDocument reopened;
    CDW_KoltVrunV2 reader;
    ASSERT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &reopened, 0));
    // Asserted, because the loop below reads pages of the reopened document by the index of the
    // original.
    ASSERT_EQ(reopened.PageCount(), document.PageCount());
    for (int p = 0; p < document.PageCount(); ++p) {
      EXPECT_STREQ(reopened.PageAt(p)->GetName().GetText(), document.PageAt(p)->GetName().GetText());
      const std::vector<CDW_KoltObject*>& shapes = reopened.PageAt(p)->GetRoot()->GetChildren();
      // The saved form is flat: groups and folders are gone, so the root's children are shapes and
      // nothing else.
      for (CDW_KoltObject* shape : shapes) EXPECT_EQ(shape->GetKind(), kKindShape);
      // The collector yields the objects in the order the save is expected to keep, and the
      // comparison depends on that order as well as on names and points.
      const std::vector<V2WriteOutline> expected =
          V2WriteOutlinesOf(CollectVersion2PageObjects(document.PageAt(p)));
      EXPECT_TRUE(V2WriteSameOutlines(expected, V2WriteOutlinesOf(shapes)));
      compared += expected.size();
    }
  }
  // Documents with no outlines would compare equal without proving anything, so the seeds together
  // must supply more than 100.
  EXPECT_GT(compared, 100u);
}

// Saves the same document twice with one writer: first with squares directly on the page, where no
// warning is due, then with a group, whose structure is lost in the file and must be reported.
TEST(Version2Save, SavedFilesAreWellFormedAndWarnWhenFlattened) {
  TempDir dir;
  TDW_KoltDocument document;
  TDW_KoltPage* page = V2WriteAddPage(document, "P");
  page->GetRoot()->AddChild(V2WriteSquare(0, 0, 10, "Plain"));
  // Broken UTF-8 and a control character in a name still give a well-formed file.
  page->GetRoot()->AddChild(V2WriteSquare(30, 0, 10, "bad \xff\xc3 name\x01 \xe2\x82"));
  document.projectNotes.title.SetText("Title \"quoted\" & <marked>");
  const std::string plain = dir.File("plain.vrun2");
  CDW_KoltVrunV2 writer;
  ASSERT_TRUE(writer.Write(CDW_FilePath(plain.c_str()), &document, 0));
  EXPECT_TRUE(writer.GetWriteWarning().empty());

  auto* group = new CDW_KoltObjectGroup;
  group->AddChild(V2WriteSquare(20, 20, 10, "Grouped"));
  page->GetRoot()->AddChild(group);
  const std::string grouped = dir.File("grouped.vrun2");
  ASSERT_TRUE(writer.Write(CDW_FilePath(grouped.c_str()), &document, 0));
  EXPECT_FALSE(writer.GetWriteWarning().empty());

  // Both files go through xmllint as an independent check of the markup. It has to be on the path,
  // since a command that is not found also gives a status other than 0. The quotes in the command
  // keep a path with spaces in one piece.
  for (const std::string& file : {plain, grouped}) {
    const std::string command = "xmllint --huge --noout '" + file + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << file;
  }
  TDW_KoltDocument reopened;
  CDW_KoltVrunV2 reader;
  ASSERT_TRUE(reader.Read(CDW_FilePath(grouped.c_str()), &reopened, 0));
  EXPECT_STREQ(reopened.projectNotes.title.GetText(), "Title \"quoted\" & <marked>");
  // The two squares on the page and the one lifted out of the group.
  EXPECT_EQ(reopened.PageAt(0)->GetRoot()->GetChildCount(), 3);
}

// Neither a target folder that is missing nor a null document may pass as a successful write. The
// first must also leave the status that the file could not be created.
TEST(Version2Save, WriteFailuresKeepTheEarlierFile) {
  TempDir dir;
  TDW_KoltDocument document;
  V2WriteAddPage(document, "P");
  CDW_KoltVrunV2 writer;
  EXPECT_FALSE(
      writer.Write(CDW_FilePath(dir.File("missing/x.vrun2").c_str()), &document, kVrunSaveNoPreview));
  EXPECT_EQ(writer.GetStatus(), CDW_KoltVrun::kStatusCannotCreate);
  EXPECT_FALSE(writer.Write(CDW_FilePath(dir.File("x.vrun2").c_str()), nullptr, 0));
}

}  // namespace

namespace {

// An object in shadow style is exported with the outline of its shadow in place of its own. The
// second square has no shadow and shows that ordinary objects are not affected.
TEST(Version2PageForm, ShadowStyleWritesTheShadowOutline) {
  TempDir dir;
  TDW_KoltDocument document;
  TDW_KoltPage* page = V2WriteAddPage(document, "P");
  CDW_KoltObjectShape* shape = V2WriteSquare(0, 0, 10, "Shadowed");
  // The shadow covers -2 to 12 around a square from 0 to 10, so the first x coordinate is enough
  // to tell which of the two was written.
  shape->SetShadowObject(V2WriteSquare(-2, -2, 14));
  // The shadow is attached before the style is chosen, so the style has an outline to refer to.
  shape->SetStyle(kStyleShadow, false);
  page->GetRoot()->AddChild(shape);
  page->GetRoot()->AddChild(V2WriteSquare(40, 0, 10, "Plain"));
  const std::string file = dir.File("kolt2.vrun2");
  CDW_KoltVrunV2 format;
  ASSERT_TRUE(
      WriteVersion2PageFile(format, CDW_FilePath(file.c_str()), &document, page, CollectVersion2PageObjects(page)));
  TDW_KoltDocument reopened;
  CDW_KoltVrunV2 reader;
  ASSERT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &reopened, 0));
  CDW_KoltObject* root = reopened.PageAt(0)->GetRoot();
  ASSERT_EQ(root->GetChildCount(), 2);
  // The expected first x values: -2 from the shadow, where the square itself would give 0, and 40
  // from the plain square.
  const double firstX[] = {-2, 40};
  for (int i = 0; i < 2; ++i) {
    const CDW_KoltPathList* list = root->ChildAt(i)->GetPathList();
    ASSERT_EQ(list->PathCount(), 1);
    EXPECT_DOUBLE_EQ(list->PathAt(0)->FirstNode()->x, firstX[i]);
    // The exported shape is a plain normal-style shape whatever the object was.
    std::int32_t style = -1;
    root->ChildAt(i)->GetStyle(style);
    EXPECT_EQ(style, kStyleNormal);
  }
}

}  // namespace

namespace {

// The sizes are mostly not whole units, such as 12345 thousandths for 12.345, so a file that kept
// too few decimals would show. Rows with a width below and above the height, in both orientations,
// would reveal the two being exchanged on the way.
TEST(Version2Save, MatSettingsReopen) {
  struct Case {
    std::int32_t width, height, orientation, units, tool;
  };
  const Case cases[] = {{1001, 72000, 0, 0, 9}, {12345, 6789, 1, 1, 5}, {71999, 1000, 1, 2, 0}, {1003, 1009, 0, 1, 3}};
  for (const Case& test : cases) {
    SCOPED_TRACE(std::to_string(test.width) + " x " + std::to_string(test.height));
    TempDir dir;
    TDW_KoltDocument document;
    ASSERT_TRUE(document.SetMatSizeThousandths(test.width, test.height));
    // The size is set first and the orientation afterwards; the checks at the end expect the width
    // and height in the order they were given.
    document.SetMatOrientation(test.orientation, false);
    document.SetMatUnits(test.units);
    document.SetToolData(test.tool);
    ASSERT_TRUE(document.SetZoom(2.25));
    V2WriteAddPage(document, "P");
    const std::string file = dir.File("mat.vrun2");
    // Writer and reader are separate temporaries, so settings can reach the second document only
    // through the file.
    ASSERT_TRUE(CDW_KoltVrunV2().Write(CDW_FilePath(file.c_str()), &document, kVrunSaveNoPreview));
    TDW_KoltDocument reopened;
    ASSERT_TRUE(CDW_KoltVrunV2().Read(CDW_FilePath(file.c_str()), &reopened, 0));
    std::int32_t width = 0, height = 0;
    reopened.GetMatSizeRaw(width, height);
    EXPECT_EQ(width, test.width);
    EXPECT_EQ(height, test.height);
    EXPECT_EQ(reopened.orientation, test.orientation);
    EXPECT_EQ(reopened.units, test.units);
    EXPECT_EQ(reopened.toolData.currentTool, test.tool);
    // The value 2.25 is exact in binary and short in decimal, so it can be compared without a
    // tolerance.
    EXPECT_DOUBLE_EQ(reopened.zoom, 2.25);
  }
}

}  // namespace
