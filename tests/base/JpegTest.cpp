/*
 * Builds small JPEG files in memory and checks what the decoder, encoder, file writer and ICC
 * transform make of them. Most tests fill a recipe, let the fixture turn it into a file, decode it
 * through Decode and compare single pixels through ExpectPixel, with a tolerance because JPEG is
 * lossy. The CMYK tests compute their expected colours either from a simple ink formula or by
 * running lcms2 over the same generated profile. The tests for broken input edit finished files:
 * Segments finds the markers, and the helpers built on it change the frame size or cut the scan,
 * so the rest of the file stays well formed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <lcms2.h>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_ImageJpg.h"
#include "base/image/TDW_IccTransform.h"
#include "tests/support/JpegFixture.h"
#include "tests/support/TempDir.h"

namespace {

using Bytes = std::vector<unsigned char>;

// What the fixture writer puts into a JPEG; pixels are packed samples of `components` each.


// A 16 x 8 picture: the left 8 x 8 block one sample, the right block another.
Bytes TwoBlocks(const Bytes& left, const Bytes& right) {
  Bytes out;
  for (int y = 0; y < 8; ++y) {
    // The length of left and right sets the number of components, so both must match the recipe's
    // count. The colour changes at x = 8, on the edge of JPEG's 8 x 8 blocks, which keeps each
    // luminance block flat and the expected values predictable.
    for (int x = 0; x < 16; ++x) out.insert(out.end(), x < 8 ? left.begin() : right.begin(), x < 8 ? left.end() : right.end());
  }
  return out;
}

// Passes the explicit length, so zero bytes inside the JPEG data do not end it early.
bool Decode(CDW_ImageJpg& image, const std::string& data) {
  return image.DecodeFromMemory(reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

// Expects the pixel at (x, y) to be within `fuzz` of each expected channel.
void ExpectPixel(const CDW_Image& image, int x, int y, const Bytes& expected, int fuzz, const std::string& what) {
  const int step = image.GetBitsPerPixel() / 8;
  // A fatal assertion in a helper leaves only the helper, but it still keeps the loop below from
  // reading past the end of expected.
  ASSERT_EQ(static_cast<std::size_t>(step), expected.size()) << what;
  // Rows are stepped by GetRowBytes rather than width times step, so the lookup does not depend on
  // rows being packed.
  const unsigned char* p = image.GetPixels() + static_cast<std::size_t>(y) * image.GetRowBytes() + static_cast<std::size_t>(x) * step;
  for (int c = 0; c < step; ++c) {
    EXPECT_NEAR(p[c], expected[static_cast<std::size_t>(c)], fuzz)
        << what << ": pixel (" << x << "," << y << ") channel " << c;
  }
}

// Grey input comes out as 24-bit pixels with three equal channels. One image object takes all
// three decodes, so each must fully replace the result of the one before.
TEST(JpegTest, GreyAndRgbPictures) {
  kolt::test::JpegRecipe grey{16, 8, 1, JCS_GRAYSCALE, TwoBlocks({30}, {220})};
  CDW_ImageJpg image;
  ASSERT_TRUE(Decode(image, kolt::test::MakeJpeg(grey)));
  EXPECT_EQ(image.GetBitsPerPixel(), 24);
  EXPECT_EQ(image.GetWidth(), 16);
  ExpectPixel(image, 3, 3, {30, 30, 30}, 1, "grey left");
  ExpectPixel(image, 12, 5, {220, 220, 220}, 1, "grey right");

  for (bool progressive : {false, true}) {
    kolt::test::JpegRecipe rgb{16, 8, 3, JCS_RGB, TwoBlocks({200, 30, 60}, {10, 120, 250})};
    rgb.progressive = progressive;
    ASSERT_TRUE(Decode(image, kolt::test::MakeJpeg(rgb)));
    EXPECT_EQ(image.GetErrorCode(), 0);
    ExpectPixel(image, 4, 4, {200, 30, 60}, 3, "rgb left");
    ExpectPixel(image, 11, 2, {10, 120, 250}, 3, "rgb right");
  }
}

TEST(JpegTest, CmykWithoutProfileUsesThePlainFormula) {
  CDW_ImageJpg image;
  // With the Adobe marker 255 means no ink, so 255, 255, 255, 0 is full black ink alone. The
  // fourth output channel is alpha and stays 255.
  kolt::test::JpegRecipe adobe{16, 8, 4, JCS_CMYK, TwoBlocks({255, 255, 255, 255}, {255, 255, 255, 0})};
  ASSERT_TRUE(Decode(image, kolt::test::MakeJpeg(adobe)));
  EXPECT_EQ(image.GetBitsPerPixel(), 32);
  ExpectPixel(image, 2, 2, {255, 255, 255, 255}, 1, "Adobe no ink");
  ExpectPixel(image, 13, 2, {0, 0, 0, 255}, 1, "Adobe black ink");

  // Without the Adobe marker 0 means no ink, and each channel is 255 - ink - black: 255 - 0 - 50 =
  // 205, 255 - 100 - 50 = 105 and 255 - 200 - 50 = 5.
  kolt::test::JpegRecipe plain{16, 8, 4, JCS_CMYK, TwoBlocks({0, 100, 200, 50}, {0, 0, 0, 255})};
  plain.adobe = false;
  ASSERT_TRUE(Decode(image, kolt::test::MakeJpeg(plain)));
  ExpectPixel(image, 2, 2, {205, 105, 5, 255}, 2, "plain");
  ExpectPixel(image, 13, 2, {0, 0, 0, 255}, 1, "plain black");
}

// A small CMYK input profile made with lcms2: a 2-point grid from CMYK corners to Lab. No ink maps
// to L* 80, so its result cannot be mistaken for the plain formula's white.
Bytes MakeCmykProfile() {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  // A version 4 profile makes lcms2 write the table as lutAtoB and fixes the Lab encoding used for
  // the grid values below.
  cmsSetProfileVersion(profile, 4.3);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, cmsSigCmykData);
  cmsSetPCS(profile, cmsSigLabData);
  cmsUInt16Number table[16 * 3];
  for (int corner = 0; corner < 16; ++corner) {
    // The first ink is the highest bit because lcms2 expects the first input channel to vary
    // slowest in the grid. Corner 5 is binary 0101, so magenta and black are on: L* = 80 - 15 - 60
    // = 5, a* = 40, b* = 0.
    const int c = corner >> 3 & 1, m = corner >> 2 & 1, y = corner >> 1 & 1, k = corner & 1;
    // All four inks would give 80 - 45 - 60 = -25. The clamp keeps the conversion to an unsigned
    // number below defined.
    const double lightness = std::max(0.0, 80.0 - 15 * (c + m + y) - 60 * k);
    const double a = 40.0 * m - 30.0 * c;
    const double b = 50.0 * y - 20.0 * c;
    // L* from 0 to 100 is spread over 0 to 65535, while a* and b* are shifted by 128 and scaled by
    // 257, so a neutral 0 is stored as 32896.
    table[corner * 3 + 0] = static_cast<cmsUInt16Number>(lightness * 65535.0 / 100.0);
    table[corner * 3 + 1] = static_cast<cmsUInt16Number>((a + 128.0) * 257.0);
    table[corner * 3 + 2] = static_cast<cmsUInt16Number>((b + 128.0) * 257.0);
  }
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
  // Identity curves around the grid, as the lutAtoB type wants them.
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocCLut16bit(nullptr, 2, 4, 3, table));
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
  cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  // cmsWriteTag keeps its own copy of the pipeline, so this one still has to be freed here.
  cmsPipelineFree(pipeline);
  cmsUInt32Number size = 0;
  // The first call, without a buffer, only reports the size needed; the second one fills the
  // buffer.
  cmsSaveProfileToMem(profile, nullptr, &size);
  Bytes out(size);
  cmsSaveProfileToMem(profile, out.data(), &size);
  cmsCloseProfile(profile);
  return out;
}

// What lcms2 itself makes of one CMYK sample through the profile.
Bytes ThroughProfile(const Bytes& profile, const Bytes& cmyk) {
  // Using lcms2 directly gives the CMYK test a reference that does not depend on the decoder's own
  // conversion code.
  cmsHPROFILE input = cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHTRANSFORM transform = cmsCreateTransform(input, TYPE_CMYK_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
  // The vector starts as zeros, so black is returned if no transform can be made.
  Bytes rgb(3);
  if (transform) cmsDoTransform(transform, cmyk.data(), rgb.data(), 1);
  if (transform) cmsDeleteTransform(transform);
  cmsCloseProfile(input);
  cmsCloseProfile(srgb);
  return rgb;
}

// Builds the body of an APP2 marker holding one piece of an ICC profile: a 12-byte signature with
// its closing zero, the piece's number counted from 1, the number of pieces, then profile bytes
// from `from` up to but not including `to`.
Bytes IccMarker(int sequence, int count, const Bytes& profile, std::size_t from, std::size_t to) {
  Bytes marker = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
  marker.push_back(static_cast<unsigned char>(sequence));
  marker.push_back(static_cast<unsigned char>(count));
  marker.insert(marker.end(), profile.begin() + static_cast<long>(from), profile.begin() + static_cast<long>(to));
  return marker;
}

// A profile is used only when its pieces form one complete set, whatever their order in the file.
// Otherwise the picture must still decode, with the plain formula's colours.
TEST(JpegTest, CmykThroughTheEmbeddedProfile) {
  const Bytes profile = MakeCmykProfile();
  ASSERT_FALSE(profile.empty());
  const std::size_t half = profile.size() / 2;
  // Not paper white: lcms2 maps no ink to white exactly, as the formula does.
  const Bytes inkLeft = {30, 0, 0, 0};
  const Bytes inkRight = {40, 200, 150, 30};
  Bytes left = ThroughProfile(profile, inkLeft);
  Bytes right = ThroughProfile(profile, inkRight);
  left.push_back(255);
  right.push_back(255);
  ASSERT_LT(left[1], 230);  // the profile, not the formula's 225, 255, 255

  struct Case {
    const char* name;
    std::vector<Bytes> markers;
    bool profileUsed;
  };
  // In the 1, 2, 2 of 3 case the number of markers agrees with the declared count, so counting
  // alone would accept it; only the repeated 2 and the absent 3 give it away. The last case is
  // framed correctly but holds no profile.
  const Case cases[] = {
      {"one marker", {IccMarker(1, 1, profile, 0, profile.size())}, true},
      {"two markers out of order", {IccMarker(2, 2, profile, half, profile.size()), IccMarker(1, 2, profile, 0, half)}, true},
      {"sequence 1, 2, 2 of 3", {IccMarker(1, 3, profile, 0, half), IccMarker(2, 3, profile, half, profile.size()),
                                 IccMarker(2, 3, profile, half, profile.size())}, false},
      {"sequence 2 missing", {IccMarker(1, 2, profile, 0, half)}, false},
      {"sequence 0", {IccMarker(0, 1, profile, 0, profile.size())}, false},
      {"counts differ", {IccMarker(1, 2, profile, 0, half), IccMarker(2, 3, profile, half, profile.size())}, false},
      {"not a profile", {IccMarker(1, 1, Bytes(200, 0x41), 0, 200)}, false},
  };
  for (bool adobe : {false, true}) {
    // Adobe files store inverted samples.
    auto stored = [adobe](const Bytes& ink) {
      // Inverting the samples here means both kinds of file describe the same ink, so the expected
      // colours below do not depend on adobe.
      Bytes out = ink;
      if (adobe) {
        for (unsigned char& v : out) v = static_cast<unsigned char>(255 - v);
      }
      return out;
    };
    for (const Case& c : cases) {
      kolt::test::JpegRecipe fixture{16, 8, 4, JCS_CMYK, TwoBlocks(stored(inkLeft), stored(inkRight))};
      fixture.adobe = adobe;
      fixture.app2 = c.markers;
      CDW_ImageJpg image;
      ASSERT_TRUE(Decode(image, kolt::test::MakeJpeg(fixture))) << c.name;
      const std::string what = std::string(c.name) + (adobe ? " (Adobe)" : "");
      if (c.profileUsed) {
        ExpectPixel(image, 3, 3, left, 3, what);
        ExpectPixel(image, 12, 3, right, 3, what);
      } else {
        // These are the formula's values: 255 - 30 = 225 for the left ink, and 255 - 40 - 30 =
        // 185, 255 - 200 - 30 = 25 and 255 - 150 - 30 = 75 for the right.
        ExpectPixel(image, 3, 3, {225, 255, 255, 255}, 2, what);
        ExpectPixel(image, 12, 3, {185, 25, 75, 255}, 3, what);
      }
    }
  }
}

TEST(JpegTest, IccTransformFallback) {
  TDW_IccTransform transform;
  // The fallback formula covers CMYK to RGB only, so without a profile this pair gets no
  // transform.
  EXPECT_FALSE(transform.CreateTransform(TDW_IccTransform::kRgb8, TDW_IccTransform::kRgb8));
  EXPECT_FALSE(transform.OpenProfile("junk", 4));
  ASSERT_TRUE(transform.CreateTransform(TDW_IccTransform::kCmyk8, TDW_IccTransform::kRgb8));
  EXPECT_TRUE(transform.UsesFallback());
  // The second pixel shows the clamp: 255 - 100 - 200 is negative and becomes 0, while the other
  // channels give 255 - 50 - 200 = 5 and 255 - 0 - 200 = 55.
  const unsigned char cmyk[] = {0, 0, 0, 0, 100, 50, 0, 200, 10, 20, 30, 40};
  unsigned char rgb[9] = {};
  transform.Convert(cmyk, rgb, 3);
  EXPECT_EQ(Bytes(rgb, rgb + 9), (Bytes{255, 255, 255, 0, 5, 55, 205, 195, 185}));

  const Bytes profile = MakeCmykProfile();
  // The same object is used again, so opening a real profile must replace the fallback set up
  // above.
  ASSERT_TRUE(transform.OpenProfile(profile.data(), profile.size()));
  ASSERT_TRUE(transform.CreateTransform(TDW_IccTransform::kCmyk8, TDW_IccTransform::kRgb8));
  EXPECT_FALSE(transform.UsesFallback());
  // A CMYK profile cannot convert grey: no transform and no fallback.
  EXPECT_FALSE(transform.CreateTransform(TDW_IccTransform::kGrey8, TDW_IccTransform::kRgb8));
  transform.Release();
}

TEST(JpegTest, DamagedDataFailsWithAnErrorCode) {
  CDW_ImageJpg image;
  EXPECT_FALSE(Decode(image, "GIF89a, not a JPEG"));
  // libjpeg's own error code comes through unchanged: the data does not begin with the start
  // marker FF D8.
  EXPECT_EQ(image.GetErrorCode(), JERR_NO_SOI);
  EXPECT_FALSE(image.DecodeFromMemory(nullptr, 10));
  EXPECT_FALSE(Decode(image, ""));

  Bytes noise(24 * 16 * 3);
  // Uneven samples give the scan many coefficients, so the cuts and flipped bytes below hit real
  // coded data.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<unsigned char>(i * 37 + i / 7);
  for (bool progressive : {false, true}) {
    kolt::test::JpegRecipe fixture{24, 16, 3, JCS_RGB, noise};
    fixture.progressive = progressive;
    const std::string file = kolt::test::MakeJpeg(fixture);
    ASSERT_TRUE(Decode(image, file));
    // Each proper prefix must fail, including the longest one, which lacks only the last byte of
    // the end marker.
    for (std::size_t length = 1; length < file.size(); ++length) {
      EXPECT_FALSE(Decode(image, file.substr(0, length))) << length << (progressive ? " progressive" : "");
    }
    // Any damaged byte: an error result or a whole image, never a crash.
    for (std::size_t i = 2; i < file.size(); ++i) {
      std::string damaged = file;
      // XOR with a nonzero constant changes the byte whatever its value. The loop starts at 2 to
      // keep the start marker intact.
      damaged[i] = static_cast<char>(damaged[i] ^ 0xA5);
      if (Decode(image, damaged)) {
        EXPECT_EQ(image.GetByteLength(), image.GetWidth() * image.GetHeight() * image.GetBitsPerPixel() / 8);
      }
    }
  }
  // A header claiming 65000 x 65000 pixels is refused before anything is allocated for it.
  std::string huge = kolt::test::MakeJpeg(kolt::test::JpegRecipe(16, 8, 3, JCS_RGB, Bytes(16 * 8 * 3, 9)));
  // FF C0 opens a baseline frame header. Two length bytes and one precision byte follow, then the
  // height at +5 and the width at +7, high byte first: 0xFDE8 is 65000.
  const std::size_t sof = huge.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  huge[sof + 5] = huge[sof + 7] = static_cast<char>(0xFD);
  huge[sof + 6] = huge[sof + 8] = static_cast<char>(0xE8);
  EXPECT_FALSE(Decode(image, huge));
  EXPECT_EQ(image.GetErrorCode(), CDW_ImageJpg::kErrorSizeBeyondLimits);

  // Two components are neither grey, colour nor CMYK.
  EXPECT_FALSE(Decode(image, kolt::test::MakeJpeg(kolt::test::JpegRecipe(16, 8, 2, JCS_UNKNOWN, Bytes(16 * 8 * 2, 90)))));
  EXPECT_EQ(image.GetErrorCode(), CDW_ImageJpg::kErrorUnsupportedColours);
}

// Where the segments of a JPEG file start: the offset of each marker's FF byte and of the first
// byte after the segment's header (for SOS, where the scan's data begins).
struct Segment {
  std::size_t marker;
  std::size_t body;
  // The marker's second byte, such as 0xDA for the start of a scan.
  int code;
};

std::vector<Segment> Segments(const std::string& file) {
  std::vector<Segment> out;
  // Skips the start marker, which has no length field.
  std::size_t at = 2;
  while (at + 4 <= file.size()) {
    if (static_cast<unsigned char>(file[at]) != 0xFF) {
      ++at;  // scan data
      continue;
    }
    const int code = static_cast<unsigned char>(file[at + 1]);
    // Inside scan data FF 00 stands for a plain FF byte and D0 to D7 are restart markers; none of
    // them has a length. A repeated FF is fill, so only one byte is skipped, as the next FF may
    // open a real marker.
    if (code == 0x00 || code == 0xFF || (code >= 0xD0 && code <= 0xD7)) {
      at += code == 0xFF ? 1 : 2;
      continue;
    }
    if (code == 0xD9) break;
    // The length is stored high byte first and counts its own two bytes but not the marker. A
    // three-component frame header has length 17, so the next segment or scan data starts 19 bytes
    // after its FF.
    const std::size_t length = static_cast<unsigned char>(file[at + 2]) * 256u + static_cast<unsigned char>(file[at + 3]);
    out.push_back({at, at + 2 + length, code});
    at += 2 + length;
  }
  return out;
}

// Sets the frame's declared width and height.
void PatchSize(std::string& file, int width, int height) {
  for (const Segment& segment : Segments(file)) {
    const int code = segment.code;
    // Frame headers use C0 to CF except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
    // conditioning), whose bytes must not be overwritten as a size.
    if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) {
      // High byte first, height before width: a height of 4096 is stored as 10 00 and a width of
      // 65500 as FF DC.
      file[segment.marker + 5] = static_cast<char>(height >> 8);
      file[segment.marker + 6] = static_cast<char>(height & 0xFF);
      file[segment.marker + 7] = static_cast<char>(width >> 8);
      file[segment.marker + 8] = static_cast<char>(width & 0xFF);
      return;
    }
  }
  ADD_FAILURE() << "no frame header";
}

std::size_t FirstScanData(const std::string& file) {
  for (const Segment& segment : Segments(file)) {
    if (segment.code == 0xDA) return segment.body;
  }
  ADD_FAILURE() << "no scan";
  // Returning the file's size keeps the callers' substr calls within range after the failure is
  // recorded.
  return file.size();
}

const std::string kEndMarker = "\xFF\xD9";

TEST(JpegTest, ScanDataCutShortBeforeTheEndMarkerFails) {
  Bytes noise(24 * 16 * 3);
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<unsigned char>(i * 37 + i / 7);
  CDW_ImageJpg image;
  for (bool progressive : {false, true}) {
    kolt::test::JpegRecipe fixture{24, 16, 3, JCS_RGB, noise};
    fixture.progressive = progressive;
    const std::string file = kolt::test::MakeJpeg(fixture);
    const std::vector<Segment> segments = Segments(file);
    // The last two bytes are the original end marker. Stopping before them means at least one byte
    // of scan data is lost; a cut right there would rebuild the whole file.
    for (std::size_t cut = FirstScanData(file); cut + 2 < file.size(); ++cut) {
      // A progressive file cut where a segment starts (before or after its FF byte, which then
      // reads as fill) is a file with fewer scans, which is valid.
      const bool atSegment = std::any_of(segments.begin(), segments.end(),
                                         [cut](const Segment& s) { return cut == s.marker || cut == s.marker + 1; });
      if (progressive && atSegment) continue;
      EXPECT_FALSE(Decode(image, file.substr(0, cut) + kEndMarker)) << cut << (progressive ? " progressive" : "");
      EXPECT_NE(image.GetErrorCode(), 0) << cut;
    }
    // Cut within the first scan: libjpeg's warning that the data segment ended early.
    EXPECT_FALSE(Decode(image, file.substr(0, FirstScanData(file) + 3) + kEndMarker));
    // libjpeg only warns here and would fill in the rest itself, so this checks that the decoder
    // turns the warning into a failure.
    EXPECT_EQ(image.GetErrorCode(), JWRN_HIT_MARKER);
  }
}

TEST(JpegTest, DeclaredSizesTheDataCannotFillAreRefusedBeforeDecoding) {
  const Bytes profile = MakeCmykProfile();
  kolt::test::JpegRecipe cmyk{16, 16, 4, JCS_CMYK, Bytes(16 * 16 * 4, 40)};
  // The profile makes the file longer without adding picture data, and the declared size must
  // still be refused.
  cmyk.app2 = {IccMarker(1, 1, profile, 0, profile.size())};
  kolt::test::JpegRecipe progressive{16, 16, 3, JCS_RGB, Bytes(16 * 16 * 3, 200)};
  progressive.progressive = true;
  struct Case {
    const char* name;
    kolt::test::JpegRecipe fixture;
    int width, height;
    bool cutToEndMarker;  // keep only a few bytes of scan data, then the end marker
  };
  const Case cases[] = {
      {"grey, header and end marker only", kolt::test::JpegRecipe(16, 16, 1, JCS_GRAYSCALE, Bytes(256, 128)), 65500, 4096, true},
      {"grey, whole scan", kolt::test::JpegRecipe(16, 16, 1, JCS_GRAYSCALE, Bytes(256, 128)), 65500, 4096, false},
      {"CMYK with a profile", cmyk, 59000, 1536, false},
      {"progressive colour", progressive, 16000, 16000, true},
  };
  for (const Case& c : cases) {
    std::string file = kolt::test::MakeJpeg(c.fixture);
    // Only the header changes; the scan still holds a 16 x 16 picture.
    PatchSize(file, c.width, c.height);
    if (c.cutToEndMarker) file = file.substr(0, FirstScanData(file) + 4) + kEndMarker;
    CDW_ImageJpg image;
    EXPECT_FALSE(Decode(image, file)) << c.name;
    EXPECT_EQ(image.GetErrorCode(), CDW_ImageJpg::kErrorSizeBeyondData) << c.name;
    EXPECT_EQ(image.GetPixels(), nullptr) << c.name;
  }
}

TEST(JpegTest, FlatPicturesAtTheBestRatiosStillDecode) {
  // Fitted Huffman tables code a flat grey block in two bits: the bound's own ratio.
  kolt::test::JpegRecipe huffman{1024, 1024, 1, JCS_GRAYSCALE, Bytes(1024 * 1024, 77)};
  // The picture has 128 x 128 = 16384 blocks, so at two bits each about 4096 bytes of scan data
  // stand for a million samples. A stricter bound would refuse this valid file.
  huffman.optimize = true;
  // Arithmetic coding gives a flat picture of any size in a few bytes.
  kolt::test::JpegRecipe arithmetic{2000, 1000, 3, JCS_RGB, Bytes(2000 * 1000 * 3, 77)};
  arithmetic.arithmetic = true;
  arithmetic.progressive = true;
  const std::string small = kolt::test::MakeJpeg(arithmetic);
  // Six million samples in under 2000 bytes: the ratio allowed for Huffman data cannot be applied
  // to arithmetic coding.
  ASSERT_LT(small.size(), 2000u);
  for (const std::string& file : {kolt::test::MakeJpeg(huffman), small}) {
    CDW_ImageJpg image;
    ASSERT_TRUE(Decode(image, file)) << image.GetErrorCode();
    // The last pixel shows that decoding reached the end of the picture.
    ExpectPixel(image, image.GetWidth() - 1, image.GetHeight() - 1, {77, 77, 77}, 2, "flat");
  }
}

TEST(JpegTest, LibjpegWholePictureBuffersKeepToThePixelBudget) {
  // 16000 x 12000 fits the pixel limits, but a progressive picture without chroma subsampling
  // would need 1.15 GB of coefficients besides the 576 MB of pixels.
  kolt::test::JpegRecipe arithmetic{16, 16, 3, JCS_RGB, Bytes(16 * 16 * 3, 77)};
  arithmetic.arithmetic = true;
  arithmetic.progressive = true;
  // With chroma halved in both directions the coefficients would take only half as much memory,
  // 576 MB.
  arithmetic.fullChroma = true;
  std::string file = kolt::test::MakeJpeg(arithmetic);
  PatchSize(file, 16000, 12000);
  CDW_ImageJpg image;
  EXPECT_FALSE(Decode(image, file));
  // libjpeg's memory manager raises this when its buffers exceed the memory limit and it has no
  // temporary file to move them to.
  EXPECT_EQ(image.GetErrorCode(), JERR_NO_BACKING_STORE);
  EXPECT_EQ(image.GetPixels(), nullptr);
}

TEST(JpegTest, EncodeReturnsExactlyTheBytesWritten) {
  CDW_Image picture;
  ASSERT_TRUE(picture.Create(300, 300, 24, nullptr, false));
  // The product stays within int: 300 x 300 x 3 = 270000 bytes, and 270000 * 7919 is about 2.138
  // billion. A slightly larger picture would overflow it.
  for (int i = 0; i < picture.GetByteLength(); ++i) picture.GetPixels()[i] = static_cast<unsigned char>((i * 7919) >> 3);
  std::size_t length = 0;
  std::unique_ptr<unsigned char[]> encoded(EncodeJpeg(picture, 95, length));
  ASSERT_NE(encoded, nullptr);
  ASSERT_GT(length, 16384u * 4);  // the buffer grew several times
  // Finding the end marker in the last two bytes shows that length counts the written data and not
  // the buffer's capacity.
  EXPECT_EQ(encoded[length - 2], 0xFF);
  EXPECT_EQ(encoded[length - 1], JPEG_EOI);
  CDW_ImageJpg decoded;
  ASSERT_TRUE(decoded.DecodeFromMemory(encoded.get(), length));
  EXPECT_EQ(decoded.GetWidth(), 300);
  EXPECT_EQ(decoded.GetHeight(), 300);

  CDW_Image rgba;
  ASSERT_TRUE(rgba.Create(2, 2, 32, nullptr, false));
  // Only 24-bit pictures with pixels are encoded; 32-bit and empty ones give null.
  EXPECT_EQ(EncodeJpeg(rgba, 80, length), nullptr);
  EXPECT_EQ(EncodeJpeg(CDW_Image(), 80, length), nullptr);
}

// Reads the header with plain libjpeg, so the density is checked independently of the project's
// decoder. The results come back through references because ASSERT_NE needs a function returning
// void.
void ReadDensity(const std::string& path, int& unit, int& x, int& y) {
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  jpeg_decompress_struct decompressor{};
  jpeg_error_mgr errors{};
  // The error handler must be in place before jpeg_create_decompress, which may already report
  // through it.
  decompressor.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&decompressor);
  jpeg_stdio_src(&decompressor, file);
  jpeg_read_header(&decompressor, TRUE);
  unit = decompressor.density_unit;
  x = decompressor.X_density;
  y = decompressor.Y_density;
  jpeg_destroy_decompress(&decompressor);
  std::fclose(file);
}

TEST(JpegTest, WrittenFilesKeepEveryRowAndTheirDensity) {
  kolt::test::TempDir dir;
  // Four bands of eight rows, each its own colour, with alpha that must be dropped.
  const Bytes colours[] = {{250, 10, 10, 0}, {10, 250, 10, 128}, {10, 10, 250, 255}, {120, 120, 20, 7}};
  CDW_Image image;
  ASSERT_TRUE(image.Create(8, 32, 32, nullptr, false));
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 8; ++x) std::memcpy(image.GetPixels() + (y * 8 + x) * 4, colours[y / 8].data(), 4);
  }
  TDW_JpegWriteSettings settings;
  settings.quality = 100;
  settings.horizontalDensity = settings.verticalDensity = 300;
  const std::string path = dir.File("bands.jpg");
  ASSERT_TRUE(WriteJpegFileFromImage(settings, image, CDW_FilePath(path.c_str())));
  CDW_ImageJpg loaded;
  ASSERT_TRUE(loaded.LoadFromFile(CDW_FilePath(path.c_str())));
  ASSERT_EQ(loaded.GetHeight(), 32);
  for (int band = 0; band < 4; ++band) {
    const Bytes& c = colours[band];
    // Samples the rows 4, 12, 20 and 28, inside the bands, so a lost, repeated or swapped band
    // would show.
    ExpectPixel(loaded, 4, band * 8 + 4, {c[0], c[1], c[2]}, 4, "band " + std::to_string(band));
  }
  int unit = -1, x = 0, y = 0;
  ReadDensity(path, unit, x, y);
  // Unit 1 means dots per inch.
  EXPECT_EQ(unit, 1);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 300);

  settings.horizontalDensity = settings.verticalDensity = 72;
  CDW_Image rgb;
  ASSERT_TRUE(rgb.Create(8, 8, 24, nullptr, false));
  rgb.Fill(0x00102030);
  ASSERT_TRUE(WriteJpegFileFromImage(settings, rgb, CDW_FilePath(path.c_str())));
  ReadDensity(path, unit, x, y);
  // At 72 the file carries no real density: unit 0 with 1 is just a pixel aspect ratio.
  EXPECT_EQ(unit, 0);
  EXPECT_EQ(x, 1);

  EXPECT_FALSE(WriteJpegFileFromImage(settings, rgb, CDW_FilePath(dir.File("no/folder/x.jpg").c_str())));
  CDW_Image grey;
  ASSERT_TRUE(grey.Create(8, 8, 8, nullptr, false));
  EXPECT_FALSE(WriteJpegFileFromImage(settings, grey, CDW_FilePath(path.c_str())));
  EXPECT_FALSE(loaded.LoadFromFile(CDW_FilePath(dir.File("missing.jpg").c_str())));
}

}  // namespace
