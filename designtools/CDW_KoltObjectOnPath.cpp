/*
 * Repeats a strip of objects along the outline of another object, either by placing whole copies
 * or by bending their outlines along it. The first source is the path and the remaining ones form
 * the strip. Build copies them into strip_, then hands the path's single contour to Place or Warp,
 * and optionally passes the copies through Crop and Weld. Both layout methods flatten the contour,
 * measure it with a TDW_PathWalker and take the number and gap of strips from RepeatsFor. strip_
 * and stripBounds_ are shared state that stretching changes, so Build makes the strip anew on each
 * call.
 */
#include "designtools/CDW_KoltObjectOnPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "document/CDW_KoltObjectGroup.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/FreehandPointRun.h"
#include "shapes/CDW_KoltObjectUtilsBoolOp.h"
#include "shapes/CDW_KoltObjectUtilsShapeCopy.h"

namespace {

// At builds N this far from P and AlongNormal divides by the same length to get a unit direction,
// so both must use this one constant.
constexpr double kNormalLength = 10.0;
constexpr int kAllAttributes = 0xFFFF;
constexpr int kShadowOutline = 4;
// Place looks up one path position per copy, while Warp looks up one per node and therefore
// follows the flattened contour much more closely; it uses the finer step below.
constexpr double kPlaceFlattenStep = 5.0;
constexpr double kPathWarpFlattenStep = 1.0;
// Distances beyond this (about a thousand yards) lie off any mat: a hostile start or spacing
// gives no position rather than coordinates the curve fitting cannot square.
constexpr double kMaxReach = 1e7;

// Also serves as the deleter of strip_, so objects go through DeleteSelf rather than a plain
// delete. Null is accepted.
void DeleteObject(CDW_KoltObject* object) {
  if (object != nullptr) object->DeleteSelf();
}

// The one contour of the path object (its shadow outline when it has one); null unless the
// object's outline holds exactly one contour.
const CDW_KoltPath* SingleContourOf(CDW_KoltObject* path) {
  // The caller must pass a non-null object. The result still belongs to that object, so it must
  // not be deleted or changed here.
  if (path->CountPaths(true) != 1) return nullptr;
  std::vector<CDW_KoltObject*> holders;
  CDW_KoltObjectUtilsBase::CollectPathObjectsOf(path, holders);
  // The object itself goes last, so an outline found on one of the collected objects wins over its
  // own.
  holders.push_back(path);
  for (CDW_KoltObject* holder : holders) {
    const CDW_KoltPathList* list = holder->GetEffectivePathList(kShadowOutline);
    if (list == nullptr) continue;
    for (const CDW_KoltPath* contour : list->paths)
      if (contour != nullptr) return contour;
  }
  return nullptr;
}

// True if at least one non-container object exists at any depth. A group holding only empty groups
// counts as empty, which a plain child count would miss.
bool HasLeaves(const CDW_KoltObject& object) {
  if (object.GetChildCount() == 0) return !CDW_KoltObject::IsContainerKind(object.GetKind());
  for (const CDW_KoltObject* child : object.GetChildren())
    if (child != nullptr && HasLeaves(*child)) return true;
  return false;
}

// P moved towards N by the distance (N lies kNormalLength from P).
CDW_PointD AlongNormal(const CDW_PointD& p, const CDW_PointD& n, double distance) {
  return {p.x + (n.x - p.x) / kNormalLength * distance, p.y + (n.y - p.y) / kNormalLength * distance};
}

}  // namespace

// ---- TDW_PathWalker ----------------------------------------------------------------------------

TDW_PathWalker::TDW_PathWalker(const std::vector<CDW_PointD>& polyline, bool closed) : closed_(closed) {
  // Dropping consecutive equal points leaves no segment of length 0, which At would otherwise
  // divide by.
  for (const CDW_PointD& q : polyline) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) {
      points_.clear();  // a damaged outline gives no positions
      break;
    }
    if (points_.empty() || q.x != points_.back().x || q.y != points_.back().y) points_.push_back(q);
  }
  for (std::size_t i = 1; i < points_.size(); ++i) {
    // ends_[i] is the path length up to the end of the segment from point i to point i + 1.
    // Segments of 30 and 40 give ends_ 30, 70 and length_ 70.
    length_ += std::hypot(points_[i].x - points_[i - 1].x, points_[i].y - points_[i - 1].y);
    ends_.push_back(length_);
  }
  // The negated test also catches a NaN. An empty, single-point or overflowing outline ends up
  // with no points and length 0.
  if (!(length_ > 0) || !std::isfinite(length_)) {
    points_.clear();
    ends_.clear();
    length_ = 0;
  }
}

