/*
 * Builds a picture of an engrave job on a 96 dpi surface: the raster objects are drawn, captured
 * and reduced to dots, the dots are painted back, and the vector outlines go on top.
 * SetupDesignSurface has to size the surface first, as BuildEngravePreview stops at one without
 * width. ApplyMachineTransform sets up the same placement for both passes and records it in
 * machine_, which carries the object boxes into pixels for InvertDots. DrawDesign paints the
 * surface, turning it back unless the document's orientation is 1.
 */
#include "engrave/ui/CDW_KoltControlEngravePreview.h"

#include <algorithm>
#include <cmath>

#include "base/image/CDW_Image.h"
#include "document/ObjectDrawing.h"
#include "document/TDW_KoltDocument.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "printcut/ui/CDW_KoltControlCutPreviewData.h"
#include "printcut/ui/CDW_KoltControlCutPreview_Cutter.h"
#include "raster/filters/CDW_ImageFilterBrightness.h"
#include "raster/filters/CDW_ImageFilterGrayscale.h"

namespace {

constexpr double kEngravePreviewDpi = 96.0;

// Dither methods of the grayscale filter by the settings' error diffusion type.
int EngravePreviewDiffusionMethod(std::int32_t type) {
  switch (type) {
    case 0:
      return 2;  // Floyd-Steinberg
    case 1:
      return 4;  // Stucki
    case 2:
      return 3;  // Jarvis-Judice-Ninke
    default:
      // Not a method: the caller then leaves the filter's own setting alone.
      return -1;
  }
}

// Appends a step that the surface applies before the steps recorded so far.
void EngravePreviewPrepend(TDW_Matrix3x3& recorded, double a, double b, double c, double d, double e, double f) {
  TDW_Matrix3x3 step;
  step.SetAffine(a, b, c, d, e, f);
  TDW_Matrix3x3::Multiply(step, recorded, recorded);
}

}  // namespace

CDW_KoltControlCutEngravePreview::CDW_KoltControlCutEngravePreview(TDW_KoltDocument* document)
    : CDW_KoltControlCutPreview(document) {}

CDW_KoltControlCutEngravePreview::~CDW_KoltControlCutEngravePreview() = default;

void CDW_KoltControlCutEngravePreview::SetupDesignSurface(double a, double b) {
  // Fractions of a pixel are cut off, and a zero size still gives one pixel.
  const int width = std::max(1, static_cast<int>(a * kEngravePreviewDpi));
  const int height = std::max(1, static_cast<int>(b * kEngravePreviewDpi));
  surface_.Create(width, height, 1);
}

void CDW_KoltControlCutEngravePreview::DrawDesign(CDW_DrawContext& context) {
  context.Save();
  // Undoes the quarter turn of ApplyMachineTransform, so both must test the same condition. On a
  // surface 1152 wide, pixel (1132, 10) returns to (10, 20).
  if (document_ == nullptr || document_->orientation != 1) {
    context.Rotate(-90);
    context.Translate(-surface_.GetWidth(), 0);
  }
  surface_.PaintOnto(0, 0, context);
  context.Restore();
}

void CDW_KoltControlCutEngravePreview::DrawGrid(CDW_DrawContext& context, const TDW_Rect& matRect) {
  (void)context;
  (void)matRect;
}

void CDW_KoltControlCutEngravePreview::Relayout() {
  if (picture_) picture_->Relayout();
}

