/*
 * Carries one port record between memory, the settings XML and the preferences, and keeps the list
 * of discovered ports free of repeated paths. The type picks the word for both stores: the XML
 * holds the type itself, while the preferences only use it to build the keys. A record therefore
 * needs its type set before LoadPrefs, and wants a Reset before it is read over old contents,
 * because missing values leave fields alone.
 */
#include "devices/transports/TDW_DevicePort.h"

#include <cstdio>
#include <cstring>

#include "base/CDW_PreferencesStore.h"
#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlWriter.h"

namespace {

struct TypeWord {
  const char* word;
  std::int32_t type;
};
// Reading order of the devport words.
constexpr TypeWord kReadWords[] = {{"usb", kPortUsb},
                                   {"serial", kPortSerial},
                                   {"bluetooth", kPortBluetooth},
                                   {"parallel", kPortParallel},
                                   {"printer", kPortPrinter},
                                   {"localnet", kPortLocalNet},
                                   {"bluetoothle", kPortBluetoothLE},
                                   {"tcp", kPortTcp},
                                   {"airprint", kPortAirPrint}};

constexpr std::size_t kKeySize = 128;
constexpr std::size_t kPrefTextSize = 128;

// The three keys differ only in their middle part: prefix M with a serial type gives
// M_last_com_port_serial, M_last_bsd_path_serial and M_last_name_serial. A null prefix counts as
// empty, so the keys then begin with the underscore. Saving and loading both come through here,
// which keeps their keys the same.
void BuildKeys(const char* prefix, std::int32_t type, char (&portKey)[kKeySize], char (&pathKey)[kKeySize],
               char (&nameKey)[kKeySize]) {
  const char* model = prefix != nullptr ? prefix : "";
  const char* word = PortTypePrefWord(type);
  std::snprintf(portKey, kKeySize, "%s_last_com_port_%s", model, word);
  std::snprintf(pathKey, kKeySize, "%s_last_bsd_path_%s", model, word);
  std::snprintf(nameKey, kKeySize, "%s_last_name_%s", model, word);
}

}  // namespace

const char* PortTypeXmlWord(std::int32_t type) {
  switch (type) {
    case kPortSerial:
      return "serial";
    case kPortBluetooth:
      return "bluetooth";
    case kPortParallel:
      return "parallel";
    case kPortPrinter:
      return "printer";
    case kPortLocalNet:
      return "localnet";
    case kPortAirPrint:
      return "airprint";
    case kPortTcp:
      return "tcp";
    case kPortBluetoothLE:
      return "bluetoothle";
    // An unknown code is written as usb and so comes back from ReadXml as kPortUsb.
    default:
      return "usb";
  }
}

const char* PortTypePrefWord(std::int32_t type) {
  // airprint and tcp share the usb keys; every other type keys by its XML word.
  if (type == kPortAirPrint || type == kPortTcp) return "usb";
  // Types sharing a word also share their saved values: saving a tcp port replaces what was
  // remembered for usb.
  return PortTypeXmlWord(type);
}

void TDW_DevicePort::Reset(std::int32_t newType) {
  if (newType != 0xFFFF) type = newType;
  port = 0;
  path.Clear();
  name.Clear();
}

void TDW_DevicePort::FormatLabel(char* buffer, std::size_t size) const {
  if (buffer == nullptr || size == 0) return;
  // Tested before the type, so a printer or LE record without a name still shows its path instead
  // of an empty label.
  if (name.IsEmpty()) {
    std::snprintf(buffer, size, "%s", path.c_str());
  } else if (type == kPortPrinter || type == kPortBluetoothLE) {
    std::snprintf(buffer, size, "%s", name.c_str());
  } else {
    std::snprintf(buffer, size, "%s (%s)", path.c_str(), name.c_str());
  }
}

