// The preview of the path details dialog: the given objects outlined with their nodes over a light
// grey 16-pixel grid, fitted into the control with a margin of 5 % of its width, and one path
// command highlighted in red on request. Two pictures are kept: the visible one and a copy without
// highlight, so that a new highlight first puts the copy back.
//
// The control paints itself from the draw events of its view (cairo contexts, y growing down) and
// receives its clicks; clicks do nothing yet. Ownership: the objects belong to the dialog and must
// outlive the control's next rebuild. Main thread only.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "document/TDW_ObjectPreview.h"
#include "draw/CDW_DrawContext.h"
#include "framework/CDW_Control.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltObject;
class CDW_KoltPathCommand;

class CDW_KoltControlObjectPathPreview : public CDW_Control {
 public:
  static constexpr std::uint32_t kWhite = 0x00FFFFFF;
  static constexpr std::uint32_t kGridGrey = 0x00EEEEEE;
  static constexpr int kGridStep = 16;

  CDW_KoltControlObjectPathPreview();
  ~CDW_KoltControlObjectPathPreview() override;

  // Creates both pictures at the control's size, white, and installs the draw and click handler.
  bool OnAttached() override;
  bool DestroyControl() override;

  // Draws the visible picture into the context of the current draw event.
  virtual void Paint();
  // A click at (x, y) in the control with the modifier keys; nothing is done with it: false.
  virtual bool OnClick(int x, int y, std::uint32_t modifiers);
  // The objects to show (their visible leaves), or null for none; rebuilds and asks for a redraw.
  virtual bool SetObjects(const std::vector<CDW_KoltObject*>* objects);
  virtual void DrawGrid();
  // flags bit 0: node marks; bit 1: filled rather than outlined.
  virtual void DrawObjects(std::uint32_t flags);

  // Recreates the pictures when the control grew, then grid and objects; used after a resize.
  void Rebuild();
  // Puts the picture without highlight back and draws the command in red over the objects;
  // nothing for null.
  void HighlightCommand(const CDW_KoltPathCommand* command);

  // The pixel rectangle the objects are fitted into for the current size.
  TDW_Rect GetTargetRect() const;
  const CDW_DrawContext& GetVisibleSurface() const { return visible_; }
  const CDW_DrawContext& GetCachedSurface() const { return cache_; }
  const TDW_ObjectPreview& GetPreview() const { return preview_; }
  const TDW_Rect& GetVisibleRect() const { return visibleRect_; }

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  void RemoveHandler();
  void SizePictures(int width, int height);

  CDW_DrawContext visible_;
  CDW_DrawContext cache_;
  int width_ = 0;
  int height_ = 0;
  TDW_Rect visibleRect_;
  TDW_ObjectPreview preview_;
  const std::vector<CDW_KoltObject*>* objects_ = nullptr;
  cairo_t* paintContext_ = nullptr;  // the draw event's context while Paint runs
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};
