#include "library/ui/CDW_KoltMyLibraryTagsDialog.h"

#include "framework/Alerts.h"
#include "library/entries/CDW_KoltFileEntry.h"
#include "library/views/CDW_KoltMyLibraryViewUI.h"

namespace {

constexpr std::uint32_t kTagsKeywordIds[4] = {FourCC("eKy1"), FourCC("eKy2"), FourCC("eKy3"), FourCC("eKy4")};

bool TagsLengthWithin(const CDW_String& text, int maximum) {
  const int length = text.GetLength();
  return length >= 1 && length <= maximum;
}

}  // namespace

CDW_KoltMyLibraryTagsDialog::CDW_KoltMyLibraryTagsDialog(CDW_KoltMyLibraryViewUI* ownerView,
                                                         CDW_KoltFileEntry* entry)
    : entry_(entry), ownerView_(ownerView) {
  InitDesignCategories(categories_);
}

CDW_KoltMyLibraryTagsDialog::~CDW_KoltMyLibraryTagsDialog() { FreeDesignCategories(categories_); }

bool CDW_KoltMyLibraryTagsDialog::CanStoreTags(const CDW_KoltFileEntry* entry) {
  // Only an SVG file has a place for the tags (its metadata element); any other kind would take
  // them and lose them, so it is shown read-only.
  return entry && entry->GetKind() == kKoltEntrySvg;
}

void CDW_KoltMyLibraryTagsDialog::FillCategories() {
  ClearDesignCategories(categories_);
  FillDesignCategories(categories_);
}

bool CDW_KoltMyLibraryTagsDialog::OnInitDialog() {
  FillCategories();
  BindControl(FourCC("ok  "), ok_);
  BindControl(FourCC("sSrc"), source_);
  source_.Clear(false);
  BindControl(FourCC("mCat"), category_);
  category_.RemoveAll();
  for (const CDW_String* name : categories_) category_.AddItem(name->GetText());
  category_.SetSelection(0);
  BindControl(FourCC("eArt"), artist_);
  BindControl(FourCC("eTit"), title_);
  for (int i = 0; i < 4; ++i) BindControl(kTagsKeywordIds[i], keywords_[i]);
  BindControl(FourCC("eDes"), description_);
  artist_.Clear(false);
  title_.Clear(false);
  for (CDW_ControlEditBox& box : keywords_) box.Clear(false);
  description_.Clear(false);
  FillFromEntry();
  return true;
}

void CDW_KoltMyLibraryTagsDialog::FillFromEntry() {
  if (!entry_) return;
  source_.SetText(entry_->GetPath().GetPosixText().c_str(), false);
  title_.SetTextString(entry_->GetTitle(), false);
  artist_.SetTextString(entry_->GetArtist(), false);
  category_.SetSelection(FindDesignCategory(categories_, entry_->GetCategory().GetText()));
  for (int i = 0; i < 4 && i < entry_->GetKeywordCount(); ++i)
    keywords_[i].SetTextString(*entry_->GetKeyword(i), false);
  description_.SetTextString(entry_->GetDescription(), false);
  if (CanStoreTags(entry_)) return;
  title_.Enable(false);
  artist_.Enable(false);
  category_.Enable(false);
  for (CDW_ControlEditBox& box : keywords_) box.Enable(false);
  description_.Enable(false);
  ok_.Enable(false);
}

bool CDW_KoltMyLibraryTagsDialog::StoreFields() {
  if (!entry_) {
    ErrorAlertById(GetWindow(), kAlertTitleInput, kAlertNoEntry);
    return false;
  }
  if (!CanStoreTags(entry_)) return false;
  const int index = category_.GetSelection();
  if (index <= 0 || index >= int(categories_.size())) {
    ErrorAlertById(GetWindow(), kAlertTitleInput, kAlertNoCategory);
    return false;
  }
  CDW_String title, artist, description, keywords[4];
  const CDW_String& category = *categories_[index];
  title_.GetText(title);
  artist_.GetText(artist);
  description_.GetText(description);
  for (int i = 0; i < 4; ++i) keywords_[i].GetText(keywords[i]);
  // Every field is checked before the entry takes any, so a refusal leaves it as it was.
  const struct {
    const CDW_String& text;
    int maximum;
    int alert;
  } checks[] = {{title, kMaxShortField, kAlertBadTitle},
                {category, kMaxShortField, kAlertNoCategory},
                {artist, kMaxShortField, kAlertBadArtist},
                {description, kMaxDescription, kAlertBadDescription}};
  for (const auto& check : checks) {
    if (TagsLengthWithin(check.text, check.maximum)) continue;
    ErrorAlertById(GetWindow(), kAlertTitleInput, check.alert);
    return false;
  }
  entry_->SetTitle(title.GetText());
  entry_->SetCategory(category.GetText());
  entry_->SetArtist(artist.GetText());
  entry_->SetDescription(description.GetText());
  entry_->ClearKeywords();
  for (const CDW_String& keyword : keywords) {
    if (!keyword.IsEmpty()) entry_->AddKeyword(new CDW_String(keyword));
  }
  return true;
}

bool CDW_KoltMyLibraryTagsDialog::Apply() {
  if (!StoreFields()) return false;
  // CanStoreTags holds here. The entry writes its file under a temporary name beside it and
  // renames that over the file, so a failed write leaves the file as it was; a copy made in the
  // temporary-items folder could not be renamed onto a library on another file system.
  const bool written = entry_->SaveMetadata(entry_->GetPath());
  if (!written) {
    ErrorAlertById(GetWindow(), kAlertTitleFile, kAlertWriteFailed);
    return false;
  }
  if (ownerView_) ownerView_->UpdateCatalogEntry(entry_);
  EndDialog(kDialogResultOk);
  return true;
}

bool CDW_KoltMyLibraryTagsDialog::OnCommand(std::uint32_t id, EventRef*) {
  if (id == FourCC("not!")) {
    EndDialog(kDialogResultCancel);
    return true;
  }
  if (id == FourCC("ok  ")) {
    Apply();
    return true;
  }
  return false;
}
