// The mounted volumes worth showing to a user: file systems on devices, network shares and the
// container root, without the kernel's virtual file systems. Numbered from 1 in mount order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kolt::platform {

struct MountedVolume {
  std::string device;
  std::string mountPoint;
  std::string type;
};

// The volumes listed in a mount table in the format of /proc/self/mounts.
std::vector<MountedVolume> ParseMountTable(const std::string& text);
// The volumes mounted now.
std::vector<MountedVolume> ListMountedVolumes();
// Whole KiB of the byte count, then GiB: bytes / 1024 (cut) / 1048576.
double BytesToGiB(std::uint64_t bytes);

}  // namespace kolt::platform
