/*
 * Fills the destination and paper lists from the print session and writes the choice back when the
 * user confirms. The derived dialogs set up their own controls first and then call the base
 * OnInitDialog; on 'ok  ' the base stores printer and paper, calls StoreChoices for the extras and
 * ends the dialog. List positions double as indexes into the session's destinations and their
 * papers, so the lists must be filled in that order.
 */
#include "printcut/ui/CDW_KoltPrintDialogs.h"

#include <cmath>
#include <string>

#include "base/CDW_String.h"

namespace {

// The paper's name as the print service shows it (its own name when it gives none), with its size
// in inches.
std::string PrintPaperLabel(const PMPaper& paper) {
  // Paper sizes are in points, 72 to the inch: 612 x 792 shows as "(8.50 x 11.00 in)".
  CDW_String size;
  size.Format(" (%.2f x %.2f in)", paper.width / 72, paper.height / 72);
  return (paper.displayName.empty() ? paper.name : paper.displayName) + size.GetText();
}

}  // namespace

bool CDW_KoltPrintPaperDialog::OnInitDialog() {
  BindControl(FourCC("pDst"), destinations_);
  BindControl(FourCC("pPap"), papers_);
  destinations_.RemoveAll();
  const std::vector<PMDestination>& list = PMSessionGetDestinations(session_);
  std::string wanted;
  PMPageFormatGetPrinterID(format_, &wanted);
  PMPrinter current = nullptr;
  std::string currentName;
  if (PMSessionGetCurrentPrinter(session_, &current) == noErr) currentName = PMPrinterGetName(current);
  PMRelease(current);
  int chosen = -1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    destinations_.AddItem(list[i].name.c_str());
    // The format's printer wins wherever it stands in the list; the session's current printer
    // counts only while nothing is chosen. With the current one at 0 and the format's at 2, chosen
    // goes from 0 to 2.
    if (list[i].name == wanted) chosen = static_cast<int>(i);
    if (chosen < 0 && list[i].name == currentName) chosen = static_cast<int>(i);
  }
  if (!list.empty()) destinations_.SetSelection(chosen < 0 ? 0 : chosen);
  PMPaper paper;
  PMGetPageFormatPaper(format_, &paper);
  // Comes after the destination is selected, since ListPapers reads that selection.
  ListPapers(paper.name.c_str());
  return true;
}

// Null when nothing is selected or the index lies past the session's list. The pointer refers into
// that list and is fetched anew for each use.
const PMDestination* CDW_KoltPrintPaperDialog::ChosenDestination() {
  const std::vector<PMDestination>& list = PMSessionGetDestinations(session_);
  const int index = destinations_.GetSelection();
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  return &list[static_cast<std::size_t>(index)];
}

// Looks for keepName among the papers' own names, not the labels shown, and falls back to the
// destination's default paper.
void CDW_KoltPrintPaperDialog::ListPapers(const char* keepName) {
  papers_.RemoveAll();
  const PMDestination* destination = ChosenDestination();
  if (destination == nullptr) return;
  int chosen = -1;
  for (std::size_t i = 0; i < destination->papers.size(); ++i) {
    papers_.AddItem(PrintPaperLabel(destination->papers[i]).c_str());
    if (keepName != nullptr && destination->papers[i].name == keepName) chosen = static_cast<int>(i);
  }
  if (chosen < 0) chosen = static_cast<int>(destination->defaultPaper);
  if (!destination->papers.empty()) papers_.SetSelection(chosen);
}

bool CDW_KoltPrintPaperDialog::OnCommand(std::uint32_t id, EventRef*) {
  switch (id) {
    case FourCC("pDst"): {
      // The paper to keep comes from the page format, which changes only on 'ok  ', so a paper
      // picked in the list but not yet confirmed is not carried over.
      PMPaper paper;
      PMGetPageFormatPaper(format_, &paper);
      ListPapers(paper.name.c_str());
      return true;
    }
    case FourCC("ok  "): {
      if (const PMDestination* destination = ChosenDestination()) {
        PMSessionSetCurrentPrinterName(session_, destination->name);
        const int paper = papers_.GetSelection();
        if (paper >= 0 && static_cast<std::size_t>(paper) < destination->papers.size())
          PMSetPageFormatPaper(format_, destination->name, destination->papers[static_cast<std::size_t>(paper)]);
      }
      StoreChoices();
      EndDialog(kDialogResultOk);
      return true;
    }
    case FourCC("not!"):
      EndDialog(kDialogResultCancel);
      return true;
    default:
      return false;
  }
}

bool CDW_KoltPageSetupDialog::OnInitDialog() {
  BindControl(FourCC("pOri"), orientation_);
  PMOrientation orientation = kPMPortrait;
  PMGetOrientation(format_, &orientation);
  // Any orientation other than kPMLandscape shows as portrait.
  orientation_.SetSelection(orientation == kPMLandscape ? 1 : 0);
  return CDW_KoltPrintPaperDialog::OnInitDialog();
}

void CDW_KoltPageSetupDialog::StoreChoices() {
  PMSetOrientation(format_, orientation_.GetSelection() == 1 ? kPMLandscape : kPMPortrait);
}

bool CDW_KoltPrintDialog::OnInitDialog() {
  BindControl(FourCC("cOut"), outlinesBox_);
  BindControl(FourCC("cReg"), regMarksBox_);
  BindControl(FourCC("cSel"), selectionBox_);
  // The caller's booleans are read here and written again in StoreChoices, so the pointers must be
  // non-null and stay valid until the dialog ends.
  outlinesBox_.SetChecked(*outlines_, true);
  regMarksBox_.SetChecked(*regMarks_, true);
  selectionBox_.SetChecked(*selection_, true);
  return CDW_KoltPrintPaperDialog::OnInitDialog();
}

void CDW_KoltPrintDialog::StoreChoices() {
  *outlines_ = outlinesBox_.IsChecked();
  *regMarks_ = regMarksBox_.IsChecked();
  *selection_ = selectionBox_.IsChecked();
}
