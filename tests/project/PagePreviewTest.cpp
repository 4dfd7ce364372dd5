// The framed page picture: background, rounded frame, white field and the page's objects fitted
// inside it; saved as a project's preview with write flag kVrunSavePagePreview.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImagePng.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "draw/CDW_DrawContext.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/PagePreview.h"
#include "tests/project/ProjectTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/undo/UndoTestSupport.h"

namespace {

// The channels are int rather than unsigned char, so that a failed comparison prints numbers; a
// stream would write unsigned char values as characters.
struct PreviewRgb {
  int r, g, b;
  bool operator==(const PreviewRgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream& operator<<(std::ostream& out, const PreviewRgb& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Steps down by the row size, which may include padding, and across by the bytes per pixel: at 32
// bits, x = 120 lies 480 bytes into the row. An alpha byte is ignored. Coordinates are not
// checked, so they must lie inside the image.
PreviewRgb PreviewPixel(const CDW_Image& image, int x, int y) {
  const unsigned char* p = image.GetPixels() + y * image.GetRowBytes() + x * (image.GetBitsPerPixel() / 8);
  return {p[0], p[1], p[2]};
}

// A page with one filled square in the middle of the mat.
void PreviewAddPage(TDW_KoltDocument& document) {
  auto* page = new TDW_KoltPage(&document);
  // A failed ASSERT leaves just this helper, and the calling test goes on with whatever the
  // document holds by then.
  ASSERT_TRUE(document.AddPage(page));
  auto* shape = new CDW_KoltObjectShape;
  projecttest::AddSquare(shape, 300, 300, 200);
  shape->SetMatrix(TDW_Matrix3x3(), kTransformStore);
  shape->SetFillType(kFillColor);
  // Black stands out against the white field, so the tests can tell whether the square was drawn.
  shape->SetFillColor(0x000000);
  ASSERT_TRUE(page->AddObject(shape, 1, nullptr));
}

class PagePreviewTest : public kolt::test::UndoEnvironmentTest {};

TEST_F(PagePreviewTest, FramedPictureShowsTheChosenPage) {
  TDW_KoltDocument document;
  PreviewAddPage(document);
  const PreviewRgb background{0xdb, 0xf8, 0xff}, frame{0xea, 0xda, 0xc3}, white{255, 255, 255};
  struct Case {
    const char* label;
    int pageIndex;
    bool objectShown;
  };
  // The document has one page, so 1 and -1 fall just outside the valid range on either side.
  // Rendering must still succeed there and draw the frame with an empty field.
  const Case cases[] = {{"the first page", 0, true}, {"no such page", 1, false}, {"a negative index", -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CDW_DrawContext context;
    ASSERT_TRUE(context.Create(240, 240, 1));
    EXPECT_TRUE(RenderPagePreview(TDW_PagePreviewStyle(), &document, c.pageIndex, context));
    std::unique_ptr<CDW_Image> image(context.ToImage());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PreviewPixel(*image, 0, 0), background) << "outside the rounded corner";
    EXPECT_EQ(PreviewPixel(*image, 120, 2), frame) << "the frame above the field";
    EXPECT_EQ(PreviewPixel(*image, 10, 120), white) << "the field's edge";
    // Compares two truth values: the middle must be white exactly when no object is expected. It
    // does not insist on black.
    EXPECT_EQ(PreviewPixel(*image, 120, 120) == white, !c.objectShown) << "the page's square fills the middle";
  }

  // Without a surface nothing can be drawn.
  CDW_DrawContext none;
  // Create was never called on this context, so it has no surface and the call has to return
  // false.
  EXPECT_FALSE(RenderPagePreview(TDW_PagePreviewStyle(), &document, 0, none));
  // An unframed style leaves the corners to the page.
  CDW_DrawContext plain;
  ASSERT_TRUE(plain.Create(100, 100, 1));
  TDW_PagePreviewStyle unframed;
  unframed.framed = false;
  EXPECT_TRUE(RenderPagePreview(unframed, &document, 0, plain));
  std::unique_ptr<CDW_Image> image(plain.ToImage());
  EXPECT_NE(PreviewPixel(*image, 0, 0), background);
}

TEST_F(PagePreviewTest, PagePreviewFlagSavesThePagePicture) {
  TDW_KoltDocument document;
  PreviewAddPage(document);
  kolt::test::TempDir folder;
  struct Case {
    int flags;
    bool framed;
  };
  const Case cases[] = {{kVrunSavePagePreview, true}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // Both cases write to the same path, so the second save must replace the framed preview left
    // by the first.
    const std::string path = folder.File("preview.vrun4");
    CDW_KoltVrunV4 writer;
    ASSERT_TRUE(writer.Write(CDW_FilePath(path.c_str()), &document, c.flags));
    EXPECT_EQ(writer.GetStatus(), CDW_KoltVrun::kStatusOk);
    CDW_KoltVrun reader;
    CDW_ImagePng preview;
    ASSERT_TRUE(reader.ReadPreview(CDW_FilePath(path.c_str()), preview));
    EXPECT_LE(preview.GetWidth(), 240);
    EXPECT_LE(preview.GetHeight(), 240);
    // The background colour in the corner appears just with the frame, so this pixel tells the two
    // pictures apart. PNG is lossless, which allows an exact comparison after the round trip
    // through the file.
    const bool framedCorner = PreviewPixel(preview, 0, 0) == PreviewRgb{0xdb, 0xf8, 0xff};
    EXPECT_EQ(framedCorner, c.framed);
  }
}

}  // namespace
