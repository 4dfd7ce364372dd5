// Text through the raster passes against FreeType's own monochrome rendering of the same outlines
// at the job's resolution: the decoded rows agree except on the outlines' edge dots.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/TDW_KoltDocument.h"
#include "engrave/models/CDW_KoltCutterSettings_Engrave.h"
#include "engrave/raster/TDW_KoltEngraveRaster.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "tests/text/TextTestSupport.h"

namespace {

// Reports 192 dots per inch on both axes whatever the argument, so the raster is rendered on the
// same grid as FreeTypeRows draws with kTextDpi. The values must change together, or the two
// pictures no longer line up dot for dot.
class TextResolutionEngraver : public CDW_KoltCutterSettings_Engrave {
 public:
  int GetResolutionX(int) override { return 192; }
  int GetResolutionY(int) override { return 192; }
};

constexpr int kTextDpi = 192;
constexpr double kTextEmInches = 0.5;
// In dots the origin is 0.5 * 192 = 96 from the left and the baseline 2.1 * 192 = 403.2 from the
// top.
constexpr double kTextOriginX = 0.5, kTextBaseline = 2.1;  // inches

// The string rendered by FreeType in one 1-bit picture of columns x rows: glyphs placed by their
// unhinted advances from the origin, unhinted outlines, dots set when their centre is inside.
std::vector<std::uint8_t> FreeTypeRows(const std::string& file, const char* text, int columns, int rows) {
  // The picture stays blank when the library or the font cannot be opened; the test then fails on
  // its count of ink dots.
  std::vector<std::uint8_t> ink(static_cast<std::size_t>(columns) * rows, 0);
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) return ink;
  if (FT_New_Face(library, file.c_str(), 0, &face) == 0) {
    const double em = kTextEmInches * kTextDpi;
    // At 72 dpi a point is one pixel, so the size in 26.6 units is simply the em in dots times 64:
    // 96 dots give 6144.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(em * 64), 72, 72);
    const int pitch = (columns + 7) / 8;
    std::vector<unsigned char> buffer(static_cast<std::size_t>(pitch) * rows, 0);
    FT_Bitmap bitmap{};
    bitmap.rows = rows;
    bitmap.width = columns;
    bitmap.pitch = pitch;
    bitmap.buffer = buffer.data();
    bitmap.num_grays = 2;
    bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
    double pen = kTextOriginX * kTextDpi;
    for (const char* p = text; *p != '\0'; ++p) {
      // Hinting would move the outlines, and an embedded bitmap would leave no outline to draw. A
      // character that fails to load is skipped without moving the pen.
      if (FT_Load_Char(face, static_cast<unsigned char>(*p), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) continue;
      FT_Outline outline = face->glyph->outline;
      FT_Outline copy{};
      // The shift to the pen position is applied to a copy, so the outline in the face's glyph
      // slot stays as loaded. All the glyphs are drawn into the one buffer, which is not cleared
      // in between.
      FT_Outline_New(library, outline.n_points, outline.n_contours, &copy);
      FT_Outline_Copy(&outline, &copy);
      // y grows upwards in the bitmap: its top row is y = rows.
      FT_Outline_Translate(&copy, static_cast<FT_Pos>(pen * 64), static_cast<FT_Pos>((rows - kTextBaseline * kTextDpi) * 64));
      FT_Outline_Get_Bitmap(library, &copy, &bitmap);
      FT_Outline_Done(library, &copy);
      // The linear advance is the unhinted one in 16.16 pixels. The pen keeps its fraction, so
      // rounding does not add up along the text.
      pen += face->glyph->linearHoriAdvance / 65536.0;
    }
    for (int y = 0; y < rows; ++y) {
      // The leftmost dot is the highest bit of its byte: x = 10 is bit 5 of byte 1.
      for (int x = 0; x < columns; ++x) ink[y * columns + x] = (buffer[y * pitch + x / 8] >> (7 - x % 8)) & 1;
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return ink;
}

TEST(RasterTextTest, TextRowsMatchFreeTypeMonochromeExceptEdgeDots) {
  const std::string file = kolt::test::DejaVuSansFile();
  ASSERT_FALSE(file.empty()) << "DejaVu Sans (fonts-dejavu-core) is needed";
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(file.c_str())));
  // The text has to stay ASCII: it is widened byte by byte below, and FreeTypeRows looks up each
  // byte as a character code.
  const char* kText = "Kolt&Beam 8";
  std::u32string typed;
  for (const char* p = kText; *p != '\0'; ++p) typed.push_back(static_cast<char32_t>(*p));
  std::unique_ptr<CDW_KoltObjectGroupText> text(kolt::test::TypeText(font, typed, kTextEmInches));
  text->SetFillType(kFillColor);
  text->SetFillColor(0x000000);
  text->SetStrokeType(kStrokeNone);
  text->Translate(kTextOriginX, kTextBaseline, kTransformCommit);
  text->UpdateBoundsDeep();

  TextResolutionEngraver engraver;
  CDW_KoltEngravePreset settings("text", nullptr);
  settings.HALFTONE = 2;  // plain threshold
  TDW_KoltDocument document;
  TDW_KoltRasterRequest request;
  // The request holds plain pointers to the text, settings, document and engraver, so all of them
  // are declared before the raster and outlive it.
  request.objects.push_back(text.get());
  request.settings = &settings;
  request.document = &document;
  request.engraverSettings = &engraver;
  request.areaWidth = 5;
  request.areaHeight = 3;  // two bands; the text crosses the seam at 2 inches
  CDW_KoltObject::UnionBoundsOf(request.objects, request.bounds);
  TDW_KoltEngraveRaster raster;
  ASSERT_TRUE(raster.Prepare(request));
  ASSERT_EQ(raster.GetPasses().size(), 1u);
  TDW_KoltRasterPass& pass = *raster.GetPasses()[0];
  const int columns = pass.GetRasterWidth(), rows = pass.GetRasterRows();
  // The seam at 2 inches is row 384, and the baseline lies just below it at about row 403, so the
  // letters are put together from both bands.
  ASSERT_EQ(pass.GetBandCount(), 2);

  const std::vector<std::uint8_t> expected = FreeTypeRows(file, kText, columns, rows);
  ASSERT_TRUE(pass.BeginRowsTopDown({0, 0, columns, rows}));
  int inkDots = 0, inner = 0, differing = 0;
  std::vector<std::uint8_t> actual(static_cast<std::size_t>(columns) * rows, 0);
  for (int y = 0; y < rows; ++y) {
    const unsigned char* row = pass.NextRow();
    ASSERT_NE(row, nullptr) << y;
    // A byte of 0 is ink and any other value counts as blank, the reverse of the 1 for ink in
    // FreeType's picture.
    for (int x = 0; x < columns; ++x) actual[y * columns + x] = row[x] == 0 ? 1 : 0;
  }
  // The outermost dots are left out because the edge test reads all four neighbours.
  for (int y = 1; y + 1 < rows; ++y) {
    for (int x = 1; x + 1 < columns; ++x) {
      const std::uint8_t e = expected[y * columns + x];
      inkDots += e;
      // An edge dot has a neighbour of the other kind in FreeType's picture.
      const bool edge = expected[(y - 1) * columns + x] != e || expected[(y + 1) * columns + x] != e ||
                        expected[y * columns + x - 1] != e || expected[y * columns + x + 1] != e;
      if (edge) continue;
      ++inner;
      differing += actual[y * columns + x] != e ? 1 : 0;
    }
  }
  // Without this check two blank pictures would agree and the test would pass with nothing drawn.
  // The count includes the edge dots.
  EXPECT_GT(inkDots, 2000);
  EXPECT_EQ(differing, 0) << "of " << inner << " dots away from the edges";
}

}  // namespace
