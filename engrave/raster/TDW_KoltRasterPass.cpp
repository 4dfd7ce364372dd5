#include "engrave/raster/TDW_KoltRasterPass.h"

#include <algorithm>
#include <cmath>

#include "document/CDW_KoltObject.h"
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

void RasterPassWhiteFootprint(CDW_KoltObject& object, CDW_DrawContext& context, std::uint32_t flags) {
  DrawOutline(object, context, flags | kDrawFillColourOverride, 0xFFFFFFu, 0xFFFFFFu);
}

// What drawing a band inside its boxes came to.
constexpr int kRasterPassBoxedDone = 0;
constexpr int kRasterPassBoxedNotDrawn = 1;  // nothing drawn: draw it the plain way
constexpr int kRasterPassBoxedMixed = 2;     // drawn, but a dot is part transparent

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

TDW_KoltRasterPass::~TDW_KoltRasterPass() = default;

void TDW_KoltRasterPass::Prepare(const TDW_KoltRasterRequest& request, const TDW_KoltRasterGroup& group,
                                 const double areaBounds[4]) {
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

  context_.Release();
  surfaceKept_ = false;
  dirty_.clear();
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

void TDW_KoltRasterPass::SetMapping(cairo_matrix_t& matrix, int band) const {
  const double a = resolutionX_ / UnitsPerInch * scaleX_;
  const double d = resolutionY_ / UnitsPerInch * scaleY_;
  const double rowOffset = -static_cast<double>(band) * bandRows_;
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
  if (!IsImageSizeAllowed(band.surfaceWidth, band.surfaceHeight, 32)) return false;
  if (!context_.Create(band.surfaceWidth, band.surfaceHeight, CDW_DrawContext::kKindImage)) return false;
  if (clear) context_.Clear();
  cairo_t* cr = context_.GetContext();
  cairo_matrix_t matrix;
  SetMapping(matrix, band.index);
  context_.Save();
  cairo_set_matrix(cr, &matrix);
  // Every pixel is engraved or not: coverage sampled at pixel centres, no partial edges.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  context_.scale = resolutionX_ / UnitsPerInch * scaleX_;
  context_.viewZoom = 1.0;
  return true;
}

std::unique_ptr<CDW_Image> TDW_KoltRasterPass::TakePicture(const TDW_KoltRasterBand& band) {
  std::unique_ptr<CDW_Image> picture = std::move(sparePicture_);
  if (picture != nullptr && picture->GetWidth() == band.surfaceWidth && picture->GetHeight() == band.surfaceHeight &&
      picture->GetBitsPerPixel() == 8 && picture->GetPixels() != nullptr) {
    return picture;
  }
  picture = std::make_unique<CDW_Image>();
  if (!picture->Create(band.surfaceWidth, band.surfaceHeight, 8, nullptr, false)) return nullptr;
  return picture;
}

void TDW_KoltRasterPass::FreePicture(TDW_KoltRasterBand& band) {
  // The next band is the same size: keeping one picture spares allocating and faulting it in.
  if (band.picture != nullptr) sparePicture_ = std::move(band.picture);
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
  FreePicture(band);
  if (group_ == nullptr || request_.settings == nullptr) return;
  const CDW_KoltEngravePreset& settings = *request_.settings;
  bool drawn = false;
  if (boxed_) {
    std::unique_ptr<CDW_Image> picture = TakePicture(band);
    if (picture == nullptr) return;
    const int boxedResult = RenderBoxedBand(band, *picture);
    if (boxedResult == kRasterPassBoxedDone) {
      band.picture = std::move(picture);
      if (settings.INVERT && settings.MARK_MODE != 2 && settings.MARK_MODE != 3) InvertBand(band);
      return;
    }
    sparePicture_ = std::move(picture);
    // Dots that are neither opaque nor clear: the surface is converted whole, as drawn.
    drawn = boxedResult == kRasterPassBoxedMixed;
    surfaceKept_ = false;
  }
  if (!drawn && !BeginBandDrawing(band, true)) return;
  cairo_t* cr = context_.GetContext();
  for (const TDW_KoltRasterDrawEntry& entry : group_->GetDrawList()) {
    if (drawn) break;
    if (entry.object == nullptr) continue;
    if (!entry.otherGroup) {
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      DrawOutline(*entry.object, context_, kRasterPassOwnFlags, 0, 0);
    } else if (entry.object->GetKind() == kKindImage) {
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      (gRasterFootprintDrawer != nullptr ? gRasterFootprintDrawer : RasterPassWhiteFootprint)(
          *entry.object, context_, kRasterPassOwnFlags);
    } else {
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      DrawOutline(*entry.object, context_, kRasterPassKnockOutFlags, 0, 0);
    }
  }
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  if (!drawn) context_.Restore();
  std::unique_ptr<CDW_Image> rgba(context_.ToImage());
  context_.Release();
  if (rgba == nullptr || rgba->GetPixels() == nullptr) return;

  if (settings.MARK_MODE == 0 && settings.CONTRAST != 0) {
    CDW_ImageFilterBrightness brightness;
    brightness.SetBrightness(settings.CONTRAST);
    brightness.SetContrast(0);
    brightness.Apply(*rgba);
  }
  std::unique_ptr<CDW_Image> picture = TakePicture(band);
  if (picture == nullptr) return;
  std::fill(picture->GetPixels(), picture->GetPixels() + picture->GetByteLength(), 255);
  filter_.Convert(*rgba, *picture, nullptr);
  rgba.reset();
  band.picture = std::move(picture);
  if (settings.INVERT && settings.MARK_MODE != 2 && settings.MARK_MODE != 3) InvertBand(band);
}

int TDW_KoltRasterPass::RenderBoxedBand(TDW_KoltRasterBand& band, CDW_Image& picture) {
  const int width = band.surfaceWidth, height = band.surfaceHeight;
  if (width != rasterWidth_ || filter_.GetBufferWidth() != width || boxes_.size() != group_->GetDrawList().size()) {
    return kRasterPassBoxedNotDrawn;
  }
  // The kept surface is clear but for what the last band drew: only that is wiped.
  const bool keep = surfaceKept_;
  surfaceKept_ = false;
  if (!BeginBandDrawing(band, !keep)) return kRasterPassBoxedNotDrawn;
  bool flipped = false;
  if (keep) {
    context_.Flush();
    unsigned char* pixels = context_.GetPixels(flipped);
    const int stride = context_.GetStride();
    if (pixels == nullptr) {
      context_.Restore();
      return kRasterPassBoxedNotDrawn;
    }
    for (const Box& box : dirty_) {
      for (int y = box.top; y < box.bottom; ++y) {
        std::fill(pixels + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(box.left) * 4,
                  pixels + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(box.right) * 4, 0);
      }
    }
    context_.MarkDirty();
  }
  surfaceKept_ = true;
  dirty_.clear();
  cairo_t* cr = context_.GetContext();
  const std::vector<TDW_KoltRasterDrawEntry>& list = group_->GetDrawList();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const TDW_KoltRasterDrawEntry& entry = list[i];
    if (entry.object == nullptr) continue;
    // Nothing of an object outside the band reaches its surface.
    Box box = boxes_[i];
    box.top -= band.firstRow;
    box.bottom -= band.firstRow;
    box.left = std::max(box.left, 0);
    box.top = std::max(box.top, 0);
    box.right = std::min(box.right, width);
    box.bottom = std::min(box.bottom, height);
    if (box.left >= box.right || box.top >= box.bottom) continue;
    if (!entry.otherGroup) {
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      DrawOutline(*entry.object, context_, kRasterPassOwnFlags, 0, 0);
      dirty_.push_back(box);
      continue;
    }
    // A knock-out only matters where something was drawn before it.
    const bool meets = std::any_of(dirty_.begin(), dirty_.end(), [&box](const Box& d) {
      return d.left < box.right && box.left < d.right && d.top < box.bottom && box.top < d.bottom;
    });
    if (!meets) continue;
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    DrawOutline(*entry.object, context_, kRasterPassKnockOutFlags, 0, 0);
  }
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  context_.Restore();
  context_.Flush();
  const unsigned char* pixels = context_.GetPixels(flipped);
  const int stride = context_.GetStride();
  if (pixels == nullptr) return kRasterPassBoxedNotDrawn;

  // Spans of opaque dots per row, read only inside the drawn boxes (sorted once, so each row's
  // stretches come in column order).
  std::sort(dirty_.begin(), dirty_.end(), [](const Box& a, const Box& b) { return a.left < b.left; });
  spans_.clear();
  spanRows_.assign(1, 0);
  for (int y = 0; y < height; ++y) {
    rowIntervals_.clear();
    for (const Box& box : dirty_) {
      if (box.top <= y && y < box.bottom) rowIntervals_.emplace_back(box.left, box.right);
    }
    const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::size_t>(y) * stride);
    int from = 0;
    for (const auto& [left, right] : rowIntervals_) {
      // Runs of one pixel value: clear ones are skipped, opaque ones become (or extend) a span.
      int x = std::max(left, from);
      while (x < right) {
        const std::uint32_t word = row[x];
        int end = x + 1;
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
      from = std::max(from, right);
    }
    spanRows_.push_back(spans_.size());
  }
  filter_.BeginSpanRows();
  for (int y = 0; y < height; ++y) {
    filter_.ConvertSpanRow(spans_.data() + spanRows_[static_cast<std::size_t>(y)],
                           spanRows_[static_cast<std::size_t>(y) + 1] - spanRows_[static_cast<std::size_t>(y)],
                           picture.GetPixels() + static_cast<std::size_t>(y) * picture.GetRowBytes());
  }
  filter_.EndSpanRows();
  return kRasterPassBoxedDone;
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
  for (auto& band : bands_) band->picture.reset();
  sparePicture_.reset();
  context_.Release();
  surfaceKept_ = false;
  dirty_.clear();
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

const unsigned char* TDW_KoltRasterPass::NextRow() {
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
    if (at >= 0 && at < band->picture->GetHeight()) {
      row = band->picture->GetPixels() + static_cast<std::size_t>(at) * band->picture->GetRowBytes();
    }
  }
  currentRow_ += bottomUp_ ? -1 : 1;
  return row;
}
