/*
 * Edits one set of stone settings and applies it to every selected object. The boxes, the size
 * list and the stone picker hold the values; ReadSettings gathers them afresh for each preview or
 * OK, and Apply sends them to the objects. Choosing a list row only fills the size box, and
 * loading_ mutes that path while the code itself changes the list. The constructor opens the undo
 * step before the dialog changes any object, and CloseWith passes it on with the result code.
 */
#include "designtools/ui/CDW_KoltRhinestoneDialog.h"

#include <cmath>
#include <string>

#include "designtools/CDW_KoltObjectRhinestone.h"
#include "designtools/TDW_StoneCatalogue.h"
#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltToolDialogSupport.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_ObjectSelection.h"
#include "framework/Alerts.h"
#include "framework/ControlCreation.h"
#include "framework/InterfaceBundle.h"

namespace {

// size is the upper end of the row's millimetre range, for instance 2.4 for 2.30 - 2.40, and is
// what a chosen row puts in the size box. Rows must stay in rising order of size, because
// FindSizeRow takes the first one that is large enough. An empty pp leaves that cell without a
// number.
struct RhinestoneChartRow {
  double size;
  const char* ss;
  const char* pp;
  const char* mm;
  const char* inch;
};

// The standard stone sizes: SS and PP numbers with their millimetre and inch ranges.
constexpr RhinestoneChartRow kRhinestoneChart[] = {
    {0.9, "SS 000", "PP 1", "0.80 - 0.90", "0.032 - 0.035"},
    {1.0, "SS 00", "PP 2", "0.90 - 1.00", "0.035 - 0.039"},
    {1.1, "SS 00", "PP 3", "1.00 - 1.10", "0.039 - 0.043"},
    {1.2, "SS 1", "PP 4", "1.10 - 1.20", "0.043 - 0.047"},
    {1.3, "SS 2", "PP 5", "1.20 - 1.30", "0.047 - 0.051"},
    {1.35, "SS 2", "PP 6", "1.30 - 1.35", "0.051 - 0.053"},
    {1.4, "SS 3", "PP 7", "1.35 - 1.40", "0.053 - 0.055"},
    {1.5, "SS 3", "PP 8", "1.40 - 1.50", "0.055 - 0.059"},
    {1.6, "SS 4", "PP 9", "1.50 - 1.60", "0.059 - 0.063"},
    {1.7, "SS 4", "PP 10", "1.60 - 1.70", "0.063 - 0.067"},
    {1.8, "SS 5", "PP 11", "1.70 - 1.80", "0.067 - 0.071"},
    {1.9, "SS 5", "PP 12", "1.80 - 1.90", "0.071 - 0.075"},
    {2.0, "SS 6", "PP 13", "1.90 - 2.00", "0.075 - 0.079"},
    {2.1, "SS 6", "PP 14", "2.00 - 2.10", "0.079 - 0.083"},
    {2.2, "SS 7", "PP 15", "2.10 - 2.20", "0.083 - 0.087"},
    {2.3, "SS 7", "PP 16", "2.20 - 2.30", "0.087 - 0.091"},
    {2.4, "SS 8", "PP 17", "2.30 - 2.40", "0.091 - 0.095"},
    {2.5, "SS 8", "PP 18", "2.40 - 2.50", "0.095 - 0.098"},
    {2.6, "SS 9", "PP 19", "2.50 - 2.60", "0.098 - 0.10"},
    {2.7, "SS 9", "PP 20", "2.60 - 2.70", "0.10 - 0.106"},
    {2.8, "SS 10", "PP 21", "2.70 - 2.80", "0.106 - 0.11"},
    {2.9, "SS 10", "PP 22", "2.80 - 2.90", "0.11"},
    {3.0, "SS 11", "PP 23", "2.90 - 3.00", "0.11 - 0.12"},
    {3.2, "SS 12", "PP 24", "3.00 - 3.20", "0.12 - 0.13"},
    {3.3, "SS 13", "PP 25", "3.20 - 3.30", "0.13"},
    {3.4, "SS 13", "PP 26", "3.30 - 3.40", "0.133"},
    {3.5, "SS 14", "PP 27", "3.40 - 3.50", "0.133 - 0.14"},
    {3.6, "SS 14", "PP 28", "3.50 - 3.60", "0.14"},
    {3.7, "SS 15", "PP 29", "3.60 - 3.70", "0.14 - 0.15"},
    {3.8, "SS 15", "PP 30", "3.70 - 3.80", "0.15"},
    {4.0, "SS 16", "PP 31", "3.80 - 4.00", "0.15 - 0.16"},
    {4.1, "SS 17", "PP 32", "4.00 - 4.10", "0.16"},
    {4.2, "SS 17", "PP 33", "4.10 - 4.20", "0.16 - 0.17"},
    {4.4, "SS 18", "", "4.20 - 4.40", "0.17"},
    {4.6, "SS 19", "", "4.40 - 4.60", "0.17 - 0.18"},
    {4.8, "SS 20", "", "4.60 - 4.80", "0.18 - 0.19"},
    {4.9, "SS 21", "", "4.80 - 4.90", "0.19"},
    {5.1, "SS 22", "", "4.90 - 5.10", "0.19 - 0.20"},
    {5.27, "SS 23", "", "5.10 - 5.27", "0.20 - 0.21"},
    {5.44, "SS 24", "", "5.27 - 5.44", "0.21"},
    {5.61, "SS 25", "", "5.44 - 5.61", "0.22"},
    {5.78, "SS 26", "", "5.61 - 5.78", "0.22 - 0.23"},
    {5.96, "SS 27", "", "5.78 - 5.96", "0.23"},
    {6.14, "SS 28", "", "5.96 - 6.14", "0.23 - 0.24"},
    {6.32, "SS 29", "", "6.14 - 6.32", "0.24 - 0.25"},
    {6.5, "SS 30", "", "6.32 - 6.50", "0.25 - 0.26"},
    {6.68, "SS 31", "", "6.50 - 6.68", "0.26"},
    {6.87, "SS 32", "", "6.68 - 6.87", "0.26 - 0.27"},
    {7.07, "SS 33", "", "6.87 - 7.07", "0.27 - 0.28"},
    {7.27, "SS 34", "", "7.07 - 7.27", "0.28 - 0.29"},
    {7.48, "SS 35", "", "7.27 - 7.48", "0.29 - 0.30"},
    {7.7, "SS 36", "", "7.48 - 7.70", "0.30"},
    {7.93, "SS 37", "", "7.70 - 7.93", "0.30 - 0.31"},
    {8.16, "SS 38", "", "7.93 - 8.16", "0.31 - 0.32"},
    {8.41, "SS 39", "", "8.16 - 8.41", "0.32 - 0.33"},
    {8.67, "SS 40", "", "8.41 - 8.67", "0.33 - 0.34"},
    {8.95, "SS 41", "", "8.67 - 8.95", "0.34 - 0.35"},
    {9.23, "SS 42", "", "8.95 - 9.23", "0.35 - 0.36"},
    {9.53, "SS 43", "", "9.23 - 9.53", "0.36 - 0.38"},
    {9.85, "SS 44", "", "9.53 - 9.85", "0.38 - 0.39"},
    {10.19, "SS 45", "", "9.85 - 10.19", "0.39 - 0.40"},
    {10.54, "SS 46", "", "10.19 - 10.54", "0.40 - 0.41"},
    {10.91, "SS 47", "", "10.54 - 10.91", "0.41 - 0.43"},
    {11.3, "SS 48", "", "10.91 - 11.30", "0.43 - 0.45"},
    {11.72, "SS 49", "", "11.30 - 11.72", "0.45 - 0.46"},
    {11.97, "SS 50", "", "11.72 - 11.97", "0.46 - 0.47"},
    {13.22, "SS 55", "", "12.97 - 13.22", "0.51 - 0.52"},
    {14.47, "SS 60", "", "14.22 - 14.47", "0.56 - 0.57"},
    {15.72, "SS 65", "", "15.47 - 15.72", "0.57 - 0.62"},
    {16.97, "SS 70", "", "16.72 - 16.97", "0.66 - 0.67"},
    {18.22, "SS 75", "", "17.97 - 18.22", "0.71 - 0.72"},
};

// Stones of an object and its children, and whether any of their layouts was cut short.
void RhinestoneCountStones(const CDW_KoltObject* object, std::size_t& count, bool& capped) {
  if (object == nullptr) return;
  // An object without a stone object fails the cast and adds nothing itself, but its children are
  // still walked. capped only goes from false to true here, so one shortened layout marks the
  // whole total.
  if (const auto* stones = dynamic_cast<const CDW_KoltObjectRhinestone*>(object->GetRhinestoneObject())) {
    count += stones->GetStoneCount();
    capped = capped || stones->IsCapped();
  }
  for (int i = 0; i < object->GetChildCount(); ++i) RhinestoneCountStones(object->ChildAt(i), count, capped);
}

}  // namespace

