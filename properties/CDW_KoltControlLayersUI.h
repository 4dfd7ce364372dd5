// The layers list of the Layers section: the objects of the current page as rows, frontmost
// first, the children of an expanded group or folder indented under it.
//
// CDW_KoltControlLayersUI is the list's model and painter: it flattens the page's tree into rows
// (rebuilt lazily after InvalidateRows), keeps the row geometry, images and icons, paints row
// backgrounds, selects the object of a row and resolves where dragged layers land. It owns
// nothing of the document. CDW_KoltControlLayers is the view embedded in the section's scroll
// view: it paints the row contents and turns presses, drags and double-clicks into list
// operations. Main thread only.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <vector>

#include "draw/CDW_DrawContext.h"
#include "draw/TDW_Icon.h"
#include "draw/TDW_Rect.h"
#include "framework/CDW_ControlScrollViewContent.h"
#include "windowing/CarbonEvents.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltObject;
class CDW_KoltPropertiesOwner;
class CDW_KoltPropertiesUI4;
class TDW_KoltPage;

class CDW_KoltControlLayersUI {
 public:
  static constexpr int kRowHeight = 32, kIndent = 16, kLeftCellWidth = 56;
  static constexpr int kImageWidth = 400, kImageHeight = 1000;
  static constexpr int kTemplateWidth = 600, kTemplateHeight = 32;
  static constexpr int kBlankWidth = 24, kBlankHeight = 16;
  // The eye and lock boxes of the left cell, 16 pixels high, centred in the row.
  static constexpr int kEyeLeft = 4, kEyeRight = 20, kLockLeft = 20, kLockRight = 36, kBoxHeight = 16;
  static constexpr int kMoveLayersText = 4064;
  // Thumbnails of rows not painted in a pass are kept for this many objects.
  static constexpr int kThumbnailKeep = 10;
  static constexpr int kFontSize = 10;
  enum DropRefusal : std::int32_t { kDropAccepted = 0, kDropNoTarget = 1, kDropOntoDragged = 2 };
  // Row colours (0x00BBGGRR).
  static constexpr std::uint32_t kRowColor = 0xC8C8C8, kSelectedRowColor = 0xFFD5B5,
                                 kSeparatorColor = 0x808080, kBevelDarkColor = 0x505050,
                                 kBelowRowsColor = 0x323232;

  // Icon slots, in load order.
  enum IconSlot : int {
    kIconSingle,
    kIconDefault,
    kIconFolder,
    kIconFolderOpen,
    kIconGroup,
    kIconGroupOpen,
    kIconText,
    kIconTextPath,
    kIconCollapsed,
    kIconExpanded,
    kIconVisible,
    kIconLocked,
    kIconResource,
    kIconCount
  };
  static const char* const kIconFiles[kIconCount];

  // Where dropped layers go: into parent, after the sibling `after` (null: at the start of the
  // parent's children, which the list shows last).
  struct DropTarget {
    CDW_KoltObject* parent = nullptr;
    CDW_KoltObject* after = nullptr;
  };

  // The main window is borrowed and outlives the list.
  explicit CDW_KoltControlLayersUI(CDW_KoltPropertiesOwner* owner);
  CDW_KoltControlLayersUI(const CDW_KoltControlLayersUI&) = delete;
  CDW_KoltControlLayersUI& operator=(const CDW_KoltControlLayersUI&) = delete;
  // Frees the images, icons and cache; the objects are the document's.
  virtual ~CDW_KoltControlLayersUI();

