/*
 * Renders a pattern fill as an object: SetPattern stores the fill and outlines one tile,
 * RenderToImage draws it into an image, and PaintTiling repeats it over a drawing context. The
 * fill, its owner and the kept cell are shared by these three under paintLock_, and cellStale_
 * tells the next PaintTiling to redraw the cell. The remaining functions connect pattern fills to
 * the object services and keep the list of pattern catalogs, looked up by id.
 */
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
  // No owner is known here; PaintTiling fills it in on its first paint.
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
  // Ownership passes to the caller only on success; a failed read frees the record.
  return fill.release();
}

// The most pixels of one tile in a painted tiling (its repeating cell holds up to four): a canvas
// zoomed far in gets coarser tiles scaled up instead of a cell too large to hold.
constexpr double kPatternPaintTilePixels = 4.0 * 1024 * 1024;

// Records are held by pointer, so the addresses handed out stay valid when the vector grows.
std::vector<std::unique_ptr<TDW_PatternCatalog>>& PatternCatalogList() {
  static std::vector<std::unique_ptr<TDW_PatternCatalog>> list;
  return list;
}

}  // namespace

// The kind is the image one, so PatternObjectRecord recognises a pattern by its C++ type instead.
CDW_KoltObjectPattern::CDW_KoltObjectPattern() { kind_ = kKindImage; }
CDW_KoltObjectPattern::~CDW_KoltObjectPattern() = default;

CDW_KoltObject* CDW_KoltObjectPattern::NewSameKind() const { return new CDW_KoltObjectPattern(); }

bool CDW_KoltObjectPattern::SetPattern(const TDW_PatternFill& fill, CDW_KoltObject* owner) {
  double w = 0, h = 0;
  {
    std::lock_guard<std::mutex> lock(paintLock_);
    fill_.Assign(fill);
    owner_ = owner;
    // Tile sizes are in inches: a tile of 2 by 1 becomes a rectangle of 192 by 96 units.
    w = 96.0 * fill_.GetTileWidth();
    h = 96.0 * fill_.GetTileHeight();
    cellStale_ = true;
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
  // Drawing elsewhere resets the fill's change count the kept cell relies on.
  cellStale_ = true;
  double rx = 96.0, ry = 96.0;
  GetOutputResolution(rx, ry);
  renderedX_ = rx;
  renderedY_ = ry;
  CDW_DrawContext surface;
  const int force = TDW_PatternFill::kDrawForce;
  // The stored copy is tried first; the second call runs only when that one fails.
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
  // The length of each transformed axis is taken, so rotating the canvas does not change the
  // density.
  double rx = UnitsPerInch * std::hypot(device.xx, device.yx);
  double ry = UnitsPerInch * std::hypot(device.xy, device.yy);
  if (!std::isfinite(rx) || !std::isfinite(ry) || !(rx > 0) || !(ry > 0)) return false;
  const double tilePixels = fill_.GetTileWidth() * rx * fill_.GetTileHeight() * ry;
  if (!std::isfinite(tilePixels)) return false;
  if (tilePixels > kPatternPaintTilePixels) {
    // The square root spreads the reduction evenly over both axes and keeps the tile's
    // proportions. A 4 by 4 inch tile at 1024 pixels per inch has 4096 x 4096 pixels, four times
    // the limit, so f is 0.5 and both densities drop to 512.
    const double f = std::sqrt(kPatternPaintTilePixels / tilePixels);
    rx *= f;
    ry *= f;
  }
  // Densities that differ only by rounding keep the cell drawn.
  rx = std::round(rx * 1e6) / 1e6;
  ry = std::round(ry * 1e6) / 1e6;
  // Tested again because a tiny density can round to zero, and the scale below divides by it.
  if (!(rx > 0) || !(ry > 0)) return false;

  std::lock_guard<std::mutex> lock(paintLock_);
  if (owner_ == nullptr) owner_ = &owner;
  if (cell_ == nullptr) cell_ = std::make_unique<CDW_DrawContext>();
  // Must be worked out before cellX_ and cellY_ are overwritten below, as it compares with the
  // densities of the previous paint.
  const bool rebuild = cellStale_ || rx != cellX_ || ry != cellY_;
  context.Save();
  cairo_translate(cr, owner.GetX() * UnitsPerInch, owner.GetY() * UnitsPerInch);
  // One cell pixel becomes 1 / rx inch, so it covers about one device pixel, or two where the
  // limit halved the density.
  cairo_scale(cr, UnitsPerInch / rx, UnitsPerInch / ry);
  // The stored copy first, as the exports take it; the working picture when there is none.
  const bool painted =
      fill_.PaintRepeating(context, &owner, TDW_PatternFill::kDrawFromStored, *cell_, rebuild, rx, ry, alpha) ||
      fill_.PaintRepeating(context, &owner, 0, *cell_, true, rx, ry, alpha);
  context.Restore();
  // After a failed paint the next call rebuilds the cell even at the same densities.
  cellStale_ = !painted;
  cellX_ = rx;
  cellY_ = ry;
  return painted;
}

// Calling this again only stores the same pointers.
void RegisterPatternFillServices() {
  TDW_ObjectServices& services = ObjectServices();
  services.createPatternFill = &PatternObjectCreate;
  services.patternFillRecord = &PatternObjectRecord;
  services.writePatternFill = &PatternObjectWrite;
  services.readPatternFill = &PatternObjectRead;
}

// Null means the id is already taken; FindPatternCatalog returns that record. A new record has
// only its id set here and stays owned by the list.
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
