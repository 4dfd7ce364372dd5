/*
 * Reaches an FTDI chip through one of three interchangeable routes. Find tries them in a fixed
 * order and points active_ at the one that found the chip; Open, Write, Read and Close then go
 * through that pointer. The route objects are owned by the three unique_ptr members, so active_ is
 * only borrowed and must never outlast its owner. Without a successful Find, Open and Close return
 * false.
 */
#include "devices/transports/CDW_KoltDevice_GenericFtdi.h"

#include "devices/transports/CDW_FtdiDeviceIO.h"
#include "devices/transports/CDW_FtdiDeviceLibUsb.h"
#include "devices/transports/CDW_FtdiDll.h"
#include "platform/UsbDiscovery.h"

CDW_KoltDevice_GenericFtdi::CDW_KoltDevice_GenericFtdi(CDW_KoltCutter* cutter)
    : CDW_KoltDevice_GenericBase(cutter) {}

CDW_KoltDevice_GenericFtdi::~CDW_KoltDevice_GenericFtdi() = default;

bool CDW_KoltDevice_GenericFtdi::IsFtdiSerialDriverLoaded() {
  return kolt::platform::IsKernelModuleLoaded("ftdi_sio");
}

bool CDW_KoltDevice_GenericFtdi::Find(int vendorId, int productId, const char* name) {
  // Making a new route below destroys the one from an earlier search, so the borrowed pointer is
  // cleared before it can dangle.
  active_ = nullptr;
  if (IsFtdiSerialDriverLoaded()) {
    serialRoute_ = std::make_unique<CDW_FtdiDeviceIO>();
    if (serialRoute_->Find(vendorId, productId, "")) {
      // Only this route hands over its port record; a match on either of the others leaves port_
      // as it was.
      port_ = serialRoute_->GetPort();
      active_ = serialRoute_.get();
      return true;
    }
    serialRoute_.reset();
  }
  libftdiRoute_ = std::make_unique<CDW_FtdiDeviceLibUsb>();
  if (libftdiRoute_->Find(vendorId, productId, "")) {
    active_ = libftdiRoute_.get();
    return true;
  }
  libftdiRoute_.reset();
  d2xxRoute_ = std::make_unique<CDW_FtdiDll>();
  // The library test comes first, so without the D2XX library no search is made and the route is
  // dropped.
  if (d2xxRoute_->IsLibraryLoaded() && d2xxRoute_->Find(vendorId, productId, name)) {
    active_ = d2xxRoute_.get();
    return true;
  }
  d2xxRoute_.reset();
  return false;
}

bool CDW_KoltDevice_GenericFtdi::Open(const TDW_ConnectionSettings& settings) {
  ApplySettings(settings);
  if (active_ != nullptr) active_->SetLog(log_);
  if (active_ == nullptr || !active_->Open(settings)) {
    Log("Open failed");
    return false;
  }
  // Only the D2XX route gets its line set here, and only after its open succeeded, since the calls
  // act on the opened chip.
  if (active_ == d2xxRoute_.get()) SetUpD2xxLine(*active_, settings);
  return true;
}

void CDW_KoltDevice_GenericFtdi::SetUpD2xxLine(CDW_FtdiBase& route, const TDW_ConnectionSettings& settings) {
  route.SetBaudRate(settings.baudRate);
  // The settings carry the D2XX codes for size, stop bits and parity.
  route.SetDataCharacteristics(settings.dataBits, settings.stopBits, settings.parity);
  if (settings.flowControl & TDW_ConnectionSettings::kFlowDtrDsr) {
    // Each later call replaces the mode before it. With RTS/CTS and XON/XOFF both set, 0x0100 is
    // sent first and 0x0400 after it, so XON/XOFF stays in force.
    route.SetFlowControl(0x0200, settings.xonChar, settings.xoffChar);
  }
  if (settings.flowControl & TDW_ConnectionSettings::kFlowRtsCts) {
    route.SetFlowControl(0x0100, settings.xonChar, settings.xoffChar);
  }
  if (settings.flowControl & TDW_ConnectionSettings::kFlowXonXoff) {
    route.SetFlowControl(0x0400, settings.xonChar, settings.xoffChar);
  }
  route.SetTimeouts(0, 0);
}

bool CDW_KoltDevice_GenericFtdi::Close() { return active_ != nullptr && active_->Close(); }

bool CDW_KoltDevice_GenericFtdi::Write(const void* data, int length, int& written) {
  // The source is passed on before each write, so one that was set or changed after Open still
  // reaches the route.
  if (active_ != nullptr) active_->SetCancelSource(cancelSource_);
  return WriteThrough(active_, data, length, written);
}

bool CDW_KoltDevice_GenericFtdi::Read(void* buffer, int size, int& read) {
  return ReadThrough(active_, buffer, size, read);
}