// Gives the point P at a distance along the path and a second point N beside it on the normal. On
// false, p and n are left untouched.
bool TDW_PathWalker::At(double distance, CDW_PointD& p, CDW_PointD& n) const {
  if (!IsUsable() || !std::isfinite(distance) || std::fabs(distance) > kMaxReach) return false;
  double d = distance;
  if (d > length_) {
    if (!closed_) return false;
    // Only a closed path wraps: with length 100, a distance of 250 becomes 50, while 200 leaves a
    // remainder of 0 and becomes 100.
    d = std::fmod(d, length_);
    if (d == 0) d = length_;  // a whole number of rounds ends on the last segment
  }
  // The first segment whose end reaches the distance; a negative distance takes the first.
  const std::size_t segment = std::min<std::size_t>(
      std::lower_bound(ends_.begin(), ends_.end(), d) - ends_.begin(), ends_.size() - 1);
  const CDW_PointD& s = points_[segment];
  const CDW_PointD& e = points_[segment + 1];
  const double segmentLength = std::hypot(e.x - s.x, e.y - s.y);
  // ends_[segment] - d is what remains to the segment's end. With ends_ 30, 70 and d = 50 the
  // second segment is taken and along is 40 - 20 = 20. A negative d gives a negative value, so P
  // lies on the first segment's line extended backwards.
  const double along = segmentLength - (ends_[segment] - d);
  const double ux = (e.x - s.x) / segmentLength, uy = (e.y - s.y) / segmentLength;
  p = {s.x + ux * along, s.y + uy * along};
  // For travel towards larger x (ux = 1, uy = 0) N is P moved by -10 in y, towards the top side of
  // the bounds.
  n = {p.x + kNormalLength * uy, p.y - kNormalLength * ux};
  return true;
}

// ---- CDW_KoltObjectUtilsObjectOnPath -----------------------------------------------------------

CDW_KoltObjectUtilsObjectOnPath::CDW_KoltObjectUtilsObjectOnPath() : strip_(nullptr, DeleteObject) {}

CDW_KoltObjectUtilsObjectOnPath::~CDW_KoltObjectUtilsObjectOnPath() = default;

// Measures the whole polyline for a single lookup; loops should keep one walker instead, as Place
// and Warp do.
bool CDW_KoltObjectUtilsObjectOnPath::PositionOnPath(const std::vector<CDW_PointD>& polyline, bool closed,
                                                     double distance, CDW_PointD& p, CDW_PointD& n) {
  return TDW_PathWalker(polyline, closed).At(distance, p, n);
}

// Returns the angle in degrees, above -360 and up to 0. Travel towards larger x gives 0, towards
// larger y -90, and towards smaller y a heading of -90, hence a turn of 90 that is folded to -270.
double CDW_KoltObjectUtilsObjectOnPath::TurnOf(const CDW_PointD& p, const CDW_PointD& n) {
  // The direction of travel is the normal turned back a quarter: (-(N - P).y, (N - P).x).
  const double heading = std::atan2(n.x - p.x, -(n.y - p.y)) * 180.0 / std::numbers::pi;
  double turn = -heading;
  while (turn > 0) turn -= 360;
  while (turn <= -360) turn += 360;
  return turn;
}

void CDW_KoltObjectUtilsObjectOnPath::ReadStripBounds() {
  // Starting from a fresh rectangle keeps old bounds out of the union, so this can be called again
  // after the strip is scaled.
  stripBounds_ = TDW_ObjectRect();
  if (strip_ != nullptr) SourceBoundsUnion(strip_->GetChildren(), stripBounds_);
}

