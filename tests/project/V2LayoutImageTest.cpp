// The image element of the version-2 layout: the current element with the layout's attribute list
// and an outlines child; the picture and its placement come back from both classes that keep it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ImageElementTestSupport.h"
#include "base/xml/CDW_XmlNode.h"
#include "project/CDW_KoltVrunV2Layout.h"
#include "project/CDW_KoltVrunV4.h"
#include "tests/project/ProjectTestSupport.h"

using imagetest::ImageElementTest;

namespace {

bool V2ImageRead(CDW_KoltVrun& format, const std::string& text, CDW_KoltObjectImage& image) {
  projecttest::ParsedElement parsed(text);
  return parsed.ok && format.ReadObject(&image, parsed.root);
}

TEST_F(ImageElementTest, Version2LayoutImagesReopenEqualInBothClasses) {
  std::unique_ptr<CDW_KoltObjectImage> png(MakePngImage(9, 7, 4));
  std::unique_ptr<CDW_KoltObjectImage> jpeg(MakeJpegImage(12, 10, "photo.jpg"));
  for (CDW_KoltObjectImage* image : {png.get(), jpeg.get()}) {
    CDW_KoltVrunV4 current;
    const std::string reference = projecttest::WrittenElement(current, image);
    for (bool version3 : {false, true}) {
      SCOPED_TRACE(version3 ? "version 3" : "version 2");
      std::unique_ptr<CDW_KoltVrunV2Layout> format = projecttest::MakeVersion2Layout(version3);
      const std::string text = projecttest::WrittenElement(*format, image);
      // The image attributes, up to the object attribute list, are the current element's.
      const std::size_t id = text.find(" id=\"");
      ASSERT_NE(id, std::string::npos);
      EXPECT_EQ(text.substr(0, id), reference.substr(0, reference.find(" id=\"")));
      EXPECT_NE(text.find("<outlines"), std::string::npos);
      EXPECT_EQ(text.find("<path_list"), std::string::npos);
      CDW_KoltObjectImage read;
      EXPECT_TRUE(V2ImageRead(*format, text, read));
      EXPECT_TRUE(imagetest::SameImage(*image, read));
      EXPECT_EQ(format->GetLoadContext().readStatus, kVrunReadClean) << format->GetLoadContext().readProblem;
    }
  }
}

TEST_F(ImageElementTest, Version2LayoutImageWithAPathListStillReads) {
  std::unique_ptr<CDW_KoltObjectImage> png(MakePngImage(6, 5, 8));
  CDW_KoltVrunV4 current;
  // The current element carries path_list: the picture, attributes and transform still come back.
  const std::string text = projecttest::WrittenElement(current, png.get());
  ASSERT_NE(text.find("<path_list"), std::string::npos);
  CDW_KoltVrunV2Layout format(0);
  CDW_KoltObjectImage read;
  EXPECT_TRUE(V2ImageRead(format, text, read));
  EXPECT_TRUE(imagetest::SameImage(*png, read));
}

}  // namespace
