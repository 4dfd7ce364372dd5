// The canvas: the view of the main window that shows the current page lying on a picture of the
// cutting mat. Everything is painted into offscreen layers (cairo surfaces) and the finished display
// layer is handed to the view when it draws:
//   mat layer      the mat picture (ARGB), painted only when the mat, zoom, scroll or style changes
//   object layer   the mat plus the page's objects; not kept while the page puts nothing on the
//                  mat (the display then takes the mat directly)
//   display layer  what the view shows: objects, selection overlay, rulers, pointer guides; while
//                  it shows the mat alone it draws on the mat layer's own pixels, the rulers over
//                  the strips of the mat they cover (kept aside and put back when it is made again)
//   saved layer    the output and print previews
//   scratch layer  the object layer with the node tool's marks
//   two rulers     the top and left rulers
//
// Coordinates: view pixels (y down, from the view's top left); content pixels (view plus scroll
// offset); inches from the top-left corner of the mat's cutting area; internal units of 1/96 inch
// (what design objects store; one internal unit is one pixel at zoom 1).
//
// Input: clicks, keys, the wheel and context clicks go to the current editing tool, one instance of
// each built with the canvas; temporary tools (the hand while Space is held) sit on a stack of ids.
// A tool's drag shows live feedback through the canvas, which owns the drag's undo action until the
// tool commits it.
//
// Ownership: the owner (the window logic) is not owned; the layers, the tools, the preview object
// lists' objects, the feedback record's undo action and the caret timer are. Main thread only.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "canvas/CDW_KoltMatOwner.h"
#include "canvas/TDW_FeedbackState.h"
#include "draw/CDW_DrawContext.h"
#include "framework/CDW_Control.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/CDW_Menu.h"
#include "windowing/ControlDefinitions.h"

class CDW_Image;
class CDW_KoltObject;
class CDW_KoltToolUI;
class CDW_UndoAction_Kolt;
class TDW_KoltDocument;
class TDW_KoltOutputSet;
class TDW_KoltPage;
class TDW_KoltSnapLines;
class TDW_ObjectSelection;
struct TDW_KoltSnapResult;

// The colours, rectangles and label of one mat picture (content pixels; colours 0x00BBGGRR).
struct TDW_MatStyle {
  TDW_Rect outer, innerA, innerB, cutArea;
  std::uint32_t background = 0, body = 0, cutAreaColor = 0, minorGrid = 0, majorGrid = 0;
  std::uint32_t ticks = 0, label = 0, numbers = 0;
  CDW_String labelText;
};

class CDW_KoltControlMatUI : public CDW_Control {
 public:
  // Refresh flags.
  static constexpr std::uint32_t kRefreshMat = 1;
  static constexpr std::uint32_t kRefreshNoSelection = 2;
  // Orientation flags of SetMatSize and its neighbours.
  static constexpr int kMatHorizontal = 1;
  static constexpr int kMatVertical = 2;
  static constexpr int kMatRepaint = 4;
  // Preview object lists.
  enum PreviewList : std::int32_t { kOverlayList = 0, kUnderlayList = 1, kReplacementList = 2 };
  enum LayerId : int { kMatLayer, kObjectLayer, kDisplayLayer, kSavedLayer, kScratchLayer, kRulerH, kRulerV };
  static constexpr int kLayerCount = 7;
  static constexpr int kNodeToolId = 1;
  static constexpr int kGradientToolId = 18;
  // The zoom range the canvas keeps to (the document's limits).
  static constexpr double kMinZoom = 0.01;
  static constexpr double kMaxZoom = 100.0;
  // The largest mat extent laid out, in inches.
  static constexpr double kMaxMatInches = 1000.0;

  explicit CDW_KoltControlMatUI(CDW_KoltMatOwner* owner);
  ~CDW_KoltControlMatUI() override;

  // ---- framework ----
  // Installs the draw, resize and scrollable handlers, lays out a default 12 x 6 mat and asks the
  // scroll view for its ranges.
  bool OnAttached() override;
  bool DestroyControl() override;
  bool GetClientRect(TDW_Rect& rect) override;
  // The scrollable size: content width and height plus twice the margin.
  void GetScrollOffset(int& width, int& height) override;
  using CDW_Control::GetMouseInView;

  // ---- redrawing ----
  // Flag 1 also repaints the mat layer; flag 2 leaves out the selection overlay.
  virtual void Refresh(std::uint32_t flags);
  virtual void RebuildDisplay();
  // Mat plus page into the layer (pass 255 normally; 2 hides selected objects, 1 unselected;
  // 0x100 adds the node tool's marks), then onto the display layer.
  virtual void RedrawObjectLayer(CDW_DrawContext& layer, std::uint32_t pass);
  virtual void RequestRedraw();
  virtual void InvalidateView();
  virtual void InvalidateRect(const TDW_Rect& rect);
  virtual void InvalidateArea(const TDW_Rect* rect, bool withRulers);
  virtual void RequestDisplay();
  virtual void InvalidateDisplay();
  void SetDrawMode(int mode);
  int GetDrawMode() const { return drawMode_; }
  // A new image of the display layer; the caller deletes it.
  virtual CDW_Image* CreateDisplayImage();
  // The saved layer as PNG scaled to fit 240 x 240 pixels.
  virtual bool WritePreviewPng(std::string& out);
  virtual void DumpLayers() {}
  // Draws the display layer (or, by the draw mode, another frame) into the view's context.
  virtual void OnDrawEvent(cairo_t* context);
  virtual void DrawPending();
  ControlRef GetViewRef() const { return control_; }

