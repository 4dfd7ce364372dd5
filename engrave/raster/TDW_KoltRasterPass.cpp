#include "engrave/raster/TDW_KoltRasterPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/ObjectDrawing.h"
#include "document/TDW_DashStyle.h"
#include "document/TDW_KoltDocument.h"
#include "engrave/raster/TDW_KoltRasterGroup.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "engrave/settings/TDW_LaserPenTable.h"
#include "raster/filters/CDW_ImageFilterBrightness.h"

namespace {

// Own objects: stroke, fill, children, skip score lines, drawn over what lies below.
constexpr std::uint32_t kRasterPassOwnFlags = 0x80807u;
// Other pens' objects: the same with the fill colour overridden, drawn with the clear operator.
constexpr std::uint32_t kRasterPassKnockOutFlags = 0x80fu;

TDW_RasterFootprintDrawer gRasterFootprintDrawer = nullptr;

// White where the picture covers, so that the dots under it stay unburnt in this pen's pass (the
// picture's own pixels would burn them again with this pen's power and speed).
void RasterPassWhiteFootprint(CDW_KoltObject& object, CDW_DrawContext& context, std::uint32_t flags) {
  if (auto* image = dynamic_cast<CDW_KoltObjectImage*>(&object)) {
    if (object.IsVisible()) image->DrawFootprintWhite(context);
    return;
  }
  DrawOutline(object, context, flags | kDrawFillColourOverride, 0xFFFFFFu, 0xFFFFFFu);
}

// What drawing a band inside its boxes came to.
constexpr int kRasterPassBoxedDone = 0;
constexpr int kRasterPassBoxedNotDrawn = 1;  // nothing drawn: draw it the plain way
constexpr int kRasterPassBoxedMixed = 2;     // drawn, but a dot is part transparent

typedef std::uint32_t RasterPassWords __attribute__((vector_size(16)));

// True when every lane of a comparison holds.
inline bool RasterPassAllSet(RasterPassWords equal) {
#if defined(__SSE2__)
  return _mm_movemask_epi8((__m128i)equal) == 0xFFFF;
#else
  std::uint64_t halves[2];
  std::memcpy(halves, &equal, sizeof halves);
  return (halves[0] & halves[1]) == ~std::uint64_t{0};
#endif
}

// Rows of the strips a band of plain fills is drawn in.
constexpr int kRasterPassStripRows = 64;

// Dots an object's raster box is widened by on every side, beyond its rounded bounds.
constexpr int kRasterPassBoxMargin = 2;

// True when the object draws one opaque colour inside its bounds and its knock-out clears the
// same dots: a visible, colour-filled (or unfilled), unstroked leaf with no effects, dash, guide
// or score line.
bool RasterPassPlainFill(const CDW_KoltObject& object) {
  if (object.GetKind() == kKindImage || object.GetChildCount() > 0 || object.IsGroup()) return false;
  if (!object.IsVisible() || object.GetFollowedGuide() != nullptr) return false;
  if (object.GetRhinestoneObject() != nullptr || object.GetLatticeObject() != nullptr ||
      object.GetLineFillObject() != nullptr || object.GetPierceObject() != nullptr) {
    return false;
  }
  const TDW_DashStyle* dash = object.GetCustomStroke();
  if (dash != nullptr && dash->segmentCount > 0 && dash->dash[0] != 0) return false;
  std::int32_t cutDraw = 0, fillType = 0, strokeType = 0;
  object.GetCutDrawType(cutDraw);
  object.GetFillType(fillType);
  object.GetStrokeType(strokeType);
  if (cutDraw == kCutDrawScore || strokeType != kStrokeNone) return false;
  if (fillType != kFillColor && fillType != kFillNone) return false;
  double alpha = 0;
  object.GetFillAlpha(alpha);
  return alpha == 1.0;
}

// Limits a raster coordinate before it is turned into an integer.
double RasterPassClamp(double value, double low, double high) {
  if (!(value >= low)) return low;  // also NaN
  return value > high ? high : value;
}

}  // namespace

