// Layers, layer folders and member groups of the version-2 layouts, read into page trees. The
// object elements themselves are read by a format whose object readers take only the id, so that
// these tests see the layer rules alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlReader.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltPage.h"
#include "project/CDW_KoltVrunV2.h"
#include "project/VrunLayers.h"
#include "project/VrunXml.h"

namespace {

// Object readers that take the id attribute and fail for bad="true".
class V2LayersIdOnlyFormat : public CDW_KoltVrunV2 {
 public:
  // Objects the reader makes itself get ids far above the fixtures' ids.
  V2LayersIdOnlyFormat() { CDW_KoltObject::RaiseNextObjectId(100000); }
  // The object readers all go through ReadId, so an object's markup gives it an id and nothing
  // else: nested elements are not read here, and a group's obj entries are left to the layer code
  // under test.
  bool ReadObject(CDW_KoltObject* object, const CDW_XmlNode& element) override {
    return ReadId(object, element);
  }
  bool ReadObjectElement(CDW_KoltObject* object, const CDW_XmlNode& element) override {
    return ReadId(object, element);
  }
  bool ReadGroup(CDW_KoltObject* object, const CDW_XmlNode& element) override {
    return ReadId(object, element);
  }
  // Transform elements are accepted without touching the object, so a fixture may leave them out
  // or hold them with the same result.
  bool ReadTransform(CDW_KoltObject*, const CDW_XmlNode&) override { return true; }

