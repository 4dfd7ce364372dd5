/*
 * Turns outlines given in em units into points of 1/56 inch, and those into a shape of the current
 * model. The em coordinates are the source: changes of position, size, angle, skew or style lead
 * to Update, where ApplyTransform works out x and y from emX and emY anew, so repeated changes add
 * no rounding. Transforming and converting both use the effective outlines, which are the shadow's
 * contours for the shadow styles once a shadow exists. BuildDesignObject reads the points as the
 * last Update left them. When reading, the outline has to be in place before ApplyReadPlacement,
 * since the shadow and the transformed points are computed from it.
 */
#include "project/legacy/CDW_CricutObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>

#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ConvexHullBuilder.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "geometry/livarot/LivarotGraph.h"
#include "project/VrunXml.h"
#include "project/legacy/CDW_CricutObjectLivarot.h"
#include "project/legacy/CDW_CricutObjectSelectionBox.h"

namespace {

// Indexed by the CricutStyle values, so reading searches it and writing subscripts it: "blackout"
// is entry 2, kCricutStyleBlackout. Reordering one without the other would change what files mean.
const char* const kCricutStyleNames[] = {"normal", "shadow", "blackout", "shadow_blackout", "mixed"};
// The index is the contour's kind: 0 unclassified, 1 outer, 2 inner.
const char* const kCricutContourKinds[] = {"u", "e", "i"};
// The index is the point's kind, in the order kLine, kCurve, kControl.
const char* const kCricutPointKinds[] = {"l", "c", "co"};

double CricutRadians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Opens the next attribute of a start tag whose previous value is still open.
void CricutNextAttribute(CDW_XmlWriter& writer, const char* name) {
  // The leading quote closes the value before it, so the last value of a run still needs its
  // closing quote from the caller.
  writer.WriteRaw("\" ").WriteRaw(name).WriteRaw("=\"");
}

}  // namespace

float CricutFloat(double value) {
  if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  // A NaN fails both comparisons above and arrives here, where it stays a NaN; users of the points
  // test for it with isfinite.
  return static_cast<float>(value);
}

std::int32_t CricutTrunc(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  // In range by now, so the cast is defined: 55.9 gives 55 and -55.9 gives -55.
  return static_cast<std::int32_t>(value);
}

void TDW_CricutPath::Widen(float px, float py) {
  // The first point replaces the initial values instead of being compared with them. Otherwise a
  // contour lying wholly at negative x, say from -50 to -20, would keep the initial xmax of 0.
  if (!boxSet) {
    xmin = xmax = px;
    ymin = ymax = py;
    boxSet = true;
    return;
  }
  xmin = std::min(xmin, px);
  xmax = std::max(xmax, px);
  ymin = std::min(ymin, py);
  ymax = std::max(ymax, py);
}

// Defined here and not in the header because destroying shadow_ needs the complete type
// CDW_CricutObjectLivarot, which the header only declares.
CDW_CricutObject::CDW_CricutObject() = default;

// A virtual call from a destructor cannot reach a derived override; the qualified name makes that
// plain.
CDW_CricutObject::~CDW_CricutObject() { CDW_CricutObject::ClearOutlines(); }

void CDW_CricutObject::ClearOutlines() {
  outlines_.clear();
  // The cursor points into the contours just freed. Once it is null, AddPoint, LineTo and CurveTo
  // return without touching anything.
  currentContour_ = nullptr;
  pendingContour_.reset();
  DeleteShadow();
}

void CDW_CricutObject::DeleteShadow() { shadow_.reset(); }

// Takes ownership of a heap object and deletes the one attached before; null just detaches.
void CDW_CricutObject::SetAttachedObject(CDW_CricutObject* object) { attached_.reset(object); }

// Position, size, angle and style stay at their defaults in the copy. With unit factor, size and
// em aspect all 1 and position 0, its Update yields x equal to emX until the caller places it.
CDW_CricutObject* CDW_CricutObject::Clone(bool) {
  auto* copy = new CDW_CricutObject();
  copy->CopyOutlinesFrom(this);
  copy->emW_ = emW_;
  copy->emH_ = emH_;
  copy->refW_ = refW_;
  copy->refH_ = refH_;
  copy->Update();
  return copy;
}

// A null source leaves this object empty. The source must be another object, because the own
// contours are freed before copying starts.
void CDW_CricutObject::CopyOutlinesFrom(const CDW_CricutObject* source) {
  ClearOutlines();
  if (source == nullptr) return;
  for (const auto& contour : source->outlines_) {
    auto copy = std::make_unique<TDW_CricutPath>();
    copy->kind = contour->kind;
    copy->points.reserve(contour->points.size());
    for (const TDW_CricutPoint& point : contour->points) {
      TDW_CricutPoint p;
      // The transformed coordinates restart from the em ones; the callers run Update afterwards to
      // compute the real ones.
      p.x = p.emX = point.emX;
      p.y = p.emY = point.emY;
      p.kind = point.kind;
      copy->points.push_back(p);
    }
    outlines_.push_back(std::move(copy));
  }
}

void CDW_CricutObject::CopyFrom(CDW_CricutObject* source) {
  if (source == nullptr || source == this) return;
  libraryName = source->libraryName;
  name = source->name;
  CopyOutlinesFrom(source);
  SetEmBox(source->emW_, source->emH_);
  // For an em box of 2048 by 1024 the aspect is 2 by 1, the width 2 inches and the unit factor
  // 56/1024. ApplyTransform then scales x by 56/1024 * 2 / 2, so 1024 em units come out as 56
  // legacy units, one inch.
  emAspectW_ = emW_ / emH_;
  emAspectH_ = 1.0;
  StoreWidth(1.0 * emW_ / emH_);
  unitFactor_ = kCricutUnitsPerInch / emH_;
  refW_ = w_;
  refH_ = h_;
  Update();
}

