// The stencil bridge dialog's preview: the selected objects and the stencil box with its lines on
// a dark background. A press on a line picks it up; the release places a line of the dialog's
// mode where the button comes up (nothing in the remove modes, so a click there deletes the line
// under it). While a horizontal line is held its bridge band is shown around it.
//
// The objects and the box belong to the dialog and must outlive the next SetObjects. Main thread
// only.
#pragma once

#include <cstdint>
#include <vector>

#include "document/TDW_ObjectPreview.h"
#include "draw/CDW_DrawContext.h"
#include "framework/CDW_Control.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltObject;
class CDW_KoltObjectStencilBox;
class CDW_KoltStencilBridgeDialog;

class CDW_KoltControlStencilBridgePreview : public CDW_Control {
 public:
  enum : int { kTrackIdle = 0, kTrackPlacing = 1, kTrackMoving = 2 };
  static constexpr std::uint32_t kBackground = 0x303030u;

  explicit CDW_KoltControlStencilBridgePreview(CDW_KoltStencilBridgeDialog* owner) : owner_(owner) {}
  ~CDW_KoltControlStencilBridgePreview() override;

  bool OnAttached() override;
  bool DestroyControl() override;

  // The picture again at the control's size.
  virtual void Refresh();
  // The picture into the view's context, with the held line and its band while tracking.
  virtual void Draw(CGContextRef context);
  // The objects' leaves and the box become the picture (null: an empty picture).
  virtual void SetObjects(const std::vector<CDW_KoltObject*>* objects, CDW_KoltObjectStencilBox* box);
  // The objects and the box fitted into the control with a margin of 5 % of its width.
  virtual void Render();

  // What a press in the view does, in control pixels: pressed, dragged through points, released.
  void Press(int x, int y);
  void MoveTo(int x, int y);
  void Release(int x, int y);

  const CDW_DrawContext& GetSurface() const { return offscreen_; }
  const TDW_ObjectPreview& GetPreview() const { return preview_; }
  int GetTrackingState() const { return trackingState_; }

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  void RemoveHandler();
  bool SyncSurface();
  void TrackPress();

  CDW_DrawContext offscreen_;
  TDW_ObjectPreview preview_;
  const std::vector<CDW_KoltObject*>* objects_ = nullptr;
  CDW_KoltObjectStencilBox* box_ = nullptr;
  int trackingState_ = kTrackIdle;
  int mouseX_ = 0, mouseY_ = 0;
  CDW_KoltStencilBridgeDialog* owner_ = nullptr;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};
