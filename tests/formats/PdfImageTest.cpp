// Image XObjects: samples of every depth and colour space into 24-bit pixels, and the lookups of
// Indexed images by reference or written into the image.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/TDW_ColorValue.h"
#include "formats/pdf/TDW_PdfImage.h"
#include "tests/formats/PdfTestSupport.h"

namespace pdf_image_test {

using kolt::test::pdf::FlateStream;
using kolt::test::pdf::LoadedPage;
using kolt::test::pdf::SinglePagePdf;
using kolt::test::pdf::Stream;
using Bytes = std::vector<unsigned char>;

// One row: raw samples as they would come out of a stream, and the 24-bit pixels they must turn
// into. An empty rgb stands for a refusal, where ConvertSamples returns null.
struct SampleCase {
  const char* name;
  const char* space;  // a colour space resource /CS0
  int width, height, bits;
  // Samples are packed from the high bit down, and each row starts on a new byte.
  Bytes samples;
  Bytes rgb;  // expected pixels, empty when refused
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }

class PdfImageSamples : public testing::TestWithParam<SampleCase> {};

TEST_P(PdfImageSamples, Convert) {
  const SampleCase& c = GetParam();
  LoadedPage page(SinglePagePdf("", std::string("<< /ColorSpace << /CS0 ") + c.space + " >> >>"));
  TDW_PdfImage image(&page.context);
  // The colour space and the size have to be set before ConvertSamples, which receives nothing but
  // the raw bytes and takes the component count, depth and row length from the image.
  image.ColorSpace().LoadByName("CS0", &page.document);
  image.SetSize(c.width, c.height, c.bits);
  // The caller owns the returned picture, hence the unique_ptr.
  std::unique_ptr<CDW_Image> picture(image.ConvertSamples(c.samples));
  if (c.rgb.empty()) {
    EXPECT_EQ(picture, nullptr);
    return;
  }
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->GetBitsPerPixel(), 24);
  const unsigned char* p = picture->GetPixels();
  // The whole buffer is compared, so rows must follow each other without padding: the 3 by 2
  // picture has exactly 18 bytes.
  EXPECT_EQ(Bytes(p, p + picture->GetByteLength()), c.rgb);
}

// The expected black is taken from CmykToRgb, so the row follows that conversion and does not
// assume that full black ink becomes 0, 0, 0.
Bytes CmykBlack() {
  TDW_RgbColor c = CmykToRgb(0, 0, 0, 1);
  // Adding 0.5 before the cast rounds to the nearest byte, so 0.5 becomes 128. The value must lie
  // between 0 and 1 to fit.
  auto b = [](double v) { return static_cast<unsigned char>(v * 255.0 + 0.5); };
  return {b(c.red), b(c.green), b(c.blue)};
}

// Lower depths are scaled to the full byte range. The two-bit byte 00011011 holds 0, 1, 2, 3,
// which times 85 gives 0, 85, 170, 255; the four-bit samples F, 0, 8 times 17 give 255, 0, 136. In
// Indexed4 the bytes 01 00 hold the indexes 0, 1, 0 and one unused half byte. Index 0xFE is
// limited to the highest entry, 1. ShortDataIsRefused supplies 9 of the 12 bytes it needs.
INSTANTIATE_TEST_SUITE_P(
    Table, PdfImageSamples,
    testing::Values(
        SampleCase{"RgbRedBlue", "/DeviceRGB", 2, 1, 8, {0xFF, 0, 0, 0, 0, 0xFF}, {0xFF, 0, 0, 0, 0, 0xFF}},
        SampleCase{"CmykBlack", "/DeviceCMYK", 1, 1, 8, {0, 0, 0, 0xFF}, CmykBlack()},
        SampleCase{"Gray8", "/DeviceGray", 2, 1, 8, {0x00, 0x80}, {0, 0, 0, 0x80, 0x80, 0x80}},
        SampleCase{"Gray16TakesHighBytes",
                   "/DeviceGray",
                   2,
                   1,
                   16,
                   {0x12, 0x34, 0xAB, 0xCD},
                   {0x12, 0x12, 0x12, 0xAB, 0xAB, 0xAB}},
        SampleCase{"Gray1RowsPadToBytes",
                   "/DeviceGray",
                   3,
                   2,
                   1,
                   {0b10100000, 0b01000000},
                   {255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0}},
        SampleCase{"Gray2",
                   "/DeviceGray",
                   4,
                   1,
                   2,
                   {0b00011011},
                   {0, 0, 0, 85, 85, 85, 170, 170, 170, 255, 255, 255}},
        SampleCase{"Rgb4", "/DeviceRGB", 1, 1, 4, {0xF0, 0x80}, {255, 0, 136}},
        SampleCase{"Indexed4",
                   "[/Indexed /DeviceRGB 1 <00FF00FF0000>]",
                   3,
                   1,
                   4,
                   {0x01, 0x00},
                   {0, 0xFF, 0, 0xFF, 0, 0, 0, 0xFF, 0}},
        SampleCase{"IndexedAboveHivalTakesTheLastEntry",
                   "[/Indexed /DeviceRGB 1 <00FF00FF0000>]",
                   1,
                   1,
                   8,
                   {0xFE},
                   {0xFF, 0, 0}},
        SampleCase{"ShortDataIsRefused", "/DeviceRGB", 2, 2, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}},
        SampleCase{"SeparationIsRefused", "[/Separation /Spot /DeviceGray << >>]", 1, 1, 8, {0}, {}},
        SampleCase{"OddDepthIsRefused", "/DeviceGray", 1, 1, 3, {0}, {}}),
    [](const testing::TestParamInfo<SampleCase>& info) { return std::string(info.param.name); });

