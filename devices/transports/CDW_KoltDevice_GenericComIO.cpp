/*
 * Drives a serial port by keeping the port record that Find fills in and leaving opening, transfer
 * and closing to a SerialLine set up from the connection settings.
 */
#include "devices/transports/CDW_KoltDevice_GenericComIO.h"

#include <sys/ioctl.h>

#include "platform/SerialPort.h"

bool CDW_KoltDevice_GenericComIO::Find(int vendorId, int productId, const char* text) {
  return FindSerialPortByIdOrPath(vendorId, productId, text, port_);
}

bool CDW_KoltDevice_GenericComIO::Open(const TDW_ConnectionSettings& settings) {
  ApplySettings(settings);
  // A cancel left from an earlier job would otherwise still be in force for the writes of this
  // one.
  ClearCancel();
  if (!line_.Open(port_, LineOptionsFromSettings(settings), log_,
                  {"Get Attributes failed: %d, %s", "Set Attributes failed: %d, %s"})) {
    return false;
  }
  // The mask is built from the flow-control bits: RTS/CTS alone gives two lines, both kinds give
  // four, and neither gives 0, which is still passed on.
  int lines = 0;
  if (settings.flowControl & TDW_ConnectionSettings::kFlowRtsCts) lines |= TIOCM_RTS | TIOCM_CTS;
  if (settings.flowControl & TDW_ConnectionSettings::kFlowDtrDsr) lines |= TIOCM_DTR | TIOCM_DSR;
  // Lines a port cannot drive (a pseudo-terminal, some adapters) do not fail the open.
  kolt::platform::SerialSetModemLines(line_.GetDescriptor(), lines);
  return true;
}

bool CDW_KoltDevice_GenericComIO::Close() { return line_.Close(); }

bool CDW_KoltDevice_GenericComIO::Write(const void* data, int length, int& written) {
  return line_.Write(data, length, written, GetCancelFlags(), writeAttemptMs_);
}

bool CDW_KoltDevice_GenericComIO::Read(void* buffer, int size, int& read) {
  return line_.Read(buffer, size, read, settings_.vmin > 0);
}
