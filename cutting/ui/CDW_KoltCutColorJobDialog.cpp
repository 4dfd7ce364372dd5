/*
 * Asks the user what to do with one colour job of a run and hands the choice back as the modal
 * result. AskCutColorJob goes through the installed asker if there is one; otherwise it runs the
 * prompt from its own stack, where OnInitDialog writes the caption and OnCommand ends the dialog
 * with the pressed button's own code.
 */
#include "cutting/ui/CDW_KoltCutColorJobDialog.h"

#include "devices/drivers/TDW_CutColorJob.h"
#include "framework/InterfaceBundle.h"

namespace {
TDW_CutColorJobAsker gCutColorJobAsker = nullptr;
}  // namespace

CDW_KoltCutColorJobPrompt::CDW_KoltCutColorJobPrompt(TDW_KoltDocument* document, CDW_KoltDevice* driver,
                                                     TDW_CutJobList* jobs, std::int32_t index,
                                                     CDW_KoltCutterSettings* settings)
    : document_(document), jobs_(jobs), settings_(settings), driver_(driver), index_(index) {}

bool CDW_KoltCutColorJobPrompt::OnInitDialog() {
  BindControl(FourCC("sJob"), caption_);
  CDW_String caption;
  // With index_ 0 and three jobs the caption reads "Job 1 of 3"; a null job list counts as 0 jobs.
  caption.Format("Job %d of %d", index_ + 1, jobs_ ? jobs_->Count() : 0);
  caption_.SetTextString(caption, true);
  return true;
}

bool CDW_KoltCutColorJobPrompt::OnCommand(std::uint32_t id, EventRef*) {
  switch (id) {
    case FourCC("bCut"):
    case FourCC("bSkp"):
    case FourCC("bStp"):
      EndDialog(static_cast<std::int32_t>(id));
      return true;
    default:
      return false;
  }
}

bool CDW_KoltCutColorJobPrompt::Accept() { return EndDialog(kDialogResultOk); }

bool CDW_KoltCutColorJobPrompt::Cancel() { return EndDialog(kDialogResultCancel); }

void SetCutColorJobAsker(TDW_CutColorJobAsker asker) { gCutColorJobAsker = asker; }

std::int32_t AskCutColorJob(TDW_KoltDocument* document, CDW_KoltDevice* driver, TDW_CutJobList* jobs,
                            std::int32_t index, CDW_KoltCutterSettings* settings) {
  // The asker's answer is passed on unchanged, so an installed dialog has to use the same result
  // codes as the prompt.
  if (gCutColorJobAsker) return gCutColorJobAsker(document, driver, jobs, index, settings);
  CDW_KoltCutColorJobPrompt prompt(document, driver, jobs, index, settings);
  return prompt.DoModal(GetMainNibRef(), "IDD_CUT_COLOR_JOB", nullptr, CDW_KoltCutColorJobPrompt::kDialogId);
}
