// The modal dialog in which the user edits the tags of one library file: title, artist, category,
// up to four keywords and a description. Every field is checked before any is stored, so a refused
// OK leaves the entry as it was. Only SVG files can keep their tags (in their metadata element and
// the view's catalogue); for every other kind the dialog is read-only and can only be cancelled.
// Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"
#include "library/managers/CDW_KoltFileEntrySelection.h"

class CDW_KoltFileEntry;
class CDW_KoltMyLibraryViewUI;

class CDW_KoltMyLibraryTagsDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2173;
  static constexpr const char* kWindowName = "IDD_MY_LIBRARY_TAGS";
  // Alerts: titles and texts.
  static constexpr int kAlertTitleInput = 10001, kAlertTitleFile = 10000;
  static constexpr int kAlertNoCategory = 3108, kAlertNoEntry = 3109, kAlertBadArtist = 3110,
                       kAlertBadTitle = 3111, kAlertWriteFailed = 3113, kAlertBadDescription = 3140;
  // Field limits in bytes.
  static constexpr int kMaxShortField = 64, kMaxDescription = 255, kMaxReadLength = 512;

  // Neither the view nor the entry is owned; both may be null.
  CDW_KoltMyLibraryTagsDialog(CDW_KoltMyLibraryViewUI* ownerView, CDW_KoltFileEntry* entry);
  ~CDW_KoltMyLibraryTagsDialog() override;

  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  // Whether the entry's tags can be stored (an SVG file); the dialog is read-only otherwise.
  static bool CanStoreTags(const CDW_KoltFileEntry* entry);

  void FillCategories();
  void FillFromEntry();
  // Checks every field, then stores them all into the entry; false (with the field's alert, the
  // entry unchanged) when one is refused.
  bool StoreFields();
  // OK: StoreFields, then the file and the catalogue; ends the dialog when all succeeded.
  bool Apply();

  CDW_ControlStaticText& SourceText() { return source_; }
  CDW_ControlEditBox& TitleBox() { return title_; }
  CDW_ControlEditBox& ArtistBox() { return artist_; }
  CDW_ControlDropList& CategoryList() { return category_; }
  CDW_ControlEditBox& KeywordBox(int index) { return keywords_[index]; }
  CDW_ControlEditBox& DescriptionBox() { return description_; }
  CDW_ControlButton& OkButton() { return ok_; }

 private:
  TDW_DesignCategoryList categories_;  // owned names, refilled at every initialisation
  CDW_ControlStaticText source_;
  CDW_ControlEditBox title_;
  CDW_ControlEditBox artist_;
  CDW_ControlDropList category_;
  CDW_ControlEditBox keywords_[4];
  CDW_ControlEditBox description_;
  CDW_ControlButton ok_;
  CDW_KoltFileEntry* entry_ = nullptr;            // not owned
  CDW_KoltMyLibraryViewUI* ownerView_ = nullptr;  // not owned
};
