/*
 * Searches lists of LE entries that the caller passes in and turns an entry into a port record,
 * leaving the name comparison and the record building to the helpers of BluetoothEntrySearch.h.
 * Everything but Get is static and never looks at the shared instance's own list, so a caller
 * passes GetEntries() to search that one.
 */
#include "devices/transports/TDW_BluetoothLeRegistry.h"

#include "devices/transports/BluetoothEntrySearch.h"

TDW_BluetoothLeRegistry& TDW_BluetoothLeRegistry::Get() {
  static TDW_BluetoothLeRegistry registry;
  return registry;
}

const TDW_BluetoothLeEntry* TDW_BluetoothLeRegistry::FindByName(const Entries& entries, const char* name) {
  return FindBluetoothEntry(entries, name);
}

const TDW_BluetoothLeEntry* TDW_BluetoothLeRegistry::FindByNameAndAddress(const Entries& entries, const char* name,
                                                                          const char* address) {
  // A null address finds nothing here; it does not fall back to a search by name alone.
  if (address == nullptr) return nullptr;
  return FindBluetoothEntry(entries, name, address);
}

bool TDW_BluetoothLeRegistry::HasCharacteristic(const TDW_BluetoothLeEntry* entry, std::uint16_t service,
                                                std::uint16_t characteristic) {
  if (entry == nullptr) return false;
  for (const TDW_BluetoothLeService& offered : entry->services) {
    // Moves on even after a matching service that lacks the characteristic, so a second service
    // with the same id still counts.
    if (offered.id != service) continue;
    for (std::uint16_t id : offered.characteristics) {
      if (id == characteristic) return true;
    }
  }
  return false;
}

std::unique_ptr<TDW_DevicePort> TDW_BluetoothLeRegistry::MakePort(const TDW_BluetoothLeEntry& entry) {
  return MakeBluetoothPort(entry, kPortBluetoothLE, entry.port);
}

bool TDW_BluetoothLeRegistry::Connect(const TDW_BluetoothLeEntry*) { return true; }

bool TDW_BluetoothLeRegistry::Disconnect(const TDW_BluetoothLeEntry*) { return true; }

bool TDW_BluetoothLeRegistry::Send(const TDW_BluetoothLeEntry*, const void*, int, int& written) {
  written = 0;
  return true;
}

bool TDW_BluetoothLeRegistry::Receive(const TDW_BluetoothLeEntry*, void*, int, int& read) {
  read = 0;
  return true;
}
