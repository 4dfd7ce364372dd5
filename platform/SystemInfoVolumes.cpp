/*
 * Turns the kernel's mount table into a list of volumes for display. ListMountedVolumes reads the
 * table as this process sees it and passes the text to ParseMountTable, which splits the lines,
 * undoes the escapes and drops entries by file system type or mount point. The parser works on
 * text alone, so it also accepts a table from elsewhere.
 */
#include "platform/SystemInfoVolumes.h"

#include <fstream>
#include <set>
#include <sstream>

namespace kolt::platform {
namespace {

// Compared with the whole type name, so a FUSE type not listed here, such as "fuse.sshfs", stays
// visible.
const std::set<std::string>& VirtualTypes() {
  static const std::set<std::string> types = {
      "proc",     "sysfs",      "devtmpfs",  "devpts",   "tmpfs",       "ramfs",    "cgroup",  "cgroup2",
      "pstore",   "securityfs", "debugfs",   "tracefs",  "mqueue",      "hugetlbfs", "fusectl", "configfs",
      "bpf",      "autofs",     "binfmt_misc", "efivarfs", "nsfs",      "rpc_pipefs", "selinuxfs",
      "fuse.gvfsd-fuse", "fuse.portal", "squashfs"};
  return types;
}

bool UnderSystemFolder(const std::string& path) {
  for (const char* prefix : {"/proc", "/sys", "/dev", "/run", "/snap", "/boot/efi"}) {
    // Matching the folder itself or the folder plus "/" keeps a path such as "/development" from
    // being taken for "/dev".
    const std::string p = prefix;
    if (path == p || path.rfind(p + "/", 0) == 0) return path.rfind("/run/media/", 0) != 0;  // removable media stay
  }
  return false;
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// Mount tables write space, tab, newline and backslash as octal escapes.
std::string Unescape(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && field[i + 1] <= '3' &&
        IsOctal(field[i + 2]) && IsOctal(field[i + 3])) {
      // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space. The first digit is at most 3, so the value
      // fits a byte; anything not of this form is copied unchanged.
      const int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
      out += static_cast<char>(value);
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

}  // namespace

std::vector<MountedVolume> ParseMountTable(const std::string& text) {
  std::vector<MountedVolume> volumes;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    MountedVolume v;
    if (!(fields >> v.device >> v.mountPoint >> v.type)) continue;
    // Unescaped only after the split at white space; done earlier, a space inside a mount point
    // would break it into two fields.
    v.device = Unescape(v.device);
    v.mountPoint = Unescape(v.mountPoint);
    if (VirtualTypes().count(v.type) || v.mountPoint.empty() || v.mountPoint[0] != '/' ||
        UnderSystemFolder(v.mountPoint))
      continue;
    volumes.push_back(std::move(v));
  }
  return volumes;
}

// An unreadable table gives an empty list, not an error.
std::vector<MountedVolume> ListMountedVolumes() {
  std::ifstream in("/proc/self/mounts");
  std::ostringstream text;
  text << in.rdbuf();
  return ParseMountTable(text.str());
}

// 1610612736 bytes are 1572864 KiB and give 1.5.
double BytesToGiB(std::uint64_t bytes) { return static_cast<double>(bytes / 1024) / 1048576.0; }

}  // namespace kolt::platform
