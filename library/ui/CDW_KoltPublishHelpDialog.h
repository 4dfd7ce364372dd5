// The help page window: a window with a local HTML view that shows the instruction pages of a
// library design or project (written into the working folder's "Instructions"). The main window
// creates it from "IDD_PUBLISH_HELP" on first use and keeps it. It shows local files only.
// Main thread only.
#pragma once

#include <cstdint>

#include "base/CDW_FilePath.h"
#include "framework/CDW_Control.h"
#include "framework/CDW_ControlLayout.h"
#include "framework/CDW_Dialog.h"
#include "windowing/CDW_WebBrowserControl.h"

class CDW_KoltPublishHelpDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2171;
  static constexpr const char* kWindowName = "IDD_PUBLISH_HELP";
  static constexpr std::uint32_t kWebViewControl = FourCC("uWeb");

  // Creates the window (hidden); false when it cannot be made.
  bool Create();
  bool OnInitDialog() override;
  // Hides the window; it is kept for the next page.
  bool OnClose() override;
  // The page view follows the window's size.
  bool OnSize(int width, int height) override;
  // Remembers the page as the home page and shows it; false (the page shown so far kept) when
  // it is not an existing local file.
  bool LoadPage(const CDW_FilePath& page);

  const CDW_FilePath& GetHomePage() const { return homePage_; }
  CDW_WebBrowserControl& GetWebView() { return webView_; }

 private:
  CDW_Control webArea_;
  CDW_WebBrowserControl webView_;
  CDW_FilePath homePage_;
  CDW_ControlLayout layout_;
  TDW_Rect createdSize_{};
};
