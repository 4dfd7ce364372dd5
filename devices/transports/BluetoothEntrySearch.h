// What the serial and the LE Bluetooth registries share: the searches of their entry lists and
// the device record an entry becomes.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "devices/transports/TDW_DevicePort.h"

// Case-sensitive; with an address, both must match. Borrowed entry or null.
template <class Entry>
const Entry* FindBluetoothEntry(const std::vector<std::unique_ptr<Entry>>& entries, const char* name,
                                const char* address = nullptr) {
  if (name == nullptr) return nullptr;
  for (const auto& entry : entries) {
    if (std::strcmp(entry->name.c_str(), name) != 0) continue;
    if (address == nullptr || std::strcmp(entry->address.c_str(), address) == 0) return entry.get();
  }
  return nullptr;
}

// A record of the given kind with name = name, path = address, port = number.
template <class Entry>
std::unique_ptr<TDW_DevicePort> MakeBluetoothPort(const Entry& entry, std::int32_t type, std::uint32_t number) {
  auto port = std::make_unique<TDW_DevicePort>();
  port->type = type;
  port->name = entry.name;
  port->path = entry.address;
  port->port = static_cast<std::int32_t>(number);
  return port;
}
