// The modal dialog in which the user edits the tags of one library file: title, artist, category,
// up to four keywords and a description. Every field is checked before any is stored, so a refused
// OK leaves the entry as it was. Only SVG files can keep their tags (in their metadata element and
// the view's catalogue); for every other kind the dialog is read-only and can only be cancelled.
// Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlButton.h"
#include "library/ui/CDW_KoltFileTagsDialog.h"

class CDW_KoltMyLibraryTagsDialog : public CDW_KoltFileTagsDialog {
 public:
  static constexpr int kMaxReadLength = 512;

  // Neither the view nor the entry is owned; both may be null.
  CDW_KoltMyLibraryTagsDialog(CDW_KoltMyLibraryViewUI* ownerView, CDW_KoltFileEntry* entry);
  ~CDW_KoltMyLibraryTagsDialog() override;

  bool OnInitDialog() override;

  // Whether the entry's tags can be stored (an SVG file); the dialog is read-only otherwise.
  static bool CanStoreTags(const CDW_KoltFileEntry* entry);

  // The source line shows the entry's path; everything is disabled when the tags cannot be stored.
  void FillFromEntry() override;
  // Checks every field, then stores them all into the entry; false (with the field's alert, the
  // entry unchanged) when one is refused.
  bool StoreFields() override;

  CDW_ControlButton& OkButton() { return ok_; }

 private:
  CDW_ControlButton ok_;
};
