/*
 * Answers questions about mounted volumes by their position in the list from ListMountedVolumes.
 * The list is fetched anew for each query, so a kept index means whichever volume holds that
 * position at the time.
 */
#include "base/CDW_VolumeInfo.h"

#include <sys/statvfs.h>

#include <string>

#include "platform/SystemInfoVolumes.h"

using kolt::platform::ListMountedVolumes;
using kolt::platform::MountedVolume;

namespace {

// Index 2 selects element 1. The default index 0 fails, so an object needs SetIndex first.
bool FindVolume(std::int32_t index, MountedVolume& volume) {
  const std::vector<MountedVolume> volumes = ListMountedVolumes();
  if (index < 1 || static_cast<std::size_t>(index) > volumes.size()) return false;
  volume = volumes[static_cast<std::size_t>(index - 1)];
  return true;
}

}  // namespace

int CountVolumes() { return static_cast<int>(ListMountedVolumes().size()); }

std::vector<std::int32_t> ListVolumeIndexes() {
  std::vector<std::int32_t> indexes;
  const int count = CountVolumes();
  for (int i = 1; i <= count; ++i) indexes.push_back(i);
  return indexes;
}

bool CDW_VolumeInfo::SetIndex(std::int32_t index) {
  MountedVolume volume;
  if (!FindVolume(index, volume)) return false;
  index_ = index;
  return true;
}

bool CDW_VolumeInfo::GetSizes(double* totalGiB, double* freeGiB) const {
  MountedVolume volume;
  struct statvfs info {};
  if (!FindVolume(index_, volume) || statvfs(volume.mountPoint.c_str(), &info) != 0) return false;
  const std::uint64_t unit = info.f_frsize ? info.f_frsize : info.f_bsize;
  // f_blocks counts units of f_frsize. Widening before the multiplication keeps a 32-bit count
  // from overflowing: 2097152 units of 4096 bytes are 8589934592 bytes.
  if (totalGiB) *totalGiB = kolt::platform::BytesToGiB(std::uint64_t{info.f_blocks} * unit);
  if (freeGiB) *freeGiB = kolt::platform::BytesToGiB(std::uint64_t{info.f_bavail} * unit);
  return true;
}

CDW_String CDW_VolumeInfo::GetName() const {
  MountedVolume volume;
  if (!FindVolume(index_, volume)) return CDW_String();
  const std::string& point = volume.mountPoint;
  const std::size_t slash = point.find_last_of('/');
  // "/Volumes/Data" gives "Data"; the root would give an empty name.
  const std::string name = point == "/" ? point : point.substr(slash + 1);
  return CDW_String(name.c_str());
}
