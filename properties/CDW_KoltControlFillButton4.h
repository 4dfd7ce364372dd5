// The Appearance section's two swatch buttons. The fill button shows nothing, a plain colour, a
// pattern picture or a gradient; the stroke button nothing, a plain colour or a pen's colour.
// Either can show a "mixed" look (white with a grey line across) when the selected objects
// disagree. A click edits what the button shows: a colour opens the colour picker, a pattern,
// gradient or pen asks the owning section for its dialog; the hit then goes on to the section.
//
// Colours are words with red in the low byte, then green, then blue (0x00BBGGRR), as the objects
// and the drawing contexts keep them; a colour picked in the picker carries 0xFF in the top byte.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "base/image/CDW_Image.h"
#include "draw/CDW_DrawContext.h"
#include "framework/CDW_Control.h"
#include "windowing/CarbonEvents.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltGradient;
class CDW_KoltPropertiesSectionUI4Appearance;
struct TDW_Pen;

// What the two buttons share: the picture content, the hit handler and the colour picker.
class CDW_KoltControlSwatchButton : public CDW_Control {
 public:
  ~CDW_KoltControlSwatchButton() override;

  bool CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect, const char* text) override;
  // Installs the hit handler, clears the mixed flag and shows the colour look; false when the
  // handler cannot be installed.
  bool OnAttached() override;

  // Clears the mixed flag, stores the colour and shows it (drawn at once only with drawNow and
  // a visible button in a visible window).
  void SetColorValue(std::uint32_t colour, bool drawNow);
  // Kind 0 (none; the mixed look while mixed) and kind 1 (the colour), the same on both buttons.
  void SetNone(bool mixed);
  void SetColor(std::uint32_t colour, bool mixed);
  std::uint32_t GetColor() const { return colour_; }
  std::int32_t GetKind() const { return kind_; }
  bool IsMixed() const { return mixed_; }
  void SetClickable(bool clickable) { clickable_ = clickable; }
  bool IsClickable() const { return clickable_; }
  void SetOwner(CDW_KoltPropertiesSectionUI4Appearance* owner) { owner_ = owner; }

  // The picker's 16-bit start colour of a colour word (each channel c × 257), and the colour word
  // of a picked 16-bit colour ((v × 65281) >> 24 per channel, 0xFF on top).
  static RGBColor PickerColorOf(std::uint32_t colour);
  static std::uint32_t ColorOfPicked(const RGBColor& picked);

  static OSStatus HandleHit(EventHandlerCallRef next, EventRef event, void* data);

 protected:
  // The click by kind; kind 1 runs the colour picker.
  virtual void OnClick() = 0;
  // The look of kind 0.
  virtual void ShowNoneLook() = 0;
  void RunColorPicker();
  // The look of the colour (mixed look while the flag is set).
  void ShowColorLook();
  void ShowMixedLook();
  // A white picture of the button's size with a line from (x0, y0) to (x1, y1).
  void ShowLinePicture(double x0, double y0, double x1, double y1, std::uint32_t colour, double width);
  // The picture becomes the content; the old one is released.
  void SetPicture(PicHandle picture);
  void DropPicture();
  // A picture of the context's pixels.
  static PicHandle PictureOf(CDW_DrawContext& context);
  void ClientSize(int& width, int& height);

  CDW_KoltPropertiesSectionUI4Appearance* owner_ = nullptr;
  std::int32_t kind_ = 1;
  std::uint32_t colour_ = 0;
  bool mixed_ = false;
  bool clickable_ = true;

 private:
  PicHandle picture_ = nullptr;
  EventHandlerUPP handlerRoutine_ = nullptr;
  EventHandlerRef handler_ = nullptr;
};

class CDW_KoltControlFillButton4 : public CDW_KoltControlSwatchButton {
 public:
  enum : std::int32_t { kNone = 0, kColor = 1, kPattern = 2, kGradient = 3 };

  CDW_KoltControlFillButton4();
  ~CDW_KoltControlFillButton4() override;

  // Makes the drawing context of the button's size first.
  bool OnAttached() override;

  // A copy of the image fitted to the button (aspect kept); null shows nothing new.
  void SetPatternImage(const CDW_Image* image, bool mixed);
  void SetGradient(const CDW_KoltGradient* gradient, bool mixed);
  // Copies the gradient (when given) and draws the gradient look; kind and mixed flag stay.
  void ShowGradient(const CDW_KoltGradient* gradient);
  // The kind alone; nothing is drawn.
  void SetKind(std::int32_t kind) { kind_ = kind; }

  const CDW_KoltGradient* GetGradient() const { return gradient_.get(); }
  const CDW_Image& GetPatternImage() const { return patternImage_; }

 protected:
  void OnClick() override;
  void ShowNoneLook() override;

 private:
  void ShowPatternLook();
  void ShowGradientLook();
  // The drawing context of the button's size, made when missing; null when it cannot be made.
  CDW_DrawContext* Surface();

  std::unique_ptr<CDW_KoltGradient> gradient_;
  CDW_Image patternImage_;
  CDW_DrawContext context_;
};

class CDW_KoltControlStrokeButton4 : public CDW_KoltControlSwatchButton {
 public:
  enum : std::int32_t { kNone = 0, kColor = 1, kPen = 2 };

  // Kind 2 with the pen's colour; nothing without a pen.
  void SetPen(const TDW_Pen* pen, bool mixed);

 protected:
  void OnClick() override;
  void ShowNoneLook() override;
};