// Needs settings_ set and a surface without an earlier placement: machine_ starts again from
// identity here, the surface does not. The bounds d and the mat size a, b are in inches, hence the
// factor 96.
void CDW_KoltControlCutEngravePreview::ApplyMachineTransform(const double d[4], double a, double b) {
  machine_.SetIdentity();
  const double px = kEngravePreviewDpi;
  // Each surface step acts before the steps already applied, so it is recorded in front.
  auto translate = [&](double x, double y) {
    surface_.Translate(x, y);
    EngravePreviewPrepend(machine_, 1, 0, 0, 1, x, y);
  };
  auto scale = [&](double x, double y) {
    surface_.Scale(x, y);
    EngravePreviewPrepend(machine_, x, 0, 0, y, 0, 0);
  };
  const bool vertical = document_ != nullptr && document_->orientation == 1;
  if (vertical) {
    if (settings_->MIRROR) {
      // Together these map x to 96 * (d[0] + d[2]) - x, a flip about the middle of the bounds in
      // which a cancels out. With bounds from 1 to 3, x = 96 lands at 288.
      translate(px * a, 0);
      scale(-1, 1);
      translate(-px * (d[0] - (a - d[2])), 0);
    }
    return;
  }
  translate(px * a, 0);
  // A quarter turn: a document point (x, y) lands at (96 a - y, x).
  surface_.Rotate(90);
  EngravePreviewPrepend(machine_, 0, 1, -1, 0, 0, 0);
  if (settings_->MIRROR) {
    // The same flip for document y, about the middle of d[1] and d[3]. It acts before the turn, so
    // it shows as left and right on the surface.
    translate(0, px * b);
    scale(1, -1);
    translate(0, -px * (d[1] - (b - d[3])));
  }
}

void CDW_KoltControlCutEngravePreview::MergeBoxes(std::vector<TDW_ObjectRect>& boxes) {
  std::vector<bool> dropped(boxes.size(), false);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (dropped[i]) continue;
    // Starts at 0 again so that a box can take in an earlier one that has grown. With spans 0-1,
    // 4-5 and 1-4, the first takes the third and becomes 0-4, then the second takes that and
    // becomes 0-5.
    for (std::size_t j = 0; j < boxes.size(); ++j) {
      if (j == i || dropped[j]) continue;
      TDW_ObjectRect& box = boxes[i];
      const TDW_ObjectRect& other = boxes[j];
      if (box.right >= other.left && box.left <= other.right && box.bottom >= other.top && box.top <= other.bottom) {
        box.Widen(other);
        dropped[j] = true;
      }
    }
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < boxes.size(); ++i)
    if (!dropped[i]) boxes[kept++] = boxes[i];
  boxes.resize(kept);
}

void CDW_KoltControlCutEngravePreview::BuildEngravePreview(CDW_KoltEngravePreset* settings, bool redraw) {
  if (settings == nullptr) return;
  settings_ = settings;
  if (surface_.GetWidth() <= 0) return;
  surface_.FillAll(static_cast<std::uint32_t>(-1));
  surface_.Save();

  double a = 12, b = 12;
  if (document_) document_->GetMatSizeHeightFirst(a, b);
  double bounds[4] = {0, 0, 0, 0};
  if (data_ == nullptr || !data_->GetBounds(bounds)) std::fill(bounds, bounds + 4, 0.0);
  ApplyMachineTransform(bounds, a, b);

  std::vector<CDW_KoltObject*> rasterObjects, vectorObjects;
  if (data_ != nullptr) rasterObjects = vectorObjects = data_->GetObjects();
  settings->SelectRasterObjects(rasterObjects);
  settings->SelectVectorObjects(vectorObjects);

  boxes_.clear();
  for (CDW_KoltObject* object : rasterObjects) boxes_.push_back(object->GetBounds());
  MergeBoxes(boxes_);

  for (CDW_KoltObject* object : rasterObjects)
    DrawOutline(*object, surface_, kEngraveDesignFlags, kEngraveRasterColour, kEngraveRasterColour);
  // Captured before the vector outlines are drawn, so that they stay out of the dots.
  raster_.reset(surface_.ToImage());
  surface_.Restore();
  if (!raster_) return;

  for (TDW_ObjectRect& box : boxes_) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Two opposite corners are enough because the placement only turns by a quarter, flips and
    // shifts, but their order can swap: turned and unmirrored with a = 12, (10, 20) goes to (1132,
    // 10) and (30, 40) to (1112, 30).
    machine_.TransformPoint(box.left, box.top, x0, y0);
    machine_.TransformPoint(box.right, box.bottom, x1, y1);
    box = {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
  }

  const CDW_Image* source = raster_.get();
  std::unique_ptr<CDW_Image> brightened;
  if (settings->CONTRAST != 0) {
    CDW_ImageFilterBrightness brightness;
    // CONTRAST drives brightness alone. If the filter fails, source stays the unbrightened raster.
    brightness.SetBrightness(settings->CONTRAST);
    brightness.SetContrast(0);
    brightness.SetPivot(127);
    brightened = std::make_unique<CDW_Image>();
    if (brightened->Create(raster_->GetWidth(), raster_->GetHeight(), raster_->GetBitsPerPixel(), nullptr, false) &&
        brightness.ApplyTo(*raster_, *brightened))
      source = brightened.get();
  }

  CDW_ImageFilterGrayscale grey;
  grey.SetMode(0);
  grey.SetLevelCount(2);
  grey.SetMatrixSize(settings->DITHER_MX);
  // 1 is error diffusion, 0 an ordered pattern; another value leaves the filter's method unset.
  if (settings->HALFTONE == 1) {
    const int method = EngravePreviewDiffusionMethod(settings->ERR_DIFFU_TYPE);
    if (method > 0) grey.SetDitherMethod(method);
  } else if (settings->HALFTONE == 0) {
    grey.SetDitherMethod(1);
    grey.SetOrderedPattern(settings->DITHER_PT);
  }
  // Reused while the size holds; a failed Create drops it, so no unusable image is left for the
  // next build.
  if (!dots_ || dots_->GetWidth() != source->GetWidth() || dots_->GetHeight() != source->GetHeight()) {
    dots_ = std::make_unique<CDW_Image>();
    if (!dots_->Create(source->GetWidth(), source->GetHeight(), 8, nullptr, false)) {
      dots_.reset();
      return;
    }
  }
  grey.Convert(*source, *dots_);
  InvertDots(*settings);
  // The Restore above undid the placement, so the dots land pixel on pixel over the raster
  // drawing.
  surface_.DrawImage(*dots_, 0, 0, false);

  surface_.Save();
  ApplyMachineTransform(bounds, a, b);
  for (CDW_KoltObject* object : vectorObjects)
    DrawOutline(*object, surface_, kEngraveVectorFlags, kEngraveVectorColour, kEngraveVectorColour);
  surface_.Restore();
  if (redraw) Refresh(0);
}

