// The record naming one concrete port of a machine, and the owned list of discovered ports.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_String.h"

class CDW_XmlWriter;
class CDW_XmlAttributes;
class CDW_PreferencesStore;

// Port-type codes; the XML and preference-key words are given by PortTypeXmlWord/PortTypePrefWord.
enum : std::int32_t {
  kPortUsb = 0,
  kPortSerial = 1,
  kPortBluetooth = 2,
  kPortParallel = 3,
  kPortPrinter = 4,
  kPortLocalNet = 5,
  kPortAirPrint = 6,
  kPortTcp = 7,
  kPortBluetoothLE = 8,
};
// Port number of a printer-queue record.
inline constexpr std::int32_t kPrinterQueuePortNumber = 999;

// The word of a type in the devport element ("usb" for codes outside 1..8).
const char* PortTypeXmlWord(std::int32_t type);
// The word of a type in preference keys (airprint and tcp share "usb").
const char* PortTypePrefWord(std::int32_t type);

// A plain value: copying copies all four fields.
struct TDW_DevicePort {
  std::int32_t type = kPortUsb;
  std::int32_t port = 0;  // 1-based serial enumeration position, 999 printer queue, BT channel
  CDW_String path;        // callout device, device address, queue name or host
  CDW_String name;        // product, device or queue name

  // Sets the type unless it is 0xFFFF, port 0, empties path and name.
  void Reset(std::int32_t newType);
  bool HasPath() const { return !path.IsEmpty(); }
  void CopyFrom(const TDW_DevicePort& other) { *this = other; }
  // The menu label into a caller buffer of `size` bytes (128 in the settings panes), cut like
  // snprintf: the path alone, the name alone (printer and Bluetooth LE), or "path (name)".
  void FormatLabel(char* buffer, std::size_t size = 128) const;

  // One self-closing devport element on one line.
  void WriteXml(CDW_XmlWriter& writer) const;
  // Absent or unknown attributes leave the fields as they were (see the .cpp for each rule).
  void ReadXml(const CDW_XmlAttributes& attributes);

  // Three keys built from the model prefix and the type's preference word.
  void SavePrefs(CDW_PreferencesStore& store, const char* modelPrefix) const;
  void LoadPrefs(const CDW_PreferencesStore& store, const char* modelPrefix);
};

// Ordered list of discovered ports; the list owns its records.
class TDW_DevicePortList {
 public:
  TDW_DevicePortList() = default;
  TDW_DevicePortList(const TDW_DevicePortList&) = delete;
  TDW_DevicePortList& operator=(const TDW_DevicePortList&) = delete;

  // Takes the record: appended when no entry has the same path (byte comparison), otherwise
  // destroyed. True for any record, false for null.
  bool AddUnique(std::unique_ptr<TDW_DevicePort> record);
  // The first entry whose path equals the record's path, or null; `position` gets its 1-based
  // place when found and not null. Borrowed: valid until the list changes.
  TDW_DevicePort* FindByPath(const TDW_DevicePort* record, int* position) const;
  // The entry at a 0-based index, or null out of range. Borrowed.
  TDW_DevicePort* GetAt(int index) const;
  int GetCount() const { return static_cast<int>(entries_.size()); }
  void Clear() { entries_.clear(); }
  void Destroy() {
    entries_.clear();
    entries_.shrink_to_fit();
  }

 private:
  std::vector<std::unique_ptr<TDW_DevicePort>> entries_;
};