void SetRasterFootprintDrawer(TDW_RasterFootprintDrawer drawer) { gRasterFootprintDrawer = drawer; }

void TDW_KoltRasterPass::ShareSurface(std::shared_ptr<TDW_KoltRasterBandSurface> surface) {
  if (surface != nullptr) surface_ = std::move(surface);
}

TDW_KoltRasterPass::~TDW_KoltRasterPass() = default;

void TDW_KoltRasterPass::Prepare(const TDW_KoltRasterRequest& request, const TDW_KoltRasterGroup& group,
                                 const double areaBounds[4]) {
  FinishPending();
  request_ = request;
  group_ = &group;
  std::copy(areaBounds, areaBounds + 4, areaBounds_);
  const CDW_KoltEngravePreset& settings = *request.settings;
  colour_ = group.GetPen() != nullptr ? group.GetPen()->color : 0;

  resolutionX_ = std::max(0, settings.GetResolutionX(request.engraverSettings));
  resolutionY_ = std::max(0, settings.GetResolutionY(request.engraverSettings));
  vertical_ = request.document == nullptr || request.document->orientation == 1;
  mirror_ = settings.MIRROR;
  areaWidth_ = request.areaWidth;
  areaHeight_ = request.areaHeight;

  // Sizes come from outside input: anything not finite or negative gives an empty raster.
  const double width = RasterPassClamp(resolutionX_ * areaWidth_, 0, 1e9);
  const double rows = RasterPassClamp(areaHeight_ * resolutionY_, 0, 1e9);
  rasterWidth_ = static_cast<int>(width);
  rasterRows_ = static_cast<int>(rows);
  bandRows_ = 2 * resolutionY_;
  const int bandCount = bandRows_ > 0 ? (rasterRows_ + bandRows_ - 1) / bandRows_ : 0;

  filter_.SetKernel(0);
  filter_.SetGreyLevels(2);
  if (settings.MARK_MODE == 2) {
    filter_.SetGreyLevels(255);
    filter_.SetDitherMethod(0);
  } else if (settings.HALFTONE == 1) {
    switch (settings.ERR_DIFFU_TYPE) {
      case 0: filter_.SetDitherMethod(2); break;
      case 1: filter_.SetDitherMethod(4); break;
      case 2: filter_.SetDitherMethod(3); break;
      default: break;
    }
  } else if (settings.HALFTONE == 0) {
    // The preview dithers with the preset's matrix; the job must engrave what it showed.
    filter_.SetDitherMethod(1);
    filter_.SetMatrixSize(settings.DITHER_MX);
    filter_.SetOrderedPattern(settings.DITHER_PT);
  }
  filter_.SetSize(rasterWidth_, rasterRows_);

  // The scale corrections follow the machine's axes in both orientations, as the vector part's.
  scaleX_ = 1.0 + settings.SCALING_X / 1000.0;
  scaleY_ = 1.0 + settings.SCALING_Y / 1000.0;
  const double* box = request.jobBox;
  if (box[0] == 0 && box[1] == 0 && box[2] == 0 && box[3] == 0) box = request.bounds;
  mirrorCentre2_ = vertical_ ? UnitsPerInch * (box[0] + box[2]) : UnitsPerInch * (box[1] + box[3]);

  regions_.clear();
  bool any = false;
  TDW_ObjectRect united;
  for (const TDW_KoltRasterDrawEntry& entry : group.GetDrawList()) {
    if (entry.otherGroup || entry.object == nullptr) continue;
    TDW_ObjectRect bounds = entry.object->GetBounds();
    if (settings.INVERT && settings.BORDER_CHECK) {
      bounds.left -= UnitsPerInch * settings.BORDER_HORIZONTAL_MARGIN;
      bounds.right += UnitsPerInch * settings.BORDER_HORIZONTAL_MARGIN;
      bounds.top -= UnitsPerInch * settings.BORDER_VERTICAL_MARGIN;
      bounds.bottom += UnitsPerInch * settings.BORDER_VERTICAL_MARGIN;
    }
    if (!any) {
      united = bounds;
      any = true;
    } else {
      united.Widen(bounds);
    }
  }
  if (any) {
    double c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    MapPoint(united.left, united.top, c0, r0);
    MapPoint(united.right, united.bottom, c1, r1);
    regions_.push_back({std::min(c0, c1), std::min(r0, r1), std::max(c0, c1), std::max(r0, r1)});
  }

  surface_->context.Release();
  surface_->kept = false;
  surface_->dirty.clear();
  ComputeBoxes();

  bands_.clear();
  selected_.clear();
  for (int k = 0; k < bandCount; ++k) {
    auto band = std::make_unique<TDW_KoltRasterBand>();
    band->index = k;
    band->firstRow = k * bandRows_;
    band->lastRow = k * bandRows_ + bandRows_ - 1;
    band->rasterWidth = rasterWidth_;
    band->surfaceWidth = rasterWidth_;
    band->surfaceHeight = bandRows_ + std::max(0, request.overlapRows);
    bands_.push_back(std::move(band));
  }
}

