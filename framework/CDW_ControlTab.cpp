/*
 * Connects a Carbon tab control with a list of pane IDs, one per tab and in tab order. Only IDs
 * are stored; the views are looked up in the window when needed. A click arrives in HandleHit and
 * goes to ShowPane, the same path code uses, which hides the other panes, sets the tab value and
 * fires PaneChanged. Toolbox tabs count from 1 and pane indexes from 0.
 */
#include "framework/CDW_ControlTab.h"

#include "framework/CDW_Dialog.h"
#include "framework/ControlCreation.h"
#include "windowing/ControlDefinitions.h"

CDW_ControlTab::~CDW_ControlTab() {
  if (handler_) RemoveEventHandler(handler_);
}

bool CDW_ControlTab::OnAttached() {
  // Removes the handler of an earlier attach, or one click would show the pane twice.
  if (handler_) RemoveEventHandler(handler_);
  handler_ = nullptr;
  static const EventTypeSpec kHit[] = {{kEventClassControl, kEventControlHit}};
  return InstallControlEventHandler(control_, HandleHit, 1, kHit, this, &handler_) == noErr;
}

OSStatus CDW_ControlTab::HandleHit(EventHandlerCallRef next, EventRef event, void* data) {
  auto* self = static_cast<CDW_ControlTab*>(data);
  ControlRef hit = nullptr;
  GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof hit, nullptr, &hit);
  ControlID id;
  // Hits of the panes' own controls travel through the tab control too: only its own count.
  if (GetControlID(hit, &id) == noErr && hit == self->control_) {
    // The value is already that of the clicked tab: value 3 shows pane index 2.
    self->ShowPane(GetControl32BitValue(self->control_) - 1, true);
    return noErr;
  }
  return CallNextEventHandler(next, event);
}

ControlRef CDW_ControlTab::FindPane(std::int32_t paneId) {
  const ControlID id{0, paneId};
  ControlRef pane = nullptr;
  // Fails when the window has no control with this ID; callers treat null as a pane not made yet
  // or to be skipped.
  if (GetControlByID(GetControlOwner(control_), &id, &pane) != noErr) return nullptr;
  return pane;
}

int CDW_ControlTab::AddPane(CDW_Dialog* dialog, std::int32_t paneId, int titleStringId) {
  CDW_String title;
  // Checked before the list changes, so a missing title leaves no entry without a tab.
  if (!LoadLocalizedString(titleStringId, title)) return -1;
  panes_.push_back(ControlID{0, paneId});
  ControlRef pane = FindPane(paneId);
  if (!pane) {
    Rect content;
    // With two tabs the new one is number 3; the maximum is raised to 3 once the pane is embedded.
    const SInt32 tabs = GetControl32BitMaximum(control_) + 1;
    GetControlData(control_, SInt16(tabs), kControlTabContentRectTag, sizeof content, &content, nullptr);
    if (CreateUserPaneControl(GetControlOwner(control_), &content, kControlSupportsEmbedding, &pane) == noErr) {
      const ControlID id{0, paneId};
      SetControlID(pane, &id);
      HIViewAddSubview(control_, pane);
      SetControl32BitMaximum(control_, tabs);
    }
  }
  // This platform makes the tab with its pane: the title goes on afterwards.
  ScopedCFString name(title.GetText());
  ControlTabInfoRecV1 info;
  info.name = name.get();
  // The title goes to the tab numbered like the new list length, so earlier panes must have been
  // recorded in tab order.
  SetControlData(control_, SInt16(panes_.size()), kControlTabInfoTag, sizeof info, &info);
  if (dialog && pane && dialog->GetRootView()) {
    HIViewAddSubview(pane, dialog->GetRootView());
    HIRect frame;
    // Read after the move, so the 4 pixels are added to the position inside the pane.
    HIViewGetFrame(dialog->GetRootView(), &frame);
    frame.origin.x += 4;
    HIViewSetFrame(dialog->GetRootView(), &frame);
  }
  return int(panes_.size());
}

int CDW_ControlTab::BindPane(std::int32_t paneId, int titleStringId) {
  CDW_String title;
  if (!LoadLocalizedString(titleStringId, title)) return -1;
  panes_.push_back(ControlID{0, paneId});
  return 0;
}

int CDW_ControlTab::BindPaneNamed(std::int32_t paneId, const char*) {
  // The name is ignored; only the ID is recorded.
  panes_.push_back(ControlID{0, paneId});
  return 0;
}

int CDW_ControlTab::RemovePane(int index) {
  if (index < 0 || index >= int(panes_.size())) return 0;
  // The titles as they were: tabs after the removed one take the title of the tab after them.
  std::vector<CDW_String> titles(panes_.size() + 1);
  for (size_t tab = 1; tab <= panes_.size(); ++tab) {
    ControlTabInfoRecV1 info;
    if (GetControlData(control_, SInt16(tab), kControlTabInfoTag, sizeof info, &info, nullptr) != noErr) continue;
    titles[tab].SetFromCFString(info.name, kCFStringEncodingUTF8);
    CFRelease(info.name);
  }
  HIViewRef subview = nullptr;
  if (HIViewGetIndexedSubview(control_, UInt32(index + 1), &subview) == noErr) HIViewRemoveFromSuperview(subview);
  panes_.erase(panes_.begin() + index);
  // Of the tabs A, B and C, removing index 1 leaves two panes; tab 2 takes titles[3], which is C,
  // and the maximum then drops to 2. The loop ends at the new size, so tab + 1 stays within the
  // list.
  for (size_t tab = size_t(index) + 1; tab <= panes_.size(); ++tab) {
    ScopedCFString name(titles[tab + 1].GetText());
    ControlTabInfoRecV1 info;
    info.name = name.get();
    SetControlData(control_, SInt16(tab), kControlTabInfoTag, sizeof info, &info);
  }
  SetControl32BitMaximum(control_, GetControl32BitMaximum(control_) - 1);
  return 0;
}

bool CDW_ControlTab::ShowPane(int index, bool redraw) {
  ControlRef shown = nullptr;
  for (int i = 0; i < int(panes_.size()); ++i) {
    ControlRef pane = FindPane(panes_[size_t(i)].id);
    // Panes the window lacks are skipped. An index without a pane hides those found, and the value
    // and event still follow.
    if (!pane) continue;
    if (i == index)
      shown = pane;
    else
      HideControl(pane);
  }
  if (shown) {
    // Takes the focus away from a field that may sit in a pane just hidden.
    ClearKeyboardFocus(GetControlOwner(control_));
    ShowControl(shown);
  }
  SetControl32BitValue(control_, index + 1);
  if (redraw) Draw1Control(control_);
  PaneChanged.Fire(*this);
  return true;
}

int CDW_ControlTab::GetCurrentPane() { return GetControl32BitValue(control_) - 1; }
