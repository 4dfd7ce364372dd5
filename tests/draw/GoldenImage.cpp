/*
 * Compares a drawn Cairo surface with a stored PNG, channel by channel, and returns the verdict as
 * text that is empty on a match. The surface is first copied to ARGB32, then the reference is
 * loaded, sizes are checked and each pixel pair is measured while a difference picture is filled
 * in. A non-empty message is also the signal to write the pictures out for inspection. When a
 * missing reference is created from the surface, the function returns early without comparing
 * anything.
 */
#include "GoldenImage.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace kolt::test {
namespace {

std::string DataPath(const std::string& name) {
  return std::string(KOLT_TEST_DATA_DIR) + "/" + name + ".png";
}

std::string FailurePath(const std::string& name) {
  // Asking for the path also creates the folder, so call this only once a comparison has failed.
  const std::string folder = std::string(KOLT_TEST_BINARY_DIR) + "/golden-failures";
  std::filesystem::create_directories(folder);
  return folder + "/" + name;
}

// A copy as ARGB32 so that RGB24 surfaces compare with the alpha a PNG reads back with.
cairo_surface_t* AsArgb(cairo_surface_t* surface) {
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  // A new ARGB32 surface is transparent, so painting over it keeps ARGB pixels as they are and
  // gives RGB24 pixels alpha 255. The caller owns the copy and has to destroy it.
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* context = cairo_create(copy);
  cairo_set_source_surface(context, surface, 0, 0);
  cairo_paint(context);
  cairo_destroy(context);
  cairo_surface_flush(copy);
  return copy;
}

std::uint32_t Pixel(cairo_surface_t* surface, int x, int y) {
  const unsigned char* row =
      cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

int LargestChannelDifference(std::uint32_t a, std::uint32_t b) {
  int largest = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // The bytes are turned into signed ints before subtracting; unsigned values would wrap, so
    // 0x10 against 0x12 would give a huge number and not 2.
    const int difference =
        std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    if (difference > largest) largest = difference;
  }
  return largest;
}

}  // namespace

std::string CompareWithGolden(cairo_surface_t* surface, const std::string& name, GoldenTolerance tolerance) {
  if (surface == nullptr) return "no surface";
  cairo_surface_flush(surface);
  cairo_surface_t* actual = AsArgb(surface);
  const std::string reference = DataPath(name);
  const char* update = std::getenv("KOLT_UPDATE_GOLDEN");
  // An existing reference is never overwritten, even with the variable set; to renew one, delete
  // it first.
  if (!std::filesystem::exists(reference) && update != nullptr && std::string(update) == "1") {
    cairo_surface_write_to_png(actual, reference.c_str());
    cairo_surface_destroy(actual);
    return {};
  }
  // Cairo returns an error surface and not null when the file can't be read, so the status has to
  // be checked before its size or pixels are used. An error surface can still be destroyed like
  // any other.
  cairo_surface_t* expected = cairo_image_surface_create_from_png(reference.c_str());
  std::ostringstream message;
  if (cairo_surface_status(expected) != CAIRO_STATUS_SUCCESS) {
    message << "reference " << reference << " cannot be read";
  } else if (cairo_image_surface_get_width(expected) != cairo_image_surface_get_width(actual) ||
             cairo_image_surface_get_height(expected) != cairo_image_surface_get_height(actual)) {
    message << "size differs from " << reference;
  } else {
    const int width = cairo_image_surface_get_width(actual);
    const int height = cairo_image_surface_get_height(actual);
    cairo_surface_t* diff = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(diff);
    int different = 0;
    int largest = 0;
    for (int y = 0; y < height; ++y) {
      auto* diffRow = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(diff) +
                                                       y * cairo_image_surface_get_stride(diff));
      for (int x = 0; x < width; ++x) {
        const int d = LargestChannelDifference(Pixel(actual, x, y), Pixel(expected, x, y));
        if (d > largest) largest = d;
        // The fuzz is inclusive: with 2 allowed, a difference of 2 passes and 3 counts.
        const bool over = d > tolerance.channelFuzz;
        if (over) ++different;
        // Red marks pixels beyond the fuzz, pink those that differ within it, and white equal
        // ones.
        diffRow[x] = over ? 0xFFFF0000u : (d > 0 ? 0xFFFFC0C0u : 0xFFFFFFFFu);
      }
    }
    // The rows were written straight into memory, so Cairo has to be told before it saves the
    // surface.
    cairo_surface_mark_dirty(diff);
    if (different > tolerance.maxDifferent) {
      message << name << ": " << different << " pixels differ by more than " << tolerance.channelFuzz
              << " (largest difference " << largest << ", allowed " << tolerance.maxDifferent
              << " pixels); see " << FailurePath(name) << "-*.png";
      cairo_surface_write_to_png(diff, (FailurePath(name) + "-diff.png").c_str());
    }
    cairo_surface_destroy(diff);
  }
  if (!message.str().empty()) {
    cairo_surface_write_to_png(actual, (FailurePath(name) + "-actual.png").c_str());
    // After a size mismatch both pictures are written but no diff; with an unreadable reference
    // only the actual one is.
    if (cairo_surface_status(expected) == CAIRO_STATUS_SUCCESS) {
      cairo_surface_write_to_png(expected, (FailurePath(name) + "-expected.png").c_str());
    }
  }
  cairo_surface_destroy(expected);
  cairo_surface_destroy(actual);
  return message.str();
}

}  // namespace kolt::test
