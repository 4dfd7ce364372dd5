// The custom mat size window ("IDD_CUSTOM_MAT_SIZE", 2151) of 'mSz5': a mat size typed in inches,
// centimetres or millimetres, optionally kept under a name in the program's custom mat size list,
// and the stored sizes listed for removal. OK makes the size the document's mat. The list changes
// in memory only; the settings record saves it at quit.
//
// Made with the main window (which must outlive it), run modally over it. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/CDW_String.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlListView.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltWorkspaceUI;

class CDW_KoltCustomMatSizeDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2151;
  static constexpr const char* kNibName = "IDD_CUSTOM_MAT_SIZE";
  static constexpr int kColumnText = 1163;
  static constexpr int kAlertTitleText = 10001;
  static constexpr int kOutOfRangeText = 3121;
  static constexpr int kNoNameText = 3169;
  static constexpr int kReplaceText = 3170;
  // The replace question: a sheet with the caution icon and the three-button set.
  static constexpr std::uint32_t kReplaceAlertFlags = 0x10210;

  explicit CDW_KoltCustomMatSizeDialog(CDW_KoltWorkspaceUI* owner);

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  // 'ok  ': true when the values were accepted (the dialog may close); false keeps it open, with
  // an alert shown or the replace question pending.
  bool Validate();
  // The replace question's answer: 'ok  ' replaces the stored size and closes the dialog.
  void AnswerReplace(std::int32_t answer);
  // The unit pop-up changed: the shown values follow.
  void UnitChanged();
  void FillList();

  std::int32_t GetUnit() const { return unit_; }
  std::int32_t GetAcceptedWidth() const { return width_; }
  std::int32_t GetAcceptedHeight() const { return height_; }
  bool HasListChanged() const { return listChanged_; }

  CDW_ControlEditBox widthBox;
  CDW_ControlEditBox heightBox;
  CDW_ControlEditBox nameBox;
  CDW_ControlCheckBox saveBox;
  CDW_ControlDropList unitList;
  CDW_ControlButton removeButton;
  CDW_ControlButton removeAllButton;
  CDW_ControlListView sizeList;

 private:
  void Close(std::int32_t code);
  void ShowValue(CDW_ControlEditBox& box, double value);
  void OnSizeSelected(CDW_ControlListView* list);

  CDW_KoltWorkspaceUI* owner_ = nullptr;  // not owned
  std::int32_t unit_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  CDW_String name_;
  bool listChanged_ = false;
  bool selectionWatched_ = false;
  std::vector<int> rows_;  // list position of each row's entry
};
