// The picture area of the scan-and-cut dialog: the loaded (or straightened) picture on white,
// zoomed and scrolled inside its scroll view, with the four points of the dialog's current page
// drawn over it (the corner outline and handles, or the mark crosses) and dragged with the mouse.
// While a point is dragged the zoom view shows the picture around it at 1:1. Main thread only.
#pragma once

#include <cstdint>

#include "base/CDW_Point.h"
#include "base/image/CDW_Image.h"
#include "draw/CDW_DrawContext.h"
#include "framework/CDW_Control.h"
#include "framework/CDW_ControlScrollView.h"
#include "framework/CDW_ControlScrollViewContent.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltScanCutDialog;

// The scroll view around the preview; it adds nothing but its place in the dialog's layout.
class CDW_KoltControlScanCutPreviewScrollView : public CDW_ControlScrollView {};

// The magnified view beside the preview: its own offscreen, which the preview paints.
class CDW_KoltControlScanCutZoomPreview : public CDW_Control {
 public:
  CDW_KoltControlScanCutZoomPreview() = default;
  ~CDW_KoltControlScanCutZoomPreview() override;

  bool OnAttached() override;
  bool DestroyControl() override;
  virtual void OnResize();
  // A white offscreen of the size (at least 1 x 1).
  virtual bool CreateOffscreen(int width, int height);
  virtual void RequestDisplay();

  CDW_DrawContext& GetOffscreen() { return offscreen_; }

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  void RemoveHandler();

  CDW_DrawContext offscreen_;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};

class CDW_KoltControlScanCutPreview : public CDW_ControlScrollViewContent {
 public:
  enum : int { kZoomFit = 0, kZoomIn = 1, kZoomOut = 2 };
  // Which point a drag holds: none, or top-left, top-right, bottom-left, bottom-right.
  enum : int { kDragNone = 0, kDragTopLeft = 1, kDragTopRight = 2, kDragBottomLeft = 3, kDragBottomRight = 4 };
  static constexpr int kMargin = 10;
  static constexpr int kHandleSize = 14;
  static constexpr double kSmallestZoom = 0.1;
  // A drag moves the point only once the mouse has gone this many pixels from the press.
  static constexpr int kDragThreshold = 2;
  // The fixed colours of the four points (0xAABBGGRR).
  static constexpr std::uint32_t kTopLeftColor = 0xff0000ffu;      // red
  static constexpr std::uint32_t kTopRightColor = 0xff00ff00u;     // green
  static constexpr std::uint32_t kBottomRightColor = 0xffff0000u;  // blue
  static constexpr std::uint32_t kBottomLeftColor = 0xffff00ffu;   // magenta

  explicit CDW_KoltControlScanCutPreview(CDW_KoltScanCutDialog* owner) : owner_(owner) {}
  ~CDW_KoltControlScanCutPreview() override;

  bool OnAttached() override;
  bool DestroyControl() override;
  // The zoomed picture and the margins.
  void GetScrollOffset(int& width, int& height) override;
  void OnScrolled(bool redraw) override;
  void Invalidate() override;

  virtual void OnResize();
  // The mouse went down at (x, y) in the view: a point under it is dragged until the release.
  virtual bool OnMouseDown(int x, int y);
  // A view offscreen of the size, filled white.
  virtual bool CreateOffscreen(int width, int height);
  virtual void RequestDisplay();

  // Shows the picture at 1:1 in its own surface; an empty picture shows nothing.
  void SetPicture(const CDW_Image& picture);
  bool HasPicture() const { return pictureWidth_ > 0 && pictureHeight_ > 0; }
  // The view's offscreen filled with the colour (nothing else drawn until the next redraw).
  void FillView(std::uint32_t colour);
  // Draws the view; keepZoom keeps zoom and scroll when the view's size changed.
  using CDW_Control::Redraw;
  void Redraw(bool keepZoom = false);
  void Zoom(int mode, double step);
  // The zoom view drawn centred on the picture point.
  void DrawZoomView(int x, int y);

  // The drag, step by step (the mouse tracking loop calls these; view coordinates).
  bool BeginDrag(int x, int y);
  void DragTo(int x, int y, bool fine);
  void EndDrag() { dragState_ = kDragNone; }

  // The picture point under a view point, and back.
  CDW_PointD ViewToPicture(double x, double y) const;
  CDW_PointD PictureToView(const CDW_PointD& point) const;

  void SetZoomView(CDW_KoltControlScanCutZoomPreview* zoomView) { zoomView_ = zoomView; }
  double GetZoom() const { return zoom_; }
  int GetDragState() const { return dragState_; }
  int GetOriginX() const { return originX_; }
  int GetOriginY() const { return originY_; }
  const CDW_DrawContext& GetView() const { return view_; }

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  void RemoveHandler();
  void TrackDrag();
  void FitZoom();
  bool SyncView();
  void DrawPoints(CDW_DrawContext& target, double scale, double handle, double cross);

  CDW_KoltScanCutDialog* owner_ = nullptr;
  CDW_KoltControlScanCutZoomPreview* zoomView_ = nullptr;
  CDW_DrawContext view_;
  CDW_DrawContext picture_;
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  double zoom_ = 1.0;
  int originX_ = 0;  // where the picture's top left corner lies in the view
  int originY_ = 0;
  int dragState_ = kDragNone;
  bool dragMoved_ = false;
  int pressX_ = 0;
  int pressY_ = 0;
  int lastMouseX_ = 0;
  int lastMouseY_ = 0;
  CDW_PointD lastPoint_;
  CDW_PointD grab_;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};
