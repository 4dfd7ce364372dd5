/*
 * Translates D2XX-style calls into libftdi calls made through the Usb() table, which LoadUsbCalls
 * must have made ready first. ForEachChip does the enumeration for both FT_CreateDeviceInfoList,
 * which stores a snapshot that FT_GetDeviceInfoList copies out, and FT_Open, which counts chips in
 * the same order to reach an index. A successful FT_Open returns a heap-allocated Device as the
 * opaque handle; the per-handle calls cast it back and refuse null, and FT_Close destroys it. The
 * added id pairs and the snapshot are process-wide, each under its own mutex, while a Device has
 * no lock.
 */
#include "platform/D2xx.h"

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/UsbCalls.h"

namespace kolt::platform {

namespace {

// What an FT_HANDLE points to. It owns the libftdi context, but has no destructor, so whoever
// deletes a Device must free the context first.
struct Device {
  ftdi_context* context = nullptr;
  ULONG readTimeoutMs = 0;  // 0: wait for the whole count
  ULONG writeTimeoutMs = 0;
};

// Guards lastList; it is taken only after the enumeration is finished, so slow USB work does not
// block FT_GetDeviceInfoList.
std::mutex listMutex;
std::vector<FT_DEVICE_LIST_INFO_NODE> lastList;

Device* AsDevice(FT_HANDLE handle) { return static_cast<Device*>(handle); }

// libftdi reports failure as a negative number, and the different codes all collapse into
// FT_IO_ERROR here.
FT_STATUS Result(int code) { return code < 0 ? FT_IO_ERROR : FT_OK; }

struct IdPair {
  ULONG vendorId;
  ULONG productId;
};
// Guards addedIds and the last pair together, so FT_GetVIDPID cannot see the vendor of one call
// with the product of another.
std::mutex idMutex;
std::vector<IdPair> addedIds;
ULONG lastVendorId = 0;
ULONG lastProductId = 0;

// Runs fn over the attached chips with a temporary context: FTDI's default ids (vendor and product
// 0 ask libftdi for them), then every added pair; a chip that answers to two of them comes once.
// -1 when libusb cannot enumerate, else how many chips were listed.
template <typename Fn>
int ForEachChip(Fn fn) {
  // The pairs are copied under the lock, so no USB call or callback runs while idMutex is held.
  std::vector<IdPair> pairs{{0, 0}};
  {
    std::lock_guard<std::mutex> lock(idMutex);
    pairs.insert(pairs.end(), addedIds.begin(), addedIds.end());
  }
  // Without libusb and libftdi no chip can be listed, as when libusb cannot enumerate.
  if (LoadUsbCalls() == nullptr) return -1;
  ftdi_context* context = Usb().ftdiNew();
  if (context == nullptr) return -1;
  std::vector<std::uint32_t> seen;  // bus << 8 | address
  int index = 0;
  // Cleared by the first pair that enumerates, even with no chips found, so -1 means that every
  // search failed and 0 means that nothing is attached.
  bool failed = true;
  bool stopped = false;
  for (const IdPair& pair : pairs) {
    ftdi_device_list* list = nullptr;
    const int count = Usb().ftdiUsbFindAll(context, &list, static_cast<int>(pair.vendorId),
                                           static_cast<int>(pair.productId));
    if (count >= 0) failed = false;
    for (ftdi_device_list* at = list; !stopped && count > 0 && at != nullptr; at = at->next) {
      // Bus and address together identify an attached device: bus 1, address 5 gives 0x105. An
      // added pair that repeats a default id therefore does not shift the numbering.
      const std::uint32_t where = (static_cast<std::uint32_t>(Usb().libusbGetBusNumber(at->dev)) << 8) |
                                  Usb().libusbGetDeviceAddress(at->dev);
      if (std::find(seen.begin(), seen.end(), where) != seen.end()) continue;
      seen.push_back(where);
      // The callback returns false to end the walk. It must use the device here, because freeing
      // the list below drops the list's references to its devices.
      if (!fn(context, at->dev, index++)) stopped = true;
    }
    Usb().ftdiListFree(&list);
    if (stopped) break;
  }
  Usb().ftdiFree(context);
  return failed ? -1 : index;
}

}  // namespace

FT_STATUS FT_SetVIDPID(DWORD vendorId, DWORD productId) {
  // A pair of zeros is refused because ForEachChip uses it to ask for the default ids; USB ids are
  // 16 bits wide, hence the upper limit.
  if (vendorId > 0xFFFF || productId > 0xFFFF || (vendorId == 0 && productId == 0)) return FT_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(idMutex);
  // Listed once, in the order first added; the pair set last is the one FT_GetVIDPID answers.
  const bool known = std::any_of(addedIds.begin(), addedIds.end(), [&](const IdPair& pair) {
    return pair.vendorId == vendorId && pair.productId == productId;
  });
  if (!known) addedIds.push_back({vendorId, productId});
  lastVendorId = vendorId;
  lastProductId = productId;
  return FT_OK;
}

FT_STATUS FT_GetVIDPID(DWORD* vendorId, DWORD* productId) {
  if (vendorId == nullptr || productId == nullptr) return FT_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(idMutex);
  *vendorId = lastVendorId;
  *productId = lastProductId;
  return FT_OK;
}

FT_STATUS FT_CreateDeviceInfoList(DWORD* count) {
  if (count == nullptr) return FT_INVALID_PARAMETER;
  std::vector<FT_DEVICE_LIST_INFO_NODE> nodes;
  // Nodes gather in a local vector and replace the old snapshot in one step. When enumeration
  // fails, the snapshot becomes empty and *count is 0.
  const int found = ForEachChip([&nodes](ftdi_context* context, libusb_device* dev, int) {
    FT_DEVICE_LIST_INFO_NODE node{};
    libusb_device_descriptor descriptor{};
    if (Usb().libusbGetDeviceDescriptor(dev, &descriptor) == 0) {
      // For example, vendor 0x0403 and product 0x6001 give 0x04036001. If the descriptor cannot be
      // read, ID stays 0.
      node.ID = (static_cast<ULONG>(descriptor.idVendor) << 16) | descriptor.idProduct;
    }
    node.LocId = (static_cast<DWORD>(Usb().libusbGetBusNumber(dev)) << 8) | Usb().libusbGetDeviceAddress(dev);
    char manufacturer[64] = "";
    // The result is not checked: a chip whose strings cannot be read still gets a node, which
    // keeps list positions in step with the indexes FT_Open counts.
    Usb().ftdiUsbGetStrings(context, dev, manufacturer, sizeof manufacturer, node.Description,
                            sizeof node.Description, node.SerialNumber, sizeof node.SerialNumber);
    node.Description[sizeof node.Description - 1] = '\0';
    node.SerialNumber[sizeof node.SerialNumber - 1] = '\0';
    nodes.push_back(node);
    return true;
  });
  std::lock_guard<std::mutex> lock(listMutex);
  lastList = std::move(nodes);
  *count = static_cast<DWORD>(lastList.size());
  return found < 0 ? FT_OTHER_ERROR : FT_OK;
}

FT_STATUS FT_GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE* nodes, DWORD* count) {
  if (nodes == nullptr || count == nullptr) return FT_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(listMutex);
  // With room for 5 nodes and 2 in the snapshot, 2 are copied and *count becomes 2.
  const DWORD copied = std::min<DWORD>(*count, static_cast<DWORD>(lastList.size()));
  if (copied > 0) std::memcpy(nodes, lastList.data(), copied * sizeof(FT_DEVICE_LIST_INFO_NODE));
  *count = copied;
  return FT_OK;
}

