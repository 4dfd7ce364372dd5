// The page window ("IDD_PAGE", 2106): the name and colour of a new page or of the current page.
// A new page proposes the document's next default name and colour without using them up; OK adds
// it as one undo step labelled 1129. Renaming or recolouring a page records no step. An empty
// name is refused with an alert and the window stays open.
//
// Made with the main window (which must outlive it); the undo step it opens at construction is
// kept until it is committed or the dialog goes. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlColorButton.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltWorkspaceUI;
class CDW_UndoAction_Kolt;
class TDW_KoltPage;

class CDW_KoltPageDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2106;
  static constexpr const char* kNibName = "IDD_PAGE";
  static constexpr int kStepText = 1129;
  static constexpr int kAlertTitleText = 10000;
  static constexpr int kNoNameText = 3152;

  // page null: a new page. Ends the canvas's tool state and opens the undo step.
  CDW_KoltPageDialog(CDW_KoltWorkspaceUI* mainWindow, TDW_KoltPage* page);
  ~CDW_KoltPageDialog() override;

  bool BindControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  // 'ok  ': true when the page took the name and colour (or was added); false keeps it open.
  bool Accept();

  TDW_KoltPage* GetPage() const { return page_; }
  bool HoldsUndoStep() const { return step_ != nullptr; }

  CDW_ControlEditBox nameBox;
  CDW_ControlColorButton colorButton;

 private:
  void Close(std::int32_t code);

  CDW_KoltWorkspaceUI* mainWindow_ = nullptr;  // not owned
  TDW_KoltPage* page_ = nullptr;               // not owned; null for a new page
  CDW_UndoAction_Kolt* step_ = nullptr;        // owned until committed
  CDW_String name_;
  std::uint32_t color_ = 0;
};
