/*
 * Steps through the pages of a PDF with a cached preview and imports the chosen page on OK. The
 * navigation commands correct the number in the page box and pass it to GoToPage, which refreshes
 * the preview when it is on. Preview objects stay in the cache and belong to the dialog, while OK
 * makes a separate import whose ownership goes to the host. Pages are counted from 1 here and from
 * 0 in the importer.
 */
#include "formats/ui/CDW_KoltImportPdfDialog.h"

#include <algorithm>
#include <string>

#include "document/CDW_KoltObject.h"
#include "formats/pdf/CDW_KoltObjectImporterPdf.h"

CDW_KoltImportPdfDialog::CDW_KoltImportPdfDialog(CDW_KoltImportPdfHost* host, const CDW_FilePath& path,
                                                 int pageCount)
    : host_(host), path_(path), pageCount_(std::max(1, pageCount)) {}

CDW_KoltImportPdfDialog::~CDW_KoltImportPdfDialog() {
  // The preview holds plain pointers to the cached objects, so it lets go of them before they are
  // deleted.
  preview.Clear();
  for (auto& [page, object] : cache_)
    if (object != nullptr) object->DeleteSelf();
  cache_.clear();
}

bool CDW_KoltImportPdfDialog::BindControls() {
  BindControl(FourCC("bBeg"), firstButton);
  BindControl(FourCC("bPrv"), previousButton);
  BindControl(FourCC("bNxt"), nextButton);
  BindControl(FourCC("bLst"), lastButton);
  BindControl(FourCC("ePag"), pageBox);
  BindControl(FourCC("sPag"), countText);
  BindControl(FourCC("cPrv"), previewBox);
  BindControl(FourCC("uPrv"), preview);
  return true;
}

bool CDW_KoltImportPdfDialog::InitControls() {
  pageBox.SetInputFilter(CDW_ControlEditBox::kFilterDigits);
  pageBox.InstallKeyFilter(this, 0xFFFF);
  firstButton.SetIconFile("goto_first.icns", 0);
  previousButton.SetIconFile("goto_prev.icns", 0);
  nextButton.SetIconFile("goto_next.icns", 0);
  lastButton.SetIconFile("goto_last.icns", 0);
  return true;
}

bool CDW_KoltImportPdfDialog::OnInitDialog() {
  BindControls();
  InitControls();
  countText.SetText(("of " + std::to_string(pageCount_)).c_str(), true);
  pageBox.SetInt(1, true);
  currentPage_ = 1;
  previewBox.SetChecked(previewOn_, true);
  // Called directly because GoToPage(1) would return at once: the current page is already 1.
  if (previewOn_) ShowPreview();
  opened_ = true;
  return true;
}

int CDW_KoltImportPdfDialog::Clamp(int page) const { return std::clamp(page, 1, pageCount_); }

void CDW_KoltImportPdfDialog::GoToPage(int page) {
  // Staying on the same page does not import or draw again.
  if (page == currentPage_) return;
  currentPage_ = page;
  if (previewOn_) ShowPreview();
}

CDW_KoltObject* CDW_KoltImportPdfDialog::ImportPage(int pageIndex) {
  CDW_KoltObjectImporterPdf importer;
  // The lambda refers to the importer and the page index on this stack frame, so the host has to
  // finish with it before ReadPage returns.
  const CDW_KoltImportPdfHost::PageReader read = [&](const std::atomic<bool>& cancel) {
    importer.SetCancelFlag(&cancel);
    return importer.ImportPage(path_, pageIndex);
  };
  if (host_ == nullptr) return read(std::atomic<bool>{false});
  return host_->ReadPage(read);
}

void CDW_KoltImportPdfDialog::ShowPreview() {
  CDW_KoltObject* object = nullptr;
  auto found = cache_.find(currentPage_);
  if (found != cache_.end()) {
    object = found->second;
  } else {
    // Page 3 is cached under key 3 but imported with index 2.
    object = ImportPage(currentPage_ - 1);
    if (object != nullptr) cache_[currentPage_] = object;  // pages that gave nothing are tried again
  }
  preview.Clear();
  if (object != nullptr) preview.SetObjects({object});
}

bool CDW_KoltImportPdfDialog::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  int value = 0;
  switch (id) {
    case FourCC("bBeg"):
      pageBox.SetInt(1, true);
      GoToPage(1);
      return true;
    case FourCC("bLst"):
      pageBox.SetInt(pageCount_, true);
      GoToPage(pageCount_);
      return true;
    case FourCC("bNxt"):
      // Stepping starts from the number in the box, not from the page shown: with 7 typed, next
      // goes to 8. An empty or unreadable box changes nothing.
      if (pageBox.GetTextLength() == 0 || !pageBox.GetIntChecked(value)) return true;
      // Comparing before adding keeps the largest int from overflowing. With 5 pages, 9 becomes 5
      // and 0 becomes 1.
      value = Clamp(value >= pageCount_ ? pageCount_ : value + 1);
      pageBox.SetInt(value, true);
      GoToPage(value);
      return true;
    case FourCC("bPrv"):
      if (pageBox.GetTextLength() == 0 || !pageBox.GetIntChecked(value)) return true;
      value = Clamp(value >= 2 ? value - 1 : 1);
      pageBox.SetInt(value, true);
      GoToPage(value);
      return true;
    case FourCC("cPrv"):
      previewOn_ = previewBox.IsChecked();
      if (previewOn_) ShowPreview();
      return true;
    case FourCC("not!"):
      if (host_ != nullptr) host_->RefreshCanvas();
      EndDialog(kDialogResultCancel);
      return true;
    case FourCC("ok  "):
      // The window stays open when the import fails, so another page can be tried.
      if (ImportSelectedPage()) EndDialog(kDialogResultOk);
      return true;
    default:
      return false;
  }
}

bool CDW_KoltImportPdfDialog::OnFocusChange(ControlRef /*newControl*/, ControlRef previousControl) {
  // Only focus leaving the page box matters; this is where a typed number is held to the range and
  // takes effect.
  if (previousControl == nullptr || previousControl != pageBox.GetControl()) return false;
  int value = 0;
  if (pageBox.GetTextLength() > 0 && pageBox.GetIntChecked(value)) {
    const int clamped = Clamp(value);
    if (clamped != value) pageBox.SetInt(clamped, true);
    GoToPage(clamped);
  }
  return true;
}

bool CDW_KoltImportPdfDialog::ImportSelectedPage() {
  int value = 0;
  if (pageBox.GetTextLength() > 0 && pageBox.GetIntChecked(value)) {
    const int clamped = Clamp(value);
    if (clamped != value) pageBox.SetInt(clamped, true);
    // Set directly and not through GoToPage, which could import the page for the preview just
    // before it is imported again below.
    currentPage_ = clamped;
  }
  // Always a fresh import, since a cached object is deleted with the dialog and could not be
  // handed to the host.
  CDW_KoltObject* object = ImportPage(currentPage_ - 1);
  if (object == nullptr) return false;
  if (host_ != nullptr && host_->AddImportedObject(object, kPlaceFlags)) return true;
  // Without a host, or when it refuses, the object is still owned here.
  object->DeleteSelf();
  return false;
}
