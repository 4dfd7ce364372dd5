/*
 * Lists the RFCOMM ttys as Bluetooth port records and offers searches over entry lists given by
 * the caller. ListPorts is the part that reads the system: it walks the serial ports found under
 * the shared discovery roots, keeps those with an RFCOMM name and joins each with its kernel
 * binding by number.
 */
#include "devices/transports/TDW_BluetoothRegistry.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "devices/transports/BluetoothEntrySearch.h"
#include "devices/transports/SerialLine.h"
#include "platform/BluetoothSerial.h"
#include "platform/UsbDiscovery.h"

TDW_BluetoothRegistry& TDW_BluetoothRegistry::Get() {
  static TDW_BluetoothRegistry registry;
  return registry;
}

bool TDW_BluetoothRegistry::ListPorts(TDW_DevicePortList& list) {
  const kolt::platform::SerialDiscoveryRoots& roots = GetSerialDiscoveryRoots();
  if (!kolt::platform::HasBluetoothAdapter(roots.sysfs)) return true;
  const std::vector<kolt::platform::RfcommBinding> bindings = kolt::platform::ListRfcommBindings();
  // Counts RFCOMM ttys only, other serial ports leave no gaps. A tty already in the list still
  // uses up its number, as counting comes before AddUnique.
  int count = 0;
  for (const kolt::platform::SerialPortInfo& info : kolt::platform::ListSerialPortInfo(roots)) {
    const std::size_t slash = info.calloutPath.rfind('/');
    // The part after the last slash, so /dev/rfcomm3 gives rfcomm3; a path without a slash is
    // taken whole.
    const std::string ttyName = info.calloutPath.substr(slash == std::string::npos ? 0 : slash + 1);
    if (!kolt::platform::IsRfcommTtyName(ttyName)) continue;
    count += 1;
    auto record = std::make_unique<TDW_DevicePort>();
    record->type = kPortBluetooth;
    record->port = count;
    record->path.SetText(info.calloutPath.c_str());
    // The digits after the prefix are the binding's number: rfcomm12 gives 12. This relies on the
    // name test above, since the offset assumes the prefix is there.
    const int id = std::atoi(ttyName.c_str() + std::strlen("rfcomm"));
    // Without a matching binding the name stays empty and the port is listed by its path alone.
    for (const kolt::platform::RfcommBinding& binding : bindings) {
      if (binding.id == id) record->name.SetText(binding.address.c_str());
    }
    list.AddUnique(std::move(record));
  }
  return true;
}

const TDW_BluetoothEntry* TDW_BluetoothRegistry::FindByName(const Entries& entries, const char* name) {
  return FindBluetoothEntry(entries, name);
}

const TDW_BluetoothEntry* TDW_BluetoothRegistry::FindByNameAndAddress(const Entries& entries, const char* name,
                                                                      const char* address) {
  if (address == nullptr) return nullptr;
  return FindBluetoothEntry(entries, name, address);
}

std::unique_ptr<TDW_DevicePort> TDW_BluetoothRegistry::MakePort(const TDW_BluetoothEntry& entry) {
  return MakeBluetoothPort(entry, kPortBluetooth, entry.channel);
}

bool TDW_BluetoothRegistry::Connect(const TDW_BluetoothEntry*) { return true; }

bool TDW_BluetoothRegistry::Disconnect(const TDW_BluetoothEntry*) { return true; }

// True says only that the call did not fail; a caller has to look at the count to learn that no
// byte went out.
bool TDW_BluetoothRegistry::Send(const TDW_BluetoothEntry*, const void*, int, int& written) {
  written = 0;
  return true;
}

bool TDW_BluetoothRegistry::Receive(const TDW_BluetoothEntry*, void*, int, int& read) {
  read = 0;
  return true;
}
