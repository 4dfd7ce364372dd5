// A page shaped like a user's, for driving the window on it: circles, rounded squares, stars and
// rings (several contours, cubic curves), each filled and stroked, in a grid over the 12 x 12 in mat.
//
//   kolt_large_page write <shapes> <project file>   the page as a project, through the program's writer
//   kolt_large_page read <project file>             the headless read: "read <ms> <objects> <peak KB>
//                                                   <KB before the read>"
//   kolt_large_page cairo <shapes> <width> <height> <zoom>
//                                                   cairo alone filling and stroking the same paths,
//                                                   the page centred in an image of that size at that
//                                                   zoom (pixels per design unit), on this thread:
//                                                   "cairo <best ms of three>"
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPathList.h"
#include "project/CDW_KoltVrun.h"
#include "project/CDW_KoltVrunReader.h"
#include "project/CDW_KoltVrunWriter.h"
#include "tests/support/CairoReference.h"

namespace {

constexpr double kMatUnits = 12 * 96;  // design units are 1/96 in
constexpr double kKappa = 0.5522847498;

struct PageShape {
  int kind;  // 0 circle, 1 rounded square, 2 star, 3 ring
  double x, y, size;
  std::uint32_t colour;  // red | green << 8 | blue << 16
};

std::vector<PageShape> PageShapes(int count) {
  int columns = 1;
  while (columns * columns < count) ++columns;
  const double cell = kMatUnits / columns;
  // Saturated colours: told apart from the mat, its grid and the selection's outlines on screen.
  static const std::uint32_t colours[] = {0x2020e0, 0x20c020, 0xe02020, 0xe0e020, 0xe020e0, 0x20e0e0};
  std::vector<PageShape> shapes;
  for (int i = 0; i < count; ++i)
    shapes.push_back({i % 4, (i % columns) * cell + cell * 0.1, (i / columns) * cell + cell * 0.1, cell * 0.8,
                      colours[(i / 4 + i / columns) % 6]});
  return shapes;
}

// The star's ten corners, clockwise from the top.
std::vector<std::pair<double, double>> StarCorners(const PageShape& s) {
  std::vector<std::pair<double, double>> corners;
  const double cx = s.x + s.size / 2, cy = s.y + s.size / 2;
  for (int k = 0; k < 10; ++k) {
    const double r = (k % 2 == 0 ? 0.5 : 0.2) * s.size, a = -M_PI / 2 + k * M_PI / 5;
    corners.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return corners;
}

CDW_KoltObject* MakeShape(const PageShape& s) {
  auto* shape = new CDW_KoltObjectShape();
  CDW_KoltPathList* paths = shape->GetPathList();
  const double box[4] = {s.x, s.y, s.x + s.size, s.y + s.size};
  switch (s.kind) {
    case 0:
      paths->AddCircle(box);
      break;
    case 1:
      paths->AddRoundedRect(box, s.size * 0.2);
      break;
    case 2: {
      const auto corners = StarCorners(s);
      paths->MoveTo(corners[0].first, corners[0].second, 0);
      for (std::size_t k = 1; k < corners.size(); ++k) paths->LineTo(corners[k].first, corners[k].second);
      paths->EndPath(CDW_KoltPathList::kEndClose);
      break;
    }
    default: {
      paths->AddCircle(box);
      const double inset = s.size * 0.25;
      const double hole[4] = {s.x + inset, s.y + inset, s.x + s.size - inset, s.y + s.size - inset};
      paths->AddCircle(hole);
    }
  }
  shape->UpdateBounds();
  shape->SetFillType(kFillColor);
  shape->SetFillColor(s.colour);
  shape->SetStrokeType(kStrokeColor);
  shape->SetStrokeColor(0);
  return shape;
}

int Write(int count, const char* file) {
  TDW_KoltDocument document;
  document.orientation = 0;
  document.AddPage(new TDW_KoltPage(&document));
  document.SetMatSize(12, 12);
  // No saved zoom: the window opens the page fitted to itself, as a user's first look at it.
  document.zoom = 0;
  for (const PageShape& s : PageShapes(count)) document.GetCurrentPage()->AddObject(MakeShape(s), 0, nullptr);
  if (!CDW_KoltVrunWriter().Write(CDW_FilePath(file), &document, kVrunSaveNoPreview)) {
    std::fprintf(stderr, "%s: the project could not be written\n", file);
    return 1;
  }
  return 0;
}

long PeakKb() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) break;
  std::fclose(status);
  return kb;
}

