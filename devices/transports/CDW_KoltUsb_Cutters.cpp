/*
 * Decides for each machine family where to look and in what order. The Qel holders try the saved
 * port first, then a network server, then a list of USB ids on a printer-class device, and stop at
 * the first success. The generic holder goes by the connection it is given and falls back to FTDI.
 * Each search stores the cutter in the holder first, because devices built from a saved port or
 * server take it from there.
 */
#include "devices/transports/CDW_KoltUsb_Cutters.h"

#include <initializer_list>
#include <vector>

#include "devices/transports/CDW_KoltCutter.h"
#include "devices/transports/CDW_KoltDevice_GenericWrappers.h"
#include "devices/transports/TDW_LogFile.h"

namespace {

// Product ids of the Qel cutters by model index, tried in order before the common fallback.
std::vector<UsbId> QelCutterModelIds(int modelIndex) {
  // The order in each list is the order of the search. Many pairs differ by 0x8000, as 0x8011 and
  // 0x0011 do, but models 1, 14 and 15 break that pattern, so the ids cannot be computed from one
  // another.
  auto qel = [](std::initializer_list<int> products) {
    std::vector<UsbId> ids;
    for (int product : products) ids.push_back({kQelVendorId, product});
    return ids;
  };
  constexpr int kOtherVendor = 0x04B8;
  switch (modelIndex) {
    case 0:
      return qel({0x801A});
    case 1:
      return qel({0x800A, 0x0032});
    case 2:
    case 4:
      return qel({0x8011, 0x0011});
    case 3:
    case 5:
      return qel({0x8013, 0x0013});
    case 6:
      return qel({0x801B, 0x001B});
    case 7:
    case 9:
      return qel({0x801C, 0x001C, 0x801E, 0x001E});
    case 8:
      return qel({0x801D, 0x001D});
    case 10:
      return qel({0x8014, 0x0014});
    case 11:
      return qel({0x8002, 0x0002});
    case 12:
      return qel({0x8007, 0x0007});
    case 13:
      return qel({0x800B, 0x000B});
    case 14:
      return qel({0x801F, 0x000B});
    case 15:
      return qel({0x8020, 0x000B});
    case 16: {
      auto ids = qel({0x800C, 0x000C});
      ids.push_back({kOtherVendor, 0x0007});
      return ids;
    }
    case 17: {
      auto ids = qel({0x8015, 0x0015});
      ids.push_back({kOtherVendor, 0x0007});
      return ids;
    }
    case 18:
      return qel({0x8022, 0x0022});
    case 19:
      return qel({0x8021, 0x0021});
    case 20:
    case 21:
      return qel({0x800E, 0x000E});
    case 22:
      return qel({0x8009, 0x0009});
    case 24:
      return qel({0x8003, 0x0003});
    case 25:
      return qel({0x8004, 0x0004});
    // Index 23 and those outside 0 to 25 have no ids of their own and get just the common
    // fallback.
    default:
      return {};
  }
}

// Product base of the Qel engravers by model index; -1 without one.
int QelEngraverBase(int modelIndex) {
  static constexpr int kBases[] = {0x115, 0x10E, 0x119, 0x101, 0x10D, 0x125, 0x10F, 0x113, 0x111,
                                   0x123, 0x112, 0x120, 0x108, 0x110, 0x109, 0x122, 0x124};
  // The table has 17 entries, so indexes 0 to 16 are valid.
  if (modelIndex < 0 || modelIndex >= static_cast<int>(std::size(kBases))) return -1;
  return kBases[modelIndex];
}

}  // namespace

std::vector<UsbId> QelCutterUsbIds(int modelIndex) {
  std::vector<UsbId> ids = QelCutterModelIds(modelIndex);
  // Model 1 thus yields 0x800A, 0x0032, 0x8003, 0x0003. Model 24 lists the last two itself and
  // simply tries them twice. The result is never empty, even for an unknown model.
  ids.push_back({kQelVendorId, 0x8003});
  ids.push_back({kQelVendorId, 0x0003});
  return ids;
}

std::vector<UsbId> QelEngraverUsbIds(int modelIndex) {
  const int base = QelEngraverBase(modelIndex);
  // Without a base there is no id to try, and the empty list makes FindPrinterAmong fail at once.
  // Index 3 has base 0x101 and gives 0x8101, then 0x0101.
  if (base < 0) return {};
  return {{kQelVendorId, 0x8000 + base}, {kQelVendorId, base}};
}

