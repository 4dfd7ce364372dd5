// Font samples: digital font previews of every pixel layout and damaged ones, outlines of font
// files, installed fonts at the size of their first row, and the sample list's bookkeeping.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DigiTagFile.h"
#include "base/image/CDW_Image.h"
#include "tests/support/TempDir.h"
#include "tests/text/FontToolsSupport.h"
#include "tests/text/TextTestSupport.h"
#include "text/CDW_KoltFont.h"
#include "text/TDW_FontFaceCache.h"
#include "text/TDW_FontSampleList.h"

namespace {

using kolt::test::TempDir;

constexpr char kSampleTestMagic[5] = {'F', 'K', 'O', 'L', 'T'};

// A white ARGB32 target.
struct SampleTarget {
  SampleTarget(int w, int h) : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr(cairo_create(surface)) {
    cairo_set_source_rgb(cr, 1, 0, 0);  // red background: drawing anything shows
    cairo_paint(cr);
  }
  ~SampleTarget() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  std::uint32_t At(int x, int y) {
    cairo_surface_flush(surface);
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
  }
  // Pixels inside the rectangle that differ from the background, and those outside it.
  void CountChanged(int l, int t, int r, int b, int& inside, int& outside) {
    inside = outside = 0;
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (At(x, y) == 0xFFFF0000u) continue;
        (x >= l && x < r && y >= t && y < b ? inside : outside)++;
      }
    }
  }
  int CountDark(int l, int t, int r, int b) {
    int n = 0;
    for (int y = t; y < b; ++y) {
      for (int x = l; x < r; ++x) {
        const std::uint32_t p = At(x, y);
        if ((p & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && ((p >> 16) & 0xFF) < 0x80) ++n;
      }
    }
    return n;
  }
  cairo_surface_t* surface;
  cairo_t* cr;
};

class FontSampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dejavu_ = kolt::test::DejaVuSansFile();
    ASSERT_FALSE(dejavu_.empty()) << "DejaVu Sans (fonts-dejavu-core) is not installed";
    GetFontFaceCache().Clear();
  }
  void TearDown() override { GetFontFaceCache().Clear(); }

  // A digital font file whose content tag points at picture bytes held in a tag of their own.
  std::string WriteDigitalFont(const std::string& name, int previewKind, const std::string& picture,
                               std::uint32_t lengthExtra = 0) {
    std::vector<std::uint8_t> header;
    PutDigiU32(header, 7);
    PutDigiText(header, "Digital Sample");
    PutDigiText(header, "");
    PutDigiText(header, "");
    const std::string fontBytes = kolt::test::ReadFileBytes(dejavu_);
    std::vector<std::uint8_t> content(1 + 8 + fontBytes.size());
    const std::vector<std::uint8_t> pictureBytes(picture.begin(), picture.end());
    // magic, version, count, three table rows, then the bodies in order.
    const std::uint32_t pictureOffset =
        static_cast<std::uint32_t>(5 + 4 + 4 + 3 * 12 + header.size() + content.size());
    std::vector<std::uint8_t> body;
    body.push_back(static_cast<std::uint8_t>(previewKind));
    PutDigiU32(body, pictureOffset);
    PutDigiU32(body, static_cast<std::uint32_t>(picture.size()) + lengthExtra);
    body.insert(body.end(), fontBytes.begin(), fontBytes.end());
    const std::vector<std::uint8_t> bytes = BuildDigiFile(kSampleTestMagic, {1, 20, 99}, {header, body, pictureBytes});
    const std::string path = dir_.File(name);
    EXPECT_TRUE(kolt::test::WriteFileBytes(path, std::string(bytes.begin(), bytes.end())));
    return path;
  }

  // Picture files made by python (PNG by hand, JPEG through cjpeg): a dark left half and a light
  // right half, 40 x 10.
  std::string MakePicture(const std::string& kind) {
    const std::string out = dir_.File("picture." + kind);
    const std::string script =
        "import struct, zlib, subprocess, sys\n"
        "kind = '" + kind + "'\n"
        "w, h = 40, 10\n"
        "def px(x):\n"
        "    return 20 if x < 20 else 230\n"
        "def png(colortype, channels):\n"
        "    raw = b''\n"
        "    for y in range(h):\n"
        "        raw += b'\\0' + b''.join(bytes([px(x)] * (channels if channels < 4 else 3) + ([255] if channels == 4 else [])) for x in range(w))\n"
        "    def chunk(t, d):\n"
        "        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)\n"
        "    return b'\\x89PNG\\r\\n\\x1a\\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, colortype, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')\n"
        "if kind == 'grey.png': data = png(0, 1)\n"
        "elif kind == 'rgb.png': data = png(2, 3)\n"
        "elif kind == 'rgba.png': data = png(6, 4)\n"
        "else:\n"
        "    channels = 1 if kind == 'grey.jpg' else 3\n"
        "    head = ('P5' if channels == 1 else 'P6') + ' %d %d 255\\n' % (w, h)\n"
        "    body = b''.join(bytes([px(x)] * channels) for y in range(h) for x in range(w))\n"
        "    data = subprocess.run(['cjpeg', '-quality', '95'], input=head.encode() + body, capture_output=True, check=True).stdout\n"
        "open(r'" + out + "', 'wb').write(data)\n";
    std::string output;
    EXPECT_TRUE(kolt::test::RunFontToolsScript(dir_.File("picture.py"), script, output)) << kind;
    return kolt::test::ReadFileBytes(out);
  }

  std::string dejavu_;
  TempDir dir_;
};

