// The picture area of the image effect dialogs: the effect's sources on white, each as its filtered
// preview where the effect has one, fitted into the view on opening, zoomed in steps and panned by
// dragging. It is the scrolling content of its scroll view, which keeps the scroll origin and
// shows scroll bars when the zoomed content is larger than the view. Main thread only.
#pragma once

#include <cstdint>

#include "draw/CDW_DrawContext.h"
#include "framework/CDW_ControlScrollView.h"
#include "framework/CDW_ControlScrollViewContent.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltImageFx;
class CDW_KoltImageFxDialog;

// Exists so that the dialog's layout can size the scroll view with the window.
class CDW_KoltControlImageFxPreviewScrollView : public CDW_ControlScrollView {};

class CDW_KoltControlImageFxPreview : public CDW_ControlScrollViewContent {
 public:
  enum : int { kZoomFit = 2, kZoomIn = 3, kZoomOut = 4 };
  // Refresh flags.
  enum : std::uint32_t { kRefreshNewSurface = 2, kRefreshResetView = 4 };
  enum : int { kTrackIdle = 0, kTrackPressed = 1, kTrackPanning = 2 };
  // A press becomes a pan once the pointer leaves this many pixels around it.
  static constexpr int kPanDeadZone = 5;

  explicit CDW_KoltControlImageFxPreview(CDW_KoltImageFxDialog* owner) : owner_(owner) {}
  ~CDW_KoltControlImageFxPreview() override;

  bool OnAttached() override;
  bool DestroyControl() override;
  void GetScrollOffset(int& width, int& height) override;
  void OnScrolled(bool redraw) override;

  virtual bool IsReady() const { return offscreen_.IsValid(); }
  // Scroll to 0, a new white surface of the control's size, and the fitted scale.
  virtual void ResetView();

  // Takes the effect's bounds (inches) as the content in document units, scrolls home and fits;
  // with redraw paints. True.
  bool SetContent(bool redraw);
  // kRefreshNewSurface remakes the surface at the control's size, kRefreshResetView resets the
  // view; then always paints.
  void Refresh(std::uint32_t flags);
  void Zoom(int kind, double step, bool redraw);
  // Paints the content into the surface (white where there is none).
  void Render();

  double GetScale() const { return scale_; }
  int GetTrackingState() const { return trackingState_; }
  // Left, top, right, bottom in document units.
  const double* GetContentRect() const { return content_; }
  void GetScroll(int& x, int& y) { GetScrollOrigin(x, y); }
  const CDW_DrawContext& GetSurface() const { return offscreen_; }

  // One step of a press that began at the last point: in the dead zone nothing happens, past it
  // the content follows the pointer. Called by the tracking loop.
  void TrackTo(int x, int y);
  void BeginTrack(int x, int y);
  void EndTrack() { trackingState_ = kTrackIdle; }

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  void RemoveHandler();
  CDW_KoltImageFx* Effect() const;
  void Fit();
  // Remakes the surface when the control's size changed (scrolled home and fitted then); false
  // without a view or surface.
  bool SyncSurface();
  void ScrollHome();
  void ScrollToOrigin(int x, int y);
  void TrackPan();

  CDW_DrawContext offscreen_;
  double scale_ = 1.0;
  int trackingState_ = kTrackIdle;
  int lastX_ = 0;
  int lastY_ = 0;
  double content_[4] = {0, 0, 0, 0};
  CDW_KoltImageFxDialog* owner_ = nullptr;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};
