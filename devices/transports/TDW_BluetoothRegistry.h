// The registry of paired Bluetooth serial devices. Nothing on this system adds entries, so its
// searches find nothing; paired serial devices appear as ordinary serial ports (ListPorts).
// The shared instance lives until the program ends; main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_String.h"
#include "devices/transports/TDW_DevicePort.h"

struct TDW_BluetoothEntry {
  CDW_String address;
  std::uint32_t channel = 0;
  CDW_String name;
};

class TDW_BluetoothRegistry {
 public:
  using Entries = std::vector<std::unique_ptr<TDW_BluetoothEntry>>;

  static TDW_BluetoothRegistry& Get();

  // The serial ports, into the caller's list; true.
  bool ListPorts(TDW_DevicePortList& list);
  // Case-sensitive searches; borrowed entries or null.
  static const TDW_BluetoothEntry* FindByName(const Entries& entries, const char* name);
  static const TDW_BluetoothEntry* FindByNameAndAddress(const Entries& entries, const char* name,
                                                        const char* address);
  // A Bluetooth record with path = address, name = name, port = channel.
  static std::unique_ptr<TDW_DevicePort> MakePort(const TDW_BluetoothEntry& entry);

  const Entries& GetEntries() const { return entries_; }

 private:
  Entries entries_;
};
