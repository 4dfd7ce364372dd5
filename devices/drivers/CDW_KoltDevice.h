// The base of every machine driver. A driver object lives for one send or one period of live
// control: the cutter model creates it, a front end hands it a job and a progress receiver on a
// worker thread (SendJob, SendJobDirect) or the controller dialogs jog the head with it. It holds
// what every driver shares (the model, the job, the connection holder, the command builder, the
// output file, origin and copy offsets, flags); the subclasses produce the bytes.
//
// Results: operations return true on success; on failure the reason is left in `error` for the
// front end (kError... codes). A driver object is used by one thread at a time and is not locked;
// only the progress receiver is shared with the main thread.
//
// Ownership: the builder, the output path, the output file and the direct command list are owned;
// the cutter, document, colour job, job list, holder, progress receiver, log and network device are
// borrowed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "base/CDW_FilePath.h"
#include "devices/drivers/CDW_KoltCommandBuilderBase.h"
#include "devices/drivers/CDW_KoltCutterModel.h"

class CDW_Device;
class CDW_KoltDevice_GenericPrinterRaw;
class CDW_KoltProgress;
class CDW_KoltRegMarksBase;
class CDW_KoltUsb_Base;
class TDW_LogFile;

class CDW_KoltDevice {
 public:
  enum Error : std::int32_t {
    kErrorNone = 0,
    kErrorIncompleteJob = 1,  // the job request lacks the document, colour job, direct list or holder
    kErrorNoMachine = 19,     // machine not found or connection not opened
    kErrorWriteFailed = 20,   // a write failed or fell short, or the output was closed
    kErrorQueueRefused = 27,  // the print queue the job was handed to did not take it
  };
  // Progress message ids.
  enum : int { kMessagePreparing = 1000, kMessageSending = 1003, kMessageWritingFile = 1244 };

  CDW_KoltCutter* cutter = nullptr;
  std::int32_t owner = 0;
  CDW_KoltProgress* progress = nullptr;
  TDW_KoltDocument* document = nullptr;
  TDW_CutColorJob* colourJob = nullptr;
  TDW_CutJobList* jobList = nullptr;
  std::unique_ptr<TDW_DirectCommandList> directList;
  std::int32_t baud = 9600;
  CDW_KoltUsb_Base* holder = nullptr;
  std::unique_ptr<CDW_KoltCommandBuilderBase> builder;
  std::unique_ptr<CDW_FilePath> outputPath;  // when set the job goes to a file
  FILE* outputFile = nullptr;
  std::int32_t originX = 0, originY = 0;        // added to every point
  std::int32_t requestedX = 0, requestedY = 0;  // last point given to PenUp / PenDown, before offsets
  std::int32_t headX = 0, headY = 0;            // as last reported by the machine
  std::int32_t copyX = 0, copyY = 0;
  std::int32_t copyStepX = 0, copyStepY = 0;
  std::int32_t copiesAlongY = 1, copiesAlongX = 1;
  std::int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;  // extents of the pen-down points
  std::int32_t error = kErrorNone;
  std::int32_t speed = 1;       // of tool 0, as the dialects send it
  std::int32_t force = 1;
  std::int32_t scoreForce = 1;  // for score actions
  bool rendering = false;
  bool open = false;
  bool regMarkMode = false;
  bool blackoutMode = false;
  bool laserPointerMode = false;
  bool paused = false;
  bool pierce = false;
  bool jogging = false;
  bool networkPort = false;
  bool senseRegMarks = false;  // the next send starts by sensing the registration marks
  CDW_Device* networkDevice = nullptr;  // local network or print server of the opened connection
  CDW_KoltDevice_GenericPrinterRaw* printerQueue = nullptr;  // printer-queue job of the connection
  TDW_LogFile* log = nullptr;

  CDW_KoltDevice() = default;
  CDW_KoltDevice(const CDW_KoltDevice&) = delete;
  CDW_KoltDevice& operator=(const CDW_KoltDevice&) = delete;
  virtual ~CDW_KoltDevice();

