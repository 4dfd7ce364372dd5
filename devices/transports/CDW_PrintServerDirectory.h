// What the print-server transport needs of the local-network registry's print-servers server:
// the discovered services, resolving one to an address, sending a whole job through it, and
// disconnecting. The print-servers server of the local-network registry serves it once
// InstallLocalNetworkPrintServerDirectory ran (the main window does at start-up).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/CDW_String.h"
#include "devices/transports/TDW_DevicePort.h"

class CDW_PrintServerDirectory {
 public:
  virtual ~CDW_PrintServerDirectory() = default;
  // Appends one record per discovered print server (path = service name).
  virtual void ListServices(TDW_DevicePortList& list) = 0;
  // Disconnects a connected service, finds the named one, gives it the password and resolves it
  // into a dotted address text; false when there is no such service or it does not resolve.
  virtual bool Resolve(const char* serviceName, const CDW_String& password, std::string& address) = 0;
  // Sends a whole job through the connected service; the bytes sent, 0 or less on failure.
  virtual long Send(const std::uint8_t* data, std::size_t length) = 0;
  virtual void Disconnect() = 0;
};

// The installed directory (borrowed), or null while the local-network registry is not running.
CDW_PrintServerDirectory* GetPrintServerDirectory();
void SetPrintServerDirectory(CDW_PrintServerDirectory* directory);
// Installs the directory over the local-network registry's print-servers server unless another
// one is installed. Its calls are marshalled to the link's loop thread.
void InstallLocalNetworkPrintServerDirectory();
