/*
 * Answers questions about Bluetooth serial links straight from the kernel: the adapter test reads
 * sysfs, and the list of bound devices comes from an ioctl on a raw RFCOMM socket. Failures along
 * the way are not reported separately; they look like "no adapter" or an empty list.
 */
#include "platform/BluetoothSerial.h"

#include <bluetooth/bluetooth.h>
#include <bluetooth/rfcomm.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kolt::platform {

namespace {

// More bound devices than anyone configures; the kernel fills in how many there are.
constexpr int kBluetoothMaxBindings = 64;

}  // namespace

// Written here rather than through BlueZ's ba2str: that one call would load its library at every
// start.
std::string BluetoothAddressText(const unsigned char (&bytes)[6]) {
  // Six pairs of digits, five colons and the terminator make 18 characters.
  char text[18];
  std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", bytes[5], bytes[4], bytes[3], bytes[2],
                bytes[1], bytes[0]);
  return text;
}

bool HasBluetoothAdapter(const std::string& sysfsRoot) {
  namespace fs = std::filesystem;
  // With the error code a missing folder gives false instead of an exception.
  std::error_code error;
  fs::directory_iterator it(fs::path(sysfsRoot) / "class" / "bluetooth", error);
  if (error) return false;
  for (const fs::directory_entry& entry : it) {
    if (entry.path().filename().string().rfind("hci", 0) == 0) return true;
  }
  return false;
}

std::vector<RfcommBinding> ListRfcommBindings() {
  std::vector<RfcommBinding> bindings;
  const int sock = ::socket(AF_BLUETOOTH, SOCK_RAW | SOCK_CLOEXEC, BTPROTO_RFCOMM);
  if (sock < 0) return bindings;
  // The request is a header followed by its device entries in one block, so room for the entries
  // is added to the header's size.
  const std::size_t size = sizeof(rfcomm_dev_list_req) + kBluetoothMaxBindings * sizeof(rfcomm_dev_info);
  auto* request = static_cast<rfcomm_dev_list_req*>(std::calloc(1, size));
  if (request != nullptr) {
    // This field goes in as the capacity and comes back as the number of entries filled.
    request->dev_num = kBluetoothMaxBindings;
    if (::ioctl(sock, RFCOMMGETDEVLIST, request) == 0) {
      const int count = request->dev_num < kBluetoothMaxBindings ? request->dev_num : kBluetoothMaxBindings;
      for (int i = 0; i < count; ++i) {
        const rfcomm_dev_info& info = request->dev_info[i];
        RfcommBinding binding;
        binding.id = info.id;
        binding.channel = info.channel;
        binding.address = BluetoothAddressText(info.dst.b);
        bindings.push_back(std::move(binding));
      }
    }
    std::free(request);
  }
  ::close(sock);
  return bindings;
}

bool IsRfcommTtyName(const std::string& name) {
  const std::string prefix = "rfcomm";
  // The length test demands a digit: "rfcomm" fails, "rfcomm12" passes.
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

}  // namespace kolt::platform
