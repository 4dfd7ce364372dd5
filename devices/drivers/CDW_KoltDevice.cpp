/*
 * Carries what the machine drivers share: taking over a job, opening and closing the connection,
 * and writing bytes to an output file or through the holder. SendJob only stores the job and picks
 * the cutter, while SendJobDirect runs a whole send, from opening the connection through
 * RenderCommandList to Cleanup. Job bytes pass from QueueBytes to WriteBytes, gathered into chunks
 * between BeginBatchedWrites and EndBatchedWrites. The shared error field links these steps: once
 * it is set, queued output stops, and the result of a direct send is read from it. The offsets at
 * the end belong to the process, not to a driver object.
 */
#include "devices/drivers/CDW_KoltDevice.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "devices/drivers/CDW_KoltProgress.h"
#include "devices/transports/CDW_KoltDevice_GenericAirPrint.h"
#include "devices/transports/CDW_KoltDevice_GenericLocalNetwork.h"
#include "devices/transports/CDW_KoltDevice_GenericPrinterRaw.h"
#include "devices/transports/CDW_KoltUsb_Base.h"

void SleepMilliseconds(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The subclass part is already destroyed here, so an overriding Cleanup can no longer run. A
// subclass must release what it owns itself in its own destructor.
CDW_KoltDevice::~CDW_KoltDevice() { CDW_KoltDevice::Cleanup(); }

void CDW_KoltDevice::Settle(int milliseconds) { SleepMilliseconds(milliseconds); }

void CDW_KoltDevice::SetMessage(int id) {
  if (progress) progress->SetStatusTextById(id);
}

bool CDW_KoltDevice::SetCutMode(int mode) {
  if (CDW_KoltCutterSettings* settings = GetSettings()) settings->cutMode = mode;
  return true;
}

// Leaves error untouched unless closing the output file fails, so a caller can still read the
// outcome of the send afterwards.
bool CDW_KoltDevice::Cleanup() {
  queued_.clear();  // a job that ended early leaves its rest unsent
  chunkSize_ = 0;
  builder.reset();
  CloseTransport();
  rendering = false;
  open = false;
  CloseOutputFile();
  outputPath.reset();
  networkPort = false;
  networkDevice = nullptr;
  printerQueue = nullptr;
  directList.reset();
  return true;
}

bool CDW_KoltDevice::Pause() {
  paused = true;
  return true;
}

bool CDW_KoltDevice::Resume() {
  paused = false;
  return true;
}

// Refreshes the networkPort flag from the model's current port type. Without a model it answers
// false and leaves the flag as it was.
bool CDW_KoltDevice::IsNetworkPort() {
  CDW_KoltCutterSettings* settings = GetSettings();
  if (!settings) return false;
  networkPort = settings->currentPortType == kPortLocalNet;
  return networkPort;
}

bool CDW_KoltDevice::WaitUntilDone() {
  if (networkDevice) {
    // A program on the local network gets the whole session; a print server collects the job.
    if (auto* localNetwork = dynamic_cast<CDW_KoltDevice_GenericLocalNetwork*>(networkDevice))
      return localNetwork->FinishJob();
    // Any other kind of network device has no job to finish, so the answer is false.
    auto* printServer = dynamic_cast<CDW_KoltDevice_GenericAirPrint*>(networkDevice);
    return printServer != nullptr && printServer->FinishJob();
  }
  if (printerQueue) return printerQueue->SubmitJob();
  return false;
}

// The printer queue is noted only if it already holds a job, so this has to run once the
// connection is open. Without a holder only the network device is noted.
void CDW_KoltDevice::NoteJobDevices(CDW_Device* network) {
  networkDevice = network;
  printerQueue = nullptr;
  if (!holder) return;
  auto* queue = dynamic_cast<CDW_KoltDevice_GenericPrinterRaw*>(holder->GetDevice(CDW_KoltUsb_Base::kKindPrinterRaw));
  if (queue && queue->HasQueueJob()) printerQueue = queue;
}

// The gathered bytes go out first, because a job submitted before that would lack its end. After
// an earlier error the collected job is not submitted at all.
void CDW_KoltDevice::FinishCollectedJob() {
  EndBatchedWrites();
  if (error != kErrorNone || (!networkDevice && !printerQueue)) return;
  if (WaitUntilDone()) return;
  // WaitUntilDone prefers the network device, so a refusal by the queue can be the reason only
  // when there is none. The early return above guarantees that printerQueue is set in that case.
  error = !networkDevice && printerQueue->QueueRefused() ? kErrorQueueRefused : kErrorWriteFailed;
}

bool CDW_KoltDevice::CloseTransport() {
  if (holder) holder->Close();
  return true;
}

bool CDW_KoltDevice::OpenForControl(TDW_KoltDocument* doc, int ownerValue) {
  (void)doc;
  (void)ownerValue;
  return false;
}

bool CDW_KoltDevice::SendRaw(const void* data, int length, CDW_KoltProgress* receiver) {
  (void)data;
  (void)length;
  (void)receiver;
  return false;
}

// True means that the job is complete and a cutter was found; nothing has been sent yet.
bool CDW_KoltDevice::SendJob(CDW_KoltCutterSettings* settings, CDW_KoltProgress* receiver) {
  rendering = false;
  document = settings ? settings->jobDocument : nullptr;
  colourJob = settings ? settings->jobColorJob : nullptr;
  jobList = settings ? settings->jobList : nullptr;
  progress = receiver;
  error = kErrorNone;
  directList.reset();
  if (!document || !colourJob) {
    error = kErrorIncompleteJob;
    return false;
  }
  cutter = GetCurrentCutter();
  return cutter != nullptr;
}

bool CDW_KoltDevice::SendJobDirect(CDW_KoltCutterSettings* settings, CDW_KoltProgress* receiver) {
  rendering = false;
  document = settings ? settings->jobDocument : nullptr;
  colourJob = settings ? settings->jobColorJob : nullptr;
  jobList = settings ? settings->jobList : nullptr;
  progress = receiver;
  error = kErrorNone;
  // The driver owns the direct list from here on and frees it in Cleanup.
  directList.reset(settings ? settings->directJob : nullptr);
  // The settings must let go of the list, or they would keep a pointer to an object that this
  // driver deletes.
  if (settings) settings->directJob = nullptr;
  if (!holder || !document || !directList) {
    error = kErrorIncompleteJob;
    return false;
  }
  // GetSettings reads through cutter, so this must be set before the connection settings are
  // fetched below.
  cutter = directList->cutter;
  if (!cutter) return false;
  SetMessage(kMessagePreparing);
  if (!open) {
    // The base IsPresent answers false, so a driver has to override it to get past this point.
    if (!IsPresent()) {
      error = kErrorNoMachine;
      return false;
    }
    PrepareOpen();
    CDW_KoltCutterSettings* model = GetSettings();
    if (!model || !holder->Open(model->connection)) {
      error = kErrorNoMachine;
      return false;
    }
    open = true;
  }
  SetMessage(kMessageSending);
  if (progress) progress->SetSendFlag(true);
  RenderCommandList(receiver);
  // Runs before the result is taken, so that a failed close of the output file also makes the send
  // fail.
  Cleanup();
  return error == kErrorNone;
}

void CDW_KoltDevice::SetOutputFile(const CDW_FilePath* path) {
  if (!path) {
    outputPath.reset();
    return;
  }
  if (!outputPath) outputPath = std::make_unique<CDW_FilePath>();
  outputPath->Assign(*path);
}

bool CDW_KoltDevice::SenseRegMarks(CDW_KoltRegMarksBase* marks) {
  (void)marks;
  return false;
}

// Offsets are taken off in device units, before the conversion. Dividing by 96 turns design units
// into inches: 48 becomes 0.5. Without a cutter both results are 0.
void CDW_KoltDevice::GetHeadPosition(double* x, double* y) {
  double hx = headX;
  double hy = headY;
  CDW_KoltCutterSettings* settings = GetSettings();
  if (settings) {
    if (laserPointerMode) {
      hx -= settings->laserOffsetX;
      hy -= settings->laserOffsetY;
    }
    hx -= settings->originOffsetX;
    hy -= settings->originOffsetY;
  }
  *x = cutter ? cutter->DeviceToDesignX(hx) / 96 : 0;
  *y = cutter ? cutter->DeviceToDesignY(hy) / 96 : 0;
}

bool CDW_KoltDevice::TestConnection(TDW_KoltDocument* doc) {
  (void)doc;
  return false;
}

CDW_KoltDevice::ConnectionProbe CDW_KoltDevice::ProbeConnection(TDW_KoltDocument* doc, std::string& answer) {
  answer.clear();
  return TestConnection(doc) ? kProbeSent : kProbeNotFound;
}

bool CDW_KoltDevice::TestCut(TDW_KoltDocument* doc) {
  (void)doc;
  return false;
}

bool CDW_KoltDevice::LoadFirmwareFile(const CDW_FilePath& path) {
  (void)path;
  return false;
}

bool CDW_KoltDevice::SendFirmware() { return false; }

bool CDW_KoltDevice::OnPathStart(int value) {
  (void)value;
  return false;
}

bool CDW_KoltDevice::OnPathEnd(int value) {
  (void)value;
  return false;
}

bool CDW_KoltDevice::RenderCommandList(CDW_KoltProgress* receiver) {
  (void)receiver;
  return false;
}

void CDW_KoltDevice::AddHeadOffset(int* x, int* y) const {
  *x += originX;
  *x += copyX;
  *y += originY;
  *y += copyY;
}

bool CDW_KoltDevice::WriteBytes(const char* data, size_t length, int* written) {
  // Set first, so that every early return reports a defined count.
  if (written) *written = 0;
  if (length == 0) return true;
  if (outputFile) {
    size_t put = std::fwrite(data, 1, length, outputFile);
    if (written) *written = static_cast<int>(put);
    if (put != length) {
      error = kErrorWriteFailed;
      return false;
    }
    return true;
  }
  // The transport takes an int length, and the upper limit keeps the cast below from overflowing.
  if (!holder || !holder->IsOpen() || length > 0x7FFFFFFF) {
    error = kErrorWriteFailed;
    return false;
  }
  int put = 0;
  // A machine that stops taking data must not outlast the user's cancel; the progress receiver
  // is the caller's, so the transport holds it only while it writes.
  holder->SetCancelSource(progress ? progress->GetCancelFlag() : nullptr);
  bool ok = holder->Write(data, static_cast<int>(length), put);
  holder->SetCancelSource(nullptr);
  if (written) *written = put;
  // A short write counts as a failure even if the transport reports success, for example 100 bytes
  // taken out of 256.
  if (!ok || put != static_cast<int>(length)) {
    // A write that the user's cancel ended is a cancelled send, not a fault of the line.
    if (progress && progress->IsCancelled()) return false;
    error = kErrorWriteFailed;
    return false;
  }
  return true;
}

void CDW_KoltDevice::CloseOutputFile() {
  if (!outputFile) return;
  bool flushed = std::fflush(outputFile) == 0;
  // fclose is called even after a failed flush, and the handle is dropped either way, because a
  // FILE must not be used again after fclose.
  bool closed = std::fclose(outputFile) == 0;
  outputFile = nullptr;
  if (!flushed || !closed) error = kErrorWriteFailed;
}

// The output file must be open before this call, since it decides which chunk size applies. A size
// of zero or less becomes 1, because chunkSize_ 0 means that no batch is open.
void CDW_KoltDevice::BeginBatchedWrites() {
  int chunk = !outputFile && holder ? holder->GetWriteChunkSize() : CDW_Device::kDefaultWriteChunkSize;
  chunkSize_ = static_cast<size_t>(chunk > 0 ? chunk : 1);
  queued_.clear();
  queued_.reserve(chunkSize_);
}

// With a chunk size of 64, 10 bytes gathered and 150 arriving, 54 bytes complete the first chunk,
// one chunk of 64 is written straight from data and 32 bytes stay queued.
bool CDW_KoltDevice::QueueBytes(const char* data, size_t length) {
  if (error != kErrorNone) return false;
  if (chunkSize_ == 0) return WriteBytes(data, length);
  // Fill the gathered chunk first, then whole chunks straight from the data, then keep the rest.
  if (!queued_.empty() || length < chunkSize_) {
    size_t take = std::min(length, chunkSize_ - queued_.size());
    queued_.append(data, take);
    data += take;
    length -= take;
    // True here means accepted, not yet written; a write failure may show only in a later call.
    if (queued_.size() < chunkSize_) return true;
    bool ok = WriteBytes(queued_.data(), queued_.size());
    queued_.clear();
    if (!ok) return false;
  }
  while (length >= chunkSize_) {
    if (!WriteBytes(data, chunkSize_)) return false;
    data += chunkSize_;
    length -= chunkSize_;
  }
  // Less than a chunk is left, so queued_ stays shorter than chunkSize_ between calls. The
  // subtraction above relies on that.
  queued_.append(data, length);
  return true;
}

// After an error the gathered bytes are dropped instead of written, so no later part of the job
// follows a gap.
bool CDW_KoltDevice::WriteQueuedBytes() {
  if (queued_.empty()) return error == kErrorNone;
  bool ok = error == kErrorNone && WriteBytes(queued_.data(), queued_.size());
  queued_.clear();
  return ok;
}

bool CDW_KoltDevice::EndBatchedWrites() {
  bool ok = WriteQueuedBytes();
  chunkSize_ = 0;
  return ok;
}

int CDW_KoltDevice::GetJogStep(int kind) {
  CDW_KoltCutterSettings* settings = GetSettings();
  if (kind < 0 || kind > 4 || !settings) return 1;
  return settings->jogSteps[kind];
}

namespace {

struct TDW_DeviceOffsets {
  int originX = 0, originY = 0;
  int laserX = 0, laserY = 0;
};

// Built on first use with all offsets 0, so it does not depend on the initialisation order of
// other static objects.
TDW_DeviceOffsets& DeviceOffsets() {
  static TDW_DeviceOffsets offsets;
  return offsets;
}

}  // namespace

void SetDeviceOriginOffsetX(int value) { DeviceOffsets().originX = value; }
void SetDeviceOriginOffsetY(int value) { DeviceOffsets().originY = value; }
void SetDeviceLaserOffsetX(int value) { DeviceOffsets().laserX = value; }
void SetDeviceLaserOffsetY(int value) { DeviceOffsets().laserY = value; }
int GetDeviceOriginOffsetX() { return DeviceOffsets().originX; }
int GetDeviceOriginOffsetY() { return DeviceOffsets().originY; }
int GetDeviceLaserOffsetX() { return DeviceOffsets().laserX; }
int GetDeviceLaserOffsetY() { return DeviceOffsets().laserY; }