// Tries the ids in order on one printer device; keeps it at the first success.
static bool FindPrinterAmong(CDW_KoltUsb_Base& holder, CDW_KoltCutter* cutter, const std::vector<UsbId>& ids,
                             bool withLog) {
  if (ids.empty()) return false;
  // One device serves all the ids and belongs to this function until AdoptPrinter takes it. When
  // no id matches, it is destroyed on return and the holder is unchanged.
  auto printer = std::make_unique<CDW_KoltDevice_GenericPrinter>(cutter);
  if (withLog) printer->SetLog(holder.GetLog());
  for (const UsbId& id : ids) {
    if (printer->Find(id.vendorId, id.productId, "")) return holder.AdoptPrinter(std::move(printer));
  }
  return false;
}

// The saved port of the current port type, else the first server of that type: a local-network
// server, and a print server only where `withPrintServer` (the Vantor holder).
static bool OpenSavedOrFirstServer(CDW_KoltUsb_Base& holder, CDW_KoltCutter* cutter, bool withPrintServer) {
  if (holder.OpenByPortType(cutter)) return true;
  // The cutter is used without a null check, so callers must test it first, as both do.
  CDW_KoltCutterSettings* settings = cutter->GetSettings();
  const int type = settings != nullptr ? settings->currentPortType : -1;
  if (type == kPortLocalNet) return holder.OpenFirstLocalServer(cutter);
  return withPrintServer && type == kPortAirPrint && holder.OpenFirstPrintServer(cutter);
}

// The search of the Qel cutter and engraver holders, which differ only in their USB ids: saved
// port or local-network server, then the model's printer-class ids; "No devices found" when all fail.
static bool FindQelMachine(CDW_KoltUsb_Base& holder, CDW_KoltCutter* cutter,
                           std::vector<UsbId> (*usbIdsForModel)(int modelIndex)) {
  if (cutter == nullptr) return false;
  if (OpenSavedOrFirstServer(holder, cutter, false)) return true;
  if (FindPrinterAmong(holder, cutter, usbIdsForModel(cutter->GetModelIndex()), true)) return true;
  if (holder.GetLog() != nullptr) holder.GetLog()->Write("No devices found");
  return false;
}

bool CDW_KoltUsb_Base::AdoptPrinter(std::unique_ptr<CDW_Device> printer) {
  // Gives the free search functions above a way to the protected Install. The printer slot comes
  // first in precedence, so the adopted device becomes the current one.
  Install(kKindPrinter, std::move(printer));
  return true;
}

bool CDW_KoltUsb_Hpgl::FindForCutter(CDW_KoltCutter* cutter) {
  cutter_ = cutter;
  // The cutter alone does not say how to connect here; the search is done by FindForGenericDriver,
  // which also gets the connection record.
  return false;
}

bool CDW_KoltUsb_Hpgl::FindForGenericDriver(CDW_KoltCutter* cutter, const TDW_GenericConnection& connection) {
  cutter_ = cutter;
  connection_ = connection;
  if (connection.kind == TDW_GenericConnection::kKindSerialById &&
      FindSerialById(cutter, connection.vendorId, connection.productId, "")) {
    return true;
  }
  if (connection.kind == TDW_GenericConnection::kKindPrinterById &&
      FindPrinterById(cutter, connection.vendorId, connection.productId, "")) {
    return true;
  }
  // Reached for every other kind of connection, and also when the search by the given ids found
  // nothing.
  return FindFtdi(cutter, 0x0403, 0x6001, "");
}

bool CDW_KoltUsb_Qel::FindForCutter(CDW_KoltCutter* cutter) {
  cutter_ = cutter;
  return FindQelMachine(*this, cutter, QelCutterUsbIds);
}

bool CDW_KoltUsb_QelEngraver::FindForCutter(CDW_KoltCutter* cutter) {
  cutter_ = cutter;
  return FindQelMachine(*this, cutter, QelEngraverUsbIds);
}

bool CDW_KoltUsb_QelVantor::FindForCutter(CDW_KoltCutter* cutter) {
  cutter_ = cutter;
  if (cutter == nullptr) return false;
  if (OpenSavedOrFirstServer(*this, cutter, true)) return true;
  // Unlike the other Qel holders, this one tries two fixed ids whatever the model, and accepts a
  // print server as well. The false keeps the log from the device during the search; Open hands it
  // over later.
  return FindPrinterAmong(*this, cutter, {{kQelVendorId, 0x8019}, {kQelVendorId, 0x8101}}, false);
}
