// A tab control showing one embedded pane per tab. The current pane is the tab value minus 1.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/CDW_Control.h"
#include "framework/TDW_Event.h"
#include "windowing/CarbonEvents.h"

class CDW_ControlTab : public CDW_Control {
 public:
  CDW_ControlTab() = default;
  ~CDW_ControlTab() override;

  // Fired after every ShowPane, from a click or from code.
  TDW_Event<CDW_ControlTab&> PaneChanged;

  bool OnAttached() override;

  // A tab for the dialog's view (pane {0, paneId}, made when the window lacks it); -1 when the
  // title string is missing, else the number of panes.
  int AddPane(CDW_Dialog* dialog, std::int32_t paneId, int titleStringId);
  // Records a pane whose tab and view are in the interface file; -1 when the title string is
  // missing, else 0.
  int BindPane(std::int32_t paneId, int titleStringId);
  int BindPaneNamed(std::int32_t paneId, const char* name);
  int RemovePane(int index);
  bool ShowPane(int index, bool redraw);
  int GetCurrentPane();
  int GetPaneCount() const { return int(panes_.size()); }

  static OSStatus HandleHit(EventHandlerCallRef next, EventRef event, void* data);

 private:
  ControlRef FindPane(std::int32_t paneId);

  std::vector<ControlID> panes_;
  EventHandlerRef handler_ = nullptr;
};
