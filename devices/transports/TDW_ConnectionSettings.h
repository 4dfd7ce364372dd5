// The line options every transport is opened with. Plain value: copying copies every field.
// The codes of parity, dataBits and stopBits are those of the D2XX library, so the D2XX route
// passes them on unchanged.
#pragma once

#include <cstdint>

#include "base/CDW_String.h"

struct TDW_ConnectionSettings {
  enum : std::int32_t {
    kFlowRtsCts = 0x1,   // hardware handshake on RTS/CTS
    kFlowDtrDsr = 0x2,   // hardware handshake on DTR/DSR
    kFlowXonXoff = 0x4,  // software handshake
  };
  enum : std::int32_t { kParityNone = 0, kParityOdd = 1, kParityEven = 2 };
  enum : std::uint8_t { kStopBitsOne = 0, kStopBitsTwo = 2 };

  std::int32_t flowControl = kFlowXonXoff;  // bit set of kFlow...
  std::int32_t baudRate = 38400;            // bits per second
  std::int32_t reserved1 = 1;
  std::int32_t parity = kParityNone;
  std::uint8_t dataBits = 8;  // 7 or 8
  std::uint8_t stopBits = kStopBitsOne;
  std::uint8_t xonChar = 17;
  std::uint8_t xoffChar = 19;
  std::int32_t tcpPort = 0;       // the port the TCP transport connects to
  std::int32_t timeout = 500;     // read time-out of the USB transport, milliseconds
  std::int32_t writeTimeout = 0;  // write time-out of the USB transport, milliseconds; 0 no limit
  std::int32_t reserved2[3] = {0, 0, 0};
  std::int32_t vmin = 1;         // bytes that complete a read on the serial routes
  std::int32_t vtime = 1;        // read time-out of the serial routes, tenths of a second
  CDW_String text;               // password for the local-network and print-server services
  std::int32_t outEndpoint = 0;  // preferred bulk OUT endpoint address; 0 takes the device's
  std::int32_t inEndpoint = 0;   // preferred bulk IN endpoint address; 0 takes the device's
  std::uint8_t clearHalt = 1;    // clear a halt on the OUT endpoint when opening over libusb
  std::uint8_t reserved3 = 0;
};
