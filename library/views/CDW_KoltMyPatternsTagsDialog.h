// The modal dialog in which the user edits a pattern's tags: title, artist, category and up to
// four keywords. The description is shown read-only: a pattern keeps no description of its own.
// Every field is checked before any is stored, so a refused OK leaves the entry as it was. The
// tags of a pattern live in the entry and the view's catalogue; an SVG file also keeps them in
// its metadata element. Main thread only.
#pragma once

#include "library/ui/CDW_KoltFileTagsDialog.h"

class CDW_KoltMyPatternsTagsDialog : public CDW_KoltFileTagsDialog {
 public:
  static constexpr int kMaxField = kMaxShortField;

  // Neither is owned; both may be null.
  CDW_KoltMyPatternsTagsDialog(CDW_KoltMyLibraryViewUI* ownerView, CDW_KoltFileEntry* entry);
  ~CDW_KoltMyPatternsTagsDialog() override;

  bool OnInitDialog() override;
  // The source line shows the entry's name.
  void FillFromEntry() override;
  // Checks every field, then stores title, category, artist and keywords; false (with the
  // field's alert, the entry unchanged) when one is refused.
  bool StoreFields() override;
};
