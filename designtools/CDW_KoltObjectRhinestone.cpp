/*
 * Turns a source outline into stones and keeps three things in step: the stone boxes, the outline
 * contours made from them, and one tinted graphic that is drawn over and over. Build flattens the
 * source into flattened_, Place lays boxes out from that copy, and BuildStoneGraphic derives both
 * the graphic and the contours from the boxes. A stone with no source goes through
 * SetRhinestoneSettings instead, which places one box where the object stands. Drawing reads its
 * positions back from the contours, not from the boxes. The rest of the program reaches this code
 * through the object services, so RegisterRhinestoneBuilder has to run before they are used.
 */
#include "designtools/CDW_KoltObjectRhinestone.h"

#include <algorithm>
#include <cmath>

#include "designtools/TDW_StoneCatalogue.h"
#include "document/ObjectDrawing.h"
#include "document/ObjectServices.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {

// The single-precision value of sqrt(2) - 1: 4/3 of it times the radius is the circle's handle.
constexpr double kRhinestoneArc = 0.41421353816986084;

CDW_KoltObject* RhinestoneBuildService(const TDW_ObjectRecord& record, CDW_KoltObject& source) {
  const TDW_RhinestoneSettings* settings = AsRhinestoneSettings(&record);
  if (settings == nullptr) return nullptr;
  auto* stones = new CDW_KoltObjectRhinestone;
  if (!stones->Build(&source, settings)) {
    // A failed build hands nothing to the caller, so the half-made object is disposed of here,
    // through DeleteSelf like the other objects owned in this code.
    stones->DeleteSelf();
    return nullptr;
  }
  return stones;
}

void RhinestoneDrawService(CDW_KoltObject& object, CDW_DrawContext& context, std::uint32_t flags) {
  if (auto* stones = dynamic_cast<CDW_KoltObjectRhinestone*>(&object)) stones->DrawStones(context, flags);
}

// The single-stone case is tested before the record, so a record passed along with it is ignored
// and the stone's current width decides its size. Otherwise a null record means "same settings,
// source changed".
bool RhinestoneRebuildService(CDW_KoltObject& object, const TDW_ObjectRecord* record, CDW_KoltObject& source) {
  auto* stones = dynamic_cast<CDW_KoltObjectRhinestone*>(&object);
  if (stones == nullptr) return false;
  // A single stone standing in a document is its own source.
  if (&object == &source && stones->GetRhinestoneSource() == nullptr) {
    stones->RebuildSingleStone();
    return true;
  }
  if (record == nullptr) {
    const TDW_RhinestoneSettings own = stones->GetSettings();
    return stones->Build(&source, &own);
  }
  const TDW_RhinestoneSettings* settings = AsRhinestoneSettings(record);
  return settings != nullptr && stones->Build(&source, settings);
}

}  // namespace

CDW_KoltObjectRhinestone::CDW_KoltObjectRhinestone() { kind_ = kKindRhinestone; }

CDW_KoltObjectRhinestone::~CDW_KoltObjectRhinestone() = default;

// The offsets are taken over but not the graphic, the boxes or the source; BuildStoneGraphic sets
// the offsets afresh when the object is next built.
void CDW_KoltObjectRhinestone::CopyExtraFrom(const CDW_KoltObject& source) {
  if (const auto* other = dynamic_cast<const CDW_KoltObjectRhinestone*>(&source)) {
    settings_ = other->settings_;
    graphicOffsetX_ = other->graphicOffsetX_;
    graphicOffsetY_ = other->graphicOffsetY_;
  }
}

