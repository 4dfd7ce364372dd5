// A button of the tool palette: the tool (or family of tools) it stands for, its selected and
// hover states and its own drawing. A family button (text, knife, shapes) carries a corner mark;
// held for kHoldDelay seconds it pops up its family's list, from which the released row picks the
// tool the button then shows. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_String.h"
#include "draw/TDW_Icon.h"
#include "framework/CDW_ControlButton.h"
#include "windowing/CarbonEvents.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltToolsUI;
class CDW_KoltToolsExtrasDialog;

// One tool a button offers: its id, its icon and, for the rows of a pop-up, its label.
struct ToolEntry {
  int toolId = 0;
  TDW_Icon icon;
  // Loaded only for a label id above 0; the pop-up shows it.
  CDW_String label;
  int labelId = 0;
  // Kept with the entry; the palette does not show it.
  int secondId = 0;
};

class CDW_KoltToolsButtonUI {
 public:
  static constexpr const char* kHoverImageFile = "tool_hover.icns";
  static constexpr const char* kSelectedImageFile = "tool_selected.icns";
  static constexpr const char* kFamilyImageFile = "tool_extras.icns";

  CDW_KoltToolsButtonUI(CDW_KoltToolsUI* palette, int toolId);
  CDW_KoltToolsButtonUI(const CDW_KoltToolsButtonUI&) = delete;
  CDW_KoltToolsButtonUI& operator=(const CDW_KoltToolsButtonUI&) = delete;
  virtual ~CDW_KoltToolsButtonUI();

  virtual bool IsSelected() { return selected_; }
  // Stores the flag; selecting a family button makes its entry with the tool id current.
  virtual void SetSelected(bool selected, int toolId);
  // Makes the entry with the tool id current (nothing for an id the button does not offer).
  virtual void SelectEntry(int toolId);
  // The current entry's tool id, else the first entry's, else the initial tool id.
  virtual int GetToolId();
  virtual const std::vector<std::unique_ptr<ToolEntry>>& GetEntries() { return entries_; }
  // Two entries or more.
  virtual bool HasFamily();
  virtual void SetCurrentEntry(ToolEntry* entry);
  // Append an entry and answer it (owned by the button). The icon comes from the application's
  // resource file by id, or from the bundle by file name.
  virtual ToolEntry* AddEntryFromResource(int toolId, int resourceId, int labelId, int secondId);
  virtual ToolEntry* AddEntry(int toolId, const char* fileName, int labelId, int secondId);

  int GetInitialToolId() const { return initialToolId_; }
  ToolEntry* GetCurrentEntry() const { return current_; }
  ToolEntry* FindEntry(int toolId) const;
  bool IsHovering() const { return hover_; }
  CDW_KoltToolsUI* GetPalette() const { return palette_; }

 protected:
  // The entry's label text when its id is above 0.
  static void LoadLabel(ToolEntry& entry);

  CDW_KoltToolsUI* palette_;
  int initialToolId_;
  bool selected_ = false;
  bool hover_ = false;
  std::vector<std::unique_ptr<ToolEntry>> entries_;
  ToolEntry* current_ = nullptr;
  TDW_Icon hoverImage_;
  TDW_Icon selectedImage_;
  TDW_Icon familyImage_;
};

class CDW_KoltToolsButton : public CDW_KoltToolsButtonUI, public CDW_ControlButton {
 public:
  // How long a press must last before a family's pop-up opens, in seconds.
  static constexpr double kHoldDelay = 0.25;
  static constexpr int kImageInset = 3;
  static constexpr int kIconSize = 16;

  CDW_KoltToolsButton(CDW_KoltToolsUI* palette, int toolId);
  // Removes the handler and the hold timer; the pop-up goes with the button.
  ~CDW_KoltToolsButton() override;

  void SetSelected(bool selected, int toolId) override;
  // The entry becomes current and the palette selects this button's tool (flag 0).
  void SelectEntry(int toolId) override;
  int GetToolId() override;
  bool HasFamily() override;
  void SetCurrentEntry(ToolEntry* entry) override;
  virtual void ButtonHook() {}
  // A redraw; nothing for a button without a control (the hidden zoom-out button).
  void Invalidate() override;
  // The attach hook: the handler of hits, clicks, drawing and hover with a tracking area over the
  // button (a press is tracked by OnClick itself), the entries of the button's tool, the pop-up of
  // a family and the state images.
  bool OnAttached() override;

  // The hold delay ran out: opens the pop-up when the button is still pressed and has one.
  void OnHoldTimer();
  bool IsPressed() const { return pressed_; }
  CDW_KoltToolsExtrasDialog* GetExtras() const { return extras_.get(); }
  // Draws the face into a context whose user space is the button's bounds, y growing downwards.
  void Draw(cairo_t* context);

  // How a press starts its hold timer; tests put their own in to fire it when they choose. Null
  // restores the event-loop timer of kHoldDelay seconds.
  using HoldTimerStart = void (*)(CDW_KoltToolsButton& button);
  static void SetHoldTimerStart(HoldTimerStart start);

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* data);
  static void HoldTimerFired(EventLoopTimerRef timer, void* data);
  // A press: selects the button's tool, then tracks the mouse until release, the pop-up following.
  void OnClick();
  void OnHit();
  void StartHoldTimer();
  void StopHoldTimer();
  void SetHover(bool hover);
  void RegisterEntries();
  void RemoveHandler();

  bool pressed_ = false;
  std::unique_ptr<CDW_KoltToolsExtrasDialog> extras_;
  EventLoopTimerRef holdTimer_ = nullptr;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};