void CDW_CricutObject::CopyAttributesFrom(CDW_CricutObject* source) {
  if (source == nullptr || source == this) return;
  SetWidth(source->GetWidth());
  SetHeight(source->GetHeight());
  // The link flag goes before the angle and the skew after it: while the flag is 0, SetAngle
  // overwrites the skew with the angle, so a skew set earlier would be lost.
  SetSkewUnlinked(source->skewUnlinked_);
  SetAngle(source->angle_);
  SetSkew(source->skew_);
  SetX(source->GetX());
  SetY(source->GetY());
  SetStyle(source->style_);
  // SetStyle may already have built a shadow with the old size; a differing size discards it and
  // builds it again.
  SetShadowSize(source->shadowSize_);
  SetWeld(source->weld_);
}

void CDW_CricutObject::SetEmBox(double emw, double emh) {
  // The em box divides every scale: only positive finite sizes are taken.
  if (std::isfinite(emw) && emw > 0) emW_ = emw;
  // Each side is judged alone: a call with 0 and 2048 keeps the old width and takes the new
  // height.
  if (std::isfinite(emh) && emh > 0) emH_ = emh;
}

void CDW_CricutObject::GetEmAspect(double& w, double& h) const {
  w = emAspectW_;
  h = emAspectH_;
}

// The box comes from the last CollectIfOutsideMat that had enough points, and is zero before that.
// The order is min x, max x, min y, max y, unlike the left, top, right, bottom of the rectangles.
void CDW_CricutObject::GetHullBox(double box[4]) const {
  box[0] = hullMinX_;
  box[1] = hullMaxX_;
  box[2] = hullMinY_;
  box[3] = hullMaxY_;
}

// ---- conversion ----------------------------------------------------------------------------------

void CDW_CricutObject::ConvertToDesign(CDW_KoltObject* target, int) {
  // Tested before building, since the built object belongs to the caller and would have no taker.
  if (target == nullptr) return;
  target->AddChild(BuildDesignObject());
}

CDW_KoltObject* CDW_CricutObject::BuildDesignObject() {
  auto* shape = new CDW_KoltObjectShape();
  CDW_KoltPathList* paths = shape->GetPathList();
  // The points already contain this object's own position but no ancestor's. A parent at x 2
  // inside a group at x 1 adds 56 * 3 = 168 units.
  const double ox = kCricutUnitsPerInch * SumAncestorX();
  const double oy = kCricutUnitsPerInch * SumAncestorY();
  const bool skipInner = style_ == kCricutStyleBlackout || style_ == kCricutStyleShadowBlackout;
  for (const auto& contour : GetEffectiveOutlines()) {
    // Leaving out the holes is what fills the figure: a ring-shaped letter keeps just its outer
    // edge.
    if (skipInner && contour->kind == 2) continue;
    const std::vector<TDW_CricutPoint>& points = contour->points;
    if (points.empty()) continue;
    // One bad point drops the whole contour, because removing it alone would shift the grouping of
    // curve starts, controls and ends.
    const bool usable = std::all_of(points.begin(), points.end(), [&](const TDW_CricutPoint& p) {
      return std::isfinite(p.x + ox) && std::isfinite(p.y + oy);
    });
    if (!usable) {
      NoteProblem();
      continue;
    }
    // The start keeps its fractions like every other point: a legacy inch stays 56 units.
    paths->BeginPathAt(new CDW_KoltPathNode(points[0].x + ox, points[0].y + oy, CDW_KoltPathNode::kAnchor,
                                            CDW_KoltPathNode::kCusp),
                       CDW_KoltPathList::kEndCloseIfEndsMeet);
    std::size_t i = 0;
    // The index rests on a segment's start. Kinds c, co, co, l, l give a cubic from point 0 to
    // point 3, then a line to point 4, and the loop ends. A contour of one point adds no segment.
    while (i + 1 < points.size()) {
      const TDW_CricutPoint& p = points[i];
      if (p.kind != TDW_CricutPoint::kLine && i + 3 < points.size()) {
        const TDW_CricutPoint& c1 = points[i + 1];
        const TDW_CricutPoint& c2 = points[i + 2];
        const TDW_CricutPoint& e = points[i + 3];
        paths->CurveTo(c1.x + ox, c1.y + oy, c2.x + ox, c2.y + oy, e.x + ox, e.y + oy);
        i += 3;
      } else {
        // A line point, or a curve point too near the end for a cubic: straight to the next point.
        const TDW_CricutPoint& n = points[i + 1];
        paths->LineTo(n.x + ox, n.y + oy);
        ++i;
      }
    }
    paths->EndPath(CDW_KoltPathList::kEndClose);
  }
  return shape;
}

// ---- placement -----------------------------------------------------------------------------------

void CDW_CricutObject::GetPosition(double& x, double& y) const {
  x = x_;
  y = y_;
}

bool CDW_CricutObject::MoveTo(double x, double y) {
  if (parent_ != nullptr) {
    const double pw = parent_->GetWidth();
    const double ph = parent_->GetHeight();
    // Keeps the object's centre between the parent's left and right edges: with a parent 12 inches
    // wide and an object 2 wide, x may run from -1 to 11. The max keeps the upper bound from
    // falling below the lower one, for which std::clamp is undefined.
    x = std::clamp(x, -w_ / 2, std::max(-w_ / 2, pw - w_ / 2));
    // With a parent 12 tall and an object 4 tall, y runs from -10 to 10. If half the object is
    // taller than the parent, as with heights 1 and 4, both bounds become 1.
    y = std::clamp(y, -(ph - h_ / 2), std::max(-(ph - h_ / 2), ph - h_ / 2));
  }
  if (x == x_ && y == y_) return true;
  x_ = x;
  y_ = y;
  OnMoved();
  return true;
}

