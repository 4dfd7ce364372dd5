/*
 * Sends jobs, test patterns and jog moves as semicolon HPGL, either to the machine or, for jobs,
 * into an output file. The methods fill the shared text buffer and Flush queues it for the
 * transport, while FlushNow writes at once. SendJob chooses the target, prepares the command list,
 * sends any mark-sensing text ahead of the batched part, writes the header and lets
 * RenderCommandList produce the strokes through the virtual pen methods. The kolt_qel functions
 * receive the driver itself and work on its state. FinishCollectedJob has to come before Cleanup,
 * which closes the file and the holder.
 */
#include "devices/drivers/CDW_KoltDeviceQel.h"

#include <cstdio>

#include "devices/drivers/CDW_KoltProgress.h"
#include "devices/drivers/CDW_KoltRegMarksBase.h"
#include "devices/drivers/QelDialect.h"
#include "devices/transports/TDW_LogFile.h"

CDW_KoltDeviceQel::CDW_KoltDeviceQel() {
  holder = &qelHolder;
  open = false;
  machineCompensates = true;
}

// Members are destroyed before the base destructors run, and the base destructor still does its
// own cleanup, so holder must not be left pointing at qelHolder.
CDW_KoltDeviceQel::~CDW_KoltDeviceQel() {
  CDW_KoltDeviceQel::Cleanup();
  holder = nullptr;  // the embedded holder goes with this object
}

// Dropping outputPath makes it valid for one job: the next SendJob goes to the machine unless a
// path is set again.
bool CDW_KoltDeviceQel::Cleanup() {
  CDW_KoltDeviceHpgl::Cleanup();
  CloseOutputFile();
  outputPath.reset();
  qelHolder.Close();
  return true;
}

bool CDW_KoltDeviceQel::IsPresent() { return cutter && qelHolder.FindForCutter(cutter); }

void CDW_KoltDeviceQel::Flush() {
  if (!text.empty()) QueueBytes(text.data(), text.size());
  text.clear();
}

// Queued bytes go first so that the output keeps the order in which it was produced. The buffer is
// emptied even after a short write, so the same text is not sent twice.
void CDW_KoltDeviceQel::FlushNow() {
  WriteQueuedBytes();
  if (!text.empty()) {
    int written = 0;
    if (!WriteBytes(text.data(), text.size(), &written) && log) {
      log->Write("Write Err: %d -> %d", static_cast<int>(text.size()), written);
    }
  }
  text.clear();
}

void CDW_KoltDeviceQel::PenUp(int x, int y) { kolt_qel::PenUp(*this, x, y); }
void CDW_KoltDeviceQel::PenDown(int x, int y) { kolt_qel::PenDown(*this, x, y); }
void CDW_KoltDeviceQel::PageEnd() { text += "PG;"; }

// With afterCut 2 the pen rises where it stands, and downCount is reset by hand because PenUp is
// not called. With 1 the head moves beyond maxX by the advance: an advance of 2 is passed on as
// 192 design units. Other values, or 1 without a cutter, go to 0,0.
void CDW_KoltDeviceQel::Park() {
  CDW_KoltCutterSettings* settings = GetSettings();
  int afterCut = settings ? settings->afterCut : 0;
  if (afterCut == 2) {
    text += "PU;";
    downCount = 0;
    Flush();
  } else if (afterCut == 1 && cutter) {
    PenUp(maxX + static_cast<int>(cutter->DesignToDeviceX(settings->afterCutAdvance * 96)), 0);
  } else {
    PenUp(0, 0);
  }
  PageEnd();
  Flush();
}

