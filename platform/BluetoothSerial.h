// Bluetooth serial links as BlueZ offers them: whether the system has an adapter (the sysfs
// bluetooth class) and the RFCOMM devices bound to ttys (/dev/rfcommN) with their peers. The
// sysfs root is a parameter so that a test can build a fake tree. Any thread.
#pragma once

#include <string>
#include <vector>

namespace kolt::platform {

struct RfcommBinding {
  int id = 0;           // the N of /dev/rfcommN
  std::string address;  // the peer, "00:11:22:33:44:55"
  int channel = 0;
};

// True when <sysfs>/class/bluetooth holds an adapter (an "hci" entry).
bool HasBluetoothAdapter(const std::string& sysfsRoot = "/sys");
// The RFCOMM devices the kernel has bound to ttys; empty when the kernel has no Bluetooth.
std::vector<RfcommBinding> ListRfcommBindings();
// "rfcomm" followed by at least one digit and nothing else.
bool IsRfcommTtyName(const std::string& name);

}  // namespace kolt::platform