// Records the pixels of every picture that reaches the page's Image callback into pictures.
void CollectPictures(LoadedPage& page, std::vector<Bytes>& pictures) {
  // The callback captures nothing, so it reaches its target through this static pointer. Each call
  // redirects it, which means one collection at a time, and pictures must outlive the run.
  static std::vector<Bytes>* sink;
  sink = &pictures;
  page.context.Image = [](TDW_PdfImage* image, void*) {
    const CDW_Image* p = image->GetPicture();
    // The pixels are copied during the callback, so the results do not depend on how long the
    // image lives.
    sink->emplace_back(p->GetPixels(), p->GetPixels() + p->GetByteLength());
  };
}

// Whole image XObjects through Do, recording what reaches the Image callback.
std::vector<Bytes> DrawnPictures(const std::string& bytes) {
  LoadedPage page(bytes);
  std::vector<Bytes> pictures;
  CollectPictures(page, pictures);
  // The callback is installed before this runs. An image that is refused does not reach it, and
  // the returned list is then empty.
  page.Run("/Im0 Do");
  return pictures;
}

std::string ImagePage(const std::string& entries, const std::string& data,
                      std::vector<std::string> extra = {}) {
  // Inserting at the front makes the image object 5, the number that /Im0 refers to. The caller's
  // extra objects move to 6 and up.
  extra.insert(extra.begin(), Stream("/Type /XObject /Subtype /Image " + entries, data));
  return SinglePagePdf("", "<< /XObject << /Im0 5 0 R >> >>", extra);
}

TEST(PdfImage, IndexedLookupsByReferenceOrWrittenIn) {
  // The explicit length is needed because the first byte is zero; a string built from the bare
  // literal would be empty.
  const std::string lookup("\x00\xFF\x00\xFF\x00\x00", 6);
  const std::string samples("\x00\x01", 2);
  const Bytes greenRed = {0, 0xFF, 0, 0xFF, 0, 0};
  const std::string common = "/Width 2 /Height 1 /BitsPerComponent 8 ";
  // The chain under test runs from the image to object 6, the Indexed space, and from there to
  // object 7, a deflated stream with the lookup.
  EXPECT_EQ(DrawnPictures(ImagePage(common + "/ColorSpace 6 0 R", samples,
                                    {"[/Indexed /DeviceRGB 1 7 0 R]", FlateStream("", lookup)})),
            std::vector<Bytes>{greenRed});
  EXPECT_EQ(DrawnPictures(ImagePage(common + "/ColorSpace [/Indexed /DeviceRGB 1 <00FF00FF0000>]", samples)),
            std::vector<Bytes>{greenRed});
}

// ICC-based images take N components per pixel through their profile.
TEST(PdfImage, IccBasedSamplesGoThroughTheProfile) {
  cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.0);
  // One profile for each component count, 1 and 3. The gray profile takes a copy of the curve, so
  // the curve can be freed as soon as both profiles exist.
  const std::pair<int, cmsHPROFILE> profiles[] = {{1, cmsCreateGrayProfile(cmsD50_xyY(), curve)},
                                                  {3, cmsCreate_sRGBProfile()}};
  cmsFreeToneCurve(curve);
  for (const auto& [n, profile] : profiles) {
    SCOPED_TRACE(n);
    cmsUInt32Number size = 0;
    // Called without a buffer, this reports the size needed; the second call fills the string of
    // that size.
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::string bytes(size, '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    LoadedPage page(SinglePagePdf("", "<< /ColorSpace << /CS0 [/ICCBased 5 0 R] >> >>",
                                  {Stream("/N " + std::to_string(n), bytes)}));
    TDW_PdfImage image(&page.context);
    ASSERT_TRUE(image.ColorSpace().LoadByName("CS0", &page.document));
    image.SetSize(2, 1, 8);
    // Two pixels of n samples each, the first all 0 and the second all 0xFF. For n = 3 that is 0,
    // 0, 0, 255, 255, 255. Black and white have to come out exactly whichever profile is used.
    Bytes samples(2 * n, 0);
    std::fill(samples.begin() + n, samples.end(), 0xFF);
    std::unique_ptr<CDW_Image> picture(image.ConvertSamples(samples));
    ASSERT_NE(picture, nullptr);
    const unsigned char* p = picture->GetPixels();
    EXPECT_EQ(Bytes(p, p + 6), (Bytes{0, 0, 0, 0xFF, 0xFF, 0xFF}));
  }
}

