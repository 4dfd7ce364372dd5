/*
 * Unrolls the side of a cone or cylinder into a flat pattern and bends outlines onto it. Update
 * derives radii and sector angle from the settings first, because the point mapping and the
 * template both read them. Mapped points lie around the apex or the cylinder's middle, so
 * BuildResult and Commit move the finished group onto the effect's bounds. Commit also replaces
 * the gathered sources by new shapes, which ends the preview's template.
 */
#include "designtools/CDW_KoltFxWrapper.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/TDW_BezierSegment.h"

namespace {

constexpr double kWrapperUnits = 96.0;
// What a gathered shape takes from its source: stroke, fill, names, visibility and lock.
constexpr int kWrapperShapeAttributes = kAttrStroke | kAttrFill | kAttrNames | kAttrLayerFlags;

// Infinity would pass a plain value > 0, so it is excluded first; the size setters and HasRealCone
// rely on this.
bool WrapperPositive(double value) { return std::isfinite(value) && value > 0; }

// Takes a source out of its parent for good, then the text it belonged to once that is empty
// and the containers the removal left empty.
void WrapperRemoveSource(CDW_KoltFx& effect, CDW_KoltObject* source, TDW_KoltPage* page) {
  // The parent is read before the removal, since source is not to be touched once RemoveChild has
  // taken it.
  CDW_KoltObject* parent = source->GetParent();
  if (parent == nullptr) return;
  if (page != nullptr) page->GetSelection().Forget(source);
  parent->RemoveChild(source, true, nullptr);
  // An emptied text group goes too, but only if it has a parent itself. parent then moves one
  // level up, so that DetachChain starts at the text's container and not at the removed text.
  if (parent->IsTextGroup() && parent->GetChildCount() == 0 && parent->GetParent() != nullptr) {
    CDW_KoltObject* text = parent;
    parent = text->GetParent();
    if (page != nullptr) page->GetSelection().Forget(text);
    parent->RemoveChild(text, true, nullptr);
  }
  effect.DetachChain(parent);
}

TDW_BezierSegment WrapperQuarter(bool first, double q) {
  // The first quarter runs from (0, -q) to (q, 0), the second on to (0, q). For q = 100 the
  // handles are 55.23 long, so the first has its control points at (55.23, -100) and (100,
  // -55.23).
  const double h = CDW_KoltFxWrapper::kArcHandle * q;
  TDW_BezierSegment segment;
  if (first)
    segment.Set(0, -q, h, -q, q, -h, q, 0);
  else
    segment.Set(q, 0, q, h, h, q, 0, q);
  return segment;
}

}  // namespace

// ---- CDW_KoltFxGathered ----------------------------------------------------------------------

void CDW_KoltFxGathered::MoveCentreOntoBounds(CDW_KoltObject& object, double gx, double gy) const {
  const double cx = (bounds_[0] + bounds_[2]) / 2, cy = (bounds_[1] + bounds_[3]) / 2;
  object.Translate(cx - gx, cy - gy, kTransformStore);
}

void CDW_KoltFxGathered::CentreOnBounds(CDW_KoltObject& object) const {
  double gx = 0, gy = 0;
  object.GetCenter(gx, gy);
  MoveCentreOntoBounds(object, gx, gy);
}

bool CDW_KoltFxGathered::CommitGathered(const char* name, CDW_KoltObject* last) {
  auto* group = new CDW_KoltObjectGroup;
  if (name != nullptr) group->SetName(name);
  TDW_KoltPage* page = nullptr;
  for (const auto& [source, record] : sources_) {
    if (record->warped == nullptr) continue;
    auto* shape = new CDW_KoltObjectShape;
    shape->ReplacePaths(record->warped, 0);
    // The first gathered source that has a page decides the page for the whole group. It must be
    // read before WrapperRemoveSource takes the source out, as must the tags and attributes below.
    if (page == nullptr) page = source->GetPage();
    shape->MergeTagsFrom(*source);
    source->CopyAttributesTo(*shape, kWrapperShapeAttributes);
    OnCommitShape(shape);
    group->AddChild(shape);
    WrapperRemoveSource(*this, source, page);
  }
  if (last != nullptr) group->AddChild(last);
  if (page == nullptr) {
    delete group;
  } else {
    // The shapes still lie around the apex or the pattern's middle; this moves them to the old
    // selection before the page receives the group.
    CentreOnBounds(*group);
    page->AddObject(group, 0, nullptr);
  }
  EndCommit(page);
  return true;
}