  // ---- preview object lists (the canvas owns their objects) ----
  // Lists 0 overlay, 1 underlay, 2 replacement; an object for another list is deleted.
  virtual void AddPreviewObject(CDW_KoltObject* object, std::int32_t list);
  virtual void ClearPreviewObjects(bool deleteObjects);
  const std::vector<CDW_KoltObject*>& GetPreviewObjects(std::int32_t list) const;
  bool HasPreviewObjects() const;

  // ---- output and print previews ----
  virtual void ShowOutputPreview(TDW_KoltOutputSet* setA, TDW_KoltOutputSet* setB, int mode);
  void SetPreviewFlags(int mode) { previewMode_ = mode; }
  virtual void EndOutputPreview();
  virtual void ShowPrintPreview(std::uint32_t flags);
  virtual void ShowLayerPreview();
  bool IsPreviewing() const { return previewing_; }
  int GetPreviewMode() const { return previewMode_; }

  // ---- text caret ----
  virtual void SetCaretBlinking(bool on);
  virtual void BlinkCaret();
  // Document units (1/96 inch).
  virtual void SetCaretLine(double x1, double y1, double x2, double y2);
  virtual void UpdateCaret();
  virtual void BeginTextCaret();
  bool IsCaretTimerRunning() const { return caretTimer_ != nullptr; }
  const TDW_Rect& GetCaretRect() const { return caretRect_; }
  bool GetCaretPhase() const { return caretPhase_; }

  // ---- view coordinates (see the header comment for the spaces) ----
  void ViewToDocument(double vx, double vy, double& x, double& y) const;
  void DocumentToView(double x, double y, double& vx, double& vy) const;
  TDW_Rect DocumentRectToView(double left, double top, double right, double bottom) const;
  TDW_Rect InternalRectToView(const TDW_Rect& rect) const;
  // Leaves the context drawing internal units; its scale field holds the zoom.
  void ApplyViewTransform(CDW_DrawContext& context) const;
  // Inches to the document's display unit: 25.4 for millimetres, 2.54 for centimetres, else 1.
  double GetUnitFactor();
  // The pointer in view pixels (0, 0 without a view).
  virtual void GetMouseInView(int& x, int& y);
  void GetMouseDocumentPoint(double& x, double& y);
  void GetViewCenter(double& x, double& y) const;
  void GetZoomAnchor(double& x, double& y) const;
  void GetPlacementPoint(double& x, double& y) const;
  bool IsPointInView(double x, double y) const;
  bool IsPointOnMat(double vx, double vy) const;

  // ---- layout ----
  virtual void SetMatSize(double width, double height, int flags);
  virtual void SetMaterialSize(double width, double height, int flags);
  virtual void RelayoutMat(int flags);
  virtual void UpdateMat(int unit, int flags);
  virtual TDW_Rect LayoutMat(int wholeWidth, int wholeHeight);
  virtual void OnResize();
  int GetMarginX() const { return marginX_; }
  int GetMarginY() const { return marginY_; }
  int GetRulerThickness() const { return rulerThickness_; }
  int GetFrameX() const { return frameX_; }
  int GetGapX() const { return gapX_; }
  const TDW_Rect& GetContentRect() const { return contentRect_; }
  int GetMatOriginX() const { return matOriginX_; }
  int GetMatOriginY() const { return matOriginY_; }
  void GetMatOriginInWindow(int& x, int& y) const {
    x = matOriginWindowX_;
    y = matOriginWindowY_;
  }
  int GetWholeMatWidth() const { return wholeWidth_; }
  int GetWholeMatHeight() const { return wholeHeight_; }
  bool IsLandscape() const { return landscape_; }
  void GetViewBounds(TDW_Rect& rect);
  void GetMaxScroll(int& x, int& y) const;
  TDW_Rect GetUnzoomedContentRect(int wholeWidth, int wholeHeight) const;
  const TDW_Rect& GetRulerStripH() const { return rulerStripH_; }
  const TDW_Rect& GetRulerStripV() const { return rulerStripV_; }
  void GetKeepOnMatBounds(double bounds[4]) const;
  int GetViewWidth() const { return viewWidth_; }
  int GetViewHeight() const { return viewHeight_; }

