// Writes a page for the X display print tests: filled black rectangles on a mat of the given size
// (inches, vertical), saved by the project writer.
//   kolt_print_page PROJECT MAT_WIDTH MAT_HEIGHT [LEFT TOP WIDTH HEIGHT]...
// Exit status 1 when the page cannot be made or saved, 2 for wrong arguments.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "project/CDW_KoltVrunWriter.h"

namespace {

constexpr double kUnitsPerInch = 96;

bool Number(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  double matWidth = 0, matHeight = 0;
  if (argc < 4 || (argc - 4) % 4 != 0 || !Number(argv[2], matWidth) || !Number(argv[3], matHeight)) {
    std::fprintf(stderr, "usage: %s PROJECT MAT_WIDTH MAT_HEIGHT [LEFT TOP WIDTH HEIGHT]...\n",
                 argc > 0 ? argv[0] : "print_page");
    return 2;
  }
  TDW_KoltDocument document;
  if (!document.SetMatSize(matWidth, matHeight)) {
    std::fprintf(stderr, "no mat of %g x %g in\n", matWidth, matHeight);
    return 1;
  }
  document.orientation = 1;
  document.AddPage(new TDW_KoltPage(&document));
  TDW_KoltPage* page = document.GetCurrentPage();
  const double d = kUnitsPerInch;
  for (int i = 4; i + 3 < argc; i += 4) {
    double r[4];
    for (int k = 0; k < 4; ++k)
      if (!Number(argv[i + k], r[k])) {
        std::fprintf(stderr, "%s is not a number\n", argv[i + k]);
        return 2;
      }
    auto* contour = new CDW_KoltPath();
    contour->MoveTo(r[0] * d, r[1] * d);
    contour->LineTo((r[0] + r[2]) * d, r[1] * d);
    contour->LineTo((r[0] + r[2]) * d, (r[1] + r[3]) * d);
    contour->LineTo(r[0] * d, (r[1] + r[3]) * d);
    contour->LineTo(r[0] * d, r[1] * d);
    contour->closed = 1;
    auto* shape = new CDW_KoltObjectShape();
    shape->GetPathList()->AppendPath(contour);
    shape->UpdateBoundsFromPaths();
    shape->SetFillType(kFillColor);
    shape->SetFillColor(0);
    shape->SetStrokeType(kStrokeNone);
    if (!page->AddObject(shape, 0, nullptr)) {
      std::fprintf(stderr, "rectangle %d could not be added\n", (i - 4) / 4 + 1);
      return 1;
    }
  }
  if (!CDW_KoltVrunWriter().Write(CDW_FilePath(argv[1]), &document, kVrunSaveNoPreview)) {
    std::fprintf(stderr, "%s could not be written\n", argv[1]);
    return 1;
  }
  return 0;
}