void TDW_KoltRasterPass::SetMapping(cairo_matrix_t& matrix, int firstRow) const {
  const double a = resolutionX_ / UnitsPerInch * scaleX_;
  const double d = resolutionY_ / UnitsPerInch * scaleY_;
  const double rowOffset = -static_cast<double>(firstRow);
  if (vertical_) {
    // column = a x (x mirrored about the centre), row = d y
    cairo_matrix_init(&matrix, mirror_ ? -a : a, 0, 0, d, mirror_ ? a * mirrorCentre2_ : 0, rowOffset);
  } else {
    // Turned a quarter: column = X W - a y (y mirrored about the centre), row = d x
    const double right = resolutionX_ * areaWidth_;
    cairo_matrix_init(&matrix, 0, d, mirror_ ? a : -a, 0, right - (mirror_ ? a * mirrorCentre2_ : 0), rowOffset);
  }
}

void TDW_KoltRasterPass::MapPoint(double x, double y, double& column, double& row) const {
  cairo_matrix_t matrix;
  SetMapping(matrix, 0);
  cairo_matrix_transform_point(&matrix, &x, &y);
  column = x;
  row = y;
}

bool TDW_KoltRasterPass::BeginBandDrawing(const TDW_KoltRasterBand& band, bool clear) {
  return BeginSurfaceDrawing(band.surfaceWidth, band.surfaceHeight, band.index * bandRows_, clear);
}

bool TDW_KoltRasterPass::BeginSurfaceDrawing(int width, int height, int firstRow, bool clear) {
  if (!IsImageSizeAllowed(width, height, 32)) return false;
  if (!surface_->context.Create(width, height, CDW_DrawContext::kKindImage)) return false;
  if (clear) surface_->context.Clear();
  cairo_t* cr = surface_->context.GetContext();
  cairo_matrix_t matrix;
  SetMapping(matrix, firstRow);
  surface_->context.Save();
  cairo_set_matrix(cr, &matrix);
  // Every pixel is engraved or not: coverage sampled at pixel centres, no partial edges.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  surface_->context.scale = resolutionX_ / UnitsPerInch * scaleX_;
  surface_->context.viewZoom = 1.0;
  return true;
}

std::unique_ptr<CDW_Image> TDW_KoltRasterPass::TakePicture(const TDW_KoltRasterBand& band) {
  std::unique_ptr<CDW_Image> picture = std::move(sparePicture_);
  // Another pass's last picture is as good (its bytes are unknown here).
  if (picture == nullptr) picture = std::move(surface_->picture);
  if (picture != nullptr && picture->GetWidth() == band.surfaceWidth && picture->GetHeight() == band.surfaceHeight &&
      picture->GetBitsPerPixel() == 8 && picture->GetPixels() != nullptr) {
    return picture;
  }
  if (picture.get() == whitePicture_) whitePicture_ = nullptr;
  picture = std::make_unique<CDW_Image>();
  if (!picture->Create(band.surfaceWidth, band.surfaceHeight, 8, nullptr, false)) return nullptr;
  return picture;
}