  // ---- zoom and scrolling ----
  // Non-finite or non-positive zooms are ignored; others are kept within kMinZoom..kMaxZoom.
  virtual void SetZoomFactor(double zoom);
  double GetZoom() const { return zoom_; }
  virtual void ZoomAroundPoint(double zoom, double x, double y);
  // Internal units; answers the zoom applied (the current one for an empty rectangle).
  virtual double ZoomToRect(const TDW_Rect& rect);
  virtual double GetFitZoom();
  virtual OSStatus OnScrollableGetInfo(EventRef event);
  virtual OSStatus OnScrollableScrollTo(EventRef event);
  virtual void InvalidateScrollInfo();
  virtual void RenderAfterScroll();
  // Defers the object picture of RebuildDisplay and RenderAfterScroll, and the mat's picture,
  // until EndDeferredPicture, which draws each once if it was asked for.
  void BeginDeferredPicture();
  void EndDeferredPicture();
  // The picture a zoom step left to be drawn, if it is still to be.
  void DrawPendingPicture();
  // While one lives, a picture drawn in bands takes every core but one rather than the usual
  // few: for the first picture of an opened project, when nothing else of the program runs.
  class AllCoresPicture {
   public:
    AllCoresPicture();
    ~AllCoresPicture();
    AllCoresPicture(const AllCoresPicture&) = delete;
    AllCoresPicture& operator=(const AllCoresPicture&) = delete;
  };
  // A refresh after a change of the selection alone: the objects' picture does not depend on it,
  // so an object layer that is a whole picture of the page on this view is shown again with the
  // new selection over it; anything else is Refresh(0).
  void RefreshSelection();

  // ---- the picture of a move's other side ----
  // The release of a move (step its undo step): the object layer's picture from before the drag,
  // when nothing has drawn on it since the drag began and it is a whole picture of the page on
  // this view, is kept; then the layer is drawn again. The display is left as it was when the
  // layer is opaque and of its size: the caller paints the layer onto it with what goes over it.
  void RedrawObjectLayerKeeping(const CDW_UndoAction_Kolt* step);
  // During a drag: the surface the release will draw the object layer on (the kept one's) made
  // and written once, so that the release does not wait for fresh memory. Nothing is kept by it.
  void PrepareKeptSurface();
  // After the undo or redo of step has put back the page the kept picture shows: when the object
  // layer is still the very picture drawn beside it (nothing has drawn on it since, bit for bit)
  // and the view is the same, the two change places and the view is shown from the kept one.
  // False, nothing done, otherwise: the caller refreshes.
  bool ShowKeptPicture(const CDW_UndoAction_Kolt* step);
  bool HasKeptPicture() const { return keptStep_ != nullptr; }
  void DropKeptPicture();
  // The window's scroll operation when it does not take it: stores the offset (at least 0) and
  // announces the change.
  void StoreScrollOffset(int x, int y);
  int GetScrollX() const { return scrollX_; }
  int GetScrollY() const { return scrollY_; }

  // ---- rulers ----
  virtual void SetRulersVisible(bool visible, bool redraw);
  bool AreRulersVisible() const { return rulersVisible_; }
  virtual void DrawRulers();
  virtual void Flush(bool invalidate);

  // ---- mat pictures ----
  virtual void PaintMatBackground(CDW_DrawContext& layer);
  virtual void PaintMatStyle(TDW_MatStyle& style, CDW_DrawContext& layer);
  virtual void PaintMatDefault(CDW_DrawContext& layer);
  virtual void PaintMatBlackCat(CDW_DrawContext& layer);
  virtual void PaintMatCraftRobo(CDW_DrawContext& layer);
  virtual void PaintMatECraft(CDW_DrawContext& layer);
  virtual void PaintMatMarvid(CDW_DrawContext& layer);
  virtual void PaintMatGazelle(CDW_DrawContext& layer);
  virtual void PaintMatKoala(CDW_DrawContext& layer);
  virtual void PaintMatMyDigiDi(CDW_DrawContext& layer);
  virtual void PaintMatPazzles(const char* label, CDW_DrawContext& layer);
  virtual void PaintMatDieCutter(int variant, CDW_DrawContext& layer);
  virtual void PaintMatSilhouette(CDW_DrawContext& layer);
  virtual void PaintMatSilverBullet(CDW_DrawContext& layer);
  virtual void PaintMatPraskon(CDW_DrawContext& layer);
  virtual void PaintMatQelVantor(CDW_DrawContext& layer);
  virtual void PaintMatGeneric(const char* label, CDW_DrawContext& layer);
  // Called by every painter just before the rulers are drawn.
  virtual void OnMatPainted(CDW_DrawContext& layer) { (void)layer; }
  virtual void DrawMatGrid(const TDW_Rect& k, std::uint32_t minor, std::uint32_t major,
                           CDW_DrawContext& layer);
  virtual void DrawCakeCircles(const TDW_Rect& k, std::uint32_t minor, std::uint32_t major,
                               CDW_DrawContext& layer);
  virtual void DrawMatNumbers(const TDW_MatStyle& style, const TDW_Rect& b, std::uint32_t colour,
                              CDW_DrawContext& layer);
  virtual void DrawMatTicks(const TDW_MatStyle& style, const TDW_Rect& b, std::uint32_t colour,
                            CDW_DrawContext& layer);
  virtual void DrawMatLabels(const char* text, const TDW_Rect& rect, std::uint32_t colour,
                             CDW_DrawContext& layer);
  virtual void DrawMaterialArea(const TDW_Rect& k, CDW_DrawContext& layer);
  // offset null: internal units under the view transform; else pixels shifted by the offset.
  virtual void DrawPrintArea(CDW_DrawContext& layer, const TDW_Rect* offset);
  // The label the Silhouette style shows for the current cutter.
  static const char* SilhouetteLabel();
  // The label of a die-cutter variant (1 or 2).
  static const char* DieCutterLabel(int variant);

