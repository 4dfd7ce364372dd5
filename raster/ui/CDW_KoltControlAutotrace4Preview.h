// The zoomable preview of the trace dialog: one raster image (the source, the prepared bitmap, or
// the source with the prepared bitmap over a rectangle of it) veiled with white at the dialog's
// opacity, the traced outline on top and, while the dialog's crop is on, the crop frame with its
// eight handles. Outside the crop and colour-pick modes a drag pans the scroll view.
//
// Units: image pixels; an image pixel p is shown at image origin + zoom * p (view pixels), the
// image origin following the scroll origin. The crop state (on flag, rectangle, changed flag)
// belongs to the dialog. The traced object is owned. Main thread only.
#pragma once

#include <cstdint>

#include "base/CDW_Point.h"
#include "base/TDW_Event.h"
#include "base/image/CDW_Image.h"
#include "draw/CDW_DrawContext.h"
#include "framework/CDW_ControlScrollViewContent.h"
#include "windowing/CarbonEvents.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltAutotrace4Dialog;
class CDW_KoltObject;

class CDW_KoltControlAutotrace4Preview : public CDW_ControlScrollViewContent {
 public:
  enum : int { kZoomOne = 1, kZoomFit = 2, kZoomIn = 3, kZoomOut = 4 };
  // Drag states; 3 to 10 are the handles, clockwise from the top-left corner.
  enum : int {
    kDragIdle = 0,
    kDragPressed = 1,
    kDragPanning = 2,
    kDragTopLeft = 3,
    kDragTop = 4,
    kDragTopRight = 5,
    kDragRight = 6,
    kDragBottomRight = 7,
    kDragBottom = 8,
    kDragBottomLeft = 9,
    kDragLeft = 10,
    kDragMove = 11,
  };
  // Refresh flags.
  enum : std::uint32_t { kRefreshNewSurface = 2, kRefreshResetView = 4 };
  // Outline drawing flags, without and with node marks.
  static constexpr std::uint32_t kOutlineFlags = 0x11805;
  static constexpr std::uint32_t kOutlineNodeFlags = 0x118C5;
  static constexpr int kHandleSize = 8;
  static constexpr int kMargin = 10;
  static constexpr double kMinimumZoom = 0.1;

  explicit CDW_KoltControlAutotrace4Preview(CDW_KoltAutotrace4Dialog* dialog);
  ~CDW_KoltControlAutotrace4Preview() override;

  bool OnAttached() override;
  bool DestroyControl() override;
  // ((shown width + 2 margins) x zoom, the same for the height), truncated.
  void GetScrollOffset(int& width, int& height) override;
  void ScrollTo(int x, int y) override;
  void OnScrolled(bool redraw) override;
  void RefreshScrollInfo() override;
  bool IsReady() const { return view_.IsValid(); }
  // A new view surface of the control's size, white, at the fit zoom; the scroll origin stays.
  void ResetView();

  // The image is copied into the preview's own surface; no redraw.
  void SetImage(const CDW_Image& image);
  void SetImageWithOverlay(const CDW_Image& source, const CDW_Image& bitmap, const TDW_PixelRect& rect);
  // Takes the object (null allowed), deleting the previous one.
  void SetTracedObject(CDW_KoltObject* object, bool redraw);
  void SetImageOpacity(double opacity) { opacity_ = opacity; }
  void SetPickMode(int mode) { pickMode_ = mode; }
  void SetZoom(int mode, double step, bool redraw);
  void Refresh(std::uint32_t flags);
  // Renders into the view surface.
  void Render();

  // The mouse in view coordinates: a press (tracking loops included) and moves without a button.
  void OnMouseDown(int x, int y);
  void OnMouseMoved(int x, int y);
  // The handle drag state under an image point, or 0.
  int HitTestCropHandles(int px, int py) const;
  // One tracked mouse position of a handle drag and of a move drag, and the end of either.
  void MoveHandle(int x, int y);
  void MoveCrop(int x, int y);
  void EndCropDrag();
  // Starts a drag as a press does (for a handle the grab offset is set from the image point).
  void BeginHandleDrag(int state, int x, int y);
  void BeginCropMove(int x, int y);

  // The image pixel under a view point (truncated).
  CDW_Point<int> ImagePointAt(int x, int y) const;
  double GetZoom() const { return zoom_; }
  int GetImageOriginX() const { return originX_; }
  int GetImageOriginY() const { return originY_; }
  int GetDragState() const { return dragState_; }
  int GetPickMode() const { return pickMode_; }
  double GetImageOpacity() const { return opacity_; }
  int GetShownWidth() const { return shown_.Width(); }
  int GetShownHeight() const { return shown_.Height(); }
  CDW_KoltObject* GetTracedObject() const { return traced_; }
  const CDW_DrawContext& GetViewSurface() const { return view_; }
  TDW_Event<CDW_Point<double>>& GetPointEvent() { return pointEvent_; }

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  void RemoveHandler();
  void Paint(cairo_t* context);
  void DrawCropOverlay();
  // The zoom that fits the shown image and its margins into the view, less 0.02.
  double FitZoom() const;
  // The handle's point (image pixels) for a handle drag state.
  CDW_Point<int> HandlePoint(int state) const;
  // Runs the mouse until the button is released, handing every position to the step.
  void TrackMouse(void (CDW_KoltControlAutotrace4Preview::*step)(int, int));
  // The first move of a crop drag past the dead zone shows the whole source.
  bool PassDeadZone(int x, int y);

  TDW_Event<CDW_Point<double>> pointEvent_;
  CDW_DrawContext view_;
  CDW_DrawContext image_;
  CDW_KoltAutotrace4Dialog* dialog_;
  CDW_KoltObject* traced_ = nullptr;
  TDW_PixelRect shown_;
  int pickMode_ = 0;
  bool dragStarted_ = false;
  double zoom_ = 1.0;
  int originX_ = 0, originY_ = 0;
  int grabX_ = 0, grabY_ = 0;
  int dragState_ = kDragIdle;
  int lastX_ = 0, lastY_ = 0;
  int marginX_ = 0, marginY_ = 0;
  double opacity_ = 1.0;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};
