/*
 * Feeds handwritten, damaged and oversized project files to the version 4 reader and checks what
 * is left in the document. Wrap and Page build the surrounding XML, and ReadInto writes the bytes
 * to a file, reads it and returns the statuses. The tests separate two outcomes: a read that fails
 * and must leave the document unchanged, and a read that succeeds but reports damage. The import
 * test also relies on the process-wide id counter.
 */
#include <string>
#include <unordered_set>

#include <gtest/gtest.h>

#include "ProjectTestSupport.h"
#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "project/CDW_KoltVrunKeptElement.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/CDW_KoltVrunWriter.h"
#include "project/VrunObjectIds.h"
#include "tests/support/TempDir.h"

using kolt::test::ReadFileBytes;
using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

namespace {

// Adds the project root around the data without checking it, so a test can leave out the data
// element or put something else in its place.
std::string Wrap(const std::string& data) {
  return "<xml version=\"1.0\" encoding=\"UTF-8\">\n<koltwerk version_major=\"1\" version_minor=\"11\">\n" + data +
         "</koltwerk>\n</xml>\n";
}

// Gives only the data element with a single page. It has to go through Wrap before it is a
// readable project.
std::string Page(const std::string& objects) {
  return "<kolt4_data mat_wu=\"12000\" mat_hu=\"12000\"><pages><page id=\"1\" name=\"P\"><objects>" + objects +
         "</objects></page></pages></kolt4_data>\n";
}

// Keeps the two statuses apart: status says why a read failed, while readStatus tells whether a
// successful read met damage.
struct ReadResult {
  bool ok;
  std::int32_t status;
  std::int32_t readStatus;
};

// Uses the same file name for every call, so one directory serves many reads in turn. The reader
// is local, which is why its statuses are returned by value.
ReadResult ReadInto(TDW_KoltDocument& document, const TempDir& dir, const std::string& bytes, int flags = 0) {
  const std::string file = dir.File("in.vrun4");
  WriteFileBytes(file, bytes);
  CDW_KoltVrunV4 reader;
  const bool ok = reader.Read(CDW_FilePath(file.c_str()), &document, flags);
  return {ok, reader.GetStatus(), reader.GetLoadContext().readStatus};
}

TEST(ProjectHostile, BadFilesFailClearlyAndLeaveTheDocument) {
  TempDir dir;
  TDW_KoltDocument document;
  projecttest::BuildRichDocument(document);
  const std::string good = dir.File("good.vrun4");
  ASSERT_TRUE(CDW_KoltVrunWriter().Write(CDW_FilePath(good.c_str()), &document, kVrunSaveNoPreview));
  const std::string bytes = ReadFileBytes(good);
  // A second document read from the good bytes serves as the yardstick, because the first one is
  // the target of all the failing reads below.
  TDW_KoltDocument reference;
  ASSERT_TRUE(ReadInto(reference, dir, bytes).ok);
  ASSERT_TRUE(projecttest::DocumentsEqual(document, reference));

  std::string deep;
  // Opens 120 groups with two elements each, 240 levels in all, and the next loop closes them
  // again. The XML is well-formed, so the refusal comes from the depth and not from the syntax.
  for (int i = 0; i < 120; ++i) deep += "<group><objects>";
  for (int i = 0; i < 120; ++i) deep += "</objects></group>";
  struct Case {
    const char* what;
    std::string bytes;
    std::int32_t status;
  };
  const Case cases[] = {
      {"truncated", bytes.substr(0, bytes.size() / 2), CDW_KoltVrun::kStatusNotXml},
      {"empty", "", CDW_KoltVrun::kStatusNotXml},
      {"not xml", "PK\x03\x04 zip bytes", CDW_KoltVrun::kStatusNotXml},
      {"no data element", Wrap("<project_notes title=\"x\" />\n"), CDW_KoltVrun::kStatusNoData},
      {"no project root", "<xml><other /></xml>", CDW_KoltVrun::kStatusNoData},
      {"deep nesting", Wrap(Page(deep)), CDW_KoltVrun::kStatusRefused},
  };
  // All cases read into the same document without resetting it, so it must still equal the
  // reference after every failure so far.
  for (const Case& test : cases) {
    const ReadResult result = ReadInto(document, dir, test.bytes);
    EXPECT_FALSE(result.ok) << test.what;
    EXPECT_EQ(result.status, test.status) << test.what;
    EXPECT_TRUE(projecttest::DocumentsEqual(document, reference)) << test.what;
    // DocumentsEqual does not look at the project notes, so the title is checked separately.
    EXPECT_EQ(std::string(document.projectNotes.title.GetText()), "Card \"A\" & <B>") << test.what;
  }
}

TEST(ProjectHostile, UnknownAndDeferredContentIsSkippedNotLost) {
  TempDir dir;
  TDW_KoltDocument document;
  // Mixes things the reader knows with things it has no object for, at the top level and inside
  // groups. It also holds broken point data, contour numbers with a gap and a very long name.
  const std::string objects =
      "<shape_rhinestone id=\"40\" />"
      "<group_text id=\"41\"><glyph /></group_text>"
      "<page id=\"3\" />"
      "<shape id=\"42\" z=\"1000000000\" z1=\"7\" z3=\"8\" cutdraw_type=\"score\" name=\"" + std::string(300, 'n') +
      "\"><rhinestone size=\"1\" /><path_list emx=\"0\"><path i=\"0\" s=\"0\" pts=\"Mp:1e-05,2 Lc:1.5e+06,-3 Z;\"/>"
      "<path i=\"2\" s=\"0\" pts=\"Mp:1,2 Lc:3\"/></path_list></shape>"
      "<object_group id=\"43\"><path_list><path i=\"1\" s=\"0\" pts=\"Mp:0,0 Lp:4,4 ;\"/></path_list>"
      "<shape id=\"44\" /><group id=\"45\"><objects><shape id=\"46\" /></objects></group></object_group>"
      "<group_path id=\"47\" start_length=\"2\"><objects><shape id=\"48\" /><group_text id=\"49\" /></objects>"
      "</group_path>";
  const ReadResult result = ReadInto(document, dir, Wrap(Page(objects)));
  ASSERT_TRUE(result.ok);
  // The call succeeds and the readable parts are there, yet the loss is still reported through the
  // read status.
  EXPECT_EQ(result.readStatus, kVrunReadDamaged);
  TDW_KoltPage* page = document.PageAt(0);
  // The rhinestone object has no class in this build: it is kept whole at its place.
  ASSERT_EQ(page->GetRoot()->GetChildCount(), 4);
  EXPECT_NE(dynamic_cast<CDW_KoltVrunKeptElement*>(page->GetRoot()->ChildAt(0)), nullptr);
  EXPECT_EQ(page->GetRoot()->ChildAt(0)->GetId(), 40);
  CDW_KoltObject* shape = page->GetRoot()->ChildAt(1);
  EXPECT_EQ(shape->GetId(), 42);
  EXPECT_EQ(shape->GetName().GetLength(), 300);
  std::int32_t cutDraw = 0;
  shape->GetCutDrawType(cutDraw);
  EXPECT_EQ(cutDraw, kCutDrawScore);
  // The tags come from z1 and z3 in order. The missing z2 leaves no hole in the list.
  EXPECT_EQ(shape->GetTags(), (std::vector<std::int32_t>{7, 8}));
  const CDW_KoltPathList* list = shape->GetPathList();
  ASSERT_GE(list->PathCount(), 1);
  // Pair offsets of emx 0 and s 0 are k AND M3 in x; exponents read back.
  const CDW_KoltPathNode* first = list->PathAt(0)->NodeAt(0);
  // The first pair has k = 1 and the second k = 2, so the stored x has 1 AND the mask, then 2 AND
  // the mask, taken off. The second check allows a tiny error because the number is large.
  EXPECT_DOUBLE_EQ(first->localX, 1e-05 - (1u & CDW_KoltVrunV4::kMaskPair));
  EXPECT_NEAR(list->PathAt(0)->NodeAt(1)->localX, 1.5e6 - (2u & CDW_KoltVrunV4::kMaskPair), 1e-9);
  CDW_KoltObject* generic = page->GetRoot()->ChildAt(2);
  EXPECT_EQ(generic->GetId(), 43);
  EXPECT_EQ(generic->GetPathList()->PathCount(), 1);
  ASSERT_EQ(generic->GetChildCount(), 2);
  // Group 45 is the second child of the generic group and holds shape 46, so nesting is read below
  // such a group too.
  EXPECT_EQ(generic->ChildAt(1)->GetChildCount(), 1);
  CDW_KoltObject* groupPath = page->GetRoot()->ChildAt(3);
  EXPECT_EQ(groupPath->GetKind(), kKindGroupPath);
  EXPECT_EQ(groupPath->GetChildCount(), 1);  // the guide stays although its text is not read
}

TEST(ProjectHostile, MatOutsideTheRangeFallsBackToTheDefault) {
  TempDir dir;
  // One bad side discards both: a height of 24000 is lost when the width is 99999999, and the mat
  // becomes 12000 by 12000. The mat_w and mat_h forms carry fractions and are turned into
  // thousandths, so 12.5 gives 12500.
  const struct {
    const char* attributes;
    std::int32_t width, height;
  } cases[] = {{"mat_wu=\"500\" mat_hu=\"12000\"", 12000, 12000},
               {"mat_wu=\"99999999\" mat_hu=\"24000\"", 12000, 12000},
               {"mat_w=\"12.5\" mat_h=\"24\"", 12500, 24000},
               {"mat_w=\"-1e300\"", 12000, 12000}};
  for (const auto& test : cases) {
    TDW_KoltDocument document;
    const std::string data = std::string("<kolt4_data ") + test.attributes + " mat_units=\"cm\"><pages /></kolt4_data>";
    ASSERT_TRUE(ReadInto(document, dir, Wrap(data)).ok) << test.attributes;
    std::int32_t w = 0, h = 0;
    document.GetMatSizeRaw(w, h);
    EXPECT_EQ(w, test.width) << test.attributes;
    EXPECT_EQ(h, test.height) << test.attributes;
    EXPECT_EQ(document.units, 2);
    EXPECT_EQ(document.PageCount(), 1);  // a document always has a page
  }
}

TEST(ProjectHostile, ImportNeverReusesIdsOfTheOpenDocument) {
  TempDir dir;
  TDW_KoltDocument document;
  projecttest::BuildRichDocument(document);
  std::unordered_set<std::int32_t> before;
  for (int i = 0; i < document.PageCount(); ++i) CollectObjectIds(document.PageAt(i)->GetRoot(), before);
  // Any id in use will do, so the unspecified order of the set does not matter.
  const std::int32_t taken = *before.begin();
  // Covers the ways an id can be unusable: already taken in the document, repeated within the
  // file, negative, and the largest 32-bit value. The first 300000 is free and has to survive.
  const std::string objects = "<shape id=\"" + std::to_string(taken) + "\" /><shape id=\"300000\" />"
                              "<shape id=\"300000\" /><shape id=\"-4\" /><shape id=\"2147483647\" />";
  const int pagesBefore = document.PageCount();
  const ReadResult result = ReadInto(document, dir, Wrap(Page(objects)), kVrunOpenImport);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(document.PageCount(), pagesBefore);  // merged into the current page
  // The set holds distinct ids while count holds the number of objects. They agree only if no id
  // occurs twice, across all pages.
  std::unordered_set<std::int32_t> all;
  int count = 0;
  for (int i = 0; i < document.PageCount(); ++i) {
    std::vector<CDW_KoltObject*> objectsNow;
    CollectObjects(document.PageAt(i)->GetRoot(), objectsNow);
    for (CDW_KoltObject* object : objectsNow) {
      all.insert(object->GetId());
      ++count;
      // Each id must lie below the next one to be handed out. The value 2147483647 could not pass
      // if it were kept, since no larger 32-bit number exists for the counter.
      EXPECT_LT(object->GetId(), CDW_KoltObject::PeekNextObjectId());
      EXPECT_GT(object->GetId(), 0);
    }
  }
  EXPECT_EQ(static_cast<int>(all.size()), count);  // no id twice
  EXPECT_TRUE(all.count(300000));                  // a free id is kept
}

}  // namespace