// ---- CDW_KoltFxWrapperSettings ---------------------------------------------------------------

bool CDW_KoltFxWrapperSettings::SetTopDiameter(double value) {
  if (!WrapperPositive(value)) return false;
  topDiameter = value;
  return true;
}

bool CDW_KoltFxWrapperSettings::SetBottomDiameter(double value) {
  if (!WrapperPositive(value)) return false;
  bottomDiameter = value;
  return true;
}

bool CDW_KoltFxWrapperSettings::SetTopRadius(double value) {
  // The doubled value is checked again: 1e308 * 2 overflows to infinity, which SetTopDiameter
  // refuses.
  return WrapperPositive(value) && SetTopDiameter(value * 2);
}

bool CDW_KoltFxWrapperSettings::SetBottomRadius(double value) {
  return WrapperPositive(value) && SetBottomDiameter(value * 2);
}

bool CDW_KoltFxWrapperSettings::SetTopCircumference(double value) {
  // A circumference of 9.42 is stored as a diameter of about 3; only the diameter is kept, and the
  // other measures are computed from it.
  return WrapperPositive(value) && SetTopDiameter(value / std::numbers::pi);
}

bool CDW_KoltFxWrapperSettings::SetBottomCircumference(double value) {
  return WrapperPositive(value) && SetBottomDiameter(value / std::numbers::pi);
}

double CDW_KoltFxWrapperSettings::GetTopRadius() const { return topDiameter / 2; }
double CDW_KoltFxWrapperSettings::GetTopCircumference() const { return topDiameter * std::numbers::pi; }
double CDW_KoltFxWrapperSettings::GetBottomRadius() const { return bottomDiameter / 2; }
double CDW_KoltFxWrapperSettings::GetBottomCircumference() const { return bottomDiameter * std::numbers::pi; }

// A slant too short for the two diameters is accepted here; HasRealCone finds it later.
bool CDW_KoltFxWrapperSettings::SetSlantHeight(double value) {
  if (!WrapperPositive(value)) return false;
  slantHeight = value;
  return true;
}

bool CDW_KoltFxWrapperSettings::SetVerticalHeight(double value) {
  if (!WrapperPositive(value)) return false;
  // a is the horizontal leg of the cone's side. With the default diameters a = 0.375, so a height
  // of 2.25 is stored as a slant of about 2.281. The slant is what stays fixed when a diameter
  // changes later, so the vertical height then differs.
  const double a = std::fabs(bottomDiameter / 2 - topDiameter / 2);
  return SetSlantHeight(std::sqrt(value * value + a * a));
}

double CDW_KoltFxWrapperSettings::GetVerticalHeight() const {
  const double a = std::fabs(bottomDiameter / 2 - topDiameter / 2);
  const double square = slantHeight * slantHeight - a * a;
  return square > 0 ? std::sqrt(square) : 0.0;
}

bool CDW_KoltFxWrapperSettings::HasRealCone() const {
  // Equality is allowed and means a flat ring: T = 4, B = 2, S = 1 gives alpha = 90 degrees and a
  // sector of 360.
  return WrapperPositive(topDiameter) && WrapperPositive(bottomDiameter) && WrapperPositive(slantHeight) &&
         slantHeight >= std::fabs(bottomDiameter / 2 - topDiameter / 2);
}

