// The scrollable, zoomable view of one output job as the machine will see it: the mat as a white
// rectangle with a one-inch grid, the machine picture around it, feed marks along the edge the
// material moves towards, inch rulers along the top and left, and, through DrawDesign, the design
// itself (the engrave preview fills that hook). A click can report a point on the mat to the
// owner through the point event (pick mode 1); otherwise a drag pans.
//
// Units: one inch is 96 content pixels at zoom 1; a content point p is shown at
// margin + zoom * p - scroll origin per axis. The mat's top-left corner lies at
// (96 * offset X, 96 * offset Y) in the content frame.
//
// Calling order: construct with the document, place into a CDW_KoltControlCutPreviewScrollView,
// bind both (the preview's OnAttached rebuilds), SetData (data, true), then Refresh, Zoom and
// Render as the user acts. The data, its job list, the driver and the document belong to the
// owner and must outlive the view. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_Point.h"
#include "base/TDW_Event.h"
#include "draw/CDW_DrawContext.h"
#include "framework/CDW_ControlScrollView.h"
#include "framework/CDW_ControlScrollViewContent.h"
#include "windowing/CarbonEvents.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltControlCutPreview_Cutter;
class CDW_KoltControlCutPreviewData;
class CDW_KoltCutter;
class CDW_KoltObject;
class TDW_KoltDocument;

class CDW_KoltControlCutPreviewScrollView : public CDW_ControlScrollView {};

class CDW_KoltControlCutPreview : public CDW_ControlScrollViewContent {
 public:
  enum : std::uint32_t { kFeedMarksAfter = 1, kFeedMarksBefore = 2 };
  enum : int { kCornerTopLeft = 0, kCornerTopRight = 1, kCornerBottomLeft = 2, kCornerBottomRight = 3 };
  enum : int { kZoomFitWidth = 0, kZoomFitDesign = 1, kZoomFitMat = 2, kZoomIn = 3, kZoomOut = 4, kZoomFitMachine = 5 };
  enum : int { kPanIdle = 0, kPanPressed = 1, kPanning = 2 };
  // Render and Refresh flags.
  enum : std::uint32_t { kKeepZoom = 2, kRefreshRebuild = 4, kRefreshNoInvalidate = 8 };
  static constexpr std::uint32_t kMatGrey = 0xff777777;
  static constexpr std::uint32_t kGridColour = 0xffeeeeee;
  static constexpr std::uint32_t kFeedMarkColour = 0xff98551e;
  static constexpr std::uint32_t kRulerColour = 0xffdddddd;
  static constexpr double kPixelsPerInch = 96.0;

  // Chooses the origin corner, the feed marks and the machine picture from the current cutter.
  explicit CDW_KoltControlCutPreview(TDW_KoltDocument* document);
  ~CDW_KoltControlCutPreview() override;

  // Content operations.
  bool OnAttached() override;
  bool DestroyControl() override;
  bool GetClientRect(TDW_Rect& rect) override;
  void GetScrollOffset(int& width, int& height) override;
  void OnScrolled(bool redraw) override;
  virtual void OnContentChanged();

  virtual bool Rebuild();
  // Copies the visible part of the offscreen picture into the control's context.
  virtual void PaintView(cairo_t* context);
  // The position is read from the current mouse location, not from the arguments.
  virtual int OnMouseDown(int x, int y, std::uint32_t modifiers);
  virtual int OnMouseUp(int x, int y, std::uint32_t modifiers);
  virtual int OnMouseDragged(int x, int y, std::uint32_t modifiers);
  virtual int OnRightMouseDown(int x, int y, std::uint32_t modifiers);
  virtual void SetPickMode(int mode) { pickMode_ = mode; }
  virtual int GetPickMode() const { return pickMode_; }
  virtual void SetData(CDW_KoltControlCutPreviewData* data, bool redraw);
  virtual void Relayout() {}
  virtual int GetShortfall(int n) const { return n < minimum_ ? minimum_ - n : 0; }
  virtual void DrawRulers(CDW_DrawContext& context, const TDW_Rect& view);
  virtual void DrawGrid(CDW_DrawContext& context, const TDW_Rect& matRect);
  virtual void DrawFeedMarksAfter(CDW_DrawContext& context);
  virtual void DrawFeedMarksBefore(CDW_DrawContext& context);
  virtual void SetupMatRect(double a, double b, TDW_Rect& contentRect);
  virtual void DrawMatBackground(CDW_DrawContext& context);
  virtual void DrawObjectOutlines(CDW_DrawContext& context, const std::vector<CDW_KoltObject*>& objects);
  virtual void DrawMachineFrame(CDW_DrawContext& context);
  virtual bool CreateSurface(int width, int height);
  virtual void Render(std::uint32_t flags);
  void Invalidate() override;
  virtual void SetupDesignSurface(double /*a*/, double /*b*/) {}
  virtual void DrawDesign(CDW_DrawContext& /*context*/) {}
  virtual std::uint32_t GetDesignDrawFlags() const { return 22535; }

