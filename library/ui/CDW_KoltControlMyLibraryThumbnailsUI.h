// The state of a library thumbnail grid and the work that needs nothing but that state: the cell
// geometry, the thumbnail strip, the composed rows, hit tests and the selection by click,
// shift-click, command-click and rubber band. The grid control (CDW_KoltControlMyLibraryThumbnails)
// adds the view, its events, timers and drags. Main thread only.
//
// Bitmaps: the strip holds the visible files' thumbnails at 100 x 100 points each, side by side;
// the composition the visible rows scaled to the cell size (grey where no file is); the page what
// the view shows (the composition plus hover marks). Scrolling by whole rows keeps the tiles of the
// files still visible and renders only the files that came into view.
#pragma once

#include <cstdint>
#include <vector>

#include "draw/CDW_DrawContext.h"
#include "draw/TDW_Icon.h"
#include "library/ui/CDW_KoltControlMyLibraryThumbView.h"

class CDW_KoltFileEntrySelection;
class CDW_KoltMyLibraryThumbView;

class CDW_KoltControlMyLibraryThumbnailsUI : public CDW_KoltControlMyLibraryThumbView {
 public:
  // Control states.
  enum : std::int32_t { kStateBrowsing = 0, kStateExtrasOpen = 1, kStateOpening = 2, kStateClosing = 3, kStateBusy = 4 };
  // Tracking states of a press.
  enum : std::int32_t {
    kTrackIdle = 0,
    kTrackPressed = 1,
    kTrackModified = 2,
    kTrackDragging = 3,
    kTrackRubberBand = 4,
  };
  // FindEntry flags: bit 0 keeps the 4-point gutters hittable, bits 0 and 1 clamp the point.
  enum : std::uint32_t { kFindWholeCell = 1, kFindClamp = 2 };
  // Refresh flags.
  enum : std::uint32_t { kRefreshLayout = 1, kRefreshSelection = 2, kRefreshResetScroll = 4 };
  static constexpr std::uint32_t kGrey = 0x00DDDDDD;
  static constexpr std::uint32_t kSelectionGrey = 0x00888888;
  static constexpr double kSelectionAlpha = 0.4;
  static constexpr int kTile = 100;
  static constexpr int kDragDistance = 20;
  static constexpr int kGutter = 4;

  CDW_KoltControlMyLibraryThumbnailsUI();
  ~CDW_KoltControlMyLibraryThumbnailsUI() override;

  // The grid's geometry for a view of width x height, zoom and file count (see Layout).
  struct Geometry {
    double cell = 50;
    int columns = 0;
    int visibleRows = 0;
    int rows = 0;  // content rows
    int usedWidth = 0;
    int usedHeight = 0;
    int pageWidth = 0;
    int pageHeight = 0;
    int contentHeight = 0;
  };
  static Geometry ComputeGeometry(int width, int height, double zoom, int count);

  // Strip cache cleared, icons loaded, scratch and page contexts made, Layout.
  virtual bool InitGridState();
  virtual bool ResetGrid() { return InitGridState(); }
  bool SetFolder(CDW_KoltFileEntryFolder* folder) override;
  bool Relayout() override;
  virtual bool SetZoom(double zoom);
  virtual void Refresh(std::uint32_t flags);
  virtual void NotifyScrollInfoChanged() {}
  virtual void Invalidate() {}
  virtual bool CreateScratchContext();
  virtual void Layout(bool resetScroll, bool rebuild);
  // Layout with the extras strip of the expanded design inserted below its row: the rows shaded
  // but the design's own cell, the strip's groups drawn by RenderBundleRows.
  virtual void LayoutExpanded(bool resetScroll, bool rebuild);
  // Renders the visible files' thumbnails; answers the last rendered index.
  virtual int RenderStrip(bool rebuild);
  // Renders the expanded design's extra designs into the bundle strip, 100 x 100 points each.
  virtual void RenderBundleStrip();
  // Draws the strip's groups into the composition from y (16-point title bar, then rows of cells);
  // answers the height used. measureOnly draws nothing.
  int RenderBundleRows(int originY, bool measureOnly);
  virtual int RenderFontStrip(bool rebuild) {
    (void)rebuild;
    return 0;
  }
  virtual void DrawSelection(CDW_DrawContext& context);
  virtual void DrawSelectionImage(CDW_DrawContext& context, TDW_Rect& out);
  // The view's size (the control's, or the size set with SetViewSize while no view is bound).
  virtual void GetViewSize(int& width, int& height);
  // The scroll bar of the pane: range 0..maximum, value 0. Nothing in the base.
  virtual void SetPaneScrollRange(int maximum) { (void)maximum; }
  // The pane's information text for the file under the pointer (null clears it).
  virtual void ShowEntryInfo(CDW_KoltFileEntry* entry);
  // The file goes to the Trash and the information line forgets its name.
  bool DeleteFile(CDW_KoltFileEntry* entry) override;
  // Opens the file (a click on it): the pane's OpenEntry, or the owner view's without a pane.
  virtual void OpenEntry(CDW_KoltFileEntry* entry);
  // The file pane that holds the grid (not owned; may be null).
  void SetPane(CDW_KoltMyLibraryThumbView* pane) { pane_ = pane; }
  CDW_KoltMyLibraryThumbView* GetPane() const { return pane_; }

