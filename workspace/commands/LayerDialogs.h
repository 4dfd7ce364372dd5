// The two layer dialogs of the main window: the layer properties of one object or of the
// selection ("IDD_LAYER_PROPERTIES"), and sending the selection to another page ("IDD_SEND_LAYER").
// Each change is one undo step of the main window. Modal, on the caller's stack; main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlColorButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltObject;
class CDW_KoltWorkspaceUI;
class CDW_UndoAction_Kolt;
class TDW_KoltPage;

class CDW_KoltLayerPropertiesDialog : public CDW_Dialog {
 public:
  static constexpr const char* kWindowName = "IDD_LAYER_PROPERTIES";
  static constexpr std::int32_t kDialogId = 2110;
  static constexpr int kStepText = 4063;
  static constexpr const char* kMixedName = "<Mixed>";
  // Undo item masks: everything for one object; all but the name for several.
  static constexpr std::int32_t kAllAttributes = 0xFFFF, kAllButName = 0xFFFE;

  // object null: the current selection. The window is borrowed and outlives the dialog.
  CDW_KoltLayerPropertiesDialog(CDW_KoltWorkspaceUI* window, CDW_KoltObject* object);
  ~CDW_KoltLayerPropertiesDialog() override;

  bool OnInitDialog() override;
  // 'ok  ' applies and ends with 'ok  ' (stays open without a document); 'not!' ends.
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  CDW_KoltObject* GetObject() const { return object_; }
  CDW_ControlEditBox& NameBox() { return nameBox_; }
  CDW_ControlColorButton& ColorButton() { return colorButton_; }
  CDW_ControlCheckBox& VisibleBox() { return visibleBox_; }
  CDW_ControlCheckBox& LockedBox() { return lockedBox_; }

 private:
  void Apply();

  CDW_KoltWorkspaceUI* window_ = nullptr;  // not owned
  CDW_KoltObject* object_ = nullptr;       // not owned
  CDW_ControlEditBox nameBox_;
  CDW_ControlColorButton colorButton_;
  CDW_ControlCheckBox visibleBox_;
  CDW_ControlCheckBox lockedBox_;
};

class CDW_KoltSendLayerDialog : public CDW_Dialog {
 public:
  static constexpr const char* kWindowName = "IDD_SEND_LAYER";
  static constexpr std::int32_t kDialogId = 2114;
  static constexpr int kStepText = 4054;
  static constexpr const char* kSeveralText = "-----";

  // Ends the canvas's tool and opens the step (items only). The window is borrowed.
  explicit CDW_KoltSendLayerDialog(CDW_KoltWorkspaceUI* window);
  // A step never committed (cancelled, nothing sent) is discarded.
  ~CDW_KoltSendLayerDialog() override;

  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  // The selected objects of the current page go to the target page (copies when copy is set,
  // otherwise they leave the current page), each change recorded in step. The number sent.
  static int SendSelectionToPage(TDW_KoltPage* from, TDW_KoltPage* to, bool copy, CDW_UndoAction_Kolt* step);

  const std::vector<TDW_KoltPage*>& GetTargets() const { return targets_; }
  CDW_ControlStaticText& WhatText() { return whatText_; }
  CDW_ControlDropList& PageList() { return pageList_; }
  CDW_ControlCheckBox& CopyBox() { return copyBox_; }

 private:
  void Send();

  CDW_KoltWorkspaceUI* window_ = nullptr;  // not owned
  CDW_UndoAction_Kolt* step_ = nullptr;    // owned until committed
  std::vector<TDW_KoltPage*> targets_;     // not owned
  CDW_ControlStaticText whatText_;
  CDW_ControlDropList pageList_;
  CDW_ControlCheckBox copyBox_;
};
