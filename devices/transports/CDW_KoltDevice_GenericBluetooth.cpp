/*
 * Carries cut data to a Bluetooth machine through two wrappers, one for classic Bluetooth and one
 * for Bluetooth LE. The classic class normally leaves the work to the inner device that Find or
 * Open makes; with registryMode_ on, it transfers through a registry entry instead. The LE class
 * transfers only through the entry that Open looks up and keeps in entry_, so Open has to come
 * before Write or Read. The saved port_ links the steps: a search that matches a registry entry
 * copies its record there, and Open finds the entry again by that name and path.
 */
#include "devices/transports/CDW_KoltDevice_GenericBluetooth.h"

#include "devices/transports/TDW_BluetoothLeRegistry.h"
#include "devices/transports/TDW_BluetoothRegistry.h"

CDW_KoltDevice_GenericBluetooth::CDW_KoltDevice_GenericBluetooth(CDW_KoltCutter* cutter)
    : CDW_KoltDevice_GenericBase(cutter) {}

CDW_KoltDevice_GenericBluetooth::~CDW_KoltDevice_GenericBluetooth() = default;

TDW_LogFile* CDW_KoltDevice_GenericBluetooth::SetLog(TDW_LogFile* log) {
  // The log is kept here as well because Find and Open make new inner devices later and hand them
  // log_.
  log_ = log;
  if (device_) device_->SetLog(log);
  return log;
}

bool CDW_KoltDevice_GenericBluetooth::FindForCutter(CDW_KoltCutter* cutter, const char* name) {
  cutter_ = cutter;
  return Find(0, 0, name);
}

bool CDW_KoltDevice_GenericBluetooth::Find(int vendorId, int productId, const char* text) {
  device_ = std::make_unique<CDW_BluetoothDevice>();
  device_->SetLog(log_);
  if (registryMode_) {
    registry_ = &TDW_BluetoothRegistry::Get();
    const TDW_BluetoothEntry* entry = TDW_BluetoothRegistry::FindByName(registry_->GetEntries(), text);
    if (entry == nullptr) return false;
    const std::unique_ptr<TDW_DevicePort> port = TDW_BluetoothRegistry::MakePort(*entry);
    device_->SetPort(port.get());
    // The record is copied because the one MakePort returned is freed when this function ends,
    // while Open still needs its name and path.
    port_ = *port;
    return true;
  }
  if (!device_->Find(vendorId, productId, text)) {
    device_.reset();
    return false;
  }
  // Only the path is taken over; it is enough for Open to build a new inner device after a failed
  // open has dropped this one.
  port_.path = device_->GetPort().path;
  return true;
}

bool CDW_KoltDevice_GenericBluetooth::Open(const TDW_ConnectionSettings& settings) {
  if (registryMode_) {
    // Open may run on a saved port with no search before it, so the registry is fetched here when
    // Find has not done so.
    if (registry_ == nullptr) registry_ = &TDW_BluetoothRegistry::Get();
    entry_ = TDW_BluetoothRegistry::FindByNameAndAddress(registry_->GetEntries(), port_.name.c_str(),
                                                         port_.path.c_str());
    return entry_ != nullptr && TDW_BluetoothRegistry::Connect(entry_);
  }
  if (!device_ && port_.HasPath()) {
    device_ = std::make_unique<CDW_BluetoothDevice>();
    device_->SetLog(log_);
    device_->SetPort(&port_);
  }
  if (!device_) return false;
  // The source may have been set before this device existed, so it is passed on again before the
  // open, which could otherwise not be cancelled through it.
  device_->SetCancelSource(cancelSource_);
  if (device_->Open(settings)) return true;
  device_.reset();
  return false;
}

bool CDW_KoltDevice_GenericBluetooth::Close() {
  if (registryMode_) {
    TDW_BluetoothRegistry::Disconnect(entry_);
    return true;
  }
  return device_ && device_->Close();
}

void CDW_KoltDevice_GenericBluetooth::Cancel() {
  // The base keeps the wrapper's own cancel state and the inner device has a separate one, so both
  // are told; the same holds for ClearCancel and SetCancelSource.
  CDW_KoltDevice_GenericBase::Cancel();
  if (device_) device_->Cancel();
}

void CDW_KoltDevice_GenericBluetooth::ClearCancel() {
  CDW_KoltDevice_GenericBase::ClearCancel();
  if (device_) device_->ClearCancel();
}

