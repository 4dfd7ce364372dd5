#include "library/views/CDW_KoltMyPatternsTagsDialog.h"

#include "framework/Alerts.h"
#include "library/entries/CDW_KoltFileEntry.h"
#include "library/views/CDW_KoltMyLibraryViewUI.h"

namespace {

constexpr std::uint32_t kPatternTagsKeywordIds[4] = {FourCC("eKy1"), FourCC("eKy2"), FourCC("eKy3"),
                                                     FourCC("eKy4")};

bool PatternTagWithin(const CDW_String& text, int maximum) {
  const int length = text.GetLength();
  return length >= 1 && length <= maximum;
}

}  // namespace

CDW_KoltMyPatternsTagsDialog::CDW_KoltMyPatternsTagsDialog(CDW_KoltMyLibraryViewUI* ownerView,
                                                           CDW_KoltFileEntry* entry)
    : entry_(entry), ownerView_(ownerView) {
  InitDesignCategories(categories_);
}

CDW_KoltMyPatternsTagsDialog::~CDW_KoltMyPatternsTagsDialog() { FreeDesignCategories(categories_); }

bool CDW_KoltMyPatternsTagsDialog::OnInitDialog() {
  ClearDesignCategories(categories_);
  FillDesignCategories(categories_);
  BindControl(FourCC("sSrc"), source_);
  source_.Clear(false);
  BindControl(FourCC("mCat"), category_);
  category_.RemoveAll();
  for (const CDW_String* name : categories_) category_.AddItem(name->GetText());
  category_.SetSelection(0);
  BindControl(FourCC("eArt"), artist_);
  BindControl(FourCC("eTit"), title_);
  for (int i = 0; i < 4; ++i) BindControl(kPatternTagsKeywordIds[i], keywords_[i]);
  BindControl(FourCC("eDes"), description_);
  artist_.Clear(false);
  title_.Clear(false);
  for (CDW_ControlEditBox& box : keywords_) box.Clear(false);
  description_.Clear(false);
  // Shown, never stored: a box that cannot keep its edit takes none.
  description_.Enable(false);
  FillFromEntry();
  return true;
}

void CDW_KoltMyPatternsTagsDialog::FillFromEntry() {
  if (!entry_) return;
  source_.SetTextString(entry_->GetName(), false);
  title_.SetTextString(entry_->GetTitle(), false);
  artist_.SetTextString(entry_->GetArtist(), false);
  category_.SetSelection(FindDesignCategory(categories_, entry_->GetCategory().GetText()));
  for (int i = 0; i < 4 && i < entry_->GetKeywordCount(); ++i)
    keywords_[i].SetTextString(*entry_->GetKeyword(i), false);
  description_.SetTextString(entry_->GetDescription(), false);
}

bool CDW_KoltMyPatternsTagsDialog::StoreFields() {
  if (!entry_) {
    ErrorAlertById(GetWindow(), kAlertTitleInput, kAlertNoEntry);
    return false;
  }
  const int index = category_.GetSelection();
  if (index <= 0 || index >= int(categories_.size())) {
    ErrorAlertById(GetWindow(), kAlertTitleInput, kAlertNoCategory);
    return false;
  }
  CDW_String title, artist, keywords[4];
  const CDW_String& category = *categories_[index];
  title_.GetText(title);
  artist_.GetText(artist);
  for (int i = 0; i < 4; ++i) keywords_[i].GetText(keywords[i]);
  const struct {
    const CDW_String& text;
    int alert;
  } checks[] = {{title, kAlertBadTitle}, {category, kAlertNoCategory}, {artist, kAlertBadArtist}};
  for (const auto& check : checks) {
    if (PatternTagWithin(check.text, kMaxField)) continue;
    ErrorAlertById(GetWindow(), kAlertTitleInput, check.alert);
    return false;
  }
  entry_->SetTitle(title.GetText());
  entry_->SetCategory(category.GetText());
  entry_->SetArtist(artist.GetText());
  entry_->ClearKeywords();
  for (const CDW_String& keyword : keywords)
    if (!keyword.IsEmpty()) entry_->AddKeyword(new CDW_String(keyword));
  return true;
}

bool CDW_KoltMyPatternsTagsDialog::Apply() {
  if (!StoreFields()) return false;
  // An SVG file writes its metadata under a temporary name beside it and renames that over it.
  if (entry_->GetKind() == kKoltEntrySvg && !entry_->SaveMetadata(entry_->GetPath())) {
    ErrorAlertById(GetWindow(), kAlertTitleFile, kAlertWriteFailed);
    return false;
  }
  if (ownerView_) ownerView_->UpdateCatalogEntry(entry_);
  EndDialog(kDialogResultOk);
  return true;
}

bool CDW_KoltMyPatternsTagsDialog::OnCommand(std::uint32_t id, EventRef*) {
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
