/*
 * Keeps one slot per device kind and sends open, close, write and read to the first filled slot.
 * The Open...Port methods fill a slot from a saved port without searching, while the Find...
 * methods fill it and, except for TCP, empty it again when their search fails. Neither group opens
 * the device: Open must follow, and it also hands over the log and the cancel source. Close then
 * deletes the device, so the next send starts with a new search.
 */
#include "devices/transports/CDW_KoltUsb_Base.h"

#include "devices/transports/CDW_KoltCutter.h"
#include "devices/transports/CDW_KoltDevice_GenericAirPrint.h"
#include "devices/transports/CDW_KoltDevice_GenericBluetooth.h"
#include "devices/transports/CDW_KoltDevice_GenericComIO.h"
#include "devices/transports/CDW_KoltDevice_GenericFtdi.h"
#include "devices/transports/CDW_KoltDevice_GenericLocalNetwork.h"
#include "devices/transports/CDW_KoltDevice_GenericPrinterRaw.h"
#include "devices/transports/CDW_KoltDevice_GenericTcp.h"
#include "devices/transports/CDW_KoltDevice_GenericWrappers.h"
#include "devices/transports/CDW_PrintServerDirectory.h"
#include "network/CDW_LocalNetworkServer.h"
#include "network/LocalLinkLoop.h"

CDW_KoltUsb_Base::CDW_KoltUsb_Base() { port_.Reset(0); }

// The qualified name shows that no override in a derived class can run here, since the derived
// part is already destroyed.
CDW_KoltUsb_Base::~CDW_KoltUsb_Base() { CDW_KoltUsb_Base::Close(); }

// Lower enum values win: with both kKindPrinter (0) and kKindSerial (2) filled, the printer is the
// current device and the serial one gets no traffic.
CDW_Device* CDW_KoltUsb_Base::GetCurrentDevice() const {
  for (const auto& device : devices_) {
    if (device) return device.get();
  }
  return nullptr;
}

bool CDW_KoltUsb_Base::Open(const TDW_ConnectionSettings& settings) {
  CDW_Device* device = GetCurrentDevice();
  if (device == nullptr) return false;
  // Devices made from a saved port have received only that port so far, so the log and cancel
  // source must be set before the device opens. If opening fails, the device stays in its slot
  // until Close or a replacement.
  device->SetLog(log_);
  device->SetCancelSource(cancelSource_);
  return device->Open(settings);
}

bool CDW_KoltUsb_Base::ApplySettings(const TDW_ConnectionSettings& settings) {
  // Looks at the printer-queue slot itself, not at the current device, so the settings reach that
  // device even when a kind of higher precedence is also present.
  if (devices_[kKindPrinterRaw]) return devices_[kKindPrinterRaw]->ApplySettings(settings);
  return true;
}

bool CDW_KoltUsb_Base::Close() {
  for (auto& device : devices_) {
    if (!device) continue;
    device->Close();
    device.reset();
    // Stops after the first filled slot, which is the one GetCurrentDevice returns. A device in a
    // later slot stays and becomes the current one.
    break;
  }
  return true;
}

bool CDW_KoltUsb_Base::Write(const void* data, int length, int& written) {
  return WriteThrough(GetCurrentDevice(), data, length, written);
}

bool CDW_KoltUsb_Base::Read(void* buffer, int size, int& read) {
  return ReadThrough(GetCurrentDevice(), buffer, size, read);
}

// True as soon as a device is installed, even before Open has run or after it has failed.
bool CDW_KoltUsb_Base::IsOpen() const { return GetCurrentDevice() != nullptr; }

bool CDW_KoltUsb_Base::HasSiliconLabsDevice(int argument) {
  // The cast is unchecked and relies on this slot holding just the type that FindSiliconLabs
  // installs.
  auto* device = static_cast<CDW_KoltDevice_GenericSiliconLabsCP210*>(devices_[kKindSiliconLabs].get());
  return device != nullptr && device->IsAvailable(argument);
}

void CDW_KoltUsb_Base::SleepMs(int milliseconds) { CDW_Device::SleepMs(milliseconds); }

CDW_Device* CDW_KoltUsb_Base::GetNetworkDevice() const {
  if (devices_[kKindLocalNetwork]) return devices_[kKindLocalNetwork].get();
  return devices_[kKindPrintServer].get();
}

// Success means that a device was set up for the saved port, not that the machine answers; that
// shows only in Open. The cutter argument supplies the settings, but the devices are built with
// cutter_, so a caller must set cutter_ first, as the FindForCutter overrides do.
bool CDW_KoltUsb_Base::OpenByPortType(CDW_KoltCutter* cutter) {
  CDW_KoltCutterSettings* settings = cutter != nullptr ? cutter->GetSettings() : nullptr;
  if (settings == nullptr) return false;
  const TDW_DevicePort* port = settings->GetCurrentPortRecord();
  if (port == nullptr || !port->HasPath()) return false;
  switch (settings->currentPortType) {
    case kPortUsb:
      return OpenUsbPort(port);
    case kPortSerial:
      return OpenSerialPort(port);
    case kPortBluetooth:
      return OpenBluetoothPort(port);
    case kPortParallel:
      return OpenParallelPort(port);
    case kPortPrinter:
      return OpenPrinterQueuePort(port);
    case kPortLocalNet:
      return OpenLocalNetworkPort(port);
    case kPortAirPrint:
      return OpenPrintServerPort(port);
    case kPortTcp:
      return OpenTcpPort(port);
    case kPortBluetoothLE:
      return OpenBluetoothLEPort(port);
    default:
      return false;
  }
}

