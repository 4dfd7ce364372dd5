/*
 * Supplies the shared base of the transports: it keeps copies of the settings and the port record,
 * borrows the log and forwards formatted messages to it. The two free functions let callers write
 * and read without first testing whether a device exists.
 */
#include "devices/transports/CDW_Device.h"

#include <cctype>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <string>
#include <thread>

#include "devices/transports/TDW_LogFile.h"

bool CDW_Device::ApplySettings(const TDW_ConnectionSettings& settings) {
  settings_ = settings;
  return true;
}

bool CDW_Device::IsReady() { return true; }

TDW_LogFile* CDW_Device::SetLog(TDW_LogFile* log) {
  log_ = log;
  return log;
}

void CDW_Device::SetPort(const TDW_DevicePort* port) {
  if (port != nullptr) {
    port_ = *port;
  } else {
    port_.Reset(0xFFFF);
  }
}

char* CDW_Device::LowerCaseCopy(const char* text) {
  // Null becomes an empty text, so the caller still gets an array to delete.
  if (text == nullptr) text = "";
  const std::size_t length = std::strlen(text);
  char* copy = new char[length + 1];
  for (std::size_t i = 0; i < length; ++i) {
    // Unsigned, so bytes above 127 fall outside A to Z and UTF-8 text stays whole; 'D' becomes 68
    // - 65 + 97 = 100, which is 'd'.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    copy[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
  }
  copy[length] = '\0';
  return copy;
}

void CDW_Device::SleepMs(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void CDW_Device::Log(const char* format, ...) {
  if (log_ == nullptr) return;
  va_list args;
  va_start(args, format);
  log_->WriteArgs(format, args);
  va_end(args);
}

void CDW_Device::LogPending(const char* format, ...) {
  if (log_ == nullptr) return;
  va_list args;
  va_start(args, format);
  log_->AppendArgs(format, args);
  va_end(args);
}

bool WriteThrough(CDW_Device* device, const void* data, int length, int& written) {
  // Zeroed before the test, so a missing device still leaves a defined count.
  written = 0;
  return device != nullptr && device->Write(data, length, written);
}

bool ReadThrough(CDW_Device* device, void* buffer, int size, int& read) {
  read = 0;
  return device != nullptr && device->Read(buffer, size, read);
}
