// The modal dialog in which the user edits a pattern's tags: title, artist, category and up to
// four keywords. The description is shown read-only: a pattern keeps no description of its own.
// Every field is checked before any is stored, so a refused OK leaves the entry as it was. The
// tags of a pattern live in the entry and the view's catalogue; an SVG file also keeps them in
// its metadata element. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"
#include "library/managers/CDW_KoltFileEntrySelection.h"

class CDW_KoltFileEntry;
class CDW_KoltMyLibraryViewUI;

class CDW_KoltMyPatternsTagsDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2173;
  static constexpr const char* kWindowName = "IDD_MY_LIBRARY_TAGS";
  static constexpr int kAlertTitleInput = 10001, kAlertTitleFile = 10000;
  static constexpr int kAlertNoCategory = 3108, kAlertNoEntry = 3109, kAlertBadArtist = 3110,
                       kAlertBadTitle = 3111, kAlertWriteFailed = 3113;
  static constexpr int kMaxField = 64;

  // Neither is owned; both may be null.
  CDW_KoltMyPatternsTagsDialog(CDW_KoltMyLibraryViewUI* ownerView, CDW_KoltFileEntry* entry);
  ~CDW_KoltMyPatternsTagsDialog() override;

  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  void FillFromEntry();
  // Checks every field, then stores title, category, artist and keywords; false (with the
  // field's alert, the entry unchanged) when one is refused.
  bool StoreFields();
  // OK: StoreFields, the SVG metadata when the entry is an SVG file, the catalogue; ends the
  // dialog when all succeeded.
  bool Apply();

  CDW_ControlStaticText& SourceText() { return source_; }
  CDW_ControlEditBox& TitleBox() { return title_; }
  CDW_ControlEditBox& ArtistBox() { return artist_; }
  CDW_ControlDropList& CategoryList() { return category_; }
  CDW_ControlEditBox& KeywordBox(int index) { return keywords_[index]; }
  CDW_ControlEditBox& DescriptionBox() { return description_; }

 private:
  TDW_DesignCategoryList categories_;
  CDW_ControlStaticText source_;
  CDW_ControlEditBox title_;
  CDW_ControlEditBox artist_;
  CDW_ControlEditBox keywords_[4];
  CDW_ControlEditBox description_;
  CDW_ControlDropList category_;
  CDW_KoltFileEntry* entry_;             // not owned
  CDW_KoltMyLibraryViewUI* ownerView_;  // not owned
};
