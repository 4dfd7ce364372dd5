// The common base of the plotter-language drivers: prepares a job (tool parameters, command list,
// origin, copies, mirroring) and renders the command list into text through a few virtual text
// operations (pen up, pen down, flush, page end, park) that each dialect overrides. On its own it
// writes plain "U%d,%d " / "D%d,%d " text and has no transport.
//
// Units: device units, integers in the text (UnitsPerInch, 1016 by default). Threading: PrepareJob
// and RenderCommandList run on the send worker; the tool parameters they fill are process-wide.
#pragma once

#include <string>
#include <vector>

#include "devices/drivers/CDW_KoltDevice.h"

class CDW_KoltHpglCommand;
class CDW_KoltObject;

class CDW_KoltDeviceHpgl : public CDW_KoltDevice {
 public:
  static constexpr int kNoPoint = -999999;

  int lastDownX = kNoPoint, lastDownY = kNoPoint;  // last point written by PenDown
  int downCount = 0;                               // pen-down points since the last pen-up
  std::string text;                                // output buffer; Flush empties it

  bool Cleanup() override;
  CDW_KoltCommandBuilderBase* CreateCommandBuilder() override;
  bool SenseRegMarks(CDW_KoltRegMarksBase* marks) override;
  bool RenderCommandList(CDW_KoltProgress* receiver) override;

  // Builds the command list of the current colour job into the builder.
  virtual bool PrepareJob(TDW_KoltDocument* doc, CDW_KoltProgress* receiver);
  virtual void ComputeOrigin();
  virtual void SetUpCopies();
  virtual void SetSpeedAndForce(int speedValue, int speed2, int forceValue) {
    (void)speedValue, (void)speed2, (void)forceValue;
  }
  virtual void SelectTool(int index) { (void)index; }
  virtual void PenUp(int x, int y);
  virtual void PenDown(int x, int y);
  virtual void Flush() {}
  virtual void PageEnd();
  virtual void Park();
  // "!<letter>:<a>,<b>;" into a and b; false for anything else.
  virtual bool ParseReply(const char* reply, int* a, int* b);
  // Hooks on the job's objects before they are ordered (nothing in the cutter drivers).
  virtual void AddJobObjects(std::vector<CDW_KoltObject*>& objects) { (void)objects; }
  virtual void ReleaseJobObjects(std::vector<CDW_KoltObject*>& objects) { (void)objects; }
  virtual void ApplyMirror();

 protected:
  // Set by a dialect whose machine compensates the drag knife itself (its tool-offset command):
  // the job is then built without software compensation for tool 0. The stored blade offset of
  // the model is left alone.
  bool machineCompensates = false;

  // Fills the process-wide drag-knife parameters from the model's tools.
  void FillToolParams(CDW_KoltCutterSettings* settings);
  // The builder's bounds (min x, min y, max x, max y); zeros without a builder.
  void GetJobBounds(double out[4]) const;
  void RenderCopy(CDW_KoltProgress* receiver);

  // The state a rendered list carries from command to command: the speed and force of the next
  // path and whether a blackout span is being skipped.
  struct TDW_HpglRenderState {
    int speed = 0;
    int force = 0;
    bool blackout = false;
  };
  // Applies a command that only changes that state (actions, blackout, pierce); false for others.
  bool ApplyStateCommand(const CDW_KoltHpglCommand& command, int toolSpeed, int toolForce, int scoreForce,
                         bool blackoutAllowed, TDW_HpglRenderState& state);
  // Draws a line, curve or swivel-arc command with pen moves; false for other commands.
  bool RenderStrokeCommand(const CDW_KoltHpglCommand& command);
  void RenderPath(const class CDW_KoltHpglCommandCutPath& path, CDW_KoltProgress* receiver);
  static bool Cancelled(CDW_KoltProgress* receiver);
};
