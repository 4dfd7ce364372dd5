// Serial ports and kernel drivers as the running system shows them: serial lines from the sysfs
// tty class with the USB ids and product name of their nearest USB ancestor, and the loaded kernel
// modules. The roots are parameters so that a test can build a fake tree. Any thread.
#pragma once

#include <string>
#include <vector>

namespace kolt::platform {

struct SerialDiscoveryRoots {
  std::string sysfs = "/sys";  // holds class/tty and devices
  std::string dev = "/dev";    // where the device nodes are
};

struct SerialPortInfo {
  std::string calloutPath;  // dev root + "/" + the tty name
  std::string productName;  // "product" of the nearest ancestor that has one; may be empty
  int vendorId = 0;         // idVendor of the first ancestor with USB ids; 0 without one
  int productId = 0;
};

// The roots of the running system: "/sys" and "/dev", or the folders that the environment
// variables KOLT_SERIAL_SYSFS and KOLT_SERIAL_DEV name (a stand-in tree, such as a tty that leads
// to a pseudo-terminal, for working the port lists without the hardware).
SerialDiscoveryRoots SystemSerialDiscoveryRoots();

// Every tty with a hardware device (legacy serial slots that report no UART are left out),
// ordered by name. An unreadable tree gives an empty list.
std::vector<SerialPortInfo> ListSerialPortInfo(const SerialDiscoveryRoots& roots = {});

// Whether a kernel module is loaded: listed in the modules file (/proc/modules) or present under
// the sysfs module folder (built into the kernel).
bool IsKernelModuleLoaded(const char* name, const std::string& modulesFile = "/proc/modules",
                          const std::string& sysfsRoot = "/sys");

}  // namespace kolt::platform
