// Our print and page setup dialogs over the print manager: the destination and its paper (listed
// by the names the print service shows, with their sizes), with the orientation ("IDD_PAGE_SETUP",
// 2943) or the three print choices ("IDD_PRINT", 2942). On
// 'ok  ' the chosen destination becomes the session's current printer and the chosen paper goes
// into the page format; 'not!' changes nothing. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_Dialog.h"
#include "platform/PrintManager.h"

class CDW_KoltPrintPaperDialog : public CDW_Dialog {
 public:
  // Neither is owned; both must outlive the dialog.
  CDW_KoltPrintPaperDialog(PMPrintSession session, PMPageFormat format) : session_(session), format_(format) {}

  // Binds 'pDst' and 'pPap', lists the session's destinations with the format's (or the current
  // one) chosen, and that destination's papers with the format's paper chosen.
  bool OnInitDialog() override;
  // 'pDst' lists the chosen destination's papers; 'ok  ' stores and ends; 'not!' ends.
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  CDW_ControlDropList& Destinations() { return destinations_; }
  CDW_ControlDropList& Papers() { return papers_; }

 protected:
  // What 'ok  ' keeps beyond the destination and the paper.
  virtual void StoreChoices() {}
  PMPrintSession session_;
  PMPageFormat format_;

 private:
  void ListPapers(const char* keepName);
  const PMDestination* ChosenDestination();
  CDW_ControlDropList destinations_;
  CDW_ControlDropList papers_;
};

class CDW_KoltPageSetupDialog : public CDW_KoltPrintPaperDialog {
 public:
  static constexpr std::int32_t kDialogId = 2943;
  static constexpr const char* kWindowName = "IDD_PAGE_SETUP";
  using CDW_KoltPrintPaperDialog::CDW_KoltPrintPaperDialog;
  // Also 'pOri': portrait (first item) or landscape.
  bool OnInitDialog() override;
  CDW_ControlDropList& Orientation() { return orientation_; }

 protected:
  void StoreChoices() override;

 private:
  CDW_ControlDropList orientation_;
};

class CDW_KoltPrintDialog : public CDW_KoltPrintPaperDialog {
 public:
  static constexpr std::int32_t kDialogId = 2942;
  static constexpr const char* kWindowName = "IDD_PRINT";
  // The three choices start as given and are read back into the same booleans on 'ok  '.
  CDW_KoltPrintDialog(PMPrintSession session, PMPageFormat format, bool* outlines, bool* regMarks, bool* selection)
      : CDW_KoltPrintPaperDialog(session, format), outlines_(outlines), regMarks_(regMarks), selection_(selection) {}
  // Also the check boxes 'cOut' (outlines), 'cReg' (registration marks) and 'cSel' (selection).
  bool OnInitDialog() override;
  CDW_ControlCheckBox& OutlinesBox() { return outlinesBox_; }
  CDW_ControlCheckBox& RegMarksBox() { return regMarksBox_; }
  CDW_ControlCheckBox& SelectionBox() { return selectionBox_; }

 protected:
  void StoreChoices() override;

 private:
  bool* outlines_;
  bool* regMarks_;
  bool* selection_;
  CDW_ControlCheckBox outlinesBox_;
  CDW_ControlCheckBox regMarksBox_;
  CDW_ControlCheckBox selectionBox_;
};
