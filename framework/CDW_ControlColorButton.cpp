/*
 * Shows a colour as a picture on a bevel button and lets a click change it through the system
 * picker. SetColor is the one path for a new colour: it stores the word, drops the old swatch and
 * builds another. OnAttached uses it to show the stored colour, and HandleHit uses it for the
 * picked one.
 */
#include "framework/CDW_ControlColorButton.h"

#include "framework/CDW_Dialog.h"
#include "framework/ControlCreation.h"
#include "windowing/ControlDefinitions.h"
#include "windowing/MacWindows.h"

CDW_ControlColorButton::~CDW_ControlColorButton() {
  if (handler_) RemoveEventHandler(handler_);
  DropSwatch();
}

bool CDW_ControlColorButton::CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect,
                                            const char* text) {
  if (!CDW_Control::CreateWithText(dialog, controlId, rect, text) || !dialog) return false;
  ControlRef created = nullptr;
  const OSStatus status = NewBevelButton(dialog->GetWindow(), rect, text, kControlBevelButtonSmallBevel,
                                         kControlBehaviorPushbutton, &created);
  if (!KeepCreatedControl(status, created, control_, lastError_)) return false;
  OnAttached();
  return AttachToDialog(dialog, controlId);
}

bool CDW_ControlColorButton::OnAttached() {
  if (handler_) RemoveEventHandler(handler_);
  handler_ = nullptr;
  static const EventTypeSpec kHit[] = {{kEventClassControl, kEventControlHit}};
  handlerRoutine_ = HandleHit;
  if (InstallControlEventHandler(control_, handlerRoutine_, 1, kHit, this, &handler_) != noErr) return false;
  SetColor(colour_, false);
  return true;
}

void CDW_ControlColorButton::DropSwatch() {
  if (!swatch_) return;
  ControlButtonContentInfo textOnly;
  // The button gets other content before the picture is killed, so it is not left showing a
  // picture that is gone.
  SetBevelButtonContentInfo(control_, &textOnly);
  KillPicture(swatch_);
  swatch_ = nullptr;
}

void CDW_ControlColorButton::SetColor(std::uint32_t colour, bool redraw) {
  colour_ = colour;
  DropSwatch();
  TDW_Rect client;
  GetClientRect(client);
  // The top byte is masked off for the picture only; GetColor still returns it. The swatch takes
  // the control's size at the time of this call.
  swatch_ = NewColorPicture(colour & 0x00FFFFFF, client.Width(), client.Height());
  if (!swatch_) return;
  ControlButtonContentInfo content;
  content.contentType = kControlContentPictHandle;
  content.picture = swatch_;
  SetBevelButtonContentInfo(control_, &content);
  // Draws at once, so both the control and its window must be visible.
  if (redraw && IsVisible() && IsWindowVisible(GetControlOwner(control_))) Draw1Control(control_);
}

OSStatus CDW_ControlColorButton::HandleHit(EventHandlerCallRef next, EventRef event, void* data) {
  auto* self = static_cast<CDW_ControlColorButton*>(data);
  ControlRef hit = nullptr;
  GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof hit, nullptr, &hit);
  if (hit == self->control_ && !self->pickerDisabled_) {
    const std::uint32_t c = self->colour_;
    // Multiplying by 257 spreads 0..255 over the picker's 0..65535: 255 becomes 65535 and 128
    // becomes 32896. Dividing by 257 below gives back exactly 255 and 128.
    const RGBColor current{UInt16((c & 0xFF) * 257), UInt16(((c >> 8) & 0xFF) * 257), UInt16(((c >> 16) & 0xFF) * 257)};
    RGBColor chosen;
    if (::GetColor(Point{}, "Choose a color", &current, &chosen)) {
      const std::uint32_t red = chosen.red / 257, green = chosen.green / 257, blue = chosen.blue / 257;
      self->SetColor(0xFF000000u | blue << 16 | green << 8 | red, true);
    }
  }
  // Passed on after the picker closes, so later handlers see the new colour. The hit also goes on
  // when the picker was cancelled or is disabled.
  return CallNextEventHandler(next, event);
}