void CDW_KoltControlCutEngravePreview::InvertDots(const CDW_KoltEngravePreset& settings) {
  // Cleared first, so an early return leaves no old area behind.
  inverted_ = TDW_ObjectRect();
  if (!settings.INVERT || boxes_.empty() || !dots_) return;
  // One area spans the boxes, so gaps between them are inverted too.
  TDW_ObjectRect area = boxes_.front();
  for (const TDW_ObjectRect& box : boxes_) area.Widen(box);
  if (settings.BORDER_CHECK) {
    area.left -= kEngravePreviewDpi * settings.BORDER_HORIZONTAL_MARGIN;
    area.right += kEngravePreviewDpi * settings.BORDER_HORIZONTAL_MARGIN;
    area.top -= kEngravePreviewDpi * settings.BORDER_VERTICAL_MARGIN;
    area.bottom += kEngravePreviewDpi * settings.BORDER_VERTICAL_MARGIN;
  }
  area.left = std::clamp(area.left, 0.0, double(dots_->GetWidth()));
  area.right = std::clamp(area.right, 0.0, double(dots_->GetWidth()));
  area.top = std::clamp(area.top, 0.0, double(dots_->GetHeight()));
  area.bottom = std::clamp(area.bottom, 0.0, double(dots_->GetHeight()));
  const int left = static_cast<int>(area.left), top = static_cast<int>(area.top);
  // The length is cut, not the right edge: 10.6 to 20.4 starts at column 10 with width 9 and ends
  // at 18.
  const int width = static_cast<int>(area.right - area.left), height = static_cast<int>(area.bottom - area.top);
  if (width <= 0 || height <= 0) return;
  inverted_ = area;
  for (int y = top; y < top + height && y < dots_->GetHeight(); ++y) {
    unsigned char* row = dots_->GetPixels() + static_cast<std::size_t>(y) * dots_->GetRowBytes();
    for (int x = left; x < left + width && x < dots_->GetWidth(); ++x) row[x] = row[x] == 0 ? 255 : 0;
  }
}
