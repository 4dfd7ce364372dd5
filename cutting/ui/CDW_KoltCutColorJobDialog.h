// The colour-job prompt "IDD_CUT_COLOR_JOB" (dialog ID 2918), shown by a run of two or more colour
// jobs before each job: it names the job ("Job 2 of 5") and lets the user cut this job ('bCut'),
// skip it ('bSkp') or stop the run ('bStp'). The document, driver, job list and settings belong to
// the caller. Built on the caller's stack for one job; main thread only.
//
// The full dialog with the job's swatch and cut preview (printcut/ui/CDW_KoltCutColorJobDialog.h)
// derives from this prompt; the layer that owns it installs it with SetCutColorJobAsker, and the
// cut front end asks through AskCutColorJob, which falls back to this prompt.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltCutterSettings;
class CDW_KoltDevice;
class TDW_CutJobList;
class TDW_KoltDocument;

class CDW_KoltCutColorJobPrompt : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2918;

  // index: the job's 0-based position in jobs.
  CDW_KoltCutColorJobPrompt(TDW_KoltDocument* document, CDW_KoltDevice* driver, TDW_CutJobList* jobs,
                            std::int32_t index, CDW_KoltCutterSettings* settings);

  // Binds 'sJob' and shows "Job n of m" (also for an index outside the list).
  bool OnInitDialog() override;
  // 'bCut', 'bSkp' and 'bStp' end the dialog with their own code; others are not handled.
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // End with 'ok  ' and with 'not!'.
  virtual bool Accept();
  virtual bool Cancel();

  CDW_ControlStaticText& JobCaption() { return caption_; }

 protected:
  CDW_ControlStaticText caption_;
  TDW_KoltDocument* document_;
  TDW_CutJobList* jobs_;
  CDW_KoltCutterSettings* settings_;
  CDW_KoltDevice* driver_;
  std::int32_t index_;
};

// Runs the colour-job dialog of one job modally and answers its result code.
using TDW_CutColorJobAsker = std::int32_t (*)(TDW_KoltDocument* document, CDW_KoltDevice* driver,
                                              TDW_CutJobList* jobs, std::int32_t index,
                                              CDW_KoltCutterSettings* settings);
// Null restores the plain prompt.
void SetCutColorJobAsker(TDW_CutColorJobAsker asker);
// The installed dialog, else the plain prompt from the main interface file.
std::int32_t AskCutColorJob(TDW_KoltDocument* document, CDW_KoltDevice* driver, TDW_CutJobList* jobs,
                            std::int32_t index, CDW_KoltCutterSettings* settings);
