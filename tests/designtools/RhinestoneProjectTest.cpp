// Single stones of older project files (shape_rhinestone) read back as rhinestone objects in every
// layout that has the element, and a save writes them as plain objects with their settings.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "base/CDW_FilePath.h"
#include "designtools/CDW_KoltObjectRhinestone.h"
#include "designtools/TDW_StoneCatalogue.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "project/CDW_KoltVrun.h"
#include "project/CDW_KoltVrunKeptElement.h"
#include "project/CDW_KoltVrunReader.h"
#include "project/CDW_KoltVrunV4.h"
#include "tests/support/TempDir.h"

using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

namespace {

// The values are picked up again by the assertions below: name "stone", SS10 and 2.8 mm must
// survive the reading, and one such element must give one stone.
const char kStoneElement[] =
    "<shape_rhinestone id=\"4\" name=\"stone\"><rhinestone name=\"SS10\" sizemm=\"2.8\" spacingmm=\"1\" "
    "fill=\"true\"/></shape_rhinestone>";

// Only the major version and the data block vary between layouts. The outer xml is written as an
// ordinary element, not as a declaration, which is why it has a closing tag after koltwerk.
std::string StoneProject(const char* major, const std::string& data) {
  return std::string("<xml version=\"1.0\" encoding=\"UTF-8\">\n<koltwerk version_major=\"") + major +
         "\" version_minor=\"11\">\n" + data + "</koltwerk>\n</xml>\n";
}

class RhinestoneProject : public testing::Test {
 protected:
  // The services are copied before the builder is registered, so that TearDown puts back what
  // stood there before the test. The order matters: a copy taken afterwards would carry the
  // registration into later tests.
  void SetUp() override {
    saved_ = ObjectServices();
    ClearStoneCatalogues();
    RegisterRhinestoneBuilder();
  }
  void TearDown() override {
    // Also undoes the null creator that WithoutTheServiceTheElementIsKept writes into the shared
    // services.
    ObjectServices() = saved_;
    ClearStoneCatalogues();
  }

  TDW_ObjectServices saved_;
  TempDir dir_;
};

}  // namespace

TEST_F(RhinestoneProject, OlderStoneElementsReadAsRhinestoneObjects) {
  const std::string pages = "<pages current=\"0\"><page id=\"1\" name=\"P\">";
  // The same element sits directly under the page's objects in kolt4_data and kolt3_data, but one
  // level deeper in kolt_data, where a layer holds the objects.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"current.vrun4", StoneProject("1", "<kolt4_data>" + pages + "<objects>" + kStoneElement +
                                              "</objects></page></pages></kolt4_data>\n")},
      {"layout3.vrun3", StoneProject("1", "<kolt3_data mat_wu=\"12000\" mat_hu=\"12000\" >" + pages + "<objects>" +
                                              kStoneElement + "</objects></page></pages></kolt3_data>\n")},
      {"layout2.vrun2", StoneProject("2", "<kolt_data mat_wu=\"12000\" mat_hu=\"12000\" >" + pages +
                                              "<layers><layer name=\"L\"><objects>" + kStoneElement +
                                              "</objects></layer></layers></page></pages></kolt_data>\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir_.File(c.name);
    ASSERT_TRUE(WriteFileBytes(file, c.bytes));
    TDW_KoltDocument document;
    CDW_KoltVrunReader reader;
    ASSERT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &document, 0)) << reader.GetFormat()->GetStatus();
    // Zero kept elements shows that the stone was really converted. The last test is the
    // counterpart: without the creator the same element counts as 1.
    EXPECT_EQ(reader.GetFormat()->GetLoadContext().keptElements, 0);
    ASSERT_EQ(document.PageCount(), 1);

    // The stone may sit inside the layer's group: find it anywhere on the page.
    const std::function<CDW_KoltObjectRhinestone*(CDW_KoltObject*)> find =
        [&find](CDW_KoltObject* object) -> CDW_KoltObjectRhinestone* {
      // The object itself is tested before its children, so the search is depth first and ends at
      // the first stone.
      if (auto* stone = dynamic_cast<CDW_KoltObjectRhinestone*>(object)) return stone;
      for (CDW_KoltObject* child : object->GetChildren())
        if (CDW_KoltObjectRhinestone* stone = find(child)) return stone;
      return nullptr;
    };
    CDW_KoltObjectRhinestone* stone = find(document.PageAt(0)->GetRoot());
    ASSERT_NE(stone, nullptr);
    EXPECT_EQ(stone->GetKind(), kKindRhinestone);
    // The early layout's attribute list carries no names.
    if (std::string(c.name) != "layout2.vrun2") {
      EXPECT_STREQ(stone->GetName().c_str(), "stone");
    }
    EXPECT_EQ(stone->GetSettings().stoneName, "SS10");
    EXPECT_DOUBLE_EQ(stone->GetSettings().sizeMm, 2.8);
    EXPECT_EQ(stone->GetStoneCount(), 1u);

    // Saved as the current format: an object element with the settings, no stone element.
    const std::string saved = dir_.File(std::string("saved-") + c.name + ".vrun4");
    // The suffix is added to the whole case name, giving for example saved-layout3.vrun3.vrun4, so
    // no case overwrites its input or another case's output.
    CDW_KoltVrunV4 writer;
    ASSERT_TRUE(writer.Write(CDW_FilePath(saved.c_str()), &document, kVrunSaveNoPreview));
    const std::string text = kolt::test::ReadFileBytes(saved);
    EXPECT_EQ(text.find("shape_rhinestone"), std::string::npos);
    // The space after the word keeps the search from matching the enclosing "<objects>" tag. The
    // settings are then searched from this position on, so a rhinestone element ahead of the first
    // object would not count.
    const std::size_t object = text.find("<object ");
    ASSERT_NE(object, std::string::npos) << text;
    EXPECT_NE(text.find("<rhinestone name=\"SS10\"", object), std::string::npos) << text;
  }
}

TEST_F(RhinestoneProject, WithoutTheServiceTheElementIsKept) {
  ObjectServices().createRhinestoneObject = nullptr;
  const std::string file = dir_.File("kept.vrun4");
  // The explicit std::string is needed because two character arrays cannot be joined with +.
  ASSERT_TRUE(WriteFileBytes(file, StoneProject("1", std::string("<kolt4_data><pages><page id=\"1\" name=\"P\"><objects>") +
                                                       kStoneElement + "</objects></page></pages></kolt4_data>\n")));
  TDW_KoltDocument document;
  CDW_KoltVrunV4 reader;
  ASSERT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &document, 0));
  EXPECT_EQ(reader.GetLoadContext().keptElements, 1);
  // Must hold before ChildAt(0) is used. This layout has no layers, so the kept element is
  // expected as a direct child of the page's root.
  ASSERT_EQ(document.PageAt(0)->GetRoot()->GetChildCount(), 1);
  EXPECT_NE(dynamic_cast<CDW_KoltVrunKeptElement*>(document.PageAt(0)->GetRoot()->ChildAt(0)), nullptr);
}