FT_STATUS FT_Open(int index, FT_HANDLE* handle) {
  if (handle == nullptr) return FT_INVALID_PARAMETER;
  *handle = nullptr;
  if (index < 0 || LoadUsbCalls() == nullptr) return FT_DEVICE_NOT_FOUND;
  // The unique_ptr frees only the Device on an early return; the context needs its own ftdiFree,
  // as in the failure branch below.
  auto device = std::make_unique<Device>();
  device->context = Usb().ftdiNew();
  if (device->context == nullptr) return FT_INSUFFICIENT_RESOURCES;
  bool opened = false;
  // Walks the attached chips again rather than reading lastList. For index 2 the callback passes
  // over positions 0 and 1, opens the third chip and stops the walk.
  ForEachChip([&](ftdi_context*, libusb_device* dev, int at) {
    if (at != index) return true;
    opened = Usb().ftdiUsbOpenDev(device->context, dev) == 0;
    return false;
  });
  if (!opened) {
    Usb().ftdiFree(device->context);
    return FT_DEVICE_NOT_OPENED;
  }
  *handle = device.release();
  return FT_OK;
}

// Frees the memory behind the handle, so the handle must not be used or closed again afterwards.
FT_STATUS FT_Close(FT_HANDLE handle) {
  Device* device = AsDevice(handle);
  if (device == nullptr) return FT_INVALID_HANDLE;
  Usb().ftdiUsbClose(device->context);
  Usb().ftdiFree(device->context);
  delete device;
  return FT_OK;
}

