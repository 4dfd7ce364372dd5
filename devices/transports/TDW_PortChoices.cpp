/*
 * Maps a port type to one of eight lists, fills that list from the source that fits the type, and
 * reads it back as menu labels and positions. Enumerate picks the list through List, empties it
 * and fills it from the device port enumerator, the Bluetooth registry or a network browser.
 * Labels, PositionOf and At read what is stored and start no listing, so Enumerate has to run
 * first for a filled menu.
 */
#include "devices/transports/TDW_PortChoices.h"

#include "devices/transports/CDW_DevicePortEnumerator.h"
#include "devices/transports/TDW_BluetoothRegistry.h"
#include "network/CDW_LocalNetworkServer.h"
#include "network/LocalLinkLoop.h"

const std::vector<TDW_PortChoices::ConnectionKind>& TDW_PortChoices::ConnectionKinds() {
  static const std::vector<ConnectionKind> kinds = {
      {0x8, "Bluetooth", kPortBluetooth}, {0x10, "Local Network", kPortLocalNet},
      {0x80, "Air Print", kPortAirPrint}, {0x4, "Parallel (LPT)", kPortParallel},
      {0x40, "Printer", kPortPrinter},    {0x2, "Serial (COM)", kPortSerial},
      {0x20, "TCP/IP", kPortTcp},         {0x1, "USB", kPortUsb},
  };
  return kinds;
}

std::vector<TDW_PortChoices::ConnectionKind> TDW_PortChoices::KindsOffered(std::uint32_t portTypeMask) {
  std::vector<ConnectionKind> offered;
  // Order comes from the table, not from the bit values: mask 0x9 gives Bluetooth (0x8) and then
  // USB (0x1).
  for (const ConnectionKind& kind : ConnectionKinds())
    if (portTypeMask & kind.bit) offered.push_back(kind);
  return offered;
}

// Both are defined here because the header merely declares CDW_DevicePortEnumerator, and
// destroying the unique_ptr needs the complete class.
TDW_PortChoices::TDW_PortChoices() = default;
TDW_PortChoices::~TDW_PortChoices() = default;

TDW_DevicePortList& TDW_PortChoices::List(std::int32_t portType) {
  switch (portType) {
    case kPortSerial:
      return serialPorts_;
    case kPortParallel:
      return parallelPorts_;
    case kPortPrinter:
      return printerPorts_;
    case kPortBluetooth:
      return bluetoothPorts_;
    case kPortLocalNet:
      return localNetPorts_;
    case kPortAirPrint:
      return printServerPorts_;
    case kPortTcp:
      return tcpPorts_;
    default:
      return usbPorts_;
  }
}

const TDW_DevicePortList& TDW_PortChoices::List(std::int32_t portType) const {
  // The non-const version just picks a member and changes nothing, so one switch serves both.
  return const_cast<TDW_PortChoices*>(this)->List(portType);
}

void TDW_PortChoices::Enumerate(std::int32_t portType, bool force, void* window) {
  TDW_DevicePortList& list = List(portType);
  // An empty list does not count as filled: a type that found no ports is listed again on the next
  // call, even without force.
  if (list.GetCount() > 0 && !force) return;
  list.Clear();
  switch (portType) {
    case kPortUsb:
    case kPortSerial:
    case kPortParallel:
    case kPortPrinter:
      if (!serialEnumerator_) serialEnumerator_ = std::make_unique<CDW_DevicePortEnumerator>();
      serialEnumerator_->ListPorts(nullptr, list, 0, portType);
      break;
    case kPortBluetooth:
      TDW_BluetoothRegistry::Get().ListPorts(list);
      break;
    case kPortLocalNet:
      ListBrowsedServices(false, kPortLocalNet, list, window);
      break;
    case kPortAirPrint:
      ListBrowsedServices(true, kPortAirPrint, list, window);
      break;
    default:
      break;
  }
}

void TDW_PortChoices::ListBrowsedServices(bool printServers, std::int32_t portType, TDW_DevicePortList& list,
                                          void* window) {
  // The browsers belong to the link's loop; services found after this call are listed by the
  // next refresh.
  local_link::RunOnLoopThread([&] {
    // The lambda's reference captures stay valid because RunOnLoopThread waits for it to end.
    TDW_LocalNetworkServerRegistry& registry = GetLocalNetworkServers();
    TDW_LocalNetworkServerHolder& holder = printServers ? registry.printServers : registry.devices;
    if (!(printServers ? StartPrintServerBrowser(registry) : StartLocalDevicesServer(registry)) ||
        !holder.server)
      return;
    // The window is handed over at the start alone; while the server runs, another window passed
    // here has no effect.
    if (!holder.server->IsRunning()) holder.server->Start(window, printServers ? 1 : 2);
    ListLocalNetworkServices(holder, [&](const char* name, int index) {
      auto record = std::make_unique<TDW_DevicePort>();
      record->Reset(portType);
      record->path = name;
      record->port = index;
      list.AddUnique(std::move(record));
    });
  });
}

std::vector<std::string> TDW_PortChoices::Labels(std::int32_t portType) const {
  const TDW_DevicePortList& list = List(portType);
  std::vector<std::string> labels;
  for (int index = 0; index < list.GetCount(); ++index) {
    char label[128];
    list.GetAt(index)->FormatLabel(label, sizeof label);
    labels.emplace_back(label);
  }
  return labels;
}

int TDW_PortChoices::PositionOf(std::int32_t portType, const TDW_DevicePort* saved) const {
  int position = 0;
  // 0 stands both for no saved record and for one that is not listed, and selects the "no port"
  // item.
  if (saved == nullptr || !List(portType).FindByPath(saved, &position)) return 0;
  return position;
}

const TDW_DevicePort* TDW_PortChoices::At(std::int32_t portType, int position) const {
  // Position 1 is index 0, since position 0 belongs to the "no port" item.
  return position > 0 ? List(portType).GetAt(position - 1) : nullptr;
}