  // ---- drawing the page ----
  virtual void DrawPage(TDW_KoltPage& page, CDW_DrawContext& layer, std::uint32_t pass);
  virtual void DrawObjectTree(CDW_KoltObject& object, CDW_DrawContext& layer, std::uint32_t pass);
  // The page's leaves drawn in bands of rows on several threads; false, nothing drawn, when the
  // page or the layer is not one for that.
  bool DrawPageInBands(TDW_KoltPage& page, CDW_DrawContext& layer, std::uint32_t pass);
  void CollectDrawnLeaves(CDW_KoltObject& object, std::uint32_t mode, std::vector<CDW_KoltObject*>& leaves,
                          bool& alone) const;
  virtual void DrawOverlayObjects(CDW_DrawContext& layer);
  virtual void DrawUnderlayObjects(CDW_DrawContext& layer);
  virtual void DrawReplacementObjects(CDW_DrawContext& layer);
  virtual void DrawPrintPreviewLayer(CDW_DrawContext& layer, std::uint32_t pass);
  virtual void DrawLayerPreviewLayer(CDW_DrawContext& layer, std::uint32_t pass);
  // Objects of a preview page; empty on purpose (the previews show no page objects).
  virtual void DrawPreviewPage(TDW_KoltPage& page, CDW_DrawContext& layer, int kind) {
    (void)page;
    (void)layer;
    (void)kind;
  }
  virtual void DrawPreviewLegend(CDW_DrawContext& layer);
  virtual void ResizeDisplayLayer(int width, int height);
  // The selection frame and grips (see the grips section). The redraw paths call it only while
  // every preview object list is empty.
  // The node marks of the selection (drawing flags 64).
  virtual void DrawSelectionNodeMarks(CDW_DrawContext& layer);
  // Empty hooks: the page's extra-layer flag, the caret line of a text object (answers false).
  virtual void DrawPageFlagLayer(CDW_DrawContext& layer) { (void)layer; }
  virtual bool GetTextCaretLine(CDW_KoltObject& object, double line[4]) {
    (void)object;
    (void)line;
    return false;
  }
  virtual void DrawCaretFrame(cairo_t* context);
  virtual void RedrawCaretFrame();

  // ---- input from the view and the window ----
  // Carbon events of the view: draw, contextual click, click, tracking area entered and exited,
  // the wheel and the scrollable protocol; eventNotHandledErr for the rest.
  virtual OSStatus OnControlEvent(EventRef event);
  // The pointer is read again from the view; the tool gets it plus the hot-spot offset.
  virtual bool OnMouseDown(std::uint32_t modifiers);
  virtual bool OnMouseUp(int x, int y, std::uint32_t modifiers);
  // Shows the pointer's document position and passes the raw view position to the tool.
  virtual bool OnMouseMoved(int x, int y, std::uint32_t modifiers);
  // View coordinates; false offers the double click to the page bar.
  virtual bool OnDoubleClick(int x, int y, std::uint32_t modifiers);
  virtual void OnPointerEntered();
  virtual void OnPointerExited();
  virtual void OnContextClick();
  // Zooms with Option held (delta above 0 in); eventNotHandledErr without Option.
  virtual OSStatus OnMouseWheel(std::int32_t delta, std::uint32_t modifiers);
  bool IsButtonDown() const { return buttonDown_; }

  // ---- keys (the window forwards keys typed without Command) ----
  // Enter, Backspace, Return, Esc, arrows, Space and forward Delete; false for any other character.
  virtual bool OnSpecialKey(signed char character);
  void OnEnterKey();
  void OnBackspaceKey();
  void OnReturnKey();
  void OnEscapeKey();
  void OnArrowLeftKey();
  void OnArrowRightKey();
  void OnArrowUpKey();
  void OnArrowDownKey();
  void OnDeleteKey();
  // Pushes the hand tool over the arrow, node and zoom tools (not during a drag that counts Space).
  virtual bool OnSpaceKey();
  // The tool first, then the one-letter tool shortcuts (never while a text tool is current).
  virtual bool OnKeyDown(EventRef event);
  virtual void OnKeyUp();
  virtual void OnModifiersChanged(std::uint32_t modifiers);
  void ReleaseModifiers();
  std::uint32_t GetLastModifiers() const { return lastModifiers_; }
  // The keys held now (the key map), not the event's.
  static bool IsShiftDown();
  static bool IsControlDown();
  static bool IsCommandDown();
  static bool IsOptionDown();
  static bool IsSpaceDown();
  int GetSpaceCounter() const { return spaceCounter_; }
  void AddSpaceCount() { ++spaceCounter_; }

