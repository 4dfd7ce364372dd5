/*
 * Loads, registers, colours and draws small icons through cairo. A TDW_Icon holds a plain image, a
 * counted reference to a registered icon, or both, and GetDrawImage prefers the image.
 * Registrations use an id as the creator code together with one shared type, so unregistering
 * needs the same id; MakeUniqueIconId supplies one where a caller passes 0. DrawIconInRect works
 * out the scale and leaves the orientation to PaintImage.
 */
#include "draw/TDW_Icon.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>

#include "base/CDW_FilePath.h"

namespace {

// Ticks of 1/60 second, as the system tick count.
std::uint32_t TickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // The product comes before the division so that fractions of a second count: 50000 microseconds
  // give 3 ticks. The cast wraps the count to 32 bits.
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count() * 60 /
                                    1000000);
}

bool HasPngExtension(const char* name) {
  const char* dot = std::strrchr(name, '.');
  // Case counts and only the last dot matters: a.b.png matches, a.PNG does not.
  return dot != nullptr && std::strcmp(dot + 1, "png") == 0;
}

cairo_surface_t* LoadPngSurface(const CDW_FilePath& path) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.GetPathText().c_str());
  // On failure cairo returns an error surface, not null, so the status is tested; such a surface
  // may be destroyed like any other.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

bool RegisterResourceFile(const char* name, std::uint32_t id, IconRef* iconRef) {
  CDW_FilePath path;
  if (name == nullptr || !path.SetToBundleResource(name)) return false;
  return RegisterIconRefFromFSRef(id, kTemporaryIconType, path, iconRef) == kIconNoErr;
}

// Draws image scaled by (sx, sy) with its top left at (x, y), upright on the device even when the
// user space has y growing upwards.
void PaintImage(cairo_t* context, cairo_surface_t* image, double x, double y, double sx, double sy,
                double height) {
  cairo_matrix_t matrix;
  cairo_get_matrix(context, &matrix);
  cairo_save(context);
  if (matrix.yy < 0) {
    // Mirrors about the middle of the drawn area: with y 10 and height 20, user y 10 maps to 30
    // and 30 to 10, so the area itself stays in place.
    cairo_translate(context, 0, y + (y + height));
    cairo_scale(context, 1, -1);
  }
  cairo_translate(context, x, y);
  cairo_scale(context, sx, sy);
  cairo_set_source_surface(context, image, 0, 0);
  cairo_paint(context);
  cairo_restore(context);
}

}  // namespace

int TDW_Icon::SizeOfClass(int sizeClass) {
  static const int kSizes[7] = {8, 16, 24, 32, 64, 96, 128};
  return sizeClass >= 0 && sizeClass < 7 ? kSizes[sizeClass] : 0;
}

TDW_Icon::TDW_Icon(int sizeClass) : width(SizeOfClass(sizeClass)), height(SizeOfClass(sizeClass)) {}

void TDW_Icon::Release() {
  if (image != nullptr) cairo_surface_destroy(image);
  if (iconRef != nullptr) ReleaseIconRef(iconRef);
  if (id != 0) UnregisterIconRef(id, kTemporaryIconType);
  // Cleared fields make a second call, such as the destructor's after an explicit one, do nothing.
  image = nullptr;
  iconRef = nullptr;
  id = 0;
}

bool TDW_Icon::SetIconRef(IconRef icon) {
  // The same pointer is not released, since that could free the icon about to be stored.
  if (iconRef != nullptr && iconRef != icon) ReleaseIconRef(iconRef);
  iconRef = icon;
  return true;
}

bool TDW_Icon::LoadPng(const char* name, std::uint32_t newId) {
  // The id is set before anything can fail, so it stays set after a failed load.
  id = newId != 0 ? newId : MakeUniqueIconId();
  if (name == nullptr) return false;
  if (HasPngExtension(name)) {
    CDW_FilePath path;
    if (!path.SetToBundleResource(name)) return false;
    cairo_surface_t* loaded = LoadPngSurface(path);
    if (loaded == nullptr) return false;
    // The old image goes only once the new one is loaded, so a failed load keeps it.
    if (image != nullptr) cairo_surface_destroy(image);
    image = loaded;
    return true;
  }
  IconRef registered = nullptr;
  if (!RegisterResourceFile(name, id, &registered)) return false;
  SetIconRef(registered);
  return true;
}