TEST(PdfImage, DeflatedSamplesAndRefusedImages) {
  const std::string gray = "/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray";
  LoadedPage page(
      SinglePagePdf("", "<< /XObject << /Im0 5 0 R >> >>",
                    {FlateStream("/Type /XObject /Subtype /Image " + gray, std::string("\x10\x20", 2))}));
  TDW_PdfImage image(&page.context);
  ASSERT_TRUE(image.Load(page.context.resources.FindXObject("Im0"), &page.document));
  EXPECT_EQ(image.GetFilter(), "FlateDecode");
  // In turn: a mask with a JPEG filter, a mask whose two rows of 16 pixels need 4 bytes but get 1,
  // an image without a width, one that is far too large, and one with a negative width. For the
  // first, one raw byte would have been enough, so lack of data is not what refuses it.
  for (const std::string& entries :
       {std::string("/Width 1 /Height 1 /ImageMask true /Filter /DCTDecode"),
        std::string("/Width 16 /Height 2 /ImageMask true"), std::string("/Height 1 /ColorSpace /DeviceGray"),
        std::string("/Width 100000 /Height 100000 /BitsPerComponent 8 /ColorSpace /DeviceRGB"),
        std::string("/Width -3 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB")}) {
    SCOPED_TRACE(entries);
    EXPECT_TRUE(DrawnPictures(ImagePage(entries, "\x01")).empty());
  }
}

// Inline images, read by the interpreter's lexer and by the library's tokenizer alike: keys,
// colour spaces and filters abbreviated or in full, a lookup written in, a mask (opaque black where
// its samples are 0, or 1 under Decode [1 0]); the operators after EI still run.
TEST(PdfImage, InlineImagesThroughEitherLexer) {
  struct Case {
    std::string image;
    Bytes pixels;
  };
  // The first image is built with an explicit length because its first sample is a zero byte. In
  // the Indexed image, the data 01 00 picks red and then green. The masks give four bytes per
  // pixel: 0x40 starts with the bits 0, 1, 0, so the outer two pixels are opaque, and under Decode
  // [1 0] the middle one is.
  const std::vector<Case> cases = {
      {std::string("BI /W 2 /H 1 /CS /G /BPC 8 ID \x00\xFF\nEI", 36), {0, 0, 0, 255, 255, 255}},
      {"BI /Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /ASCIIHexDecode "
       "ID FF8000> EI",
       {255, 128, 0}},
      {"BI /W 2 /H 1 /CS [/I /RGB 1 (\\000\\377\\000\\377\\000\\000)] /BPC 8 /F [/AHx] ID 0100> EI",
       {255, 0, 0, 0, 255, 0}},
      {"BI /IM true /W 3 /H 1 ID \x40\nEI", {0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 255}},
      {"BI /IM true /W 3 /H 1 /D [1 0] /F /AHx ID 40> EI", {0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Both readers must deliver the same pixels from the same text, so a case has one expected
    // result.
    for (bool library : {false, true}) {
      SCOPED_TRACE(c.image + (library ? ", library tokenizer" : ", own lexer"));
      LoadedPage page(SinglePagePdf(""));
      std::vector<Bytes> pictures;
      CollectPictures(page, pictures);
      // Static so that the callback below can count without capturing anything. It keeps its value
      // between passes and is therefore reset each time.
      static int moves;
      moves = 0;
      // Counts a move to exactly 3, 4. If the reader stopped too early or too late at EI, the
      // operands would be lost or changed and the count would stay at 0.
      page.context.MoveTo = [](double x, double y, void*) { moves += x == 3 && y == 4; };
      ASSERT_TRUE(page.Run(c.image + " 3 4 m", 0, 0, library));
      EXPECT_EQ(pictures, std::vector<Bytes>{c.pixels});
      EXPECT_EQ(moves, 1);
    }
  }
}

}  // namespace pdf_image_test
