/*
 * Wraps the libusb work that needs care over ownership: a context created on demand, a search that
 * returns an open handle and a listing that closes what it opens. EnsureUsbContext and the search
 * check LoadUsbCalls before they go through Usb(). The context is passed by reference and set to
 * null on failure or release, so a later EnsureUsbContext can start again. The caller must close
 * the handle that OpenMatchingUsbDevice returns.
 */
#include "devices/transports/LibUsbSupport.h"

#include <string>

#include "devices/transports/CDW_Device.h"
#include "platform/UsbCalls.h"

namespace {

// Folds ASCII letters only, whatever the locale; null becomes empty text.
std::string Lowered(const char* text) {
  std::string lowered = text != nullptr ? text : "";
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

}  // namespace

bool EnsureUsbContext(libusb_context*& context) {
  if (context != nullptr) return true;
  if (LoadUsbCalls() == nullptr || Usb().libusbInit(&context) != 0) {
    context = nullptr;
    return false;
  }
  Usb().libusbSetOption(context, LIBUSB_OPTION_LOG_LEVEL, LIBUSB_LOG_LEVEL_NONE);
  return true;
}

void ReleaseUsbContext(libusb_context*& context) {
  if (context != nullptr) Usb().libusbExit(context);
  context = nullptr;
}

std::string ReadUsbString(libusb_device_handle* handle, std::uint8_t index) {
  unsigned char text[512] = {0};
  // Index 0 is how a USB descriptor says that it has no such string.
  if (handle == nullptr || index == 0) return {};
  const int length = Usb().libusbGetStringDescriptorAscii(handle, index, text, sizeof text - 1);
  if (length <= 0) return {};
  return std::string(reinterpret_cast<char*>(text), static_cast<std::size_t>(length));
}

libusb_device_handle* OpenMatchingUsbDevice(libusb_context* context, int vendorId, int productId,
                                            const char* name, bool readStringsForEmptyName,
                                            bool& listFailed) {
  listFailed = LoadUsbCalls() == nullptr;
  if (listFailed) return nullptr;
  libusb_device** list = nullptr;
  const ssize_t count = Usb().libusbGetDeviceList(context, &list);
  if (count < 0) {
    listFailed = true;
    return nullptr;
  }
  const std::string pattern = Lowered(name);
  libusb_device_handle* found = nullptr;
  for (ssize_t i = 0; i < count && found == nullptr; ++i) {
    libusb_device_descriptor descriptor{};
    // An unreadable descriptor ends the whole walk, while a device that cannot be opened is just
    // passed over.
    if (Usb().libusbGetDeviceDescriptor(list[i], &descriptor) != 0) break;
    if (descriptor.idVendor != vendorId || descriptor.idProduct != productId) continue;
    libusb_device_handle* handle = nullptr;
    if (Usb().libusbOpen(list[i], &handle) != 0) continue;
    if (pattern.empty() && !readStringsForEmptyName) {
      found = handle;
      break;
    }
    const std::string product = Lowered(ReadUsbString(handle, descriptor.iProduct).c_str());
    // An empty pattern is found in any text, so the first opened device with both ids wins here
    // too, even if its product string could not be read.
    if (product.find(pattern) != std::string::npos) {
      found = handle;
    } else {
      Usb().libusbClose(handle);
    }
  }
  // Drops the list's references; an open handle keeps its own device alive, so `found` outlives
  // the list.
  Usb().libusbFreeDeviceList(list, 1);
  return found;
}

void ListUsbDevices(libusb_context*& context, std::ostream& out) {
  if (!EnsureUsbContext(context)) {
    out << "No conetxt\n";
    return;
  }
  libusb_device** list = nullptr;
  const ssize_t count = Usb().libusbGetDeviceList(context, &list);
  if (count < 0) {
    ReleaseUsbContext(context);
    out << "No devices\n";
    return;
  }
  for (ssize_t i = 0; i < count; ++i) {
    libusb_device_descriptor descriptor{};
    if (Usb().libusbGetDeviceDescriptor(list[i], &descriptor) != 0) break;
    char line[32];
    // Two 16-bit ids take at most 4 hex digits each, so the text needs at most 12 bytes with its
    // ending null.
    std::snprintf(line, sizeof line, "%x, %x\n", descriptor.idVendor, descriptor.idProduct);
    out << line;
    libusb_device_handle* handle = nullptr;
    // With a null handle ReadUsbString returns empty text, so a device that cannot be opened is
    // still listed by its ids.
    if (Usb().libusbOpen(list[i], &handle) != 0) handle = nullptr;
    out << "Manufacturer: " << ReadUsbString(handle, descriptor.iManufacturer) << "\n";
    out << "Product: " << ReadUsbString(handle, descriptor.iProduct) << "\n";
    out << "Serial Number: " << ReadUsbString(handle, descriptor.iSerialNumber) << "\n";
    if (handle != nullptr) Usb().libusbClose(handle);
  }
  Usb().libusbFreeDeviceList(list, 1);
}

bool DetachKernelDriver(libusb_device_handle* handle, int interfaceNumber) {
  // Only 1 means that a driver is attached; 0 and error codes both count as nothing to detach.
  if (Usb().libusbKernelDriverActive(handle, interfaceNumber) == 1) {
    return Usb().libusbDetachKernelDriver(handle, interfaceNumber) == 0;
  }
  return true;
}