bool TDW_Icon::LoadFromResourceFile(int /*resourceId*/, std::uint32_t newId) {
  id = newId != 0 ? newId : MakeUniqueIconId();
  return false;
}

cairo_surface_t* TDW_Icon::GetDrawImage() const {
  return image != nullptr ? image : GetIconRefImage(iconRef);
}

std::uint32_t MakeUniqueIconId() {
  static std::mutex mutex;
  static std::uint32_t lastId = 0;
  // The lock covers both reading and storing lastId, so two threads cannot draw one number; with
  // lastId 500 and tick 500 the result is 501.
  std::lock_guard<std::mutex> lock(mutex);
  std::uint32_t tick = TickCount();
  // Waiting for the tick to move would cost a sixtieth of a second per icon, a second and more
  // at start-up; the next number is as unique.
  if (tick <= lastId) tick = lastId + 1;
  lastId = tick;
  return tick;
}

bool RegisterIconFile(const char* name, std::uint32_t id, IconRef* iconRef) {
  if (iconRef == nullptr) return false;
  return RegisterResourceFile(name, id != 0 ? id : MakeUniqueIconId(), iconRef);
}

// Numbered icons ship as "icon_<number>.png" in the resources folder.
bool RegisterIconResource(int resourceId, std::uint32_t id, IconRef* iconRef) {
  if (iconRef == nullptr) return false;
  *iconRef = nullptr;
  if (resourceId <= 0) return false;
  const std::string name = "icon_" + std::to_string(resourceId) + ".png";
  return RegisterResourceFile(name.c_str(), id != 0 ? id : MakeUniqueIconId(), iconRef);
}

bool UnregisterIcon(std::uint32_t id, IconRef iconRef) {
  ReleaseIconRef(iconRef);
  UnregisterIconRef(id, kTemporaryIconType);
  return true;
}

TDW_Icon* CreateColorIcon(std::uint32_t colour, int size) {
  if (size != 16 && size != 32) size = 128;
  cairo_surface_t* swatch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* context = cairo_create(swatch);
  // Red is the lowest byte: 0x000000FF paints pure red.
  cairo_set_source_rgb(context, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                       ((colour >> 16) & 0xFF) / 255.0);
  cairo_paint(context);
  cairo_destroy(context);
  auto* icon = new TDW_Icon(1);
  icon->width = size;
  icon->height = size;
  // The icon gets its own copy of the pixels, so the swatch can go; id stays 0 because nothing is
  // registered.
  icon->iconRef = CreateIconRefFromImage(swatch);
  cairo_surface_destroy(swatch);
  return icon;
}

bool DrawIconInRect(cairo_t* context, const TDW_Icon& icon, double x, double y, double width, double height) {
  cairo_surface_t* image = icon.GetDrawImage();
  if (context == nullptr || image == nullptr || width <= 0 || height <= 0) return false;
  const double iw = cairo_image_surface_get_width(image);
  const double ih = cairo_image_surface_get_height(image);
  if (iw <= 0 || ih <= 0) return false;
  if (icon.image != nullptr) {
    PaintImage(context, image, x, y, width / iw, height / ih, height);
    return true;
  }
  // A registered icon keeps its proportions, centred in the rectangle.
  const double factor = std::min(width / iw, height / ih);
  // For a 32 by 16 image in a 64 by 64 rectangle the factor is the smaller of 2 and 4, so it is
  // drawn 64 by 32 with 16 free above and below.
  const double drawnHeight = ih * factor;
  const double top = y + (height - drawnHeight) / 2;
  PaintImage(context, image, x + (width - iw * factor) / 2, top, factor, factor, drawnHeight);
  return true;
}
