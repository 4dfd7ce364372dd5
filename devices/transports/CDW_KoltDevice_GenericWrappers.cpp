/*
 * Passes device calls on to an embedded transport object, after giving it what the wrapper holds:
 * the saved port, the log or the cancel source. The CP210x transport is a plain member with a
 * pointer that marks it as in use, the CH375 one is created on demand and deleted on Close, and
 * the libusb one lives as long as its wrapper. The parallel port keeps its settings but refuses to
 * open or move data.
 */
#include "devices/transports/CDW_KoltDevice_GenericWrappers.h"

// CP210x.

bool CDW_KoltDevice_GenericSiliconLabsCP210::Find(int vendorId, int productId, const char* name) {
  if (!chip_.Find(vendorId, productId, name)) return false;
  // The port that the search found is kept here, and Open hands it back to the chip.
  port_ = chip_.GetPort();
  active_ = &chip_;
  return true;
}

bool CDW_KoltDevice_GenericSiliconLabsCP210::Open(const TDW_ConnectionSettings& settings) {
  ApplySettings(settings);
  // Allows Open without a preceding Find, as when a saved port was set directly.
  if (active_ == nullptr) active_ = &chip_;
  if (port_.HasPath()) active_->SetPort(&port_);
  return active_->Open(settings);
}

bool CDW_KoltDevice_GenericSiliconLabsCP210::Close() {
  if (active_ != nullptr) active_->Close();
  active_ = nullptr;
  return true;
}

bool CDW_KoltDevice_GenericSiliconLabsCP210::Write(const void* data, int length, int& written) {
  // The source is renewed before each write because the holder may replace it at any time and
  // gives it only to the wrapper.
  if (active_ != nullptr) active_->SetCancelSource(cancelSource_);
  return WriteThrough(active_, data, length, written);
}

bool CDW_KoltDevice_GenericSiliconLabsCP210::Read(void* buffer, int size, int& read) {
  return ReadThrough(active_, buffer, size, read);
}

// CH375.

bool CDW_KoltDevice_GenericCh375::Find(int vendorId, int productId, const char* name) {
  if (!chip_) chip_ = std::make_unique<CDW_UsbDeviceCh375>();
  if (chip_->Find(vendorId, productId, name)) return true;
  // IsOpen tests just this pointer, so a failed search must not leave a transport behind.
  chip_.reset();
  return false;
}

bool CDW_KoltDevice_GenericCh375::Open(const TDW_ConnectionSettings& settings) {
  ApplySettings(settings);
  if (!chip_) chip_ = std::make_unique<CDW_UsbDeviceCh375>();
  if (port_.HasPath()) chip_->SetPort(&port_);
  return chip_->Open(settings);
}

bool CDW_KoltDevice_GenericCh375::Close() {
  if (chip_) chip_->Close();
  chip_.reset();
  return true;
}

bool CDW_KoltDevice_GenericCh375::Write(const void* data, int length, int& written) {
  if (chip_) chip_->SetCancelSource(cancelSource_);
  return WriteThrough(chip_.get(), data, length, written);
}

bool CDW_KoltDevice_GenericCh375::Read(void* buffer, int size, int& read) {
  return ReadThrough(chip_.get(), buffer, size, read);
}

// Plain USB and USB printer class.

bool CDW_KoltDevice_GenericLibUsb::Find(int vendorId, int productId, const char*) {
  usb_.SetLog(log_);
  return usb_.Find(vendorId, productId, "");
}

bool CDW_KoltDevice_GenericLibUsb::OpenWithTimeouts(const TDW_ConnectionSettings& settings, int readMs,
                                                    int writeMs) {
  ApplySettings(settings);
  // Repeated from Find because the holder may have received another log since, and a search need
  // not have run.
  usb_.SetLog(log_);
  usb_.SetTimeouts(readMs, writeMs);
  return usb_.Open(settings);
}

bool CDW_KoltDevice_GenericLibUsb::Close() {
  usb_.Close();
  return true;
}

bool CDW_KoltDevice_GenericLibUsb::Write(const void* data, int length, int& written) {
  return usb_.Write(data, length, written);
}

bool CDW_KoltDevice_GenericLibUsb::Read(void* buffer, int size, int& read) {
  return usb_.Read(buffer, size, read);
}

// Parallel port.

bool CDW_KoltDevice_GenericLptIO::Open(const TDW_ConnectionSettings& settings) {
  ApplySettings(settings);
  return false;
}

bool CDW_KoltDevice_GenericLptIO::Write(const void*, int, int& written) {
  written = 0;
  return false;
}

bool CDW_KoltDevice_GenericLptIO::Read(void*, int, int& read) {
  read = 0;
  return false;
}
