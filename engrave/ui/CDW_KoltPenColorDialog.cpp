/*
 * Lets the user browse and edit the library's pen sets and gives the picked pen to the selected
 * objects. Opening binds the controls and fills the set list; after that, list choices and answers
 * arrive in OnCommand and menu choices in OnMenuCommand. An edit changes the set in memory,
 * refreshes the lists and then saves through WriteSet, except that DeleteSet removes the file
 * before the set. dialogPen_ is the shared state: it points at a record this dialog does not own,
 * so it is cleared when another set is shown or a pen or set is deleted.
 */
#include "engrave/ui/CDW_KoltPenColorDialog.h"

#include <cstring>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/TDW_Pen.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "engrave/pens/TDW_PenLibrary.h"
#include "engrave/pens/TDW_PenSet.h"
#include "framework/Alerts.h"
#include "framework/InterfaceBundle.h"
#include "windowing/ColorChooser.h"

namespace {

// Constant at compile time, so the codes can serve as case labels; the array of 5 is four
// characters and the terminator.
constexpr std::uint32_t PenColorCode(const char (&text)[5]) { return FourCC(text); }
constexpr const char* kPenColorExtension = ".pens";
// Longest file name the file systems take.
constexpr std::size_t kPenColorMaxFileName = 255;
// Longest confirmation text, in bytes.
constexpr std::size_t kPenColorMaxMessage = 254;
// The first attempt is the bare name, so the highest number put after a name is 100.
constexpr int kPenColorMaxNameAttempts = 100;

// The table text with its one "%s" replaced by the name as it stands, cut at a character boundary.
std::string PenColorMessage(int messageId, const CDW_String& name) {
  std::string text = CDW_String(messageId).GetText();
  const std::string value = name.GetText() ? name.GetText() : "";
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  if (text.size() > kPenColorMaxMessage) {
    // Steps back from byte 254 to the start of the character there. With a two-byte character at
    // 253 and 254, text[254] is a continuation byte, cut becomes 253, and the whole character is
    // dropped.
    std::size_t cut = kPenColorMaxMessage;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  return text;
}

// The pen shared by the selected objects and 2 when their pens differ; none and 0 without a pen.
int PenColorCommonPen(const TDW_ObjectSelection& selection, const TDW_Pen*& common) {
  // An empty selection, or objects that all lack a pen, end with null and 0.
  common = nullptr;
  bool first = true;
  for (const CDW_KoltObject* object : selection.objects) {
    const TDW_Pen* pen = nullptr;
    const int code = object->GetPen(pen);
    if (first) {
      // Set before the return of 2, so a mixed answer can still carry the first object's pen,
      // which Apply then shows marked as mixed.
      common = pen;
      first = false;
      if (code == 2) return 2;
      continue;
    }
    // The null comparison comes first: a pen against no pen counts as different, and Differs is
    // reached only with two real pens.
    if (code == 2 || (pen == nullptr) != (common == nullptr) || (pen && TDW_Pen::Differs(*pen, *common))) return 2;
  }
  return 0;
}

}  // namespace

CDW_KoltPenColorDialog::CDW_KoltPenColorDialog(TDW_PenLibrary* library, TDW_Pen* pen,
                                               CDW_KoltPenColorHost* mainWindow, CDW_KoltStrokePenView* strokeButton)
    : penList_(this), library_(library), dialogPen_(pen), mainWindow_(mainWindow), strokeButton_(strokeButton) {
  penList_.SetScrollView(&scrollView_);
}

CDW_KoltPenColorDialog::~CDW_KoltPenColorDialog() = default;

bool CDW_KoltPenColorDialog::OnInitDialog() {
  // The controls must be bound before FillSetList puts rows and pens into them.
  BindControls();
  InitControls();
  FillSetList();
  return true;
}

bool CDW_KoltPenColorDialog::BindControls() {
  BindControl(PenColorCode("mShw"), setList_);
  BindControl(PenColorCode("uPts"), scrollView_);
  BindControl(PenColorCode("uPtv"), penList_);
  penList_.SetScrollView(&scrollView_);
  pensMenu_.LoadFromNib(GetMainNibRef(), "IDR_MENU_PENS_SETTINGS");
  BindControl(PenColorCode("bSet"), settingsButton_);
  settingsButton_.SetMenu(pensMenu_);
  settingsButton_.CommandChosen.Add(this, &CDW_KoltPenColorDialog::OnMenuChosen);
  // Each press brings the menu items up to date, since the shown set, its lock and the pen may
  // have changed since the last one.
  settingsButton_.Clicked.Add(this, &CDW_KoltPenColorDialog::OnSettingsPressed);
  settingsButton_.SetIconResource(kSettingsIcon, 0);
  return true;
}

bool CDW_KoltPenColorDialog::InitControls() { return true; }

void CDW_KoltPenColorDialog::OnSettingsPressed(CDW_ControlButtonMenu*) { UpdateMenu(); }

TDW_PenSet* CDW_KoltPenColorDialog::SelectedSet() const {
  // The selected row is used as the index of the set, so the rows must keep the order of
  // library_->sets, as FillSetList adds them.
  return library_ ? library_->GetSet(const_cast<CDW_ControlDropList&>(setList_).GetSelection()) : nullptr;
}

void CDW_KoltPenColorDialog::FillSetList() {
  setList_.RemoveAll();
  if (library_) {
    for (const TDW_PenSet* set : library_->sets) setList_.AddItem(set->name.GetText());
  }
  setList_.EndUpdate();
  std::int32_t index = 0;
  // Selects the row of the pen's set. A pen whose set is third gives index 2; without a pen, or
  // with one whose set is not in the library, the first row is taken.
  if (dialogPen_ && library_ && !library_->FindSet(dialogPen_->setId, &index)) index = 0;
  setList_.SetSelection(index);
  TDW_PenSet* shown = library_ ? library_->GetSet(index) : nullptr;
  // From here on dialogPen_ is either null or a pen of the shown set, which ShowSet and UpdateMenu
  // build on.
  if (!shown || (dialogPen_ && dialogPen_->setId != shown->id)) dialogPen_ = nullptr;
  penList_.ShowSet(shown, dialogPen_);
}

void CDW_KoltPenColorDialog::UpdateMenu() {
  TDW_PenSet* set = SelectedSet();
  // No set counts as a locked one. The new-set command cPsN is not touched here, so it does not
  // depend on a selected set.
  const bool locked = !set || set->locked;
  for (std::uint32_t command : {PenColorCode("cPsD"), PenColorCode("cPsR"), PenColorCode("cPnN")})
    pensMenu_.EnableItem(command, false, !locked);
  for (std::uint32_t command : {PenColorCode("cPnD"), PenColorCode("cPnR")})
    pensMenu_.EnableItem(command, false, !locked && dialogPen_ != nullptr);
}

void CDW_KoltPenColorDialog::OnMenuCommand(std::uint32_t command) {
  switch (command) {
    case PenColorCode("cPsN"):
      NewSet();
      break;
    case PenColorCode("cPsD"):
      DeleteSet();
      break;
    case PenColorCode("cPsR"):
      RenameSet();
      break;
    case PenColorCode("cPnN"):
      NewPen();
      break;
    case PenColorCode("cPnD"):
      DeletePen();
      break;
    case PenColorCode("cPnR"):
      RenamePen();
      break;
    default:
      break;
  }
}

std::int32_t CDW_KoltPenColorDialog::RunRenamePrompt(TDW_RenameRequest& request) {
  // The validator is a static function, so the dialog travels as the context; through it
  // ValidateName reaches the library and the shown set.
  request.validator = &CDW_KoltPenColorDialog::ValidateName;
  request.context = this;
  CDW_KoltRenameDialog prompt(&request);
  return prompt.DoModal(nullptr, "IDD_RENAME", GetWindow(), kRenameDialogId);
}

bool CDW_KoltPenColorDialog::Confirm(int titleId, int messageId, const CDW_String& name) {
  const std::string message = PenColorMessage(messageId, name);
  // The finished text is passed as an argument and not as the format, so a percent sign in a name
  // is printed as it is. Any answer but OK counts as a refusal.
  return StandardAlertFormat(GetWindow(), kConfirmFlags, CDW_String(titleId).GetText(), "%s", message.c_str()) ==
         kAlertResultOk;
}

// ---- set files ----

bool CDW_KoltPenColorDialog::SetFileNameFor(const std::string& setName, std::string& fileName) {
  // A slash would lead into another folder, and a zero byte would end the name early once it is
  // passed on as a C string.
  if (setName.empty() || setName == "." || setName == ".." || setName.find('/') != std::string::npos ||
      setName.find('\0') != std::string::npos)
    return false;
  // The whole name, dots included: "Autumn.dark" and "Autumn.light" get files of their own.
  fileName = setName + kPenColorExtension;
  // Counted in bytes with the five of ".pens": a name of 250 bytes passes and one of 251 is
  // refused. In the refused case fileName has already been filled, so callers must go by the
  // result.
  return fileName.size() <= kPenColorMaxFileName;
}

bool CDW_KoltPenColorDialog::NewSetFile(const TDW_PenSet& set, CDW_FilePath& file) const {
  if (!library_) return false;
  const CDW_FilePath& folder = library_->folder;
  if (folder.GetPosixText().empty()) return false;
  // Creates the folder on first use, with at most one missing level above it; a deeper gap makes
  // the call fail.
  if (!folder.IsFolder()) {
    CDW_FilePath parent, made = folder;
    if (folder.GetParentFolder(parent) && !parent.Exists() && !parent.CreateFolder()) return false;
    if (!made.CreateFolder()) return false;
  }
  const std::string name = set.name.GetText() ? set.name.GetText() : "";
  for (int attempt = 1; attempt <= kPenColorMaxNameAttempts; ++attempt) {
    std::string fileName;
    // "Autumn" tries "Autumn.pens", then "Autumn 2.pens", and so on. The number counts towards the
    // length: a name of 249 bytes fits alone, but with " 2" it reaches 256 and the search ends.
    if (!SetFileNameFor(attempt == 1 ? name : name + " " + std::to_string(attempt), fileName)) return false;
    CDW_FilePath candidate;
    if (!candidate.SetToFolderItem(fileName.c_str(), folder) || candidate.Exists()) continue;
    bool taken = false;
    // Checking the disk is not enough: another set can hold a path whose file does not exist at
    // the moment, and two sets must not share one.
    for (const TDW_PenSet* other : library_->sets)
      if (other != &set && other->file.GetPosixText() == candidate.GetPosixText()) taken = true;
    if (taken) continue;
    file = candidate;
    return true;
  }
  return false;
}

bool CDW_KoltPenColorDialog::WriteSet(TDW_PenSet* set) {
  if (!set) return false;
  bool written = false;
  // An empty path marks a set without a file yet. A set that has one is saved back to it, whatever
  // its name is now.
  if (set->file.GetPosixText().empty()) {
    CDW_FilePath file;
    written = NewSetFile(*set, file) && set->Save(&file);
  } else {
    written = set->Save();
  }
  // Only the file is reported as failed; the change itself stays in memory, because callers do not
  // roll it back.
  if (!written) ErrorAlertById(GetWindow(), kAlertTitle, kMessageSetNotSaved, set->name.GetText());
  return written;
}

// ---- sets ----

void CDW_KoltPenColorDialog::NewSet() {
  if (!library_) return;
  TDW_RenameRequest request;
  request.title = kTitleSet;
  request.label = kLabelSet;
  request.kind = kKindNewSet;
  if (RunRenamePrompt(request) != kDialogResultOk) return;
  // Created only after the prompt was accepted, so cancelling leaves nothing to free. The set
  // stays in the library even when the write below fails.
  auto* set = new TDW_PenSet;
  set->SetName(request.name);
  library_->AddSet(set);
  FillSetList();
  WriteSet(set);
}

void CDW_KoltPenColorDialog::DeleteSet() {
  TDW_PenSet* set = SelectedSet();
  if (!set || !Confirm(kTitleDeleteSet, kMessageDeleteSet, set->name)) return;
  if (!set->file.GetPosixText().empty() && set->file.Exists()) {
    // Success is judged by whether the file still exists, not by what the call returns.
    set->file.DeleteFile(false);
    // The set stays while its file does: it would come back at the next start.
    if (set->file.Exists()) {
      ErrorAlertById(GetWindow(), kAlertTitle, kMessageSetNotDeleted, set->name.GetText());
      return;
    }
  }
  // The pen may belong to this set, and FillSetList reads dialogPen_->setId, so the pointer has to
  // go before the set does.
  dialogPen_ = nullptr;
  library_->RemoveSet(set->id);
  FillSetList();
}

void CDW_KoltPenColorDialog::RenameSet() {
  TDW_PenSet* set = SelectedSet();
  if (!set) return;
  TDW_RenameRequest request;
  request.title = kTitleSet;
  request.label = kLabelSet;
  request.kind = kKindRenameSet;
  request.name = set->name;
  // A name that compares equal ends here, so the file is not rewritten for nothing.
  if (RunRenamePrompt(request) != kDialogResultOk || request.name.Equals(set->name, true)) return;
  set->SetName(request.name);
  FillSetList();
  // The file keeps its name; only the name inside changes.
  WriteSet(set);
}

// ---- pens ----

void CDW_KoltPenColorDialog::NewPen() {
  TDW_PenSet* set = penList_.GetShownSet();
  if (!set) return;
  // Colour first, then name. Cancelling either leaves the set as it was, since the pen is
  // allocated after both.
  std::uint32_t colour = 0;
  if (!ChooseColor(0xFFFFFFFFu, &colour)) return;
  TDW_RenameRequest request;
  request.title = kTitlePen;
  request.label = kLabelPen;
  request.kind = kKindNewPen;
  if (RunRenamePrompt(request) != kDialogResultOk) return;
  auto* pen = new TDW_Pen;
  // Init comes before the colour and name, so that its defaults cannot replace them.
  pen->Init();
  pen->SetColorAndName(colour, request.name);
  set->AddPen(pen);
  penList_.Refresh(true);
  WriteSet(set);
}

void CDW_KoltPenColorDialog::DeletePen() {
  TDW_Pen* pen = penList_.GetSelectedPen();
  if (!pen || !library_ || !Confirm(kTitleDeletePen, kMessageDeletePen, pen->name)) return;
  TDW_PenSet* set = library_->FindSet(pen->setId);
  if (!set) return;
  // Copied first, because the record may be gone once RemovePen returns.
  const std::int32_t id = pen->id;
  // The pen may be the set's own record, which goes with it.
  if (!set->RemovePen(id)) return;
  // Both references to the pen are dropped before the list is refreshed, so neither outlives the
  // record.
  dialogPen_ = nullptr;
  penList_.SetSelectedPen(nullptr);
  penList_.Refresh(true);
  WriteSet(set);
}

void CDW_KoltPenColorDialog::RenamePen() {
  TDW_Pen* pen = penList_.GetSelectedPen();
  if (!pen) return;
  TDW_RenameRequest request;
  request.title = kTitlePen;
  request.label = kLabelPen;
  request.kind = kKindRenamePen;
  request.name = pen->name;
  if (RunRenamePrompt(request) != kDialogResultOk || request.name.Equals(pen->name, true)) return;
  pen->SetName(request.name);
  TDW_PenSet* set = library_ ? library_->FindSet(pen->setId) : nullptr;
  // The selected record may be an object's own copy of the pen: the set's pen takes the name too,
  // so the file written holds it.
  if (set) {
    for (TDW_Pen* own : set->pens)
      if (own != pen && own->id == pen->id) own->SetName(request.name);
  }
  penList_.Refresh(true);
  // A pen whose set is not in the library keeps its new name in memory only, as there is no file
  // to write.
  if (set) WriteSet(set);
}

// ---- names ----

bool CDW_KoltPenColorDialog::ValidateName(const CDW_String& name, std::int32_t kind, WindowRef parent,
                                          void* context) {
  // Without a context the checks for names already in use are skipped, and only the form of the
  // name counts.
  auto* self = static_cast<CDW_KoltPenColorDialog*>(context);
  const std::string text = name.GetText() ? name.GetText() : "";
  int message = 0;
  switch (kind) {
    case kKindNewSet:
    case kKindRenameSet: {
      std::string fileName;
      // A name that makes no plain file name is refused like an empty one.
      if (!SetFileNameFor(text, fileName))
        message = kMessageSetNoName;
      else if (self && self->library_ && !self->library_->IsSetNameFree(name))
        message = kMessageSetNameTaken;
      break;
    }
    case kKindNewPen:
    case kKindRenamePen: {
      // Pen names have to be unique within the shown set only; another set may use the same name.
      TDW_PenSet* shown = self ? self->penList_.GetShownSet() : nullptr;
      if (text.empty())
        message = kMessagePenNoName;
      else if (shown && !shown->IsPenNameFree(name))
        message = kMessagePenNameTaken;
      break;
    }
    default:
      return true;
  }
  if (message == 0) return true;
  // Shown over the prompt. The false that follows makes the prompt stay open with the text still
  // in its box.
  MessageBoxByIdMain(parent, kAlertTitle, message);
  return false;
}

// ---- answers ----

bool CDW_KoltPenColorDialog::Apply() {
  TDW_Pen* pen = penList_.GetSelectedPen();
  if (!pen) return false;
  dialogPen_ = pen;
  TDW_KoltPage* page = mainWindow_ ? mainWindow_->GetCurrentPage() : nullptr;
  const TDW_Pen* shown = pen;
  int code = 0;
  if (page) {
    // Reset before the pens are set, so the count read further down covers only what this call
    // changed.
    ResetChangeCounter();
    CDW_UndoAction_Kolt* step = mainWindow_->CreateUndoAction(kUndoLabel, 0);
    // The step keeps the page as it was, so one undo gives every object its pen back.
    if (step) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    TDW_ObjectSelection& selection = page->GetSelection();
    for (CDW_KoltObject* object : selection.objects) object->SetPen(pen);
    const TDW_Pen* common = nullptr;
    // The pens are read back from the objects, so the button shows what they hold now. If none
    // holds a pen, the picked one is shown.
    code = PenColorCommonPen(selection, common);
    if (common) shown = common;
    if (strokeButton_) strokeButton_->ShowPen(shown, code == 2, true);
    mainWindow_->SetNewObjectPen(shown);
    // A step that changed nothing is deleted and leaves no empty entry in the undo history. A
    // committed step belongs to the history and must not be touched again here.
    if (GetChangeCounter(true) != 0 && step) {
      step->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
      mainWindow_->CommitUndoAction(step);
      mainWindow_->RefreshCanvas(false);
      mainWindow_->RefreshPropertiesPanel(false);
    } else {
      delete step;
    }
    return true;
  }
  // Without a page there is nothing to undo, but the pen still becomes the one for new objects.
  if (strokeButton_) strokeButton_->ShowPen(shown, false, true);
  if (mainWindow_) mainWindow_->SetNewObjectPen(shown);
  return true;
}

void CDW_KoltPenColorDialog::CloseWithAnswer(std::int32_t answer) {
  EndDialog(answer);
  if (mainWindow_) mainWindow_->OnDialogClosed(std::uint32_t(answer));
}

bool CDW_KoltPenColorDialog::OnCommand(std::uint32_t id, EventRef*) {
  switch (id) {
    case PenColorCode("mShw"): {
      TDW_PenSet* set = SelectedSet();
      // Showing another set forgets the pen for good: going from its set to a second one and back
      // marks no pen.
      if (dialogPen_ && (!set || dialogPen_->setId != set->id)) dialogPen_ = nullptr;
      penList_.ShowSet(set, dialogPen_);
      return true;
    }
    case static_cast<std::uint32_t>(kDialogResultOk):
      if (Apply()) CloseWithAnswer(kDialogResultOk);
      return true;
    case static_cast<std::uint32_t>(kDialogResultCancel):
      CloseWithAnswer(kDialogResultCancel);
      return true;
    // Reported as handled with no action, because the button's Clicked and CommandChosen events do
    // the work.
    case PenColorCode("bSet"):
      return true;
    default:
      return false;
  }
}

// ---- the main window's defaults ----

CDW_UndoAction_Kolt* CDW_KoltPenColorHost::CreateUndoAction(int labelId, std::int32_t flags) {
  return NewPageUndoStep(GetCurrentPage(), labelId, flags);
}

void CDW_KoltPenColorHost::CommitUndoAction(CDW_UndoAction_Kolt* step) { PushUndoStep(step); }
