// Small widgets: a titled group box, a static text that acts as a web link, a multi-line text
// view with its companion view, a segmented view whose first two segments act as radio buttons,
// and the placeholder that marks where a pane goes. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "base/CDW_String.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/TDW_Event.h"
#include "draw/TDW_Icon.h"
#include "windowing/CarbonEvents.h"
#include "windowing/HIView.h"

class CDW_ControlGroupBox : public CDW_Control {
 public:
  bool CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect, const char* title) override;
};

class CDW_ControlStaticLink : public CDW_ControlStaticText {
 public:
  CDW_ControlStaticLink() = default;
  ~CDW_ControlStaticLink() override;

  // Fired with the link when it is clicked and has no web address.
  TDW_Event<CDW_ControlStaticLink*> Clicked;

  bool CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect, const char* text) override;
  bool CreateWithTextId(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect, int stringId) override;
  // Blue and underlined; installs the click and hover handler and the tracking area.
  bool OnAttached() override;
  bool SetAddress(const char* address);
  bool SetAddressById(int stringId);
  const std::string& GetAddress() const { return address_; }
  bool SetText(const char* text, bool redraw);
  bool IsHovering() const { return hover_; }

  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* data);

 private:
  EventHandlerRef handler_ = nullptr;
  void* trackingArea_ = nullptr;
  std::string address_;
  bool hover_ = false;
};

class CDW_ControlTextViewBox : public CDW_Control {
 public:
  ~CDW_ControlTextViewBox() override { delete companion_; }
  // Binds the companion under the ID with 'v' as first character when the window has it.
  bool OnAttached() override;
  bool SetText(const char* text);
  bool Clear() { return SetText(""); }
  bool GetText(CDW_String& out);
  bool Enable(bool enable) override;
  bool Show(bool show) override;
  CDW_Control* GetCompanion() const { return companion_; }

 private:
  CDW_Control* companion_ = nullptr;
};

class CDW_ControlSegmentedView : public CDW_Control {
 public:
  ~CDW_ControlSegmentedView() override;
  // Segments 1 and 2 act as radio buttons.
  bool OnAttached() override;
  bool SetSegmentIcon(int segment, const char* fileName, std::uint32_t iconId);
  void SetSelected(int segment) { SetControl32BitValue(control_, segment + 1); }

 private:
  IconRef icon_ = nullptr;
  std::uint32_t iconId_ = 0;
};

class CDW_ControlPlaceholder : public CDW_Control {};

// The control ID with its first character replaced ('zoom' with 'e' gives 'eoom').
inline std::uint32_t CompanionId(std::uint32_t controlId, char first) {
  return (controlId & 0x00FFFFFFu) | (std::uint32_t(std::uint8_t(first)) << 24);
}