  // Stores the mode as the model's cutMode (0 as placed, 1 origin, 2 centred).
  virtual bool SetCutMode(int mode);
  virtual bool CanSend() { return true; }
  // Frees the builder, closes the connection and the output file, forgets the output path and the
  // direct list. Safe to call more than once.
  virtual bool Cleanup();
  virtual bool Pause();
  virtual bool Resume();
  virtual bool IsPresent() { return false; }
  virtual void BeginJog() {}
  virtual void EndJog(int flags) { (void)flags; }
  virtual bool IsNetworkPort();
  // Finishes a job that the connection only collected: a print server's job is sent, a
  // printer-queue job handed to the queue. False when there is nothing to finish (USB, serial) or
  // finishing failed.
  virtual bool WaitUntilDone();
  virtual bool CloseTransport();
  virtual void SetJobOwner(int value) { owner = value; }
  virtual void SetProgress(CDW_KoltProgress* receiver) { progress = receiver; }
  virtual bool OpenForControl(TDW_KoltDocument* doc, int ownerValue);
  // The main window's three device commands, run on a worker after OpenForControl. No machine of
  // this system has them: they send nothing and answer false.
  virtual bool ControlOperation0() { return false; }
  virtual bool ControlOperation1() { return false; }
  virtual bool ControlOperation2() { return false; }
  virtual bool SendRaw(const void* data, int length, CDW_KoltProgress* receiver);
  virtual bool SendJob(CDW_KoltCutterSettings* settings, CDW_KoltProgress* receiver);
  virtual bool SendJobDirect(CDW_KoltCutterSettings* settings, CDW_KoltProgress* receiver);
  virtual void SetRegMarkMode(bool on) { regMarkMode = on; }
  virtual bool GetRegMarkMode() const { return regMarkMode; }
  virtual void SetBlackoutMode(bool on) { blackoutMode = on; }
  virtual bool GetBlackoutMode() const { return blackoutMode; }
  // With a path (no extension; the dialect adds it) the job goes to a file; null goes back to the
  // machine.
  virtual void SetOutputFile(const CDW_FilePath* path);
  virtual const CDW_FilePath* GetOutputFile() const { return outputPath.get(); }
  virtual bool SenseRegMarks(CDW_KoltRegMarksBase* marks);
  // Head position in inches (laser-pointer and origin offsets taken off).
  virtual void GetHeadPosition(double* x, double* y);
  virtual bool TestConnection(TDW_KoltDocument* doc);
  // What the Test Connection command learns of the machine.
  enum ConnectionProbe : std::int32_t {
    kProbeNotFound = 0,  // no machine, or its connection did not open
    kProbeNoAnswer = 1,  // the connection opened, but nothing came back in time
    kProbeAnswered = 2,  // the machine answered the model's test exchange
    kProbeSent = 3,      // the model has no exchange: its test stream went out
  };
  // Opens the machine, runs the model's test exchange and lets the connection go again, all
  // within a few seconds; answer gets the machine's reply (printable text, may be empty). A model
  // without an exchange of its own sends its TestConnection stream.
  virtual ConnectionProbe ProbeConnection(TDW_KoltDocument* doc, std::string& answer);
  virtual bool TestCut(TDW_KoltDocument* doc);
  virtual bool LoadFirmwareFile(const CDW_FilePath& path);
  virtual bool SendFirmware();
  virtual bool OnPathStart(int value);
  virtual bool OnPathEnd(int value);
  virtual bool ResetOrigin() { return false; }

