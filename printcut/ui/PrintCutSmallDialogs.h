// The small modal windows of marks, printing and previews, each run from the main interface file
// with CDW_Dialog::DoModal and answering a four-character code:
//   CDW_KoltProgressScanMarksDialog   "IDD_PROGRESS_SCAN_MARKS"      (wizard window, 2937)
//   CDW_KoltTestConnectionDialog      "IDD_TEST_CONNECTION"          (no parent, 2938)
//   CDW_KoltRegMarksOutBoundsDialog   "IDD_WARN_REGMARK_OUT_BOUNDS"  (no parent, 2940)
//   CDW_KoltDesignOutBoundsDialog     "IDD_WARN_DESIGN_OUT_BOUNDS"   (main window, 2939)
//   CDW_KoltPreviewOptionsDialog      "IDD_PREVIEW_OPTIONS"          (main window, 2919)
// Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlButton.h"
#include "framework/CDW_Dialog.h"

// While the cutter scans for registration marks: 'bDon' answers 'ok  ', 'bStp' answers 'not!'.
class CDW_KoltProgressScanMarksDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2937;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;

 private:
  CDW_ControlButton done_;
  CDW_ControlButton stop_;
};

// Asks before the engrave settings test the connection: 'ok  ' and 'not!' end with their code.
class CDW_KoltTestConnectionDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2938;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
};

// Warns that the registration marks do not fit the printable area: 'ok  ' prints anyway.
class CDW_KoltRegMarksOutBoundsDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2940;
  bool OnInitDialog() override { return true; }
  bool OnCommand(std::uint32_t id, EventRef* event) override;
};

// Warns that part of the design lies outside the printable area of the chosen paper and would not
// be printed: 'ok  ' prints anyway, 'not!' prints nothing.
class CDW_KoltDesignOutBoundsDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2939;
  bool OnInitDialog() override { return true; }
  bool OnCommand(std::uint32_t id, EventRef* event) override;
};

// What the previews show: registration marks, print margins, pen colours and nodes. 'ok  '
// stores the four boxes into the preferences; 'not!' changes nothing.
class CDW_KoltPreviewOptionsDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2919;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  CDW_ControlCheckBox& RegMarks() { return regMarks_; }
  CDW_ControlCheckBox& PrintMargins() { return printMargins_; }
  CDW_ControlCheckBox& PenColors() { return penColors_; }
  CDW_ControlCheckBox& Nodes() { return nodes_; }

 private:
  CDW_ControlCheckBox regMarks_;
  CDW_ControlCheckBox printMargins_;
  CDW_ControlCheckBox penColors_;
  CDW_ControlCheckBox nodes_;
};
