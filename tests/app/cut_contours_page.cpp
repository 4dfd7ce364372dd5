// Writes the page the X display contour cut test cuts: "Koltab" in Liberation Serif Bold, the
// picture of a PNG traced as the trace window traces it, and a square with a square hole, all
// black on a 12 x 12 in mat, saved by the project writer.
//
//   cut_contours_page PROJECT PICTURE.png
//
// Prints the mat ("mat <width> <height> <orientation>", inches) and one line per contour,
//   contour <object> <outer|hole> <left> <top> <right> <bottom>
// with the extents of the contour in inches (cubics sampled finely). A hole is a contour that lies
// inside another contour of its object. Exit status 1 when the page cannot be made or saved.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "base/image/CDW_ImagePng.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "platform/FontCatalog.h"
#include "project/CDW_KoltVrunWriter.h"
#include "raster/trace/CDW_TraceBitmap4.h"
#include "raster/trace/TDW_TraceParams.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "text/TextProjectElements.h"
#include "text/TextServices.h"

namespace {

constexpr double kUnitsPerInch = 96;

struct Point {
  double x, y;
};

// A contour as a polyline, cubics sampled finely, in design units.
std::vector<Point> Sampled(const CDW_KoltPath& contour) {
  std::vector<Point> line;
  const auto& nodes = contour.nodes;
  for (std::size_t i = 0; i < nodes.size();) {
    if (nodes[i]->kind == CDW_KoltPathNode::kHandle && !line.empty() && i + 2 < nodes.size()) {
      const Point p0 = line.back(), p1{nodes[i]->x, nodes[i]->y}, p2{nodes[i + 1]->x, nodes[i + 1]->y},
                  p3{nodes[i + 2]->x, nodes[i + 2]->y};
      for (int k = 1; k <= 256; ++k) {
        const double t = k / 256.0, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        line.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
      }
      i += 3;
    } else {
      line.push_back({nodes[i]->x, nodes[i]->y});
      ++i;
    }
  }
  return line;
}

bool Inside(const std::vector<Point>& polygon, const Point& p) {
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Point a = polygon[i], b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// Every contour of the object and its children, each with whether it lies inside another contour
// of its own object.
void PrintContours(const CDW_KoltObject& object, const char* name) {
  for (const CDW_KoltObject* child : object.GetChildren())
    if (child != nullptr) PrintContours(*child, name);
  const CDW_KoltPathList* list = object.GetPathList();
  if (list == nullptr) return;
  std::vector<std::vector<Point>> lines;
  for (const CDW_KoltPath* contour : list->paths) lines.push_back(Sampled(*contour));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    bool hole = false;
    for (std::size_t j = 0; j < lines.size() && !hole; ++j)
      hole = j != i && lines[j].size() > 2 &&
             std::all_of(lines[i].begin(), lines[i].end(), [&](const Point& p) { return Inside(lines[j], p); });
    double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
    for (const Point& p : lines[i]) {
      left = std::min(left, p.x), right = std::max(right, p.x);
      top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    const double d = kUnitsPerInch;
    std::printf("contour %s %s %.17g %.17g %.17g %.17g\n", name, hole ? "hole" : "outer", left / d, top / d,
                right / d, bottom / d);
  }
}

std::string LiberationSerifBold() {
  std::vector<TDW_InstalledFont> fonts;
  ListInstalledFonts(fonts);
  const std::string name = "/LiberationSerif-Bold.ttf";
  for (const TDW_InstalledFont& font : fonts)
    if (font.path.size() > name.size() && font.path.compare(font.path.size() - name.size(), name.size(), name) == 0)
      return font.path;
  return {};
}

// Typed as the text tool sets a line: glyphs along the baseline by their advances.
CDW_KoltObjectGroupText* Word(CDW_KoltFont& font, const std::u32string& text, double size) {
  auto* object = new CDW_KoltObjectGroupText;
  double x = 0;
  for (char32_t c : text) {
    auto* glyph = new CDW_KoltObjectGlyph;
    TDW_GlyphFormat format;
    format.character = c;
    format.font = &font;
    format.size = size;
    if (!glyph->LoadGlyph(format)) {
      delete glyph;
      delete object;
      return nullptr;
    }
    glyph->SetLine(1);
    glyph->Translate(x, -glyph->GetAscent(), kTransformKeepPoints | kTransformStore);
    object->AddChild(glyph);
    x += glyph->GetAdvanceWidth();
  }
  object->ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
  return object;
}

// The PNG's pixels as the trace window hands them to the tracer: one grey byte per pixel, ink
// dark; traced at one design unit per pixel.
CDW_KoltObject* TracedPicture(const char* file) {
  std::ifstream stream(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  CDW_ImagePng png;
  if (bytes.empty() ||
      !png.DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 24))
    return nullptr;
  const int width = png.GetWidth(), height = png.GetHeight();
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint32_t colour = 0;
      if (!png.GetPixel(x, y, colour)) return nullptr;
      const int sum = int(colour & 0xFF) + int((colour >> 8) & 0xFF) + int((colour >> 16) & 0xFF);
      grey[static_cast<std::size_t>(y) * width + x] = sum < 3 * 128 ? 0 : 255;
    }
  TDW_TraceParams settings;
  settings.resolution = 72;  // one design unit per pixel
  CDW_TraceBitmap4 tracer;
  if (tracer.TracePixels(grey.data(), width, height, 8, width, CDW_FilePath(""), settings) !=
      CDW_TraceBitmap4::kTraceOk)
    return nullptr;
  return tracer.GetResult();
}

void Outline(CDW_KoltObject& object) {
  object.SetFillType(kFillNone);
  object.SetStrokeType(kStrokeColor);
  object.SetStrokeColor(0);
}

CDW_KoltPath* Square(double left, double top, double side) {
  const double d = kUnitsPerInch;
  auto* square = new CDW_KoltPath();
  square->MoveTo(left * d, top * d);
  square->LineTo((left + side) * d, top * d);
  square->LineTo((left + side) * d, (top + side) * d);
  square->LineTo(left * d, (top + side) * d);
  square->LineTo(left * d, top * d);
  square->closed = 1;
  return square;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PROJECT PICTURE.png\n", argc > 0 ? argv[0] : "cut_contours_page");
    return 2;
  }
  RegisterTextServices();
  RegisterTextElementServices();
  // The font outlives the document, whose text uses it.
  const std::string fontFile = LiberationSerifBold();
  CDW_KoltFont font;
  if (fontFile.empty() || !font.SetFileFont(CDW_FilePath(fontFile.c_str()))) {
    std::fprintf(stderr, "Liberation Serif Bold is not installed (scripts/install-deps.sh installs it)\n");
    return 1;
  }
  TDW_KoltDocument document;
  document.SetMatSize(12, 12);
  document.AddPage(new TDW_KoltPage(&document));
  TDW_KoltPage* page = document.GetCurrentPage();

