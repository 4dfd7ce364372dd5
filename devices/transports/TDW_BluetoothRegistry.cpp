#include "devices/transports/TDW_BluetoothRegistry.h"

#include <cstring>

#include "devices/transports/CDW_DevicePortEnumerator.h"

TDW_BluetoothRegistry& TDW_BluetoothRegistry::Get() {
  static TDW_BluetoothRegistry registry;
  return registry;
}

bool TDW_BluetoothRegistry::ListPorts(TDW_DevicePortList& list) { return ListSerialPorts(list); }

const TDW_BluetoothEntry* TDW_BluetoothRegistry::FindByName(const Entries& entries, const char* name) {
  if (name == nullptr) return nullptr;
  for (const auto& entry : entries) {
    if (std::strcmp(entry->name.c_str(), name) == 0) return entry.get();
  }
  return nullptr;
}

const TDW_BluetoothEntry* TDW_BluetoothRegistry::FindByNameAndAddress(const Entries& entries,
                                                                      const char* name, const char* address) {
  if (name == nullptr || address == nullptr) return nullptr;
  for (const auto& entry : entries) {
    if (std::strcmp(entry->name.c_str(), name) == 0 && std::strcmp(entry->address.c_str(), address) == 0) {
      return entry.get();
    }
  }
  return nullptr;
}

std::unique_ptr<TDW_DevicePort> TDW_BluetoothRegistry::MakePort(const TDW_BluetoothEntry& entry) {
  auto port = std::make_unique<TDW_DevicePort>();
  port->type = kPortBluetooth;
  port->name = entry.name;
  port->path = entry.address;
  port->port = static_cast<std::int32_t>(entry.channel);
  return port;
}
