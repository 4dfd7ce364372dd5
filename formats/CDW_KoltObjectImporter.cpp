#include "formats/CDW_KoltObjectImporter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "geometry/CDW_KoltPathList.h"

namespace {
thread_local TDW_ImportNoticeScope* importNoticeScope = nullptr;
}  // namespace

TDW_ImportNoticeScope::TDW_ImportNoticeScope() : outer_(importNoticeScope) { importNoticeScope = this; }

TDW_ImportNoticeScope::~TDW_ImportNoticeScope() { importNoticeScope = outer_; }

void TDW_ImportNoticeScope::Pass(std::uint32_t notices) {
  if (importNoticeScope != nullptr) importNoticeScope->notices_ |= notices;
}

void CDW_KoltObjectImporter::AddNotice(std::uint32_t notice) {
  notices_ |= notice;
  if (importNoticeScope != nullptr) importNoticeScope->notices_ |= notice;
}

CDW_KoltObject* CDW_KoltObjectImporter::Import(const CDW_FilePath&, std::uint32_t) { return nullptr; }

bool CDW_KoltObjectImporter::CanImport(const CDW_FilePath&) { return false; }

void CDW_KoltObjectImporter::ShapeMoveTo(CDW_KoltObject* shape, double x, double y) const {
  if (shape == nullptr) return;
  shape->GetPathList()->MoveTo(x * scale, y * scale, CDW_KoltPathList::kEndCloseIfEndsMeet);
}

void CDW_KoltObjectImporter::ShapeLineTo(CDW_KoltObject* shape, double x, double y) const {
  if (shape == nullptr) return;
  shape->GetPathList()->LineTo(x * scale, y * scale);
}

void CDW_KoltObjectImporter::ShapeCurveTo(CDW_KoltObject* shape, double x1, double y1, double x2, double y2,
                                          double x3, double y3) const {
  if (shape == nullptr) return;
  shape->GetPathList()->CurveTo(x1 * scale, y1 * scale, x2 * scale, y2 * scale, x3 * scale, y3 * scale);
}

namespace {

// Children's bounds as points (left, top, right, bottom) in a 4-d tree whose nodes know the lowest
// child position still alive below them, so "the first child in order that encloses, or lies
// inside, this box" is a pruned range search instead of a walk over every child.
class NestedBoxIndex {
 public:
  static constexpr int kNone = std::numeric_limits<int>::max();

  explicit NestedBoxIndex(std::vector<TDW_ObjectRect> boxes) : boxes_(std::move(boxes)) {
    const int n = static_cast<int>(boxes_.size());
    alive_.assign(n, true);
    for (int i = 0; i < n; ++i) {
      if (IsFinite(boxes_[i])) order_.push_back(i);
      else alive_[i] = false;
    }
    nodes_.resize(order_.size());
    slotOf_.assign(n, -1);
    Build(0, static_cast<int>(order_.size()), 0);
  }

  bool IsAlive(int pos) const { return alive_[pos]; }

  // The first child after no other in order (lowest position) that is related to `pos`: lies inside
  // it (equal bounds included) or encloses it.
  int FirstRelated(int pos) const {
    const TDW_ObjectRect& b = boxes_[pos];
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double insideLo[4] = {b.left, b.top, -inf, -inf};
    const double insideHi[4] = {inf, inf, b.right, b.bottom};
    const double aroundLo[4] = {-inf, -inf, b.right, b.bottom};
    const double aroundHi[4] = {b.left, b.top, inf, inf};
    int best = kNone;
    Search(0, static_cast<int>(order_.size()), insideLo, insideHi, pos, best);
    Search(0, static_cast<int>(order_.size()), aroundLo, aroundHi, pos, best);
    return best;
  }

  void Remove(int pos) {
    if (!alive_[pos]) return;
    alive_[pos] = false;
    if (slotOf_[pos] >= 0) Refresh(0, static_cast<int>(order_.size()), slotOf_[pos]);
  }

 private:
  struct Node {
    double lo[4], hi[4];
    int minAlive;
  };

  static bool IsFinite(const TDW_ObjectRect& r) {
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
  }
  double Coord(int pos, int dim) const {
    const TDW_ObjectRect& r = boxes_[pos];
    switch (dim) {
      case 0: return r.left;
      case 1: return r.top;
      case 2: return r.right;
      default: return r.bottom;
    }
  }

  void Build(int lo, int hi, int depth) {
    if (lo >= hi) return;
    const int mid = lo + (hi - lo) / 2;
    const int dim = depth % 4;
    std::nth_element(order_.begin() + lo, order_.begin() + mid, order_.begin() + hi,
                     [&](int a, int b) { return Coord(a, dim) < Coord(b, dim); });
    slotOf_[order_[mid]] = mid;
    Build(lo, mid, depth + 1);
    Build(mid + 1, hi, depth + 1);
    Node& node = nodes_[mid];
    for (int d = 0; d < 4; ++d) node.lo[d] = node.hi[d] = Coord(order_[mid], d);
    node.minAlive = order_[mid];
    for (const auto& [clo, chi] : {std::pair{lo, mid}, std::pair{mid + 1, hi}}) {
      if (clo >= chi) continue;
      const Node& child = nodes_[clo + (chi - clo) / 2];
      for (int d = 0; d < 4; ++d) {
        node.lo[d] = std::min(node.lo[d], child.lo[d]);
        node.hi[d] = std::max(node.hi[d], child.hi[d]);
      }
      node.minAlive = std::min(node.minAlive, child.minAlive);
    }
  }