CDW_KoltObject* CDW_KoltObjectRhinestone::Clone(int flags, int attrFlags) const {
  auto* copy = new CDW_KoltObjectRhinestone;
  if ((flags & kCloneKeepId) != 0) copy->SetId(GetId());
  copy->SetTags(GetTags());
  if ((flags & kCloneGeometry) != 0) {
    copy->Reset();
    copy->SetMatrix(matrix_, kTransformStore);
  } else {
    TDW_Matrix3x3 identity;
    SetIdentityMatrix(identity);
    copy->SetMatrix(identity, kTransformStore);
  }
  // The graphic is cloned whatever the flags say. The copy needs one of its own, because
  // DrawStones moves the graphic about while drawing.
  if (graphic_) copy->graphic_.reset(graphic_->Clone(kCloneGeometry, 0xFFFF));
  copy->graphicOffsetX_ = graphicOffsetX_;
  copy->graphicOffsetY_ = graphicOffsetY_;
  copy->settings_ = settings_;
  std::uint32_t colour = 0;
  GetFillColor(colour);
  copy->SetFillColor(colour);
  if ((attrFlags & 0x10) != 0) {
    copy->SetName(GetName());
    copy->SetLibraryName(GetLibraryName());
  }
  return copy;
}

bool CDW_KoltObjectRhinestone::SetRhinestoneSettings(const TDW_ObjectRecord* record, bool /*rebuild*/) {
  const TDW_RhinestoneSettings* settings = AsRhinestoneSettings(record);
  if (settings == nullptr) return false;
  settings_ = *settings;
  double x = 0.0, y = 0.0;
  // The position has to be read before the geometry is cleared; it is needed for placing the stone
  // and again for the final SetPosition.
  GetPosition(x, y);
  ClearGeometry();
  boxes_.clear();
  capped_ = false;
  TDW_StoneMetrics metrics;
  // The stone is laid out where the object stands: a move or resize kept in the matrix would
  // otherwise be applied to it once more.
  TDW_Matrix3x3 identity;
  SetIdentityMatrix(identity);
  SetMatrix(identity, kTransformStore | kTransformKeepPoints);
  // TryPlaceStone takes a centre in document units, so inches are multiplied by 96 and the radius
  // is added. With the top left at (1, 2) inches and a radius of 10, the centre is (106, 202) and
  // the box starts at (96, 192). boxes_ was emptied above, so no earlier stone can block this one.
  // Unusable metrics leave the object without a stone, and the call still answers true.
  if (metrics.Set(settings_.sizeMm, settings_.spacingMm))
    TryPlaceStone(x * 96.0 + metrics.radius, y * 96.0 + metrics.radius);
  BuildStoneGraphic();
  SetPosition(x, y);
  MarkModified();
  return true;
}

void CDW_KoltObjectRhinestone::RebuildSingleStone() {
  RefreshTopLevelTransform(2);
  double width = 0.0, height = 0.0;
  GetSize(width, height);
  TDW_RhinestoneSettings resized = settings_;
  // A stone read without its outline has no width to take: it keeps the size of its settings.
  if (width > 0.0) resized.sizeMm = width * 25.4;
  SetRhinestoneSettings(&resized, true);
}

bool CDW_KoltObjectRhinestone::BuildPolylineCopy() {
  // Written as a negated comparison so that a size that is not a number is refused too; exactly
  // 5.0 is accepted.
  if (!(settings_.sizeMm <= 5.0)) return false;
  TDW_RhinestoneSettings polyline = settings_;
  polyline.polyline = true;
  polylineCopy_.reset(new CDW_KoltObjectRhinestone);
  polylineCopy_->Build(source_, &polyline);
  return true;
}

bool CDW_KoltObjectRhinestone::FirstOutputHook(int /*value*/) {
  BuildPolylineCopy();
  return false;
}

bool CDW_KoltObjectRhinestone::SecondOutputHook(int /*value*/) {
  BuildPolylineCopy();
  return false;
}