const std::vector<TDW_StoneSizeRow>& CDW_KoltRhinestoneDialog::GetSizeRows() {
  // Built once, on the first call, and kept until the program ends, so references and text
  // pointers taken from the rows stay valid while the dialog uses them.
  static const std::vector<TDW_StoneSizeRow> rows = [] {
    std::vector<TDW_StoneSizeRow> made;
    for (const RhinestoneChartRow& row : kRhinestoneChart)
      made.push_back({row.size, CDW_String(row.ss), CDW_String(row.pp), CDW_String(row.mm), CDW_String(row.inch)});
    return made;
  }();
  return rows;
}

CDW_KoltRhinestoneDialog::CDW_KoltRhinestoneDialog(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection)
    : host_(host), selection_(selection) {
  stones.SetScrollView(&stonesScroll);
  undoAction_ = ToolDialogOpenAppearanceStep(host_, selection_, CDW_String(kStepLabelText).GetText());
}

CDW_KoltRhinestoneDialog::~CDW_KoltRhinestoneDialog() { delete undoAction_; }

std::int32_t CDW_KoltRhinestoneDialog::Run(WindowRef parent) {
  return DoModal(GetMainNibRef(), kNibName, parent, kDialogId);
}

bool CDW_KoltRhinestoneDialog::BindControls() {
  BindControl(FourCC("sCnL"), countLabel);
  BindControl(FourCC("sCnt"), countText);
  BindControl(FourCC("lvSz"), sizeList);
  BindControl(FourCC("eSiz"), sizeBox);
  BindControl(FourCC("eSpc"), spacingBox);
  BindControl(FourCC("cFil"), fillBox);
  BindControl(FourCC("uSts"), stonesScroll);
  BindControl(FourCC("uStv"), stones);
  stones.SetScrollView(&stonesScroll);
  // Subscribed before InitControls fills the list, which is why FillSizeList has to raise loading_
  // around its changes.
  sizeList.SelectionChanged.Add(this, &CDW_KoltRhinestoneDialog::OnListSelection);
  return true;
}

