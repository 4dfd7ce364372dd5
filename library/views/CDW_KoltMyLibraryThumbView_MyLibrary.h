// The file panes of the design and project views and their thumbnail grids. The design pane
// switches between the grid and a list, searches the design catalogue and places designs on the
// page; its grid opens a strip with the extra designs of a digital design by a sliding animation.
// The project pane opens projects through the save-changes question. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlStaticLink.h"
#include "library/ui/CDW_KoltControlMyLibraryThumbListView.h"
#include "library/ui/CDW_KoltControlMyLibraryThumbnailGrid.h"
#include "library/ui/CDW_KoltMyLibraryThumbView.h"
#include "library/ui/CDW_KoltThumbListMode.h"

class CDW_KoltMyLibraryHost;

// The design grid: a click opens the design at once unless it has extra designs (then the click
// timer decides between opening and, for a double click, the extras strip).
class CDW_KoltControlMyLibraryThumbnails_MyLibrary : public CDW_KoltControlMyLibraryThumbnails {
 public:
  static constexpr int kSlideStep = 16;
  static constexpr double kSlideInterval = 1.0 / 30.0;

  CDW_KoltControlMyLibraryThumbnails_MyLibrary();
  ~CDW_KoltControlMyLibraryThumbnails_MyLibrary() override;

  // The cell context has an alpha channel.
  bool CreateScratchContext() override;
  // Busy while the folder changes: back to the top, no selection, no clicked cell.
  bool SetFolder(CDW_KoltFileEntryFolder* folder) override;
  bool MouseDown(int x, int y) override;
  bool OnHit(int x, int y, std::uint32_t modifiers) override;
  void DoubleClick() override;
  void OnClickTimer() override;
  void OnAnimationTimer() override;

  // Opens (true) or closes the extras strip below the remembered design.
  void StartSlide(bool open);
  bool IsStripShowingExtras() const { return stripShowsExtras_; }
  int GetSlideRemaining() const { return slideRemaining_; }
  double GetAnimationPhase() const { return animationPhase_; }
  void SetControlState(std::int32_t state) { state_ = state; }

 private:
  static void SlideTimerProc(EventLoopTimerRef timer, void* self);
  void StopSlideTimer();

  bool stripShowsExtras_ = false;
  int slideStep_ = kSlideStep;
  int slideRemaining_ = 0;
  int bandTop_ = 0;
  int bandBottom_ = 0;
  double animationPhase_ = 0;
  bool opening_ = false;
  CDW_DrawContext slideContext_;
  EventLoopTimerRef slideTimer_ = nullptr;
};

// The project grid: no extras strip; a click opens the project at once, double clicks do nothing.
class CDW_KoltControlMyLibraryThumbnails_Projects : public CDW_KoltControlMyLibraryThumbnails {
 public:
  bool MouseDown(int x, int y) override;
  bool OnHit(int x, int y, std::uint32_t modifiers) override;
  void DoubleClick() override {}
};

class CDW_KoltMyLibraryThumbView_MyLibrary : public CDW_KoltMyLibraryThumbView, public CDW_KoltThumbListMode {
 public:
  explicit CDW_KoltMyLibraryThumbView_MyLibrary(CDW_KoltMyLibraryViewUI* ownerView);
  ~CDW_KoltMyLibraryThumbView_MyLibrary() override;

  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  void ShowFolder(CDW_KoltFileEntryFolder* folder) override;
  void RefreshFolder() override;
  CDW_KoltControlMyLibraryThumbnails* GetThumbnails() override { return &grid_; }
  // Digital designs and SVG files go onto the page; a project opens as a document after the
  // save-changes question.
  void OpenEntry(CDW_KoltFileEntry* entry) override;
  // Places the object with placement flags 64.
  void InsertObject(CDW_KoltObject* object) override;
  // The design object's name in the information line, or empty.
  void ShowObjectInfo(CDW_KoltObject* object);

  CDW_KoltControlMyLibraryThumbListView& GetList() { return list_; }

 private:
  CDW_KoltMyLibraryHost* GetHost();

  CDW_ControlRadioButton thumbnailsRadio_;  // never bound
  CDW_ControlRadioButton listRadio_;        // never bound
  CDW_KoltControlMyLibraryThumbListView list_;
  CDW_KoltControlMyLibraryThumbnails_MyLibrary grid_;
};

class CDW_KoltMyLibraryThumbView_Projects : public CDW_KoltMyLibraryThumbView {
 public:
  explicit CDW_KoltMyLibraryThumbView_Projects(CDW_KoltMyLibraryViewUI* ownerView);
  ~CDW_KoltMyLibraryThumbView_Projects() override;

  bool OnInitDialog() override;
  void ShowFolder(CDW_KoltFileEntryFolder* folder) override;
  void RefreshFolder() override;
  CDW_KoltControlMyLibraryThumbnails* GetThumbnails() override { return &grid_; }
  // A project opens as a document after the save-changes question.
  void OpenEntry(CDW_KoltFileEntry* entry) override;
  // Places the object with placement flags 1.
  void InsertObject(CDW_KoltObject* object) override;

 private:
  CDW_KoltControlMyLibraryThumbnails_Projects grid_;
};