  // Hit test in view coordinates: the file index under the point or -1; left and top receive the
  // cell's corner in content coordinates.
  int FindEntry(int x, int y, int* left, int* top, std::uint32_t flags);
  // Hit test while the extras strip is open: the expanded design's own cell answers its file
  // index; a cell of the strip answers the running part index over the whole design with the
  // hit-inside-strip flag set; anything else -1.
  virtual int FindBundleEntry(int x, int y, int* left, int* top);
  bool IsHitInsideStrip() const { return hitInsideStrip_; }
  // The number of extra designs of each group (extra-contents tag) of the expanded design, in
  // file order; empty when no design is expanded or its digital file is not held.
  virtual std::vector<int> GetBundleGroupSizes();
  // Remembers the design at the index as the one whose strip opens (an index without a digital
  // design remembers none).
  void SetExpandedIndex(int index);
  // Columns of the strip: the view's columns, or all parts in one row when they fit.
  int GetStripColumns(int parts);

  // Selection by the pointer, in view coordinates. BeginPress selects as the press does and
  // answers whether an entry was hit; PointerMoved follows the pointer while the button is down
  // (answers true when a drag of the selection should start); EndPress is the release.
  bool BeginPress(int x, int y, std::uint32_t modifiers);
  bool PointerMoved(int x, int y);
  virtual bool MouseUp(int x, int y);
  virtual void UpdateRubberBand(int x, int y);
  virtual void SetTrackingState(std::int32_t state) { trackingState_ = state; }
  virtual void ResetTrackingState() { trackingState_ = kTrackIdle; }

  // The selection the grid works on: the one set here, else the owner view's.
  CDW_KoltFileEntrySelection* GetSelection();
  void SetSelection(CDW_KoltFileEntrySelection* selection) { selection_ = selection; }
  void SetViewSize(int width, int height);
  // Scrolls to the content offset (points from the top) and lays the rows out again.
  void ScrollToOffset(int offset);
  int GetFileCount() const;

  // State read by the views and tests.
  double GetZoom() const { return zoom_; }
  const Geometry& GetGeometry() const { return geometry_; }
  std::int32_t GetControlState() const { return state_; }
  std::int32_t GetTrackingState() const { return trackingState_; }
  std::int32_t GetScrollPosition() const { return scrollOffset_; }
  int GetFirstVisibleIndex() const { return firstVisible_; }
  int GetLastPressedIndex() const { return lastPressedIndex_; }
  int GetExpandedIndex() const { return expandedBundleIndex_; }
  // The extras strip in content coordinates, measured by the last expanded layout.
  int GetStripTop() const { return stripTop_; }
  int GetStripBottom() const { return stripBottom_; }
  int GetStripHeight() const { return stripHeight_; }
  bool GetExpandsBundles() const { return expandsBundles_; }
  void SetExpandsBundles(bool expands) { expandsBundles_ = expands; }
  CDW_DrawContext& GetPage() {
    MakeDeferredPicture();
    return page_;
  }
  CDW_DrawContext& GetComposition() {
    MakeDeferredPicture();
    return composition_;
  }
  // Thumbnails drawn into the strip since the grid was made, and the rows they made up.
  std::uint64_t GetThumbnailsRendered() const { return thumbnailsRendered_; }
  std::uint64_t GetRowsRendered() const { return rowsRendered_; }

 protected:
  void ComposeRows();
  void CopyCompositionToPage();
  // Without a folder the page and the composition are plain grey: they get their bitmaps only
  // when someone reads them, and a draw paints the grey they would hold.
  void MakeDeferredPicture();
  bool PictureDeferred() const { return pictureDeferred_; }
  bool IsSelected(int index);
  CDW_DrawContext& Strip() { return strips_[stripIndex_]; }
  // Arms the one-shot click timer (bundle-expanding grids); nothing in the base.
  virtual void ArmClickTimer() {}
  bool bandArmed_ = false;

  std::int32_t state_ = kStateBrowsing;
  double zoom_ = 0.5;
  Geometry geometry_;
  std::int32_t scrollOffset_ = 0;
  int viewWidth_ = 600;
  int viewHeight_ = 600;
  // Strip cache.
  int firstVisible_ = -1;
  int renderedCount_ = 0;
  int lastRendered_ = 0;
  int stripColumns_ = 0;
  int stripRows_ = 0;
  // Hover.
  CDW_KoltFileEntry* hoveredEntry_ = nullptr;
  int hoveredIndex_ = -1;
  int hoverX_ = 0;
  int hoverY_ = 0;
  int hoverCounter_ = 0;
  bool hoverSuspended_ = false;
  // Press tracking.
  std::int32_t trackingState_ = kTrackIdle;
  int pressX_ = 0;
  int pressY_ = 0;
  int lastPressedIndex_ = -1;
  bool clickTimerArmed_ = false;
  bool doubleClickSeen_ = false;
  int doubleClicks_ = 0;
  bool selectionChanged_ = false;
  // Bundles.
  bool expandsBundles_ = false;
  bool hitInsideStrip_ = false;
  int stripTop_ = 0;
  int stripBottom_ = 0;
  int stripHeight_ = 0;
  // Bitmaps.
  CDW_DrawContext page_;
  CDW_DrawContext composition_;
  bool pictureDeferred_ = false;
  CDW_DrawContext strips_[2];  // the strip and the one the next render fills
  int stripIndex_ = 0;
  CDW_DrawContext bundleStrip_;
  CDW_DrawContext scratch_;
  CDW_DrawContext context200_;
  TDW_Icon placeholderIcon_{3};
  TDW_Icon extrasIcon_{3};
  CDW_KoltFileEntrySelection* selection_ = nullptr;  // not owned
  CDW_KoltMyLibraryThumbView* pane_ = nullptr;       // not owned
  bool viewSizeSet_ = false;
  std::uint64_t thumbnailsRendered_ = 0;
  std::uint64_t rowsRendered_ = 0;
};
