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

// A device address as BlueZ shows it: the six bytes as the kernel stores them (least significant
// first), written most significant first in upper-case hex, "00:11:22:33:44:55".
std::string BluetoothAddressText(const unsigned char (&bytes)[6]);
// True when <sysfs>/class/bluetooth holds an adapter (an "hci" entry).
bool HasBluetoothAdapter(const std::string& sysfsRoot = "/sys");
// The RFCOMM devices the kernel has bound to ttys; empty when the kernel has no Bluetooth.
std::vector<RfcommBinding> ListRfcommBindings();
// "rfcomm" followed by at least one digit and nothing else.
bool IsRfcommTtyName(const std::string& name);

}  // namespace kolt::platform
