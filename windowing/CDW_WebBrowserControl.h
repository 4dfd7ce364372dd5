// A view that shows local HTML pages (the hint pages of the dialogs). It reads files only: links are
// not followed, nothing is fetched from the network and pages run no scripts; an image or style
// sheet a page names is shown only when it is a local file. Main thread only.
#pragma once

#include <string>

#include "base/CDW_FilePath.h"
#include "windowing/CarbonTypes.h"

class CDW_WebBrowserControl {
 public:
  CDW_WebBrowserControl() = default;
  CDW_WebBrowserControl(const CDW_WebBrowserControl&) = delete;
  CDW_WebBrowserControl& operator=(const CDW_WebBrowserControl&) = delete;

  // Puts the viewer in place of the view (a user pane of the window); false for a view that is gone.
  bool Attach(ControlRef view);
  // Shows the file; false, with the page shown before kept, when there is no viewer or the path is
  // not an existing regular file.
  bool LoadFile(const CDW_FilePath& path);
  // The file shown last, empty before the first page.
  const CDW_FilePath& GetShownFile() const { return shown_; }
  // The text of the page as shown (no markup), for checking what the user reads.
  std::string GetShownText() const;
  // The pages shown before / after the current one, as a browser's back and forward buttons go;
  // false when there is none (the page stays).
  bool GoBack();
  bool GoForward();
  // Shows or hides the viewer; nothing without one.
  void Show(bool show);
  bool IsShown() const;
  // Puts the viewer back into root (a pane's root view that left its window and came back) when
  // it is no longer inside it, and shows it; false without a viewer or a root.
  bool Reinsert(HIViewRef root);

 private:
  ControlRef view_ = nullptr;
  CDW_FilePath shown_;
};
