// A pattern-filled shape opened through File > Open shows its tiles wherever the design goes: on
// the canvas, in the PNG, BMP, JPEG and TIFF exports and on the printed page. The canvas, the PNG
// and the printed page are checked twice: at the centre of every quarter of every whole tile
// against the colour of that quarter of the tile's picture (so a flat fill fails), and against the
// page's own SVG export drawn by librsvg's rsvg-convert at the same density: away from the shape's
// edge, at most 3 % of the pixels may differ by more than 48 levels from every oracle pixel within
// one pixel (three on the canvas, whose zoom gives tiles of a fractional pixel size that the
// whole-pixel tiles round off). The other exports, read back by ImageMagick, get the first check.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "canvas/CDW_KoltControlMatUI.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectPattern.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_PatternFill.h"
#include "framework/TDW_AppSettings.h"
#include "project/CDW_KoltVrunV4.h"
#include "tests/support/PrintStandIns.h"
#include "tests/workspace/WorkspaceFileFixtures.h"
#include "windowing/CarbonEvents.h"
#include "windowing/MacWindows.h"
#include "windowing/Menus.h"
#include "windowing/NavServices.h"

namespace {

using kolt::test::opening::OpeningWindowTest;

// The shape: 2 x 1.5 inches with its top left at (1, 1) inches; tiles of 0.64 inches whose
// picture has four coloured quarters.
constexpr double kLeft = 1.0, kTop = 1.0, kWidth = 2.0, kHeight = 1.5;
constexpr double kTile = 0.64;
struct Colour {
  int r, g, b;
};
constexpr Colour kQuarters[2][2] = {{{230, 30, 30}, {20, 160, 40}}, {{30, 40, 220}, {250, 210, 20}}};  // [row][column]

// Pixels composited over white, as straight red, green, blue.
struct Picture {
  int width = 0, height = 0;
  std::vector<Colour> pixels;
  const Colour& At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

Picture LoadPicture(const std::string& path) {
  Picture picture;
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    picture.width = cairo_image_surface_get_width(image);
    picture.height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const bool alpha = cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        std::uint32_t word = 0;
        std::memcpy(&word, data + y * stride + x * 4, 4);
        const int a = alpha ? int(word >> 24) : 255;
        // Premultiplied over white.
        const auto over = [a](int c) { return c + (255 - a); };
        picture.pixels.push_back({over(int(word >> 16 & 0xFF)), over(int(word >> 8 & 0xFF)), over(int(word & 0xFF))});
      }
    }
  }
  cairo_surface_destroy(image);
  return picture;
}

// A colour painted at alpha over white.
Colour OverWhite(const Colour& c, double alpha) {
  const auto mix = [alpha](int v) { return int(std::lround(v * alpha + 255 * (1 - alpha))); };
  return {mix(c.r), mix(c.g), mix(c.b)};
}

