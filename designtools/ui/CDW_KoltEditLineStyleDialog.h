// The line style dialog ("IDD_EDIT_LINE_STYLE"): edits the first four dash and gap lengths of a
// dash style as whole numbers, with a preview line. 'bRep' writes the pattern into the style it
// was opened for (custom styles only), 'bAdd' appends it to the list as a new custom style; both
// then save the list's custom styles, and a failed save is shown. The properties side bar opens it
// through EditLineStyle for the style chosen in its line style pop-up. Main thread only.
#pragma once

#include <cstdint>

#include "designtools/ui/CDW_KoltControlLineStylePreview.h"
#include "document/TDW_DashStyle.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltEditLineStyleDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2121;
  static constexpr const char* kNibName = "IDD_EDIT_LINE_STYLE";
  static constexpr int kSaveAlertTitle = 10001;
  static constexpr int kSaveFailedText = 4171;
  // The box ids, in the order of the pattern's lengths 1 to 8.
  static constexpr std::uint32_t kLengthIds[8] = {FourCC("eDs1"), FourCC("eGp1"), FourCC("eDs2"), FourCC("eGp2"),
                                                   FourCC("eDs3"), FourCC("eGp3"), FourCC("eDs4"), FourCC("eGp4")};

  // list: the dash style list the style belongs to and new styles go to (list 0 when null).
  // style: the style to open on, an entry of the list (not owned); may be null.
  CDW_KoltEditLineStyleDialog(TDW_DashStyleList* list, const TDW_DashStyle* style);

  bool BindControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  // The boxes, the working copy and the preview from the current style.
  void ShowStyle();
  // The style the dialog ends on: the one it was opened for, or the one 'bAdd' made.
  const TDW_DashStyle* GetCurrentStyle() const { return current_; }
  const TDW_DashStyle& GetWorkingCopy() const { return working_; }
  int GetFailedSaves() const { return failedSaves_; }

  CDW_ControlEditBox lengthBoxes[8];
  CDW_KoltControlLineStylePreview preview;
  CDW_ControlButton replaceButton;

 private:
  // The eight boxes into lengths 1 to 8 of the working copy (an empty box is 0), recounted.
  void ReadBoxes();
  // A box's whole number; 0 for an empty box.
  static double ReadLength(CDW_ControlEditBox& box);
  void Replace();
  void Add();
  void SaveList();

  TDW_DashStyleList* list_;
  const TDW_DashStyle* current_;
  TDW_DashStyle working_;
  int failedSaves_ = 0;
};

// Runs the line style dialog modally (no parent window) for a style of list 0 and answers the
// style it ended on: the edited or added style, whether the dialog was confirmed or not.
const TDW_DashStyle* EditLineStyle(const TDW_DashStyle* style);
