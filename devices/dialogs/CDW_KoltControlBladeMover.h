// The generic part of a jog pad: a control that draws through an offscreen surface of its own size
// and turns clicks and arrow keys into calls of its virtual handlers. The surface is drawn flipped
// so that subclasses draw with the origin at the bottom left. Main thread only.
#pragma once

#include <cstdint>

#include "draw/CDW_DrawContext.h"
#include "framework/CDW_Control.h"
#include "windowing/CarbonEvents.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltControlBladeMover : public CDW_Control {
 public:
  // Virtual key codes of the arrow keys and modifier keys the pad knows.
  enum : int {
    kKeyLeft = 123,
    kKeyRight = 124,
    kKeyDown = 125,
    kKeyUp = 126,
    kKeyCommand = 55,
    kKeyShift = 56,
    kKeyOption = 58,
    kKeyControl = 59,
  };

  CDW_KoltControlBladeMover() = default;
  ~CDW_KoltControlBladeMover() override;

  // Takes the client size, makes the surface (white), calls CreateSurface and installs the click
  // and draw handler.
  bool OnAttached() override;
  bool DestroyControl() override;

  // Copies the surface into the context at the drawn size.
  virtual void DrawContent(cairo_t* context);
  // Flips the context vertically around DrawContent.
  virtual void Draw(cairo_t* context);
  // Stores the flag and switches the control on or off.
  virtual void SetPadEnabled(bool enabled);
  // Mouse handlers in view coordinates; the modifiers are the click's Carbon flags.
  virtual bool OnMouseDown(int x, int y);
  virtual bool OnDoubleClick(int x, int y);
  virtual bool OnMouseUp(int x, int y);
  virtual bool WantsKeys() { return false; }
  // keyCode a virtual key code, modifiers Carbon flags (cmdKey 0x100, shiftKey 0x200).
  virtual bool OnKeyDown(int keyCode, int modifiers);
  virtual bool OnKeyUp(int character, int modifiers);
  virtual bool IsControlKeyDown();
  virtual bool IsCommandKeyDown();
  virtual bool IsOptionKeyDown();
  virtual bool IsShiftKeyDown();
  virtual bool Redraw() override;
  virtual bool CreateSurface() { return true; }

  bool IsPadEnabled() const { return enabled_; }
  const CDW_DrawContext& GetSurface() const { return surface_; }

 protected:
  CDW_DrawContext surface_;
  int surfaceWidth_ = 0, surfaceHeight_ = 0;
  int drawnWidth_ = 0, drawnHeight_ = 0;
  int areaLeft_ = 0, areaTop_ = 0, areaRight_ = 0, areaBottom_ = 0;
  bool enabled_ = true;
  std::int32_t reserved_ = 0;
  // Modifiers of the click being handled (the key tests read them while one is handled).
  std::uint32_t clickModifiers_ = 0;
  bool inClick_ = false;

 private:
  static OSStatus PadEventHandler(EventHandlerCallRef next, EventRef event, void* self);
  void RemoveHandler();

  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};