// Null arguments leave the existing stones in place, though the source has been recorded by then.
// A source without contours fails only after the geometry and boxes are gone, so a false answer
// does not mean that the object is unchanged.
bool CDW_KoltObjectRhinestone::Build(CDW_KoltObject* source, const TDW_RhinestoneSettings* settings) {
  source_ = source;
  SetSource(source);
  if (source == nullptr || settings == nullptr) return false;
  ClearGeometry();
  boxes_.clear();
  settings_ = *settings;
  flattened_.clear();
  const CDW_KoltPathList* list = source->GetEffectivePathList(4);
  if (list == nullptr || list->PathCount() == 0) return false;
  double bounds[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (const CDW_KoltPath* contour : list->paths) {
    if (contour == nullptr) continue;
    TDW_StoneContour flat;
    flat.closed = contour->closed != 0;
    contour->FlattenToList(5.0, 1.0, false, flat.points);
    for (const CDW_PointD& p : flat.points) {
      bounds[0] = std::min(bounds[0], p.x);
      bounds[1] = std::min(bounds[1], p.y);
      bounds[2] = std::max(bounds[2], p.x);
      bounds[3] = std::max(bounds[3], p.y);
    }
    flattened_.push_back(std::move(flat));
  }
  // With no flattened point the bounds are still infinite and inverted; they become an empty box
  // at the origin so that the fill layout never sees infinities.
  if (bounds[0] > bounds[2]) bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0.0;
  std::copy(bounds, bounds + 4, flattenedBounds_);
  // The fill must arrive before Place, because BuildStoneGraphic tints the graphic with this
  // object's own fill colour.
  source->CopyAttributesTo(*this, kAttrStroke | kAttrFill);
  Place();
  return true;
}

// Needs only flattened_, its bounds and settings_, so the stones can be laid out again without
// touching the source.
void CDW_KoltObjectRhinestone::Place() {
  ClearGeometry();
  boxes_.clear();
  capped_ = false;
  TDW_StoneMetrics metrics;
  if (metrics.Set(settings_.sizeMm, settings_.spacingMm)) {
    layout_.Begin(metrics);
    if (settings_.fill) {
      layout_.PlaceFillRows(flattened_, flattenedBounds_);
    } else {
      layout_.PlaceAlongContours(flattened_);
    }
    // The capped state and the boxes are collected before the layout is begun again with default
    // metrics.
    capped_ = layout_.Capped();
    boxes_ = layout_.TakeBoxes();
    layout_.Begin(TDW_StoneMetrics());
  }
  BuildStoneGraphic();
}

// Adds a box and nothing else: the outline for it appears only when BuildStoneGraphic runs. The
// box is a square with sides of twice the radius.
bool CDW_KoltObjectRhinestone::TryPlaceStone(double x, double y) {
  // A single stone is placed against the boxes there are, through a fresh layout.
  TDW_StoneMetrics metrics;
  if (!metrics.Set(settings_.sizeMm, settings_.spacingMm)) return false;
  if (!StoneBoxIsFree(boxes_, x, y, metrics.radius) || boxes_.size() >= TDW_StoneLayout::kMaxStones) return false;
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  boxes_.push_back({x - metrics.radius, y - metrics.radius, x + metrics.radius, y + metrics.radius});
  return true;
}

// Appends outlines to the path list without emptying it, so callers clear the geometry first. When
// no catalogue stone is found it returns before the outlines, leaving boxes without contours.
void CDW_KoltObjectRhinestone::BuildStoneGraphic() {
  graphic_.reset();
  graphicOffsetX_ = graphicOffsetY_ = 0.0;
  const TDW_Stone* stone = ResolveStone(settings_);
  if (stone == nullptr || stone->GetObject() == nullptr) return;
  // The catalogue's shape is cloned because the tinting and resizing below would otherwise change
  // it for every other user.
  graphic_.reset(stone->GetObject()->Clone(kCloneGeometry, 0xFFFF));
  if (!graphic_) return;
  std::uint32_t colour = 0;
  GetFillColor(colour);
  TintStoneGraphic(*graphic_, colour);
  if (boxes_.empty()) return;
  const TDW_StoneBox& first = boxes_.front();
  const double w = (first.right - first.left) / 96.0;
  const double h = (first.bottom - first.top) / 96.0;
  double gw = 0.0, gh = 0.0;
  graphic_->GetSize(gw, gh);
  if (gw > 0.0 && gh > 0.0 && std::isfinite(gw) && std::isfinite(gh)) {
    // Fits the graphic into the first box with its proportions kept, by width first and by height
    // if that is too tall. A graphic of 2 by 4 inches in a stone of 1 by 1 gives fh = 2, which
    // exceeds 1, so it ends as 0.5 by 1 with a vertical offset of -0.5.
    double fw = w;
    double fh = w * gh / gw;
    if (fh > h) {
      fw = gw * h / gh;
      fh = h;
    }
    graphic_->SetSize(fw, fh);
    graphic_->SetPosition(w / 2 - fw / 2, h / 2 - fh / 2);
    graphicOffsetY_ = -fh / 2;
  }
  for (const TDW_StoneBox& box : boxes_) AddStoneOutline(box);
  UpdateBoundsFromPaths();
}

void CDW_KoltObjectRhinestone::AddStoneOutline(const TDW_StoneBox& box) {
  if (settings_.polyline) {
    AddPolylineOutline(box);
    return;
  }
  CDW_KoltPathList* list = GetPathList();
  const double a = (box.bottom - box.top) / 2;
  const double d = (box.right - box.left) / 2;
  // One handle length serves both axes because the boxes are square. For a radius of 48 it is
  // about 26.5.
  const double g = 4 * d * kRhinestoneArc / 3;
  const double left = box.left, top = box.top, right = box.right, bottom = box.bottom;
  // The contour starts at the middle of the left side. DrawStones places the graphic from the
  // first anchor, and graphicOffsetY_ is half the graphic's height upward from there, so another
  // starting point would shift the drawn stones.
  list->MoveTo(left, top + a, 0);
  list->CurveTo(left, top + a - g, left + d - g, top, left + d, top);
  list->CurveTo(right - d + g, top, right, top + a - g, right, top + a);
  list->CurveTo(right, bottom - a + g, right - d + g, bottom, right - d, bottom);
  list->CurveTo(left + d - g, bottom, left, bottom - a + g, left, bottom - a);
  list->EndPath(CDW_KoltPathList::kEndClose);
}

void CDW_KoltObjectRhinestone::AddPolylineOutline(const TDW_StoneBox& box) {
  CDW_KoltPathList* list = GetPathList();
  const double r = (box.bottom - box.top) / 2;
  const double cx = box.left + r;
  const double cy = box.top + r;
  const double k = 4 * kRhinestoneArc / 3 * r;
  // Quarter arcs as cubic control points, counter-clockwise from the right for the upper half and
  // clockwise for the lower half.
  const double upper[2][4][2] = {{{cx + r, cy}, {cx + r, cy - k}, {cx + k, cy - r}, {cx, cy - r}},
                                 {{cx, cy - r}, {cx - k, cy - r}, {cx - r, cy - k}, {cx - r, cy}}};
  const double lower[2][4][2] = {{{cx + r, cy}, {cx + r, cy + k}, {cx + k, cy + r}, {cx, cy + r}},
                                 {{cx, cy + r}, {cx - k, cy + r}, {cx - r, cy + k}, {cx - r, cy}}};
  // Cubic Bézier weights at t = 1/4, 1/2 and 3/4; at 1/4, for example, (3/4)^3 = 27/64. Each row
  // sums to 1.
  static const double kWeights[3][4] = {{27.0 / 64, 27.0 / 64, 9.0 / 64, 1.0 / 64},
                                        {1.0 / 8, 3.0 / 8, 3.0 / 8, 1.0 / 8},
                                        {1.0 / 64, 9.0 / 64, 27.0 / 64, 27.0 / 64}};
  // Each half is a contour of its own, running from the right end to the left in eight lines:
  // three computed points and the exact end point for each quarter.
  for (const auto* half : {upper, lower}) {
    list->MoveTo(cx + r, cy, 0);
    for (int q = 0; q < 2; ++q) {
      for (const auto& w : kWeights) {
        double x = 0, y = 0;
        for (int i = 0; i < 4; ++i) {
          x += w[i] * half[q][i][0];
          y += w[i] * half[q][i][1];
        }
        list->LineTo(x, y);
      }
      list->LineTo(half[q][3][0], half[q][3][1]);
    }
    list->EndPath(0);
  }
  // The ends of a half lie a full diameter apart, so a half is closed here only when the stone is
  // less than half a unit across.
  for (CDW_KoltPath* contour : list->paths) {
    const CDW_KoltPathNode* first = contour->FirstNode();
    const CDW_KoltPathNode* last = contour->LastNode();
    if (first != nullptr && last != nullptr && contour->closed == 0 && std::fabs(first->x - last->x) < 0.5 &&
        std::fabs(first->y - last->y) < 0.5) {
      contour->closed = 1;
    }
  }
}

void CDW_KoltObjectRhinestone::DrawStones(CDW_DrawContext& context, std::uint32_t flags) {
  if (!graphic_ || (flags & 0xC00u) != 0) return;
  std::int32_t style = 0;
  GetStyle(style);
  for (const CDW_KoltPath* contour : GetPathList()->paths) {
    if (contour == nullptr || contour->NodeCount() == 0) continue;
    if (contour->role == CDW_KoltPath::kRoleInner && (style == 2 || style == 3)) continue;
    const CDW_KoltPathNode* anchor = contour->AnchorAt(0);
    if (anchor == nullptr) continue;
    // Contour points are in document units and positions in inches: an anchor at (96, 192) with a
    // vertical offset of -0.5 puts the graphic at (1, 1.5). The one graphic is moved for each
    // stone and stays at the last one drawn.
    graphic_->SetPosition(anchor->x / 96.0 + graphicOffsetX_, anchor->y / 96.0 + graphicOffsetY_);
    DrawOutline(*graphic_, context, kDrawFill | kDrawChildren, 0, 0);
  }
}

void CDW_KoltObjectRhinestone::ResizeUniform(double sx, double sy) {
  // Factors 1.2 and 0.9 scale by 1.2; 1.5 and 0.5 depart equally, so sy wins and the result is
  // 0.5.
  const double factor = std::fabs(sy - 1) < std::fabs(sx - 1) ? sx : sy;
  Scale(factor, factor, 0);
}

void TintStoneGraphic(CDW_KoltObject& graphic, std::uint32_t colour) {
  for (int i = 0; i < graphic.GetChildCount(); ++i) {
    CDW_KoltObject* child = graphic.ChildAt(i);
    if (child == nullptr) continue;
    std::uint32_t own = 0;
    child->GetFillColor(own);
    // The top byte is masked off, so white is recognised whatever that byte holds.
    if ((own & 0x00FFFFFFu) == 0x00FFFFFFu) continue;
    std::uint32_t tinted = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      // Channels are averaged separately and rounded down: 0x40 with 0x80 gives 0x60. Both colours
      // use the same shift, so the result does not depend on which channel is in which byte.
      const std::uint32_t value = std::min<std::uint32_t>(((own >> shift & 0xFF) + (colour >> shift & 0xFF)) / 2, 255);
      tinted |= value << shift;
    }
    child->SetFillColor(tinted);
  }
}

const TDW_Stone* ResolveStone(const TDW_RhinestoneSettings& settings) {
  const TDW_StoneCatalogue* catalogue = FindStoneCatalogue(0);
  if (catalogue == nullptr) return nullptr;
  // A name the catalogue does not know falls through to stone 0, just as an empty name does.
  if (!settings.stoneName.empty()) {
    if (const TDW_Stone* named = catalogue->FindStoneByName(settings.stoneName.c_str())) return named;
  }
  return catalogue->GetStone(0);
}

void RegisterRhinestoneBuilder() {
  TDW_ObjectServices& services = ObjectServices();
  services.buildRhinestones = &RhinestoneBuildService;
  services.rebuildRhinestones = &RhinestoneRebuildService;
  services.drawRhinestoneStones = &RhinestoneDrawService;
  services.createRhinestoneObject = []() -> CDW_KoltObject* { return new CDW_KoltObjectRhinestone; };
}
