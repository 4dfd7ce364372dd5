/*
 * Reaches the chip through the D2XX driver and reduces each driver status to true or false. Find
 * builds the driver's device list and keeps the index of the matching chip, OpenDevice turns that
 * index into handle_, and the later calls pass this handle on. The order is therefore Find, Open,
 * then line settings and transfers; Close drops the handle but keeps the index.
 */
#include "devices/transports/CDW_FtdiDll.h"

#include <strings.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/D2xx.h"

using namespace kolt::platform;

CDW_FtdiDll::~CDW_FtdiDll() { CDW_FtdiDll::Close(); }

bool CDW_FtdiDll::Find(int vendorId, int productId, const char* name) {
  // Reset before anything can fail, so an early return leaves no index from a previous search
  // behind.
  deviceIndex_ = -1;
  // A machine maker's own ids on the chip are listed only once they were asked for.
  if (vendorId != 0 || productId != 0) FT_SetVIDPID(static_cast<DWORD>(vendorId), static_cast<DWORD>(productId));
  DWORD count = 0;
  if (FT_CreateDeviceInfoList(&count) != FT_OK) return false;
  // The extra node gives data() real storage to point at even when no chip is listed.
  std::vector<FT_DEVICE_LIST_INFO_NODE> nodes(count + 1);
  DWORD listed = count;
  if (FT_GetDeviceInfoList(nodes.data(), &listed) != FT_OK) return false;
  // The list packs both ids into one number with the vendor in the upper half: 0x0403 and 0x6001
  // give 0x04036001. The masks keep a wider value from spilling into the other half.
  const ULONG wanted = (static_cast<ULONG>(vendorId & 0xFFFF) << 16) | static_cast<ULONG>(productId & 0xFFFF);
  for (DWORD i = 0; i < listed; ++i) {
    if (nodes[i].ID != wanted) continue;
    if (name == nullptr || *name == '\0' || ::strcasecmp(name, nodes[i].Description) == 0) {
      deviceIndex_ = static_cast<std::int32_t>(i);
    }
    break;
  }
  return deviceIndex_ >= 0;
}

bool CDW_FtdiDll::Open(const TDW_ConnectionSettings&) { return OpenDevice(); }

bool CDW_FtdiDll::OpenDevice() {
  // An open handle is kept, even if Find has since picked another index; changing chips takes a
  // Close first.
  if (handle_ != nullptr) return true;
  return FT_Open(deviceIndex_, &handle_) == FT_OK;
}

bool CDW_FtdiDll::Close() {
  if (handle_ != nullptr) FT_Close(handle_);
  // With the handle nulled, a second Close, such as the destructor's after an explicit one, skips
  // the driver call, and OpenDevice can open again.
  handle_ = nullptr;
  return true;
}

bool CDW_FtdiDll::IsReady() {
  FT_ResetDevice(handle_);
  return true;
}

bool CDW_FtdiDll::Write(const void* data, int length, int& written) {
  DWORD count = 0;
  // The length is tested before the cast, since -1 would become 4294967295 as a DWORD. A negative
  // length thus never reaches the driver and reports 0 bytes.
  const bool ok = length >= 0 && FT_Write(handle_, data, static_cast<DWORD>(length), &count) == FT_OK;
  written = static_cast<int>(count);
  return ok;
}

bool CDW_FtdiDll::Read(void* buffer, int size, int& read) {
  DWORD count = 0;
  const bool ok = size >= 0 && FT_Read(handle_, buffer, static_cast<DWORD>(size), &count) == FT_OK;
  read = static_cast<int>(count);
  return ok;
}

bool CDW_FtdiDll::SetBaudRate(int baudRate) {
  return baudRate > 0 && FT_SetBaudRate(handle_, static_cast<ULONG>(baudRate)) == FT_OK;
}

bool CDW_FtdiDll::SetFlowControl(int flow, std::uint8_t xon, std::uint8_t xoff) {
  return FT_SetFlowControl(handle_, static_cast<USHORT>(flow), xon, xoff) == FT_OK;
}

bool CDW_FtdiDll::SetDataCharacteristics(int dataBits, int stopBits, int parity) {
  return FT_SetDataCharacteristics(handle_, static_cast<UCHAR>(dataBits), static_cast<UCHAR>(stopBits),
                                   static_cast<UCHAR>(parity)) == FT_OK;
}

bool CDW_FtdiDll::SetTimeouts(int readMs, int writeMs) {
  return FT_SetTimeouts(handle_, static_cast<ULONG>(readMs), static_cast<ULONG>(writeMs)) == FT_OK;
}

bool CDW_FtdiDll::GetStatus(std::uint32_t& receiveCount, std::uint32_t& transmitCount,
                            std::uint32_t& eventStatus) {
  return FT_GetStatus(handle_, &receiveCount, &transmitCount, &eventStatus) == FT_OK;
}

bool CDW_FtdiDll::WriteBytewise(const void* data, int count, int& written) {
  written = 0;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (int i = 0; i < count; ++i) {
    // The pause precedes the first byte too, so 200 bytes at 1000 microseconds take at least 0.2
    // seconds, and the calling thread is blocked meanwhile.
    std::this_thread::sleep_for(std::chrono::microseconds(bytePause_));
    DWORD one = 0;
    if (FT_Write(handle_, bytes + i, 1, &one) == FT_OK) written += static_cast<int>(one);
  }
  return true;
}

bool CDW_FtdiDll::GetQueueStatus(std::uint32_t& count) { return FT_GetQueueStatus(handle_, &count) == FT_OK; }

bool CDW_FtdiDll::SetUsbParameters(int inSize, int outSize) {
  return FT_SetUSBParameters(handle_, static_cast<ULONG>(inSize), static_cast<ULONG>(outSize)) == FT_OK;
}

bool CDW_FtdiDll::SetChars(std::uint8_t eventChar, bool eventEnabled, std::uint8_t errorChar,
                           bool errorEnabled) {
  return FT_SetChars(handle_, eventChar, eventEnabled ? 1 : 0, errorChar, errorEnabled ? 1 : 0) == FT_OK;
}

bool CDW_FtdiDll::SetLatencyTimer(int milliseconds) {
  // The driver takes the time as a single byte, so the usable range ends at 255; 256 would arrive
  // as 0.
  return FT_SetLatencyTimer(handle_, static_cast<UCHAR>(milliseconds)) == FT_OK;
}

bool CDW_FtdiDll::SetBitMode(std::uint8_t mask, std::uint8_t mode) {
  return FT_SetBitMode(handle_, mask, mode) == FT_OK;
}
