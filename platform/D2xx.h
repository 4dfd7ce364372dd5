// The small set of FTDI D2XX calls the FTDI transport uses, written on libftdi (over libusb-1.0):
// the device list, opening by list index, line settings, time-outs, read, write and close, with
// the D2XX status codes and list node. Chips with FTDI's default ids are listed, and those with
// the id pairs FT_SetVIDPID added.
// A handle belongs to one thread at a time; the device list is guarded internally.
#pragma once

#include <cstdint>

namespace kolt::platform {

using FT_STATUS = std::uint32_t;
using FT_HANDLE = void*;
using DWORD = std::uint32_t;
using ULONG = std::uint32_t;
using UCHAR = std::uint8_t;
using USHORT = std::uint16_t;

enum : FT_STATUS {
  FT_OK = 0,
  FT_INVALID_HANDLE = 1,
  FT_DEVICE_NOT_FOUND = 2,
  FT_DEVICE_NOT_OPENED = 3,
  FT_IO_ERROR = 4,
  FT_INSUFFICIENT_RESOURCES = 5,
  FT_INVALID_PARAMETER = 6,
  FT_INVALID_BAUD_RATE = 7,
  FT_OTHER_ERROR = 18,
};

enum : UCHAR { FT_BITS_8 = 8, FT_BITS_7 = 7 };
enum : UCHAR { FT_STOP_BITS_1 = 0, FT_STOP_BITS_2 = 2 };
enum : UCHAR { FT_PARITY_NONE = 0, FT_PARITY_ODD = 1, FT_PARITY_EVEN = 2 };
enum : USHORT {
  FT_FLOW_NONE = 0x0000,
  FT_FLOW_RTS_CTS = 0x0100,
  FT_FLOW_DTR_DSR = 0x0200,
  FT_FLOW_XON_XOFF = 0x0400,
};

// One entry of the device list.
struct FT_DEVICE_LIST_INFO_NODE {
  ULONG Flags;
  ULONG Type;
  ULONG ID;  // vendor id << 16 | product id
  DWORD LocId;
  char SerialNumber[16];
  char Description[64];
  FT_HANDLE ftHandle;
};

// Adds a vendor and product id pair to those the device list looks for (a machine maker's own ids
// on an FTDI chip); FTDI's default ids are always looked for. Process-wide.
FT_STATUS FT_SetVIDPID(DWORD vendorId, DWORD productId);
// The pair FT_SetVIDPID added last; 0 and 0 before any.
FT_STATUS FT_GetVIDPID(DWORD* vendorId, DWORD* productId);
// Enumerates the attached chips (default ids first, then the added pairs in the order they were
// added, each chip once) and keeps the list for FT_GetDeviceInfoList and FT_Open.
FT_STATUS FT_CreateDeviceInfoList(DWORD* count);
// Copies up to *count nodes of the last enumeration; *count gets the number copied.
FT_STATUS FT_GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE* nodes, DWORD* count);
// Opens the chip at an index of the last enumeration.
FT_STATUS FT_Open(int index, FT_HANDLE* handle);
FT_STATUS FT_Close(FT_HANDLE handle);
FT_STATUS FT_ResetDevice(FT_HANDLE handle);
// Blocks until size bytes came or the read time-out passed; *read gets the count.
FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, DWORD size, DWORD* read);
// FT_IO_ERROR when not every byte went out; *written gets the count that did.
FT_STATUS FT_Write(FT_HANDLE handle, const void* data, DWORD size, DWORD* written);
FT_STATUS FT_SetBaudRate(FT_HANDLE handle, ULONG baudRate);
FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits, UCHAR parity);
FT_STATUS FT_SetFlowControl(FT_HANDLE handle, USHORT flow, UCHAR xon, UCHAR xoff);
FT_STATUS FT_SetTimeouts(FT_HANDLE handle, ULONG readMs, ULONG writeMs);
// libftdi does not report queue levels: the counts are 0.
FT_STATUS FT_GetStatus(FT_HANDLE handle, DWORD* rxBytes, DWORD* txBytes, DWORD* eventStatus);
FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, DWORD* rxBytes);
FT_STATUS FT_SetUSBParameters(FT_HANDLE handle, ULONG inSize, ULONG outSize);
FT_STATUS FT_SetChars(FT_HANDLE handle, UCHAR eventChar, UCHAR eventEnabled, UCHAR errorChar,
                      UCHAR errorEnabled);
FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, UCHAR milliseconds);
FT_STATUS FT_SetBitMode(FT_HANDLE handle, UCHAR mask, UCHAR mode);

}  // namespace kolt::platform
