// Object elements of a kind this build has no class for (shape_rhinestone) are kept whole at their
// place: a save writes them back unchanged, undo snapshots keep them, and they are counted apart
// from skipped elements.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/xml/CDW_XmlWriterMemory.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "project/CDW_KoltVrunKeptElement.h"
#include "project/CDW_KoltVrunV4.h"
#include "tests/support/TempDir.h"
#include "tests/undo/UndoTestSupport.h"

namespace {

// The markup of the kept elements as libxml2 writes an element back (empty elements closed
// with "/>"), so that a save can be compared with it byte for byte.
const char kKeptTop[] =
    "<shape_rhinestone id=\"4\" name=\"stones &amp; more\" fill_type=\"color\">"
    "<transform a=\"2\" b=\"0\" c=\"0\" d=\"0\" e=\"2\" f=\"0\" g=\"10\" h=\"20\" i=\"1\"/>"
    "<rhinestone name=\"SS10\" sizemm=\"2.8\" spacingmm=\"1\" fill=\"true\"/>"
    "<stone x=\"1\" y=\"2\"><note>keep &lt;me&gt;</note></stone>"
    "</shape_rhinestone>";
// The start tag closes itself, so this sample takes the "/>" branch of KeptElementText, while
// kKeptTop, which has children, takes the end tag branch.
const char kKeptInGroup[] = "<shape_rhinestone id=\"6\" name=\"inner\"/>";

// Wraps object elements into a file with a single page, so the objects a test passes in become the
// children of PageAt(0)'s root, in the order given.
std::string KeptFile(const std::string& objects) {
  return "<xml version=\"1.0\"><koltwerk version_major=\"1\" version_minor=\"11\"><kolt4_data><pages>"
         "<page id=\"1\" name=\"P\"><objects>" +
         objects + "</objects></page></pages></kolt4_data></koltwerk></xml>";
}

// The element that starts with start, through its end tag (or its "/>").
std::string KeptElementText(const std::string& text, const std::string& start) {
  // The search string should include the id, because the first match wins and a file may hold
  // several kept elements.
  const std::size_t from = text.find(start);
  if (from == std::string::npos) return std::string();
  const std::size_t close = text.find("</shape_rhinestone>", from);
  const std::size_t empty = text.find("/>", from);
  const std::size_t tagEnd = text.find('>', from);
  // The element is empty only when the first ">" after its start belongs to the first "/>". For
  // kKeptInGroup "/>" is at offset 37 and ">" at 38, so 39 characters are returned. In kKeptTop
  // the first ">" ends the start tag, well before the "/>" of the transform child, so the end tag
  // decides.
  if (empty != std::string::npos && empty + 1 == tagEnd) return text.substr(from, empty + 2 - from);
  // 19 is the length of "</shape_rhinestone>". The first end tag found closes the result, so this
  // suits elements that hold no other shape_rhinestone with an end tag of its own. A missing end
  // tag gives an empty string.
  return close == std::string::npos ? std::string() : text.substr(from, close + 19 - from);
}

// Options for the tests that write to memory; the braces give the members not set here their
// default values.
TDW_XmlFileOptions KeptMemoryOptions() {
  TDW_XmlFileOptions options{};
  options.header = false;
  return options;
}

// The test framework builds a new fixture for each test, so each has its own folder and fixed
// names such as saved.vrun4 cannot clash between tests.
class KeptElementTest : public kolt::test::UndoEnvironmentTest {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = folder_.File(name);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a reader opens it. Binary mode keeps the bytes as given, and writing to a name
    // again replaces the earlier content.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  kolt::test::TempDir folder_;
};

// Covers one kept element at the top level and one inside a group. It checks the tree after
// reading, then the text of the saved file, then the tree read from that saved file.
TEST_F(KeptElementTest, KeptElementsStayAtTheirPlaceAndSaveUnchanged) {
  const std::string path = Write("kept.vrun4", KeptFile("<shape id=\"3\" name=\"a\"><path_list></path_list></shape>" +
                                                        std::string(kKeptTop) +
                                                        "<group id=\"5\"><objects>" + kKeptInGroup +
                                                        "<shape id=\"7\"><path_list></path_list></shape>"
                                                        "</objects></group>"));
  TDW_KoltDocument document;
  CDW_KoltVrunV4 reader;
  ASSERT_TRUE(reader.Read(CDW_FilePath(path.c_str()), &document, 0));
  EXPECT_EQ(reader.GetLoadContext().readStatus, kVrunReadClean) << reader.GetLoadContext().readProblem;
  // One is kKeptTop and the other kKeptInGroup; the elements nested inside kKeptTop belong to its
  // markup and are not counted.
  EXPECT_EQ(reader.GetLoadContext().keptElements, 2);
  EXPECT_EQ(reader.GetLoadContext().skippedElements, 0);

  ASSERT_EQ(document.PageCount(), 1);
  CDW_KoltObject* root = document.PageAt(0)->GetRoot();
  ASSERT_EQ(root->GetChildCount(), 3);
  EXPECT_EQ(root->ChildAt(0)->GetKind(), kKindShape);
  auto* top = dynamic_cast<CDW_KoltVrunKeptElement*>(root->ChildAt(1));
  ASSERT_NE(top, nullptr) << "the kept element stands between its siblings";
  EXPECT_EQ(top->GetElementName(), "shape_rhinestone");
  EXPECT_EQ(top->GetId(), 4);
  ASSERT_EQ(root->ChildAt(2)->GetChildCount(), 2);
  EXPECT_NE(dynamic_cast<CDW_KoltVrunKeptElement*>(root->ChildAt(2)->ChildAt(0)), nullptr);
  EXPECT_EQ(root->ChildAt(2)->ChildAt(1)->GetKind(), kKindShape);

  const std::string saved = folder_.File("saved.vrun4");
  CDW_KoltVrunV4 writer;
  ASSERT_TRUE(writer.Write(CDW_FilePath(saved.c_str()), &document, kVrunSaveNoPreview));
  // The shell's "command -v" returns 0 only when xmllint is found, so a machine without it skips
  // this check instead of failing.
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    EXPECT_EQ(0, std::system(("xmllint --huge --noout '" + saved + "'").c_str()));
  }
  const std::string text = kolt::test::ReadFileBytes(saved);
  EXPECT_EQ(KeptElementText(text, "<shape_rhinestone id=\"4\""), kKeptTop);
  EXPECT_EQ(KeptElementText(text, "<shape_rhinestone id=\"6\""), kKeptInGroup);
  // In file order: the first shape, the kept element, then the group.
  EXPECT_LT(text.find("name=\"a\""), text.find(kKeptTop));
  // If the kept markup were missing, find would return npos, the largest value. The comparison
  // above would then still hold, but this one would fail.
  EXPECT_LT(text.find(kKeptTop), text.find("<group "));