int Difference(const Colour& a, const Colour& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Where the shape lies in a picture: the pixel of its top left and the pixels per inch.
struct Placement {
  double x = 0, y = 0, ppi = 96;
};

// The quarter centres of every whole tile that lie off other tiles' borders: the quarter's colour
// within 24 levels. Answers how many centres were wrong (and how many were looked at).
int WrongQuarterCentres(const Picture& picture, const Placement& at, double alpha, int& looked) {
  int wrong = 0;
  looked = 0;
  for (int row = 0; (row + 1) * kTile <= kHeight; ++row) {
    for (int column = 0; (column + 1) * kTile <= kWidth; ++column) {
      for (int qy = 0; qy < 2; ++qy) {
        for (int qx = 0; qx < 2; ++qx) {
          const double u = (column + 0.25 + 0.5 * qx) * kTile, v = (row + 0.25 + 0.5 * qy) * kTile;
          const int x = int(std::lround(at.x + u * at.ppi)), y = int(std::lround(at.y + v * at.ppi));
          if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return 1 << 20;
          ++looked;
          if (Difference(picture.At(x, y), OverWhite(kQuarters[qy][qx], alpha)) > 24) ++wrong;
        }
      }
    }
  }
  return wrong;
}

// The share of the shape's inside (three pixels in from its edge) where a pixel of the first picture
// differs by more than 48 levels from every pixel of the second within slack pixels of its place.
double DifferingShare(const Picture& a, const Placement& atA, const Picture& b, const Placement& atB,
                      double alphaB, int slack) {
  const double margin = 3.0;
  const int columns = int(kWidth * atA.ppi - 2 * margin), rows = int(kHeight * atA.ppi - 2 * margin);
  if (columns <= 0 || rows <= 0) return 1.0;
  int differing = 0;
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns; ++i) {
      const double u = (margin + i + 0.5) / atA.ppi, v = (margin + j + 0.5) / atA.ppi;
      const int ax = int(atA.x + u * atA.ppi), ay = int(atA.y + v * atA.ppi);
      const int bx = int(atB.x + u * atB.ppi), by = int(atB.y + v * atB.ppi);
      if (ax < 0 || ay < 0 || ax >= a.width || ay >= a.height || bx < 0 || by < 0 || bx >= b.width ||
          by >= b.height) {
        return 1.0;
      }
      // Tiles are whole pixels at every density, so borders may stand off by up to slack pixels.
      int best = 1 << 10;
      for (int dy = -slack; dy <= slack; ++dy)
        for (int dx = -slack; dx <= slack; ++dx)
          if (bx + dx >= 0 && by + dy >= 0 && bx + dx < b.width && by + dy < b.height)
            best = std::min(best, Difference(a.At(ax, ay), OverWhite(b.At(bx + dx, by + dy), alphaB)));
      if (best > 48) ++differing;
    }
  }
  return double(differing) / (double(columns) * rows);
}

std::string ClassicNumber(double value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out.precision(9);
  out << value;
  return out.str();
}

