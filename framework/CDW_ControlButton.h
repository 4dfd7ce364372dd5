// Push and bevel buttons, sticky bevel buttons and check boxes over the views of the interface
// file or made in code. A hit reaches the owner dialog's OnCommand with the control ID; these
// classes add creation, titles, icons and values. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_Control.h"
#include "draw/TDW_Icon.h"

// Registers the bundle image file (or icon resource) under the ID (a fresh one for 0) and shows
// it as the button's content; the previous icon of *icon is released and unregistered first only
// when the new one is registered. False, nothing changed, when registration fails.
bool SetButtonIconFile(ControlRef button, const char* fileName, std::uint32_t iconId, IconRef* icon,
                       std::uint32_t* storedId);
bool SetButtonIconResource(ControlRef button, int resourceId, std::uint32_t iconId, IconRef* icon,
                           std::uint32_t* storedId);
void ReleaseButtonIcon(IconRef* icon, std::uint32_t* storedId);

class CDW_ControlButton : public CDW_Control {
 public:
  // Style 1: a sticky bevel button with icon content; any other: a push button.
  explicit CDW_ControlButton(std::uint32_t style = 0) : style_(style) {}
  ~CDW_ControlButton() override;

  bool CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect, const char* text) override;
  bool CreateWithTextId(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect, int stringId) override;
  int GetKindMetric1() override { return 17; }
  virtual bool SetIconFile(const char* fileName, std::uint32_t iconId);
  virtual bool SetIconResource(int resourceId, std::uint32_t iconId);

  bool SetTitleById(int stringId, bool redraw);

 protected:
  TDW_Icon* iconRecord_ = nullptr;
  IconRef icon_ = nullptr;
  std::uint32_t iconId_ = 0;
  std::uint32_t style_ = 0;
};

class CDW_ControlBevelButton : public CDW_Control {
 public:
  ~CDW_ControlBevelButton() override;
  bool CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect, const char* text) override;
  int GetKindMetric1() override { return 17; }
  virtual bool SetIconFile(const char* fileName, std::uint32_t iconId);

 protected:
  TDW_Icon* iconRecord_ = nullptr;
  IconRef icon_ = nullptr;
  std::uint32_t iconId_ = 0;
};

// A bevel button that toggles between up (value 0) and down (value 1).
class CDW_ControlButtonSticky : public CDW_Control {
 public:
  ~CDW_ControlButtonSticky() override;
  bool CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect, const char* text) override;
  bool CreateWithTextId(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect, int stringId) override;
  int GetKindMetric1() override { return 17; }
  bool SetIconFile(const char* fileName, std::uint32_t iconId);
  void SetPressed(bool pressed, bool redraw);
  bool IsPressed();

 protected:
  IconRef icon_ = nullptr;
  std::uint32_t iconId_ = 0;
};

// Values: 0 off, 1 on, 2 mixed.
class CDW_ControlCheckBox : public CDW_Control {
 public:
  bool CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect, const char* text) override;
  bool CreateWithTextId(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect, int stringId) override;
  void SetChecked(bool checked, bool redraw);
  void SetValue(std::int32_t value, bool redraw);
  // Only value 1: a mixed box answers false.
  bool IsChecked();
};
