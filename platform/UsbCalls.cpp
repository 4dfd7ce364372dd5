/*
 * Fills one table of function pointers from libusb and libftdi on the first call and hands out the
 * same pointer afterwards. The table is published only when both libraries and all the listed
 * calls were found; otherwise callers get null and must not go through Usb(), which dereferences
 * this result unchecked.
 */
#include "platform/UsbCalls.h"

#include "platform/LateLibrary.h"

const UsbCalls* LoadUsbCalls() {
  // The initialiser of a local static runs once, and threads that arrive meanwhile wait for it. A
  // null result is kept as well, so a library installed later is noticed only after a restart.
  static const UsbCalls* calls = []() -> const UsbCalls* {
    // Static because its address is returned and used for the rest of the run.
    static UsbCalls loaded;
    // Each entry pairs an exported name with the member that receives its address. The member's
    // type comes from the library header, but nothing ties the text to it: a name paired with the
    // wrong member would compile and then be called with the wrong signature. A new call needs
    // both a member in UsbCalls and an entry here.
    const bool usb = LoadLateLibrary(
        "libusb-1.0.so.0", LateCall{"libusb_bulk_transfer", loaded.libusbBulkTransfer},
        LateCall{"libusb_claim_interface", loaded.libusbClaimInterface},
        LateCall{"libusb_clear_halt", loaded.libusbClearHalt}, LateCall{"libusb_close", loaded.libusbClose},
        LateCall{"libusb_detach_kernel_driver", loaded.libusbDetachKernelDriver},
        LateCall{"libusb_exit", loaded.libusbExit},
        LateCall{"libusb_free_config_descriptor", loaded.libusbFreeConfigDescriptor},
        LateCall{"libusb_free_device_list", loaded.libusbFreeDeviceList},
        LateCall{"libusb_get_active_config_descriptor", loaded.libusbGetActiveConfigDescriptor},
        LateCall{"libusb_get_bus_number", loaded.libusbGetBusNumber},
        LateCall{"libusb_get_device", loaded.libusbGetDevice},
        LateCall{"libusb_get_device_address", loaded.libusbGetDeviceAddress},
        LateCall{"libusb_get_device_descriptor", loaded.libusbGetDeviceDescriptor},
        LateCall{"libusb_get_device_list", loaded.libusbGetDeviceList},
        LateCall{"libusb_get_string_descriptor_ascii", loaded.libusbGetStringDescriptorAscii},
        LateCall{"libusb_init", loaded.libusbInit},
        LateCall{"libusb_kernel_driver_active", loaded.libusbKernelDriverActive},
        LateCall{"libusb_open", loaded.libusbOpen}, LateCall{"libusb_reset_device", loaded.libusbResetDevice},
        LateCall{"libusb_set_configuration", loaded.libusbSetConfiguration},
        LateCall{"libusb_set_option", loaded.libusbSetOption});
    // libftdi is not tried when libusb failed, since one without the other is of no use to
    // callers.
    const bool all =
        usb &&
        LoadLateLibrary("libftdi1.so.2", LateCall{"ftdi_free", loaded.ftdiFree},
                        LateCall{"ftdi_list_free", loaded.ftdiListFree}, LateCall{"ftdi_new", loaded.ftdiNew},
                        LateCall{"ftdi_read_data", loaded.ftdiReadData},
                        LateCall{"ftdi_read_data_set_chunksize", loaded.ftdiReadDataSetChunksize},
                        LateCall{"ftdi_set_baudrate", loaded.ftdiSetBaudrate},
                        LateCall{"ftdi_set_bitmode", loaded.ftdiSetBitmode},
                        LateCall{"ftdi_set_error_char", loaded.ftdiSetErrorChar},
                        LateCall{"ftdi_set_event_char", loaded.ftdiSetEventChar},
                        LateCall{"ftdi_set_latency_timer", loaded.ftdiSetLatencyTimer},
                        LateCall{"ftdi_set_line_property", loaded.ftdiSetLineProperty},
                        LateCall{"ftdi_setflowctrl", loaded.ftdiSetflowctrl},
                        LateCall{"ftdi_setflowctrl_xonxoff", loaded.ftdiSetflowctrlXonxoff},
                        LateCall{"ftdi_usb_close", loaded.ftdiUsbClose},
                        LateCall{"ftdi_usb_find_all", loaded.ftdiUsbFindAll},
                        LateCall{"ftdi_usb_get_strings", loaded.ftdiUsbGetStrings},
                        LateCall{"ftdi_usb_open", loaded.ftdiUsbOpen},
                        LateCall{"ftdi_usb_open_desc", loaded.ftdiUsbOpenDesc},
                        LateCall{"ftdi_usb_open_dev", loaded.ftdiUsbOpenDev},
                        LateCall{"ftdi_usb_reset", loaded.ftdiUsbReset},
                        LateCall{"ftdi_write_data", loaded.ftdiWriteData},
                        LateCall{"ftdi_write_data_set_chunksize", loaded.ftdiWriteDataSetChunksize});
    // After a failure some members may already be filled; returning null keeps such a partial
    // table out of reach.
    return all ? &loaded : nullptr;
  }();
  return calls;
}
