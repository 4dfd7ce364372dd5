// libusb and libftdi are loaded with the first USB search or device link instead of at every start.
#pragma once

#include <ftdi.h>
#include <libusb.h>

struct UsbCalls {
  decltype(&libusb_bulk_transfer) libusbBulkTransfer = nullptr;
  decltype(&libusb_claim_interface) libusbClaimInterface = nullptr;
  decltype(&libusb_clear_halt) libusbClearHalt = nullptr;
  decltype(&libusb_close) libusbClose = nullptr;
  decltype(&libusb_detach_kernel_driver) libusbDetachKernelDriver = nullptr;
  decltype(&libusb_exit) libusbExit = nullptr;
  decltype(&libusb_free_config_descriptor) libusbFreeConfigDescriptor = nullptr;
  decltype(&libusb_free_device_list) libusbFreeDeviceList = nullptr;
  decltype(&libusb_get_active_config_descriptor) libusbGetActiveConfigDescriptor = nullptr;
  decltype(&libusb_get_bus_number) libusbGetBusNumber = nullptr;
  decltype(&libusb_get_device) libusbGetDevice = nullptr;
  decltype(&libusb_get_device_address) libusbGetDeviceAddress = nullptr;
  decltype(&libusb_get_device_descriptor) libusbGetDeviceDescriptor = nullptr;
  decltype(&libusb_get_device_list) libusbGetDeviceList = nullptr;
  decltype(&libusb_get_string_descriptor_ascii) libusbGetStringDescriptorAscii = nullptr;
  decltype(&libusb_init) libusbInit = nullptr;
  decltype(&libusb_kernel_driver_active) libusbKernelDriverActive = nullptr;
  decltype(&libusb_open) libusbOpen = nullptr;
  decltype(&libusb_reset_device) libusbResetDevice = nullptr;
  decltype(&libusb_set_configuration) libusbSetConfiguration = nullptr;
  decltype(&libusb_set_option) libusbSetOption = nullptr;
  decltype(&ftdi_free) ftdiFree = nullptr;
  decltype(&ftdi_list_free) ftdiListFree = nullptr;
  decltype(&ftdi_new) ftdiNew = nullptr;
  decltype(&ftdi_read_data) ftdiReadData = nullptr;
  decltype(&ftdi_read_data_set_chunksize) ftdiReadDataSetChunksize = nullptr;
  decltype(&ftdi_set_baudrate) ftdiSetBaudrate = nullptr;
  decltype(&ftdi_set_bitmode) ftdiSetBitmode = nullptr;
  decltype(&ftdi_set_error_char) ftdiSetErrorChar = nullptr;
  decltype(&ftdi_set_event_char) ftdiSetEventChar = nullptr;
  decltype(&ftdi_set_latency_timer) ftdiSetLatencyTimer = nullptr;
  decltype(&ftdi_set_line_property) ftdiSetLineProperty = nullptr;
  decltype(&ftdi_setflowctrl) ftdiSetflowctrl = nullptr;
  decltype(&ftdi_setflowctrl_xonxoff) ftdiSetflowctrlXonxoff = nullptr;
  decltype(&ftdi_usb_close) ftdiUsbClose = nullptr;
  decltype(&ftdi_usb_find_all) ftdiUsbFindAll = nullptr;
  decltype(&ftdi_usb_get_strings) ftdiUsbGetStrings = nullptr;
  decltype(&ftdi_usb_open) ftdiUsbOpen = nullptr;
  decltype(&ftdi_usb_open_desc) ftdiUsbOpenDesc = nullptr;
  decltype(&ftdi_usb_open_dev) ftdiUsbOpenDev = nullptr;
  decltype(&ftdi_usb_reset) ftdiUsbReset = nullptr;
  decltype(&ftdi_write_data) ftdiWriteData = nullptr;
  decltype(&ftdi_write_data_set_chunksize) ftdiWriteDataSetChunksize = nullptr;
};

// The calls of both libraries, loaded on the first use; null when either library or one of its calls
// is missing (no USB device is then found or opened).
const UsbCalls* LoadUsbCalls();

// Only where a context, list or handle made through them is held, which implies they were loaded.
inline const UsbCalls& Usb() { return *LoadUsbCalls(); }
