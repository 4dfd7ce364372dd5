#include "library/ui/CDW_KoltFileTagsDialog.h"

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

CDW_KoltFileTagsDialog::CDW_KoltFileTagsDialog(CDW_KoltMyLibraryViewUI* ownerView, CDW_KoltFileEntry* entry)
    : entry_(entry), ownerView_(ownerView) {
  InitDesignCategories(categories_);
}

CDW_KoltFileTagsDialog::~CDW_KoltFileTagsDialog() { FreeDesignCategories(categories_); }

void CDW_KoltFileTagsDialog::FillCategories() {
  ClearDesignCategories(categories_);
  FillDesignCategories(categories_);
}

void CDW_KoltFileTagsDialog::BindFields() {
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
}

void CDW_KoltFileTagsDialog::ShowEntryFields() {
  if (!entry_) return;
  title_.SetTextString(entry_->GetTitle(), false);
  artist_.SetTextString(entry_->GetArtist(), false);
  category_.SetSelection(FindDesignCategory(categories_, entry_->GetCategory().GetText()));
  for (int i = 0; i < 4 && i < entry_->GetKeywordCount(); ++i)
    keywords_[i].SetTextString(*entry_->GetKeyword(i), false);
  description_.SetTextString(entry_->GetDescription(), false);
}

bool CDW_KoltFileTagsDialog::StoreCheckedFields(bool withDescription) {
  if (!entry_) {
    ErrorAlertById(GetWindow(), kAlertTitleInput, kAlertNoEntry);
    return false;
  }
  const int index = category_.GetSelection();
  if (index <= 0 || index >= int(categories_.size())) {
    ErrorAlertById(GetWindow(), kAlertTitleInput, kAlertNoCategory);
    return false;
  }
  CDW_String title, artist, description, keywords[4];
  const CDW_String& category = *categories_[index];
  title_.GetText(title);
  artist_.GetText(artist);
  if (withDescription) description_.GetText(description);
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
  // The description comes last: a kind that does not store it checks the first three.
  const int checkCount = withDescription ? 4 : 3;
  for (int i = 0; i < checkCount; ++i) {
    if (TagsLengthWithin(checks[i].text, checks[i].maximum)) continue;
    ErrorAlertById(GetWindow(), kAlertTitleInput, checks[i].alert);
    return false;
  }
  entry_->SetTitle(title.GetText());
  entry_->SetCategory(category.GetText());
  entry_->SetArtist(artist.GetText());
  if (withDescription) entry_->SetDescription(description.GetText());
  entry_->ClearKeywords();
  for (const CDW_String& keyword : keywords)
    if (!keyword.IsEmpty()) entry_->AddKeyword(new CDW_String(keyword));
  return true;
}

bool CDW_KoltFileTagsDialog::Apply() {
  if (!StoreFields()) return false;
  // An SVG file writes its metadata under a temporary name beside it and renames that over it, so
  // a failed write leaves the file as it was; a copy made in the temporary-items folder could not
  // be renamed onto a library on another file system. Other kinds keep the tags in the entry.
  if (entry_->GetKind() == kKoltEntrySvg && !entry_->SaveMetadata(entry_->GetPath())) {
    ErrorAlertById(GetWindow(), kAlertTitleFile, kAlertWriteFailed);
    return false;
  }
  if (ownerView_) ownerView_->UpdateCatalogEntry(entry_);
  EndDialog(kDialogResultOk);
  return true;
}

bool CDW_KoltFileTagsDialog::OnCommand(std::uint32_t id, EventRef*) {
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
