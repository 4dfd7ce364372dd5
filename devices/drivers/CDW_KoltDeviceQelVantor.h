// The driver of the Qel Vantor cutters: the Qel semicolon dialect, with every job, test, jog start
// and mark-sensing sequence sent to the machine beginning with ESC ".R99:", its own test strings
// and origin rules, and a file copy of a job without speed, force, acceleration or tool-offset
// commands.
#pragma once

#include "devices/drivers/CDW_KoltDeviceHpgl.h"
#include "devices/transports/CDW_KoltUsb_Cutters.h"

class CDW_KoltDeviceQelVantor : public CDW_KoltDeviceHpgl {
 public:
  CDW_KoltUsb_QelVantor vantorHolder;

  CDW_KoltDeviceQelVantor();
  ~CDW_KoltDeviceQelVantor() override;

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
  // Hands the whole buffer to the transport (logging it first when sending to the machine) and
  // empties it; while a job is sent the bytes are gathered into the transport's chunk size. A
  // failed or short write sets kErrorWriteFailed.
  void Flush() override;
  void PageEnd() override;
  void Park() override;
  // Writes what is gathered, then the buffer at once.
  void FlushNow();
};
