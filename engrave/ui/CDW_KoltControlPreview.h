// The picture box of the export image options dialog and of the Stamp pane: shows a finished
// drawing, scaled down to fit when it is larger than the control (never enlarged, aspect kept) and
// centred over a light grey 16-pixel grid. The control keeps its own surface of its size and copies
// it to the screen when its view draws. When the view's size changed, the draw first repaints the
// background and fires the event, so that an owner can render its picture anew for the new size.
//
// Ownership: the control owns its surface and the handlers registered on its event. Colours are
// words with red in the low byte. Main thread only.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "draw/CDW_DrawContext.h"
#include "framework/CDW_KoltControlSurfaceView.h"
#include "framework/TDW_Event.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltControlPreview : public CDW_KoltControlSurfaceView {
 public:
  static constexpr std::uint32_t kBackground = 0xeeeeee;
  static constexpr std::uint32_t kGridColour = 0xaaaaaa;
  static constexpr std::uint32_t kWhite = 0xffffff;
  static constexpr int kGridStep = 16;

  virtual bool Resize();
  // Light grey with the grid, then the picture (its own rectangle gives its size) fitted and
  // centred; asks for display. True; a picture without area leaves only the background.
  virtual bool ShowImage(const CDW_DrawContext& picture);
  // The same for callers that need to know a picture was there: false for an invalid picture.
  bool ShowDrawing(const CDW_DrawContext& drawing);
  // White and asks for display. True.
  virtual bool Clear();
  // Light grey with the grid for the current size, then the owners are told (never twice at
  // once). Does not ask for display.
  virtual void Refresh();
  void Invalidate() override;
  virtual void DrawGrid();

  // Fired by Refresh with this control.
  TDW_Event<CDW_KoltControlPreview*>& GetEvent() { return event_; }
  // What the control shows, in its own pixels.
  const CDW_DrawContext& GetBuffer() const { return surface_; }
  // Where the last picture landed (left, top, right, bottom); empty when none shows.
  const TDW_Rect& GetShownRect() const { return shown_; }

 protected:
  // A draw at a new size shows the background for it first.
  void Refit() override { Refresh(); }

 private:
  TDW_Event<CDW_KoltControlPreview*> event_;
  TDW_Rect shown_;
};
