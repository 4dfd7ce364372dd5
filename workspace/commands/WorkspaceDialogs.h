// The saved workspaces' windows: naming a workspace to save ("IDD_SAVE_WORKSPACE", 2111),
// renaming a stored one ("IDD_RENAME_WORKSPACE", 2113) and the list that renames and deletes them
// ("IDD_MANAGE_WORKSPACE", 2112). The layouts are the settings record's; changes stay in memory
// until the settings are saved. Names are compared without regard to case and are refused when
// empty, already taken or longer than a menu item takes.
//
// Each is made with the main window (which must outlive it) and run modally. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/CDW_String.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlListView.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltWorkspaceDialog;
struct TDW_WorkspaceLayout;

namespace kolt_workspaces {
inline constexpr int kAlertTitleText = 10000;
inline constexpr int kNoNameText = 3024;
inline constexpr int kNameTakenText = 3025;
inline constexpr int kNameTooLongText = 3026;
// The longest name in bytes; the manage list shows no more.
inline constexpr int kMaxNameLength = 255;
}  // namespace kolt_workspaces

// The save and rename dialogs: one name box ('eNam'), OK and Cancel; OK gives the layout the
// typed name and marks it changed once the name is usable and, when a stored workspace has it,
// TakeStoredName allows it.
class CDW_KoltWorkspaceNameDialog : public CDW_Dialog {
 public:
  CDW_KoltWorkspaceNameDialog(CDW_KoltWorkspaceDialog* mainWindow, TDW_WorkspaceLayout* layout);

  bool BindControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // False keeps the dialog open.
  bool Accept();

  CDW_ControlEditBox nameBox;

 protected:
  // A stored workspace already has the name: whether to take it all the same.
  virtual bool TakeStoredName(WindowRef parent, const CDW_String& name) = 0;

 private:
  CDW_KoltWorkspaceDialog* mainWindow_ = nullptr;  // not owned
  TDW_WorkspaceLayout* layout_ = nullptr;          // not owned
};

class CDW_KoltSaveWorkspaceDialog : public CDW_KoltWorkspaceNameDialog {
 public:
  static constexpr std::int32_t kDialogId = 2111;
  static constexpr const char* kNibName = "IDD_SAVE_WORKSPACE";
  // The replace question: caution icon, Yes and No.
  static constexpr std::uint32_t kReplaceAlertFlags = 520;

  // The layout is the caller's. A name that was taken is stored only after Yes.
  using CDW_KoltWorkspaceNameDialog::CDW_KoltWorkspaceNameDialog;

 protected:
  bool TakeStoredName(WindowRef parent, const CDW_String& name) override;
};

class CDW_KoltRenameWorkspaceDialog : public CDW_KoltWorkspaceNameDialog {
 public:
  static constexpr std::int32_t kDialogId = 2113;
  static constexpr const char* kNibName = "IDD_RENAME_WORKSPACE";

  // The layout is one of the settings record's; the name must be one no stored workspace has
  // (its own included).
  using CDW_KoltWorkspaceNameDialog::CDW_KoltWorkspaceNameDialog;

 protected:
  bool TakeStoredName(WindowRef parent, const CDW_String& name) override;
};

class CDW_KoltManageWorkspaceDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2112;
  static constexpr const char* kNibName = "IDD_MANAGE_WORKSPACE";
  static constexpr int kColumnText = 1217;
  static constexpr int kColumnWidth = 410;
  static constexpr int kDeleteTitleText = 1153;
  static constexpr int kDeleteText = 3176;
  // The delete question: a sheet with the caution icon and Yes, Cancel and No.
  static constexpr std::uint32_t kDeleteAlertFlags = 0x10210;

  explicit CDW_KoltManageWorkspaceDialog(CDW_KoltWorkspaceDialog* mainWindow);

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  // One row per stored layout, in list order.
  void FillList();
  // The layout of the selected row; null without one.
  TDW_WorkspaceLayout* GetSelectedLayout();
  void RenameSelected();
  // Asks first; the answer arrives in AnswerDelete.
  void DeleteSelected();
  void AnswerDelete(std::int32_t answer);

  CDW_ControlListView layoutList;
  CDW_ControlButton renameButton;
  CDW_ControlButton deleteButton;

 private:
  void EnableButtons(bool enable);
  void OnRowSelected(CDW_ControlListView* list);

  CDW_KoltWorkspaceDialog* mainWindow_ = nullptr;  // not owned
  std::vector<TDW_WorkspaceLayout*> rows_;         // the settings record's, not owned
  TDW_WorkspaceLayout* pendingDelete_ = nullptr;
  bool selectionWatched_ = false;
};