void TDW_KoltRasterPass::FreePicture(TDW_KoltRasterBand& band) {
  // The next band is the same size: keeping one picture spares allocating and faulting it in.
  if (&band == pending_.band) FinishPending();
  if (band.picture == nullptr) return;
  if (sparePicture_ != nullptr && sparePicture_.get() == whitePicture_) whitePicture_ = nullptr;
  sparePicture_ = std::move(band.picture);
}

void TDW_KoltRasterPass::ComputeBoxes() {
  boxes_.clear();
  boxed_ = false;
  if (group_ == nullptr || request_.settings == nullptr) return;
  const CDW_KoltEngravePreset& settings = *request_.settings;
  // The contrast correction changes every drawn colour, white included.
  if (settings.MARK_MODE == 0 && settings.CONTRAST != 0) return;
  for (const TDW_KoltRasterDrawEntry& entry : group_->GetDrawList()) {
    Box box{0, 0, 0, 0};
    if (entry.object != nullptr) {
      if (!RasterPassPlainFill(*entry.object)) return;
      const TDW_ObjectRect bounds = entry.object->GetBounds();
      double c0 = 0, r0 = 0, c1 = 0, r1 = 0;
      MapPoint(bounds.left, bounds.top, c0, r0);
      MapPoint(bounds.right, bounds.bottom, c1, r1);
      const double left = std::floor(std::min(c0, c1)) - kRasterPassBoxMargin;
      const double top = std::floor(std::min(r0, r1)) - kRasterPassBoxMargin;
      const double right = std::ceil(std::max(c0, c1)) + kRasterPassBoxMargin;
      const double bottom = std::ceil(std::max(r0, r1)) + kRasterPassBoxMargin;
      if (!(left >= -1e9 && top >= -1e9 && right <= 1e9 && bottom <= 1e9)) return;  // also NaN
      box = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
    }
    boxes_.push_back(box);
  }
  boxed_ = true;
}

void TDW_KoltRasterPass::RenderBand(TDW_KoltRasterBand& band) {
  FinishPending();
  FreePicture(band);
  if (group_ == nullptr || request_.settings == nullptr) return;
  const CDW_KoltEngravePreset& settings = *request_.settings;
  if (boxed_) {
    std::unique_ptr<CDW_Image> picture = TakePicture(band);
    if (picture == nullptr) return;
    const int boxedResult = RenderBoxedBand(band, *picture);
    if (boxedResult == kRasterPassBoxedDone) {
      band.picture = std::move(picture);
      if (settings.INVERT && settings.MARK_MODE != 2 && settings.MARK_MODE != 3) {
        InvertBand(band);
      } else {
        whitePicture_ = band.picture.get();  // white but for the spans just written
      }
      return;
    }
    sparePicture_ = std::move(picture);
    // Dots that are neither opaque nor clear (the rows read so far are already wiped): the band
    // is drawn again and converted whole.
    surface_->kept = false;
  }
  if (!BeginBandDrawing(band, true)) return;
  cairo_t* cr = surface_->context.GetContext();
  for (const TDW_KoltRasterDrawEntry& entry : group_->GetDrawList()) {
    if (entry.object == nullptr) continue;
    if (!entry.otherGroup) {
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      DrawOutline(*entry.object, surface_->context, kRasterPassOwnFlags, 0, 0);
    } else if (entry.object->GetKind() == kKindImage) {
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      (gRasterFootprintDrawer != nullptr ? gRasterFootprintDrawer : RasterPassWhiteFootprint)(
          *entry.object, surface_->context, kRasterPassOwnFlags);
    } else {
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      DrawOutline(*entry.object, surface_->context, kRasterPassKnockOutFlags, 0, 0);
    }
  }
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  surface_->context.Restore();
  std::unique_ptr<CDW_Image> rgba(surface_->context.ToImage());
  surface_->context.Release();
  if (rgba == nullptr || rgba->GetPixels() == nullptr) return;

  if (settings.MARK_MODE == 0 && settings.CONTRAST != 0) {
    CDW_ImageFilterBrightness brightness;
    brightness.SetBrightness(settings.CONTRAST);
    brightness.SetContrast(0);
    brightness.Apply(*rgba);
  }
  std::unique_ptr<CDW_Image> picture = TakePicture(band);
  if (picture == nullptr) return;
  if (picture.get() == whitePicture_) whitePicture_ = nullptr;
  std::fill(picture->GetPixels(), picture->GetPixels() + picture->GetByteLength(), 255);
  filter_.Convert(*rgba, *picture, nullptr);
  rgba.reset();
  band.picture = std::move(picture);
  if (settings.INVERT && settings.MARK_MODE != 2 && settings.MARK_MODE != 3) InvertBand(band);
}

