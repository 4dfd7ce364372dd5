// Texts in version-2 files: a text in a layer reads back as a text, and the page form writes each
// glyph's outline as a layer of its own.
#include <gtest/gtest.h>

#include <string>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_TextElements.h"
#include "geometry/CDW_KoltPathList.h"
#include "project/CDW_KoltVrunV2.h"
#include "project/Version2PageForm.h"
#include "tests/project/ProjectTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/text/TextTestSupport.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "text/TextProjectElements.h"

namespace {

// Swaps in the real text services for the length of a test and puts the earlier ones back
// afterwards, as they are shared beyond this fixture. Tests that type text also need a font file,
// and are skipped where it is absent.
class Version2Text : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before anything can skip: googletest runs TearDown even after a skip in SetUp, and it
    // would otherwise set services that were never stored.
    saved_ = TextElementServices();
    RegisterTextElementServices();
    const std::string file = kolt::test::DejaVuSansFile();
    if (file.empty() || !font_.SetFileFont(CDW_FilePath(file.c_str())))
      GTEST_SKIP() << "DejaVu Sans is not installed";
  }
  void TearDown() override { SetTextElementServices(saved_); }

  TDW_TextElementServices saved_;
  CDW_KoltFont font_;
};

// Writes only the text element with the real writer and puts it into a version-2 file assembled by
// hand, because the page form would turn the text into shapes.
TEST_F(Version2Text, TextInALayerReadsBackAsText) {
  kolt::test::TempDir dir;
  CDW_KoltObjectGroupText* text = kolt::test::TypeText(font_, U"abc", 0.5);
  text->SetId(41);
  CDW_KoltVrunV2 writer;
  const std::string element = projecttest::WrittenElement(writer, text);
  // The text has no parent, so it is deleted here. From now on only its markup is left, and the
  // checks below cannot be met by the old object.
  text->DeleteSelf();
  ASSERT_NE(element.find("<group_text"), std::string::npos) << element;
  const std::string file = dir.File("text.vrun2");
  kolt::test::WriteFileBytes(
      file,
      "<xml version=\"1.0\" encoding=\"UTF-8\">\n<koltwerk version_major=\"2\" version_minor=\"44\">\n"
      "<kolt2_data mat_size=\"12x12\" ><pages><page id=\"1\"><layers><layer name=\"Words\"><objects>" +
          element +
          "<shape id=\"7\" /></objects></layer></layers></page></pages></kolt2_data>\n</koltwerk>\n</xml>\n");
  TDW_KoltDocument document;
  CDW_KoltVrunV2 reader;
  ASSERT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &document, 0));
  CDW_KoltObject* root = document.PageAt(0)->GetRoot();
  // The shape placed after the text shows that the reader goes on with the layer once the text is
  // done.
  ASSERT_EQ(root->GetChildCount(), 2);
  EXPECT_EQ(root->ChildAt(0)->GetKind(), kKindText);
  // One child for each letter of "abc".
  EXPECT_EQ(root->ChildAt(0)->GetChildCount(), 3);
  // The name is the layer's, which the reader puts on the text as on other objects of a layer.
  EXPECT_STREQ(root->ChildAt(0)->GetName().GetText(), "Words");
  EXPECT_EQ(root->ChildAt(1)->GetKind(), kKindShape);
}

TEST_F(Version2Text, PageFormWritesEveryGlyphAsALayer) {
  kolt::test::TempDir dir;
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  CDW_KoltObjectGroupText* text = kolt::test::TypeText(font_, U"abc", 0.5);
  // The text now belongs to the page, yet the pointer is used again at the end to compare
  // outlines, so the document must live until then.
  page->GetRoot()->AddChild(text);
  const std::string file = dir.File("kolt2.vrun2");
  CDW_KoltVrunV2 format;
  ASSERT_TRUE(WriteVersion2PageFile(format, CDW_FilePath(file.c_str()), &document, page,
                                    CollectVersion2PageObjects(page)));
  const std::string bytes = kolt::test::ReadFileBytes(file);
  // Layer and shape share a number that starts at 1 for the file, whatever ids the objects have in
  // memory.
  for (int id = 1; id <= 3; ++id) {
    const std::string n = std::to_string(id);
    EXPECT_NE(bytes.find("<layer id=\"" + n + "\""), std::string::npos) << n;
    EXPECT_NE(bytes.find("<shape id=\"" + n + "\""), std::string::npos) << n;
  }
  // No fourth layer: the text object that holds the three glyphs gets none of its own.
  EXPECT_EQ(bytes.find("<layer id=\"4\""), std::string::npos);
  // Read back as three shapes carrying the glyphs' outlines.
  TDW_KoltDocument reopened;
  CDW_KoltVrunV2 reader;
  ASSERT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &reopened, 0));
  CDW_KoltObject* root = reopened.PageAt(0)->GetRoot();
  ASSERT_EQ(root->GetChildCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(root->ChildAt(i)->GetKind(), kKindShape);
    // Compares the number of contours of each glyph, not the positions of their points.
    EXPECT_EQ(root->ChildAt(i)->GetPathList()->PathCount(),
              text->ChildAt(i)->GetEffectivePathList(0xFFFF)->PathCount());
  }
}

}  // namespace