int Read(const char* file) {
  const long before = PeakKb();
  const auto start = std::chrono::steady_clock::now();
  TDW_KoltDocument document;
  if (!CDW_KoltVrunReader().Read(CDW_FilePath(file), &document, 0) || document.GetCurrentPage() == nullptr) {
    std::fprintf(stderr, "%s: the project reader refused the file\n", file);
    return 1;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("read %.1f %zu %ld %ld\n", ms, document.GetCurrentPage()->GetRoot()->GetChildren().size(), PeakKb(),
              before);
  return 0;
}

void CirclePath(cairo_t* cr, double cx, double cy, double r) {
  const double k = r * kKappa;
  cairo_move_to(cr, cx + r, cy);
  cairo_curve_to(cr, cx + r, cy + k, cx + k, cy + r, cx, cy + r);
  cairo_curve_to(cr, cx - k, cy + r, cx - r, cy + k, cx - r, cy);
  cairo_curve_to(cr, cx - r, cy - k, cx - k, cy - r, cx, cy - r);
  cairo_curve_to(cr, cx + k, cy - r, cx + r, cy - k, cx + r, cy);
  cairo_close_path(cr);
}

void RoundedSquarePath(cairo_t* cr, const PageShape& s) {
  const double l = s.x, t = s.y, r = s.x + s.size, b = s.y + s.size, radius = s.size * 0.2, k = radius * kKappa;
  cairo_move_to(cr, l + radius, t);
  cairo_line_to(cr, r - radius, t);
  cairo_curve_to(cr, r - radius + k, t, r, t + radius - k, r, t + radius);
  cairo_line_to(cr, r, b - radius);
  cairo_curve_to(cr, r, b - radius + k, r - radius + k, b, r - radius, b);
  cairo_line_to(cr, l + radius, b);
  cairo_curve_to(cr, l + radius - k, b, l, b - radius + k, l, b - radius);
  cairo_line_to(cr, l, t + radius);
  cairo_curve_to(cr, l, t + radius - k, l + radius - k, t, l + radius, t);
  cairo_close_path(cr);
}

double CairoOnce(const std::vector<PageShape>& shapes, int width, int height, double zoom) {
  const auto start = std::chrono::steady_clock::now();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_translate(cr, width / 2.0 - kMatUnits / 2 * zoom, height / 2.0 - kMatUnits / 2 * zoom);
  cairo_scale(cr, zoom, zoom);
  cairo_set_line_width(cr, 1.0);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  for (const PageShape& s : shapes) {
    const double cx = s.x + s.size / 2, cy = s.y + s.size / 2;
    switch (s.kind) {
      case 0:
        CirclePath(cr, cx, cy, s.size / 2);
        break;
      case 1:
        RoundedSquarePath(cr, s);
        break;
      case 2: {
        const auto corners = StarCorners(s);
        cairo_move_to(cr, corners[0].first, corners[0].second);
        for (std::size_t k = 1; k < corners.size(); ++k) cairo_line_to(cr, corners[k].first, corners[k].second);
        cairo_close_path(cr);
        break;
      }
      default:
        CirclePath(cr, cx, cy, s.size / 2);
        CirclePath(cr, cx, cy, s.size / 4);
    }
    kolt::test::CairoFillAndStroke(cr, s.colour);
  }
  kolt::test::CairoFinish(cr, surface);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int Cairo(int count, int width, int height, double zoom) {
  const std::vector<PageShape> shapes = PageShapes(count);
  double best = 1e300;
  for (int run = 0; run < 3; ++run) best = std::min(best, CairoOnce(shapes, width, height, zoom));
  std::printf("cairo %.1f\n", best);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "write" && argc == 4 && std::atoi(argv[2]) > 0) return Write(std::atoi(argv[2]), argv[3]);
  if (mode == "read" && argc == 3) return Read(argv[2]);
  if (mode == "cairo" && argc == 6 && std::atoi(argv[2]) > 0 && std::atoi(argv[3]) > 0 && std::atoi(argv[4]) > 0 &&
      std::atof(argv[5]) > 0)
    return Cairo(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atof(argv[5]));
  std::fprintf(stderr,
               "usage: kolt_large_page write <shapes> <file> | read <file> | cairo <shapes> <width> <height> <zoom>\n");
  return 2;
}