bool RunTool(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

class PatternFillOutput : public OpeningWindowTest {
 protected:
  void SetUp() override {
    OpeningWindowTest::SetUp();
    RegisterPatternFillServices();
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((assets.path() + "/").c_str()));
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    MakeWindow(true);
    ShowWindow(window->GetWindow());
    RunCurrentEventLoop(0);
    ASSERT_NO_FATAL_FAILURE(WriteProject());
    TestQueueNavAnswer([this](NavDialogRef d) { TestNavConfirm(d, {project}); });
    ASSERT_TRUE(TestChooseMenuCommand(FourCC("open")));
    ASSERT_EQ(TestPendingNavAnswers(), 0) << "the open dialog did not come up";
    page = window->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetRoot()->GetChildCount(), 1);
    std::int32_t fillType = 0;
    page->GetRoot()->ChildAt(0)->GetFillType(fillType);
    ASSERT_EQ(fillType, kFillPattern);
    ASSERT_EQ(window->GetDocument()->orientation, 1) << "the placements below are for a standing page";
    mkdir(files.File("out").c_str(), 0700);
  }
  void TearDown() override {
    TestClearNavAnswers();
    OpeningWindowTest::TearDown();
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath());
  }

  // The tile's picture (48 x 48 pixels, its quarters in their colours) and a 6 x 6 inch project
  // holding the shape filled with it.
  void WriteProject() {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 48, 48);
    cairo_t* cr = cairo_create(surface);
    for (int qy = 0; qy < 2; ++qy) {
      for (int qx = 0; qx < 2; ++qx) {
        const Colour& c = kQuarters[qy][qx];
        cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
        cairo_rectangle(cr, qx * 24, qy * 24, 24, 24);
        cairo_fill(cr);
      }
    }
    cairo_destroy(cr);
    const std::string tile = files.File("tile.png");
    ASSERT_EQ(cairo_surface_write_to_png(surface, tile.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);

    TDW_PatternFill fill;
    ASSERT_TRUE(fill.SetSource(tile.c_str(), nullptr));
    fill.SetSourceType(TDW_PatternFill::kSourceFile);
    fill.SetTileWidth(kTile);
    fill.SetTileHeight(kTile);
    TDW_KoltDocument source;
    ASSERT_TRUE(source.SetMatSizeThousandths(6000, 6000));
    auto* sheet = new TDW_KoltPage(&source);
    source.AddPage(sheet);
    CDW_KoltObjectShape* shape = kolt::test::MakeRectShape(96 * kLeft, 96 * kTop, 96 * (kLeft + kWidth),
                                                           96 * (kTop + kHeight));
    shape->GetPathList()->UpdateBounds();
    shape->UpdateBounds();
    shape->SetStrokeType(kStrokeNone);
    shape->SetFillType(kFillPattern);
    ASSERT_TRUE(shape->SetPatternFill(&fill));
    sheet->AddObject(shape, 1, nullptr);
    project = files.File("tiles.vrun4");
    CDW_KoltVrunV4 writer;
    ASSERT_TRUE(writer.Write(CDW_FilePath(project.c_str()), &source, kVrunSaveNoPreview));
  }

  // File > Export of the page as the chosen format (0 SVG, 3 PNG) at the resolution given.
  std::string Export(const char* name, int format, int dpi) {
    TDW_AppSettings& settings = GetAppSettings();
    const std::int32_t keptDpi = settings.exportDpi;
    settings.exportDpi = dpi;
    TestQueueNavAnswer([&](NavDialogRef d) {
      TestNavSetFileName(d, name);
      TestNavChooseFilter(d, format);
      TestNavConfirm(d, {files.File("out")});
    });
    TestQueueModalHit(FourCC("ok  "));
    EXPECT_TRUE(TestChooseMenuCommand(FourCC("mExp")));
    EXPECT_EQ(TestPendingNavAnswers(), 0) << "the export dialog did not come up";
    EXPECT_EQ(TestPendingModalAnswers(), 0) << "the export options did not come up";
    settings.exportDpi = keptDpi;
    TestClearModalAnswers();
    return files.File("out") + "/" + name;
  }

  // The SVG export drawn by rsvg-convert at ppi pixels per inch: the picture and where the shape
  // lies in it.
  Picture Oracle(double ppi, Placement& at) {
    const int exportDpi = 150;
    const std::string svg = Export("oracle.svg", 0, exportDpi);
    const std::string png = files.File("out") + "/oracle.png";
    // The export's size is in inches: rsvg-convert's density gives the pixels per inch.
    const std::string density = ClassicNumber(ppi);
    EXPECT_TRUE(RunTool("rsvg-convert -d " + density + " -p " + density + " -o '" + png + "' '" + svg + "'"))
        << "rsvg-convert could not draw " << svg;
    at = {kLeft * ppi, kTop * ppi, ppi};
    return LoadPicture(png);
  }

  // alpha: the fill's opacity where the picture shows it (the canvas shows fills at 80 %).
  // slack: how far a tile's border may stand off the oracle's (tiles are whole pixels, so at a
  // density where a tile is not, the borders drift by up to a pixel per tile).
  void ExpectTiles(const Picture& picture, const Placement& at, const char* what, double alpha = 1.0,
                   int slack = 1) {
    SCOPED_TRACE(what);
    ASSERT_GT(picture.width, 0);
    int looked = 0;
    EXPECT_EQ(WrongQuarterCentres(picture, at, alpha, looked), 0) << "of " << looked << " quarter centres";
    EXPECT_GE(looked, 3 * 2 * 4);
    Placement oracleAt;
    const Picture oracle = Oracle(at.ppi, oracleAt);
    ASSERT_GT(oracle.width, 0);
    int oracleLooked = 0;
    EXPECT_EQ(WrongQuarterCentres(oracle, oracleAt, 1.0, oracleLooked), 0) << "the SVG export itself";
    EXPECT_LT(DifferingShare(picture, at, oracle, oracleAt, alpha, slack), 0.03);
  }

  kolt::test::TempDir assets;
  kolt::test::TempDir home;
  kolt::test::EnvScope homeScope{"HOME", home.path()};
  kolt::test::FakeDestinations fakes{{kolt::test::FakeDestination("office", true, 612, 792, 18, 100)}};
  std::string project;
};

