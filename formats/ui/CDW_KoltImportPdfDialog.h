// The PDF page chooser "IDD_IMPORT_PDF": for a file with several pages the user steps through the
// pages (first, previous, next, last, or a typed number, always held to 1 .. page count), sees a
// preview of each and imports the chosen one onto the current page of the design. The dialog does
// the import itself on OK; a page that imports to nothing keeps it open. Preview objects are
// imported once per page and owned by the dialog until it goes. Main thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>

#include "base/CDW_FilePath.h"
#include "framework/CDW_KoltControlObjectPreview.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltObject;

// What the chooser needs of the main window, which lies above this library.
class CDW_KoltImportPdfHost {
 public:
  virtual ~CDW_KoltImportPdfHost() = default;
  // Places the object on the current page with the placement flags; the page owns it from then
  // on. False when it was not placed (the caller then still owns it).
  virtual bool AddImportedObject(CDW_KoltObject* object, std::uint32_t flags) = 0;
  virtual void RefreshCanvas() = 0;
  // Runs the reader of a page; the window runs it off the interface thread, with Cancel. Null when
  // the page gives nothing or the reading was cancelled. Here it runs at once, never cancelled.
  using PageReader = std::function<CDW_KoltObject*(const std::atomic<bool>& cancel)>;
  virtual CDW_KoltObject* ReadPage(const PageReader& reader) {
    const std::atomic<bool> never{false};
    return reader(never);
  }
};

class CDW_KoltImportPdfDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2216;
  static constexpr const char* kWindowName = "IDD_IMPORT_PDF";
  // The chosen page goes to the canvas's placement point.
  static constexpr std::uint32_t kPlaceFlags = 0x50;

  CDW_KoltImportPdfDialog(CDW_KoltImportPdfHost* host, const CDW_FilePath& path, int pageCount);
  // Deletes the cached preview objects.
  ~CDW_KoltImportPdfDialog() override;

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  // Imports the page the box names (held to 1 .. page count) and hands it to the host; false when
  // the page gives nothing or the host does not take it.
  virtual bool ImportSelectedPage();

  int GetCurrentPage() const { return currentPage_; }
  int GetPageCount() const { return pageCount_; }
  bool IsPreviewOn() const { return previewOn_; }
  // True once the window was made and shown its first page.
  bool WasOpened() const { return opened_; }

  CDW_ControlButton firstButton, previousButton, nextButton, lastButton;
  CDW_ControlEditBox pageBox;
  CDW_ControlStaticText countText;
  CDW_KoltControlObjectPreview preview;
  CDW_ControlCheckBox previewBox;

 protected:
  // A fresh import of the zero-based page; the caller owns the result (null for nothing).
  virtual CDW_KoltObject* ImportPage(int pageIndex);

 private:
  int Clamp(int page) const;
  void GoToPage(int page);
  void ShowPreview();

  bool previewOn_ = true;
  bool opened_ = false;
  CDW_KoltImportPdfHost* host_;  // not owned
  CDW_FilePath path_;
  int pageCount_;
  int currentPage_ = 1;
  std::map<int, CDW_KoltObject*> cache_;  // owned
};
