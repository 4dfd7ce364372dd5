/*
 * Distributes a job's objects over one group per pen, either all to one pen or by fill colour, and
 * then has each group merge its draw list. Build uses the pen index as the group index, so
 * RemoveEmptyGroups, which shifts positions, must come after it.
 */
#include "engrave/raster/TDW_KoltRasterGroupList.h"

#include <cstdint>

#include "document/CDW_KoltObject.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "engrave/settings/TDW_LaserPenTable.h"

namespace {

// Objects and pens both keep red in the low byte; the alpha byte takes no part.
std::uint32_t RasterGroupPenColour(std::uint32_t objectColour) { return objectColour & 0xFFFFFFu; }

}  // namespace

void TDW_KoltRasterGroupList::Build(const std::vector<CDW_KoltObject*>& objects,
                                    const CDW_KoltEngravePreset& settings) {
  groups_.clear();
  settings_ = &settings;
  const TDW_LaserPenTable& pens = settings.pens;
  for (int i = 0; i < pens.GetCount(); ++i) {
    groups_.push_back(std::make_unique<TDW_KoltRasterGroup>(pens.GetPen(i)));
  }
  // Without pens there is no group 0 for the fallbacks below.
  if (groups_.empty()) return;
  if (settings.MARK_MODE != 1) {
    int index = 0;
    if (pens.FindFirstBlack(&index) == nullptr || index < 0 || index >= static_cast<int>(groups_.size())) index = 0;
    // With a single group filled, no object becomes a knock-out.
    for (CDW_KoltObject* object : objects) groups_[index]->AddOwnObject(object);
  } else {
    for (CDW_KoltObject* object : objects) {
      if (object == nullptr) continue;
      std::uint32_t fill = 0;
      object->GetFillColor(fill);
      int index = 0;
      if (pens.FindNearest(RasterGroupPenColour(fill), &index) == nullptr || index < 0 ||
          index >= static_cast<int>(groups_.size())) {
        // An object without a usable pen match still gets engraved, by the first pen.
        index = 0;
      }
      for (std::size_t g = 0; g < groups_.size(); ++g) {
        if (static_cast<int>(g) == index) {
          groups_[g]->AddOwnObject(object);
        } else {
          groups_[g]->AddOtherObject(object);
        }
      }
    }
  }
  // Waits until all objects are assigned, since the draw list is a snapshot of both lists.
  for (auto& group : groups_) group->BuildDrawList();
}

void TDW_KoltRasterGroupList::RemoveEmptyGroups() {
  std::erase_if(groups_, [](const std::unique_ptr<TDW_KoltRasterGroup>& group) { return !group->HasOwnObjects(); });
}
