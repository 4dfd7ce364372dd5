// A gradient fill in a version-2 layout file read without the gradient service: the version-2
// class knows no gradient fill and passes over it, the version-3 class misses it.
#include <gtest/gtest.h>

#include <string>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "project/CDW_KoltVrun.h"
#include "project/CDW_KoltVrunReader.h"
#include "project/TDW_VrunLoadContext.h"
#include "tests/support/TempDir.h"

using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

namespace {

// Both layouts receive this same shape text, so a different outcome comes from the layout and the
// class reading it, not from the fill itself.
const char* const kV2GradientShape =
    "<shape id=\"3\" name=\"s\" fill_type=\"gradient\"><gradient_fill type=\"r\" >"
    "<stop o=\"0\" c=\"255\" a=\"1\" /><stop o=\"1\" c=\"65280\" a=\"0.5\" /></gradient_fill></shape>";

// Both files say version 2.44 in the koltwerk element, the version-3 case included; what differs
// between them is the file extension and the data element inside.
std::string V2GradientProject(const std::string& data) {
  return "<xml version=\"1.0\" encoding=\"UTF-8\">\n<koltwerk version_major=\"2\" version_minor=\"44\">\n" + data +
         "</koltwerk>\n</xml>\n";
}

// Searches depth first and returns the first shape met, or null if there is none. One layout wraps
// the shape in a layer and the other puts it straight into the page's objects, so the test does
// not depend on a fixed depth. The object passed in must not be null.
const CDW_KoltObject* V2GradientFindShape(const CDW_KoltObject* object) {
  if (object->GetKind() == kKindShape) return object;
  for (const CDW_KoltObject* child : object->GetChildren())
    if (const CDW_KoltObject* shape = V2GradientFindShape(child)) return shape;
  return nullptr;
}

class V2LayoutGradient : public ::testing::Test {
 protected:
  // The factory is global state: one registered by an earlier test in the same process could still
  // be in place and take the gradient.
  void SetUp() override { CDW_KoltGradient::RegisterFactory(nullptr); }
  void TearDown() override { CDW_KoltGradient::RegisterFactory(nullptr); }
};

TEST_F(V2LayoutGradient, WithoutTheServiceOnlyTheVersion3ClassMarksTheRead) {
  struct Case {
    const char* name;
    std::string data;
    std::int32_t readStatus;
    std::int32_t skipped;
  };
  // Leaves the page and pages elements open; each case has to close them after its own content.
  const std::string pages = std::string("<pages current=\"0\"><page id=\"1\" name=\"P\">");
  const Case cases[] = {
      {"ignored.vrun2",
       "<kolt_data mat_wu=\"12000\" mat_hu=\"12000\" >" + pages + "<layers><layer name=\"L\"><objects>" +
           kV2GradientShape + "</objects></layer></layers></page></pages></kolt_data>\n",
       kVrunReadClean, 0},
      {"missed.vrun3",
       "<kolt3_data mat_wu=\"12000\" mat_hu=\"12000\" >" + pages + "<objects>" + kV2GradientShape +
           "</objects></page></pages></kolt3_data>\n",
       kVrunReadDamaged, 1},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.File(c.name);
    ASSERT_TRUE(WriteFileBytes(file, V2GradientProject(c.data)));
    TDW_KoltDocument document;
    CDW_KoltVrunReader reader;
    // Read answers true for the damaged file too. The missed fill shows in the load context, as a
    // status and a skipped count of 1, not in the return value.
    ASSERT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &document, 0)) << reader.GetFormat()->GetStatus();
    const TDW_VrunLoadContext& context = reader.GetFormat()->GetLoadContext();
    EXPECT_EQ(context.readStatus, c.readStatus) << context.readProblem;
    EXPECT_EQ(context.skippedElements, c.skipped);
    // The shape itself is read either way, without a gradient.
    ASSERT_EQ(document.PageCount(), 1);
    const CDW_KoltObject* shape = V2GradientFindShape(document.PageAt(0)->GetRoot());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetGradientPtr(), nullptr);
  }
}

}  // namespace
