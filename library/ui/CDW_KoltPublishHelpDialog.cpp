/*
 * Puts a web view on a window control: OnInitDialog attaches it and records the starting size,
 * against which OnSize measures growth, and LoadPage fills it.
 */
#include "library/ui/CDW_KoltPublishHelpDialog.h"

#include <algorithm>

#include "framework/InterfaceBundle.h"

bool CDW_KoltPublishHelpDialog::Create() {
  return CreateFromNib(GetMainNibRef(), kWindowName, nullptr, kDialogId);
}

bool CDW_KoltPublishHelpDialog::OnInitDialog() {
  if (BindControl(kWebViewControl, webArea_)) webView_.Attach(webArea_.GetControl());
  GetSize(createdSize_);
  layout_.AddControl(&webArea_, false, false, true, true);
  return true;
}

// A window smaller than its starting size counts as zero growth: starting 600 wide, 500 gives 0
// and 700 gives 100.
bool CDW_KoltPublishHelpDialog::OnSize(int width, int height) {
  layout_.ResizeFromOrigin(std::max(0, width - createdSize_.Width()),
                           std::max(0, height - createdSize_.Height()));
  return false;
}

bool CDW_KoltPublishHelpDialog::OnClose() {
  Show(false);
  return true;
}

bool CDW_KoltPublishHelpDialog::LoadPage(const CDW_FilePath& page) {
  homePage_ = page;
  return webView_.LoadFile(page);
}
