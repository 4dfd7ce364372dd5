// What the libusb transports share: the context, the search by ids and product text, the device
// listing and the endpoint walk.
#pragma once

#include <libusb.h>

#include <ostream>

// Creates the context when there is none (log level 0); false when libusb cannot start.
bool EnsureUsbContext(libusb_context*& context);
void ReleaseUsbContext(libusb_context*& context);

// Walks the devices in list order and opens the first with both ids whose lower-cased product text
// contains the lower-cased name (an empty name takes the first with the ids; with readStrings the
// strings are still read). Null when none; `listFailed` tells a failed device list apart.
libusb_device_handle* OpenMatchingUsbDevice(libusb_context* context, int vendorId, int productId,
                                            const char* name, bool readStringsForEmptyName, bool& listFailed);

// Writes "%x, %x" and the manufacturer, product and serial strings of every device. Each device
// is opened only while its strings are read.
void ListUsbDevices(libusb_context*& context, std::ostream& out);

// The ASCII string descriptor at an index; empty when it cannot be read.
std::string ReadUsbString(libusb_device_handle* handle, std::uint8_t index);

// Detaches a kernel driver from an interface when one is attached; false when that fails.
bool DetachKernelDriver(libusb_device_handle* handle, int interfaceNumber);
