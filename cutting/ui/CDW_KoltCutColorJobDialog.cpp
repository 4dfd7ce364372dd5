#include "cutting/ui/CDW_KoltCutColorJobDialog.h"

#include "devices/drivers/TDW_CutColorJob.h"

CDW_KoltCutColorJobDialog::CDW_KoltCutColorJobDialog(TDW_KoltDocument* document, CDW_KoltDevice* driver,
                                                     TDW_CutJobList* jobs, std::int32_t index,
                                                     CDW_KoltCutterSettings* settings)
    : document_(document), jobs_(jobs), settings_(settings), driver_(driver), index_(index) {}

bool CDW_KoltCutColorJobDialog::OnInitDialog() {
  BindControl(FourCC("sJob"), caption_);
  CDW_String caption;
  caption.Format("Job %d of %d", index_ + 1, jobs_ ? jobs_->Count() : 0);
  caption_.SetTextString(caption, true);
  return true;
}

bool CDW_KoltCutColorJobDialog::OnCommand(std::uint32_t id, EventRef*) {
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

bool CDW_KoltCutColorJobDialog::Accept() { return EndDialog(kDialogResultOk); }

bool CDW_KoltCutColorJobDialog::Cancel() { return EndDialog(kDialogResultCancel); }