TEST(FontPreviewSurface, EachPixelLayoutIsReadByItsOwnStride) {
  // Two pixels a row: a dark one, then a light one; the second row's first pixel is mid grey.
  struct Case {
    const char* what;
    int depth;
    std::vector<unsigned char> pixels;
    std::uint32_t expect[3];  // (0,0), (1,0), (0,1)
  };
  const Case cases[] = {
      {"grey", 8, {10, 200, 100, 0}, {0xFF0A0A0A, 0xFFC8C8C8, 0xFF646464}},
      {"rgb", 24, {10, 1, 2, 200, 3, 4, 100, 5, 6, 0, 0, 0}, {0xFF0A0A0A, 0xFFC8C8C8, 0xFF646464}},
      {"rgba, straight", 32, {10, 1, 2, 255, 200, 3, 4, 255, 100, 5, 6, 0, 0, 0, 0, 0}, {0xFF0A0A0A, 0xFFC8C8C8, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDW_Image image;
    std::vector<unsigned char> pixels = c.pixels;
    ASSERT_TRUE(image.Create(2, 2, c.depth, pixels.data(), true));
    // The bitmap is wider and higher than the picture: the rest stays transparent.
    cairo_surface_t* surface = MakeFontPreviewSurface(image, 3, 3);
    ASSERT_NE(surface, nullptr);
    const auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    auto at = [&](int x, int y) { return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]; };
    EXPECT_EQ(at(0, 0), c.expect[0]);
    EXPECT_EQ(at(1, 0), c.expect[1]);
    EXPECT_EQ(at(0, 1), c.expect[2]);
    EXPECT_EQ(at(2, 0), 0u);
    EXPECT_EQ(at(0, 2), 0u);
    cairo_surface_destroy(surface);
  }
  CDW_Image empty;
  EXPECT_EQ(MakeFontPreviewSurface(empty, 3, 3), nullptr);
}

TEST_F(FontSampleTest, DigitalPreviewsOfEveryLayoutDrawAndDamagedOnesDrawNothing) {
  if (kolt::test::FontToolsPython().empty()) GTEST_SKIP() << "python3 is not usable";
  struct Case {
    const char* what;
    int kind;
    std::string picture;
    std::uint32_t lengthExtra;
    bool draws;
  };
  const std::string png = MakePicture("rgb.png");
  std::string truncated = png.substr(0, png.size() / 2);
  std::string garbage(300, '\x11');
  const Case cases[] = {
      {"grey png", 3, MakePicture("grey.png"), 0, true},
      {"rgb png", 3, png, 0, true},
      {"rgba png", 3, MakePicture("rgba.png"), 0, true},
      {"grey jpeg", 2, MakePicture("grey.jpg"), 0, true},
      {"rgb jpeg", 2, MakePicture("rgb.jpg"), 0, true},
      {"truncated png", 3, truncated, 0, false},
      {"garbage named jpeg", 2, garbage, 0, false},
      {"png named jpeg", 2, png, 0, false},
      {"length beyond the file", 3, png, 1000000, false},
      {"no picture", 0, "", 0, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteDigitalFont("digital" + std::to_string(n++) + ".koltfont", c.kind, c.picture, c.lengthExtra);
    CDW_KoltFont font;
    ASSERT_TRUE(font.SetDigitalFont(CDW_FilePath(path.c_str())));
    TDW_FontSampleList samples;
    samples.Fill({&font});
    SampleTarget target(200, 30);
    const TDW_Rect row{20, 5, 100, 25};
    TDW_FontSample* sample = samples.GetAt(0);
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(sample->Draw(target.cr, 30, row, 0, nullptr));
    int inside = 0, outside = 0;
    target.CountChanged(row.left, row.top, row.right, row.bottom, inside, outside);
    EXPECT_EQ(outside, 0);
    if (c.draws) {
      // Scaled to the row's height (10 -> 20 high, 40 -> 80 wide): dark on the left, light right.
      EXPECT_EQ(inside, 80 * 20);
      EXPECT_LT(target.At(25, 15) & 0xFF, 0x40u);
      EXPECT_GT(target.At(95, 15) & 0xFF, 0xC0u);
    } else {
      EXPECT_EQ(inside, 0);  // nothing, and no other means is tried
    }
  }
}

TEST_F(FontSampleTest, FontFilesDrawOutlinesOnWhiteRightOfTheNameInMenus) {
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(dejavu_.c_str())));
  TDW_FontSampleList samples;
  samples.Fill({&font});
  SampleTarget target(300, 40);
  const TDW_Rect row{10, 5, 130, 25};
  const int documentFaces = GetFontFaceCache().GetCount();
  ASSERT_TRUE(samples.GetAt(0)->Draw(target.cr, 40, row, TDW_FontSample::kMenuLayout, nullptr));
  // x = right + 12, width = right - left - 12, from top + 1, as high as the row.
  int inside = 0, outside = 0;
  target.CountChanged(142, 6, 250, 26, inside, outside);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(inside, 108 * 20);
  EXPECT_GT(target.CountDark(142, 6, 250, 26), 50);
  // The ink is 0.7 of the row high from the sample's top: the bottom rows stay white.
  EXPECT_EQ(target.CountDark(142, 22, 250, 26), 0);
  EXPECT_EQ(samples.GetFaceCache().GetCount(), 1);
  EXPECT_EQ(GetFontFaceCache().GetCount(), documentFaces);  // the document's cache is left alone
}

