// Small widgets: the slider with its value text, the radio button, the progress bar, the main
// window's toolbar holder, the cursor record and the theme-cursor and help-tag functions.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/CDW_Control.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlStaticText.h"
#include "draw/TDW_Icon.h"

class CDW_ControlSlider : public CDW_Control {
 public:
  bool CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect, const char* text) override;
  bool SetValue(int value, bool redraw);
  int GetValue();
  bool SetRange(int minimum, int maximum, bool redraw);
  // The slider never asks for a redraw itself.
  void Invalidate() override {}
  // Where ShowValueText writes: the edit box when linked, else the static text.
  void LinkEditBox(CDW_ControlEditBox* box) { linkedEdit_ = box; }
  void LinkStaticText(CDW_ControlStaticText* text) { linkedText_ = text; }
  void ShowValueText(const char* text);
  CDW_ControlEditBox& GetCompanion() { return companion_; }

 private:
  CDW_ControlEditBox companion_;
  CDW_ControlEditBox* linkedEdit_ = nullptr;
  CDW_ControlStaticText* linkedText_ = nullptr;
};

class CDW_ControlRadioButton : public CDW_Control {
 public:
  ~CDW_ControlRadioButton() override;
  bool CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect, const char* text) override;
  bool SetIconFile(const char* fileName, std::uint32_t iconId);

 private:
  IconRef icon_ = nullptr;
  std::uint32_t iconId_ = 0;
};

class CDW_ControlProgressBar : public CDW_Control {
 public:
  bool CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect, const char* text) override;
  bool SetValue(int value, bool redraw);
  void Step();
  int GetValue();
  bool SetRange(int minimum, int maximum, bool redraw);
  // Called by two dialogs at initialisation; nothing to do here.
  bool Prepare() { return true; }
};

// The main window's toolbar holder: owns its tool items (each with a radio button) and plain
// item records.
class CDW_ControlToolbar : public CDW_Control {
 public:
  struct ToolItem {
    CDW_ControlRadioButton button;
    std::uint32_t command = 0;
  };
  struct PlainItem {
    std::uint32_t command = 0;
  };
  ToolItem& AddToolItem();
  PlainItem& AddPlainItem();
  int GetToolItemCount() const { return int(tools_.size()); }

 private:
  std::vector<std::unique_ptr<ToolItem>> tools_;
  std::vector<std::unique_ptr<PlainItem>> items_;
};

struct OpaqueCursorImage;

// A cursor: an image cursor, else a resource cursor (none on this platform), else a theme cursor.
class TDW_Cursor {
 public:
  TDW_Cursor() = default;
  ~TDW_Cursor() { Release(); }
  TDW_Cursor(const TDW_Cursor&) = delete;
  TDW_Cursor& operator=(const TDW_Cursor&) = delete;

  // The PNG file of the application's resources with the hot spot; false when it cannot be read.
  bool LoadFromImage(const char* name, int hotSpotX, int hotSpotY);
  // noErr; paramErr when there is nothing to show.
  OSStatus Set();
  bool SetThemeCursorId(std::uint32_t id) {
    themeCursor_ = id;
    return true;
  }
  void Release();

  std::int32_t hotSpotX = 0, hotSpotY = 0;

 private:
  OpaqueCursorImage* image_ = nullptr;
  void* resource_ = nullptr;
  std::uint32_t themeCursor_ = 0;
};

void SetArrowCursor();
void SetIBeamCursor();
void SetPointingHandCursor();
void SetWatchCursor();
// The localized string as the control's help tag; false when the string cannot be made.
bool SetControlHelpTag(void* owner, ControlRef control, int stringId);
