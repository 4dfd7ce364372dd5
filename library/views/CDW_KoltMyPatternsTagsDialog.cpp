/*
 * Sets up the pattern tags dialog, fills it from the entry and hands storing to the shared field
 * check.
 */
#include "library/views/CDW_KoltMyPatternsTagsDialog.h"

#include "library/entries/CDW_KoltFileEntry.h"

CDW_KoltMyPatternsTagsDialog::CDW_KoltMyPatternsTagsDialog(CDW_KoltMyLibraryViewUI* ownerView,
                                                           CDW_KoltFileEntry* entry)
    : CDW_KoltFileTagsDialog(ownerView, entry) {}

CDW_KoltMyPatternsTagsDialog::~CDW_KoltMyPatternsTagsDialog() = default;

bool CDW_KoltMyPatternsTagsDialog::OnInitDialog() {
  FillCategories();
  BindFields();
  // Shown, never stored: a box that cannot keep its edit takes none.
  description_.Enable(false);
  // Comes last, when the category list is filled and the fields are bound.
  FillFromEntry();
  return true;
}

void CDW_KoltMyPatternsTagsDialog::FillFromEntry() {
  // Without an entry the fields are left untouched.
  if (!entry_) return;
  source_.SetTextString(entry_->GetName(), false);
  ShowEntryFields();
}

bool CDW_KoltMyPatternsTagsDialog::StoreFields() { return StoreCheckedFields(false); }