bool CDW_KoltObjectUtilsObjectOnPath::MakeStrip(const TDW_ObjectOnPathSettings& settings) {
  CDW_KoltObjectUtilsShapeCopy copier;
  // Index 0 is the path and is left out of the strip.
  for (std::size_t i = 1; i < sources_.size(); ++i) copier.AddObject(sources_[i], 0);
  TDW_ShapeCopyOptions options;
  options.useFolders = 0;
  options.keepGroup = 1;
  // Warp moves nodes only, so a long straight line needs nodes in between before it can bend.
  if (settings.warp != 0) {
    options.flatten = 1;
    options.subdivideLines = 1;
    options.flattenStep = kWarpFlattenStep;
  }
  strip_.reset(copier.Run(options));
  if (strip_ == nullptr || strip_->GetChildCount() == 0 || !HasLeaves(*strip_)) {
    strip_.reset();
    return false;
  }
  ReadStripBounds();
  return true;
}

// Works out how many strips to lay and the gap between them. With stretch it also rescales strip_
// and rereads stripBounds_, so callers must read the strip's width after this call.
CDW_KoltObjectUtilsObjectOnPath::Repeats CDW_KoltObjectUtilsObjectOnPath::RepeatsFor(
    double length, const TDW_ObjectOnPathSettings& settings) {
  Repeats r;
  double w = stripBounds_.right - stripBounds_.left;
  r.gap = settings.spacing * UnitsPerInch;
  if (!std::isfinite(r.gap)) return r;
  if (settings.repeatMode == 1) {
    if (!(w + r.gap > 0)) return r;
    const double fit = std::floor(length / (w + r.gap));
    r.count = static_cast<int>(std::clamp(fit, 0.0, double(kMaxStrips)));
    // Spreads the leftover length over the gaps so the strips fill the path exactly. Length 1000,
    // width 200 and gap 40 give floor(1000 / 240) = 4 strips, and the gap becomes (1000 - 800) / 4
    // = 50.
    if (r.count > 0) r.gap = (length - w * r.count) / r.count;
    return r;
  }
  // repeatCount counts the repeats after the first strip, so 0 still lays one. The total stays
  // between 1 and kMaxStrips.
  r.count = std::clamp(settings.repeatCount, 0, kMaxStrips - 1) + 1;
  if (settings.stretch != 0 && strip_ != nullptr) {
    // This equals length / count - gap: for length 1000, 4 strips and gap 10 the width becomes
    // 240, and 4 * (240 + 10) fills the path.
    const double width = w + (length - r.count * (w + r.gap)) / r.count;
    if (width > 0 && w > 0 && std::isfinite(width)) {
      // Horizontal scale about the strip's left edge: height and left-top are kept.
      const double sx = width / w;
      const double shift = stripBounds_.left * (1 - sx) / UnitsPerInch;
      for (CDW_KoltObject* child : strip_->GetChildren()) {
        child->Scale(sx, 1.0, kTransformStore);
        child->Translate(shift, 0, kTransformStore);
        child->UpdateBounds();
      }
      ReadStripBounds();
    }
  }
  return r;
}

// Lays undistorted copies, each strip child positioned by its own horizontal centre. The caller
// owns the returned group, which is empty if no copy found a position.
CDW_KoltObject* CDW_KoltObjectUtilsObjectOnPath::Place(const CDW_KoltPath& contour,
                                                       const TDW_ObjectOnPathSettings& settings) {
  std::vector<CDW_PointD> polyline;
  contour.FlattenToList(kPlaceFlattenStep, 1.0, false, polyline);
  const TDW_PathWalker walker(polyline, contour.closed != 0);
  if (!walker.IsUsable() || strip_ == nullptr) return nullptr;
  const Repeats repeats = RepeatsFor(walker.Length(), settings);
  const double w = stripBounds_.right - stripBounds_.left;
  const double h = stripBounds_.bottom - stripBounds_.top;
  // Positive values point towards N. Align 0 puts the strip's top edge on the path, 2 its bottom
  // edge, and other values its middle.
  const double o = settings.align == 0 ? -h / 2 : settings.align == 2 ? h / 2 : 0.0;
  const double shift = o + UnitsPerInch * settings.offset;
  auto* group = new CDW_KoltObjectGroup();
  for (int i = 0; i < repeats.count; ++i) {
    const double u = UnitsPerInch * settings.start + i * (repeats.gap + w);
    for (const CDW_KoltObject* c : strip_->GetChildren()) {
      const TDW_ObjectRect& b = c->GetBounds();
      const double half = (b.right - b.left) / 2;
      CDW_PointD p, n;
      // Past the end of an open path there is nowhere to put the copy.
      if (!walker.At(b.left - stripBounds_.left + u + half, p, n)) continue;
      CDW_KoltObject* k = c->Clone(kCloneGeometry, kAllAttributes);
      // The strip's middle height lands on P and the child keeps its place within the strip: with
      // h = 100, a child 30 below the strip's top gets its top at p.y + 30 - 50.
      k->SetPosition((p.x - half) / UnitsPerInch, (b.top - stripBounds_.top + p.y - h / 2) / UnitsPerInch);
      if (settings.follow != 0) {
        const double turn = TurnOf(p, n);
        const double middle = stripBounds_.top + h / 2;
        k->SetReferencePoint(p.x / UnitsPerInch, p.y / UnitsPerInch);
        k->Rotate(turn, turn, middle, middle, kTransformStore);
      }
      // The shift follows the path's normal even when the copy is not turned.
      if (shift != 0 && std::isfinite(shift)) {
        const CDW_PointD q = AlongNormal(p, n, shift);
        k->Translate((q.x - p.x) / UnitsPerInch, (q.y - p.y) / UnitsPerInch, kTransformStore);
      }
      k->UpdateBounds();
      group->AddChild(k);
    }
  }
  return group;
}

