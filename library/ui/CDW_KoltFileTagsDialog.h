// What the tags dialogs of the design and the pattern library share (window "IDD_MY_LIBRARY_TAGS"):
// the source line, the title, artist, category, four keyword and description fields, the checks
// behind OK and the writing of an SVG file's metadata. Every field is checked before any is
// stored, so a refused OK leaves the entry as it was. The kinds differ in the source line, in
// which fields are stored and in what may be edited. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"
#include "library/managers/CDW_KoltFileEntrySelection.h"

class CDW_KoltFileEntry;
class CDW_KoltMyLibraryViewUI;

class CDW_KoltFileTagsDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2173;
  static constexpr const char* kWindowName = "IDD_MY_LIBRARY_TAGS";
  // Alerts: titles and texts.
  static constexpr int kAlertTitleInput = 10001, kAlertTitleFile = 10000;
  static constexpr int kAlertNoCategory = 3108, kAlertNoEntry = 3109, kAlertBadArtist = 3110,
                       kAlertBadTitle = 3111, kAlertWriteFailed = 3113, kAlertBadDescription = 3140;
  // Field limits in bytes.
  static constexpr int kMaxShortField = 64, kMaxDescription = 255;

  ~CDW_KoltFileTagsDialog() override;

  bool OnCommand(std::uint32_t id, EventRef* event) override;

  // The category names again from the design category list, the prompt first.
  void FillCategories();
  virtual void FillFromEntry() = 0;
  // The checks behind OK; false (with the field's alert) when one is refused.
  virtual bool StoreFields() = 0;
  // OK: StoreFields, then an SVG file's metadata and the view's catalogue; ends the dialog when
  // all succeeded.
  bool Apply();

  CDW_ControlStaticText& SourceText() { return source_; }
  CDW_ControlEditBox& TitleBox() { return title_; }
  CDW_ControlEditBox& ArtistBox() { return artist_; }
  CDW_ControlDropList& CategoryList() { return category_; }
  CDW_ControlEditBox& KeywordBox(int index) { return keywords_[index]; }
  CDW_ControlEditBox& DescriptionBox() { return description_; }

 protected:
  // Neither the view nor the entry is owned; both may be null.
  CDW_KoltFileTagsDialog(CDW_KoltMyLibraryViewUI* ownerView, CDW_KoltFileEntry* entry);

  // Binds and clears the source line and the fields; the category pop-up lists the names with
  // the prompt chosen.
  void BindFields();
  // The entry's title, artist, category (the prompt when the list has no exact match), first
  // four keywords and description into the fields; the source line is the kind's.
  void ShowEntryFields();
  // Checks title, category and artist (and the description when `withDescription`), then stores
  // them and the non-empty keywords into the entry.
  bool StoreCheckedFields(bool withDescription);

  TDW_DesignCategoryList categories_;  // owned names, refilled at every initialisation
  CDW_ControlStaticText source_;
  CDW_ControlEditBox title_;
  CDW_ControlEditBox artist_;
  CDW_ControlDropList category_;
  CDW_ControlEditBox keywords_[4];
  CDW_ControlEditBox description_;
  CDW_KoltFileEntry* entry_ = nullptr;            // not owned
  CDW_KoltMyLibraryViewUI* ownerView_ = nullptr;  // not owned
};
