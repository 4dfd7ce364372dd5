#include "document/CDW_KoltObjectPattern.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "base/image/CDW_Image.h"
#include "document/ObjectServices.h"
#include "draw/CDW_DrawContext.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

CDW_KoltObject* PatternObjectCreate(const TDW_ObjectRecord& record) {
  const auto* fill = dynamic_cast<const TDW_PatternFill*>(&record);
  if (fill == nullptr) return nullptr;
  auto* pattern = new CDW_KoltObjectPattern();
  pattern->SetPattern(*fill, nullptr);
  return pattern;
}

const TDW_ObjectRecord* PatternObjectRecord(const CDW_KoltObject& object) {
  const auto* pattern = dynamic_cast<const CDW_KoltObjectPattern*>(&object);
  return pattern != nullptr ? &pattern->GetFill() : nullptr;
}

bool PatternObjectWrite(CDW_BitStream& stream, const TDW_ObjectRecord& record) {
  const auto* fill = dynamic_cast<const TDW_PatternFill*>(&record);
  return fill != nullptr && fill->WriteToStream(stream);
}

TDW_ObjectRecord* PatternObjectRead(CDW_BitReader& reader) {
  auto fill = std::make_unique<TDW_PatternFill>();
  if (!fill->ReadFromStream(reader)) return nullptr;
  return fill.release();
}

// The most pixels a painted tiling holds (before the margins of a turned tiling): a canvas zoomed
// far in gets a coarser tiling scaled up instead of one too large to hold.
constexpr double kPatternPaintPixels = 16.0 * 1024 * 1024;
constexpr double kPatternPaintMinInches = 0.1;

std::vector<std::unique_ptr<TDW_PatternCatalog>>& PatternCatalogList() {
  static std::vector<std::unique_ptr<TDW_PatternCatalog>> list;
  return list;
}

}  // namespace

CDW_KoltObjectPattern::CDW_KoltObjectPattern() { kind_ = kKindImage; }
CDW_KoltObjectPattern::~CDW_KoltObjectPattern() = default;

CDW_KoltObject* CDW_KoltObjectPattern::NewSameKind() const { return new CDW_KoltObjectPattern(); }

bool CDW_KoltObjectPattern::SetPattern(const TDW_PatternFill& fill, CDW_KoltObject* owner) {
  fill_.Assign(fill);
  owner_ = owner;
  const double w = 96.0 * fill_.GetTileWidth();
  const double h = 96.0 * fill_.GetTileHeight();
  {
    std::lock_guard<std::mutex> lock(paintLock_);
    tilingStale_ = true;
  }
  ClearGeometry();
  paths_->MoveTo(0, 0, CDW_KoltPathList::kEndCloseIfEndsMeet);
  paths_->LineTo(w, 0);
  paths_->LineTo(w, h);
  paths_->LineTo(0, h);
  paths_->EndPath(CDW_KoltPathList::kEndClose);
  ReapplyMatrix(0);
  return true;
}

bool CDW_KoltObjectPattern::RenderToImage(CDW_Image& image) {
  std::lock_guard<std::mutex> lock(paintLock_);
  // Drawing elsewhere resets the fill's change count the kept tiling relies on.
  tilingStale_ = true;
  double rx = 96.0, ry = 96.0;
  GetOutputResolution(rx, ry);
  renderedX_ = rx;
  renderedY_ = ry;
  CDW_DrawContext surface;
  const int force = TDW_PatternFill::kDrawForce;
  if (!fill_.Draw(surface, owner_, force | TDW_PatternFill::kDrawFromStored, nullptr, rx, ry) &&
      !fill_.Draw(surface, owner_, force, nullptr, rx, ry)) {
    image.Reset();
    return false;
  }
  if (!surface.CopyIntoImage(image)) return false;
  image.SetPremultiplied(true);  // cairo's pixels; the PNG writer takes the alpha back out
  return true;
}

bool CDW_KoltObjectPattern::PaintTiling(CDW_DrawContext& context, CDW_KoltObject& owner, double alpha) {
  cairo_t* cr = context.GetContext();
  if (cr == nullptr) return false;
  // Pixels per inch along the tiling's two axes on the target.
  cairo_matrix_t device;
  cairo_get_matrix(cr, &device);
  double rx = UnitsPerInch * std::hypot(device.xx, device.yx);
  double ry = UnitsPerInch * std::hypot(device.xy, device.yy);
  if (!std::isfinite(rx) || !std::isfinite(ry) || !(rx > 0) || !(ry > 0)) return false;
  double w = 1.0, h = 1.0;
  owner.GetSize(w, h);
  if (!(w >= kPatternPaintMinInches)) w = kPatternPaintMinInches;  // also NaN
  if (!(h >= kPatternPaintMinInches)) h = kPatternPaintMinInches;
  const double pixels = w * rx * h * ry;
  if (!std::isfinite(pixels)) return false;
  if (pixels > kPatternPaintPixels) {
    const double f = std::sqrt(kPatternPaintPixels / pixels);
    rx *= f;
    ry *= f;
  }
  // Densities that differ only by rounding keep the tiling drawn.
  rx = std::round(rx * 1e6) / 1e6;
  ry = std::round(ry * 1e6) / 1e6;
  if (!(rx > 0) || !(ry > 0)) return false;

  std::lock_guard<std::mutex> lock(paintLock_);
  if (owner_ == nullptr) owner_ = &owner;
  if (tiling_ == nullptr) tiling_ = std::make_unique<CDW_DrawContext>();
  const int force = tilingStale_ || rx != tilingX_ || ry != tilingY_ ? TDW_PatternFill::kDrawForce : 0;
  // The stored copy first, as the exports take it; the working picture when there is none.
  if (!fill_.Draw(*tiling_, &owner, force | TDW_PatternFill::kDrawFromStored, nullptr, rx, ry) &&
      !fill_.Draw(*tiling_, &owner, TDW_PatternFill::kDrawForce, nullptr, rx, ry)) {
    tilingStale_ = true;
    return false;
  }
  tilingX_ = rx;
  tilingY_ = ry;
  tilingStale_ = false;
  cairo_surface_t* surface = tiling_->GetSurface();
  if (surface == nullptr) return false;
  cairo_surface_flush(surface);
  cairo_save(cr);
  cairo_translate(cr, owner.GetX() * UnitsPerInch, owner.GetY() * UnitsPerInch);
  cairo_scale(cr, UnitsPerInch / rx, UnitsPerInch / ry);
  cairo_set_source_surface(cr, surface, 0, 0);
  if (alpha < 1.0) {
    cairo_paint_with_alpha(cr, std::max(0.0, alpha));
  } else {
    cairo_paint(cr);
  }
  cairo_restore(cr);
  return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

void RegisterPatternFillServices() {
  TDW_ObjectServices& services = ObjectServices();
  services.createPatternFill = &PatternObjectCreate;
  services.patternFillRecord = &PatternObjectRecord;
  services.writePatternFill = &PatternObjectWrite;
  services.readPatternFill = &PatternObjectRead;
}

TDW_PatternCatalog* RegisterPatternCatalog(std::int32_t id) {
  if (FindPatternCatalog(id) != nullptr) return nullptr;
  auto record = std::make_unique<TDW_PatternCatalog>();
  record->id = id;
  PatternCatalogList().push_back(std::move(record));
  return PatternCatalogList().back().get();
}

TDW_PatternCatalog* FindPatternCatalog(std::int32_t id) {
  for (const auto& record : PatternCatalogList()) {
    if (record->id == id) return record.get();
  }
  return nullptr;
}