  // ---- tool registry and the stack of temporary tools ----
  virtual void SelectToolById(int id, bool clearStack);
  bool PushTool(int id);
  void PopTemporaryTool();
  void PushHandTool();
  void PushArrowTool();
  void PushNodeTool();
  void PushZoomOutTool();
  void PushZoomTool();
  void CommandKeyTool();
  void OptionKeyTool();
  bool HasTemporaryTool() const { return toolStack_.size() >= 2; }
  int GetBaseToolId() const { return toolStack_.empty() ? 0 : toolStack_.front(); }
  CDW_KoltToolUI* GetToolBelowTop(int& id) const;
  void ResetTools();
  void SelectAllWithTool();
  void ClearCanvasSelection();
  // The instance of an id; null for ids without a tool.
  CDW_KoltToolUI* GetTool(int id) const;
  CDW_KoltToolUI* GetCurrentTool() const { return currentTool_; }
  const std::vector<std::int32_t>& GetToolStack() const { return toolStack_; }

  // ---- cursors (kinds 0 to 35) ----
  virtual void SetCursor(int kind, bool force);
  void LoadCursors();
  int GetCursorKind() const { return cursorKind_; }
  int GetHotSpotX() const { return hotSpotX_; }
  int GetHotSpotY() const { return hotSpotY_; }
  static constexpr int kCursorCount = 36;

  // ---- context menus (global points) ----
  void LoadContextMenus();
  virtual void ShowDocumentMenu(int x, int y);
  virtual void ShowObjectMenu(int x, int y);
  CDW_Menu& GetDocumentMenu() { return documentMenu_; }
  CDW_Menu& GetObjectMenu() { return objectMenu_; }

  // ---- selection grips and live transform feedback ----
  // 0 basic, 1 advanced, 2 rotate and skew (one drag); other values are kept without new images.
  void SetHandleStyle(int style);
  int GetHandleStyle() const { return handleStyle_; }
  void LoadGripImages();
  // Loads the grip images again and lays out the default mat without repainting.
  void ResetMatLayout();
  virtual void DrawSelectionOverlay(CDW_DrawContext& layer);
  void DrawDistortHandles(CDW_DrawContext& layer);
  // Inches: left, top, right, bottom.
  void DrawCropHandles(CDW_DrawContext& layer, double left, double top, double right, double bottom);
  bool GetSelectionViewRect(TDW_Rect& rect);
  // The grip size and offset of the arrow tool's grip mode (32 and 0 basic, 6 and -3 advanced).
  virtual void GetGripMetrics(int& size, int& offset) const;
  // The distort tool's corners (inches, point order), its active corner (1 to 4, 0 none) and handle
  // size; false when there is no distort tool.
  virtual bool GetDistortHandles(double corners[8], int& active, int& size);
  // The crop tool's handle size and active handle (1 to 8, 0 none).
  virtual void GetCropHandleState(int& size, int& active);
  void BeginFeedback(double x, double y, int kind, CDW_UndoAction_Kolt* action);
  void EndFeedback(bool restoreTool);
  // The record's CommitUndo, after the drag's move is made: true when its step went to the history.
  bool CommitFeedbackUndo();
  // A free move drag moves the objects once, at its end: this makes the move it last showed
  // (TDW_ObjectSelection::MakePendingMove); nothing without one.
  void MakePendingMove();
  virtual void OnFeedbackBegun() {}
  virtual void OnFeedbackEnded() {}
  TDW_FeedbackState& GetFeedback() { return feedback_; }
  // Flags: 1 horizontally, 2 vertically, 0x400 in steps of 45 degrees. Without 0x400 the move is
  // shown and left pending (MakePendingMove).
  void MoveFeedback(double x, double y, std::uint32_t flags);
  // Grip bits 1 TL, 2 TM, 4 TR, 8 LM, 16 RM, 32 BL, 64 BM, 128 BR; 0x400 about the centre.
  void ResizeFeedback(double offsetX, double offsetY, double growX, double growY, bool proportional,
                      std::uint32_t flags);
  void ResizeByFactorFeedback(double factorX, double factorY, bool proportional, std::uint32_t flags);
  // dx, dy: view pixels from the rotation centre; flags 1 rotate, 2 skew horizontally, 4 vertically.
  void RotateFeedback(double dx, double dy, std::uint32_t flags);
  void RotateByFeedback(double delta);
  // Internal units.
  void MoveByFeedback(double dx, double dy);
  // 0 left, 1 right, 2 up, 3 down by "arrow_key_increment", one undo step.
  void Nudge(int direction);
  void SetDragStartSize(double width, double height) {
    dragStartWidth_ = width;
    dragStartHeight_ = height;
  }
  double GetRotationAngle() const { return rotationAngle_; }
  const TDW_Rect& GetOverlayDirty() const { return overlayDirty_; }
  // The grip image of a position (0 TL, 1 TM, 2 TR, 3 LM, 4 RM, 5 BL, 6 BM, 7 BR); null when none.
  const TDW_Icon* GetGripImage(int position) const;

