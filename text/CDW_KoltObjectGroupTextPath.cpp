/*
 * Sets glyphs one by one along the polyline of a guide path, each at the distance given by the
 * guide's start length, the advances before it and the start of its own ink. RebuildGuide measures
 * the guide once into a PathTextGuideWalk, and PlaceGlyph asks that walk for a point and a
 * direction. The start length is kept in the guide, not in the text, so a text without a guide
 * reads it as 0. Deletions and font changes end in a full RebuildGuide, while typing places just
 * the new glyph.
 */
#include "text/CDW_KoltObjectGroupTextPath.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObjectPath.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/TextLayoutSupport.h"

namespace {

constexpr double kPathTextDegrees = 57.29577951308232;
// Older files carry an em of 1024: the start of the ink along the baseline is taken that way.
constexpr double kPathTextEmXMinDivisor = 1024.0;
constexpr int kPathTextMove = kTransformKeepPoints | kTransformStore;

CDW_KoltObjectGlyph* PathTextGlyph(CDW_KoltObject* object) {
  return object != nullptr && object->GetKind() == kKindGlyph ? static_cast<CDW_KoltObjectGlyph*>(object)
                                                              : nullptr;
}

// The guide's polyline measured once: the walk of CDW_KoltObjectPath::PointAtLength (same sums,
// same points) for many distances without walking from the first node for each.
class PathTextGuideWalk {
 public:
  // Copies the nodes, so a walk is out of date once the guide changes. A guide that does not have
  // exactly one contour, or has under two nodes, leaves the walk empty and At returns false.
  explicit PathTextGuideWalk(const CDW_KoltObjectPath* guide) {
    const CDW_KoltPathList* list = guide != nullptr ? guide->GetPathList() : nullptr;
    if (list == nullptr || list->PathCount() != 1) return;
    const CDW_KoltPath* contour = list->PathAt(0);
    if (contour == nullptr || contour->NodeCount() < 2) return;
    points_.reserve(contour->nodes.size());
    for (const CDW_KoltPathNode* node : contour->nodes) points_.push_back({node->x, node->y});
    sums_.reserve(points_.size());
    double sum = 0.0;
    sums_.push_back(0.0);
    // Nodes (0,0), (3,4) and (3,10) give the sums 0, 5 and 11.
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
      sum += std::hypot(points_[i + 1].x - points_[i].x, points_[i + 1].y - points_[i].y);
      sums_.push_back(sum);
    }
  }

  bool Usable() const { return points_.size() >= 2; }

  // The point at distance d and the direction of the guide there (degrees, -90 to 270, y down).
  bool At(double d, CDW_PointD& point, double& angle) const {
    if (!Usable()) return false;
    // Starting at the second sum keeps i at 0 or more, even for a negative d. With sums 0, 5 and
    // 11, d = 7 finds 11, so i is 1, the segment is 6 long and the point lies 6 - (11 - 7) = 2
    // along it. A sum equal to d is passed over, so d = 5 is the start of the second segment.
    const auto found = std::upper_bound(sums_.begin() + 1, sums_.end(), d);
    std::size_t i;
    if (found != sums_.end()) {
      i = static_cast<std::size_t>(found - sums_.begin()) - 1;
      const CDW_PointD& a = points_[i];
      const CDW_PointD& b = points_[i + 1];
      const double segment = std::hypot(b.x - a.x, b.y - a.y);
      point = Towards(a, b, segment - (*found - d));
    } else {
      // At or past the end: one unit before the last node, the last length in single precision.
      i = points_.size() - 2;
      // Distances from the full length on all give this one point, so glyphs that run over the end
      // pile up there: with the sums above, 11 and 50 both land 5 along the last segment.
      const CDW_PointD& a = points_[i];
      const CDW_PointD& b = points_[i + 1];
      const float dx = static_cast<float>(b.x - a.x), dy = static_cast<float>(b.y - a.y);
      point = Towards(a, b, static_cast<double>(std::sqrt(dx * dx + dy * dy)) - 1.0);
    }
    angle = DirectionFrom(i);
    return true;
  }

