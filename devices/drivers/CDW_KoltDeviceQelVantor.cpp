/*
 * Drives its cutter with the same kolt_qel text functions as the Qel driver, but with its own
 * reset sequence, origin rules and parking. SendJob picks file or machine, prepares the command
 * list, sends mark sensing if asked for, then queues a header and the rendered strokes. Text
 * gathers in the shared text buffer until Flush queues it or FlushNow writes it. The test and jog
 * methods replace the buffer with the reset sequence and a short command text of their own. After
 * a job or test, FinishCollectedJob must precede Cleanup, which closes the holder.
 */
#include "devices/drivers/CDW_KoltDeviceQelVantor.h"

#include <cmath>

#include "devices/drivers/CDW_KoltProgress.h"
#include "devices/drivers/CDW_KoltRegMarksBase.h"
#include "devices/drivers/QelDialect.h"
#include "devices/transports/TDW_LogFile.h"

namespace {
// Goes ahead of IN in machine output. A plain file job leaves it out, but mark-sensing text starts
// with it even in a file. The dot also ends the hex escape; a hex digit placed directly after 1B
// would be read as part of it.
const char kResetSequence[] = "\x1B.R99:";
}

CDW_KoltDeviceQelVantor::CDW_KoltDeviceQelVantor() {
  holder = &vantorHolder;
  open = false;
  machineCompensates = true;
}

// The holder is closed while it still exists, then the pointer is cleared, because base
// destructors run after vantorHolder has been destroyed.
CDW_KoltDeviceQelVantor::~CDW_KoltDeviceQelVantor() {
  CDW_KoltDeviceQelVantor::Cleanup();
  holder = nullptr;  // the embedded holder goes with this object
}

// The output path lasts for one job: once it is reset here, the next SendJob goes to the machine
// unless a new path is set.
bool CDW_KoltDeviceQelVantor::Cleanup() {
  CDW_KoltDeviceHpgl::Cleanup();
  CloseOutputFile();
  outputPath.reset();
  vantorHolder.Close();
  return true;
}

bool CDW_KoltDeviceQelVantor::IsPresent() { return cutter && vantorHolder.FindForCutter(cutter); }

void CDW_KoltDeviceQelVantor::Flush() {
  if (!text.empty()) {
    // Machine output is logged before it is queued, so the log shows the text even if the write
    // fails later. Passing it through "%s" keeps a percent sign in the text from being read as a
    // format.
    if (!outputFile && log) log->Write("%s", text.c_str());
    QueueBytes(text.data(), text.size());
  }
  text.clear();
}

void CDW_KoltDeviceQelVantor::FlushNow() {
  WriteQueuedBytes();
  if (!text.empty()) WriteBytes(text.data(), text.size());
  text.clear();
}

void CDW_KoltDeviceQelVantor::PenUp(int x, int y) { kolt_qel::PenUp(*this, x, y); }
void CDW_KoltDeviceQelVantor::PenDown(int x, int y) { kolt_qel::PenDown(*this, x, y); }
void CDW_KoltDeviceQelVantor::PageEnd() { text += "PG;"; }

// With afterCut 2 the pen lifts over the last cut point. With 1 it moves beyond the job: maxX 4000
// and a converted advance of 812.7 give x 4812, y 0. Other values, or 1 without a cutter, add no
// pen-up move, only the page end.
void CDW_KoltDeviceQelVantor::Park() {
  CDW_KoltCutterSettings* settings = GetSettings();
  int afterCut = settings ? settings->afterCut : 0;
  if (afterCut == 2) {
    PenUp(lastDownX, lastDownY);
  } else if (afterCut == 1 && cutter) {
    PenUp(maxX + static_cast<int>(cutter->DesignToDeviceX(settings->afterCutAdvance * 96)), 0);
  }
  PageEnd();
  Flush();
}