// Bends the copies themselves: a node's x becomes a distance along the path and its y a distance
// along the normal there.
CDW_KoltObject* CDW_KoltObjectUtilsObjectOnPath::Warp(const CDW_KoltPath& contour,
                                                      const TDW_ObjectOnPathSettings& settings) {
  std::vector<CDW_PointD> polyline;
  contour.FlattenToList(kPathWarpFlattenStep, 1.0, true, polyline);
  const TDW_PathWalker walker(polyline, contour.closed != 0);
  if (!walker.IsUsable() || strip_ == nullptr) return nullptr;
  const Repeats repeats = RepeatsFor(walker.Length(), settings);
  const double w = stripBounds_.right - stripBounds_.left;
  const double h = stripBounds_.bottom - stripBounds_.top;
  // Added to a node's height above the strip's bottom. With align 0 a node at the top gets -h + h
  // = 0 and so lies on the path; with align 2 a node at the bottom does.
  const double base = (settings.align == 0   ? -h
                       : settings.align == 2 ? 0.0
                                             : -h / 2) +
                      UnitsPerInch * settings.offset;
  auto* group = new CDW_KoltObjectGroup();
  for (int i = 0; i < repeats.count; ++i) {
    const double u = UnitsPerInch * settings.start + i * (repeats.gap + w);
    for (const CDW_KoltObject* c : strip_->GetChildren()) {
      // Every point of the copy lies between its left and right edge along the path.
      CDW_PointD edge, edgeNormal;
      const TDW_ObjectRect& b = c->GetBounds();
      if (!walker.At(b.left - stripBounds_.left + u, edge, edgeNormal) ||
          !walker.At(b.right - stripBounds_.left + u, edge, edgeNormal))
        continue;
      CDW_KoltObject* k = c->Clone(kCloneGeometry, kAllAttributes);
      bool placed = true;
      for (CDW_KoltPath* path : k->GetPathList()->paths) {
        if (path == nullptr) continue;
        std::vector<CDW_PointD> bent;
        for (const CDW_KoltPathNode* node : path->nodes) {
          CDW_PointD p, n;
          if (!walker.At(node->x - stripBounds_.left + u, p, n)) {
            placed = false;
            break;
          }
          bent.push_back(AlongNormal(p, n, base + (stripBounds_.bottom - node->y)));
        }
        if (!placed) break;
        std::vector<const CDW_PointD*> run;
        // The run points into bent, so it is built only once bent is complete; a later push_back
        // could move the points.
        for (const CDW_PointD& q : bent) run.push_back(&q);
        CDW_KoltPath* fitted = nullptr;
        FitCubicChain(fitted, run, kWarpFitTolerance * kWarpFitTolerance);
        if (fitted != nullptr) {
          // The fitted contour's nodes replace the polyline's.
          path->DeleteNodes();
          for (CDW_KoltPathNode* node : fitted->nodes) path->AppendNode(node->Clone(true));
          delete fitted;
        } else {
          // Without a fitted curve the nodes keep their number and only move; bent holds one point
          // for each node.
          for (std::size_t j = 0; j < bent.size(); ++j) {
            path->nodes[j]->x = path->nodes[j]->localX = bent[j].x;
            path->nodes[j]->y = path->nodes[j]->localY = bent[j].y;
          }
        }
        path->RecomputeBounds();
      }
      // Any point past the end of an open path leaves the whole copy out.
      if (!placed) {
        // The copy has not joined the group yet, so it must be deleted here.
        k->DeleteSelf();
        continue;
      }
      k->CommitPoints();
      k->GetPathList()->UpdateBounds();
      group->AddChild(k);
    }
  }
  return group;
}