bool CDW_KoltRhinestoneDialog::InitControls() {
  countLabel.Show(true);
  countText.Show(true);
  for (CDW_ControlEditBox* box : {&sizeBox, &spacingBox}) {
    box->SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
    box->AttachArrows(0.001, 99, 0.1);
  }
  const struct {
    int text;
    const char* title;
    std::uint32_t width;
  } columns[] = {{kSsHeaderText, nullptr, 80}, {kPpHeaderText, nullptr, 80}, {0, "mm", 200}, {0, "inch", 250}};
  int index = 0;
  for (const auto& c : columns) {
    _DW_LVCOLUMN column;
    column.flags = kListColumnTitle | kListColumnWidth;
    column.width = c.width;
    // The first two headers are looked up by text number; mm and inch are literal titles, and the
    // 0 in their rows is not used.
    column.title = c.title != nullptr ? CDW_String(c.title) : CDW_String(c.text);
    sizeList.InsertColumn(index++, column);
  }
  FillSizeList();
  stones.Invalidate();
  return true;
}

void CDW_KoltRhinestoneDialog::FillSizeList() {
  loading_ = true;
  sizeList.RemoveAllItems();
  const std::vector<TDW_StoneSizeRow>& rows = GetSizeRows();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const CDW_String* texts[4] = {&rows[r].ss, &rows[r].pp, &rows[r].mm, &rows[r].inch};
    _DW_LVITEM item;
    item.mask = kListItemText;
    // Rows go in chart order, since the index of the selected row is later used directly as an
    // index into GetSizeRows.
    item.row = static_cast<std::int32_t>(r);
    item.text = texts[0]->GetText();
    const int at = sizeList.AddItem(item);
    // AddItem answers with the row it made, and the other three cells are set on that row. A
    // negative answer means there is no row to fill.
    if (at < 0) continue;
    for (int c = 1; c < 4; ++c) {
      item.row = at;
      item.column = c;
      item.text = texts[c]->GetText();
      sizeList.SetItem(item);
    }
  }
  loading_ = false;
}