  // ---- state the tools and feedback set ----
  // The saved and scratch layers are made at their first use; the scratch layer then holds the
  // object layer as the last refresh left it. An object layer not kept is made again as a copy of
  // the mat, what it would have held.
  // The display layer and the mat layer asked for here are pictures of their own again.
  CDW_DrawContext& Layer(LayerId id) {
    if (id == kObjectLayer) return ObjectLayer();
    if (id == kDisplayLayer) return Display();
    if (id == kMatLayer) UnshareDisplay();
    return id == kSavedLayer || id == kScratchLayer ? WorkLayer(id) : layers_[id];
  }
  // False while the page puts nothing on the mat and no tool has asked for the object layer.
  bool HasObjectLayer() const { return !objectLayerLean_; }
  // False while the display draws on the mat layer's pixels.
  bool HasDisplayLayer() const { return !DisplaySharesMat(); }
  CDW_KoltMatOwner* GetOwner() const { return owner_; }
  TDW_KoltDocument* GetDocument() const;
  TDW_KoltPage* GetCurrentPage() const;
  int GetCurrentToolId() const { return currentToolId_; }
  void SetCurrentToolId(int id) { currentToolId_ = id; }
  int GetFeedbackKind() const { return feedbackKind_; }
  void SetFeedbackKind(int kind) { feedbackKind_ = kind; }
  void SetCursorHotSpot(int x, int y) {
    hotSpotX_ = x;
    hotSpotY_ = y;
  }
  int GetTextMode() const { return textMode_; }
  void SetTextMode(int mode) { textMode_ = mode; }