void CDW_CricutObject::SetX(double x) {
  if (x == x_) return;
  x_ = x;
  OnMoved();
}

void CDW_CricutObject::SetY(double y) {
  if (parent_ != nullptr) {
    // Unlike SetX, this holds the value within one parent height either way: for a height of 12,
    // -20 becomes -12. The absolute value keeps the clamp's bounds in order.
    const double ph = std::fabs(parent_->GetHeight());
    y = std::clamp(y, -ph, ph);
  }
  if (y == y_) return;
  y_ = y;
  OnMoved();
}

bool CDW_CricutObject::MoveLeft(double d) {
  SetX(x_ - d);
  return true;
}

bool CDW_CricutObject::MoveRight(double d) {
  SetX(x_ + d);
  return true;
}

bool CDW_CricutObject::MoveUp(double d) {
  // y grows downward, so moving up subtracts.
  SetY(y_ - d);
  return true;
}

bool CDW_CricutObject::MoveDown(double d) {
  SetY(y_ + d);
  return true;
}

bool CDW_CricutObject::SetWidth(double w) {
  // Written as a negated comparison so that a NaN is refused along with zero and negative widths.
  if (!(w > 0)) return false;
  if (w == w_) return true;
  StoreWidth(w);
  // The height follows the reference size, not the current one, so repeated resizing does not
  // drift: a reference of 2 by 1 and a width of 5 give 2.5. It is stored directly, because
  // SetHeight would derive the width again.
  if (keepAspectRatio_ && kind_ != kCricutKindSelectionBox && refW_ != 0) {
    const double h = w * refH_ / refW_;
    if (std::isfinite(h)) h_ = h;
  }
  Update();
  return true;
}

bool CDW_CricutObject::SetHeight(double h) {
  if (!(h > 0)) return false;
  if (h == h_) return true;
  h_ = h;
  if (keepAspectRatio_ && kind_ != kCricutKindSelectionBox && refH_ != 0) {
    const double w = h * refW_ / refH_;
    // Goes through StoreWidth and not SetWidth: the parent still hears of the change, and the
    // height just set is not derived a second time.
    if (std::isfinite(w)) StoreWidth(w);
  }
  Update();
  return true;
}

void CDW_CricutObject::StoreWidth(double w) {
  const double old = w_;
  w_ = w;
  // w_ already holds the new value when the parent is told. An unchanged width sends nothing, so a
  // parent that keeps a sum can apply the difference.
  if (parent_ != nullptr && old != w) parent_->ChildWidthChanged(this, old, w);
}

void CDW_CricutObject::ChildWidthChanged(CDW_CricutObject*, double, double) {}

void CDW_CricutObject::GetSize(double& w, double& h) const {
  w = w_;
  h = h_;
}

// Takes both sides as given, without the reference ratio that SetWidth and SetHeight may apply,
// and calls OnResized once for the two.
bool CDW_CricutObject::SetSize(double w, double h) {
  if (w == w_ && h == h_) return true;
  StoreWidth(w);
  h_ = h;
  OnResized();
  return true;
}

void CDW_CricutObject::GrowWidth(double d) {
  // A negative d shrinks; a step that would bring the width to zero or below is ignored as a
  // whole.
  if (!(w_ + d > 0)) return;
  StoreWidth(w_ + d);
  OnResized();
}

void CDW_CricutObject::GrowHeight(double d) {
  if (!(h_ + d > 0)) return;
  h_ += d;
  OnResized();
}

void CDW_CricutObject::GetDeviceRect(std::int32_t rect[4]) const {
  // Adds the direct parent's position alone, whereas GetAbsoluteRect adds those of all ancestors.
  const double left = kCricutUnitsPerInch * (x_ + (parent_ != nullptr ? parent_->x_ : 0));
  const double top = kCricutUnitsPerInch * (y_ + (parent_ != nullptr ? parent_->y_ : 0));
  rect[0] = CricutTrunc(left);
  rect[1] = CricutTrunc(top);
  // The edge is summed before truncation. With left 28.56 and width 28.56 it is 57; truncating the
  // two parts first would give 56.
  rect[2] = CricutTrunc(kCricutUnitsPerInch * w_ + left);
  rect[3] = CricutTrunc(kCricutUnitsPerInch * h_ + top);
}

void CDW_CricutObject::GetAbsoluteRect(std::int32_t rect[4]) const {
  const double left = kCricutUnitsPerInch * (x_ + SumAncestorX());
  const double top = kCricutUnitsPerInch * (y_ + SumAncestorY());
  rect[0] = CricutTrunc(left);
  rect[1] = CricutTrunc(top);
  rect[2] = CricutTrunc(kCricutUnitsPerInch * w_ + left);
  rect[3] = CricutTrunc(kCricutUnitsPerInch * h_ + top);
}

void CDW_CricutObject::GetExtents(double& minX, double& minY, double& maxX, double& maxY) const {
  minX = extMinX_;
  minY = extMinY_;
  maxX = extMaxX_;
  maxY = extMaxY_;
}

// Widens the caller's bounds and does not initialise them, so they can be gathered over several
// objects. The own contours are measured, not the shadow's.
void CDW_CricutObject::AccumulateBounds(double& minX, double& minY, double& maxX, double& maxY) const {
  const double ox = kCricutUnitsPerInch * SumAncestorX();
  const double oy = kCricutUnitsPerInch * SumAncestorY();
  for (const auto& contour : outlines_) {
    for (const TDW_CricutPoint& p : contour->points) {
      minX = std::min(minX, p.x + ox);
      maxX = std::max(maxX, p.x + ox);
      minY = std::min(minY, p.y + oy);
      maxY = std::max(maxY, p.y + oy);
    }
  }
}