FT_STATUS FT_ResetDevice(FT_HANDLE handle) {
  Device* device = AsDevice(handle);
  if (device == nullptr) return FT_INVALID_HANDLE;
  return Result(Usb().ftdiUsbReset(device->context));
}

FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, DWORD size, DWORD* read) {
  Device* device = AsDevice(handle);
  if (device == nullptr) return FT_INVALID_HANDLE;
  if (buffer == nullptr || read == nullptr) return FT_INVALID_PARAMETER;
  *read = 0;
  // One deadline covers the whole call and is not extended when bytes arrive.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(device->readTimeoutMs);
  auto* bytes = static_cast<unsigned char*>(buffer);
  while (*read < size) {
    const int count = Usb().ftdiReadData(device->context, bytes + *read, static_cast<int>(size - *read));
    if (count < 0) return FT_IO_ERROR;
    *read += static_cast<DWORD>(count);
    // Zero means nothing is waiting yet, so the loop sleeps briefly and polls again. A time-out
    // still ends in FT_OK: if 10 of 64 bytes came, *read is 10, and the caller must compare it
    // with size.
    if (count == 0) {
      if (device->readTimeoutMs != 0 && std::chrono::steady_clock::now() >= deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return FT_OK;
}

FT_STATUS FT_Write(FT_HANDLE handle, const void* data, DWORD size, DWORD* written) {
  Device* device = AsDevice(handle);
  if (device == nullptr) return FT_INVALID_HANDLE;
  if (data == nullptr || written == nullptr) return FT_INVALID_PARAMETER;
  *written = 0;
  const int count =
      Usb().ftdiWriteData(device->context, static_cast<const unsigned char*>(data), static_cast<int>(size));
  // After a negative result *written stays 0; a short count is stored before FT_IO_ERROR is
  // returned.
  if (count < 0) return FT_IO_ERROR;
  *written = static_cast<DWORD>(count);
  return *written == size ? FT_OK : FT_IO_ERROR;
}

FT_STATUS FT_SetBaudRate(FT_HANDLE handle, ULONG baudRate) {
  Device* device = AsDevice(handle);
  if (device == nullptr) return FT_INVALID_HANDLE;
  return Usb().ftdiSetBaudrate(device->context, static_cast<int>(baudRate)) < 0 ? FT_INVALID_BAUD_RATE
                                                                                : FT_OK;
}

FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits, UCHAR parity) {
  Device* device = AsDevice(handle);
  if (device == nullptr) return FT_INVALID_HANDLE;
  // Only values whose numbers equal libftdi's own enum values for word length and parity pass,
  // which is what makes the casts below valid.
  if ((wordLength != 7 && wordLength != 8) || (stopBits != 0 && stopBits != 2) || parity > 2) {
    return FT_INVALID_PARAMETER;
  }
  return Result(Usb().ftdiSetLineProperty(device->context, static_cast<ftdi_bits_type>(wordLength),
                                          stopBits == 2 ? STOP_BIT_2 : STOP_BIT_1,
                                          static_cast<ftdi_parity_type>(parity)));
}

FT_STATUS FT_SetFlowControl(FT_HANDLE handle, USHORT flow, UCHAR xon, UCHAR xoff) {
  Device* device = AsDevice(handle);
  if (device == nullptr) return FT_INVALID_HANDLE;
  if (flow == FT_FLOW_XON_XOFF) return Result(Usb().ftdiSetflowctrlXonxoff(device->context, xon, xoff));
  // The other flow values have the same bit values as libftdi's constants and go through
  // unchanged; xon and xoff are ignored for them.
  return Result(Usb().ftdiSetflowctrl(device->context, flow));
}

FT_STATUS FT_SetTimeouts(FT_HANDLE handle, ULONG readMs, ULONG writeMs) {
  Device* device = AsDevice(handle);
  if (device == nullptr) return FT_INVALID_HANDLE;
  device->readTimeoutMs = readMs;
  device->writeTimeoutMs = writeMs;
  // libftdi applies this limit to its USB write transfers, whereas the read time is enforced by
  // the loop in FT_Read.
  if (writeMs > 0) device->context->usb_write_timeout = static_cast<int>(writeMs);
  return FT_OK;
}

FT_STATUS FT_GetStatus(FT_HANDLE handle, DWORD* rxBytes, DWORD* txBytes, DWORD* eventStatus) {
  if (AsDevice(handle) == nullptr) return FT_INVALID_HANDLE;
  if (rxBytes == nullptr || txBytes == nullptr || eventStatus == nullptr) return FT_INVALID_PARAMETER;
  *rxBytes = *txBytes = *eventStatus = 0;
  return FT_OK;
}

// The count cannot show whether data is waiting; only FT_Read finds that out.
FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, DWORD* rxBytes) {
  if (AsDevice(handle) == nullptr) return FT_INVALID_HANDLE;
  if (rxBytes == nullptr) return FT_INVALID_PARAMETER;
  *rxBytes = 0;
  return FT_OK;
}

FT_STATUS FT_SetUSBParameters(FT_HANDLE handle, ULONG inSize, ULONG outSize) {
  Device* device = AsDevice(handle);
  if (device == nullptr) return FT_INVALID_HANDLE;
  // A size of 0 leaves that direction as it is. If the second call fails, the new read size stays
  // in force.
  if (inSize > 0 && Usb().ftdiReadDataSetChunksize(device->context, inSize) < 0) return FT_IO_ERROR;
  if (outSize > 0 && Usb().ftdiWriteDataSetChunksize(device->context, outSize) < 0) return FT_IO_ERROR;
  return FT_OK;
}

FT_STATUS FT_SetChars(FT_HANDLE handle, UCHAR eventChar, UCHAR eventEnabled, UCHAR errorChar,
                      UCHAR errorEnabled) {
  Device* device = AsDevice(handle);
  if (device == nullptr) return FT_INVALID_HANDLE;
  // The event character is set first; if that fails, the error character is left untouched.
  if (Usb().ftdiSetEventChar(device->context, eventChar, eventEnabled) < 0) return FT_IO_ERROR;
  return Result(Usb().ftdiSetErrorChar(device->context, errorChar, errorEnabled));
}

FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, UCHAR milliseconds) {
  Device* device = AsDevice(handle);
  if (device == nullptr) return FT_INVALID_HANDLE;
  // libftdi accepts 1 to 255 milliseconds, so 0 comes back as FT_IO_ERROR.
  return Result(Usb().ftdiSetLatencyTimer(device->context, milliseconds));
}

FT_STATUS FT_SetBitMode(FT_HANDLE handle, UCHAR mask, UCHAR mode) {
  Device* device = AsDevice(handle);
  if (device == nullptr) return FT_INVALID_HANDLE;
  return Result(Usb().ftdiSetBitmode(device->context, mask, mode));
}

}  // namespace kolt::platform