void CDW_KoltDeviceQel::ComputeOrigin() {
  originX = originY = 0;
  minX = maxX = minY = maxY = 0;
  CDW_KoltCutterSettings* settings = GetSettings();
  double b[4];
  GetJobBounds(b);
  if (regMarkMode) {
    // The cast drops the fraction after 0.5 is added, which rounds a positive minimum to the
    // nearest unit: 10.2 gives -10 and 10.7 gives -11.
    originX = static_cast<int>(-(b[0] + 0.5));
    originY = static_cast<int>(-(b[1] + 0.5));
    CDW_KoltRegMarksBase* marks = cutter ? cutter->GetRegMarks() : nullptr;
    if (marks && cutter) {
      // markSize is in millimetres and is brought to inches before the offset is added: size 25.4
      // and offset 0.5 give 1.5 * 96 = 144 design units.
      double m = (marks->markSize / 25.4 + marks->markOffset) * 96;
      double mx = 0, my = 0;
      cutter->MapDesignToDevice(m, m, &mx, &my);
      originX = static_cast<int>(originX + mx);
      originY = static_cast<int>(originY + my);
    }
  } else if (settings) {
    kolt_qel::OriginForCutMode(settings->cutMode, b, &originX, &originY);
  }
  SetUpCopies();
}

bool CDW_KoltDeviceQel::SenseRegMarks(CDW_KoltRegMarksBase* marks) {
  if (!marks) return false;
  // The marks are built from the document first, because the sensing text is made from them.
  marks->BuildMarks(document);
  kolt_qel::AppendMarkSensing(*this, *marks);
  return true;
}

void CDW_KoltDeviceQel::StartLog() {
  if (!log) return;
  CDW_FilePath logPath;
  logPath.SetToApplicationSupportItem("KOLT_QEL.txt", 2);
  log->SetFile(logPath);
  qelHolder.SetLog(log);
}

bool CDW_KoltDeviceQel::SendJob(CDW_KoltCutterSettings* settings, CDW_KoltProgress* receiver) {
  StartLog();
  if (!CDW_KoltDevice::SendJob(settings, receiver)) return false;
  CDW_KoltCutterSettings* model = GetSettings();
  if (!model) return false;
  speed = model->GetTool(0)->speed;
  force = model->GetTool(0)->pressure;
  SetMessage(kMessagePreparing);
  bool toFile = outputPath != nullptr;
  // A file is opened and given its mark text before the job is prepared; for a machine the mark
  // text has to wait until the connection is open. The file road follows regMarkMode, the machine
  // road senseRegMarks.
  if (toFile) {
    if (!kolt_qel::OpenOutputFile(*this)) return false;
    if (regMarkMode) {
      SenseRegMarks(cutter->GetRegMarks());
      FlushNow();
    }
  } else if (!open && !IsPresent()) {
    error = kErrorNoMachine;
    return false;
  }
  PrepareJob(document, receiver);
  if (!toFile && !open && !kolt_qel::OpenMachine(*this, log)) return false;
  if (!toFile) NoteJobDevices(qelHolder.GetDevice(CDW_KoltUsb_Base::kKindLocalNetwork));
  bool sensing = !toFile && senseRegMarks && cutter;
  if (sensing) SenseRegMarks(cutter->GetRegMarks());
  // Mark text must leave before batching begins, so that it is not gathered with the job. The
  // header below is appended, so a plain file job empties the buffer first to keep leftovers out
  // of the file.
  if (regMarkMode || sensing) {
    FlushNow();
  } else if (toFile) {
    text.clear();
  }
  BeginBatchedWrites();
  // IN resets the plotter to its defaults, so the speed, force and tool commands must come after
  // it.
  text += "IN;PA;SP0;";
  if (model->useSoftwareSpeedForce) kolt_qel::AppendSpeedForce(*this, *model);
  kolt_qel::AppendToolTexts(*this, *model);
  text += "AB;";
  Flush();
  if (toFile) {
    SetMessage(kMessageWritingFile);
  } else {
    SetMessage(kMessageSending);
    if (receiver) receiver->SetSendFlag(true);
  }
  // A header that failed to go out skips the rendering, but the steps below still run so that the
  // file or connection is closed.
  if (error == kErrorNone) RenderCommandList(receiver);
  FinishCollectedJob();
  Cleanup();
  return error == kErrorNone;
}

