// The registry of Bluetooth serial devices. Its port list holds the RFCOMM devices bound to ttys
// while the system has a Bluetooth adapter, and nothing otherwise. Nothing on this system adds
// entries, so its searches find nothing and its link operations succeed without doing anything:
// machines are reached through their ttys (CDW_BluetoothDevice).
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

  // Bluetooth records (numbered 1, 2, 3 ..., path = the tty, name = the peer's address when the
  // system tells it) into the caller's list; true, also when there is nothing to list.
  bool ListPorts(TDW_DevicePortList& list);
  // Case-sensitive searches; borrowed entries or null.
  static const TDW_BluetoothEntry* FindByName(const Entries& entries, const char* name);
  static const TDW_BluetoothEntry* FindByNameAndAddress(const Entries& entries, const char* name,
                                                        const char* address);
  // A Bluetooth record with path = address, name = name, port = channel.
  static std::unique_ptr<TDW_DevicePort> MakePort(const TDW_BluetoothEntry& entry);
  // True; nothing is transferred (`written` and `read` are 0).
  static bool Connect(const TDW_BluetoothEntry* entry);
  static bool Disconnect(const TDW_BluetoothEntry* entry);
  static bool Send(const TDW_BluetoothEntry* entry, const void* data, int length, int& written);
  static bool Receive(const TDW_BluetoothEntry* entry, void* buffer, int size, int& read);

  const Entries& GetEntries() const { return entries_; }

 private:
  Entries entries_;
};
