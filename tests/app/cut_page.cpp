// Writes the pages the X display cut tests cut and engrave, and prints what a saved page holds.
//
//   cut_page PROJECT
// An outlined square and circle and a filled text on a 12 x 12 in mat, saved by the project
// writer. Prints one line per object,
//   object <name> <left> <top> <right> <bottom>
// the extents of its outline in inches (cubics sampled finely, so a curve's extent is its own and
// not its handles').
//
//   cut_page --mat WIDTHxHEIGHT PROJECT
// A page for the mat of that stored size (12x12, 8.5x11 or 12x24), vertical: a lettering in
// Liberation Serif Bold and a square with a square hole, placed where the mat's own trouble spots
// are (past the first 8.5 in, the lower half, across the middle).
//
//   cut_page --contours PROJECT
// Reads a project with the project reader and prints every contour of every visible object of its
// first page but images, one line each,
//   contour <object> <hole> <x> <y> <x> <y> ...
// in inches with all their digits, cubics sampled finely; hole is 1 for a contour that lies inside
// an odd number of the object's other contours.
//
// Exit status 1 when a page cannot be made, saved or read.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "platform/FontCatalog.h"
#include "project/CDW_KoltVrunReader.h"
#include "project/CDW_KoltVrunWriter.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "text/TextProjectElements.h"
#include "text/TextServices.h"