// Takes over result and deletes it on every way out. Crop 1 keeps what lies inside the path's
// shape, other values what lies outside; null means nothing is left.
CDW_KoltObject* CDW_KoltObjectUtilsObjectOnPath::Crop(CDW_KoltObject* result, std::int32_t crop) {
  CDW_KoltObjectUtilsShapeCopy copier;
  copier.AddObject(sources_.front(), 0);
  TDW_ShapeCopyOptions options;
  options.useFolders = 0;
  CDW_KoltObject* outline = copier.Run(options);
  if (outline == nullptr) {
    DeleteObject(result);
    return nullptr;
  }
  // The outline ranks in front of every copy.
  outline->SetOrderNumber(kCropOrderNumber);
  // BackMinusFront depends on this ranking: the copies are the back from which the outline in
  // front is cut.
  result->SetOrderNumber(0);
  CDW_KoltObject* cropped = nullptr;
  {
    CDW_KoltObjectUtilsBoolOp boolOp;
    boolOp.AddObject(outline, 0);
    boolOp.AddObject(result, 0);
    const unsigned flags =
        CDW_KoltObjectUtilsBoolOp::kBoolSimplify | CDW_KoltObjectUtilsBoolOp::kBoolPlainGroup;
    cropped = crop == 1 ? boolOp.Intersect(flags) : boolOp.BackMinusFront(flags);
  }
  DeleteObject(outline);
  DeleteObject(result);
  if (cropped != nullptr && !HasLeaves(*cropped)) {
    DeleteObject(cropped);
    cropped = nullptr;
  }
  return cropped;
}

// If the union yields nothing, the unwelded input is returned; otherwise the input is deleted and
// replaced.
CDW_KoltObject* CDW_KoltObjectUtilsObjectOnPath::Weld(CDW_KoltObject* result) {
  CDW_KoltObject* united = nullptr;
  {
    CDW_KoltObjectUtilsBoolOp boolOp;
    boolOp.AddObject(result, 0);
    united =
        boolOp.Union(CDW_KoltObjectUtilsBoolOp::kBoolSimplify | CDW_KoltObjectUtilsBoolOp::kBoolPlainGroup);
  }
  if (united == nullptr) return result;
  DeleteObject(result);
  return united;
}

// The caller owns the returned object. Null means too few sources, no single contour, an empty
// strip, no copy that found a place, or nothing left after cropping.
CDW_KoltObject* CDW_KoltObjectUtilsObjectOnPath::Build(const TDW_ObjectOnPathSettings& given) {
  strip_.reset();
  // Lengths that are not numbers count as 0.
  TDW_ObjectOnPathSettings settings = given;
  for (double* length : {&settings.start, &settings.spacing, &settings.offset})
    if (!std::isfinite(*length)) *length = 0;
  if (sources_.size() < 2 || sources_.front() == nullptr) return nullptr;
  const CDW_KoltPath* single = SingleContourOf(sources_.front());
  if (single == nullptr || !MakeStrip(settings)) return nullptr;
  std::unique_ptr<CDW_KoltPath> reversed;
  if (settings.reverse != 0) {
    // Reverses a clone so the source object keeps its direction. The clone must outlive the Warp
    // or Place call that reads it.
    reversed.reset(single->Clone(0));
    reversed->Reverse();
    single = reversed.get();
  }
  CDW_KoltObject* copies = settings.warp != 0 ? Warp(*single, settings) : Place(*single, settings);
  if (copies == nullptr || copies->GetChildCount() == 0) {
    DeleteObject(copies);
    return nullptr;
  }
  CDW_KoltObject* result = new CDW_KoltObjectGroup();
  result->AddChild(copies);
  if (settings.crop == 1 || settings.crop == 2) {
    result = Crop(result, settings.crop);
    if (result == nullptr) return nullptr;
  }
  if (settings.weld != 0) result = Weld(result);
  return result;
}
