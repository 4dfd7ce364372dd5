// The header strip above the layers list: the visible and locked column marks over the list's
// columns and the list's title, on the side bar's two greys. It draws through an offscreen image
// of 2000 x 100 pixels, laid out from its bottom left corner as the other strips of the side bar
// are. Main thread only.
#pragma once

#include <cstdint>

#include "draw/CDW_OffscreenContext.h"
#include "draw/TDW_Icon.h"
#include "framework/CDW_Control.h"
#include "windowing/CarbonEvents.h"

class CDW_KoltPropertiesOwner;

class CDW_KoltControlLayerHeader : public CDW_Control {
 public:
  static constexpr int kImageWidth = 2000, kImageHeight = 100;
  static constexpr int kFontSize = 11;
  static constexpr int kTitleTextId = 1239;
  static constexpr const char* kVisibleIconFile = "layer_eye3.icns";
  static constexpr const char* kLockedIconFile = "layer_lock2.icns";
  // The marks stand over the list rows' eye and lock boxes.
  static constexpr int kVisibleMarkX = 0, kLockedMarkX = 16, kMarkSize = 16;
  static constexpr int kTitleLeft = 72, kTitleRight = 272, kTitleBaseline = 8;
  // Greys: the top and bottom halves and the frame along the top, left and bottom edges.
  static constexpr int kTopGrey = 150, kBottomGrey = 135, kFrameGrey = 100;

  // The main window is borrowed; it outlives the header.
  explicit CDW_KoltControlLayerHeader(CDW_KoltPropertiesOwner* mainWindow);
  ~CDW_KoltControlLayerHeader() override;

  // The attach hook: loads the marks, makes the image with its font, records the height and
  // installs the drawing handler. False when the image or the handler cannot be made.
  bool OnAttached() override;
  virtual void LayerHeaderHook() {}

  // Lays the strip out in the image (origin at its bottom left).
  void Render();
  // Render, then the image into a context whose user space is the view's, y growing downwards.
  void Draw(cairo_t* context);

  CDW_KoltPropertiesOwner* GetMainWindow() const { return mainWindow_; }
  int GetStripHeight() const { return height_; }
  CDW_OffscreenContext& GetImage() { return image_; }

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* data);
  void RemoveHandler();

  CDW_KoltPropertiesOwner* mainWindow_ = nullptr;  // not owned
  TDW_Icon visibleIcon_;
  TDW_Icon lockedIcon_;
  CDW_OffscreenContext image_;
  int height_ = 0;
  EventHandlerRef handler_ = nullptr;
};
