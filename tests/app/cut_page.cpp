// Writes the page the X display cut test cuts and engraves: an outlined square and circle and a
// filled text on a 12 x 12 in mat, saved by the project writer. Prints one line per object,
//   object <name> <left> <top> <right> <bottom>
// the extents of its outline in inches (cubics sampled finely, so a curve's extent is its own and
// not its handles'). Exit status 1 when the page cannot be made or saved.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "platform/FontCatalog.h"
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

std::string DejaVuSans() {
  std::vector<TDW_InstalledFont> fonts;
  ListInstalledFonts(fonts);
  const std::string name = "/DejaVuSans.ttf";
  for (const TDW_InstalledFont& font : fonts)
    if (font.family == "DejaVu Sans" && font.path.size() > name.size() &&
        font.path.compare(font.path.size() - name.size(), name.size(), name) == 0)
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PROJECT\n", argc > 0 ? argv[0] : "cut_page");
    return 2;
  }
  RegisterTextServices();
  RegisterTextElementServices();
  const double d = kUnitsPerInch;
  // The font outlives the document, whose text uses it.
  const std::string fontFile = DejaVuSans();
  CDW_KoltFont font;
  if (fontFile.empty() || !font.SetFileFont(CDW_FilePath(fontFile.c_str()))) {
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