bool CDW_KoltFxWrapperSettings::SetOffsetX(double value) {
  if (!std::isfinite(value)) return false;
  offsetX = value;
  return true;
}

bool CDW_KoltFxWrapperSettings::SetOffsetY(double value) {
  if (!std::isfinite(value)) return false;
  offsetY = value;
  return true;
}

bool CDW_KoltFxWrapperSettings::SetSizeFactorX(double value) {
  if (!WrapperPositive(value)) return false;
  scaleX = value;
  // The value is copied, the old ratio is not kept: factors 2 and 1 become 3 and 3 after
  // SetSizeFactorX(3).
  if (keepProportions) scaleY = value;
  return true;
}

bool CDW_KoltFxWrapperSettings::SetSizeFactorY(double value) {
  if (!WrapperPositive(value)) return false;
  scaleY = value;
  if (keepProportions) scaleX = value;
  return true;
}

// ---- CDW_KoltTranslateCurve_Wrapper ----------------------------------------------------------

CDW_KoltTranslateCurve_Wrapper::CDW_KoltTranslateCurve_Wrapper(CDW_KoltFxWrapper* effect) : effect_(effect) {}

void CDW_KoltTranslateCurve_Wrapper::TranslatePoint(double x, double y, double& outX, double& outY) {
  // Without a valid pattern the point is returned as it came.
  outX = x;
  outY = y;
  if (effect_ == nullptr || !effect_->IsValidPattern()) return;
  const CDW_KoltFxWrapperSettings& s = effect_->settings;
  const double k = kWrapperUnits;
  // sourceBounds is multiplied by 96 below while center is used as it is, so the two are in
  // different units.
  const double y0 = sourceBounds[1], y1 = sourceBounds[3];
  const double xs = (x - center[0]) * s.scaleX;
  const double ys = (y - center[1]) * s.scaleY;
  double mappedX = 0, mappedY = 0;
  // An angle of 0 is DerivePattern's mark for a cylinder: the design is only scaled about its
  // centre and shifted.
  if (effect_->GetSectorAngle() == 0) {
    mappedX = xs + s.offsetX * k;
    mappedY = ys + s.offsetY * k;
  } else {
    const double slant = s.slantHeight;
    const double inner = effect_->GetInnerRadius();
    // Half the height the design leaves free on the slant, so that it sits midway between the two
    // arcs; it is negative for a design taller than the slant.
    const double margin = (slant - (y1 - y0)) / 2 * k;
    const double middle = inner + slant / 2;
    // Dividing this length by the middle radius gives the angle, so horizontal distances keep
    // their size halfway up the slant, widen towards the outer arc and narrow towards the inner
    // one.
    const double arc = s.offsetX * k + xs;
    double rho = 0, theta = 0;
    if (s.bottomDiameter > s.topDiameter) {
      // o is the height of the apex, here above the design. rho is negative and theta starts at 3
      // * pi / 2, so the point lands below the apex and a positive arc still goes right.
      const double o = y0 * k - inner * k - margin;
      rho = -(center[1] + ys - o + s.offsetY * k);
      theta = 3 * std::numbers::pi / 2 - arc / (k * middle);
    } else {
      // Here the apex lies below the design. With the default sizes the middle radius is 5.625, so
      // a point halfway between y0 and y1 and at center[0] lands at (0, -540).
      const double o = y1 * k + inner * k + margin;
      rho = center[1] + ys - o + s.offsetY * k;
      theta = -3 * std::numbers::pi / 2 + arc / (k * middle);
    }
    mappedX = rho * std::cos(theta);
    mappedY = rho * std::sin(theta);
  }
  KeepUsableWarpPoint(x, y, mappedX, mappedY, outX, outY);
}

// ---- CDW_KoltFxWrapper -----------------------------------------------------------------------

CDW_KoltFxWrapper::CDW_KoltFxWrapper() : warp(this) {}

CDW_KoltFxWrapper::~CDW_KoltFxWrapper() {
  ClearResults();
  delete template_;
}