CDW_Device* CDW_KoltUsb_Base::Install(DeviceKind kind, std::unique_ptr<CDW_Device> device) {
  // Closes an older device of the same kind before its slot is reused; other kinds are left alone.
  // The returned pointer is borrowed and ends with Discard, Close or the next Install of this
  // kind.
  Discard(kind);
  devices_[kind] = std::move(device);
  return devices_[kind].get();
}

void CDW_KoltUsb_Base::Discard(DeviceKind kind) {
  if (devices_[kind]) devices_[kind]->Close();
  devices_[kind].reset();
}

bool CDW_KoltUsb_Base::InstallWithPort(DeviceKind kind, std::unique_ptr<CDW_Device> device,
                                       const TDW_DevicePort* port) {
  Install(kind, std::move(device))->SetPort(port);
  // Nothing has been tried yet, so there is no failure to report; a wrong or unreachable port
  // shows up when Open runs.
  return true;
}

bool CDW_KoltUsb_Base::InstallIfFound(DeviceKind kind, std::unique_ptr<CDW_Device> device, bool withLog,
                                      int vendorId, int productId, const char* name) {
  CDW_Device* installed = Install(kind, std::move(device));
  // The log has to be set before Find so that the search can already use it.
  if (withLog) installed->SetLog(log_);
  if (installed->Find(vendorId, productId, name != nullptr ? name : "")) return true;
  Discard(kind);
  return false;
}

// No device is built from a saved USB port. The false result lets callers such as FindQelMachine
// go on to their search by USB ids.
bool CDW_KoltUsb_Base::OpenUsbPort(const TDW_DevicePort*) { return false; }

bool CDW_KoltUsb_Base::OpenPrinterQueuePort(const TDW_DevicePort* port) {
  return InstallWithPort(kKindPrinterRaw, std::make_unique<CDW_KoltDevice_GenericPrinterRaw>(cutter_), port);
}

bool CDW_KoltUsb_Base::OpenSerialPort(const TDW_DevicePort* port) {
  return InstallWithPort(kKindSerial, std::make_unique<CDW_KoltDevice_GenericComIO>(cutter_), port);
}

bool CDW_KoltUsb_Base::OpenParallelPort(const TDW_DevicePort* port) {
  return InstallWithPort(kKindParallel, std::make_unique<CDW_KoltDevice_GenericLptIO>(cutter_), port);
}

bool CDW_KoltUsb_Base::OpenBluetoothPort(const TDW_DevicePort* port) {
  return InstallWithPort(kKindBluetooth, std::make_unique<CDW_KoltDevice_GenericBluetooth>(cutter_), port);
}

bool CDW_KoltUsb_Base::OpenBluetoothLEPort(const TDW_DevicePort* port) {
  return InstallWithPort(kKindBluetoothLE, std::make_unique<CDW_KoltDevice_GenericBluetoothLE>(cutter_), port);
}

bool CDW_KoltUsb_Base::OpenLocalNetworkPort(const TDW_DevicePort* port) {
  return InstallWithPort(kKindLocalNetwork, std::make_unique<CDW_KoltDevice_GenericLocalNetwork>(cutter_), port);
}

bool CDW_KoltUsb_Base::OpenPrintServerPort(const TDW_DevicePort* port) {
  return InstallWithPort(kKindPrintServer, std::make_unique<CDW_KoltDevice_GenericAirPrint>(cutter_), port);
}

bool CDW_KoltUsb_Base::FindBluetooth(CDW_KoltCutter* cutter, const char* name) {
  auto* device = static_cast<CDW_KoltDevice_GenericBluetooth*>(
      Install(kKindBluetooth, std::make_unique<CDW_KoltDevice_GenericBluetooth>(cutter)));
  device->SetLog(log_);
  // This search takes the cutter instead of USB ids, so InstallIfFound cannot run it and its steps
  // are written out here.
  if (device->FindForCutter(cutter, name != nullptr ? name : "")) return true;
  Discard(kKindBluetooth);
  return false;
}

// Same steps as FindBluetooth, except that the log reaches the device only in Open.
bool CDW_KoltUsb_Base::FindBluetoothLE(CDW_KoltCutter* cutter, const char* name) {
  auto* device = static_cast<CDW_KoltDevice_GenericBluetoothLE*>(
      Install(kKindBluetoothLE, std::make_unique<CDW_KoltDevice_GenericBluetoothLE>(cutter)));
  if (device->FindForCutter(cutter, name != nullptr ? name : "")) return true;
  Discard(kKindBluetoothLE);
  return false;
}