  virtual void InvalidateRows() { ++rowsStale_; }
  // The geometry and the row templates for a view of the client size; the images and icons
  // follow at the first draw (MakePictures). True.
  virtual bool Init(int clientWidth, int clientHeight);
  // The icons, their 16 x 16 copies, the row and overlay images and the template picture, once
  // after each Init: a list that starts hidden holds none of them until it is drawn.
  void MakePictures();
  bool HasPictures() const { return picturesMade_; }
  virtual int Paint() { return 0; }
  // Clears the page's selection and selects the object when it is visible; the owner hears of it
  // and the canvas redraws. The object, or null without object or page.
  virtual CDW_KoltObject* SelectObject(CDW_KoltObject* object);
  virtual CDW_KoltObject* SelectRowExclusive(int row) { return SelectObject(RowObject(row)); }
  // Adds the row's object (a new selection unless it was selected); false without page or row.
  virtual bool SelectRow(int row);
  // Moves the selection to the drop place as one undo step; the canvas and the properties
  // refresh in every case. True.
  virtual bool DropAt(int row, int level);
  virtual int RowCount();
  virtual int ContentHeight() { return RowCount() * rowHeight_; }
  // Null for a row outside the list.
  virtual CDW_KoltObject* RowObject(int row);
  // The rows that do not fit into viewHeight (rebuilt first when asked).
  virtual int ScrollRangeRows(int viewHeight, bool rebuild);
  virtual void Redraw(bool scrollToo) {
    (void)scrollToo;
    overlayShown_ = false;
  }
  virtual int GetFirstVisibleRow() { return firstVisibleRow_; }
  virtual void BuildRows(TDW_KoltPage* page);
  virtual void AppendRow(CDW_KoltObject* object);
  // Background of one row in the row image: fill, bottom separator, left cell bevel and the
  // placeholders of the eye and lock marks.
  virtual void DrawRowBackground(const TDW_Rect& rect, bool selected);
  virtual void BuildRowTemplates();
  virtual void DrawRows() {}
  virtual void SetOverlayShown(bool shown) { overlayShown_ = shown; }
  // Hands a key code, or a raw key event, to the canvas through the main window.
  bool ForwardKeyChar(int code);
  bool ForwardKeyEvent(EventRef event);

  // The drop place for a boundary row and nesting level; false (refusal code set) without one.
  bool ResolveDropTarget(int row, int level, DropTarget& target);
  std::int32_t GetDropRefusal() const { return dropRefusal_; }

  // Thumbnail cache of a paint pass: Begin marks every entry not drawn, each painted row marks
  // its object, End releases the thumbnails of all but the last kThumbnailKeep undrawn objects.
  void BeginThumbnailPass();
  void MarkThumbnailDrawn(CDW_KoltObject* object);
  void EndThumbnailPass();
  int GetThumbnailCacheSize() const { return int(thumbnails_.size()); }

  // The properties panel that refreshes after a drop; null for none.
  void SetPropertiesPanel(CDW_KoltPropertiesUI4* panel) { panel_ = panel; }
  CDW_KoltPropertiesOwner* GetOwner() const { return owner_; }
  TDW_KoltPage* GetCurrentPage() const;
  CDW_DrawContext& GetRowImage() {
    MakePictures();
    return rowImage_;
  }
  CDW_DrawContext& GetOverlayImage() {
    MakePictures();
    return overlayImage_;
  }
  int GetRowImageHeight() const { return rowImageHeight_; }
  bool IsOverlayShown() const { return overlayShown_; }
  int GetRowHeight() const { return rowHeight_; }
  const TDW_Icon& GetIcon(int slot) {
    MakePictures();
    return icons_[slot];
  }
  const std::vector<CDW_KoltObject*>& GetRows() const { return rows_; }
  // The kind lists children in the list (groups, folders and the other container kinds).
  static bool ListsChildren(const CDW_KoltObject* object);

 protected:
  // Rebuilds from the current page when the rows are stale.
  void RebuildIfStale();
  void DrawRowBackgroundInto(CDW_DrawContext& image, const TDW_Rect& rect, bool selected);
  // Paints the icon of the slot, 16 x 16, into the row image; the icons are scaled once, with the
  // pictures.
  void PaintIcon(int slot, int x, int y);
  // Grows the row image to at least height pixels.
  void EnsureRowImageHeight(int height);