CDW_CricutObject* CDW_CricutObject::HitTestAt(std::int32_t x, std::int32_t y) {
  return HitTestBox(x, y) ? this : nullptr;
}

bool CDW_CricutObject::ContainsPoint(double x, double y) { return HitTestBox(x, y); }

bool CDW_CricutObject::HitTestBox(double x, double y) {
  // The extents are relative to the parent's origin, so the parent's position is taken off the
  // tested point first. Points on the edge count as hits.
  const double px = parent_ != nullptr ? kCricutUnitsPerInch * parent_->x_ : 0;
  const double py = parent_ != nullptr ? kCricutUnitsPerInch * parent_->y_ : 0;
  const double lx = x - px;
  const double ly = y - py;
  return lx >= extMinX_ && lx <= extMaxX_ && ly >= extMinY_ && ly <= extMaxY_;
}

double CDW_CricutObject::ReduceAngle(double a) {
  if (!std::isfinite(a)) return 0;
  // Angles below zero are left as they are: 765 becomes 45, while -400 stays -400.
  if (a >= 360) a = std::fmod(a, 360.0);
  return a;
}

void CDW_CricutObject::SetAngle(double a) {
  a = ReduceAngle(a);
  // While linked, the skew equals the angle, which makes ApplyTransform a pure rotation. It is
  // assigned directly so that OnRotated runs once, below.
  if (skewUnlinked_ == 0 && skew_ != a) skew_ = a;
  angle_ = a;
  OnRotated();
}

void CDW_CricutObject::SetSkew(double a) {
  a = ReduceAngle(a);
  if (a == skew_) return;
  skew_ = a;
  OnRotated();
}

void CDW_CricutObject::SetSkewUnlinked(std::int32_t flag) {
  skewUnlinked_ = flag;
  // Linking again pulls the skew back to the current angle.
  if (flag == 0) SetSkew(angle_);
}

void CDW_CricutObject::SetFlip(bool flip) {
  if (flip == flip_) return;
  flip_ = flip;
  OnFlip(flip);
}

void CDW_CricutObject::SetWeld(bool weld) { weld_ = weld; }

// ---- style ---------------------------------------------------------------------------------------

std::int32_t CDW_CricutObject::GetStyle() { return style_; }

void CDW_CricutObject::SetStyle(std::int32_t style) {
  // Mixed is final: once stored, later styles are ignored and nothing is rebuilt.
  if (style_ == kCricutStyleMixed) return;
  style_ = style;
  if (style == kCricutStyleShadow) {
    BuildShadow();
  } else if (style == kCricutStyleShadowBlackout) {
    BuildShadow();
    ClassifyPaths(true);
  } else if (style == kCricutStyleBlackout) {
    ClassifyPaths(false);
  }
  // Runs after the shadow is built, because Update transforms the effective outlines and a new
  // shadow has no placed points yet.
  Update();
}

bool CDW_CricutObject::SetShadowSize(double d) {
  // A NaN also ends up as 0, so the stored size lies between 0 and 10.
  if (!(d > 0)) d = 0;
  d = std::min(d, kMaxShadowSize);
  if (d == shadowSize_) return true;
  shadowSize_ = d;
  // BuildShadow returns at once when a shadow exists, so the old one must go for the new size to
  // count.
  DeleteShadow();
  if (style_ == kCricutStyleShadowBlackout) {
    BuildShadow();
    ClassifyPaths(true);
  } else if (style_ == kCricutStyleShadow) {
    BuildShadow();
  }
  // Finds the shadow already built; what it adds is the Update that places the new points.
  SetStyle(style_);
  return true;
}

void CDW_CricutObject::BuildShadow() {
  if (shadow_ != nullptr) return;
  const bool hasPoints = std::any_of(outlines_.begin(), outlines_.end(),
                                     [](const auto& contour) { return !contour->points.empty(); });
  if (!hasPoints) return;
  // The offset is in em units and never zero for a valid em height: size 3 with height 1024 gives
  // 0.031 * 1024 = 31.744, and size 0 still gives 1.024.
  const double distance = (shadowSize_ / 100 + 0.001) * emH_;
  CDW_CricutObjectLivarot source;
  std::unique_ptr<LivarotGraph> offset;
  if (source.LoadOutline(this, 1)) offset = source.OffsetOutline(distance);
  if (offset == nullptr) {
    // Coordinates or a distance the polygon engine cannot take: the own outline stands in.
    NoteProblem();
    return;
  }
  // shadow_ is set once the new object is filled, so GetEffectiveOutlines does not see a
  // half-built shadow.
  auto shadow = std::make_unique<CDW_CricutObjectLivarot>();
  shadow->SetOutlineFromShape(offset.get());
  shadow_ = std::move(shadow);
}

void CDW_CricutObject::ClassifyPaths(bool shadow) {
  CDW_CricutObject* target = this;
  if (shadow) {
    BuildShadow();
    // Without a shadow there is nothing to classify; the own contours keep their kinds.
    if (shadow_ == nullptr) return;
    target = shadow_.get();
  }
  TDW_CricutPathList& contours = target->outlines_;
  if (contours.empty()) return;
  if (contours.size() == 1) {
    contours[0]->kind = 1;
    return;
  }
  // Marks as inner each unclassified contour whose em box lies within that of another unclassified
  // one: a box from 20 to 80 on both axes inside one from 0 to 100 gets kind 2. Kinds given by the
  // file are kept. The enclosing contour stays 0, which is enough for BuildDesignObject, as it
  // leaves out kind 2 alone. Of two equal boxes the later contour becomes the inner one.
  for (const auto& outer : contours) {
    if (outer->kind != 0) continue;
    for (const auto& inner : contours) {
      // A box contains itself, so the contour must be skipped when it meets itself.
      if (inner == outer || inner->kind != 0) continue;
      if (outer->xmin <= inner->xmin && inner->xmax <= outer->xmax && outer->ymin <= inner->ymin &&
          inner->ymax <= outer->ymax)
        inner->kind = 2;
    }
  }
}