void CDW_KoltDeviceQelVantor::ComputeOrigin() {
  originX = originY = 0;
  minX = maxX = minY = maxY = 0;
  CDW_KoltCutterSettings* settings = GetSettings();
  double b[4];
  GetJobBounds(b);
  if (regMarkMode) {
    CDW_KoltRegMarksBase* marks = cutter ? cutter->GetRegMarks() : nullptr;
    // Here the origin comes from the mark rectangle alone and the job bounds are not used; without
    // marks it stays 0 before the holder offset. Mapped values mx 120.8 and my 300.4 give originX
    // -300 and originY -120.
    if (marks) {
      double rect[4];
      marks->GetMarkRect(rect);
      double mx = 0, my = 0;
      cutter->MapDesignToDevice(rect[0] * 96, rect[1] * 96, &mx, &my);
      originX = static_cast<int>(-my);  // the machine's axes are exchanged
      originY = static_cast<int>(-mx);
    }
  } else if (settings) {
    // Mode 1 brings the job's minimum corner to zero and mode 2 its centre; other modes leave the
    // origin at 0. In mode 2, x bounds of 10.6 and 110.6 give -10 - 50 = -60, as the minimum is
    // truncated before half the width is taken off.
    if (settings->cutMode == 1) {
      originX = static_cast<int>(-b[0]);
      originY = static_cast<int>(-b[1]);
    } else if (settings->cutMode == 2) {
      originX = static_cast<int>(std::trunc(-b[0]) - (b[2] - b[0]) * 0.5);
      originY = static_cast<int>(std::trunc(-b[1]) - (b[3] - b[1]) * 0.5);
    }
  }
  // The holder offset is applied last and in every mode, so it shifts whatever was computed above:
  // -60 with an offset of 25 becomes -85. SetUpCopies follows once the origin is final.
  if (settings && settings->GetTool(0)->holderOffsetFlag) {
    originX -= settings->holderOffsetX;
    originY -= settings->holderOffsetY;
  }
  SetUpCopies();
}

bool CDW_KoltDeviceQelVantor::SenseRegMarks(CDW_KoltRegMarksBase* marks) {
  if (!marks) return false;
  // This assignment discards whatever text held, so anything that still has to be sent must be
  // flushed before the call.
  text = kResetSequence;
  kolt_qel::AppendMarkSensing(*this, *marks);
  return true;
}

bool CDW_KoltDeviceQelVantor::SendJob(CDW_KoltCutterSettings* settings, CDW_KoltProgress* receiver) {
  if (!CDW_KoltDevice::SendJob(settings, receiver)) return false;
  CDW_KoltCutterSettings* model = GetSettings();
  if (!model) return false;
  speed = model->GetTool(0)->speed;
  force = model->GetTool(0)->pressure;
  SetMessage(kMessagePreparing);
  bool toFile = outputPath != nullptr;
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
  // The list is prepared before the machine is opened, and a connection that is already open is
  // used as it stands.
  PrepareJob(document, receiver);
  if (!toFile && !open && !kolt_qel::OpenMachine(*this, nullptr)) return false;
  if (!toFile) NoteJobDevices(vantorHolder.GetNetworkDevice());
  bool sensing = !toFile && senseRegMarks && cutter;
  if (sensing) SenseRegMarks(cutter->GetRegMarks());
  // Sensed jobs have already sent the reset sequence with their mark text, and FlushNow leaves the
  // buffer empty. A plain machine job starts with the sequence here, and a plain file job starts
  // with nothing.
  if (regMarkMode || sensing) {
    FlushNow();
  } else if (!toFile) {
    text = kResetSequence;
  } else {
    text.clear();
  }
  BeginBatchedWrites();
  text += "IN;PA;SP0;";
  // Speed, force and tool settings go only to a machine, so the header of a plain file job is just
  // "IN;PA;SP0;AB;".
  if (!toFile) {
    if (model->useSoftwareSpeedForce) kolt_qel::AppendSpeedForce(*this, *model);
    kolt_qel::AppendToolTexts(*this, *model);
  }
  text += "AB;";
  Flush();
  if (toFile) {
    SetMessage(kMessageWritingFile);
  } else {
    SetMessage(kMessageSending);
    if (receiver) receiver->SetSendFlag(true);
  }
  // If the header could not be written, no strokes are rendered, yet the job is still finished and
  // cleaned up below.
  if (error == kErrorNone) RenderCommandList(receiver);
  FinishCollectedJob();
  Cleanup();
  return error == kErrorNone;
}