bool CDW_KoltRhinestoneDialog::OnInitDialog() {
  BindControls();
  InitControls();
  // The first selected object's settings, the defaults without any.
  const TDW_RhinestoneSettings* own = nullptr;
  if (selection_ != nullptr && !selection_->objects.empty())
    own = AsRhinestoneSettings(selection_->objects.front()->GetRhinestoneSettings());
  LoadSettings(own);
  return true;
}

void CDW_KoltRhinestoneDialog::LoadSettings(const TDW_RhinestoneSettings* settings) {
  // Starts as the defaults, so a null argument shows those; otherwise the caller's record is
  // copied and stays untouched.
  TDW_RhinestoneSettings shown;
  if (settings != nullptr) shown.Assign(*settings);
  countText.Clear(true);
  const TDW_Stone* stone = ResolveStone(shown);
  // The selection is made with loading_ raised, so it does not write the row's size into the box.
  // A size of 2.35 selects the 2.4 row while the box shows 2.35.
  SelectSizeRow(FindSizeRow(shown.sizeMm));
  sizeBox.SetDouble(shown.sizeMm, 0, 2, true);
  spacingBox.SetDouble(shown.spacingMm, 0, 2, true);
  fillBox.SetChecked(shown.fill, true);
  stones.SelectStone(stone, true);
}

int CDW_KoltRhinestoneDialog::GetSelectedSizeRow() { return sizeList.GetSelectedIndex(); }

void CDW_KoltRhinestoneDialog::SelectSizeRow(int row) {
  loading_ = true;
  sizeList.ClearSelection();
  // A row of -1, which FindSizeRow gives for a size above the chart, leaves the list with nothing
  // selected.
  if (row >= 0 && row < sizeList.GetRowCount()) sizeList.SelectItem(row, true);
  loading_ = false;
}

int CDW_KoltRhinestoneDialog::FindSizeRow(double size) const {
  const std::vector<TDW_StoneSizeRow>& rows = GetSizeRows();
  // Takes the first row not smaller than the wanted size: 2.35 passes over 2.3 and stops at 2.4,
  // index 16, while 20 lies beyond the last row, 18.22, and gives -1.
  for (std::size_t r = 0; r < rows.size(); ++r)
    if (rows[r].size >= size) return static_cast<int>(r);
  return -1;
}

void CDW_KoltRhinestoneDialog::OnSizeRowChosen() {
  // Both the list's selection event and the 'lvSz' command come here, and an index outside the
  // chart leaves the box alone. Choosing SS 20 writes 4.8; no object changes until a preview or
  // OK.
  const int row = GetSelectedSizeRow();
  const std::vector<TDW_StoneSizeRow>& rows = GetSizeRows();
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  sizeBox.SetDouble(rows[static_cast<std::size_t>(row)].size, 0, 2, true);
}

void CDW_KoltRhinestoneDialog::OnListSelection(CDW_ControlListView* /*list*/) {
  if (!loading_) OnSizeRowChosen();
}

bool CDW_KoltRhinestoneDialog::IsSizeValid() {
  double value = 0;
  return ToolDialogReadNumber(sizeBox, value);
}

bool CDW_KoltRhinestoneDialog::IsSpacingValid() {
  double value = 0;
  return ToolDialogReadNumber(spacingBox, value);
}