TDW_CricutPathList& CDW_CricutObject::GetEffectiveOutlines() {
  if ((style_ == kCricutStyleShadow || style_ == kCricutStyleShadowBlackout) && shadow_ != nullptr)
    return shadow_->outlines_;
  return outlines_;
}

// Must choose as the non-const version does, or readers would see other contours than those
// ApplyTransform placed.
const TDW_CricutPathList& CDW_CricutObject::GetEffectiveOutlines() const {
  if ((style_ == kCricutStyleShadow || style_ == kCricutStyleShadowBlackout) && shadow_ != nullptr)
    return shadow_->outlines_;
  return outlines_;
}

// ---- transform -----------------------------------------------------------------------------------

void CDW_CricutObject::Update() {
  // This object goes first because its transform resets its extents; an attached object that has
  // this one as parent can then widen them through ExtendBounds.
  ApplyTransform(0, 0);
  if (attached_ != nullptr) attached_->Update();
}

void CDW_CricutObject::ResetExtents() {
  extMaxX_ = 0;
  extMinX_ = 9999;
  extMaxY_ = 0;
  extMinY_ = 9999;
  // Makes the next point set both ends of each range. Until then the minimum of 9999 lies above
  // the maximum of 0, so HitTestBox finds nothing in an object without points.
  extentsSet_ = false;
}

void CDW_CricutObject::ExtendBounds(double x, double y) {
  // The direct parent's extents grow along with the object's own; ancestors further up are not
  // touched.
  for (CDW_CricutObject* o : {this, parent_}) {
    if (o == nullptr) continue;
    if (!o->extentsSet_) {
      o->extMinX_ = o->extMaxX_ = x;
      o->extMinY_ = o->extMaxY_ = y;
      o->extentsSet_ = true;
      continue;
    }
    o->extMinX_ = std::min(o->extMinX_, x);
    o->extMaxX_ = std::max(o->extMaxX_, x);
    o->extMinY_ = std::min(o->extMinY_, y);
    o->extMaxY_ = std::max(o->extMaxY_, y);
  }
}

void CDW_CricutObject::ApplyTransform(double a, double b) {
  ResetExtents();
  const double sx = unitFactor_ * w_ / emAspectW_;
  const double sy = unitFactor_ * h_ / emAspectH_;
  const double ra = CricutRadians(angle_);
  const double rs = CricutRadians(skew_);
  const double cosA = std::cos(ra), sinA = std::sin(ra), cosS = std::cos(rs), sinS = std::sin(rs);
  // Adding the scaled pivot back makes the pivot the fixed point of the rotation: there dx and dy
  // are 0, and it lands at position plus sx * a whatever the angle.
  const double tx = kCricutUnitsPerInch * x_ + sx * a;
  const double ty = kCricutUnitsPerInch * y_ + sy * b;
  for (const auto& contour : GetEffectiveOutlines()) {
    for (TDW_CricutPoint& p : contour->points) {
      const double dx = (p.emX - a) * sx;
      const double dy = (p.emY - b) * sy;
      // With unit factor 56/1024, aspect 1, width 2, position 1 and no angle, emX 1024 gives 112 +
      // 56 = 168 units, or 3 inches. X turns by the angle and Y by the skew; equal values rotate,
      // different ones shear.
      const double X = dx * cosA - dy * sinA + tx;
      const double Y = dx * sinS + dy * cosS + ty;
      p.x = CricutFloat(X);
      p.y = CricutFloat(Y);
      ExtendBounds(X, Y);
    }
  }
  // Comes last, as it works on the placed points. The extents were gathered before this turn.
  ApplyParentRotation();
}

void CDW_CricutObject::ApplyParentRotation() {
  if (parent_ == nullptr) return;
  const double rp = CricutRadians(parent_->angle_);
  const double rq = CricutRadians(parent_->skew_);
  const double cosP = std::cos(rp), sinP = std::sin(rp), cosQ = std::cos(rq), sinQ = std::sin(rq);
  // The points are relative to the parent's origin, so its centre is half its size: a width of 4
  // inches gives 112.
  const double cx = kCricutUnitsPerInch * parent_->GetWidth() / 2;
  const double cy = kCricutUnitsPerInch * parent_->GetHeight() / 2;
  for (const auto& contour : GetEffectiveOutlines()) {
    for (TDW_CricutPoint& p : contour->points) {
      const double dx = p.x - cx;
      const double dy = p.y - cy;
      // Overwrites the points in place, so this may run once per ApplyTransform; a second call
      // would turn them again.
      p.x = CricutFloat(dx * cosP - dy * sinP + cx);
      p.y = CricutFloat(dx * sinQ + dy * cosQ + cy);
    }
  }
}

void CDW_CricutObject::ForEachPath() {
  for (const auto& contour : outlines_) VisitPath(*contour);
}

void CDW_CricutObject::VisitPath(TDW_CricutPath&) {}

void CDW_CricutObject::SetParent(CDW_CricutObject* parent) {
  // The parent is not owned and must outlive this use. Points are not recomputed here; its angle
  // and size take effect at the next Update.
  parent_ = parent;
  if (attached_ != nullptr) attached_->SetParent(parent);
}

