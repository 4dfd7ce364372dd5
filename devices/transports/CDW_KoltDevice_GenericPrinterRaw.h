// Port type printer. A printer-queue record (port 999) collects the job in "_ctdata.txt" in the
// user's temporary folder and hands it to the queue with `lp` at the end of the job, as a raw job:
// the queue's driver would otherwise take the machine's commands for text and print them. Any
// other port number goes to the USB device through libusb.
#pragma once

#include <cstdio>
#include <memory>

#include "base/CDW_FilePath.h"
#include "devices/transports/CDW_DeviceLibUsb.h"
#include "devices/transports/CDW_KoltDevice_GenericBase.h"

class CDW_KoltDevice_GenericPrinterRaw : public CDW_KoltDevice_GenericBase {
 public:
  explicit CDW_KoltDevice_GenericPrinterRaw(CDW_KoltCutter* cutter);
  ~CDW_KoltDevice_GenericPrinterRaw() override;

  // The libusb search by ids only.
  bool Find(int vendorId, int productId, const char* name) override;
  bool ApplySettings(const TDW_ConnectionSettings& settings) override;
  // Queue: creates the job file (false when it cannot be made, or when the queue name is empty
  // or starts with '-'). USB: opens the device.
  bool Open(const TDW_ConnectionSettings& settings) override;
  // Ends a queue job (deleting the job file) or closes the USB device; true.
  bool Close() override { return CloseJob(); }
  // Queue: appends to the job file; false when not every byte was stored.
  bool Write(const void* data, int length, int& written) override;
  // Queue: nothing to read, true. USB: the device's answer.
  bool Read(void* buffer, int size, int& read) override;

  // Hands the finished job file to the queue unchanged: `lp -d <queue> -o raw -- <file>`, no shell.
  // False when there is no job file, the queue name is unsafe, lp cannot run or lp refuses the job
  // (non-zero exit, as for a queue that takes no raw jobs); QueueRefused tells the last two apart.
  bool SubmitJob();
  bool QueueRefused() const { return queueRefused_; }
  bool CloseJob();

  bool HasQueueJob() const { return jobPath_ != nullptr; }
  // The job file's path, or null without a queue job. Borrowed.
  const CDW_FilePath* GetJobPath() const { return jobPath_.get(); }

 private:
  bool IsQueueNameSafe() const;

  CDW_String firstText_;
  CDW_String secondText_;
  CDW_DeviceLibUsb usb_;
  std::unique_ptr<CDW_FilePath> jobPath_;
  FILE* jobFile_ = nullptr;
  bool queueRefused_ = false;
};