  void Refresh(int lo, int hi, int slot) {
    if (lo >= hi) return;
    const int mid = lo + (hi - lo) / 2;
    if (slot < mid) Refresh(lo, mid, slot);
    else if (slot > mid) Refresh(mid + 1, hi, slot);
    int m = alive_[order_[mid]] ? order_[mid] : kNone;
    if (lo < mid) m = std::min(m, nodes_[lo + (mid - lo) / 2].minAlive);
    if (mid + 1 < hi) m = std::min(m, nodes_[mid + 1 + (hi - mid - 1) / 2].minAlive);
    nodes_[mid].minAlive = m;
  }

  void Search(int lo, int hi, const double* qlo, const double* qhi, int self, int& best) const {
    if (lo >= hi) return;
    const int mid = lo + (hi - lo) / 2;
    const Node& node = nodes_[mid];
    if (node.minAlive >= best) return;
    for (int d = 0; d < 4; ++d) {
      if (node.hi[d] < qlo[d] || node.lo[d] > qhi[d]) return;
    }
    const int pos = order_[mid];
    if (pos != self && pos < best && alive_[pos]) {
      bool inside = true;
      for (int d = 0; d < 4 && inside; ++d) {
        const double c = Coord(pos, d);
        inside = c >= qlo[d] && c <= qhi[d];
      }
      if (inside) best = pos;
    }
    Search(lo, mid, qlo, qhi, self, best);
    Search(mid + 1, hi, qlo, qhi, self, best);
  }

  std::vector<TDW_ObjectRect> boxes_;
  std::vector<bool> alive_;
  std::vector<int> order_;
  std::vector<int> slotOf_;
  std::vector<Node> nodes_;
};

bool EnclosesRect(const TDW_ObjectRect& outer, const TDW_ObjectRect& inner) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

}  // namespace

bool CDW_KoltObjectImporter::MergeNestedShapes(CDW_KoltObjectGroup_Base* group) {
  if (group == nullptr) return false;
  // Children that take part: everything with an outline but placed images. Merging never moves a
  // survivor's bounds (what it takes lies inside them), and nothing ever becomes related anew, so
  // the walk that restarts after every merge reduces to one pass: every child before the one being
  // looked at is related to nothing any more.
  std::vector<CDW_KoltObject*> kids;
  std::vector<TDW_ObjectRect> boxes;
  for (int i = 0; i < group->GetChildCount(); ++i) {
    CDW_KoltObject* child = group->ChildAt(i);
    if (child == nullptr || child->GetKind() == kKindImage || child->GetPathList() == nullptr) continue;
    kids.push_back(child);
    boxes.push_back(child->GetBounds());
  }
  if (kids.size() < 2) return true;
  NestedBoxIndex index(boxes);
  // What each child took, in order; the contours move at the end, so a chain of absorptions copies
  // every contour once and the group's bounds are updated once.
  std::vector<std::vector<int>> taken(kids.size());
  std::vector<int> absorbedInto(kids.size(), -1);
  auto absorb = [&](int into, int from) {
    taken[into].push_back(from);
    absorbedInto[from] = into;
    index.Remove(from);
  };
  for (int pos = 0; pos < static_cast<int>(kids.size()); ++pos) {
    while (index.IsAlive(pos)) {
      const int other = index.FirstRelated(pos);
      if (other == NestedBoxIndex::kNone) break;
      // The scanned child is asked first, so of two equal boxes the earlier one survives.
      if (EnclosesRect(boxes[pos], boxes[other])) {
        absorb(pos, other);
      } else {
        absorb(other, pos);
      }
    }
  }
  std::vector<CDW_KoltObject*> doomed;
  std::vector<int> stack;
  for (int pos = 0; pos < static_cast<int>(kids.size()); ++pos) {
    if (absorbedInto[pos] >= 0 || taken[pos].empty()) continue;
    CDW_KoltObject* survivor = kids[pos];
    CDW_KoltPathList* list = survivor->GetPathList();
    // Detached while it grows, so only its own bounds follow each append.
    survivor->SetParent(nullptr);
    // A taken child brings its own contours, then what it had taken, depth first.
    stack.assign(taken[pos].rbegin(), taken[pos].rend());
    while (!stack.empty()) {
      const int from = stack.back();
      stack.pop_back();
      list->AppendCopiesOf(kids[from]->GetPathList(), CDW_KoltPathList::kCopyResetLocal);
      doomed.push_back(kids[from]);
      stack.insert(stack.end(), taken[from].rbegin(), taken[from].rend());
    }
    survivor->SetParent(group);
  }
  group->RemoveChildrenDeferred(doomed, true);
  return true;
}