void CDW_CricutObject::ResetTransform() {
  // CopyFrom leaves a factor of 56 over the em height; the reset brings it back to 1. The single
  // Update below covers the attached object too.
  ResetUnitFactor();
  if (attached_ != nullptr) attached_->ResetUnitFactor();
  Update();
}

// Starts at the parent, because the own position is already in the transformed points.
double CDW_CricutObject::SumAncestorX() const {
  double sum = 0;
  for (const CDW_CricutObject* o = parent_; o != nullptr; o = o->parent_) sum += o->x_;
  return sum;
}

double CDW_CricutObject::SumAncestorY() const {
  double sum = 0;
  for (const CDW_CricutObject* o = parent_; o != nullptr; o = o->parent_) sum += o->y_;
  return sum;
}

void CDW_CricutObject::CollectIfOutsideMat(double left, double right, double top, double bottom,
                                           std::vector<CDW_CricutObject*>& list) {
  // A welded object is never listed, and its outside flag and hull box stay as they were.
  if (weld_) return;
  ConvexHullBuilder hull;
  for (const auto& contour : outlines_) {
    for (const TDW_CricutPoint& p : contour->points) {
      // The hull's differences of coordinates must fit an int.
      if (std::fabs(p.x) < 1e9f && std::fabs(p.y) < 1e9f) hull.AddPoint(CricutTrunc(p.x), CricutTrunc(p.y));
    }
  }
  if (hull.GetInputCount() < 3) {
    outsideMat_ = false;
    return;
  }
  double minX = 999999, minY = 999999, maxX = 0, maxY = 0;
  for (const ConvexHullBuilder::Point& p : hull.Build()) {
    minX = std::min<double>(minX, p.x);
    maxX = std::max<double>(maxX, p.x);
    minY = std::min<double>(minY, p.y);
    maxY = std::max<double>(maxY, p.y);
  }
  hullMinX_ = minX;
  hullMaxX_ = maxX;
  hullMinY_ = minY;
  hullMaxY_ = maxY;
  const double u = kCricutUnitsPerInch;
  // The mat's edges come in inches and the hull is in legacy units: a right edge of 12 is 672, so
  // a maximum of 672 still fits and 673 is outside.
  outsideMat_ = top * u > minY || maxY > bottom * u || minX < left * u || maxX > right * u;
  if (outsideMat_) list.push_back(this);
}

bool CDW_CricutObject::ContainsPointInOutline(std::int32_t x, std::int32_t y) const {
  if (outlines_.empty() || outlines_[0]->points.empty()) return false;
  const std::vector<TDW_CricutPoint>& points = outlines_[0]->points;
  const double ox = kCricutUnitsPerInch * SumAncestorX();
  const double oy = kCricutUnitsPerInch * SumAncestorY();
  bool inside = false;
  // Starting with the last point as the previous one also tests the closing edge.
  std::size_t j = points.size() - 1;
  for (std::size_t i = 0; i < points.size(); j = i++) {
    const double xi = points[i].x + ox, yi = points[i].y + oy;
    const double xj = points[j].x + ox, yj = points[j].y + oy;
    // Each edge includes its lower y and excludes its upper one, so a ray through a shared vertex
    // is not counted twice. A horizontal edge never spans, which also keeps the division below
    // from dividing by zero.
    const bool spans = (yj <= y && y < yi) || (yi <= y && y < yj);
    // Flips for each edge crossed to the right of the point. In a square from 0 to 10, the point
    // 5, 5 crosses the edge at x 10 but not the one at 0: one flip, inside.
    if (spans && x < xj + (y - yj) * (xi - xj) / (yi - yj)) inside = !inside;
  }
  return inside;
}

// ---- outline builder -----------------------------------------------------------------------------

void CDW_CricutObject::AddPoint(double x, double y, std::int32_t kind) {
  if (currentContour_ == nullptr) return;
  TDW_CricutPoint p;
  p.x = p.emX = CricutFloat(x);
  p.y = p.emY = CricutFloat(y);
  p.kind = kind;
  currentContour_->points.push_back(p);
  currentContour_->Widen(p.emX, p.emY);
}

void CDW_CricutObject::LineTo(double x, double y) {
  if (currentContour_ == nullptr) return;
  penX_ = x;
  penY_ = y;
  // A held-back start becomes a real point now that a segment follows it, with the kind of that
  // segment.
  if (pending_) {
    pending_ = false;
    AddPoint(pendingStartX_, pendingStartY_, TDW_CricutPoint::kLine);
  } else if (!currentContour_->points.empty()) {
    // A point's kind describes the segment after it, so the previous end is corrected once that
    // segment is known. The end added below is a line just until the next call.
    currentContour_->points.back().kind = TDW_CricutPoint::kLine;
  }
  AddPoint(x, y, TDW_CricutPoint::kLine);
  ExtendBounds(x, y);
}

void CDW_CricutObject::CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  if (currentContour_ == nullptr) return;
  // The control points count too, so the extents can be larger than the curve itself.
  ExtendBounds(c1x, c1y);
  ExtendBounds(c2x, c2y);
  ExtendBounds(x, y);
  penX_ = x;
  penY_ = y;
  if (pending_) {
    pending_ = false;
    AddPoint(pendingStartX_, pendingStartY_, TDW_CricutPoint::kCurve);
  } else if (!currentContour_->points.empty()) {
    currentContour_->points.back().kind = TDW_CricutPoint::kCurve;
  }
  // On a contour of one point this leaves kinds c, co, co, c, the grouping BuildDesignObject steps
  // through by three.
  AddPoint(c1x, c1y, TDW_CricutPoint::kControl);
  AddPoint(c2x, c2y, TDW_CricutPoint::kControl);
  AddPoint(x, y, TDW_CricutPoint::kCurve);
}

