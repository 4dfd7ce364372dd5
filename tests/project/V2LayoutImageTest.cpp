// The image element of the version-2 layout: the current element with the layout's attribute list
// and an outlines child; the picture and its placement come back from both classes that keep it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ImageElementTestSupport.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlReader.h"
#include "base/xml/CDW_XmlWriterMemory.h"
#include "project/CDW_KoltVrunV2Layout.h"
#include "project/CDW_KoltVrunV4.h"

using imagetest::ImageElementTest;

namespace {

class V2ImageVersion3Layout : public CDW_KoltVrunV2Layout {
 public:
  V2ImageVersion3Layout() : CDW_KoltVrunV2Layout(0) { layoutGeneration_ = kGeneration3; }
};

std::string V2ImageWrite(CDW_KoltVrun& format, CDW_KoltObject* object) {
  CDW_XmlWriterMemory writer;
  TDW_XmlFileOptions options;
  InitXmlFileOptions(options);
  options.header = false;
  EXPECT_TRUE(writer.OpenMemory(options));
  format.WriteObject(object, writer);
  // Close adds the document's end text: only what the format wrote is kept.
  const std::size_t length = static_cast<std::size_t>(writer.GetLength());
  EXPECT_TRUE(writer.Close());
  return std::string(writer.GetBuffer(), length);
}

bool V2ImageRead(CDW_KoltVrun& format, const std::string& text, CDW_KoltObjectImage& image) {
  CDW_XmlReader reader;
  CDW_XmlNode root;
  if (!reader.LoadMemory(text.data(), static_cast<int>(text.size())) || !reader.GetRoot(root)) return false;
  return format.ReadObject(&image, root);
}

TEST_F(ImageElementTest, Version2LayoutImagesReopenEqualInBothClasses) {
  std::unique_ptr<CDW_KoltObjectImage> png(MakePngImage(9, 7, 4));
  std::unique_ptr<CDW_KoltObjectImage> jpeg(MakeJpegImage(12, 10, "photo.jpg"));
  for (CDW_KoltObjectImage* image : {png.get(), jpeg.get()}) {
    CDW_KoltVrunV4 current;
    const std::string reference = V2ImageWrite(current, image);
    for (bool version3 : {false, true}) {
      SCOPED_TRACE(version3 ? "version 3" : "version 2");
      std::unique_ptr<CDW_KoltVrunV2Layout> format =
          version3 ? std::unique_ptr<CDW_KoltVrunV2Layout>(new V2ImageVersion3Layout)
                   : std::make_unique<CDW_KoltVrunV2Layout>(0);
      const std::string text = V2ImageWrite(*format, image);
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
  const std::string text = V2ImageWrite(current, png.get());
  ASSERT_NE(text.find("<path_list"), std::string::npos);
  CDW_KoltVrunV2Layout format(0);
  CDW_KoltObjectImage read;
  EXPECT_TRUE(V2ImageRead(format, text, read));
  EXPECT_TRUE(imagetest::SameImage(*png, read));
}

}  // namespace
