// The registry of Bluetooth LE devices. Nothing on this system discovers LE devices, so the shared
// registry stays empty and its link operations succeed without doing anything; an LE transport
// therefore never opens here. The shared instance lives until the program ends; main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_String.h"
#include "devices/transports/TDW_DevicePort.h"

struct TDW_BluetoothLeService {
  std::vector<std::uint16_t> characteristics;
  std::uint16_t id = 0;
};

struct TDW_BluetoothLeEntry {
  CDW_String address;
  std::uint32_t port = 0;
  CDW_String name;
  std::vector<TDW_BluetoothLeService> services;
};

class TDW_BluetoothLeRegistry {
 public:
  using Entries = std::vector<std::unique_ptr<TDW_BluetoothLeEntry>>;

  static TDW_BluetoothLeRegistry& Get();

  // Case-sensitive searches; borrowed entries or null.
  static const TDW_BluetoothLeEntry* FindByName(const Entries& entries, const char* name);
  static const TDW_BluetoothLeEntry* FindByNameAndAddress(const Entries& entries, const char* name,
                                                          const char* address);
  // Whether the entry offers the service with that characteristic.
  static bool HasCharacteristic(const TDW_BluetoothLeEntry* entry, std::uint16_t service,
                                std::uint16_t characteristic);
  // A Bluetooth LE record with name = name, path = address, port = port number.
  static std::unique_ptr<TDW_DevicePort> MakePort(const TDW_BluetoothLeEntry& entry);
  // True; nothing is transferred (`written` and `read` are 0).
  static bool Connect(const TDW_BluetoothLeEntry* entry);
  static bool Disconnect(const TDW_BluetoothLeEntry* entry);
  static bool Send(const TDW_BluetoothLeEntry* entry, const void* data, int length, int& written);
  static bool Receive(const TDW_BluetoothLeEntry* entry, void* buffer, int size, int& read);

  const Entries& GetEntries() const { return entries_; }

 private:
  Entries entries_;
};