TEST_F(FontSampleTest, FontFileWithoutTheSampleCharactersLeavesAWhiteBox) {
  if (kolt::test::FontToolsPython().empty()) GTEST_SKIP() << "fontTools (python3-fonttools) is not installed";
  const std::string path = dir_.File("digits.ttf");
  ASSERT_TRUE(kolt::test::BuildTestFont(path, dir_.File("build.py"), {"48:1", "49:2"}));
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(path.c_str())));
  TDW_FontSampleList samples;
  samples.Fill({&font});
  SampleTarget target(100, 30);
  EXPECT_TRUE(samples.GetAt(0)->Draw(target.cr, 30, TDW_Rect{0, 0, 60, 20}, 0, nullptr));
  EXPECT_EQ(target.At(30, 10), 0xFFFFFFFFu);
  EXPECT_EQ(target.CountDark(0, 0, 100, 30), 0);
  // Empty rows draw nothing and still count as handled.
  SampleTarget untouched(100, 30);
  for (const TDW_Rect& row : {TDW_Rect{10, 0, 10, 20}, TDW_Rect{10, 5, 60, 5}, TDW_Rect{60, 0, 10, 20}}) {
    EXPECT_TRUE(samples.GetAt(0)->Draw(untouched.cr, 30, row, 0, nullptr));
  }
  int inside = 0, outside = 0;
  untouched.CountChanged(0, 0, 0, 0, inside, outside);
  EXPECT_EQ(outside, 0);
}