 private:
  static CDW_PointD Towards(const CDW_PointD& a, const CDW_PointD& b, double distance) {
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    // Two nodes at the same place would otherwise divide by zero. A distance below 0 or beyond the
    // length extends the line past a or b.
    if (length == 0.0) return a;
    return {a.x + (b.x - a.x) * distance / length, a.y + (b.y - a.y) * distance / length};
  }

  // Direction of segment i; a segment of no length takes the nearest one before it that has a
  // length, and a guide of no length at all reads to the right.
  double DirectionFrom(std::size_t i) const {
    // The test reads k before lowering it, so the unsigned counter ends at 0 without wrapping: i =
    // 2 visits 2, 1 and 0.
    for (std::size_t k = i + 1; k-- > 0;) {
      const double dx = points_[k + 1].x - points_[k].x;
      const double dy = points_[k + 1].y - points_[k].y;
      if (dx == 0 && dy == 0) continue;
      if (!std::isfinite(dx) || !std::isfinite(dy)) return 0.0;
      double angle = std::atan2(dy, dx) * kPathTextDegrees;
      // atan2 gives -180 to 180; a direction up and to the left, -135, becomes 225.
      if (angle < -90.0) angle += 360.0;
      return angle;
    }
    return 0.0;
  }

  std::vector<CDW_PointD> points_;
  std::vector<double> sums_;  // sums_[k]: length of the polyline up to node k
};

}  // namespace

CDW_KoltObjectGroupTextPath::CDW_KoltObjectGroupTextPath() {
  layoutKind_ = kLayoutPath;
  kolt_text_layout::NoteLiveText(static_cast<CDW_KoltObject*>(this), true);
}

CDW_KoltObjectGroupTextPath::~CDW_KoltObjectGroupTextPath() {
  kolt_text_layout::NoteLiveText(static_cast<CDW_KoltObject*>(this), false);
}

CDW_KoltObject* CDW_KoltObjectGroupTextPath::NewSameKind() const { return new CDW_KoltObjectGroupTextPath; }

bool CDW_KoltObjectGroupTextPath::SetGuidePath(CDW_KoltObjectPath* guide) {
  if (guide == nullptr) return false;
  // The two links belong together: through the first the text finds its guide, through the second
  // the guide has the text as owner. The glyphs stay where they are until RebuildGuide runs.
  SetFollowedGuide(guide);
  guide->SetOwner(this);
  return true;
}

CDW_KoltObjectPath* CDW_KoltObjectGroupTextPath::GetGuidePath() const {
  CDW_KoltObject* guide = GetFollowedGuide();
  return guide != nullptr && guide->GetKind() == kKindPath ? static_cast<CDW_KoltObjectPath*>(guide)
                                                           : nullptr;
}

double CDW_KoltObjectGroupTextPath::GetPathStart() const {
  const CDW_KoltObjectPath* guide = GetGuidePath();
  return guide != nullptr ? guide->GetStartLength() : 0.0;
}

bool CDW_KoltObjectGroupTextPath::SetPathStart(double offset) {
  if (!std::isfinite(offset) || offset < 0) return false;
  CDW_KoltObjectPath* guide = GetGuidePath();
  if (guide == nullptr) return true;
  if (offset != guide->GetStartLength()) {
    guide->SetStartLength(offset);
    MarkModified();
    RebuildGuide();
  }
  return true;
}

void CDW_KoltObjectGroupTextPath::AddPendingGlyph(CDW_KoltObject* glyph) {
  if (glyph == nullptr) return;
  if (glyph->GetKind() != kKindGlyph) {
    glyph->DeleteSelf();
    return;
  }
  CDW_KoltObjectGroupText::AddPendingGlyph(static_cast<CDW_KoltObjectGlyph*>(glyph));
}

