// A picture box: shows a CDW_Image fitted and centred in the control, drawn from an offscreen
// bitmap, on black; reports clicks to a callback. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/CDW_Control.h"
#include "draw/CDW_OffscreenContext.h"
#include "windowing/ControlDefinitions.h"

class CDW_Image;

// Anything a user of the image control hangs on it; the control deletes it when detached.
class TDW_ImageControlAttachment {
 public:
  virtual ~TDW_ImageControlAttachment() = default;
};

class CDW_ControlImage : public CDW_Control {
 public:
  enum : std::uint32_t {
    kFlipRows = 0x1,    // the image's rows are stored bottom-up: show them turned over
    kFitToWidth = 0x2,  // always scale to the control's width (also enlarging)
  };
  // Called with the click position in the control's coordinates and the user value.
  using ClickHandler = void (*)(int x, int y, void* user);

  CDW_ControlImage() = default;
  ~CDW_ControlImage() override;

  // A user pane in the dialog's window, shown, attached, then bound to the dialog.
  bool CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect,
                      const char* text) override;
  // Removes the handler and drops the attachment; true when the base's DestroyControl succeeds.
  bool DestroyControl() override;
  // A black bitmap of the control's size and the click and draw handler; false when the bitmap
  // or the handler cannot be made.
  bool OnAttached() override;

  // Computes and stores the destination rectangle of a sw x sh picture with the flags (the first
  // argument is not used) and answers its bottom. The bitmap is not touched.
  virtual int FitRect(int unused, int sourceWidth, int sourceHeight, std::uint32_t flags);

  // Copies the picture (24 or 32 bits) into the bitmap and fits it; false, with nothing changed,
  // for an empty picture, an unsupported depth or a bitmap that cannot be made.
  bool SetImage(const CDW_Image& image, std::uint32_t flags);
  // Fills the whole bitmap with the opaque colour 0x00BBGGRR.
  void FillColor(std::uint32_t colour);
  // Fills the bitmap with black and redraws.
  void Clear();
  void SetClickHandler(ClickHandler handler, void* user) {
    clickHandler_ = handler;
    clickUser_ = user;
  }
  void SetAttachment(std::unique_ptr<TDW_ImageControlAttachment> attachment) {
    attachment_ = std::move(attachment);
  }

  const TDW_Rect& GetSourceRect() const { return sourceRect_; }
  const TDW_Rect& GetDestRect() const { return destRect_; }
  std::uint32_t GetFlags() const { return flags_; }
  const CDW_OffscreenContext& GetOffscreen() const { return offscreen_; }

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  void Draw(cairo_t* context);
  void RemoveHandler();
  // The centred destination of a picture of w x h shown in the client size.
  TDW_Rect Fit(int width, int height, std::uint32_t flags);

  CDW_OffscreenContext offscreen_;
  std::unique_ptr<TDW_ImageControlAttachment> attachment_;
  TDW_Rect sourceRect_;
  TDW_Rect destRect_;
  std::uint32_t flags_ = 0;
  ClickHandler clickHandler_ = nullptr;
  void* clickUser_ = nullptr;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;  // owned: lets presses reach the view
};