int TDW_KoltRasterPass::RenderBoxedStrip(const TDW_KoltRasterBand& band, int top, int rows, int surfaceRows) {
  const int width = band.surfaceWidth;
  // The kept surface is clear but for what the last strip drew: only that is wiped.
  const bool keep =
      surface_->kept && surface_->context.GetWidth() == width && surface_->context.GetHeight() == surfaceRows;
  surface_->kept = false;
  if (!BeginSurfaceDrawing(width, surfaceRows, band.firstRow + top, !keep)) return kRasterPassBoxedNotDrawn;
  bool flipped = false;
  if (keep && !surface_->dirty.empty()) {
    surface_->context.Flush();
    unsigned char* pixels = surface_->context.GetPixels(flipped);
    const int stride = surface_->context.GetStride();
    if (pixels == nullptr) {
      surface_->context.Restore();
      return kRasterPassBoxedNotDrawn;
    }
    for (const Box& box : surface_->dirty) {
      for (int y = box.top; y < box.bottom; ++y) {
        std::fill(pixels + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(box.left) * 4,
                  pixels + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(box.right) * 4, 0);
      }
    }
    surface_->context.MarkDirty();
  }
  surface_->kept = true;
  surface_->dirty.clear();
  cairo_t* cr = surface_->context.GetContext();
  const std::vector<TDW_KoltRasterDrawEntry>& list = group_->GetDrawList();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const TDW_KoltRasterDrawEntry& entry = list[i];
    if (entry.object == nullptr) continue;
    // Nothing of an object outside the strip reaches its surface.
    Box box = boxes_[i];
    box.top -= band.firstRow + top;
    box.bottom -= band.firstRow + top;
    box.left = std::max(box.left, 0);
    box.top = std::max(box.top, 0);
    box.right = std::min(box.right, width);
    box.bottom = std::min(box.bottom, surfaceRows);
    if (box.left >= box.right || box.top >= box.bottom) continue;
    if (!entry.otherGroup) {
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      DrawOutline(*entry.object, surface_->context, kRasterPassOwnFlags, 0, 0);
      surface_->dirty.push_back(box);
      continue;
    }
    // A knock-out only matters where something was drawn before it.
    const bool meets = std::any_of(surface_->dirty.begin(), surface_->dirty.end(), [&box](const Box& d) {
      return d.left < box.right && box.left < d.right && d.top < box.bottom && box.top < d.bottom;
    });
    if (!meets) continue;
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    DrawOutline(*entry.object, surface_->context, kRasterPassKnockOutFlags, 0, 0);
  }
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  surface_->context.Restore();
  surface_->context.Flush();
  unsigned char* pixels = surface_->context.GetPixels(flipped);
  const int stride = surface_->context.GetStride();
  if (pixels == nullptr) return kRasterPassBoxedNotDrawn;

  // Spans of opaque dots per row, read only inside the drawn boxes (sorted once, so each row's
  // stretches come in column order). Each stretch is wiped right after it is read, while it is
  // in the cache, which leaves the surface clear for the next strip.
  std::sort(surface_->dirty.begin(), surface_->dirty.end(), [](const Box& a, const Box& b) { return a.left < b.left; });
  for (int y = 0; y < rows; ++y) {
    rowIntervals_.clear();
    for (const Box& box : surface_->dirty) {
      if (box.top <= y && y < box.bottom) rowIntervals_.emplace_back(box.left, box.right);
    }
    auto* row = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::size_t>(y) * stride);
    int from = 0;
    for (const auto& [left, right] : rowIntervals_) {
      // Runs of one pixel value: clear ones are skipped, opaque ones become (or extend) a span.
      int x = std::max(left, from);
      const int readFrom = x;
      while (x < right) {
        const std::uint32_t word = row[x];
        int end = x + 1;
        // Runs are long: sixteen dots compared at a time, then four.
        const RasterPassWords same = RasterPassWords{} + word;
        while (end + 16 <= right) {
          RasterPassWords sixteen[4];
          std::memcpy(sixteen, row + end, sizeof sixteen);
          const RasterPassWords equal =
              (sixteen[0] == same) & (sixteen[1] == same) & (sixteen[2] == same) & (sixteen[3] == same);
          if (!RasterPassAllSet(equal)) break;
          end += 16;
        }
        while (end + 4 <= right) {
          RasterPassWords four;
          std::memcpy(&four, row + end, sizeof four);
          if (!RasterPassAllSet(four == same)) break;
          end += 4;
        }
        while (end < right && row[end] == word) ++end;
        const std::uint32_t alpha = word >> 24;
        if (alpha != 0) {
          if (alpha != 255) return kRasterPassBoxedMixed;
          const auto grey =
              static_cast<std::uint8_t>((((word >> 16) & 0xFFu) + ((word >> 8) & 0xFFu) + (word & 0xFFu)) / 3);
          if (spans_.size() > spanRows_.back() && spans_.back().end == x && spans_.back().grey == grey) {
            spans_.back().end = end;
          } else {
            TDW_KoltGreySpan span;
            span.begin = x;
            span.end = end;
            span.grey = grey;
            spans_.push_back(span);
          }
        }
        x = end;
      }
      // Wiped while it is in the cache; later intervals of the row start past it.
      if (readFrom < right) {
        std::memset(row + readFrom, 0, static_cast<std::size_t>(right - readFrom) * sizeof(std::uint32_t));
      }
      from = std::max(from, right);
    }
    spanRows_.push_back(spans_.size());
  }
  // A last, shorter strip leaves drawn rows below it on the surface: they are wiped unread.
  for (const Box& box : surface_->dirty) {
    for (int y = std::max(box.top, rows); y < box.bottom; ++y) {
      std::memset(pixels + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(box.left) * 4, 0,
                  static_cast<std::size_t>(box.right - box.left) * 4);
    }
  }
  surface_->dirty.clear();
  surface_->context.MarkDirty();
  return kRasterPassBoxedDone;
}
int TDW_KoltRasterPass::RenderBoxedBand(TDW_KoltRasterBand& band, CDW_Image& picture) {
  const int width = band.surfaceWidth, height = band.surfaceHeight;
  if (width != rasterWidth_ || filter_.GetBufferWidth() != width || boxes_.size() != group_->GetDrawList().size()) {
    return kRasterPassBoxedNotDrawn;
  }
  spans_.clear();
  spanRows_.assign(1, 0);
  // The band is drawn and read a strip of rows at a time, on a surface small enough to stay in
  // the cache while it is filled, read and wiped. Strips are whole rows apart, so every object
  // lands on the same dots as on a surface of the whole band.
  const int strips = std::max(1, (height + kRasterPassStripRows - 1) / kRasterPassStripRows);
  const int strip = (height + strips - 1) / strips;
  for (int top = 0; top < height; top += strip) {
    const int result = RenderBoxedStrip(band, top, std::min(strip, height - top), strip);
    if (result != kRasterPassBoxedDone) return result;
  }
  // Only the dots the last band wrote need to become white again.
  pending_ = {&band, &picture, &picture == whitePicture_ && writtenRows_.size() == static_cast<std::size_t>(height) + 1,
              0};
  whitePicture_ = nullptr;
  filter_.BeginSpanBand(spans_.data(), spanRows_.data(), height, picture.GetPixels(),
                        static_cast<std::size_t>(picture.GetRowBytes()), true);
  // A top-down scan converts rows as it reads them, while they are in the cache; the inversion
  // needs the whole band.
  const CDW_KoltEngravePreset& settings = *request_.settings;
  if (bottomUp_ || (settings.INVERT && settings.MARK_MODE != 2 && settings.MARK_MODE != 3)) FinishPending();
  return kRasterPassBoxedDone;
}