  CDW_KoltPropertiesOwner* owner_ = nullptr;  // not owned
  CDW_KoltPropertiesUI4* panel_ = nullptr;    // not owned
  std::int32_t dropRefusal_ = kDropAccepted;
  CDW_DrawContext rowImage_;
  CDW_DrawContext templateImage_;
  CDW_DrawContext overlayImage_;
  CDW_DrawContext blankImage_;
  int rowImageHeight_ = kImageHeight;
  int rowImageWidth_ = kImageWidth;
  int contentHeight_ = 0;
  TDW_Rect clientRect_;
  int firstVisibleRow_ = 0;
  int indent_ = kIndent;
  int leftCellWidth_ = kLeftCellWidth;
  int rowHeight_ = kRowHeight;
  int headerHeight_ = 0, footerHeight_ = 0;
  TDW_Rect eyeBox_, lockBox_;
  int rowCounter_ = 0;
  TDW_Icon icons_[kIconCount];
  cairo_surface_t* iconImages_[kIconCount] = {};
  std::map<CDW_KoltObject*, bool> thumbnails_;
  std::vector<CDW_KoltObject*> rows_;
  bool overlayShown_ = false;
  bool picturesMade_ = false;
  int rowsStale_ = 1;
};

// The list view: the rows' contents, the mouse and the hookup with the section's scroll view,
// whose vertical origin counts in rows.
class CDW_KoltControlLayers : public CDW_KoltControlLayersUI, public CDW_ControlScrollViewContent {
 public:
  // Row layout, x from the row's left edge (d = 16 x depth is added from the thumbnail on).
  static constexpr int kSwatchLeft = 40, kSwatchRight = 48, kSwatchHitLeft = 44, kSwatchHitRight = 52;
  static constexpr int kThumbLeft = 60, kThumbSize = 26, kArrowLeft = 90, kKindIconLeft = 106,
                       kNameLeft = 126;
  static constexpr int kDoubleClickLeft = 102;
  static constexpr int kDragSlop = 5;
  enum DragMode : int { kDragIdle = 0, kDragPressed = 1, kDragging = 2 };
  struct LayerRowDrag {
    int mode = kDragIdle;
    int pressX = 0, pressY = 0;
    CDW_KoltObject* object = nullptr;
    int dropRow = 0, dropDepth = 0;
    bool selectedOnPress = false;
  };

  explicit CDW_KoltControlLayers(CDW_KoltPropertiesOwner* owner);
  ~CDW_KoltControlLayers() override;

  // The attach hook: the scroll protocol, then Initialize.
  bool OnAttached() override;
  bool DestroyControl() override;
  virtual bool Initialize();

  // Paints the visible rows and copies the row image (or the drag overlay) into the context,
  // whose user space is the view's.
  void Draw(cairo_t* context);
  void DrawRows() override;
  // Press, drag and release in view coordinates; modifiers as Carbon's (shiftKey adds).
  virtual void MouseDown(int x, int y, std::uint32_t modifiers);
  virtual void MouseDragged(int x, int y);
  virtual void MouseUp(std::uint32_t modifiers);
  // Opens the layer properties dialog for a name area hit; false.
  virtual bool DoubleClick(int x, int y);
  virtual void RightClick(int x, int y) {
    (void)x;
    (void)y;
  }
  // The boundary row under the point and the nesting depth x asks for.
  int DropTargetAt(int x, int y, int& depth);
  // As ScrollRangeRows.
  int HiddenRowCount(int height, bool rebuild) { return ScrollRangeRows(height, rebuild); }
  // Leaves overlay mode and redraws; posts a scroll information change when asked.
  using CDW_Control::Invalidate;
  using CDW_Control::Redraw;
  void Invalidate(bool postScrollInfo);
  void Redraw(bool scrollToo) override { Invalidate(scrollToo); }
  // The scroll view's vertical origin (rows).
  int GetFirstVisibleRow() override;
  // Through the scroll view (which clamps), then a redraw.
  void ScrollTo(int x, int y) override;
  void GetScrollOffset(int& width, int& height) override;
  void RefreshScrollInfo() override { PostScrollInfoChanged(); }
  void PostScrollInfoChanged();

  const LayerRowDrag& GetDrag() const { return drag_; }
  int GetLastDrawnRowCount() const { return lastRowCount_; }

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* data);
  void RemoveHandler();
  void DrawRow(int index, int top, CDW_KoltObject* object);
  void DrawDropIndicator();
  void AfterFlagToggle(bool clearSelection);
  void TrackDrag();
  int ViewHeight();
  int ViewWidth();

  LayerRowDrag drag_;
  int lastRowCount_ = 0;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};