bool CDW_KoltUsb_Base::OpenFirstLocalServer(CDW_KoltCutter* cutter) {
  cutter_ = cutter;
  TDW_DevicePort first;
  bool found = false;
  // The lambda fills locals by reference and found is read right after the call, so this relies on
  // RunOnLoopThread returning only once the lambda has finished.
  local_link::RunOnLoopThread([&] {
    ListLocalNetworkServices(GetLocalNetworkServers().devices, [&](const char* name, int index) {
      // The listing cannot be stopped from here, so later servers are skipped and the first one
      // reported is kept.
      if (found) return;
      first.Reset(kPortLocalNet);
      first.path = name;
      // The port field holds the server's index in the listing, not a TCP port number.
      first.port = index;
      found = true;
    });
  });
  return found && OpenLocalNetworkPort(&first);
}
bool CDW_KoltUsb_Base::OpenFirstPrintServer(CDW_KoltCutter* cutter) {
  cutter_ = cutter;
  CDW_PrintServerDirectory* directory = GetPrintServerDirectory();
  if (directory == nullptr) return false;
  TDW_DevicePortList servers;
  directory->ListServices(servers);
  // GetAt(0) needs at least one entry, so an empty list ends here.
  if (servers.GetCount() == 0) return false;
  return OpenPrintServerPort(servers.GetAt(0));
}

bool CDW_KoltUsb_Base::OpenTcpPort(const TDW_DevicePort* port) {
  return InstallWithPort(kKindTcp, std::make_unique<CDW_KoltDevice_GenericTcp>(cutter_), port);
}

bool CDW_KoltUsb_Base::FindSerialById(CDW_KoltCutter* cutter, int vendorId, int productId, const char* name) {
  return InstallIfFound(kKindSerial, std::make_unique<CDW_KoltDevice_GenericComIO>(cutter), true, vendorId,
                        productId, name);
}

bool CDW_KoltUsb_Base::FindFtdi(CDW_KoltCutter* cutter, int vendorId, int productId, const char* name) {
  return InstallIfFound(kKindFtdi, std::make_unique<CDW_KoltDevice_GenericFtdi>(cutter), true, vendorId,
                        productId, name);
}

bool CDW_KoltUsb_Base::FindSiliconLabs(CDW_KoltCutter* cutter, int vendorId, int productId,
                                       const char* name) {
  return InstallIfFound(kKindSiliconLabs, std::make_unique<CDW_KoltDevice_GenericSiliconLabsCP210>(cutter),
                        true, vendorId, productId, name);
}

bool CDW_KoltUsb_Base::FindCh375(CDW_KoltCutter* cutter, int vendorId, int productId, const char* name) {
  return InstallIfFound(kKindCh375, std::make_unique<CDW_KoltDevice_GenericCh375>(cutter), true, vendorId,
                        productId, name);
}

bool CDW_KoltUsb_Base::FindComDevice(CDW_KoltCutter* cutter) {
  auto* device = static_cast<CDW_KoltDevice_GenericComIO*>(
      Install(kKindSerial, std::make_unique<CDW_KoltDevice_GenericComIO>(cutter)));
  device->SetLog(log_);
  // Two searches on the same device: first by the id pair without a name, then by name with both
  // ids 0. The second runs only when the first finds nothing.
  if (device->Find(0x1A86, 0x5523, "") || device->Find(0, 0, "cu.USA")) return true;
  Discard(kKindSerial);
  return false;
}

bool CDW_KoltUsb_Base::FindPrinterById(CDW_KoltCutter* cutter, int vendorId, int productId,
                                       const char* name) {
  return InstallIfFound(kKindPrinter, std::make_unique<CDW_KoltDevice_GenericPrinter>(cutter), true, vendorId,
                        productId, name);
}

bool CDW_KoltUsb_Base::FindTcp(CDW_KoltCutter* cutter, const char* host, int portNumber) {
  auto* device = static_cast<CDW_KoltDevice_GenericTcp*>(
      Install(kKindTcp, std::make_unique<CDW_KoltDevice_GenericTcp>(cutter)));
  // There is no search that could fail, so the device is never discarded here; an unreachable host
  // is noticed in Open.
  return device->SetHost(host, portNumber);
}

bool CDW_KoltUsb_Base::FindUsbById(CDW_KoltCutter* cutter, int vendorId, int productId, const char* name) {
  return InstallIfFound(kKindUsb, std::make_unique<CDW_KoltDevice_GenericUsb>(cutter), true, vendorId,
                        productId, name);
}

bool CDW_KoltUsb_Base::IsFtdiDriverInstalled() {
  return CDW_KoltDevice_GenericFtdi::IsFtdiSerialDriverLoaded();
}

int CDW_KoltUsb_Base::GetWriteChunkSize() const {
  const CDW_Device* device = GetCurrentDevice();
  // Callers can ask for the size before a device exists. Some devices answer with their own value,
  // such as the CH375 wrapper with its packet payload.
  return device != nullptr ? device->GetWriteChunkSize() : CDW_Device::kDefaultWriteChunkSize;
}
