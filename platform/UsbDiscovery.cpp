#include "platform/UsbDiscovery.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/BluetoothSerial.h"

namespace kolt::platform {

namespace fs = std::filesystem;

namespace {

// The first line of a small sysfs attribute file, without its line break; empty when missing.
bool ReadAttribute(const fs::path& file, std::string& value) {
  std::ifstream stream(file);
  if (!stream) return false;
  std::getline(stream, value);
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r' || value.back() == ' '))
    value.pop_back();
  return true;
}

int ParseHexId(const std::string& text) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 16);
  if (end == text.c_str() || value < 0 || value > 0xFFFF) return 0;
  return static_cast<int>(value);
}

// A legacy 8250 slot without a UART reports type 0; such ttys are not ports.
bool IsEmptyLegacySlot(const fs::path& ttyFolder) {
  std::string type;
  return ReadAttribute(ttyFolder / "type", type) && type == "0";
}

// Walks up from the tty's device: the product name until found, stopping at the first ancestor
// with a USB id or at the devices root.
void ReadAncestors(const fs::path& device, const fs::path& stopAt, SerialPortInfo& info) {
  bool haveName = false;
  for (fs::path at = device; !at.empty(); at = at.parent_path()) {
    std::string value;
    if (!haveName && ReadAttribute(at / "product", value)) {
      info.productName = value;
      haveName = true;
    }
    bool haveId = false;
    if (ReadAttribute(at / "idVendor", value)) {
      info.vendorId = ParseHexId(value);
      haveId = true;
    }
    if (ReadAttribute(at / "idProduct", value)) {
      info.productId = ParseHexId(value);
      haveId = true;
    }
    if (haveId || at == stopAt || at == at.parent_path()) break;
  }
}

}  // namespace

SerialDiscoveryRoots SystemSerialDiscoveryRoots() {
  SerialDiscoveryRoots roots;
  if (const char* sysfs = std::getenv("KOLT_SERIAL_SYSFS"); sysfs != nullptr && *sysfs != '\0') roots.sysfs = sysfs;
  if (const char* dev = std::getenv("KOLT_SERIAL_DEV"); dev != nullptr && *dev != '\0') roots.dev = dev;
  return roots;
}

std::vector<SerialPortInfo> ListSerialPortInfo(const SerialDiscoveryRoots& roots) {
  std::vector<SerialPortInfo> ports;
  std::error_code error;
  const fs::path classFolder = fs::path(roots.sysfs) / "class" / "tty";
  fs::directory_iterator it(classFolder, error);
  if (error) return ports;
  const fs::path devicesRoot = fs::weakly_canonical(fs::path(roots.sysfs) / "devices", error);
  for (const fs::directory_entry& entry : it) {
    const fs::path ttyFolder = entry.path();
    const fs::path deviceLink = ttyFolder / "device";
    const bool hasDevice = fs::exists(deviceLink, error);
    // A bound RFCOMM tty has a device only while its link is up; it is a port all the same.
    const bool rfcomm = IsRfcommTtyName(ttyFolder.filename().string());
    if ((!hasDevice && !rfcomm) || IsEmptyLegacySlot(ttyFolder)) continue;
    SerialPortInfo info;
    info.calloutPath = roots.dev + "/" + ttyFolder.filename().string();
    if (hasDevice) {
      const fs::path device = fs::canonical(deviceLink, error);
      if (error && !rfcomm) continue;
      if (!error) ReadAncestors(device, devicesRoot, info);
    }
    ports.push_back(std::move(info));
  }
  std::sort(ports.begin(), ports.end(),
            [](const SerialPortInfo& a, const SerialPortInfo& b) { return a.calloutPath < b.calloutPath; });
  return ports;
}

bool IsKernelModuleLoaded(const char* name, const std::string& modulesFile, const std::string& sysfsRoot) {
  if (name == nullptr || *name == '\0') return false;
  std::ifstream modules(modulesFile);
  std::string line;
  const std::string wanted = std::string(name) + " ";
  while (std::getline(modules, line)) {
    if (line.compare(0, wanted.size(), wanted) == 0) return true;
  }
  std::error_code error;
  return fs::is_directory(fs::path(sysfsRoot) / "module" / name, error);
}

}  // namespace kolt::platform
