// The pen colour set dialog "IDD_PEN_COLOR" (dialog ID 2159): the pens of one pen set at a time,
// the sets of the pen library in a list, and a menu button to create, rename and delete sets and
// pens; OK gives the selected pen to the selected objects of the current page in one undo step,
// shows it on the stroke button and makes new objects use it.
//
// Every set and pen edit is written to the set's file at once and stays when the dialog is
// cancelled. A set's file is its name plus ".pens" in the library's folder, never another set's
// file; a failed write or delete is reported, and a set whose file cannot be deleted stays.
// The library, the pen and both windows are not owned. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engrave/ui/CDW_KoltControlPenColors.h"
#include "engrave/ui/CDW_KoltPenColorHost.h"
#include "engrave/ui/CDW_KoltRenameDialog.h"
#include "framework/CDW_ControlButtonMenu.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlScrollView.h"
#include "framework/CDW_Dialog.h"
#include "framework/CDW_Menu.h"

class CDW_FilePath;
class TDW_PenLibrary;
class TDW_PenSet;
struct TDW_Pen;

class CDW_KoltPenColorDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2159;
  static constexpr std::int32_t kRenameDialogId = 2162;
  static constexpr int kSettingsIcon = 3531;
  // Kinds of the name prompt.
  enum : std::int32_t { kKindNewPen = 1, kKindRenamePen = 2, kKindNewSet = 3, kKindRenameSet = 4 };
  // Strings: prompt titles and labels, validator messages, confirmations, the undo label, and the
  // reports of a set file that could not be written or deleted.
  enum : int {
    kTitlePen = 1056,
    kLabelPen = 1057,
    kTitleSet = 1058,
    kLabelSet = 1059,
    kMessagePenNoName = 3088,
    kMessagePenNameTaken = 3089,
    kMessageSetNoName = 3090,
    kMessageSetNameTaken = 3091,
    kMessageDeletePen = 3184,
    kTitleDeletePen = 3185,
    kMessageDeleteSet = 3186,
    kTitleDeleteSet = 3187,
    kMessageSetNotSaved = 3188,
    kMessageSetNotDeleted = 3189,
    kUndoLabel = 4095,
    kAlertTitle = 10000,
  };
  // The confirmation alerts' flags: three buttons, caution icon.
  static constexpr std::uint32_t kConfirmFlags = 0x210;

  CDW_KoltPenColorDialog(TDW_PenLibrary* library, TDW_Pen* pen, CDW_KoltPenColorHost* mainWindow,
                         CDW_KoltStrokePenView* strokeButton);
  ~CDW_KoltPenColorDialog() override;

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // Ends the dialog, then tells the main window.
  virtual void CloseWithAnswer(std::int32_t answer);

  void FillSetList();
  // Before the pens menu opens: the edit commands only for an unlocked set.
  void UpdateMenu();
  void OnMenuCommand(std::uint32_t command);
  void NewSet();
  void DeleteSet();
  void RenameSet();
  void NewPen();
  void DeletePen();
  void RenamePen();
  // OK: false, the dialog staying open, without a selected pen.
  bool Apply();
  // The validator of the four name prompts (context: the dialog).
  static bool ValidateName(const CDW_String& name, std::int32_t kind, WindowRef parent, void* context);

  // Whether a set name makes one plain file name with ".pens" (not empty, no "/", not "." or
  // "..", not too long for a file name), and that file name.
  static bool SetFileNameFor(const std::string& setName, std::string& fileName);
  // Writes the set to its file; a set without one gets a new file in the library's folder. A
  // failure is reported over the dialog. True when written.
  bool WriteSet(TDW_PenSet* set);

  TDW_Pen* GetDialogPen() const { return dialogPen_; }
  CDW_ControlDropList& SetList() { return setList_; }
  CDW_ControlButtonMenu& SettingsButton() { return settingsButton_; }
  CDW_Menu& PensMenu() { return pensMenu_; }
  CDW_KoltControlPenColors& PenList() { return penList_; }

 protected:
  // Runs the name prompt "IDD_RENAME" over this dialog with this dialog's validator.
  virtual std::int32_t RunRenamePrompt(TDW_RenameRequest& request);

 private:
  TDW_PenSet* SelectedSet() const;
  void OnSettingsPressed(CDW_ControlButtonMenu* button);
  void OnMenuChosen(unsigned long command) { OnMenuCommand(std::uint32_t(command)); }
  // A file of the library's folder for the set's name that no file and no other set has.
  bool NewSetFile(const TDW_PenSet& set, CDW_FilePath& file) const;
  // The confirmation: the message's placeholder takes the name as it stands.
  bool Confirm(int titleId, int messageId, const CDW_String& name);

  CDW_ControlDropList setList_;
  CDW_ControlButtonMenu settingsButton_;
  CDW_Menu pensMenu_;
  CDW_ControlScrollView scrollView_;
  CDW_KoltControlPenColors penList_;
  TDW_PenLibrary* library_;
  TDW_Pen* dialogPen_;
  CDW_KoltPenColorHost* mainWindow_;
  CDW_KoltStrokePenView* strokeButton_;
};
