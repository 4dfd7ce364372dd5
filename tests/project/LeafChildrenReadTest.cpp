// Objects that cannot hold children drop the child objects a file gives them; nothing dropped may
// stay in the page's selection.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "project/CDW_KoltVrunV3.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/TDW_VrunLoadContext.h"
#include "tests/support/TempDir.h"

using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

namespace {

// The data element's name goes into both the opening and the closing tag, so one body serves both
// formats. The selection naming id 7 stands before the objects, so the id is read before the
// object it refers to.
std::string LeafChildrenProject(const char* dataElement, const std::string& objects) {
  return std::string("<xml version=\"1.0\" encoding=\"UTF-8\">\n<koltwerk version_major=\"1\" version_minor=\"11\">\n<") +
         dataElement + " mat_wu=\"12000\" mat_hu=\"12000\"><pages current=\"0\"><page id=\"1\" name=\"P\">" +
         "<selection><select id=\"7\" /></selection><objects>" + objects + "</objects></page></pages></" +
         dataElement + ">\n</koltwerk>\n</xml>\n";
}

TEST(LeafChildrenRead, DroppedChildrenLeaveNoSelectedObjectBehind) {
  struct Case {
    const char* name;
    const char* dataElement;
    // Makes a fresh reader for each case, so the load status of one format cannot carry over into
    // the next.
    std::function<std::unique_ptr<CDW_KoltVrun>()> makeFormat;
  };
  const Case cases[] = {
      {"current.vrun4", "kolt4_data", [] { return std::make_unique<CDW_KoltVrunV4>(); }},
      {"layout3.vrun3", "kolt3_data", [] { return std::make_unique<CDW_KoltVrunV3>(); }},
  };
  // The selected shape sits in a group that an object (read as a plain shape) holds.
  const std::string objects =
      "<object id=\"5\" name=\"o\"><group id=\"6\" name=\"g\"><objects><shape id=\"7\" name=\"s\" />"
      "</objects></group></object><shape id=\"8\" name=\"kept\" />";
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.File(c.name);
    ASSERT_TRUE(WriteFileBytes(file, LeafChildrenProject(c.dataElement, objects)));
    TDW_KoltDocument document;
    std::unique_ptr<CDW_KoltVrun> format = c.makeFormat();
    ASSERT_TRUE(format->Read(CDW_FilePath(file.c_str()), &document, 0)) << format->GetStatus();
    // Read succeeds although children were dropped; the loss shows only in the load context's
    // status, as damaged.
    EXPECT_EQ(format->GetLoadContext().readStatus, kVrunReadDamaged);
    ASSERT_EQ(document.PageCount(), 1);
    TDW_KoltPage* page = document.PageAt(0);
    // Object 5 stays without its group, and shape 8 after it is still read, so dropping children
    // does not end the reading of the page.
    ASSERT_EQ(page->GetRoot()->GetChildCount(), 2);
    EXPECT_EQ(page->GetRoot()->ChildAt(0)->GetChildCount(), 0);
    // Shape 7 went away with group 6. An entry left here would refer to an object that is no
    // longer in the document.
    EXPECT_EQ(page->GetSelection().Count(), 0);
  }
}

}  // namespace
