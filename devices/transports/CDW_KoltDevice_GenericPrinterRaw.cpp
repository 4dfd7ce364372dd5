/*
 * Delivers a job either to a printer queue, by way of a temporary file, or straight to a USB
 * device. Open chooses by port number, and from then on a set jobPath_ marks queue mode for Write,
 * Read and CloseJob. A queue job runs through Open, Write, SubmitJob and Close, and the file must
 * stay in place until SubmitJob has handed it to lp.
 */
#include "devices/transports/CDW_KoltDevice_GenericPrinterRaw.h"

#include "platform/ProcessSpawn.h"

namespace {

constexpr const char* kJobFileName = "_ctdata.txt";

}  // namespace

CDW_KoltDevice_GenericPrinterRaw::CDW_KoltDevice_GenericPrinterRaw(CDW_KoltCutter* cutter)
    : CDW_KoltDevice_GenericBase(cutter) {}

CDW_KoltDevice_GenericPrinterRaw::~CDW_KoltDevice_GenericPrinterRaw() { CloseJob(); }

bool CDW_KoltDevice_GenericPrinterRaw::Find(int vendorId, int productId, const char*) {
  usb_.SetLog(log_);
  return usb_.Find(vendorId, productId, "");
}

bool CDW_KoltDevice_GenericPrinterRaw::ApplySettings(const TDW_ConnectionSettings& settings) {
  settings_ = settings;
  return true;
}

bool CDW_KoltDevice_GenericPrinterRaw::IsQueueNameSafe() const {
  // A name that starts with '-' would read as an option of lp.
  return port_.HasPath() && port_.path.c_str()[0] != '-';
}

bool CDW_KoltDevice_GenericPrinterRaw::Open(const TDW_ConnectionSettings& settings) {
  Log("Opening: %s", secondText_.c_str());
  ApplySettings(settings);
  if (port_.port != kPrinterQueuePortNumber) {
    usb_.SetLog(log_);
    usb_.SetTimeouts(500, 0);
    return usb_.Open(settings);
  }
  // Ends an earlier queue job and deletes its file before a new one is made.
  CloseJob();
  if (!IsQueueNameSafe()) return false;
  auto path = std::make_unique<CDW_FilePath>();
  if (!path->SetToTemporaryItem(kJobFileName, false)) return false;
  path->CreateFile(nullptr, true);
  jobFile_ = OpenFile(*path, "w");
  if (jobFile_ == nullptr) {
    path->DeleteFile(false);
    return false;
  }
  // Set only once the file is open, so a failed Open never leaves the object in queue mode.
  jobPath_ = std::move(path);
  return true;
}

bool CDW_KoltDevice_GenericPrinterRaw::Write(const void* data, int length, int& written) {
  written = 0;
  if (jobPath_ == nullptr) return usb_.Write(data, length, written);
  if (jobFile_ == nullptr || length < 0) return false;
  const std::size_t count = std::fwrite(data, 1, static_cast<std::size_t>(length), jobFile_);
  // The count is reported on a short write too: if 60 of 100 bytes are stored, written is 60 and
  // the result is false.
  written = static_cast<int>(count);
  return count == static_cast<std::size_t>(length) && std::ferror(jobFile_) == 0;
}

bool CDW_KoltDevice_GenericPrinterRaw::Read(void* buffer, int size, int& read) {
  read = 0;
  if (jobPath_ != nullptr) return true;
  return usb_.Read(buffer, size, read);
}

bool CDW_KoltDevice_GenericPrinterRaw::SubmitJob() {
  queueRefused_ = false;
  bool stored = true;
  if (jobFile_ != nullptr) {
    // Closing flushes the buffered bytes, so lp reads the whole job, and a full disk may show only
    // here. With jobFile_ null but jobPath_ still set, later writes are refused.
    stored = std::fclose(jobFile_) == 0;
    jobFile_ = nullptr;
  }
  if (jobPath_ == nullptr || !jobPath_->Exists() || !stored || !IsQueueNameSafe()) return false;
  kolt::platform::ProcessResult result;
  // Set both when lp cannot be run and when it exits non-zero; the earlier return leaves it false,
  // so a missing file or bad name is not taken for a refusal.
  queueRefused_ = !kolt::platform::RunProcess({"lp", "-d", port_.path.c_str(), "-o", "raw", "--",
                                               jobPath_->GetPosixText()},
                                              result) ||
                  result.exitStatus != 0;
  return !queueRefused_;
}

bool CDW_KoltDevice_GenericPrinterRaw::CloseJob() {
  if (jobPath_ != nullptr) {
    if (jobFile_ != nullptr) std::fclose(jobFile_);
    jobFile_ = nullptr;
    // The file is closed before it is deleted, and resetting the path afterwards ends queue mode.
    jobPath_->DeleteFile(false);
    jobPath_.reset();
  } else {
    usb_.Close();
  }
  return true;
}