 protected:
  // The view size from the client rectangle (kept when there is no view).
  void ReadViewSize();
  void CreateLayers(int width, int height);
  // Sizes the saved and scratch layers to the view: a layer in use is remade (kept at the same
  // size), one never used stays unmade until Layer asks for it.
  void ResizeWorkLayers(int width, int height);
  CDW_DrawContext& WorkLayer(LayerId id);
  // The object layer, made again (a copy of the mat) when it is not kept.
  CDW_DrawContext& ObjectLayer();
  // What the object layer shows, for copies: the mat layer while the object layer is not kept.
  const CDW_DrawContext& ObjectPicture() {
    if (!objectLayerLean_) return layers_[kObjectLayer];
    UnshareDisplay();
    return layers_[kMatLayer];
  }
  // The display layer for drawing on: made a picture of its own when it shares the mat's pixels.
  CDW_DrawContext& Display() {
    UnshareDisplay();
    return layers_[kDisplayLayer];
  }
  bool DisplaySharesMat() const;
  // The display takes the mat's pixels (false, nothing changed, when the sizes differ).
  bool ShareDisplayWithMat();
  // The display becomes a copy of what it shows and the mat gets its strips back; a display not
  // made is made at the mat's size.
  void UnshareDisplay();
  // The mat's pixels under the rulers, kept before the display draws the rulers over them.
  void BorrowMatStrips();
  void RestoreMatStrips();
  // PaintMatBackground into the mat layer.
  void RepaintMat();
  // Before the mat layer is remade at another size: a display sharing its pixels is let go.
  void DropSharedDisplay(int width, int height);
  // The redraw of a whole refresh: RedrawObjectPicture, the display from it and, when overlay is
  // true, the selection overlay. A page that puts nothing on the mat or the display shows the mat
  // through the display sharing its pixels.
  void ShowObjectPicture(bool overlay);
  // True when DrawSelectionOverlay draws something (a selection, or the distort tool's handles).
  bool OverlayDrawsOnDisplay() const;
  // RedrawObjectLayer(ObjectLayer(), 255), but when the page puts nothing on the mat the object
  // layer is let go and the display takes the mat as RedrawObjectLayer would have left it.
  void RedrawObjectPicture();
  // True when a redraw of the object layer would draw over the mat: objects on the page, preview
  // objects, or the page-flag layer.
  bool PageDrawsOnMat() const;
  // What a whole picture of the page in the object layer depends on besides the page.
  struct ObjectLayerView {
    const TDW_KoltPage* page = nullptr;
    double zoom = 0;
    int originX = 0, originY = 0, scrollX = 0, scrollY = 0, width = 0, height = 0;
    bool outlines = false, gradientTool = false;
    std::uint64_t mat = 0;
    bool operator==(const ObjectLayerView&) const = default;
  };
  ObjectLayerView CurrentObjectLayerView();
  // Anything but a whole redraw wrote the object layer (or made or dropped it).
  void ObjectLayerChanged() {
    ++objectSerial_;
    objectWhole_ = false;
  }
  // The object layer holds a whole redraw of the page on the view as it is now.
  bool ObjectLayerIsWhole();
  // The display from the object layer, the selection over it, rulers: the end of a refresh.
  void ShowFromObjectLayer();
  // The end of every refresh once the display holds the picture: rulers, flush, a repaint.
  void FinishRefresh();
  void CopyLayer(const CDW_DrawContext& source, CDW_DrawContext& target) const;
  void DrawPreviewList(std::int32_t list, CDW_DrawContext& layer);
  // DrawSelectionOverlay unless a preview object list holds something.
  void DrawOverlayUnlessPreviewing(CDW_DrawContext& layer);
  void StrokeCaretLine(cairo_t* context) const;
  // Paints the mat into the layer with the grid and cake-circle preferences switched off.
  void PaintMatWithoutGrid(CDW_DrawContext& layer);
  void DrawPreviewRegMarks(CDW_DrawContext& layer);
  std::int32_t MakerId() const;
  bool DocumentIsVertical() const;
  void ComputeMatRects(TDW_MatStyle& style, bool wholeInches) const;
  void FinishPainter(CDW_DrawContext& layer);
  // The feed arrow and the origin marker of the table styles.
  void DrawFeedTriangle(const TDW_MatStyle& style, std::uint32_t colour, CDW_DrawContext& layer);
  void DrawCornerMarker(const TDW_MatStyle& style, double leg, int corner, std::uint32_t colour,
                        CDW_DrawContext& layer);
  void PaintTableStyle(const TDW_MatStyle& style, int arrow, int marker, std::uint32_t arrowColour,
                       std::uint32_t markerColour, CDW_DrawContext& layer);
  // Makes the instance of an id (replacing one there); the canvas builds its tools with it.
  void InstallTool(int id, std::unique_ptr<CDW_KoltToolUI> tool);
  // Shows a context menu at a global point; the chosen item reaches the window as a command.
  virtual void PopUpContextMenu(CDW_Menu& menu, int x, int y);
  // The current page's selection drawn under the view transform with outline flags (green).
  void DrawSelectionOutlines(CDW_DrawContext& layer, std::uint32_t flags);
  // The bounds text of the feedback into the status bar's first field.
  void ShowSelectionBoundsStatus();
  // One frame of a drag: the selection's outlines over the object layer, the snap guides when
  // given, the old and new dirty areas redrawn and the bounds shown.
  // translated: the selection only moved since the drag began, so its outlines may come from the
  // picture of them taken at the drag's first frame.
  void DrawFeedbackFrame(TDW_ObjectSelection& selection, TDW_KoltSnapLines* snaps, const TDW_KoltSnapResult& found,
                         const TDW_Rect& oldDirty, bool translated = false);
  // The selection's outlines drawn onto the display from their picture, shifted by the nearest
  // whole pixels; false when there is none for this drag and none can be taken (outlines reaching
  // out of the view, another zoom), and the caller strokes them.
  bool DrawMovedOutlines(CDW_DrawContext& display);
  // The selection's view rectangle grown by 8 pixels, empty without a page or selection.
  TDW_Rect SelectionDirtyRect();
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  static void CaretTimerFired(EventLoopTimerRef timer, void* self);
  void RemoveHandlers();

  CDW_KoltMatOwner* owner_;
  std::array<CDW_DrawContext, kLayerCount> layers_;
  // The size the saved and scratch layers take when they are made; 0 before the view is laid out.
  int workLayerWidth_ = 0, workLayerHeight_ = 0;
  // A refresh asked for the object layer in the scratch layer, not yet copied.
  bool scratchFromObject_ = false;
  // The object layer is not kept: it would be a copy of the mat.
  bool objectLayerLean_ = true;
  // Counts the writes of the object layer; objectWhole_: the last was a whole redraw of the page
  // (pass 255, no preview objects) on objectView_. matSerial_ counts the mat's pictures.
  std::uint64_t objectSerial_ = 0;
  bool objectWhole_ = false;
  ObjectLayerView objectView_;
  std::uint64_t matSerial_ = 0;
  // The whole picture of the page on keptView_ from the other side of the move step keptStep_
  // (not owned, never followed; null: nothing kept), with its fingerprint; keptPartnerSerial_
  // and keptPartnerPrint_ name the object layer drawn beside it, the only one it may replace.
  CDW_DrawContext kept_;
  const CDW_UndoAction_Kolt* keptStep_ = nullptr;
  ObjectLayerView keptView_;
  std::uint64_t keptPrint_ = 0, keptPartnerSerial_ = 0, keptPartnerPrint_ = 0;
  // Set while RedrawObjectLayerKeeping redraws: the object layer is not copied onto the display.
  bool displayLeftToCaller_ = false;
  // objectSerial_ when the current drag began: a release finding it so has the picture from
  // before the drag in the object layer (when that is whole).
  std::uint64_t feedbackSerial_ = 0;
  // The mat's pixels under the rulers while the display shares the mat and has drawn them: the
  // top strip's rows, then the left strip's rows below it; matStripsOf_ is the mat's pixel memory
  // they were taken from.
  std::vector<std::uint32_t> matStrips_;
  const unsigned char* matStripsOf_ = nullptr;
  int matStripsWidth_ = 0, matStripsHeight_ = 0, matStripsThickness_ = 0;