void TDW_DevicePort::WriteXml(CDW_XmlWriter& writer) const {
  // The type word comes from a fixed set and needs no escaping; path and name are free text and go
  // through the escaping call.
  writer.WriteRaw("<devport t=\"").WriteRaw(PortTypeXmlWord(type)).WriteRaw("\" p=\"");
  writer << static_cast<long>(port);
  writer.WriteRaw("\" path=\"");
  writer.WriteEscapedText(path.c_str(), false);
  writer.WriteRaw("\" n=\"");
  writer.WriteEscapedText(name.c_str(), false);
  writer.WriteRaw("\" />\n");
}

void TDW_DevicePort::ReadXml(const CDW_XmlAttributes& attributes) {
  CDW_XmlNode typeValue;
  if (attributes.Get("t", typeValue)) {
    const std::string word = typeValue.GetTextString();
    // A word not in the table falls out of the loop and leaves the type as it was.
    for (const TypeWord& entry : kReadWords) {
      if (word == entry.word) {
        type = entry.type;
        break;
      }
    }
  }
  CDW_XmlNode portValue;
  if (attributes.Get("p", portValue)) port = portValue.GetInt(0);
  CDW_XmlNode pathValue;
  // WriteXml writes empty fields as empty attributes, and those are skipped here. Reading such an
  // element into a record that already has a path keeps the old path.
  if (attributes.Get("path", pathValue) && !pathValue.GetTextString().empty()) {
    path.SetText(pathValue.GetTextString().c_str());
  }
  CDW_XmlNode nameValue;
  if (attributes.Get("n", nameValue) && !nameValue.GetTextString().empty()) {
    name.SetText(nameValue.GetTextString().c_str());
  }
}

void TDW_DevicePort::SavePrefs(CDW_PreferencesStore& store, const char* modelPrefix) const {
  char portKey[kKeySize], pathKey[kKeySize], nameKey[kKeySize];
  // The type is part of the key and is not stored as a value, so each preference word remembers
  // its own last port.
  BuildKeys(modelPrefix, type, portKey, pathKey, nameKey);
  store.SetInt(portKey, port);
  store.SetString(pathKey, path.c_str());
  store.SetString(nameKey, name.c_str());
}

void TDW_DevicePort::LoadPrefs(const CDW_PreferencesStore& store, const char* modelPrefix) {
  char portKey[kKeySize], pathKey[kKeySize], nameKey[kKeySize];
  BuildKeys(modelPrefix, type, portKey, pathKey, nameKey);
  store.GetInt(portKey, &port);
  char text[kPrefTextSize];
  // Path and name are taken independently; one that the store does not deliver keeps its present
  // value.
  if (store.GetText(pathKey, text, sizeof text)) path.SetText(text);
  if (store.GetText(nameKey, text, sizeof text)) name.SetText(text);
}

bool TDW_DevicePortList::AddUnique(std::unique_ptr<TDW_DevicePort> record) {
  if (!record) return false;
  // On a repeated path the record dies with the parameter when the function returns, yet the
  // answer is still true. A caller must not keep a raw pointer to it on the strength of that
  // answer.
  if (FindByPath(record.get(), nullptr) == nullptr) entries_.push_back(std::move(record));
  return true;
}

TDW_DevicePort* TDW_DevicePortList::FindByPath(const TDW_DevicePort* record, int* position) const {
  if (record == nullptr) return nullptr;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // Only the path is compared, not type or port. Two records with empty paths therefore count as
    // the same port, and AddUnique keeps just the first.
    if (std::strcmp(entries_[i]->path.c_str(), record->path.c_str()) == 0) {
      // One more than the index GetAt takes: position 1 is GetAt(0).
      if (position != nullptr) *position = static_cast<int>(i) + 1;
      return entries_[i].get();
    }
  }
  return nullptr;
}

TDW_DevicePort* TDW_DevicePortList::GetAt(int index) const {
  // The sign is tested before the cast below, which would turn -1 into a huge index.
  if (index < 0 || index >= GetCount()) return nullptr;
  return entries_[static_cast<std::size_t>(index)].get();
}