template <typename Walker>
void CDW_KoltObjectGroupTextPath::PlaceGlyph(CDW_KoltObjectGlyph& glyph, double advance,
                                             const Walker& walker) {
  // The reset comes first so that placing a glyph again does not add to its last placement. The
  // bounds of the ancestors are left to the caller, which runs UpdateTextBounds after the last
  // glyph.
  glyph.ResetToGlyphTransform();
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  glyph.GetEmBox(xmin, xmax, ymin, ymax);
  // With xmin 102.4 and size 0.5 the ink starts 0.05 inch in. That amount goes into the distance
  // asked of the guide and comes off the glyph's x again, so the ink's start, not the glyph's
  // origin, lies on the point found.
  const double inkStart = xmin / kPathTextEmXMinDivisor * glyph.GetFontSize();
  CDW_PointD point;
  double angle = 0;
  // Without a usable guide the glyph stays where it was loaded.
  if (walker.At(GetPathStart() + (advance + inkStart) * UnitsPerInch, point, angle)) {
    glyph.Translate(point.x / UnitsPerInch - inkStart, point.y / UnitsPerInch - glyph.GetAscent(),
                    kPathTextMove);
    glyph.SetLayoutValue(angle);  // what the hit test reads as the angle along the path
    glyph.SetPathAngle(angle);
  }
  glyph.ApplyMatrixToPaths(matrix_, kTransformSkipAncestors);
}

void CDW_KoltObjectGroupTextPath::ApplyMatrixToPaths(const TDW_Matrix3x3& t, int flags) {
  TDW_Matrix3x3 p;
  TDW_Matrix3x3::Multiply(matrix_, t, p);
  // The ancestors' bounds are brought up to date once, after the last glyph.
  const int glyphFlags = (flags & ~kTransformStore) | kTransformSkipAncestors;
  for (CDW_KoltObject* child : children_) {
    if (child == nullptr) continue;
    child->ApplyMatrixToPaths(p, glyphFlags);
    if (const CDW_KoltGradient* gradient = child->GetGradientPtr())
      const_cast<CDW_KoltGradient*>(gradient)->ApplyGradientTransform(t, flags);
  }
  if ((flags & kTransformSkipAncestors) == 0 && !children_.empty()) children_.front()->UpdateAncestorBounds();
}

void CDW_KoltObjectGroupTextPath::UpdateTextBounds() {
  // The update below climbs from the first child. An empty text has none, so it clears its own
  // bounds and starts from itself.
  if (children_.empty()) {
    SetBoundsRects(TDW_ObjectRect(), TDW_ObjectRect());
    UpdateAncestorBounds();
    return;
  }
  children_.front()->UpdateAncestorBounds();
}

void CDW_KoltObjectGroupTextPath::RebuildGuide() {
  // Every glyph's reset would otherwise unite all the text's glyphs again.
  TDW_ParentBoundsBatch batch;
  const PathTextGuideWalk walk(GetGuidePath());
  double advance = 0;
  // Children that are not glyphs are left where they are and add no advance. The caret is not
  // touched, so edits can call this after setting it.
  for (CDW_KoltObject* child : children_) {
    CDW_KoltObjectGlyph* glyph = PathTextGlyph(child);
    if (glyph == nullptr) continue;
    PlaceGlyph(*glyph, advance, walk);
    advance += glyph->GetAdvanceWidth();
  }
  UpdateTextBounds();
}

bool CDW_KoltObjectGroupTextPath::InsertCharacter(CDW_KoltObjectGlyph* glyph, CDW_UndoAction_Kolt* step) {
  if (glyph == nullptr || glyph->GetParent() != nullptr) return false;
  TDW_ParentBoundsBatch batch;
  kolt_text_layout::PassTextAttributes(*this, *glyph);
  // The glyph gets its parent now but enters children_ only after it is placed, so the indices and
  // advances below are those of the old list.
  AdoptChild(glyph);
  int first = 0, last = 0;
  GetSelectionRange(first, last);
  for (int i = last - 1; i >= first; --i) {
    CDW_KoltObject* removed = children_[static_cast<std::size_t>(i)];
    children_.erase(children_.begin() + i);
    removed->SetParent(nullptr);
    if (CDW_KoltObjectGlyph* removedGlyph = PathTextGlyph(removed)) {
      DisposeGlyph(removedGlyph, i, step);
    } else {
      removed->DeleteSelf();
    }
  }
  double advance = 0;
  for (int i = 0; i < first; ++i) {
    if (const CDW_KoltObjectGlyph* before = PathTextGlyph(children_[static_cast<std::size_t>(i)]))
      advance += before->GetAdvanceWidth();
  }
  caretIndex_ = selectionEnd_ = first + 1;
  PlaceGlyph(*glyph, advance, PathTextGuideWalk(GetGuidePath()));
  children_.insert(children_.begin() + first, glyph);
  MarkModified();
  ChangeHook();
  kolt_text_layout::MoveInsertPoint(glyph->GetAdvanceWidth(), 0);
  UpdateTextBounds();
  return true;
}