void TDW_KoltRasterPass::ConvertPendingRows(int rows) {
  if (pending_.band == nullptr) return;
  CDW_Image& picture = *pending_.picture;
  const int height = picture.GetHeight();
  const std::size_t rowBytes = static_cast<std::size_t>(picture.GetRowBytes());
  // Whole groups of sixteen rows, as the filter converts them.
  const int target = std::min(height, (rows + 15) / 16 * 16);
  for (int y = pending_.whiteRows; y < target; ++y) {
    unsigned char* row = picture.GetPixels() + static_cast<std::size_t>(y) * rowBytes;
    if (!pending_.clean) {
      std::memset(row, 255, rowBytes);
      continue;
    }
    for (std::size_t k = writtenRows_[static_cast<std::size_t>(y)]; k < writtenRows_[static_cast<std::size_t>(y) + 1]; ++k) {
      std::memset(row + writtenSpans_[k].begin, 255, static_cast<std::size_t>(writtenSpans_[k].end - writtenSpans_[k].begin));
    }
  }
  pending_.whiteRows = std::max(pending_.whiteRows, target);
  filter_.ContinueSpanBand(target);
}

void TDW_KoltRasterPass::FinishPending() {
  if (pending_.band == nullptr) return;
  ConvertPendingRows(pending_.picture->GetHeight());
  filter_.EndSpanBand();
  writtenSpans_.swap(spans_);
  writtenRows_.swap(spanRows_);
  pending_ = Pending();
}