TEST_F(PatternFillOutput, TheCanvasShowsTheTiles) {
  RunCurrentEventLoop(0);
  const std::string grab = files.File("window.png");
  ASSERT_TRUE(TestGrabWindowToPng(window->GetWindow(), grab));
  CDW_KoltControlMatUI* canvas = window->GetCanvas();
  Rect bounds;
  canvas->GetBounds(&bounds);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  canvas->DocumentToView(kLeft, kTop, x0, y0);  // inches from the mat's corner
  canvas->DocumentToView(kLeft + 1, kTop, x1, y1);
  const double ppi = x1 - x0;
  ASSERT_GT(ppi, 20) << "the canvas shows the shape too small to judge";
  // The grab holds the menu bar above the content.
  const Picture shown = LoadPicture(grab);
  Rect content;
  ASSERT_EQ(GetWindowBounds(window->GetWindow(), kWindowContentRgn, &content), noErr);
  const int menuBar = shown.height - (content.bottom - content.top);
  ASSERT_GE(menuBar, 0);
  ExpectTiles(shown, {bounds.left + x0, menuBar + bounds.top + y0, ppi}, "canvas", 0.8, 3);
  // The window still takes commands.
  EXPECT_TRUE(TestChooseMenuCommand(FourCC("sall")));
  EXPECT_EQ(page->GetSelection().Count(), 1);
}

TEST_F(PatternFillOutput, TheImageExportsHoldTheTiles) {
  const Picture png = LoadPicture(Export("card.png", 3, 150));
  ExpectTiles(png, {kLeft * 150, kTop * 150, 150}, "PNG export");
  // The other bitmap formats, read back by ImageMagick: the tiles where the PNG has them.
  const struct {
    const char* name;
    int format;
  } others[] = {{"card.bmp", 1}, {"card.jpg", 2}, {"card.tif", 4}};
  for (const auto& other : others) {
    SCOPED_TRACE(other.name);
    const std::string path = Export(other.name, other.format, 150);
    const std::string back = path + ".png";
    ASSERT_TRUE(RunTool("/usr/bin/convert '" + path + "' '" + back + "'")) << "ImageMagick could not read " << path;
    const Picture picture = LoadPicture(back);
    int looked = 0;
    EXPECT_EQ(WrongQuarterCentres(picture, {kLeft * 150, kTop * 150, 150}, 1.0, looked), 0) << "of " << looked;
    EXPECT_GE(looked, 3 * 2 * 4);
  }
  EXPECT_TRUE(TestChooseMenuCommand(FourCC("sall")));
  EXPECT_EQ(page->GetSelection().Count(), 1);
}

TEST_F(PatternFillOutput, ThePrintedPageHoldsTheTiles) {
  kolt::test::StandInLp lp;
  TestQueueModalHit(FourCC("ok  "));
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("prnt")));
  EXPECT_EQ(TestPendingModalAnswers(), 0) << "the print dialog did not come up";
  TestClearModalAnswers();
  ASSERT_TRUE(lp.WasRun());
  const auto images = kolt::test::ListPdfImages(lp.Printed());
  ASSERT_EQ(images.size(), 1u);
  ASSERT_NEAR(images[0].ppiX, 100, 1);
  const std::string prefix = files.File("out") + "/printed";
  ASSERT_TRUE(RunTool("pdfimages -png '" + lp.Printed() + "' '" + prefix + "'"));
  ExpectTiles(LoadPicture(prefix + "-000.png"), {kLeft * 100, kTop * 100, 100}, "printed page");
  EXPECT_TRUE(TestChooseMenuCommand(FourCC("sall")));
  EXPECT_EQ(page->GetSelection().Count(), 1);
}

}  // namespace
