// The raster groups of a job: one per pen of the preset's pen table, each holding the objects
// engraved with that pen and the other pens' objects that cut into it.
#pragma once

#include <memory>
#include <vector>

#include "engrave/raster/TDW_KoltRasterGroup.h"

class CDW_KoltEngravePreset;
class CDW_KoltObject;

class TDW_KoltRasterGroupList {
 public:
  // Replaces the groups: one per pen in table order. With MARK_MODE 1 each object goes to the pen
  // nearest its fill colour and is a knock-out in every other group; otherwise all objects go to
  // the default pen. Groups without own objects are kept here (RemoveEmptyGroups drops them).
  void Build(const std::vector<CDW_KoltObject*>& objects, const CDW_KoltEngravePreset& settings);
  void RemoveEmptyGroups();
  void Clear() { groups_.clear(); }

  const CDW_KoltEngravePreset* GetSettings() const { return settings_; }
  const std::vector<std::unique_ptr<TDW_KoltRasterGroup>>& GetGroups() const { return groups_; }

 private:
  const CDW_KoltEngravePreset* settings_ = nullptr;
  std::vector<std::unique_ptr<TDW_KoltRasterGroup>> groups_;
};