 private:
  // Sets the id before it looks at bad, so a refused object already carries its fixture id when
  // false is returned. An element without a readable id keeps the id the object was constructed
  // with.
  static bool ReadId(CDW_KoltObject* object, const CDW_XmlNode& element) {
    CDW_XmlAttributes attributes;
    // When no attributes can be fetched the reading still counts as successful: a bare element
    // gives an object with its own id, not a failure that would end the objects element.
    if (!element.GetAttributes(attributes)) return true;
    std::int32_t id = 0;
    if (vrunxml::GetInt(attributes, "id", id)) object->SetId(id);
    bool bad = false;
    vrunxml::GetBool(attributes, "bad", bad);
    return !bad;
  }
};

// "S3" for a shape of id 3, "G9[S3,S4]" for a group holding two shapes; F folder, P group path.
std::string V2LayersDescribe(const CDW_KoltObject* object) {
  std::string text;
  switch (object->GetKind()) {
    case kKindShape:
      text = "S";
      break;
    case kKindGroup:
      text = "G";
      break;
    case kKindFolder:
      text = "F";
      break;
    case kKindGroupPath:
      text = "P";
      break;
    default:
      text = "?";
      break;
  }
  // Containers made by the reader have fresh ids: only ids from the fixtures are shown.
  if (object->GetId() < 100000) text += std::to_string(object->GetId());
  // Brackets appear only around children, so a group that claimed nothing reads "G9" and not
  // "G9[]". The recursion follows child order, which makes the text sensitive to the order in
  // which members were moved.
  if (object->GetChildCount() > 0) {
    text += "[";
    for (int i = 0; i < object->GetChildCount(); ++i) {
      if (i > 0) text += ",";
      text += V2LayersDescribe(object->ChildAt(i));
    }
    text += "]";
  }
  return text;
}

// Describes the children of the root and not the root itself. Children of the page are separated
// by a space and members inside a container by a comma, so "S5 G9[S3,S4]" has two objects on the
// page. An empty page gives an empty string.
std::string V2LayersDescribePage(const TDW_KoltPage& page) {
  std::string text;
  for (const CDW_KoltObject* child : page.GetRoot()->GetChildren()) {
    if (!text.empty()) text += ' ';
    text += V2LayersDescribe(child);
  }
  return text;
}

// Holds the reader and its root node together, so the reader lives as long as the node that was
// taken from it. The node is usable only after Parse has returned true.
struct V2LayersParsedElement {
  CDW_XmlReader reader;
  CDW_XmlNode root;
  bool Parse(const std::string& xml) {
    return reader.LoadMemory(xml.data(), static_cast<int>(xml.size())) && reader.GetRoot(root);
  }
};

// Reads the page markup with the version-2 page reader into page.
bool V2LayersReadPageMarkup(CDW_KoltVrunV2& format, TDW_KoltPage& page, const std::string& xml) {
  // The parsed document is local and lives until ReadPage has returned. Markup that does not parse
  // gives false just as a refused page does, so a test expecting false needs a second check to
  // tell them apart.
  V2LayersParsedElement parsed;
  if (!parsed.Parse(xml)) return false;
  return format.ReadPage(&page, parsed.root);
}

// The attributes are pasted directly behind the tag name, so a value that is not empty must begin
// with a space, as in " name=\"Cut me\"". Without it the element name itself would change.
std::string V2LayersLayer(const std::string& objects, const std::string& attributes = "") {
  return "<layer" + attributes + "><objects>" + objects + "</objects></layer>";
}

// One row of the table: the trace name, the page markup, and the tree in the notation of
// V2LayersDescribePage. The markup is a std::string because it is put together from V2LayersLayer
// calls.
struct V2LayersLayerCase {
  const char* name;
  std::string page;
  const char* expected;
};

// The group rows check both orders of claiming. With the layer first, shapes 3, 4 and 5 are on the
// page when group 9 arrives, so 3 and 4 move into it and the page reads "S5 G9[S3,S4]". With the
// group first, it waits for its members and takes them as they are read, so it keeps its place
// ahead of S5.
TEST(Version2Layers, PagesReadToTheExpectedTrees) {
  // In the row with two folders, group 9 sits in the first folder and lists id 5, which is read
  // only in the second. Shape 5 leaves its folder for the group, and the second folder must still
  // reach the page with shape 6 and the layer's shape 7, giving "F[G9[S5],S2] F[S6,S7]". The rows
  // with self-claiming and mutually claiming groups guard against cycles in the tree.
  const V2LayersLayerCase cases[] = {
      {"three shapes of a layer go straight to the page",
       "<page id=\"1\"><layers>" + V2LayersLayer("<shape id=\"1\"/><shape id=\"2\"/><shape_svg id=\"3\"/>") +
           "</layers></page>",
       "S1 S2 S3"},
      {"a group path in a layer is read and the later objects too",
       "<page id=\"1\"><layers>" + V2LayersLayer("<shape id=\"1\"/><group_path id=\"2\"/><shape id=\"3\"/>") +
           "</layers></page>",
       "S1 P2 S3"},
      {"an object that cannot be read ends its objects element only",
       "<page id=\"1\"><layers>" +
           V2LayersLayer("<shape id=\"1\"/><shape id=\"2\" bad=\"true\"/><shape id=\"3\"/>") +
           V2LayersLayer("<shape id=\"4\"/>") + "</layers></page>",
       "S1 S4"},
      {"a layer folder without layers adds nothing",
       "<page id=\"1\"><layers><layer_folder><objects><group id=\"9\"><obj id=\"1\"/></group></objects>"
       "</layer_folder>" +
           V2LayersLayer("<shape id=\"1\"/>") + "</layers></page>",
       "S1"},
      {"a folder's objects and layers make one folder",
       "<page id=\"1\"><layers><layer_folder><objects><shape id=\"5\"/><group id=\"9\"/></objects><layers>" +
           V2LayersLayer("<shape id=\"1\"/>") + "</layers></layer_folder></layers></page>",
       "F[S5,G9,S1]"},
      {"a later objects element adds to the folder",
       "<page id=\"1\"><layers><layer_folder><objects><shape id=\"5\"/></objects><objects><shape "
       "id=\"6\"/></objects>"
       "<layers>" +
           V2LayersLayer("<shape id=\"1\"/>") + "</layers></layer_folder></layers></page>",
       "F[S5,S6,S1]"},
      {"groups after the layer regroup the objects it holds",
       "<page id=\"1\"><layers>" + V2LayersLayer("<shape id=\"3\"/><shape id=\"4\"/><shape id=\"5\"/>") +
           "</layers><groups><group id=\"9\"><obj id=\"3\"/><obj_group id=\"4\"/></group></groups></page>",
       "S5 G9[S3,S4]"},
      {"groups before the layer take the objects as they are read",
       "<page id=\"1\"><groups><group id=\"9\"><obj id=\"3\"/><obj id=\"4\"/></group></groups><layers>" +
           V2LayersLayer("<shape id=\"3\"/><shape id=\"5\"/><shape id=\"4\"/>") + "</layers></page>",
       "G9[S3,S4] S5"},
      {"a member id that no object has moves nothing",
       "<page id=\"1\"><layers>" + V2LayersLayer("<shape id=\"3\"/>") +
           "</layers><groups><group id=\"9\"><obj id=\"77\"/><obj/></group></groups></page>",
       "S3 G9"},
      {"a folder whose first child a group claims still goes to the page with the rest",
       "<page id=\"1\"><layers><layer_folder><objects><group id=\"9\"><obj "
       "id=\"5\"/></group></objects><layers>" +
           V2LayersLayer("<shape id=\"2\"/>") +
           "</layers></layer_folder><layer_folder><objects><shape id=\"5\"/><shape "
           "id=\"6\"/></objects><layers>" +
           V2LayersLayer("<shape id=\"7\"/>") + "</layers></layer_folder></layers></page>",
       "F[G9[S5],S2] F[S6,S7]"},
      {"a group that claims itself stays where it is",
       "<page id=\"1\"><layers><layer_folder><objects><group id=\"9\"><obj "
       "id=\"9\"/></group></objects><layers>" +
           V2LayersLayer("<shape id=\"2\"/>") + "</layers></layer_folder></layers></page>",
       "F[G9,S2]"},
      {"two groups that claim each other end up nested once",
       "<page id=\"1\"><groups><group id=\"1\"><obj id=\"2\"/></group><group id=\"2\"><obj "
       "id=\"1\"/></group></groups>"
       "</page>",
       "G2[G1]"},
      {"nested folders hold their own layers",
       "<page id=\"1\"><layers><layer_folder><objects/><layers><layer_folder><objects/><layers>" +
           V2LayersLayer("<shape id=\"1\"/>") + "</layers></layer_folder>" +
           V2LayersLayer("<shape id=\"2\"/>") + "</layers></layer_folder></layers></page>",
       "F[F[S1],S2]"},
      {"a text without glyphs is dropped and the layer goes on",
       "<page id=\"1\"><layers>" + V2LayersLayer("<shape id=\"1\"/><group_text id=\"4\"/><shape id=\"2\"/>") +
           "</layers></page>",
       "S1 S2"},
  };
  for (const V2LayersLayerCase& test : cases) {
    SCOPED_TRACE(test.name);
    // The rows reuse ids such as 1, 5 and 9, so each gets a fresh format and page; a group still
    // waiting for a member in one row cannot then affect the next. A failed ASSERT ends the whole
    // table, while a failed EXPECT lets the later rows run.
    V2LayersIdOnlyFormat format;
    TDW_KoltPage page(nullptr);
    ASSERT_TRUE(V2LayersReadPageMarkup(format, page, test.page));
    EXPECT_EQ(V2LayersDescribePage(page), test.expected);
  }
}

// A layer makes no object of its own, so its name, colour and flags have to be put on each object
// it holds. The flags are spelled in mixed case, "FALSE" and "True", to show that the case of the
// letters does not matter.
TEST(Version2Layers, ObjectsTakeTheLayerRecord) {
  V2LayersIdOnlyFormat format;
  TDW_KoltPage page(nullptr);
  ASSERT_TRUE(V2LayersReadPageMarkup(
      format, page,
      "<page id=\"1\"><layers>" +
          V2LayersLayer(
              "<shape id=\"1\"/><shape id=\"2\"/>",
              " name=\"Cut me\" color=\"16711680\" visible=\"FALSE\" locked=\"True\" selected=\"true\"") +
          "</layers></page>"));
  // Asserted before the loop, because a page without children would pass the loop without checking
  // anything.
  ASSERT_EQ(page.GetRoot()->GetChildCount(), 2);
  for (CDW_KoltObject* object : page.GetRoot()->GetChildren()) {
    EXPECT_STREQ(object->GetName().GetText(), "Cut me");
    // The colour is decimal in the markup: 16711680 is 255 * 65536, which is 0xFF0000.
    EXPECT_EQ(object->GetLayerColor(), 0xFF0000u);
    EXPECT_FALSE(object->IsVisible());
    EXPECT_TRUE(object->IsLocked());
  }
}

TEST(Version2Layers, LayerRecordNeverReadsAsSelected) {
  V2LayersIdOnlyFormat format;
  V2LayersParsedElement parsed;
  ASSERT_TRUE(parsed.Parse("<layer selected=\"true\" expanded=\"true\"/>"));
  TDW_VrunLayerRecord record;
  // Set to true beforehand, so the check below proves that ReadLayerInfo clears the flag, and does
  // not merely ignore the attribute and leave the record as it was.
  record.selected = true;
  CDW_XmlAttributes attributes;
  ASSERT_TRUE(parsed.root.GetAttributes(attributes));
  format.ReadLayerInfo(record, parsed.root, attributes);
  EXPECT_FALSE(record.selected);
  EXPECT_TRUE(record.expanded);
  // The element has no visible attribute, so this checks what a record holds when the markup is
  // silent.
  EXPECT_TRUE(record.visible);
}

// Unlike a layer, a folder becomes an object in the tree, and its own attributes go on that
// object. The empty objects element is enough, since the layer inside supplies the content.
TEST(Version2Layers, FolderContentTakesTheFolderRecord) {
  V2LayersIdOnlyFormat format;
  TDW_KoltPage page(nullptr);
  ASSERT_TRUE(V2LayersReadPageMarkup(
      format, page,
      "<page id=\"1\"><layers><layer_folder name=\"Folder\" locked=\"true\" expanded=\"true\">"
      "<objects/><layers>" +
          V2LayersLayer("<shape id=\"1\"/>") + "</layers></layer_folder></layers></page>"));
  ASSERT_EQ(page.GetRoot()->GetChildCount(), 1);
  CDW_KoltObject* folder = page.GetRoot()->ChildAt(0);
  EXPECT_STREQ(folder->GetName().GetText(), "Folder");
  EXPECT_TRUE(folder->IsLocked());
  EXPECT_TRUE(folder->IsExpanded());
}

TEST(Version2Layers, GroupsNeverClaimAcrossPages) {
  // One format reads both pages on purpose. Group 9 is still waiting for id 5 when the first page
  // ends, and the shape with that id on the second page must not be drawn into it.
  V2LayersIdOnlyFormat format;
  TDW_KoltPage first(nullptr);
  ASSERT_TRUE(V2LayersReadPageMarkup(
      format, first, "<page id=\"1\"><groups><group id=\"9\"><obj id=\"5\"/></group></groups></page>"));
  TDW_KoltPage second(nullptr);
  ASSERT_TRUE(V2LayersReadPageMarkup(
      format, second, "<page id=\"2\"><layers>" + V2LayersLayer("<shape id=\"5\"/>") + "</layers></page>"));
  EXPECT_EQ(V2LayersDescribePage(first), "G9");
  EXPECT_EQ(V2LayersDescribePage(second), "S5");
}

TEST(Version2Layers, GroupsNeverMoveThePageRoot) {
  V2LayersIdOnlyFormat format;
  TDW_KoltPage page(nullptr);
  // The id is taken from the live page before reading, so that the markup can name the root as a
  // member of group 9. Moving the root below its own descendant would close a cycle, and
  // V2LayersDescribe would never return.
  const std::string rootId = std::to_string(page.GetRoot()->GetId());
  ASSERT_TRUE(V2LayersReadPageMarkup(format, page,
                                     "<page id=\"1\"><layers>" + V2LayersLayer("<shape id=\"3\"/>") +
                                         "</layers><groups><group id=\"9\">"
                                         "<obj id=\"" +
                                         rootId + "\"/><obj id=\"3\"/></group></groups></page>"));
  EXPECT_EQ(page.GetRoot()->GetParent(), nullptr);
  // Only the claim on the root is dropped: the valid claim on shape 3 in the same group is still
  // carried out.
  EXPECT_EQ(V2LayersDescribePage(page), "G9[S3]");
}

TEST(Version2Layers, VersionThreeFolderTakesItsFirstGroup) {
  // The version-3 reading of a folder: its first group is the content, other elements are skipped.
  V2LayersIdOnlyFormat format;
  // The root node here is the objects element itself, which is what ReadFolderGroup expects to be
  // given.
  V2LayersParsedElement parsed;
  ASSERT_TRUE(parsed.Parse(
      "<objects><shape id=\"5\"/><group id=\"9\"><obj id=\"5\"/></group><group id=\"10\"/></objects>"));
  TDW_VrunPendingGroups pending;
  // The reader is given the address of the pending table, so the table is declared first and
  // outlives it.
  TDW_VrunLayerReader reader(format, 3, &pending);
  std::vector<std::int32_t> members;
  // The member ids come back through the vector and the group is returned without children, so
  // attaching shape 5 is left to the caller. The list {5} can only come from group 9, as group 10
  // names no members.
  CDW_KoltObject* content = reader.ReadFolderGroup(members, parsed.root);
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->GetKind(), kKindGroup);
  EXPECT_EQ(content->GetChildCount(), 0);
  EXPECT_EQ(members, std::vector<std::int32_t>{5});
  // Only the version-2 reading fills the pending table.
  EXPECT_TRUE(pending.empty());
  // The content was never added to a page, so the test has to delete it itself.
  content->DeleteSelf();
}

TEST(Version2Layers, DeepFolderNestingIsRefused) {
  std::string page = "<page id=\"1\"><layers>";
  // Going 8 past the limit keeps the test independent of the exact level at which the refusal
  // begins. Both loops below must use this same depth, or the markup would be malformed and fail
  // for another reason.
  const int depth = TDW_VrunLayerReader::kMaxFolderDepth + 8;
  for (int i = 0; i < depth; ++i) page += "<layer_folder><objects/><layers>";
  page += V2LayersLayer("<shape id=\"1\"/>");
  for (int i = 0; i < depth; ++i) page += "</layers></layer_folder>";
  page += "</layers></page>";
  V2LayersIdOnlyFormat format;
  TDW_KoltPage target(nullptr);
  EXPECT_FALSE(V2LayersReadPageMarkup(format, target, page));
  // Tells a refusal by the nesting limit from a plain parse failure, which would also have made
  // the read return false.
  EXPECT_TRUE(format.GetLoadContext().IsRefused());
}

}  // namespace
