// The driver of the Qel vinyl cutters: a semicolon HPGL dialect ("PU%d,%d;", "PD%d,%d;") with
// speed and force scaled for the machine, acceleration and tool-offset commands from the model's
// settings, and escape sequences for optical registration-mark sensing. A job goes to the machine
// through the embedded connection holder, or into a ".plt" file when an output path is set.
//
// The machine compensates the drag knife itself (its tool-offset command), so jobs are built
// without software compensation for tool 0; the model's stored blade offset is not changed.
#pragma once

#include "devices/drivers/CDW_KoltDeviceHpglGeneric.h"

class CDW_KoltDeviceQel : public CDW_KoltDeviceHpglGeneric {
 public:
  CDW_KoltUsb_Qel qelHolder;

  CDW_KoltDeviceQel();
  ~CDW_KoltDeviceQel() override;

  bool Cleanup() override;
  bool IsPresent() override;
  void BeginJog() override;
  void EndJog(int flags) override;
  bool OpenForControl(TDW_KoltDocument* doc, int ownerValue) override;
  bool SendJob(CDW_KoltCutterSettings* settings, CDW_KoltProgress* receiver) override;
  bool SenseRegMarks(CDW_KoltRegMarksBase* marks) override;
  bool TestConnection(TDW_KoltDocument* doc) override;
  // The identification query of the dialect (kolt_qel::ProbeConnection).
  ConnectionProbe ProbeConnection(TDW_KoltDocument* doc, std::string& answer) override;
  bool TestCut(TDW_KoltDocument* doc) override;
  void JogYMinus(int stepKind) override;
  void JogYPlus(int stepKind) override;
  void JogXMinus(int stepKind) override;
  void JogXPlus(int stepKind) override;
  // The machine has no tool changer: the three tool-change moves send nothing and answer false.
  bool SupportsToolChange() const override { return false; }
  bool BringToolToChangePosition(int side) override;
  bool HoldForToolChange(int delay, int distance) override;
  bool PresentHolderForNewTool() override;
  void ComputeOrigin() override;
  void PenUp(int x, int y) override;
  void PenDown(int x, int y) override;
  // Hands the whole buffer to the transport and empties it; while a job is sent the bytes are
  // gathered into the transport's chunk size. A failed or short write sets kErrorWriteFailed.
  void Flush() override;
  void PageEnd() override;
  void Park() override;
  // Writes what is gathered, then the buffer at once, logging a short write.
  void FlushNow();

 private:
  // Points the driver's log (when it has one) at a fresh "KOLT_QEL.txt" shared with its holder.
  void StartLog();
};