  CDW_KoltObjectGroupText* text = Word(font, U"Koltab", 1.0);
  if (text == nullptr) {
    std::fprintf(stderr, "the text could not be set\n");
    return 1;
  }
  text->SetPosition(1, 1);
  text->SetFillType(kFillColor);
  text->SetFillColor(0);

  CDW_KoltObject* picture = TracedPicture(argv[2]);
  if (picture == nullptr) {
    std::fprintf(stderr, "%s could not be traced\n", argv[2]);
    return 1;
  }
  Outline(*picture);
  picture->SetPosition(1, 3.5);

  auto* holed = new CDW_KoltObjectShape();
  holed->GetPathList()->AppendPath(Square(5, 1, 2));
  holed->GetPathList()->AppendPath(Square(5.5, 1.5, 1));
  holed->UpdateBoundsFromPaths();
  Outline(*holed);

  const std::vector<std::pair<const char*, CDW_KoltObject*>> objects = {
      {"text", text}, {"picture", picture}, {"square", holed}};
  for (const auto& [name, object] : objects)
    if (!page->AddObject(object, 0, nullptr)) {
      std::fprintf(stderr, "the %s could not be added\n", name);
      return 1;
    }
  if (!CDW_KoltVrunWriter().Write(CDW_FilePath(argv[1]), &document, kVrunSaveNoPreview)) {
    std::fprintf(stderr, "%s could not be written\n", argv[1]);
    return 1;
  }
  double width = 0, height = 0;
  document.GetMatSize(width, height);
  std::printf("mat %.17g %.17g %d\n", width, height, static_cast<int>(document.orientation));
  for (const auto& [name, object] : objects) PrintContours(*object, name);
  return 0;
}