  // A zoom for the mode; scrollX and scrollY receive the scroll target when the mode sets one.
  double ComputeZoom(int mode, int& scrollX, int& scrollY);
  void Zoom(int mode, double step);
  void Refresh(std::uint32_t flags);

  // The mat point (inches from the mat's top-left corner, turned into the machine's frame when
  // the document lies) under a control point.
  CDW_Point<double> MatPointAt(int x, int y);
  // The shift that places a design cut from the machine origin, content pixels.
  void GetOriginShift(double& dx, double& dy);

  TDW_Event<CDW_Point<double>>& GetPointEvent() { return pointEvent_; }
  CDW_KoltControlCutPreviewData* GetData() const { return data_; }
  CDW_KoltControlCutPreview_Cutter* GetMachinePicture() const { return picture_.get(); }
  // Replaces the machine picture (the view owns it); null shows the mat alone.
  void SetMachinePicture(std::unique_ptr<CDW_KoltControlCutPreview_Cutter> picture);
  const CDW_DrawContext& GetOffscreen() const { return offscreen_; }
  TDW_KoltDocument* GetDocument() const { return document_; }
  double GetZoom() const { return zoom_; }
  void SetZoom(double zoom) { zoom_ = zoom; }
  int GetOriginCorner() const { return originCorner_; }
  std::uint32_t GetFeatureFlags() const { return featureFlags_; }
  double GetOffsetX() const { return offsetX_; }
  double GetOffsetY() const { return offsetY_; }
  int GetMarginX() const { return marginX_; }
  int GetMarginY() const { return marginY_; }
  double GetMatWidth() const { return matWidth_; }
  double GetMatHeight() const { return matHeight_; }
  const TDW_Rect& GetMatRect() const { return matRect_; }
  const TDW_Rect& GetContentRect() const { return contentRect_; }
  int GetPanState() const { return panState_; }
  bool HasPanned() const { return panned_; }

 protected:
  // The mat size to show, height first (the job list's material size would go here).
  void GetJobMatSize(double& a, double& b) const;
  bool IsVertical() const;
  // The cutter whose maker code and cut mode the render uses: the run's, else the current one.
  CDW_KoltCutter* GetRunCutter() const;
  void ScrollToTarget(int x, int y);
  void PostScrollInfoChanged();

  CGContextRef cgContext_ = nullptr;  // valid only during a draw event
  TDW_Event<CDW_Point<double>> pointEvent_;
  std::uint32_t featureFlags_ = 0;
  CDW_KoltControlCutPreviewData* data_ = nullptr;  // not owned
  CDW_DrawContext offscreen_;
  int pickMode_ = 0;
  bool panned_ = false;
  int minimum_ = 1;
  int minimum2_ = 1;
  int originCorner_ = kCornerBottomRight;
  double offsetY_ = 3.0;
  double offsetX_ = 3.5;
  int marginX_ = 20;
  int marginY_ = 20;
  int rulerThickness_ = 16;
  int marginXCopy_ = 20;
  int marginYCopy_ = 20;
  double matWidth_ = 0;
  double matHeight_ = 0;
  double zoom_ = 1.0;
  TDW_Rect matRect_;
  TDW_Rect contentRect_;
  std::unique_ptr<CDW_KoltControlCutPreview_Cutter> picture_;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
  int panState_ = kPanIdle;
  int lastX_ = 0;
  int lastY_ = 0;
  TDW_KoltDocument* document_ = nullptr;  // not owned

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  void RemoveHandler();
  int RunPanLoop();
};
