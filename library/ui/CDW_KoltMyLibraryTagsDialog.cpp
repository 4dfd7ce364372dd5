#include "library/ui/CDW_KoltMyLibraryTagsDialog.h"

#include "library/entries/CDW_KoltFileEntry.h"

CDW_KoltMyLibraryTagsDialog::CDW_KoltMyLibraryTagsDialog(CDW_KoltMyLibraryViewUI* ownerView,
                                                         CDW_KoltFileEntry* entry)
    : CDW_KoltFileTagsDialog(ownerView, entry) {}

CDW_KoltMyLibraryTagsDialog::~CDW_KoltMyLibraryTagsDialog() = default;

bool CDW_KoltMyLibraryTagsDialog::CanStoreTags(const CDW_KoltFileEntry* entry) {
  // Only an SVG file has a place for the tags (its metadata element); any other kind would take
  // them and lose them, so it is shown read-only.
  return entry && entry->GetKind() == kKoltEntrySvg;
}

bool CDW_KoltMyLibraryTagsDialog::OnInitDialog() {
  FillCategories();
  BindControl(FourCC("ok  "), ok_);
  BindFields();
  FillFromEntry();
  return true;
}

void CDW_KoltMyLibraryTagsDialog::FillFromEntry() {
  if (!entry_) return;
  source_.SetText(entry_->GetPath().GetPosixText().c_str(), false);
  ShowEntryFields();
  if (CanStoreTags(entry_)) return;
  title_.Enable(false);
  artist_.Enable(false);
  category_.Enable(false);
  for (CDW_ControlEditBox& box : keywords_) box.Enable(false);
  description_.Enable(false);
  ok_.Enable(false);
}

bool CDW_KoltMyLibraryTagsDialog::StoreFields() {
  // Without an entry the shared checks answer with their alert.
  if (entry_ && !CanStoreTags(entry_)) return false;
  return StoreCheckedFields(true);
}
