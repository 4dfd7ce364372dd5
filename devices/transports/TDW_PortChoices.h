// The connections a settings window offers and the ports it lists for each: serial ports (also for
// the USB and parallel types; Bluetooth serial ports are among them as RFCOMM devices), printer
// queues, Bluetooth registry entries, and the local-network servers and network print servers
// that the link's browsers find. One list per port type, filled on first use or when a refresh is
// asked for, since each listing walks the device tree, starts a process or asks a browser.
//
// Ownership: the lists and their records belong to this object. Main thread only (the network
// listing runs its part on the link's loop thread and waits for it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/transports/TDW_DevicePort.h"

class CDW_DevicePortEnumerator;

class TDW_PortChoices {
 public:
  // One entry of the connection list: the model's port-type mask bit, its text, its port type.
  struct ConnectionKind {
    std::uint32_t bit;
    const char* text;
    std::int32_t portType;
  };
  // Every connection in the list's fixed order.
  static const std::vector<ConnectionKind>& ConnectionKinds();
  // The connections of a model's port-type mask, in that order.
  static std::vector<ConnectionKind> KindsOffered(std::uint32_t portTypeMask);
  // Whether the type is reached at a typed address rather than a listed port (TCP/IP).
  static bool TakesAddress(std::int32_t portType) { return portType == kPortTcp; }

  TDW_PortChoices();
  ~TDW_PortChoices();
  TDW_PortChoices(const TDW_PortChoices&) = delete;
  TDW_PortChoices& operator=(const TDW_PortChoices&) = delete;

  // The list of a type (any other type: the USB list).
  TDW_DevicePortList& List(std::int32_t portType);
  const TDW_DevicePortList& List(std::int32_t portType) const;
  // Lists the type's ports unless its list holds some and force is off. window: the window the
  // network browsers report to (may be null).
  void Enumerate(std::int32_t portType, bool force, void* window);
  // The menu labels of the type's list, in list order.
  std::vector<std::string> Labels(std::int32_t portType) const;
  // The 1-based position of the saved record's path in the type's list; 0 when it is not listed.
  int PositionOf(std::int32_t portType, const TDW_DevicePort* saved) const;
  // The record at a 1-based position (the menu item after "no port"); null for 0 or beyond the list.
  const TDW_DevicePort* At(std::int32_t portType, int position) const;

 private:
  // The services a browser of the link has found (the devices browser, or the print servers'),
  // made and started when missing.
  static void ListBrowsedServices(bool printServers, std::int32_t portType, TDW_DevicePortList& list, void* window);

  TDW_DevicePortList usbPorts_, serialPorts_, parallelPorts_, printerPorts_, bluetoothPorts_, localNetPorts_,
      printServerPorts_, tcpPorts_;
  std::unique_ptr<CDW_DevicePortEnumerator> serialEnumerator_;
};