void TDW_KoltRasterPass::InvertBand(TDW_KoltRasterBand& band) const {
  if (regions_.empty() || band.picture == nullptr) return;
  const CDW_KoltEngravePreset& settings = *request_.settings;
  TDW_KoltRasterRect area = regions_.front();
  for (const TDW_KoltRasterRect& region : regions_) {
    area.left = std::min(area.left, region.left);
    area.top = std::min(area.top, region.top);
    area.right = std::max(area.right, region.right);
    area.bottom = std::max(area.bottom, region.bottom);
  }
  if (settings.BORDER_CHECK) {
    area.left -= settings.BORDER_HORIZONTAL_MARGIN * resolutionX_;
    area.right += settings.BORDER_HORIZONTAL_MARGIN * resolutionX_;
    area.top -= settings.BORDER_VERTICAL_MARGIN * resolutionY_;
    area.bottom += settings.BORDER_VERTICAL_MARGIN * resolutionY_;
  }
  area.left = RasterPassClamp(area.left, 0, rasterWidth_);
  area.right = RasterPassClamp(area.right, 0, rasterWidth_);
  area.top = RasterPassClamp(area.top, 0, rasterRows_);
  area.bottom = RasterPassClamp(area.bottom, 0, rasterRows_);
  const CDW_Image& picture = *band.picture;
  const int firstRow = std::max(static_cast<int>(area.top + 0.5), band.firstRow);
  const int endRow = std::min(static_cast<int>(area.bottom + 0.5), band.firstRow + picture.GetHeight());
  const int firstColumn = static_cast<int>(area.left + 0.5);
  const int endColumn =
      std::min(firstColumn + static_cast<int>(area.right - area.left + 0.5), picture.GetWidth());
  for (int row = firstRow; row < endRow; ++row) {
    unsigned char* p = picture.GetPixels() + static_cast<std::size_t>(row - band.firstRow) * picture.GetRowBytes();
    for (int column = firstColumn; column < endColumn; ++column) p[column] = p[column] == 0 ? 255 : 0;
  }
}