int CDW_KoltObjectGroupTextPath::DeleteAtCaret(int flags, CDW_UndoAction_Kolt* step) {
  const int removed = CDW_KoltObjectGroupText::DeleteAtCaret(flags, step);
  // Runs after the base class has removed the glyphs, so that those behind the gap close up along
  // the guide.
  RebuildGuide();
  return removed;
}

void CDW_KoltObjectGroupTextPath::GetCaretRect(double& x0, double& y0, double& x1, double& y1) const {
  const int count = GetChildCount();
  if (count == 0) return;
  const int caret = std::clamp(caretIndex_, 0, count);
  // The caret may equal the child count: with 3 children, caret 3 takes the trailing edge of child
  // 2 and caret 0 the leading edge of child 0.
  const bool leading = caret < count;
  const CDW_KoltObjectGlyph* glyph =
      PathTextGlyph(children_[static_cast<std::size_t>(leading ? caret : count - 1)]);
  if (glyph != nullptr) glyph->GetCaretEdge(&x0, &y0, &x1, &y1, leading);
}

// Glyphs outside the range are placed again too, since a wider glyph pushes those behind it along
// the guide; one RebuildGuide after the loop covers them all. The result is true even for an empty
// range.
template <typename PerGlyph>
bool CDW_KoltObjectGroupTextPath::ForRange(bool all, PerGlyph perGlyph) {
  int first = 0, last = GetChildCount();
  if (!all) GetSelectionRange(first, last);
  for (int i = first; i < last; ++i) {
    if (CDW_KoltObjectGlyph* glyph = PathTextGlyph(children_[static_cast<std::size_t>(i)])) perGlyph(*glyph);
  }
  // Every glyph is rebuilt from its loaded transform and placed again.
  RebuildGuide();
  ChangeHook();
  return true;
}

bool CDW_KoltObjectGroupTextPath::SetFont(const CDW_KoltFont* font, const TDW_DigiKeyStore* context,
                                          bool all) {
  return ForRange(all, [&](CDW_KoltObjectGlyph& g) { g.ChangeFont(font, context); });
}

bool CDW_KoltObjectGroupTextPath::SetFontSize(double size, int /*flags*/, bool all) {
  return ForRange(all, [&](CDW_KoltObjectGlyph& g) { g.SetFontSize(size, false); });
}

bool CDW_KoltObjectGroupTextPath::SetFontWidth(double factor, int /*flags*/, bool all) {
  return ForRange(all, [&](CDW_KoltObjectGlyph& g) { g.SetFontWidth(factor, false); });
}

bool CDW_KoltObjectGroupTextPath::SetFontTracking(double factor, bool all) {
  return ForRange(all, [&](CDW_KoltObjectGlyph& g) { g.SetFontTracking(factor); });
}

bool CDW_KoltObjectGroupTextPath::SetFontVOffset(double offset, bool all) {
  return ForRange(all, [&](CDW_KoltObjectGlyph& g) { g.SetFontVOffset(offset, true); });
}

// The rotation set here is the glyph's own, passed on by SetFontRotate; PlaceGlyph hands over the
// guide's direction separately through SetPathAngle.
bool CDW_KoltObjectGroupTextPath::SetRotation(double degrees, bool all) {
  return ForRange(all, [&](CDW_KoltObjectGlyph& g) { g.SetFontRotate(degrees); });
}

bool CDW_KoltObjectGroupTextPath::SetSkew(double degrees, bool all) {
  return ForRange(all, [&](CDW_KoltObjectGlyph& g) { g.SetFontSkew(degrees); });
}