namespace {

constexpr double kUnitsPerInch = 96;

struct Extents {
  double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
  void Add(double x, double y) {
    left = std::min(left, x), right = std::max(right, x);
    top = std::min(top, y), bottom = std::max(bottom, y);
  }
};

void AddOutline(const CDW_KoltObject& object, Extents& extents) {
  for (const CDW_KoltObject* child : object.GetChildren())
    if (child != nullptr) AddOutline(*child, extents);
  const CDW_KoltPathList* list = object.GetPathList();
  if (list == nullptr) return;
  for (const CDW_KoltPath* contour : list->paths) {
    const auto& nodes = contour->nodes;
    double lastX = 0, lastY = 0;
    for (std::size_t i = 0; i < nodes.size();) {
      if (nodes[i]->kind == CDW_KoltPathNode::kHandle && i > 0 && i + 2 < nodes.size()) {
        const double x1 = nodes[i]->x, y1 = nodes[i]->y, x2 = nodes[i + 1]->x, y2 = nodes[i + 1]->y;
        const double x3 = nodes[i + 2]->x, y3 = nodes[i + 2]->y;
        for (int k = 1; k <= 512; ++k) {
          const double t = k / 512.0, u = 1 - t;
          const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
          extents.Add(a * lastX + b * x1 + c * x2 + d * x3, a * lastY + b * y1 + c * y2 + d * y3);
        }
        lastX = x3, lastY = y3;
        i += 3;
      } else {
        lastX = nodes[i]->x, lastY = nodes[i]->y;
        extents.Add(lastX, lastY);
        ++i;
      }
    }
  }
}

std::string InstalledFontFile(const char* family, const char* file) {
  std::vector<TDW_InstalledFont> fonts;
  ListInstalledFonts(fonts);
  const std::string name = std::string("/") + file;
  for (const TDW_InstalledFont& font : fonts)
    if (font.family == family && font.path.size() > name.size() &&
        font.path.compare(font.path.size() - name.size(), name.size(), name) == 0)
      return font.path;
  return {};
}

std::string DejaVuSans() { return InstalledFontFile("DejaVu Sans", "DejaVuSans.ttf"); }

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

CDW_KoltObjectShape* Shape(CDW_KoltPath* contour, const char* name) {
  auto* shape = new CDW_KoltObjectShape();
  shape->GetPathList()->AppendPath(contour);
  shape->UpdateBoundsFromPaths();
  shape->SetName(CDW_String(name));
  // Outlined, not filled: a laser engraves them as lines.
  shape->SetFillType(kFillNone);
  shape->SetStrokeType(kStrokeColor);
  shape->SetStrokeColor(0);
  return shape;
}

// ---- the contours of a saved page ----

using Polyline = std::vector<std::pair<double, double>>;

// A contour sampled in inches: lines as they are, cubics at 256 points each.
Polyline Sampled(const CDW_KoltPath& contour) {
  Polyline line;
  const auto& nodes = contour.nodes;
  for (std::size_t i = 0; i < nodes.size();) {
    if (nodes[i]->kind == CDW_KoltPathNode::kHandle && !line.empty() && i + 2 < nodes.size()) {
      const double x0 = line.back().first * kUnitsPerInch, y0 = line.back().second * kUnitsPerInch;
      const double x1 = nodes[i]->x, y1 = nodes[i]->y, x2 = nodes[i + 1]->x, y2 = nodes[i + 1]->y;
      const double x3 = nodes[i + 2]->x, y3 = nodes[i + 2]->y;
      for (int k = 1; k <= 256; ++k) {
        const double t = k / 256.0, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        line.emplace_back((a * x0 + b * x1 + c * x2 + d * x3) / kUnitsPerInch,
                          (a * y0 + b * y1 + c * y2 + d * y3) / kUnitsPerInch);
      }
      i += 3;
    } else {
      line.emplace_back(nodes[i]->x / kUnitsPerInch, nodes[i]->y / kUnitsPerInch);
      ++i;
    }
  }
  if (contour.closed != 0 && line.size() > 1 && line.front() != line.back()) line.push_back(line.front());
  return line;
}

bool Inside(const Polyline& ring, std::pair<double, double> p) {
  bool in = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const auto [xi, yi] = ring[i];
    const auto [xj, yj] = ring[j];
    if ((yi > p.second) != (yj > p.second) && p.first < (xj - xi) * (p.second - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

void PrintContours(const CDW_KoltObject& object, int& index) {
  if (!object.IsVisible() || object.GetKind() == kKindImage) return;
  for (const CDW_KoltObject* child : object.GetChildren())
    if (child != nullptr) PrintContours(*child, index);
  const CDW_KoltPathList* list = object.GetPathList();
  if (list == nullptr) return;
  std::vector<Polyline> lines;
  for (const CDW_KoltPath* contour : list->paths)
    if (contour != nullptr && !contour->nodes.empty()) lines.push_back(Sampled(*contour));
  if (lines.empty()) return;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int around = 0;
    for (std::size_t j = 0; j < lines.size(); ++j)
      if (j != i && lines[j].size() > 2 &&
          std::all_of(lines[i].begin(), lines[i].end(), [&](auto p) { return Inside(lines[j], p); }))
        ++around;
    std::printf("contour %d %d", index, around % 2);
    for (const auto& [x, y] : lines[i]) std::printf(" %.17g %.17g", x, y);
    std::printf("\n");
  }
  ++index;
}

int Contours(const char* project) {
  TDW_KoltDocument document;
  if (!CDW_KoltVrunReader().Read(CDW_FilePath(project), &document, 0)) {
    std::fprintf(stderr, "%s could not be read\n", project);
    return 1;
  }
  const TDW_KoltPage* page = document.PageCount() > 0 ? document.pages[0] : nullptr;
  if (page == nullptr || page->GetRoot() == nullptr) {
    std::fprintf(stderr, "%s has no page\n", project);
    return 1;
  }
  int index = 0;
  for (const CDW_KoltObject* object : page->GetRoot()->GetChildren())
    if (object != nullptr) PrintContours(*object, index);
  return 0;
}

// ---- a page for a mat ----

struct MatPage {
  const char* name;
  double width, height;        // the mat as stored, inches
  double textX, textY;         // the lettering's top left
  double squareX, squareY;     // the holed square's top left; its side is 1.5 in
};
// 12 x 12: everything right of x = 8.4, so that the A4 mat (8.27 in wide) has none of it. 8.5 x 11: the text
// below 8.5 in, the square across it. 12 x 24: the text in the lower half, the square across the
// middle.
constexpr MatPage kMatPages[] = {
    {"12x12", 12, 12, 8.6, 2.5, 9.5, 7},
    {"8.5x11", 8.5, 11, 1, 9.3, 5.5, 7.4},
    {"12x24", 12, 24, 2, 18, 7, 11.25},
};

CDW_KoltPath* Square(double left, double top, double side, bool clockwise) {
  const double d = kUnitsPerInch;
  auto* square = new CDW_KoltPath();
  square->MoveTo(left * d, top * d);
  if (clockwise) {
    square->LineTo((left + side) * d, top * d);
    square->LineTo((left + side) * d, (top + side) * d);
    square->LineTo(left * d, (top + side) * d);
  } else {
    square->LineTo(left * d, (top + side) * d);
    square->LineTo((left + side) * d, (top + side) * d);
    square->LineTo((left + side) * d, top * d);
  }
  square->LineTo(left * d, top * d);
  square->closed = 1;
  return square;
}

int MatPageFor(const char* mat, const char* project) {
  const MatPage* chosen = nullptr;
  for (const MatPage& page : kMatPages)
    if (std::strcmp(page.name, mat) == 0) chosen = &page;
  if (chosen == nullptr) {
    std::fprintf(stderr, "no page for the mat %s\n", mat);
    return 2;
  }
  const std::string fontFile = InstalledFontFile("Liberation Serif", "LiberationSerif-Bold.ttf");
  CDW_KoltFont font;
  if (fontFile.empty() || !font.SetFileFont(CDW_FilePath(fontFile.c_str()))) {
    std::fprintf(stderr, "Liberation Serif Bold is not installed (scripts/install-deps.sh installs it)\n");
    return 1;
  }
  TDW_KoltDocument document;
  if (!document.SetMatSize(chosen->width, chosen->height)) return 1;
  document.AddPage(new TDW_KoltPage(&document));
  TDW_KoltPage* page = document.GetCurrentPage();
  CDW_KoltObjectGroupText* text = Word(font, U"Kolt", 0.9);
  if (text == nullptr) {
    std::fprintf(stderr, "the text could not be set\n");
    return 1;
  }
  text->SetPosition(chosen->textX, chosen->textY);
  text->SetFillType(kFillColor);
  text->SetFillColor(0);
  CDW_KoltObjectShape* holed = Shape(Square(chosen->squareX, chosen->squareY, 1.5, true), "Holed square");
  holed->GetPathList()->AppendPath(Square(chosen->squareX + 0.5, chosen->squareY + 0.5, 0.5, false));
  holed->UpdateBoundsFromPaths();
  for (CDW_KoltObject* object : {static_cast<CDW_KoltObject*>(text), static_cast<CDW_KoltObject*>(holed)})
    if (!page->AddObject(object, 0, nullptr)) {
      std::fprintf(stderr, "an object could not be added\n");
      return 1;
    }
  if (!CDW_KoltVrunWriter().Write(CDW_FilePath(project), &document, kVrunSaveNoPreview)) {
    std::fprintf(stderr, "%s could not be written\n", project);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  RegisterTextServices();
  RegisterTextElementServices();
  if (argc == 3 && std::strcmp(argv[1], "--contours") == 0) return Contours(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "--mat") == 0) return MatPageFor(argv[2], argv[3]);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s [--mat WIDTHxHEIGHT | --contours] PROJECT\n", argc > 0 ? argv[0] : "cut_page");
    return 2;
  }
  const double d = kUnitsPerInch;
  // The font outlives the document, whose text uses it.
  const std::string fontFile = DejaVuSans();
  CDW_KoltFont font;
  // Named as the program's font list names it ("DejaVu Sans", where its file says family and style
  // "DejaVu Sans Book"), so that the project reopens in its own font.
  if (fontFile.empty() || !font.SetSystemFontByPostScriptName("DejaVuSans")) {
    std::fprintf(stderr, "DejaVu Sans is not installed (scripts/install-deps.sh installs it)\n");
    return 1;
  }
  TDW_KoltDocument document;
  document.SetMatSize(12, 12);
  document.AddPage(new TDW_KoltPage(&document));
  TDW_KoltPage* page = document.GetCurrentPage();

  // Along a line from the lower left to the upper right of the mat: whether the cut sweeps the
  // columns from the right or the rows from the bottom, the nearest next one is the sweep's next.
  auto* square = new CDW_KoltPath();
  square->MoveTo(1 * d, 5 * d);
  square->LineTo(2 * d, 5 * d);
  square->LineTo(2 * d, 6 * d);
  square->LineTo(1 * d, 6 * d);
  square->LineTo(1 * d, 5 * d);
  square->closed = 1;
  auto* circle = new CDW_KoltPath();
  circle->AddCircle(3 * d, 3 * d, 4 * d, 4 * d);
  circle->closed = 1;
  std::vector<std::pair<std::string, CDW_KoltObject*>> objects = {{"square", Shape(square, "Square")},
                                                                  {"circle", Shape(circle, "Circle")}};

  CDW_KoltObjectGroupText* text = Word(font, U"Kolt", 0.8);
  if (text == nullptr) {
    std::fprintf(stderr, "the text could not be set\n");
    return 1;
  }
  text->SetPosition(5, 1);
  // Filled: a laser engraves it as dots.
  text->SetFillType(kFillColor);
  text->SetFillColor(0);
  objects.emplace_back("text", text);

  for (auto& [name, object] : objects)
    if (!page->AddObject(object, 0, nullptr)) {
      std::fprintf(stderr, "the %s could not be added\n", name.c_str());
      return 1;
    }
  if (!CDW_KoltVrunWriter().Write(CDW_FilePath(argv[1]), &document, kVrunSaveNoPreview)) {
    std::fprintf(stderr, "%s could not be written\n", argv[1]);
    return 1;
  }
  for (const auto& [name, object] : objects) {
    Extents e;
    AddOutline(*object, e);
    std::printf("object %s %.17g %.17g %.17g %.17g\n", name.c_str(), e.left / d, e.top / d, e.right / d,
                e.bottom / d);
  }
  return 0;
}