  // Live control. The jog moves add or take the jog step of a step kind (GetJogStep) to the head
  // position (requestedX, requestedY) and move the head there; left and right on a pad move the
  // device's y axis, up and down its x axis. Drivers without live control move nothing.
  virtual void JogYMinus(int stepKind) { (void)stepKind; }
  virtual void JogYPlus(int stepKind) { (void)stepKind; }
  virtual void JogXMinus(int stepKind) { (void)stepKind; }
  virtual void JogXPlus(int stepKind) { (void)stepKind; }
  // The model's stored jog distance of kinds 0..4 (device units); 1 for any other kind or without
  // a model.
  virtual int GetJogStep(int kind);
  virtual void SetOrigin(int x, int y) {
    (void)x;
    (void)y;
  }
  virtual double UnitsPerInch() { return 1016.0; }
  // No machine of this system moves to an absolute point or reports on its own: both do nothing.
  virtual void MoveHeadTo(int x, int y) {
    (void)x;
    (void)y;
  }
  virtual void Poll() {}
  // Positions of marks a machine sensed, read back into the set; no machine here reports them.
  virtual bool ReadSensedRegMarks(CDW_KoltRegMarksBase* marks) {
    (void)marks;
    return false;
  }
  // Whether the next send starts by sensing the registration marks (SenseRegMarks).
  virtual void SetSenseRegMarks(bool on) { senseRegMarks = on; }
  virtual bool GetSenseRegMarks() const { return senseRegMarks; }

  // Tool change in the holder. Only a driver whose machine changes tools answers true from
  // SupportsToolChange; callers must not call the three moves otherwise. None of the drivers here
  // supports it: the moves send nothing and answer false.
  virtual bool SupportsToolChange() const { return false; }
  // Selects the tool of the side (1 right holder, otherwise left) and brings it to the change
  // position.
  virtual bool BringToolToChangePosition(int side) {
    (void)side;
    return false;
  }
  // Waits or moves the holder while the user changes the tool (delay, then distance).
  virtual bool HoldForToolChange(int delay, int distance) {
    (void)delay;
    (void)distance;
    return false;
  }
  // Presents the empty holder for adding a tool.
  virtual bool PresentHolderForNewTool() { return false; }
  virtual void PrepareOpen() {}
  virtual bool RenderCommandList(CDW_KoltProgress* receiver);
  virtual CDW_KoltCommandBuilderBase* CreateCommandBuilder() { return nullptr; }

  void SetLog(TDW_LogFile* logFile) { log = logFile; }
  // Adds the origin, then the copy offset.
  void AddHeadOffset(int* x, int* y) const;
  CDW_KoltCutterSettings* GetSettings() const { return cutter ? cutter->GetSettings() : nullptr; }

 protected:
  // Suspends the worker for the machine to settle; overridable so that tests need not wait.
  virtual void Settle(int milliseconds);
  // Writes bytes into the output file when one is open, else through the connection holder.
  // A failed or short write, or no open output, sets kErrorWriteFailed and answers false.
  bool WriteBytes(const char* data, size_t length, int* written = nullptr);
  // Job writes gathered into the transport's chunk size: between BeginBatchedWrites and
  // EndBatchedWrites, QueueBytes collects bytes and writes each full chunk; outside a batch it
  // writes at once. The bytes and their order are those of unbatched writes. After a failed write
  // (error set) nothing more is written.
  void BeginBatchedWrites();
  bool QueueBytes(const char* data, size_t length);
  // Writes what is gathered; the batch stays open. False when a write failed.
  bool WriteQueuedBytes();
  // Writes what is gathered and ends the batch.
  bool EndBatchedWrites();
  // Closes the output file; a failed close (data not stored) sets kErrorWriteFailed.
  void CloseOutputFile();
  void SetMessage(int id);
  // Notes the opened connection's network device and printer-queue job for WaitUntilDone.
  void NoteJobDevices(CDW_Device* network);
  // After rendering: finishes a collected job; a failure to finish sets kErrorWriteFailed.
  void FinishCollectedJob();

 private:
  std::string queued_;   // gathered job bytes not yet written
  size_t chunkSize_ = 0;  // of the batch; 0 when no batch is open
};

// Suspends the calling thread.
void SleepMilliseconds(int milliseconds);

// The device layer's global offsets in device units: the origin offset and the laser-pointer
// offset that the print-and-cut wizards measure and the drivers apply. Main thread only.
void SetDeviceOriginOffsetX(int value);
void SetDeviceOriginOffsetY(int value);
void SetDeviceLaserOffsetX(int value);
void SetDeviceLaserOffsetY(int value);
int GetDeviceOriginOffsetX();
int GetDeviceOriginOffsetY();
int GetDeviceLaserOffsetX();
int GetDeviceLaserOffsetY();
