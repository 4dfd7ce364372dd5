// One mounted volume, by its index (1, 2, ... in mount order; see platform/SystemInfoVolumes.h).
#pragma once

#include <cstdint>
#include <vector>

#include "base/CDW_String.h"

// The number of mounted volumes, and their indexes in order.
int CountVolumes();
std::vector<std::int32_t> ListVolumeIndexes();

class CDW_VolumeInfo {
 public:
  // Takes the index when a volume has it; otherwise false and the index stays.
  bool SetIndex(std::int32_t index);
  std::int32_t GetIndex() const { return index_; }
  // Total and free size in GiB (each output optional); false when the volume cannot be queried.
  bool GetSizes(double* totalGiB, double* freeGiB) const;
  // The last part of the mount point ("/" for the root); empty when the volume cannot be queried.
  CDW_String GetName() const;

 private:
  CDW_String text_;
  std::int32_t index_ = 0;
};