bool CDW_KoltDeviceQelVantor::TestConnection(TDW_KoltDocument* doc) {
  document = doc;
  cutter = GetCurrentCutter();
  if (!cutter) return false;
  error = kErrorNone;
  if (!IsPresent() || !kolt_qel::OpenMachine(*this, nullptr)) {
    error = kErrorNoMachine;
    return false;
  }
  NoteJobDevices(vantorHolder.GetNetworkDevice());
  text = kResetSequence;
  // Both moves are made with the pen up, so nothing is cut, and the speed is set after IN because
  // IN resets it.
  text += "IN;VS21;PA;PU0,500;PU500,500;PG;";
  Flush();
  FinishCollectedJob();
  Settle(1000);
  Cleanup();
  return error == kErrorNone;
}

CDW_KoltDevice::ConnectionProbe CDW_KoltDeviceQelVantor::ProbeConnection(TDW_KoltDocument* doc,
                                                                  std::string& answer) {
  return kolt_qel::ProbeConnection(*this, doc, kResetSequence, answer);
}

bool CDW_KoltDeviceQelVantor::TestCut(TDW_KoltDocument* doc) {
  document = doc;
  // The cutter is looked up again for this document, as IsPresent answers false without one.
  cutter = GetCurrentCutter();
  CDW_KoltCutterSettings* model = GetSettings();
  if (!model) return false;
  error = kErrorNone;
  if (!IsPresent() || !kolt_qel::OpenMachine(*this, nullptr)) {
    error = kErrorNoMachine;
    return false;
  }
  NoteJobDevices(vantorHolder.GetDevice(CDW_KoltUsb_Base::kKindLocalNetwork));
  speed = model->GetTool(0)->speed;
  force = model->GetTool(0)->pressure;
  text = kResetSequence;
  text += "IN;PA;SP0;";
  kolt_qel::AppendToolTexts(*this, *model);
  kolt_qel::AppendSpeedForce(*this, *model);
  // The count comes from tool 0 of the model, where the Qel driver passes a fixed 1.
  kolt_qel::AppendTestCutBody(*this, model->GetTool(0)->passes);
  text += "PU;PG;";
  Flush();
  FinishCollectedJob();
  Settle(1000);
  Cleanup();
  return error == kErrorNone;
}

bool CDW_KoltDeviceQelVantor::OpenForControl(TDW_KoltDocument* doc, int ownerValue) {
  return kolt_qel::OpenForControl(*this, doc, ownerValue);
}

// Clears the requested position and writes both texts at once, bypassing the queue; the jog speed
// goes second because IN would undo it.
void CDW_KoltDeviceQelVantor::BeginJog() {
  jogging = true;
  requestedX = requestedY = 0;
  text = kResetSequence;
  text += "IN;PA;SP0;";
  FlushNow();
  text = "VS15;";
  FlushNow();
}

void CDW_KoltDeviceQelVantor::EndJog(int flags) { kolt_qel::EndJog(*this, flags); }

// Each jog method changes one axis only; stepKind selects the distance and the sign gives the
// direction.
void CDW_KoltDeviceQelVantor::JogYMinus(int stepKind) { kolt_qel::Jog(*this, 0, -GetJogStep(stepKind)); }
void CDW_KoltDeviceQelVantor::JogYPlus(int stepKind) { kolt_qel::Jog(*this, 0, GetJogStep(stepKind)); }
void CDW_KoltDeviceQelVantor::JogXMinus(int stepKind) { kolt_qel::Jog(*this, -GetJogStep(stepKind), 0); }
void CDW_KoltDeviceQelVantor::JogXPlus(int stepKind) { kolt_qel::Jog(*this, GetJogStep(stepKind), 0); }

bool CDW_KoltDeviceQelVantor::BringToolToChangePosition(int side) {
  (void)side;
  return false;
}

bool CDW_KoltDeviceQelVantor::HoldForToolChange(int delay, int distance) {
  (void)delay;
  (void)distance;
  return false;
}

bool CDW_KoltDeviceQelVantor::PresentHolderForNewTool() { return false; }
