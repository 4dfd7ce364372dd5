/*
 * Lets the user choose which cutters are configured, picking a maker and model from the default
 * list and adding it to, or removing it from, the configured list. Each change acts on that list
 * at once, sets modified_ and calls Refresh, which rebuilds the visible rows together with rows_,
 * the cutter behind each row. Button and menu commands arrive through OnCommand. The OK button,
 * Escape and the close box all lead to OnOk, which saves the settings and informs the owner if
 * something was modified, then ends the dialog through EndWithResult.
 */
#include "cutting/ui/CDW_KoltCutterManagerDialog.h"

#include <string>

#include "devices/transports/CDW_KoltCutter.h"
#include "framework/Alerts.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_CutterList.h"
#include "windowing/CarbonEvents.h"

namespace {

constexpr int kCutterManagerTitleId = 1344;
constexpr int kCutterManagerPlaceholderId = 1271;
constexpr int kCutterManagerColumnId = 1320;
constexpr int kCutterManagerRefusedTitleId = 3194;
constexpr int kCutterManagerRefusedTextId = 3195;
constexpr std::uint32_t kCutterManagerColumnWidth = 410;
constexpr std::size_t kCutterManagerRowTextMax = 255;
// The one maker whose machines the manager does not configure.
constexpr std::int32_t kCutterManagerRefusedMaker = 5;

// A virtual key code, which names a key on the keyboard and not a character.
constexpr UInt32 kCutterManagerEscapeKey = 53;

// A row's text: the family's prefs name and the model it is set to, cut to fit without splitting a
// UTF-8 sequence.
std::string CutterManagerRowText(CDW_KoltCutter* cutter) {
  std::string text = cutter->prefsName.c_str();
  CDW_String model;
  cutter->GetModelName(model);
  if (!model.IsEmpty()) text += std::string(" ") + model.c_str();
  if (text.size() <= kCutterManagerRowTextMax) return text;
  // Steps back while the first byte to be cut off is a continuation byte. If a three-byte
  // character starts at 254, byte 255 is such a byte, so end becomes 254 and the whole character
  // is left out.
  std::size_t end = kCutterManagerRowTextMax;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

CDW_KoltCutterManagerDialog::CDW_KoltCutterManagerDialog(CDW_KoltCutterManagerOwner* owner) : owner_(owner) {}

CDW_KoltCutterManagerDialog::~CDW_KoltCutterManagerDialog() = default;

bool CDW_KoltCutterManagerDialog::BindControls() {
  BindControl(FourCC("lvCt"), cutters_);
  BindControl(FourCC("bAdd"), add_);
  BindControl(FourCC("bRem"), remove_);
  BindControl(FourCC("bRma"), removeAll_);
  BindControl(FourCC("mCmp"), makers_);
  BindControl(FourCC("mMod"), models_);
  // Binding again must not add the handler a second time, or one selection change would be handled
  // twice.
  if (!selectionWatched_) {
    cutters_.SelectionChanged.Add(this, &CDW_KoltCutterManagerDialog::OnListSelectionChanged);
    selectionWatched_ = true;
  }
  return true;
}

bool CDW_KoltCutterManagerDialog::InitControls() {
  SetTitleById(kCutterManagerTitleId);
  makers_.RemoveAll();
  // The placeholder takes position 0, so the default cutter at index i sits at i + 1 in the menu;
  // ChosenMaker relies on this shift.
  makers_.AddItemById(kCutterManagerPlaceholderId);
  if (TDW_CutterList* defaults = FindCutterList(kDefaultCutterList))
    for (int i = 0; i < defaults->GetCount(); ++i) makers_.AddItem(defaults->GetAt(i)->prefsName.c_str());
  makers_.EndUpdate();
  makers_.SetSelection(0);
  add_.Enable(false);
  models_.RemoveAll();
  models_.EndUpdate();
  cutters_.RemoveAllColumns();
  _DW_LVCOLUMN column;
  column.flags = kListColumnTitle | kListColumnWidth;
  column.width = kCutterManagerColumnWidth;
  column.title = CDW_String(kCutterManagerColumnId);
  cutters_.InsertColumn(0, column);
  Refresh();
  return true;
}

bool CDW_KoltCutterManagerDialog::OnInitDialog() { return BindControls() && InitControls(); }

void CDW_KoltCutterManagerDialog::Refresh() {
  cutters_.BeginUpdate();
  cutters_.RemoveAllItems();
  rows_.clear();
  TDW_CutterList* configured = FindCutterList(kConfiguredCutterList);
  for (int i = 0; configured && i < configured->GetCount(); ++i) {
    CDW_KoltCutter* cutter = configured->GetAt(i);
    const std::string text = CutterManagerRowText(cutter);
    _DW_LVITEM item;
    item.mask = kListItemText | kListItemUserValue;
    item.row = i;
    item.text = text.c_str();
    item.userValue = i;
    // Only a row that was really added gets an entry, so that rows_ can be looked up by the list's
    // row number.
    if (cutters_.AddItem(item) >= 0) rows_.push_back(cutter);
  }
  cutters_.EndUpdate();
  // The rebuilt list starts without a chosen row, so there is nothing to remove until the user
  // selects one.
  remove_.Enable(false);
  removeAll_.Enable(configured && !configured->IsEmpty());
}

CDW_KoltCutter* CDW_KoltCutterManagerDialog::ChosenMaker() {
  const int maker = makers_.GetSelection();
  TDW_CutterList* defaults = FindCutterList(kDefaultCutterList);
  if (maker <= 0 || !defaults) return nullptr;
  // Undoes the placeholder's shift: menu position 3 is the default cutter at index 2.
  return defaults->GetAt(maker - 1);
}

CDW_KoltCutter* CDW_KoltCutterManagerDialog::SelectedCutter() {
  const int row = cutters_.GetSelectedIndex();
  TDW_CutterList* configured = FindCutterList(kConfiguredCutterList);
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size() || !configured) return nullptr;
  CDW_KoltCutter* cutter = rows_[static_cast<std::size_t>(row)];
  // rows_ holds plain pointers from the last Refresh, so the cutter is looked up in the configured
  // list before it is handed out.
  return configured->Contains(cutter) ? cutter : nullptr;
}

void CDW_KoltCutterManagerDialog::OnMakerChosen() {
  models_.RemoveAll();
  add_.Enable(makers_.GetSelection() > 0);
  std::vector<std::string> names;
  // With the placeholder chosen there is no cutter, so names stays empty and the model menu is
  // left blank.
  if (CDW_KoltCutter* cutter = ChosenMaker()) cutter->FillModelList(names);
  for (const std::string& name : names) models_.AddItem(name.c_str());
  models_.EndUpdate();
  if (!names.empty()) models_.SetSelection(0);
}

void CDW_KoltCutterManagerDialog::OnAdd() {
  CDW_KoltCutter* cutter = ChosenMaker();
  TDW_CutterList* configured = FindCutterList(kConfiguredCutterList);
  if (!cutter || !configured) return;
  // Refused before the list is touched, so modified_ stays as it was.
  if (cutter->makerCode == kCutterManagerRefusedMaker) {
    MessageBoxByIdMain(GetWindow(), kCutterManagerRefusedTitleId, kCutterManagerRefusedTextId);
    return;
  }
  configured->Add(cutter);
  // An empty model list selects nothing: the family keeps a model it has rather than storing an
  // index that names none.
  const int model = models_.GetSelection();
  // This sets the model on the object obtained from the default list; no copy is made here.
  if (model >= 0) cutter->SetModelIndex(model);
  else if (cutter->GetModelIndex() < 0) cutter->SetModelIndex(0);
  // Comes after Add, so that the current cutter is one the list has been given.
  configured->SetCurrent(cutter);
  modified_ = true;
  Refresh();
}

void CDW_KoltCutterManagerDialog::OnRemove() {
  TDW_CutterList* configured = FindCutterList(kConfiguredCutterList);
  CDW_KoltCutter* cutter = SelectedCutter();
  // If Remove reports failure, nothing is marked as modified and the rows stay.
  if (!configured || !cutter || !configured->Remove(cutter, false)) return;
  modified_ = true;
  Refresh();
}

void CDW_KoltCutterManagerDialog::OnRemoveAll() {
  TDW_CutterList* configured = FindCutterList(kConfiguredCutterList);
  if (!configured || configured->IsEmpty()) return;
  configured->Clear(false);
  modified_ = true;
  Refresh();
}

void CDW_KoltCutterManagerDialog::OnCutterSelected() { remove_.Enable(SelectedCutter() != nullptr); }

void CDW_KoltCutterManagerDialog::OnListSelectionChanged(CDW_ControlListView*) { OnCutterSelected(); }

void CDW_KoltCutterManagerDialog::OnOk() {
  // Without a change nothing is saved and the owner's menu is not rebuilt.
  if (modified_) {
    // The configured list and every configured cutter's prefs file go with the settings.
    GetAppSettings().Save();
    if (owner_) {
      owner_->RebuildCutterMenu();
      owner_->CurrentCutterChanged();
    }
  }
  EndWithResult(kDialogResultOk);
}

bool CDW_KoltCutterManagerDialog::OnCommand(std::uint32_t id, EventRef*) {
  switch (id) {
    case FourCC("mCmp"): OnMakerChosen(); return true;
    case FourCC("bAdd"): OnAdd(); return true;
    case FourCC("bRem"): OnRemove(); return true;
    case FourCC("bRma"): OnRemoveAll(); return true;
    case FourCC("lvCt"): OnCutterSelected(); return true;
    case FourCC("ok  "): OnOk(); return true;
    default: return false;
  }
}

bool CDW_KoltCutterManagerDialog::OnKeyDown(EventRef* event) {
  UInt32 keyCode = 0;
  // An event whose key code cannot be read counts as not handled, like a key other than Escape.
  if (!event || GetEventParameter(*event, kEventParamKeyCode, typeUInt32, nullptr, sizeof keyCode, nullptr,
                                  &keyCode) != noErr ||
      keyCode != kCutterManagerEscapeKey)
    return false;
  // OK is the window's only way out, and its changes are in effect already: Escape leaves as OK
  // does, so that the preferences and the cutter menu follow them.
  OnOk();
  return true;
}

bool CDW_KoltCutterManagerDialog::OnClose() {
  // Ending the dialog closes the window too; only a close that comes first leaves as OK does.
  if (ending_) return CDW_Dialog::OnClose();
  OnOk();
  return true;
}

bool CDW_KoltCutterManagerDialog::EndWithResult(std::int32_t code) {
  // Has to be set before EndDialog, because OnClose tests it while the window is being closed.
  ending_ = true;
  const bool ended = EndDialog(code);
  // The owner is told whether or not EndDialog succeeded. The result sits in a local, so no member
  // is read after this call.
  if (owner_) owner_->OnDialogClosed(static_cast<std::uint32_t>(code));
  return ended;
}
