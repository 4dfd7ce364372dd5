#include "postscript/TDW_PsPath.h"

#include <algorithm>

#include "postscript/CDW_PostscriptVM_Memory.h"

// The bytes a path holds, charged to the run that was active when the path was made.
class TDW_PsPathCharge final : public TDW_PostscriptVM_Block {
 public:
  void HandOverContents(std::vector<CDW_PostscriptVM_Object*>&) override {}
};

TDW_PsPath::TDW_PsPath() = default;

TDW_PsPath::~TDW_PsPath() = default;

bool TDW_PsPath::Charge(std::size_t bytes) {
  // Made at the first growth, so that a path made before its run starts counts against that run.
  if (charge_ == nullptr) charge_ = std::make_unique<TDW_PsPathCharge>();
  return charge_->Grow(bytes);
}

bool TDW_PsPath::StartSubpath(double x, double y) {
  // A moveto straight after another replaces its point: a lone point is no subpath.
  TDW_PsSubpath* last = CurrentSubpath();
  if (last != nullptr && current + 1 == static_cast<std::int32_t>(subpaths.size()) && !last->closed &&
      last->points.size() == 1) {
    last->points[0] = {x, y, false};
    return true;
  }
  if (!Charge(sizeof(TDW_PsSubpath) + sizeof(TDW_PsPathPoint))) return false;
  TDW_PsSubpath subpath;
  if (!spare_.empty()) {
    subpath.points.swap(spare_.back());
    spare_.pop_back();
  }
  subpath.points.push_back({x, y, false});
  subpaths.push_back(std::move(subpath));
  current = static_cast<std::int32_t>(subpaths.size()) - 1;
  return true;
}

bool TDW_PsPath::AddPoint(double x, double y, bool control) {
  TDW_PsSubpath* subpath = CurrentSubpath();
  if (subpath == nullptr || !Charge(sizeof(TDW_PsPathPoint))) return false;
  subpath->points.push_back({x, y, control});
  return true;
}

void TDW_PsPath::Clear() {
  // A few small point vectors are kept for reuse (a small bound, as every saved state has a path
  // of its own and the spares are not charged); large ones and the rest are freed.
  constexpr std::size_t kSpareVectors = 16;
  constexpr std::size_t kSparePoints = 64;
  for (TDW_PsSubpath& subpath : subpaths) {
    if (spare_.size() >= kSpareVectors) break;
    if (subpath.points.capacity() > kSparePoints) continue;
    subpath.points.clear();
    spare_.push_back(std::move(subpath.points));
  }
  subpaths.clear();
  if (subpaths.capacity() > kSpareVectors) subpaths.shrink_to_fit();
  current = -1;
  if (charge_ != nullptr) charge_->Shrink(static_cast<std::size_t>(-1));
}

void TDW_PsPath::CopyFrom(const TDW_PsPath& source) {
  if (&source == this) return;
  Clear();
  const std::size_t bytes =
      source.subpaths.size() * sizeof(TDW_PsSubpath) + source.PointCount() * sizeof(TDW_PsPathPoint);
  // A copy the run cannot afford stays empty; the run's meter then ends the run.
  if (!Charge(bytes)) return;
  subpaths = source.subpaths;
  current = source.current;
}

std::size_t TDW_PsPath::PointCount() const {
  std::size_t count = 0;
  for (const TDW_PsSubpath& subpath : subpaths) count += subpath.points.size();
  return count;
}

bool TDW_PsPath::Bounds(double& left, double& bottom, double& right, double& top) const {
  bool any = false;
  for (const TDW_PsSubpath& subpath : subpaths) {
    for (const TDW_PsPathPoint& point : subpath.points) {
      if (!any) {
        left = right = point.x;
        bottom = top = point.y;
        any = true;
        continue;
      }
      left = std::min(left, point.x);
      right = std::max(right, point.x);
      bottom = std::min(bottom, point.y);
      top = std::max(top, point.y);
    }
  }
  return any;
}
