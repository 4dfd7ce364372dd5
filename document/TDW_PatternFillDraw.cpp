// Drawing a pattern fill: the picture is resampled to one tile, the tiles are laid out once into a
// repeating cell (offsets and mirrors decide its size), and the cell is painted over the whole
// area as a repeating source through the fill's rotation and skew. One repeating paint leaves no
// seams between tiles and no unpainted band at the edges, however the tiling is turned.
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "base/image/CDW_Image.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_PatternFill.h"
#include "draw/CDW_DrawContext.h"

namespace {

constexpr double kPatternDegreesToRadians = 0.017453292519943295;
// cairo's largest image side, and a bound on the pixels of one area, tile or picture (1 GiB at
// 4 bytes each), so hostile sizes are refused instead of exhausting memory.
constexpr std::int64_t kPatternMaxSide = 32767;
constexpr std::int64_t kPatternMaxPixels = std::int64_t{1} << 28;
constexpr double kPatternMinObjectInches = 0.1;

bool PatternSizeFits(std::int64_t width, std::int64_t height) {
  return width >= 1 && height >= 1 && width <= kPatternMaxSide && height <= kPatternMaxSide &&
         width * height <= kPatternMaxPixels;
}

// Integer part of inches x resolution, or -1 when it is not a usable pixel count.
std::int64_t PatternPixels(double inches, double resolution) {
  const double pixels = std::trunc(inches * resolution);
  if (!std::isfinite(pixels) || pixels < 0 || pixels > static_cast<double>(kPatternMaxSide)) return -1;
  return static_cast<std::int64_t>(pixels);
}

// An angle brought into [0, 360): a full turn is no turn at all.
double PatternNormalAngle(double degrees) {
  double angle = std::fmod(degrees, 360.0);
  if (angle < 0) angle += 360.0;
  if (angle >= 360.0) angle = 0;  // -tiny + 360 rounds to 360
  return angle;
}

// value modulo period, in [0, period).
std::int64_t PatternWrap(std::int64_t value, std::int64_t period) {
  const std::int64_t r = value % period;
  return r < 0 ? r + period : r;
}

// The start of the first tile from an origin in pixels: the origin reduced into (-tile, 0].
std::int64_t PatternStart(double originPixels, std::int64_t tile) {
  const double r = std::fmod(originPixels, static_cast<double>(tile));
  const auto wrapped = PatternWrap(static_cast<std::int64_t>(r), tile);
  return wrapped == 0 ? 0 : wrapped - tile;
}

// The shift of the odd rows (or columns) in pixels from an offset in inches: m = tile + offset,
// brought down by whole tiles while m - tile exceeds a tile, and the line starts m - 2 tile from
// the others. Reduced modulo period (one or two tiles, so the parity of whole tiles is kept).
// False for a shift that is not a number.
bool PatternShift(double inches, double resolution, std::int64_t tile, std::int64_t period, std::int64_t& shift) {
  double pixels = std::trunc(resolution * inches);
  if (!std::isfinite(pixels)) return false;
  const auto tileD = static_cast<double>(tile);
  if (pixels > tileD) pixels = std::fmod(pixels - 1, tileD) + 1;
  const double reduced = std::fmod(pixels - tileD, static_cast<double>(period));
  shift = PatternWrap(static_cast<std::int64_t>(reduced), period);
  return true;
}

// A fill alpha "differs" also when either side is not a number.
bool PatternAlphaDiffers(double a, double b) { return a != b || std::isnan(a) || std::isnan(b); }

struct PatternSurface {
  cairo_surface_t* surface = nullptr;
  PatternSurface() = default;
  PatternSurface(const PatternSurface&) = delete;
  PatternSurface& operator=(const PatternSurface&) = delete;
  ~PatternSurface() {
    if (surface != nullptr) cairo_surface_destroy(surface);
  }
  bool Make(std::int64_t width, std::int64_t height) {
    if (!PatternSizeFits(width, height)) return false;
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
    return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  }
};

// The picture resampled to exactly width x height (proportions not kept).
bool PatternMakeTile(const CDW_Image& picture, std::int64_t width, std::int64_t height, PatternSurface& tile) {
  if (picture.GetPixels() == nullptr || !PatternSizeFits(picture.GetWidth(), picture.GetHeight())) return false;
  CDW_Image straight;
  const CDW_Image* source = &picture;
  if (picture.IsPremultiplied()) {
    unsigned char* pixels = picture.CopyUnpremultiplied();
    if (pixels == nullptr || !straight.Create(picture.GetWidth(), picture.GetHeight(), 32, pixels, false)) return false;
    source = &straight;
  }
  CDW_DrawContext full;
  if (!full.Create(source->GetWidth(), source->GetHeight(), CDW_DrawContext::kKindImage)) return false;
  full.DrawImage(*source, 0, 0, false);
  if (!tile.Make(width, height)) return false;
  cairo_t* cr = cairo_create(tile.surface);
  cairo_scale(cr, static_cast<double>(width) / source->GetWidth(), static_cast<double>(height) / source->GetHeight());
  cairo_set_source_surface(cr, full.GetSurface(), 0, 0);
  // Padding keeps the tile's edges opaque where the picture is, so tiles meet without a seam.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_flush(tile.surface);
  return ok;
}

void PatternPutTile(cairo_t* cr, cairo_surface_t* tile, std::int64_t x, std::int64_t y, std::int64_t tw,
                    std::int64_t th, bool flipH, bool flipV) {
  cairo_save(cr);
  cairo_translate(cr, static_cast<double>(flipH ? x + tw : x), static_cast<double>(flipV ? y + th : y));
  cairo_scale(cr, flipH ? -1 : 1, flipV ? -1 : 1);
  cairo_set_source_surface(cr, tile, 0, 0);
  cairo_rectangle(cr, 0, 0, static_cast<double>(tw), static_cast<double>(th));
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace

struct TDW_PatternLayout {
  std::int64_t tw = 0, th = 0;        // tile
  std::int64_t mx = 0, my = 0;        // margins a turned tiling adds to the area
  std::int64_t areaW = 0, areaH = 0;  // tiling area
  std::int64_t x0 = 0, y0 = 0;        // the first tile's start
  std::int64_t cw = 0, ch = 0;        // repeating cell
  std::int64_t shift = 0;             // of the odd rows or columns
  double rotate = 0, skew = 0;
  bool transform = false;
  double alpha = 1.0;
};

bool TDW_PatternFill::Layout(const CDW_KoltObject* object, double resolutionX, double resolutionY,
                             TDW_PatternLayout& out) {
  if (!(resolutionX > 0) || !(resolutionY > 0) || !std::isfinite(resolutionX) || !std::isfinite(resolutionY)) {
    return false;
  }
  double w = 1.0, h = 1.0;
  if (object != nullptr) {
    object->GetSize(w, h);
    double alpha = fillAlpha_;
    object->GetFillAlpha(alpha);
    if (PatternAlphaDiffers(alpha, fillAlpha_)) {
      fillAlpha_ = alpha;
      Changed();
    }
  }
  if (!(w >= kPatternMinObjectInches)) w = kPatternMinObjectInches;  // also a NaN width
  if (!(h >= kPatternMinObjectInches)) h = kPatternMinObjectInches;

  if (!std::isfinite(rotate_) || !std::isfinite(skew_)) return false;
  out.rotate = PatternNormalAngle(rotate_);
  out.skew = PatternNormalAngle(skew_);
  out.transform = out.rotate != 0 || out.skew != 0;

  out.tw = PatternPixels(tileWidth_, resolutionX);
  out.th = PatternPixels(tileHeight_, resolutionY);
  const std::int64_t W = PatternPixels(w, resolutionX);
  const std::int64_t H = PatternPixels(h, resolutionY);
  if (out.tw < 1 || out.th < 1 || W < 1 || H < 1) return false;

  out.mx = out.my = 0;
  if (out.transform) {
    const auto d = static_cast<std::int64_t>(std::sqrt(static_cast<float>(W * W + H * H)));
    out.mx = ((d - W) / out.tw * 2 + 2) * out.tw;
    out.my = ((d - H) / out.th * 2 + 2) * out.th;
  }
  out.areaW = W + out.mx;
  out.areaH = H + out.my;

  if (!std::isfinite(originX_ * resolutionX) || !std::isfinite(originY_ * resolutionY)) return false;
  out.x0 = PatternStart(std::trunc(originX_ * resolutionX), out.tw);
  out.y0 = PatternStart(std::trunc(originY_ * resolutionY), out.th);

  // The repeating cell: two tiles across when odd tiles or odd columns differ, two down when odd
  // tiles or odd rows differ.
  const bool mirrorH = mirrorH_ != 0, mirrorV = mirrorV_ != 0;
  out.cw = (mirrorH || offsetType_ == kOffsetColumn) ? 2 * out.tw : out.tw;
  out.ch = (mirrorV || offsetType_ == kOffsetRow) ? 2 * out.th : out.th;
  out.shift = 0;
  if (offsetType_ == kOffsetRow && !PatternShift(offset_, resolutionX, out.tw, out.cw, out.shift)) return false;
  if (offsetType_ == kOffsetColumn && !PatternShift(offset_, resolutionY, out.th, out.ch, out.shift)) return false;

  double alpha = fillAlpha_;
  if (!std::isfinite(alpha) || alpha > 1.0) alpha = 1.0;
  if (alpha < 0) alpha = 0;
  out.alpha = alpha;
  return true;
}

bool TDW_PatternFill::MakeCell(const TDW_PatternLayout& layout, int flags, const TDW_DigiKeyStore* keys,
                               CDW_DrawContext& cell) {
  CDW_Image picture;
  const bool loaded = (flags & kDrawFromStored) != 0 ? LoadStoredImage(picture) : LoadSourceImage(picture, keys);
  PatternSurface tile;
  if (!loaded || !PatternMakeTile(picture, layout.tw, layout.th, tile)) return false;
  if (!PatternSizeFits(layout.cw, layout.ch)) return false;
  cell.Release();
  if (!cell.Create(static_cast<int>(layout.cw), static_cast<int>(layout.ch), CDW_DrawContext::kKindImage)) {
    return false;
  }
  cell.Clear();
  const std::int64_t tw = layout.tw, th = layout.th, cw = layout.cw, ch = layout.ch, shift = layout.shift;
  const bool mirrorH = mirrorH_ != 0, mirrorV = mirrorV_ != 0;
  cairo_t* cr = cell.GetContext();
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  for (std::int64_t j = 0; j * th < ch; ++j) {
    for (std::int64_t i = 0; i * tw < cw; ++i) {
      if (offsetType_ == kOffsetColumn && i % 2 == 1) continue;  // odd columns below
      if (offsetType_ == kOffsetRow && j % 2 == 1) continue;     // odd rows below
      PatternPutTile(cr, tile.surface, i * tw, j * th, tw, th, mirrorH && i % 2 == 1, mirrorV && j % 2 == 1);
    }
  }
  // The shifted lines: tile k of the line starts at shift + k tile (k may be negative here; the
  // cell is one period, so only parity matters).
  if (offsetType_ == kOffsetRow) {
    for (std::int64_t k = -2; k <= 2; ++k) {
      const bool flipH = mirrorH && PatternWrap(k, 2) == 1;
      PatternPutTile(cr, tile.surface, shift + k * tw, th, tw, th, flipH, mirrorV);
    }
  } else if (offsetType_ == kOffsetColumn) {
    for (std::int64_t k = -2; k <= 2; ++k) {
      const bool flipV = mirrorV && PatternWrap(k, 2) == 1;
      PatternPutTile(cr, tile.surface, tw, shift + k * th, tw, th, mirrorH, flipV);
    }
  }
  cairo_restore(cr);
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cell.Flush();
  if (!ok) cell.Release();
  return ok;
}

bool TDW_PatternFill::PaintCell(CDW_DrawContext& context, const TDW_PatternLayout& layout,
                                const CDW_DrawContext& cell, bool replace, double alpha) {
  cairo_t* target = context.GetContext();
  cairo_surface_t* surface = cell.GetSurface();
  if (target == nullptr || surface == nullptr) return false;
  cairo_save(target);
  if (layout.transform) {
    const auto areaW = static_cast<double>(layout.areaW), areaH = static_cast<double>(layout.areaH);
    cairo_translate(target, -static_cast<double>(layout.mx) / 2, -static_cast<double>(layout.my) / 2);
    cairo_translate(target, areaW / 2, areaH / 2);
    cairo_rotate(target, layout.rotate * kPatternDegreesToRadians);
    cairo_matrix_t shear;
    cairo_matrix_init(&shear, 1, 0, layout.skew * kPatternDegreesToRadians, 1, 0, 0);
    cairo_transform(target, &shear);
    cairo_translate(target, -areaW / 2, -areaH / 2);
  }
  cairo_pattern_t* source = cairo_pattern_create_for_surface(surface);
  cairo_pattern_set_extend(source, CAIRO_EXTEND_REPEAT);
  cairo_matrix_t start;
  cairo_matrix_init_translate(&start, -static_cast<double>(layout.x0), -static_cast<double>(layout.y0));
  cairo_pattern_set_matrix(source, &start);
  cairo_set_source(target, source);
  if (replace) {
    cairo_set_operator(target, CAIRO_OPERATOR_SOURCE);
    cairo_paint(target);
  } else if (alpha < 1.0) {
    cairo_paint_with_alpha(target, alpha);
  } else {
    cairo_paint(target);
  }
  cairo_pattern_destroy(source);
  cairo_restore(target);
  return cairo_status(target) == CAIRO_STATUS_SUCCESS;
}

bool TDW_PatternFill::Draw(CDW_DrawContext& context, const CDW_KoltObject* object, int flags,
                           const TDW_DigiKeyStore* keys, double resolutionX, double resolutionY) {
  TDW_PatternLayout layout;
  if (!Layout(object, resolutionX, resolutionY, layout)) return false;
  if (!PatternSizeFits(layout.areaW, layout.areaH)) return false;

  const bool sameSize = context.IsValid() && context.GetKind() == CDW_DrawContext::kKindImage &&
                        context.GetWidth() == layout.areaW && context.GetHeight() == layout.areaH;
  if (sameSize && changeCounter_ == 0 && (flags & kDrawForce) == 0) return true;
  if (!sameSize) {
    context.Release();
    if (!context.Create(static_cast<int>(layout.areaW), static_cast<int>(layout.areaH), CDW_DrawContext::kKindImage)) {
      return false;
    }
  }
  // A redraw must not let old tiles show through transparent picture pixels or add up under a
  // fill alpha below 1. An opaque paint replaces every pixel of the area (the repeating source
  // covers it whatever the transform), so only a paint with alpha needs the area cleared first.
  const bool replace = layout.alpha == 1.0;
  if (!replace) context.Clear();
  changeCounter_ = 0;
  // Whatever ends the drawing before the paint leaves the area cleared.
  const auto stop = [&](bool result) {
    if (replace) context.Clear();
    return result;
  };
  if (offsetType_ != kOffsetNone && offsetType_ != kOffsetRow && offsetType_ != kOffsetColumn) return stop(true);

  CDW_DrawContext cell;
  if (!MakeCell(layout, flags, keys, cell)) return stop(false);
  if (!replace) cairo_set_operator(context.GetContext(), CAIRO_OPERATOR_OVER);
  const bool painted = PaintCell(context, layout, cell, replace, layout.alpha);
  context.MarkDirty();
  return painted;
}

bool TDW_PatternFill::PaintRepeating(CDW_DrawContext& context, const CDW_KoltObject* object, int flags,
                                     CDW_DrawContext& cell, bool rebuild, double resolutionX, double resolutionY,
                                     double alpha) {
  if (context.GetContext() == nullptr) return false;
  TDW_PatternLayout layout;
  if (!Layout(object, resolutionX, resolutionY, layout)) return false;
  if (offsetType_ != kOffsetNone && offsetType_ != kOffsetRow && offsetType_ != kOffsetColumn) return false;
  const bool fits = cell.IsValid() && cell.GetWidth() == layout.cw && cell.GetHeight() == layout.ch;
  if (rebuild || !fits || changeCounter_ != 0) {
    changeCounter_ = 0;
    if (!MakeCell(layout, flags, nullptr, cell)) return false;
  }
  return PaintCell(context, layout, cell, false, layout.alpha * alpha);
}