void CDW_KoltFxWrapper::DerivePattern() {
  // Cleared before the check, so that invalid settings do not leave the values of an earlier
  // pattern.
  sectorAngle_ = outerRadius_ = innerRadius_ = 0;
  validPattern_ = settings.HasRealCone();
  if (!validPattern_) return;
  const double T = settings.topDiameter, B = settings.bottomDiameter, S = settings.slantHeight;
  const double R = std::max(T, B) / 2, r = std::min(T, B) / 2;
  const double h = std::sqrt(std::max(0.0, S * S - (R - r) * (R - r)));
  // atan2 also copes with h = 0, the flat ring, and gives 90 degrees.
  const double alpha = std::atan2(R - r, h);
  bool cylinder = alpha == 0;
  if (!cylinder) {
    // The default sizes give sin(alpha) = 0.375 / 2.25 = 1 / 6, hence an outer radius of 6.75, an
    // inner radius of 4.5 and a sector of 60 degrees.
    outerRadius_ = R / std::sin(alpha);
    // An apex this far off would put the pattern beyond the coordinate range: the side is as
    // good as straight, so it is laid out as a cylinder.
    cylinder = !(outerRadius_ * kWrapperUnits <= CDW_KoltTranslateCurve::kMaxCoordinate / 2);
  }
  if (cylinder) {
    // sectorAngle_ stays 0, which TranslatePoint and BuildTemplate test to choose the cylinder's
    // layout.
    outerRadius_ = innerRadius_ = T * std::numbers::pi;
    return;
  }
  innerRadius_ = outerRadius_ - S;
  sectorAngle_ = 360 * std::sin(alpha);
}

bool CDW_KoltFxWrapper::Update() {
  ClearResults();
  // Must precede TranslateSources, whose warp reads the derived values at every point.
  DerivePattern();
  TranslateSources(warp);
  BuildTemplate();
  return true;
}

void CDW_KoltFxWrapper::BuildTemplate() {
  // Dropped before the early returns, so that no template of older settings survives.
  delete template_;
  template_ = nullptr;
  if (!validPattern_) return;
  const double k = kWrapperUnits;
  if (sectorAngle_ / 2 == 0) {
    // Half sizes, as the rectangle is centred on the origin: T = 2 and S = 3 give w = 301.6 and h
    // = 144.
    const double w = settings.topDiameter * std::numbers::pi * k / 2, h = settings.slantHeight * k / 2;
    // An outline beyond the coordinate range could not be drawn or cut: there is none.
    if (!CDW_KoltTranslateCurve::IsUsablePoint(w, h)) return;
    const double rect[4] = {-w, -h, w, h};
    template_ = new CDW_KoltPathList(nullptr);
    template_->AddRect(rect);
    template_->RecomputeAllBounds();
    return;
  }
  if (!CDW_KoltTranslateCurve::IsUsablePoint(outerRadius_ * k, 0)) return;
  BuildConeTemplate();
}

