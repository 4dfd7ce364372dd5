// What the serial-port transports share: the search of serial ports by USB ids or by path text,
// and opening a callout device with the connection settings.
#pragma once

#include <termios.h>

#include "devices/transports/TDW_ConnectionSettings.h"
#include "devices/transports/TDW_DevicePort.h"
#include "platform/SerialPort.h"
#include "platform/UsbDiscovery.h"

class TDW_LogFile;

// Where serial ports are looked up; the system's sysfs and /dev unless a test sets a fake tree.
void SetSerialDiscoveryRoots(const kolt::platform::SerialDiscoveryRoots& roots);
const kolt::platform::SerialDiscoveryRoots& GetSerialDiscoveryRoots();

// Empties the port's path and name, then looks for serial ports whose USB ancestor has both ids.
// Without a list the first match fills the port (callout path and product name) and answers true;
// with a list every match is appended as a serial record (no duplicate check) and the answer is
// whether any was.
bool FindSerialPortById(int vendorId, int productId, TDW_DevicePort& port, TDW_DevicePortList* list);
// As above, but with both ids 0 a port matches when `text` occurs in its callout path.
bool FindSerialPortByIdOrPath(int vendorId, int productId, const char* text, TDW_DevicePort& port);

// Line options from the connection settings: flow bits 0 (RTS/CTS) and 2 (XON/XOFF with the fixed
// characters 17 and 19); bit 1 (DTR/DSR) has no termios equivalent on this system.
kolt::platform::SerialLineOptions LineOptionsFromSettings(const TDW_ConnectionSettings& settings);

// The log texts of the two attribute steps, which differ between the routes.
struct SerialOpenTexts {
  const char* getAttributes;
  const char* setAttributes;
};
// Opens, makes exclusive, returns to blocking I/O, keeps the old attributes in `saved` and applies
// `options`. -1 on failure, with the step's message written to the log when one is set.
int OpenSerialLine(const char* path, const kolt::platform::SerialLineOptions& options, termios& saved,
                   TDW_LogFile* log, const SerialOpenTexts& texts);
