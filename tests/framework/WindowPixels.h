// What a window shows, as the user sees it: the window grabbed to a PNG file in a private folder
// and read back with cairo. Colours are 0xRRGGBB.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "windowing/MacWindows.h"
#include "windowing/QtTestHooks.h"

namespace kolt::test {

class WindowPixels {
 public:
  WindowPixels() = default;
  ~WindowPixels() { Release(); }
  WindowPixels(const WindowPixels&) = delete;
  WindowPixels& operator=(const WindowPixels&) = delete;

  bool Grab(WindowRef window) {
    Release();
    const std::string path = folder_.File("window" + std::to_string(++grabs_) + ".png");
    if (!TestGrabWindowToPng(window, path)) return false;
    image_ = cairo_image_surface_create_from_png(path.c_str());
    return cairo_surface_status(image_) == CAIRO_STATUS_SUCCESS;
  }
  // 0xFFFFFFFF outside the picture.
  std::uint32_t At(int x, int y) const {
    if (!image_ || x < 0 || y < 0 || x >= cairo_image_surface_get_width(image_) ||
        y >= cairo_image_surface_get_height(image_))
      return 0xFFFFFFFFu;
    const unsigned char* row =
        cairo_image_surface_get_data(image_) + y * cairo_image_surface_get_stride(image_);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFFu;
  }
  static std::uint32_t Grey(int level) { return std::uint32_t(level) * 0x010101u; }
  static int Red(std::uint32_t c) { return int(c >> 16 & 0xFF); }

  // A named point of a control (offsets from its left and top) and the grey it must show.
  struct GreySpot {
    const char* what;
    int x, y, grey;
  };
  template <std::size_t N>
  void ExpectGreys(int left, int top, const GreySpot (&spots)[N]) const {
    for (const GreySpot& s : spots) {
      SCOPED_TRACE(s.what);
      EXPECT_EQ(At(left + s.x, top + s.y), Grey(s.grey));
    }
  }

 private:
  void Release() {
    if (image_) cairo_surface_destroy(image_);
    image_ = nullptr;
  }
  TempDir folder_;
  cairo_surface_t* image_ = nullptr;
  int grabs_ = 0;
};

}  // namespace kolt::test
