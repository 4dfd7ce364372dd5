// The small icon buttons below the layers list (new layer, new folder, delete). They draw
// themselves: the hover image while the pointer is over them, then the kind's icon. Their hits
// go on to the default handling, so the section receives them as ordinary control commands.
// Main thread only.
#pragma once

#include <cstdint>

#include "draw/TDW_Icon.h"
#include "framework/CDW_ControlButton.h"
#include "windowing/CarbonEvents.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltPropertiesSectionUI4;

class CDW_KoltLayersButton : public CDW_ControlButton {
 public:
  enum Kind : std::int32_t { kNewLayer = 0, kNewFolder = 1, kDelete = 2 };
  // Icon slots: the kind's icon, the hover image, the selected image (loaded, never drawn), one
  // unused.
  enum : int { kKindIcon = 0, kHoverIcon = 1, kSelectedIcon = 2, kIconSlots = 4 };
  static constexpr const char* kHoverIconFile = "tool_hover.icns";
  static constexpr const char* kSelectedIconFile = "tool_selected.icns";
  static constexpr int kHoverInset = 3, kIconInset = 6;

  // The layers section is borrowed; it owns the button.
  CDW_KoltLayersButton(CDW_KoltPropertiesSectionUI4* section, std::int32_t kind);
  ~CDW_KoltLayersButton() override;

  // The kind's icon file; null for an unknown kind.
  static const char* IconFileOfKind(std::int32_t kind);

  // The attach hook: the handler of hits, hover and drawing with its tracking area, the pressed
  // flag cleared, the three images loaded. False when the handler cannot be installed.
  bool OnAttached() override;

  // Draws the button into a context whose user space is its bounds, y growing downwards.
  void Draw(cairo_t* context);

  CDW_KoltPropertiesSectionUI4* GetSection() const { return section_; }
  std::int32_t GetKind() const { return kind_; }
  bool IsHovering() const { return hover_; }
  bool IsPressed() const { return pressed_; }
  const TDW_Icon& GetIcon(int slot) const { return icons_[slot]; }

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* data);
  void RemoveHandler();

  CDW_KoltPropertiesSectionUI4* section_ = nullptr;  // not owned
  std::int32_t kind_ = kNewLayer;
  TDW_Icon icons_[kIconSlots];
  bool hover_ = false;
  bool pressed_ = false;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};
