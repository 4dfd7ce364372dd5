// The abstract transport: one way of reaching a cutter or engraver (serial port, FTDI, CP210x,
// CH375, libusb, TCP, printer queue, ...). The connection holder creates transports and talks to
// them only through this interface.
//
// Ownership: the creator owns a transport and deletes it through the virtual destructor; a
// transport owns its texts and library handles and closes them in its destructor. Deleting an
// open transport closes it; Close on a transport that is not open answers true.
// Threading: one thread at a time (the send worker, or the main thread for control dialogs and
// port lists); nothing locks.
// Errors: every operation answers false on failure; nothing throws. Messages go to the log only
// when one is set.
#pragma once

#include <atomic>
#include <cstdint>

#include "devices/transports/BoundedWrite.h"
#include "devices/transports/TDW_ConnectionSettings.h"
#include "devices/transports/TDW_DevicePort.h"

class TDW_LogFile;

class CDW_Device {
 public:
  // What a driver gathers into one Write when it sends a job.
  static constexpr int kDefaultWriteChunkSize = 4096;

  CDW_Device() = default;
  CDW_Device(const CDW_Device&) = delete;
  CDW_Device& operator=(const CDW_Device&) = delete;
  virtual ~CDW_Device() = default;

  // Searches the machine by USB ids and/or a name (empty: any); on success the port record holds
  // what the route knows of it.
  virtual bool Find(int vendorId, int productId, const char* name) = 0;
  // Opens with the line options; most transports keep a copy of them.
  virtual bool Open(const TDW_ConnectionSettings& settings) = 0;
  // Copies every field into the transport's settings; true.
  virtual bool ApplySettings(const TDW_ConnectionSettings& settings);
  virtual bool Close() = 0;
  virtual bool IsReady();
  // Writes `length` bytes; `written` gets the count that went out. True only when all of them
  // did, unless a transport documents otherwise.
  virtual bool Write(const void* data, int length, int& written) = 0;
  // Reads up to `size` bytes; `read` gets the count read.
  virtual bool Read(void* buffer, int size, int& read) = 0;
  // The size in bytes of the writes this transport takes best (its packet or chunk size).
  virtual int GetWriteChunkSize() const { return kDefaultWriteChunkSize; }
  // Stores the log (not owned; null turns logging off) and returns it.
  virtual TDW_LogFile* SetLog(TDW_LogFile* log);
  // Copies the record; null resets the port keeping its type.
  virtual void SetPort(const TDW_DevicePort* port);
  // A new[] copy (the caller deletes it as an array) with ASCII upper case lowered and every other
  // byte unchanged.
  virtual char* LowerCaseCopy(const char* text);

  static void SleepMs(int milliseconds);

  // Asks a write running on another thread to give up at its next look (safe from any thread);
  // the request holds until ClearCancel. Wrappers pass it on to their inner transport.
  virtual void Cancel() { cancelled_.store(true, std::memory_order_release); }
  virtual void ClearCancel() { cancelled_.store(false, std::memory_order_release); }
  // A flag outside the transport (not owned; null for none) that ends writes the same way.
  virtual void SetCancelSource(const std::atomic<bool>* source) { cancelSource_ = source; }
  bool IsCancelled() const { return GetCancelFlags().Raised(); }
  kolt_transport::CancelFlags GetCancelFlags() const { return {&cancelled_, cancelSource_}; }
  // How long one write attempt of a descriptor transport waits for the line to take data.
  void SetWriteAttemptMs(int milliseconds) { writeAttemptMs_ = milliseconds; }
  int GetWriteAttemptMs() const { return writeAttemptMs_; }

  // The longest wait of one write attempt unless set otherwise.
  static constexpr int kDefaultWriteAttemptMs = 1000;

  const TDW_DevicePort& GetPort() const { return port_; }
  TDW_DevicePort& GetPortRecord() { return port_; }
  const TDW_ConnectionSettings& GetSettings() const { return settings_; }
  TDW_LogFile* GetLog() const { return log_; }
  std::int32_t GetLastStatus() const { return lastStatus_; }

 protected:
  // Writes a line to the log when one is set.
  void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Adds a line to the log's pending text when one is set.
  void LogPending(const char* format, ...) __attribute__((format(printf, 2, 3)));

  std::int32_t lastStatus_ = 0;  // the library's result of the last transfer (libusb routes)
  TDW_DevicePort port_;
  TDW_LogFile* log_ = nullptr;
  TDW_ConnectionSettings settings_;
  std::atomic<bool> cancelled_{false};
  const std::atomic<bool>* cancelSource_ = nullptr;
  int writeAttemptMs_ = kDefaultWriteAttemptMs;
};

// Write and Read through a transport that may be missing (a wrapper's inner transport, a holder's
// current device): the count starts at 0, and without a transport the answer is false.
bool WriteThrough(CDW_Device* device, const void* data, int length, int& written);
bool ReadThrough(CDW_Device* device, void* buffer, int size, int& read);