bool CDW_KoltDeviceQel::TestConnection(TDW_KoltDocument* doc) {
  document = doc;
  cutter = GetCurrentCutter();
  if (!cutter) return false;
  StartLog();
  error = kErrorNone;
  if (!IsPresent() || !kolt_qel::OpenMachine(*this, nullptr)) {
    error = kErrorNoMachine;
    return false;
  }
  NoteJobDevices(qelHolder.GetDevice(CDW_KoltUsb_Base::kKindLocalNetwork));
  // These are all pen-up moves, so the head travels visibly without cutting.
  text = "IN;VS10;PA;PU0,500;PU500,500;PU0,0;PG;";
  Flush();
  FinishCollectedJob();
  Settle(1000);
  Cleanup();
  return error == kErrorNone;
}

CDW_KoltDevice::ConnectionProbe CDW_KoltDeviceQel::ProbeConnection(TDW_KoltDocument* doc,
                                                                  std::string& answer) {
  return kolt_qel::ProbeConnection(*this, doc, "", answer);
}

bool CDW_KoltDeviceQel::TestCut(TDW_KoltDocument* doc) {
  document = doc;
  cutter = GetCurrentCutter();
  CDW_KoltCutterSettings* model = GetSettings();
  if (!model) return false;
  error = kErrorNone;
  if (!IsPresent() || !kolt_qel::OpenMachine(*this, nullptr)) {
    error = kErrorNoMachine;
    return false;
  }
  NoteJobDevices(qelHolder.GetDevice(CDW_KoltUsb_Base::kKindLocalNetwork));
  speed = model->GetTool(0)->speed;
  force = model->GetTool(0)->pressure;
  text = "IN;PA;SP0;";
  kolt_qel::AppendToolTexts(*this, *model);
  // Speed and force are sent here whatever useSoftwareSpeedForce says, unlike in SendJob.
  kolt_qel::AppendSpeedForce(*this, *model);
  kolt_qel::AppendTestCutBody(*this, 1);
  text += "PU;PG;";
  Flush();
  FinishCollectedJob();
  Settle(1000);
  Cleanup();
  return error == kErrorNone;
}

bool CDW_KoltDeviceQel::OpenForControl(TDW_KoltDocument* doc, int ownerValue) {
  return kolt_qel::OpenForControl(*this, doc, ownerValue);
}

// FlushNow is used so that the commands leave at once instead of waiting in the queue. VS15
// follows IN because IN would reset the speed.
void CDW_KoltDeviceQel::BeginJog() {
  jogging = true;
  requestedX = requestedY = 0;
  text = "IN;PA;SP0;";
  FlushNow();
  text = "VS15;";
  FlushNow();
}

void CDW_KoltDeviceQel::EndJog(int flags) { kolt_qel::EndJog(*this, flags); }

void CDW_KoltDeviceQel::JogYMinus(int stepKind) { kolt_qel::Jog(*this, 0, -GetJogStep(stepKind)); }
void CDW_KoltDeviceQel::JogYPlus(int stepKind) { kolt_qel::Jog(*this, 0, GetJogStep(stepKind)); }
void CDW_KoltDeviceQel::JogXMinus(int stepKind) { kolt_qel::Jog(*this, -GetJogStep(stepKind), 0); }
void CDW_KoltDeviceQel::JogXPlus(int stepKind) { kolt_qel::Jog(*this, GetJogStep(stepKind), 0); }

bool CDW_KoltDeviceQel::BringToolToChangePosition(int side) {
  (void)side;
  return false;
}

bool CDW_KoltDeviceQel::HoldForToolChange(int delay, int distance) {
  (void)delay;
  (void)distance;
  return false;
}

bool CDW_KoltDeviceQel::PresentHolderForNewTool() { return false; }