  // And a second round gives the same markup again.
  TDW_KoltDocument again;
  CDW_KoltVrunV4 second;
  ASSERT_TRUE(second.Read(CDW_FilePath(saved.c_str()), &again, 0));
  EXPECT_EQ(second.GetLoadContext().keptElements, 2);
  ASSERT_EQ(again.PageAt(0)->GetRoot()->GetChildCount(), 3);
  auto* back = dynamic_cast<CDW_KoltVrunKeptElement*>(again.PageAt(0)->GetRoot()->ChildAt(1));
  ASSERT_NE(back, nullptr);
  // top points into the tree of the first document, which therefore has to stay alive until this
  // comparison.
  EXPECT_EQ(back->GetMarkup(), top->GetMarkup());
}

// Both sources must end in the same saved text, so the result does not depend on which reader took
// the file.
TEST_F(KeptElementTest, KeptElementSavesAlikeFromEitherReader) {
  // Another writer's form: single quotes, spaces in the tags, a character reference and an empty
  // element with an end tag. The plain file goes to the flat tables, the same bytes behind an XML
  // declaration to the tree reader; both save the element as libxml2 writes it.
  const std::string odd = "<shape_rhinestone  id=\"4\" name='a &#65;' ><stone x='1' ></stone></shape_rhinestone >";
  const std::string file = KeptFile("<shape id=\"3\" name=\"a\"><path_list></path_list></shape>" + odd);
  const std::string sources[] = {Write("plain.vrun4", file),
                                 Write("declared.vrun4", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + file)};
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    TDW_KoltDocument document;
    CDW_KoltVrunV4 reader;
    ASSERT_TRUE(reader.Read(CDW_FilePath(source.c_str()), &document, 0));
    EXPECT_EQ(reader.GetLoadContext().keptElements, 1);
    const std::string saved = folder_.File("saved.vrun4");
    CDW_KoltVrunV4 writer;
    ASSERT_TRUE(writer.Write(CDW_FilePath(saved.c_str()), &document, kVrunSaveNoPreview));
    // The search text has one space before id although the source has two, so it also relies on
    // the save having normalised the start tag. The reference &#65; is the letter A, which turns
    // the name into "a A".
    EXPECT_EQ(KeptElementText(kolt::test::ReadFileBytes(saved), "<shape_rhinestone id=\"4\""),
              "<shape_rhinestone id=\"4\" name=\"a A\"><stone x=\"1\"/></shape_rhinestone>");
  }
}

