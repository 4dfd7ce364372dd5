// Files whose extension no generation claims are read by the generation whose data element they
// hold, found where that generation's reader looks for it.
#include <gtest/gtest.h>

#include <string>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "project/CDW_KoltVrun.h"
#include "project/CDW_KoltVrunReader.h"
#include "project/CDW_KoltVrunV1.h"
#include "project/VrunExtensions.h"
#include "tests/support/TempDir.h"

using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

namespace {

// The outermost xml here is an ordinary element, not an XML declaration, so koltwerk is its child
// and inner lands directly under koltwerk. A caller that wants the data one level deeper, or
// outside koltwerk, has to wrap it itself.
std::string ProbeProject(const std::string& inner) {
  return "<xml version=\"1.0\" encoding=\"UTF-8\">\n<koltwerk version_major=\"1\" version_minor=\"2\">\n" + inner +
         "</koltwerk>\n</xml>\n";
}

// One group holding one shape with a square outline.
const char* const kProbeLegacyGroup =
    "<cricut_data mat_size_x=\"12\" mat_size_y=\"12\"><group_data><shape_svg x=\"0\" w=\"1\" h=\"1\">"
    "<outlines emw=\"100\" emh=\"100\"><path t=\"u\"><pt x=\"0\" y=\"0\" t=\"l\"/><pt x=\"100\" y=\"0\" t=\"l\"/>"
    "<pt x=\"100\" y=\"100\" t=\"l\"/><pt x=\"0\" y=\"100\" t=\"l\"/></path></outlines></shape_svg>"
    "</group_data></cricut_data>\n";

// Each case writes its bytes to a file and asks VrunGenerationOfData for a number: 1 or 4 for the
// data element it finds, 0 when there is none in the right place.
TEST(DataGenerationProbe, VersionOneDataInsideTheProjectRoot) {
  struct Case {
    const char* what;
    std::string bytes;
    int generation;  // what the probe answers
  };
  // The name of the outermost element does not matter, since project in place of xml still gives
  // 1, but the koltwerk level does: without it, or with an extra element below it, the answer is
  // 0. Text that does not parse also gives 0 rather than a failure.
  const Case cases[] = {
      {"inside xml and koltwerk, as version 1 writes it", ProbeProject(kProbeLegacyGroup), 1},
      {"after other elements of the root", ProbeProject("<project_notes title=\"t\" />\n" +
                                                        std::string(kProbeLegacyGroup)), 1},
      // Only where the reader looks: a data element elsewhere is no version-1 file.
      {"directly in xml, no koltwerk", "<xml>" + std::string(kProbeLegacyGroup) + "</xml>", 0},
      {"nested one level deeper", ProbeProject("<other>" + std::string(kProbeLegacyGroup) + "</other>"), 0},
      {"the later generation's data first", ProbeProject("<kolt4_data />" + std::string(kProbeLegacyGroup)), 4},
      {"a root named otherwise", "<project><koltwerk>" + std::string(kProbeLegacyGroup) + "</koltwerk></project>", 1},
      {"not XML", "cricut_data", 0},
  };
  // One folder serves all cases; the same file name is written again in each round, so the
  // extension stays the same and the content alone can change the answer.
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir.File("probe.design");
    ASSERT_TRUE(WriteFileBytes(file, c.bytes));
    EXPECT_EQ(VrunGenerationOfData(CDW_FilePath(file.c_str())), c.generation);
  }
}

// Takes the same kind of file through the whole reader, once with an unclaimed extension and once
// with no extension at all.
TEST(DataGenerationProbe, UnknownExtensionOpensAsVersionOne) {
  TempDir dir;
  for (const char* name : {"legacy.design", "legacy"}) {
    SCOPED_TRACE(name);
    const std::string file = dir.File(name);
    ASSERT_TRUE(WriteFileBytes(file, ProbeProject(kProbeLegacyGroup)));
    TDW_KoltDocument document;
    CDW_KoltVrunReader reader;
    ASSERT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &document, 0)) << reader.GetFormat()->GetStatus();
    // GetFormat gives the format object the reader settled on; the cast proves that it is the
    // version-1 class, which a successful read alone would not show.
    EXPECT_NE(dynamic_cast<CDW_KoltVrunV1*>(reader.GetFormat()), nullptr);
    EXPECT_EQ(reader.GetFormat()->GetStatus(), CDW_KoltVrun::kStatusOk);
    ASSERT_GE(document.PageCount(), 1);
    const CDW_KoltObjectRoot* root = document.PageAt(0)->GetRoot();
    // The one group_data of the legacy text must become one group, and its one shape_svg the
    // group's one child.
    ASSERT_EQ(root->GetChildCount(), 1);
    EXPECT_EQ(root->ChildAt(0)->GetKind(), kKindGroup);
    EXPECT_EQ(root->ChildAt(0)->GetChildCount(), 1);
  }
}

}  // namespace