CDW_KoltRhinestoneDialog::Reading CDW_KoltRhinestoneDialog::ReadSettings(TDW_RhinestoneSettings& settings) {
  // Starting from the defaults keeps the caller's old values out of the result. When a box is
  // refused the record may be half filled, so callers use it only on kOk.
  settings = TDW_RhinestoneSettings();
  if (!ToolDialogReadNumber(sizeBox, settings.sizeMm) || !ToolDialogReadNumber(spacingBox, settings.spacingMm))
    return Reading::kRefused;
  settings.fill = fillBox.IsChecked();
  const TDW_Stone* stone = stones.GetChosenStone();
  // With no stone chosen, the first stone of catalogue 0 is taken; kNoStone is left for the case
  // where that is missing too.
  if (stone == nullptr) {
    const TDW_StoneCatalogue* catalogue = FindStoneCatalogue(0);
    stone = catalogue != nullptr ? catalogue->GetStone(0) : nullptr;
  }
  if (stone == nullptr) return Reading::kNoStone;
  settings.stoneName = stone->GetName().ToStdString();
  return Reading::kOk;
}

void CDW_KoltRhinestoneDialog::Apply(const TDW_RhinestoneSettings& settings) {
  // The canvas is refreshed once, after all the objects have their new settings.
  if (selection_ != nullptr)
    for (CDW_KoltObject* object : selection_->objects) object->SetRhinestoneSettings(&settings, true);
  if (host_ != nullptr) host_->RefreshCanvas(0);
}

void CDW_KoltRhinestoneDialog::Refuse() {
  ++refusals_;
  ErrorAlertById(GetWindow(), kValueAlertTitle, kValueRefusedText);
}

bool CDW_KoltRhinestoneDialog::ApplySettings() {
  TDW_RhinestoneSettings settings;
  switch (ReadSettings(settings)) {
    case Reading::kRefused:
      Refuse();
      return false;
    case Reading::kNoStone:
      // Without a stone nothing is applied and no alert appears, yet the answer is true, so OK
      // still closes the dialog. PreviewSettings answers false in the same case.
      return true;
    case Reading::kOk:
      break;
  }
  Apply(settings);
  return true;
}

bool CDW_KoltRhinestoneDialog::PreviewSettings() {
  TDW_RhinestoneSettings settings;
  const Reading reading = ReadSettings(settings);
  if (reading == Reading::kRefused) Refuse();
  if (reading != Reading::kOk) return false;
  Apply(settings);
  // The count is read back from the selected objects, not from the settings, so it has to follow
  // Apply.
  ShowCount();
  return true;
}

std::size_t CDW_KoltRhinestoneDialog::GetStoneCount() const {
  bool capped = false;
  return CountStones(capped);
}

bool CDW_KoltRhinestoneDialog::IsCapReached() const {
  bool capped = false;
  CountStones(capped);
  return capped;
}

std::size_t CDW_KoltRhinestoneDialog::CountStones(bool& capped) const {
  std::size_t count = 0;
  // Cleared here so that a value the caller left in it cannot carry over. A missing or empty
  // selection gives 0 and false; a group whose two children hold 40 and 25 stones adds 65.
  capped = false;
  if (selection_ != nullptr)
    for (const CDW_KoltObject* object : selection_->objects) RhinestoneCountStones(object, count, capped);
  return count;
}

void CDW_KoltRhinestoneDialog::ShowCount() {
  bool capped = false;
  std::string text = std::to_string(CountStones(capped));
  // The total comes first, so a cut layout reads as the number, a space and the cap text, and a
  // full one as the number alone.
  if (capped) text += std::string(" ") + CDW_String(kCapReachedText).GetText();
  countText.SetText(text.c_str(), true);
}

void CDW_KoltRhinestoneDialog::CloseWith(std::int32_t code) {
  // OK and Cancel end the same way; the code alone tells the helper which of the two it was.
  ToolDialogEndAppearance(*this, host_, undoAction_, code);
}

bool CDW_KoltRhinestoneDialog::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  switch (id) {
    case FourCC("bPrv"):
      PreviewSettings();
      return true;
    case FourCC("lvSz"):
      OnSizeRowChosen();
      return true;
    case FourCC("not!"):
      CloseWith(kDialogResultCancel);
      return true;
    case FourCC("ok  "):
      // The settings reach the objects before the step is ended. A refused box skips CloseWith, so
      // the dialog and its step stay open for another try.
      if (ApplySettings()) CloseWith(kDialogResultOk);
      return true;
    default:
      return false;
  }
}
