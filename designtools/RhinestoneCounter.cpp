/*
 * Tallies rhinestones along two recursive paths, both of which read an effect through StonesOf.
 * CountPage descends from the page root and adds each effect's stones to a map by fill colour and
 * size, and Merge joins such maps through the same Add. CountStones needs no map and reduces the
 * source objects to one number. Both paths hold their sums at the largest 32-bit count instead of
 * wrapping.
 */
#include "designtools/RhinestoneCounter.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "designtools/CDW_KoltObjectRhinestone.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltPage.h"

namespace {

constexpr std::int64_t kMaxCount = std::numeric_limits<std::int32_t>::max();

void CountTree(const CDW_KoltObject& object, TDW_RhinestoneCount& counts) {
  // An object with children is only descended into, so an effect of its own adds nothing here.
  if (object.GetChildCount() > 0) {
    for (const CDW_KoltObject* child : object.GetChildren())
      if (child != nullptr) CountTree(*child, counts);
    return;
  }
  if (object.GetRhinestoneObject() == nullptr) return;
  double size = 0;
  const std::int64_t stones = CDW_KoltObjectUtilsRhinestoneCounter::StonesOf(object, &size);
  std::uint32_t colour = 0;
  object.GetFillColor(colour);
  counts.Add(colour, size, stones);
}

std::int64_t CountObject(const CDW_KoltObject& object) {
  // Unlike CountTree, this goes by kind: an object of another kind gives its own stones, and its
  // children are not visited.
  if (CDW_KoltObject::IsContainerKind(object.GetKind()) || object.GetKind() == kKindText) {
    std::int64_t sum = 0;
    for (const CDW_KoltObject* child : object.GetChildren())
      if (child != nullptr) sum = std::min(kMaxCount, sum + CountObject(*child));
    return sum;
  }
  return CDW_KoltObjectUtilsRhinestoneCounter::StonesOf(object, nullptr);
}

}  // namespace

void TDW_RhinestoneCount::Add(std::uint32_t colour, double size, std::int64_t count) {
  std::int32_t& entry = colours[colour][size];
  // The sum is formed in 64 bits before the clamp: 2147483000 + 1000 gives 2147484000, stored as
  // 2147483647. A count of 0 still leaves an entry.
  entry = static_cast<std::int32_t>(std::clamp<std::int64_t>(entry + count, 0, kMaxCount));
}

std::int32_t TDW_RhinestoneCount::Get(std::uint32_t colour, double size) const {
  auto c = colours.find(colour);
  if (c == colours.end()) return 0;
  auto s = c->second.find(size);
  return s == c->second.end() ? 0 : s->second;
}

// Summed in 64 bits, since two full entries already make 4294967294.
std::int64_t TDW_RhinestoneCount::Total() const {
  std::int64_t total = 0;
  for (const auto& colour : colours)
    for (const auto& size : colour.second) total += size.second;
  return total;
}

CDW_KoltObjectUtilsRhinestoneCounter::~CDW_KoltObjectUtilsRhinestoneCounter() = default;

std::int64_t CDW_KoltObjectUtilsRhinestoneCounter::StonesOf(const CDW_KoltObject& object, double* sizeMm) {
  const auto* stones = dynamic_cast<const CDW_KoltObjectRhinestone*>(object.GetRhinestoneObject());
  if (stones == nullptr) return 0;
  // Written only when the effect is found, so callers set their own default first.
  if (sizeMm != nullptr) *sizeMm = stones->GetSettings().sizeMm;
  return static_cast<std::int64_t>(std::min<std::size_t>(stones->GetStoneCount(), kMaxCount));
}

bool CDW_KoltObjectUtilsRhinestoneCounter::CountPage(const TDW_KoltPage* page, TDW_RhinestoneCount* counts) {
  if (page == nullptr || counts == nullptr) return false;
  // A page without a root still succeeds and adds nothing.
  if (const CDW_KoltObject* root = page->GetRoot()) CountTree(*root, *counts);
  return true;
}

void CDW_KoltObjectUtilsRhinestoneCounter::Merge(TDW_RhinestoneCount& target,
                                                 const TDW_RhinestoneCount& source) {
  for (const auto& colour : source.colours)
    for (const auto& size : colour.second) target.Add(colour.first, size.first, size.second);
}

void CDW_KoltObjectUtilsRhinestoneCounter::Free(TDW_RhinestoneCount& counts) { counts.colours.clear(); }

std::int32_t CDW_KoltObjectUtilsRhinestoneCounter::CountStones() const {
  std::int64_t sum = 0;
  for (const CDW_KoltObject* source : sources_)
    if (source != nullptr) sum = std::min(kMaxCount, sum + CountObject(*source));
  // The cast loses nothing, as the sum was capped at each step.
  return static_cast<std::int32_t>(sum);
}