void CDW_KoltDevice_GenericBluetooth::SetCancelSource(const std::atomic<bool>* source) {
  CDW_KoltDevice_GenericBase::SetCancelSource(source);
  if (device_) device_->SetCancelSource(source);
}

bool CDW_KoltDevice_GenericBluetooth::Write(const void* data, int length, int& written) {
  if (registryMode_) {
    // Cleared first because the tests below can end the call before Send runs, and the caller must
    // then see a count of 0.
    written = 0;
    return registry_ != nullptr && entry_ != nullptr && TDW_BluetoothRegistry::Send(entry_, data, length, written);
  }
  return WriteThrough(device_.get(), data, length, written);
}

bool CDW_KoltDevice_GenericBluetooth::Read(void* buffer, int size, int& read) {
  if (registryMode_) {
    read = 0;
    return registry_ != nullptr && entry_ != nullptr && TDW_BluetoothRegistry::Receive(entry_, buffer, size, read);
  }
  return ReadThrough(device_.get(), buffer, size, read);
}

CDW_KoltDevice_GenericBluetoothLE::CDW_KoltDevice_GenericBluetoothLE(CDW_KoltCutter* cutter)
    : CDW_KoltDevice_GenericBase(cutter) {}

CDW_KoltDevice_GenericBluetoothLE::~CDW_KoltDevice_GenericBluetoothLE() = default;

bool CDW_KoltDevice_GenericBluetoothLE::FindForCutter(CDW_KoltCutter* cutter, const char* name) {
  cutter_ = cutter;
  return Find(0, 0, name);
}

bool CDW_KoltDevice_GenericBluetoothLE::Find(int vendorId, int productId, const char* name) {
  registry_ = &TDW_BluetoothLeRegistry::Get();
  device_ = std::make_unique<CDW_BluetoothDevice>();
  if (const TDW_BluetoothLeEntry* entry = TDW_BluetoothLeRegistry::FindByName(registry_->GetEntries(), name)) {
    const std::unique_ptr<TDW_DevicePort> port = TDW_BluetoothLeRegistry::MakePort(*entry);
    device_->SetPort(port.get());
    // Open searches by exactly this name and path, so the copy must be made before the local
    // record is freed.
    port_ = *port;
    return true;
  }
  if (device_->Find(vendorId, productId, name)) return true;
  device_.reset();
  return false;
}

bool CDW_KoltDevice_GenericBluetoothLE::Open(const TDW_ConnectionSettings&) {
  // Fetched again so that Open also works on a port record that was set without a search.
  registry_ = &TDW_BluetoothLeRegistry::Get();
  entry_ = TDW_BluetoothLeRegistry::FindByNameAndAddress(registry_->GetEntries(), port_.name.c_str(),
                                                         port_.path.c_str());
  if (entry_ == nullptr || !TDW_BluetoothLeRegistry::Connect(entry_)) return false;
  // A device that has just connected shows its services a moment later.
  for (int check = 0; check < 10; ++check) {
    // Up to ten checks, 500 ms apart, give the device about 5 seconds. If the characteristic shows
    // at the third check, Open returns after 2 x 500 + 100 = 1100 ms, plus the time the calls
    // take.
    if (TDW_BluetoothLeRegistry::HasCharacteristic(entry_, kSerialService, kSerialCharacteristic)) {
      SleepMs(100);
      return true;
    }
    SleepMs(500);
  }
  // A connection without the serial characteristic cannot carry a job, so it is given up, and
  // clearing entry_ makes Write and Read refuse.
  TDW_BluetoothLeRegistry::Disconnect(entry_);
  entry_ = nullptr;
  return false;
}

bool CDW_KoltDevice_GenericBluetoothLE::Close() {
  if (entry_ != nullptr) {
    TDW_BluetoothLeRegistry::Disconnect(entry_);
    // Clearing the entry makes a second Close do nothing and stops later transfers; Close reports
    // true either way.
    entry_ = nullptr;
  }
  return true;
}

// Only a connected entry transfers: a transport that never opened must not report a write done.
bool CDW_KoltDevice_GenericBluetoothLE::Write(const void* data, int length, int& written) {
  written = 0;
  return registry_ != nullptr && entry_ != nullptr && TDW_BluetoothLeRegistry::Send(entry_, data, length, written);
}

bool CDW_KoltDevice_GenericBluetoothLE::Read(void* buffer, int size, int& read) {
  read = 0;
  return registry_ != nullptr && entry_ != nullptr && TDW_BluetoothLeRegistry::Receive(entry_, buffer, size, read);
}