void CDW_KoltFxWrapper::BuildConeTemplate() {
  const double outer = outerRadius_ * kWrapperUnits, inner = innerRadius_ * kWrapperUnits;
  // Direction of the right cut ray, with y growing downwards: a sector of 60 degrees gives -60,
  // which is 30 degrees right of straight up.
  const double beta = (sectorAngle_ / 2 - 90) * std::numbers::pi / 180;
  const CDW_PointD origin(0, 0);
  // Twice the outer radius, so that the ray surely passes the outer arc.
  const CDW_PointD rayEnd(2 * outer * std::cos(beta), 2 * outer * std::sin(beta));
  // The right half of the outer and the inner arc, from straight above the apex to the cut ray.
  std::vector<TDW_BezierSegment> outerArc, innerArc;
  std::vector<CDW_PointD> points;
  std::vector<double> parameters;
  // A sector below 180 degrees is cut in the first quarter. One of 300 degrees keeps that quarter
  // whole and is cut in the second, at 150 degrees from the top.
  for (bool first : {true, false}) {
    const TDW_BezierSegment outerQuarter = WrapperQuarter(first, outer);
    const TDW_BezierSegment innerQuarter = WrapperQuarter(first, inner);
    if (outerQuarter.Intersect(origin, rayEnd, points, parameters) > 0) {
      TDW_BezierSegment keep, rest;
      outerQuarter.Split(parameters[0], keep, rest);
      outerArc.push_back(keep);
      // The inner quarter is a scaled copy of the outer one, so the same parameter cuts it on the
      // same ray.
      innerQuarter.Split(parameters[0], keep, rest);
      innerArc.push_back(keep);
      break;
    }
    outerArc.push_back(outerQuarter);
    innerArc.push_back(innerQuarter);
  }
  // Narrow end at the bottom: the sector lies above the apex; otherwise it is flipped below.
  const double f = settings.bottomDiameter > settings.topDiameter ? -1.0 : 1.0;
  template_ = new CDW_KoltPathList(nullptr);
  CDW_KoltPathList& t = *template_;
  // The outline starts at the middle of the outer arc, follows its right half to the cut, crosses
  // to the inner arc and returns to the middle.
  t.MoveTo(outerArc.front().p0.x, f * outerArc.front().p0.y, 0);
  for (const TDW_BezierSegment& s : outerArc)
    t.CurveTo(s.p1.x, f * s.p1.y, s.p2.x, f * s.p2.y, s.p3.x, f * s.p3.y);
  t.LineTo(innerArc.back().p3.x, f * innerArc.back().p3.y);
  // Walking an arc backwards takes the segments in reverse and swaps each one's control points.
  for (auto s = innerArc.rbegin(); s != innerArc.rend(); ++s)
    t.CurveTo(s->p2.x, f * s->p2.y, s->p1.x, f * s->p1.y, s->p0.x, f * s->p0.y);
  // The left half is the right one with x negated; the outer arc, walked backwards at the end,
  // leads to the starting point again.
  for (const TDW_BezierSegment& s : innerArc)
    t.CurveTo(-s.p1.x, f * s.p1.y, -s.p2.x, f * s.p2.y, -s.p3.x, f * s.p3.y);
  t.LineTo(-outerArc.back().p3.x, f * outerArc.back().p3.y);
  for (auto s = outerArc.rbegin(); s != outerArc.rend(); ++s)
    t.CurveTo(-s->p2.x, f * s->p2.y, -s->p1.x, f * s->p1.y, -s->p0.x, f * s->p0.y);
  t.EndPath(0);
  t.RecomputeAllBounds();
}

CDW_KoltObjectGroup* CDW_KoltFxWrapper::BuildResult() {
  CDW_KoltObjectGroup* group = CDW_KoltFx::BuildResult();
  if (template_ != nullptr) {
    auto* outline = new CDW_KoltObjectShape;
    outline->ReplacePaths(template_, 0);
    outline->SetFillType(kFillNone);
    double gx = 0, gy = 0;
    // The template's centre is used instead of the group's, so an offset shows as a shift of the
    // design within a template that stays put.
    outline->GetCenter(gx, gy);
    group->AddChild(outline);
    MoveCentreOntoBounds(*group, gx, gy);
  } else {
    CentreOnBounds(*group);
  }
  group->SetFillType(kFillNone);
  return group;
}

bool CDW_KoltFxWrapper::Commit(CDW_UndoAction_Kolt* /*undoStep*/) {
  CDW_KoltObjectShape* outline = nullptr;
  if (template_ != nullptr && settings.templateFlag) {
    outline = new CDW_KoltObjectShape;
    outline->ReplacePaths(template_, 0);
    outline->SetFillType(kFillNone);
  }
  // From here until the next Update, GetTemplate gives null.
  delete template_;
  template_ = nullptr;
  return CommitGathered("<wrapper>", outline);
}