TEST_F(FontSampleTest, InstalledFontKeepsTheSizeOfItsFirstRow) {
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetSystemFontByPostScriptName("DejaVuSans"));
  ASSERT_NE(font.GetInstalledFont(), nullptr);
  TDW_FontSampleList samples;
  samples.Fill({&font});
  TDW_FontSample* sample = samples.GetAt(0);
  SampleTarget target(400, 80);
  ASSERT_TRUE(sample->Draw(target.cr, 80, TDW_Rect{10, 0, 60, 20}, TDW_FontSample::kMenuLayout, nullptr));
  EXPECT_DOUBLE_EQ(sample->GetSampleSize(), 14.0);
  // Starts 12 right of the name area; the baseline 4 above the row's bottom (no ink below 16 but
  // the descenderless capitals and lower case reach it).
  int inside = 0, outside = 0;
  target.CountChanged(72, 0, 400, 17, inside, outside);
  EXPECT_EQ(outside, 0);
  EXPECT_GT(inside, 40);
  ASSERT_TRUE(sample->Draw(target.cr, 80, TDW_Rect{10, 30, 60, 70}, TDW_FontSample::kMenuLayout, nullptr));
  EXPECT_DOUBLE_EQ(sample->GetSampleSize(), 14.0);
  // Without the menu layout the sample starts at the left and is clipped to the row.
  CDW_KoltFont other;
  ASSERT_TRUE(other.SetSystemFontByPostScriptName("DejaVuSans"));
  samples.Fill({&other});
  SampleTarget clipped(400, 80);
  ASSERT_TRUE(samples.GetAt(0)->Draw(clipped.cr, 80, TDW_Rect{0, 0, 30, 40}, TDW_FontSample::kClip, nullptr));
  EXPECT_DOUBLE_EQ(samples.GetAt(0)->GetSampleSize(), 24.0);
  clipped.CountChanged(0, 0, 30, 40, inside, outside);
  EXPECT_EQ(outside, 0);
  EXPECT_GT(inside, 20);
}

TEST_F(FontSampleTest, ListKeepsOneSamplePerRecordInOrder) {
  CDW_KoltFont a, b, c;
  TDW_FontSampleList samples;
  EXPECT_TRUE(samples.Fill({&a, &b, &c}));
  ASSERT_EQ(samples.GetCount(), 3);
  EXPECT_EQ(samples.GetAt(1)->GetFont(), &b);
  EXPECT_EQ(samples.GetAt(3), nullptr);
  EXPECT_EQ(samples.GetAt(-1), nullptr);
  EXPECT_FALSE(samples.RemoveAt(3));
  EXPECT_TRUE(samples.RemoveAt(0));
  EXPECT_EQ(samples.GetAt(0)->GetFont(), &b);
  // A record without any font draws nothing and answers true.
  SampleTarget target(50, 20);
  EXPECT_TRUE(samples.GetAt(0)->Draw(target.cr, 20, TDW_Rect{0, 0, 40, 20}, 0, nullptr));
  samples.Clear();
  EXPECT_EQ(samples.GetCount(), 0);
}

}  // namespace