TEST_F(KeptElementTest, KeptElementTakesItsNewIdWhenRenumbered) {
  // Two objects claim id 4: whichever is renumbered, the saved file names each object once.
  const std::string path =
      Write("ids.vrun4", KeptFile("<shape id=\"4\" name=\"a\"><path_list></path_list></shape>" + std::string(kKeptTop)));
  TDW_KoltDocument document;
  CDW_KoltVrunV4 reader;
  ASSERT_TRUE(reader.Read(CDW_FilePath(path.c_str()), &document, 0));
  CDW_KoltObject* root = document.PageAt(0)->GetRoot();
  ASSERT_EQ(root->GetChildCount(), 2);
  // The file gave both objects id 4, so differing ids here show that the read renumbered one of
  // them.
  ASSERT_NE(root->ChildAt(0)->GetId(), root->ChildAt(1)->GetId());

  const std::string saved = folder_.File("ids-saved.vrun4");
  CDW_KoltVrunV4 writer;
  ASSERT_TRUE(writer.Write(CDW_FilePath(saved.c_str()), &document, kVrunSaveNoPreview));
  const std::string text = kolt::test::ReadFileBytes(saved);
  // The id comes from the object in memory, since the test leaves open which of the two objects
  // keeps 4.
  const std::string keptId = "<shape_rhinestone id=\"" + std::to_string(root->ChildAt(1)->GetId()) + "\"";
  const std::string kept = KeptElementText(text, keptId);
  ASSERT_FALSE(kept.empty()) << text;
  // Everything but the id is as it was read.
  std::string expected = kKeptTop;
  // The 6 characters replaced are id="4" in the start tag, the first match in kKeptTop. With a new
  // id of 5 the expected tag holds id="5"; if the kept element held on to 4, the text stays as it
  // was.
  expected.replace(expected.find("id=\"4\""), 6, "id=\"" + std::to_string(root->ChildAt(1)->GetId()) + "\"");
  EXPECT_EQ(kept, expected);
}

// Builds the kept element directly, without a file, and offers it to the writer function for each
// generation in turn.
TEST_F(KeptElementTest, OtherGenerationsLeaveKeptElementsOut) {
  CDW_KoltVrunKeptElement kept(kVrunKeptVersion4, "shape_rhinestone", kKeptInGroup);
  kept.SetId(6);
  struct Case {
    std::int32_t generation;
    bool written;
  };
  const Case cases[] = {{kVrunKeptVersion4, true}, {kVrunKeptVersion3Layout, false}, {kVrunKeptVersion2Layout, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generation);
    CDW_XmlWriterMemory writer;
    ASSERT_TRUE(writer.OpenMemory(KeptMemoryOptions()));
    // Measured after opening, so that anything the writer puts out at the start is not mistaken
    // for the element.
    const int header = writer.GetLength();
    // True means that the object is a kept element and has been dealt with, even when its
    // generation does not match and nothing was written. The length check that follows tells the
    // two outcomes apart.
    EXPECT_TRUE(WriteVrunKeptElement(c.generation, &kept, writer)) << "a kept element is never written as another kind";
    EXPECT_EQ(writer.GetLength() > header, c.written);
  }
  CDW_KoltObjectShape shape;
  CDW_XmlWriterMemory writer;
  ASSERT_TRUE(writer.OpenMemory(KeptMemoryOptions()));
  // An ordinary shape gives false, even for the generation that does write kept elements.
  EXPECT_FALSE(WriteVrunKeptElement(kVrunKeptVersion4, &shape, writer));

  // Copies (duplicate, paste, undo copies) keep the markup.
  std::unique_ptr<CDW_KoltObject> copy(kept.Clone(0, 0));
  auto* keptCopy = dynamic_cast<CDW_KoltVrunKeptElement*>(copy.get());
  ASSERT_NE(keptCopy, nullptr);
  EXPECT_EQ(keptCopy->GetMarkup(), kept.GetMarkup());
  EXPECT_EQ(keptCopy->GetGeneration(), kVrunKeptVersion4);
}

