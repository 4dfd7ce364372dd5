/*
 * Gathers a pen's objects and merges sorted copies of both lists into one draw list, leaving the
 * lists in insertion order.
 */
#include "engrave/raster/TDW_KoltRasterGroup.h"

#include <algorithm>

#include "document/CDW_KoltObject.h"

void TDW_KoltRasterGroup::AddOwnObject(CDW_KoltObject* object) {
  if (object == nullptr) return;
  const std::int32_t order = object->GetOrderNumber();
  // The first object replaces the initial 0, which would otherwise undercut positive orders.
  lowestOrder_ = ownObjects_.empty() ? order : std::min(lowestOrder_, order);
  ownObjects_.push_back(object);
}

void TDW_KoltRasterGroup::BuildDrawList() {
  std::vector<CDW_KoltObject*> own = ownObjects_;
  std::vector<CDW_KoltObject*> other = otherObjects_;
  CDW_KoltObject::SortByOrderNumber(own);
  CDW_KoltObject::SortByOrderNumber(other);
  drawList_.clear();
  drawList_.reserve(own.size() + other.size());
  std::size_t i = 0, j = 0;
  while (i < own.size() || j < other.size()) {
    // Own orders 3, 5 and other orders 3, 4 give other 3, own 3, other 4, own 5.
    const bool takeOther =
        j < other.size() && (i == own.size() || other[j]->GetOrderNumber() <= own[i]->GetOrderNumber());
    if (takeOther) {
      drawList_.push_back({other[j++], true});
    } else {
      drawList_.push_back({own[i++], false});
    }
  }
}