  // Layout.
  int scrollX_ = 0, scrollY_ = 0;
  double matWidth_ = 12.0, matHeight_ = 6.0;
  double materialWidth_ = 12.0, materialHeight_ = 6.0;
  double matExtentX_ = 12.0, matExtentY_ = 6.0;
  double materialExtentX_ = 12.0, materialExtentY_ = 6.0;
  int wholeWidth_ = 12, wholeHeight_ = 6;
  int matFlags_ = kMatHorizontal;
  bool landscape_ = true;
  int rulerThickness_ = 20;
  int marginX_ = 36, marginY_ = 36;
  int frameX_ = 40, frameY_ = 40;
  int gapX_ = 12, gapY_ = 12;
  int tickUnit_ = 6;
  int labelFontSize_ = 10;
  TDW_Rect contentRect_;
  int matOriginX_ = 88, matOriginY_ = 88;
  int matOriginWindowX_ = 88, matOriginWindowY_ = 88;
  double keepOnMat_[4] = {0, 0, 12, 6};
  double zoom_ = 1.0;
  int viewWidth_ = 1, viewHeight_ = 1;
  bool scrollInfoChanged_ = false;
  // While a zoom step sets the zoom, the scroll ranges and the offset, each of which would draw
  // the page, the picture is drawn once at the end.
  bool pictureDeferred_ = false;
  bool pictureDue_ = false;
  bool matDue_ = false;  // the mat was asked for meanwhile
  bool picturePending_ = false;

  // Rulers.
  bool rulersVisible_ = true;
  TDW_Rect rulerStripH_;
  TDW_Rect rulerStripV_;

  // Drawing state.
  int drawMode_ = 0;
  cairo_t* lastContext_ = nullptr;  // the context of the current draw event, not owned
  int currentToolId_ = 0;
  int feedbackKind_ = 0;
  // The selection's outlines at the first frame of a move (transparent around them), and where
  // its bounds' corner was on the view then; dropped when the drag begins and ends.
  CDW_DrawContext movedOutlines_;
  bool movedOutlinesTaken_ = false;
  double movedOutlinesX_ = 0, movedOutlinesY_ = 0, movedOutlinesZoom_ = 0;
  int textMode_ = 0;
  int hotSpotX_ = 0, hotSpotY_ = 0;

  // Previews.
  bool previewing_ = false;
  int previewMode_ = 0;
  TDW_KoltOutputSet* previewSetA_ = nullptr;  // not owned
  TDW_KoltOutputSet* previewSetB_ = nullptr;  // not owned
  std::array<std::vector<CDW_KoltObject*>, 3> previewObjects_;

  // Caret.
  double caretLine_[4] = {0, 0, 0, 0};
  TDW_Rect caretRect_;
  bool caretPhase_ = false;
  EventLoopTimerRef caretTimer_ = nullptr;
  TDW_Rect overlayDirty_;

  // Input and tools.
  std::array<std::unique_ptr<CDW_KoltToolUI>, 31> tools_;
  CDW_KoltToolUI* currentTool_ = nullptr;  // one of tools_
  CDW_KoltToolUI* parkedTool_ = nullptr;   // one of tools_
  std::vector<std::int32_t> toolStack_;
  int spaceCounter_ = 0;
  std::uint32_t lastModifiers_ = 0;
  bool buttonDown_ = false;
  std::array<TDW_Cursor, kCursorCount> cursors_;
  TDW_Cursor textCursor_, textVertCursor_;
  int cursorKind_ = 0;
  CDW_Menu documentMenu_, objectMenu_;
  CDW_Menu matSizeMenu_, orientationMenu_, materialSizeMenu_, unitsMenu_, pathMenu_;

  // Grips and feedback.
  std::array<TDW_Icon, 8> gripFiles_;
  std::array<TDW_Icon, 11> gripResources_;
  std::array<const TDW_Icon*, 8> grips_{};
  int handleStyle_ = 0;
  TDW_FeedbackState feedback_;
  double dragStartWidth_ = 0, dragStartHeight_ = 0;
  double rotationAngle_ = 0;

  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;  // pointer enter and exit over the whole view
};

// The class the window instantiates and binds to its view "uPgv".
class CDW_KoltControlMat : public CDW_KoltControlMatUI {
 public:
  using CDW_KoltControlMatUI::CDW_KoltControlMatUI;
  ~CDW_KoltControlMat() override = default;
};