void TDW_KoltRasterPass::FreeAllPictures() {
  for (auto& band : bands_) FreePicture(*band);
}

void TDW_KoltRasterPass::EndRows() {
  FinishPending();
  whitePicture_ = nullptr;
  // A shared surface stays for the next pass to draw on, with one picture.
  if (surface_.use_count() > 1) {
    for (auto& band : bands_) {
      if (band->picture != nullptr) sparePicture_ = std::move(band->picture);
    }
    if (sparePicture_ != nullptr) surface_->picture = std::move(sparePicture_);
  } else {
    surface_->context.Release();
    surface_->kept = false;
    surface_->dirty.clear();
    surface_->picture.reset();
  }
  for (auto& band : bands_) band->picture.reset();
  sparePicture_.reset();
  selected_.clear();
  cursor_ = 0;
}

int TDW_KoltRasterPass::CountRenderedBands() const {
  int count = 0;
  for (const auto& band : bands_) count += band->picture != nullptr ? 1 : 0;
  return count;
}

bool TDW_KoltRasterPass::BeginRows(const TDW_PixelRect& rect, bool bottomUp) {
  FreeAllPictures();
  bottomUp_ = bottomUp;
  scan_ = rect;
  selected_.clear();
  cursor_ = 0;
  currentRow_ = bottomUp ? rect.bottom - 1 : rect.top;
  for (auto& band : bands_) {
    // An empty rectangle meets no band.
    if (rect.bottom > rect.top && band->lastRow >= rect.top && rect.bottom - 1 >= band->firstRow) {
      band->servedFirst = std::max(rect.top, band->firstRow);
      band->servedLast = std::min(band->lastRow, rect.bottom - 1);
      selected_.push_back(band.get());
    }
  }
  if (selected_.empty()) return false;
  if (bottomUp) std::reverse(selected_.begin(), selected_.end());
  RenderBand(*selected_.front());
  return true;
}

bool TDW_KoltRasterPass::BeginRowsTopDown(const TDW_PixelRect& rect) { return BeginRows(rect, false); }

bool TDW_KoltRasterPass::BeginRowsBottomUp(const TDW_PixelRect& rect) { return BeginRows(rect, true); }

bool TDW_KoltRasterPass::GetLastRowInk(std::vector<std::pair<int, int>>& stretches) const {
  stretches.clear();
  if (!lastInkKnown_) return false;
  for (std::size_t k = lastInkFirst_; k < lastInkEnd_ && k < spans_.size(); ++k) {
    stretches.emplace_back(spans_[k].begin, spans_[k].end);
  }
  return true;
}

const unsigned char* TDW_KoltRasterPass::NextRow() {
  lastInkKnown_ = false;
  if (cursor_ >= selected_.size()) return nullptr;
  TDW_KoltRasterBand* band = selected_[cursor_];
  const bool left = bottomUp_ ? currentRow_ < band->servedFirst : currentRow_ > band->servedLast;
  if (left) {
    if (cursor_ + 1 >= selected_.size()) return nullptr;
    // Both directions free the band they leave, so a scan holds one band picture at a time.
    FreePicture(*band);
    band = selected_[++cursor_];
    RenderBand(*band);
  }
  const unsigned char* row = nullptr;
  if (currentRow_ >= band->servedFirst && currentRow_ <= band->servedLast && band->picture != nullptr) {
    const int at = currentRow_ - band->firstRow;
    if (band == pending_.band) {
      ConvertPendingRows(at + 1);
      if (at >= 0 && static_cast<std::size_t>(at) + 1 < spanRows_.size()) {
        lastInkKnown_ = true;
        lastInkFirst_ = spanRows_[static_cast<std::size_t>(at)];
        lastInkEnd_ = spanRows_[static_cast<std::size_t>(at) + 1];
      }
    }
    if (at >= 0 && at < band->picture->GetHeight()) {
      row = band->picture->GetPixels() + static_cast<std::size_t>(at) * band->picture->GetRowBytes();
    }
  }
  currentRow_ += bottomUp_ ? -1 : 1;
  return row;
}