// ---- XML -----------------------------------------------------------------------------------------

bool CDW_CricutObject::ReadXml(const CDW_XmlNode&) { return true; }

bool CDW_CricutObject::WriteXml(CDW_XmlWriter&) { return true; }

// Leaves out untouched on failure, so callers preset their default. An absent attribute is not
// counted as a problem; a non-finite one is.
bool CDW_CricutObject::ReadFiniteDouble(const CDW_XmlAttributes& attributes, const char* attribute, double& out) {
  double value = 0;
  if (!vrunxml::GetDouble(attributes, attribute, value)) return false;
  if (!std::isfinite(value)) {
    NoteProblem();
    return false;
  }
  out = value;
  return true;
}

bool CDW_CricutObject::ReadElementAttributes(const CDW_XmlNode& element, CDW_XmlAttributes& attributes,
                                             TDW_CricutPlacement& placement) {
  placement = TDW_CricutPlacement{x_, y_, w_, h_, 0, false};
  element.GetAttributes(attributes);
  // Returns before any member is changed, with placement already holding the current position and
  // size.
  if (vrunxml::CountAttributes(element) == 0) return false;
  ReadAttributes(element, attributes);
  ReadFiniteDouble(attributes, "x", placement.x);
  ReadFiniteDouble(attributes, "y", placement.y);
  ReadFiniteDouble(attributes, "w", placement.w);
  ReadFiniteDouble(attributes, "h", placement.h);
  ReadFiniteDouble(attributes, "slant", slant_);
  ReadFiniteDouble(attributes, "skew", skew_);
  // The skew is stored without its setter, so it is reduced here; the angle is reduced later by
  // SetAngle.
  skew_ = ReduceAngle(skew_);
  ReadFiniteDouble(attributes, "angle", placement.angle);
  vrunxml::GetBool(attributes, "flip", placement.flip);
  return true;
}

void CDW_CricutObject::ApplyReadPlacement(const TDW_CricutPlacement& placement) {
  SetSize(placement.w, placement.h);
  SetX(placement.x);
  SetY(placement.y);
  SetFlip(placement.flip);
  SetAngle(placement.angle);
  // ReadAttributes stored the style as a bare number. Applying it last builds and classifies the
  // shadow from the finished outline and places its points.
  SetStyle(style_);
}

void CDW_CricutObject::AttachSelectionBox() {
  auto* box = new CDW_CricutObjectSelectionBox();
  // Ownership passes at once, and any earlier box is deleted. The box's pointer back to this
  // object does not own it.
  SetAttachedObject(box);
  box->SetParent(this);
  box->BuildOutline(1, 1);
}

void CDW_CricutObject::MirrorOutlines(double width) {
  const auto mirror = [width](TDW_CricutPathList& contours) {
    for (auto& contour : contours) {
      // With width 1000, emX 200 becomes 800. Just the em value changes, so x keeps its old value
      // until the next Update.
      for (TDW_CricutPoint& p : contour->points) p.emX = CricutFloat(width - p.emX);
    }
  };
  mirror(outlines_);
  // An existing shadow is not rebuilt by BuildShadow, so it has to be mirrored along with the
  // outline.
  if (shadow_ != nullptr) mirror(shadow_->GetOutlines());
}

// Stores the values without the setters: the outline may not be read yet, and SetStyle would build
// a shadow from it.
void CDW_CricutObject::ReadAttributes(const CDW_XmlNode&, const CDW_XmlAttributes& attributes) {
  vrunxml::GetBool(attributes, "keep_aspect_ratio", keepAspectRatio_);
  std::string text;
  if (vrunxml::GetText(attributes, "style", text)) {
    const int style = vrunxml::KeywordIndex(kCricutStyleNames, 5, text);
    // An unknown keyword keeps the current style.
    if (style >= 0) style_ = style;
  }
  ReadFiniteDouble(attributes, "shadow_size", shadowSize_);
  vrunxml::GetBool(attributes, "weld", weld_);
}

void CDW_CricutObject::WriteAttributes(CDW_XmlWriter& writer) {
  CricutNextAttribute(writer, "x");
  writer << x_;
  CricutNextAttribute(writer, "y");
  writer << y_;
  CricutNextAttribute(writer, "w");
  writer << GetWidth();
  CricutNextAttribute(writer, "h");
  writer << GetHeight();
  CricutNextAttribute(writer, "slant");
  writer << slant_;
  CricutNextAttribute(writer, "angle");
  writer << angle_;
  CricutNextAttribute(writer, "skew");
  writer << skew_;
  CricutNextAttribute(writer, "flip");
  writer << flip_;
  CricutNextAttribute(writer, "weld");
  writer << weld_;
  CricutNextAttribute(writer, "keep_aspect_ratio");
  writer << keepAspectRatio_;
  CricutNextAttribute(writer, "style");
  // SetStyle stores any number, so the test keeps the subscript inside the table; other values are
  // written as an empty attribute.
  if (style_ >= 0 && style_ <= kCricutStyleMixed) writer.WriteRaw(kCricutStyleNames[style_]);
  CricutNextAttribute(writer, "shadow_size");
  writer << shadowSize_;
}