TEST_F(KeptElementTest, UndoSnapshotsKeepKeptElements) {
  const std::string path =
      Write("undo.vrun4", KeptFile("<shape id=\"3\" name=\"a\"><path_list></path_list></shape>" + std::string(kKeptTop)));
  TDW_KoltDocument document;
  CDW_KoltVrunV4 reader;
  ASSERT_TRUE(reader.Read(CDW_FilePath(path.c_str()), &document, 0));
  TDW_KoltPage* page = document.PageAt(0);
  ASSERT_EQ(page->GetRoot()->GetChildCount(), 2);
  // The text is copied into a string, so it can still be compared after undo and redo have changed
  // the tree.
  const std::string markup = dynamic_cast<CDW_KoltVrunKeptElement*>(page->GetRoot()->ChildAt(1))->GetMarkup();

  // An edit that deletes the shape, recorded as a page snapshot.
  ASSERT_TRUE(kolt::test::RunSnapshotEdit(document, "delete", [&](CDW_UndoAction_Kolt*) {
    // A failed ASSERT inside the lambda leaves only the lambda, so the child count is checked
    // again after the edit.
    ASSERT_TRUE(page->GetRoot()->RemoveChild(page->GetRoot()->ChildAt(0), true, nullptr));
    AddToChangeCounter(1);
  }));
  ASSERT_EQ(page->GetRoot()->GetChildCount(), 1);
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  // The second round starts from the state that the first redo restored, so it shows that the kept
  // element survives repeated restoring. The objects are looked up anew after each step, since
  // pointers from before it may no longer be valid.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(manager->Undo());
    ASSERT_EQ(page->GetRoot()->GetChildCount(), 2) << "round " << round;
    auto* kept = dynamic_cast<CDW_KoltVrunKeptElement*>(page->GetRoot()->ChildAt(1));
    ASSERT_NE(kept, nullptr) << "round " << round;
    EXPECT_EQ(kept->GetMarkup(), markup);
    ASSERT_TRUE(manager->Redo());
    ASSERT_EQ(page->GetRoot()->GetChildCount(), 1);
    EXPECT_NE(dynamic_cast<CDW_KoltVrunKeptElement*>(page->GetRoot()->ChildAt(0)), nullptr) << "round " << round;
  }
}

// Each case goes through read, save and read again, and must end with distinct ids whatever the
// input claimed.
TEST_F(KeptElementTest, UnusualKeptElementsReadAndSaveSafely) {
  std::string deep;
  // 1500 levels are far beyond libxml2's usual nesting limit of 256.
  for (int i = 0; i < 1500; ++i) deep += "<n>";
  for (int i = 0; i < 1500; ++i) deep += "</n>";
  struct Case {
    const char* label;
    std::string objects;
    int kept;  // kept elements the read counts
  };
  // The counts follow the outermost kept element: one nested in another is part of the outer
  // markup, so that case counts 1. The id 99999999999 does not fit in 32 bits, whose signed
  // maximum is 2147483647, yet its element is still kept.
  const Case cases[] = {
      {"deep nesting inside", "<shape_rhinestone id=\"4\">" + deep + "</shape_rhinestone>", 1},
      {"no id", "<shape_rhinestone name=\"x\"/>", 1},
      {"impossible ids", "<shape_rhinestone id=\"-7\"/><shape_rhinestone id=\"99999999999\"/>", 2},
      {"kept inside kept", "<shape_rhinestone id=\"4\"><shape_rhinestone id=\"5\"/></shape_rhinestone>", 1},
      {"inside an object group", "<object_group id=\"3\"><shape_rhinestone id=\"4\"/></object_group>", 1},
      {"inside a shape, which holds no children", "<object id=\"3\"><shape_rhinestone id=\"4\"/></object>", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = Write("unusual.vrun4", KeptFile(c.objects));
    TDW_KoltDocument document;
    CDW_KoltVrunV4 reader;
    ASSERT_TRUE(reader.Read(CDW_FilePath(path.c_str()), &document, 0));
    EXPECT_EQ(reader.GetLoadContext().keptElements, c.kept);
    EXPECT_EQ(reader.GetLoadContext().skippedElements, 0);
    const std::string saved = folder_.File("unusual-saved.vrun4");
    CDW_KoltVrunV4 writer;
    ASSERT_TRUE(writer.Write(CDW_FilePath(saved.c_str()), &document, kVrunSaveNoPreview));
    TDW_KoltDocument again;
    CDW_KoltVrunV4 second;
    EXPECT_TRUE(second.Read(CDW_FilePath(saved.c_str()), &again, 0)) << "what a save keeps reads again";
    // Every object keeps an id of its own.
    std::set<std::int32_t> ids;
    // Walks the tree with a list of its own instead of recursion. The root is only the starting
    // point: neither it nor its id is counted.
    std::vector<CDW_KoltObject*> pending = {again.PageAt(0)->GetRoot()};
    int objects = 0;
    while (!pending.empty()) {
      CDW_KoltObject* object = pending.back();
      pending.pop_back();
      for (CDW_KoltObject* child : object->GetChildren()) {
        ++objects;
        ids.insert(child->GetId());
        pending.push_back(child);
      }
    }
    // A set drops duplicates, so the sizes match only if no two objects share an id. Two objects
    // with the same id would give 1 against 2.
    EXPECT_EQ(static_cast<int>(ids.size()), objects);
  }
}

}  // namespace
