// The pages of the trace benches: A5 to A3 pages of random discs and rings in 8-bit pixels (0 ink,
// 255 paper), and the PBM file that hands the same bitmap to potrace. Rows go into the file bottom-up,
// as potrace holds them, so that both tracers trace the same bitmap in the same order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace tracebench {

struct Page {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};

// The folder the benches write their pages into: TMPDIR, else /tmp.
inline std::string Folder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

inline void PaintDisc(Page& page, double cx, double cy, double r, std::uint8_t value) {
  const int x0 = std::max(0, static_cast<int>(cx - r)),
            x1 = std::min(page.width - 1, static_cast<int>(cx + r) + 1);
  const int y0 = std::max(0, static_cast<int>(cy - r)),
            y1 = std::min(page.height - 1, static_cast<int>(cy + r) + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r)
        page.pixels[static_cast<std::size_t>(y) * page.width + x] = value;
}

// A page of width x height mm at dpi: discs of 0.25 to 1.2 mm radius, every other one a ring, as
// many per area at every resolution, so that a page at twice the resolution holds the same
// drawing in four times the pixels (and twice the outline length).
inline Page DiscPage(double widthMm, double heightMm, int dpi, int discs) {
  Page page;
  page.width = static_cast<int>(widthMm / 25.4 * dpi + 0.5);
  page.height = static_cast<int>(heightMm / 25.4 * dpi + 0.5);
  page.pixels.assign(static_cast<std::size_t>(page.width) * page.height, 255);
  std::mt19937 random(600);
  const double mm = dpi / 25.4;
  std::uniform_real_distribution<double> x(0, page.width), y(0, page.height), r(0.25 * mm, 1.2 * mm);
  for (int i = 0; i < discs; ++i) {
    const double cx = x(random), cy = y(random), radius = r(random);
    PaintDisc(page, cx, cy, radius, 0);
    if (i % 2 == 1) PaintDisc(page, cx, cy, radius * 0.6, 255);
  }
  return page;
}

inline Page A4Page(int dpi, int discs) { return DiscPage(210, 297, dpi, discs); }

// False when the file could not be written.
inline bool WritePbm(const Page& page, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  std::fprintf(f, "P4\n%d %d\n", page.width, page.height);
  std::vector<unsigned char> row((page.width + 7) / 8);
  for (int y = page.height - 1; y >= 0; --y) {
    std::fill(row.begin(), row.end(), 0);
    const std::uint8_t* px = page.pixels.data() + static_cast<std::size_t>(y) * page.width;
    for (int x = 0; x < page.width; ++x)
      if (px[x] != 255) row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
    std::fwrite(row.data(), 1, row.size(), f);
  }
  const bool ok = std::ferror(f) == 0;
  return std::fclose(f) == 0 && ok;
}

}  // namespace tracebench