// Appends to the contours already present; a caller that wants the element's outline alone clears
// them first.
void CDW_CricutObject::ReadOutlines(const CDW_XmlNode& element) {
  currentContour_ = nullptr;
  pendingContour_.reset();
  pending_ = false;
  CDW_XmlAttributes attributes;
  element.GetAttributes(attributes);
  // Preset with the current em box, so an absent attribute changes nothing and is not a problem.
  double emw = emW_, emh = emH_;
  ReadFiniteDouble(attributes, "emw", emw);
  ReadFiniteDouble(attributes, "emh", emh);
  // Zero or negative sizes are counted here, once for both sides; SetEmBox then passes over the
  // bad side.
  if (!(emw > 0) || !(emh > 0)) NoteProblem();
  SetEmBox(emw, emh);
  vrunxml::ForEachChild(element, [&](const std::string& child, const CDW_XmlNode& node) {
    if (child == "path") ReadOutlinePath(node);
    return true;
  });
  // Stops later builder calls from adding to the last contour read.
  currentContour_ = nullptr;
}

void CDW_CricutObject::ReadOutlinePath(const CDW_XmlNode& element) {
  outlines_.push_back(std::make_unique<TDW_CricutPath>());
  // Stays valid while outlines_ grows: the vector moves its owning pointers, not the contours they
  // own.
  currentContour_ = outlines_.back().get();
  CDW_XmlAttributes attributes;
  element.GetAttributes(attributes);
  std::string text;
  if (vrunxml::GetText(attributes, "t", text)) {
    const int kind = vrunxml::KeywordIndex(kCricutContourKinds, 3, text);
    // An unknown keyword counts as unclassified, which leaves the decision to ClassifyPaths.
    currentContour_->kind = kind < 0 ? 0 : kind;
  }
  const char* const names[] = {"xmin", "xmax", "ymin", "ymax"};
  float* const fields[] = {&currentContour_->xmin, &currentContour_->xmax, &currentContour_->ymin,
                           &currentContour_->ymax};
  for (int i = 0; i < 4; ++i) {
    double value = 0;
    if (ReadFiniteDouble(attributes, names[i], value)) {
      *fields[i] = CricutFloat(value);
      // One side from the file is enough to make Widen extend the box instead of restarting it at
      // the first point.
      currentContour_->boxSet = true;
    }
  }
  vrunxml::ForEachChild(element, [&](const std::string& child, const CDW_XmlNode& node) {
    if (child == "pt") ReadOutlinePoint(node);
    return true;
  });
}

void CDW_CricutObject::ReadOutlinePoint(const CDW_XmlNode& element) {
  if (currentContour_ == nullptr) return;
  CDW_XmlAttributes attributes;
  element.GetAttributes(attributes);
  TDW_CricutPoint p;
  std::string text;
  if (vrunxml::GetText(attributes, "t", text)) {
    const int kind = vrunxml::KeywordIndex(kCricutPointKinds, 3, text);
    p.kind = kind < 0 ? 0 : kind;
  }
  double x = 0, y = 0;
  ReadFiniteDouble(attributes, "x", x);
  ReadFiniteDouble(attributes, "y", y);
  p.x = p.emX = CricutFloat(x);
  p.y = p.emY = CricutFloat(y);
  // A value such as 1e39 is finite as a double, so ReadFiniteDouble accepts it, but infinite as a
  // float.
  if (!std::isfinite(p.emX) || !std::isfinite(p.emY)) {
    // Beyond what a float holds: the point is dropped.
    NoteProblem();
    return;
  }
  currentContour_->points.push_back(p);
  currentContour_->Widen(p.emX, p.emY);
  ExtendBounds(p.emX, p.emY);
}

void CDW_CricutObject::WriteOutlines(CDW_XmlWriter& writer) { WriteOutlinesImpl(writer, false, 0); }

void CDW_CricutObject::WriteOutlinesMirrored(CDW_XmlWriter& writer, double mirrorWidth) {
  WriteOutlinesImpl(writer, true, mirrorWidth);
}

void CDW_CricutObject::WriteOutlinesImpl(CDW_XmlWriter& writer, bool mirror, double mirrorWidth) {
  writer.WriteRaw("<outlines emw=\"");
  writer << emW_;
  writer.WriteRaw("\" emh=\"");
  writer << emH_;
  writer.WriteRaw("\" >\n");
  // The own contours are written even when a shadow is shown; on reading, the shadow is built
  // again from the style and its size.
  for (const auto& contour : outlines_) {
    writer.WriteRaw("<path t=\"");
    if (contour->kind >= 0 && contour->kind <= 2) writer.WriteRaw(kCricutContourKinds[contour->kind]);
    writer.WriteRaw("\" xmin=\"");
    // Mirroring swaps the sides: a box from 100 to 300 in width 1000 is written as 700 to 900, so
    // the minimum comes from xmax.
    writer << (mirror ? CricutFloat(mirrorWidth - contour->xmax) : contour->xmin);
    writer.WriteRaw("\" xmax=\"");
    writer << (mirror ? CricutFloat(mirrorWidth - contour->xmin) : contour->xmax);
    writer.WriteRaw("\" ymin=\"");
    writer << contour->ymin;
    writer.WriteRaw("\" ymax=\"");
    writer << contour->ymax;
    writer.WriteRaw("\" >\n");
    for (const TDW_CricutPoint& p : contour->points) {
      writer.WriteRaw("<pt x=\"");
      // The em coordinates are written, not the placed ones, since the placement is stored in
      // attributes and would otherwise be applied twice.
      writer << (mirror ? CricutFloat(mirrorWidth - p.emX) : p.emX);
      writer.WriteRaw("\" y=\"");
      writer << p.emY;
      writer.WriteRaw("\" t=\"");
      if (p.kind >= 0 && p.kind <= 2) writer.WriteRaw(kCricutPointKinds[p.kind]);
      writer.WriteRaw("\" />\n");
    }
    writer.WriteRaw("</path>\n");
  }
  writer.WriteRaw("</outlines>\n");
}
