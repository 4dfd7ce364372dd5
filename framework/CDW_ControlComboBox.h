// An edit box with a pop-up arrow offering preset texts: choosing a preset copies its text into the
// inner text box. The base part is the pop-up arrow; the inner box has the combo's control ID with
// its first character replaced by 'e' ('zoom' -> 'eoom'). Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_Control.h"
#include "framework/CDW_ControlEditBox.h"

class CDW_ControlComboBox : public CDW_Control {
 public:
  CDW_ControlComboBox() = default;
  // Takes the menu off the pop-up and disposes it when this object made it.
  ~CDW_ControlComboBox() override;

  // Creation in code: the arrow takes the right 22 pixels of the rectangle, the text box the rest.
  bool CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect, const char* text) override;
  // Binding: also binds the inner box the same way (window or root view); false when either is missing.
  bool OnAttached() override;
  bool DestroyControl() override;

  // Answer the item count.
  int AddItem(const char* text);
  int AddItemById(int stringId);
  void RemoveAll();
  // The chosen preset (from 0), -1 when none.
  int GetSelection();
  bool SetText(const char* text);
  // False when the text is empty.
  bool GetInt(int& value);
  CDW_ControlEditBox& GetEditBox() { return edit_; }

  // Geometry covers both parts: position and height are the text box's, the right edge the arrow's.
  bool GetPosition(int& x, int& y) override;
  int GetX() override;
  int GetY() override;
  int GetHeight() override;
  bool SetX(int x) override;
  bool SetY(int y) override;
  bool Move(int x, int y) override;
  bool SetHeight(int height) override;
  // The text box's width changes by the difference; the arrow stays at the right edge.
  bool SetWidth(int width) override;
  bool SetSize(int width, int height) override;
  int GetWidth() override;
  bool Redraw() override;
  bool Show(bool show) override;
  bool Enable(bool enable) override;
  bool Deactivate() { return Enable(false); }
  bool Hide() { return Show(false); }

  static std::uint32_t EditBoxId(std::uint32_t controlId) { return (controlId & 0x00FFFFFFu) | (std::uint32_t('e') << 24); }
  static OSStatus HandleChoice(EventHandlerCallRef next, EventRef event, void* data);

 private:
  bool InstallChoiceHandler(UInt32 kind);
  // Shows the changed menu and sets the range 1..count.
  int Commit();
  void DropMenu();

  CDW_ControlEditBox edit_;
  MenuRef menu_ = nullptr;
  bool ownsMenu_ = false;
  EventHandlerRef handler_ = nullptr;
};
