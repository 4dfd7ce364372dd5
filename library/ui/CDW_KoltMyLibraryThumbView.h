// The right pane of a library view: the chosen folder's files in a thumbnail grid (in its scroll
// view), the search field and button, the information line and the size slider. A file that is
// opened here goes to the main window: an SVG design onto the page, a project through the
// save-changes question. The per-kind views derive from it and answer their grid. The folder and
// the owner view are not owned. Main thread only.
#pragma once

#include <cstdint>

#include "draw/TDW_Rect.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlLayout.h"
#include "framework/CDW_ControlScrollBar2.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"
#include "library/ui/CDW_KoltControlMyLibraryThumbnailGrid.h"

class CDW_KoltFileEntry;
class CDW_KoltFileEntryFolder;
class CDW_KoltMyLibraryViewUI;
class CDW_KoltObject;

class CDW_KoltMyLibraryThumbView : public CDW_Dialog {
 public:
  static constexpr std::uint32_t kInfoText = FourCC("sInf");
  static constexpr std::uint32_t kSearchField = FourCC("eSch");
  static constexpr std::uint32_t kSearchButton = FourCC("bSch");
  static constexpr std::uint32_t kSizeSlider = FourCC("sTsz");
  static constexpr std::uint32_t kGridControl = FourCC("uThm");
  static constexpr std::uint32_t kGridScrollView = FourCC("uThs");
  // The size slider's range and first value; the grid's zoom is the value / 10.
  static constexpr int kSliderMinimum = 4, kSliderMaximum = 9, kSliderStart = 5;
  // AddLibraryObject placement flags for SVG designs.
  static constexpr std::uint32_t kPlaceSvg = 65;
  static constexpr int kMaxSearchLength = 512;

  explicit CDW_KoltMyLibraryThumbView(CDW_KoltMyLibraryViewUI* ownerView = nullptr) : ownerView_(ownerView) {}
  ~CDW_KoltMyLibraryThumbView() override;

  // Geometry: moves the left edge keeping the right one / sets the size; both run OnSize.
  virtual bool SetLeft(int x);
  virtual bool SetSize(int width, int height);
  // The information line shows the entry's title (empty for none).
  virtual void ShowEntryInfo(CDW_KoltFileEntry* entry);
  virtual bool ThumbHook1() { return false; }
  virtual void ThumbHook2() {}
  virtual void ShowFolder(CDW_KoltFileEntryFolder* folder);
  virtual void RefreshFolder() {}
  virtual void GetContentSize(int& width, int& height);
  // The pane's grid; each kind answers its own.
  virtual CDW_KoltControlMyLibraryThumbnails* GetThumbnails() = 0;
  // Opens the entry: an SVG design goes onto the page, a project opens as a document (after the
  // save-changes question); the base opens nothing else.
  virtual void OpenEntry(CDW_KoltFileEntry* entry);
  // Hands a design object to the main window (which takes it); null does nothing.
  virtual void InsertObject(CDW_KoltObject* object);
  // The owner view's Search with the search field's text.
  virtual bool RunSearch();

  // CDW_Dialog
  bool PreTranslateEvent(EventRef* event) override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnSize(int width, int height) override;
  bool OnReserved1() override { return false; }
  bool OnMouseMove(int x, int y, std::uint32_t modifiers) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  // The zoom the slider's value gives (0.4 to 0.9).
  static double ZoomForSliderValue(int value) { return value / 10.0; }

  void SetOwnerView(CDW_KoltMyLibraryViewUI* ownerView) { ownerView_ = ownerView; }
  CDW_KoltMyLibraryViewUI* GetOwnerView() const { return ownerView_; }
  CDW_KoltFileEntryFolder* GetFolder() const { return folder_; }
  CDW_ControlStaticText& InfoText() { return info_; }
  CDW_ControlEditBox& SearchField() { return search_; }
  CDW_ControlButton& SearchButton() { return searchButton_; }
  CDW_ControlSlider& SizeSlider() { return slider_; }
  CDW_KoltControlMyLibraryThumbScrollView& GridScrollView() { return scrollView_; }

 protected:
  CDW_KoltMyLibraryViewUI* ownerView_ = nullptr;  // not owned
  CDW_ControlStaticText info_;
  CDW_ControlEditBox search_;
  CDW_ControlButton searchButton_;
  CDW_ControlSlider slider_;
  CDW_ControlLayout layout_;
  CDW_ControlScrollBar2 scrollBar_;
  CDW_KoltControlMyLibraryThumbScrollView scrollView_;  // around the grid
  TDW_Rect frame_{};
  CDW_KoltFileEntryFolder* folder_ = nullptr;  // not owned
};
