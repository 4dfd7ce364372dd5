#include "workspace/window/CDW_KoltWorkspaceUI.h"

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "canvas/CDW_KoltControlMatUI.h"
#include "cutting/ui/CDW_KoltCutUI.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltWorkspace.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "engrave/pens/TDW_PenLibrary.h"
#include "engrave/ui/CDW_KoltEngraveUI.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "framework/StartupLog.h"
#include "framework/TDW_AppData.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_CutterList.h"
#include "printcut/ui/CDW_KoltControlCutPreview_Cutter.h"
#include "printcut/ui/CDW_KoltCutColorJobDialog.h"
#include "raster/importers/CDW_MediaImporterQuickTime.h"
#include "raster/importers/TDW_MediaImporterRegistry.h"
#include "windowing/Menus.h"
#include "windowing/SystemClipboard.h"
#include "workspace/commands/WorkspaceCutUI.h"

namespace {

// The document's cutting area follows the unreachable margins of the current cutter.
bool WorkspaceCurrentCutterMargins(double margins[4]) {
  const CDW_KoltCutter* cutter = CDW_KoltWorkspaceUI::GetCurrentCutter();
  if (cutter == nullptr) return false;
  for (int i = 0; i < 4; ++i) margins[i] = cutter->outputMargins[i];
  return true;
}

// Windows alive in this process (one in the program; tests make several).
int gWorkspaceWindowCount = 0;

// Entry 0 of the workspace registry holds the window's documents. A window made after an earlier
// one of this process (which closed its documents when it went) gets a fresh empty document.
TDW_KoltWorkspace* WorkspaceTakeDocumentEntry() {
  TDW_KoltWorkspace* entry = CreateWorkspace(0);
  if (entry == nullptr) {
    entry = FindWorkspace(0);
    if (entry != nullptr && entry->DocumentCount() == 0) entry->AddDocument(new TDW_KoltDocument());
  }
  if (entry != nullptr)
    for (TDW_KoltDocument* document : entry->documents)
      if (CDW_UndoManager_Kolt* manager = document->GetUndoManager()) manager->SetLimit(CDW_KoltWorkspaceUI::kUndoMaximum);
  return entry;
}

}  // namespace

CDW_KoltWorkspaceUI::CDW_KoltWorkspaceUI() {
  SetCutterMarginsProvider(WorkspaceCurrentCutterMargins);
  cutUI_ = std::make_unique<CDW_KoltWorkspaceCutUI>(this);
  engraveUI_ = std::make_unique<CDW_KoltEngraveUI>(static_cast<CDW_KoltEngraveUIHost*>(this));
  undoLabel_ = CDW_String(kUndoLabelText);
  redoLabel_ = CDW_String(kRedoLabelText);
  // Last: until the entry exists GetDocument answers null.
  documentEntry_ = WorkspaceTakeDocumentEntry();
  ++gWorkspaceWindowCount;
  // Text copied while the window stays in front (another program, a field) can be pasted at once.
  AddClipboardChangeHandler(this, [this] { UpdatePasteFromClipboard(); });
}

CDW_KoltWorkspaceUI::~CDW_KoltWorkspaceUI() {
  RemoveClipboardChangeHandler(this);
  // The front ends go first: a run's objects refer to the document.
  engraveUI_.reset();
  cutUI_.reset();
  objectClipboard_.Clear();
  // The window's documents end with it; the registry entry itself stays.
  if (--gWorkspaceWindowCount == 0 && documentEntry_ != nullptr)
    while (documentEntry_->DocumentCount() > 0)
      documentEntry_->RemoveDocument(documentEntry_->DocumentAt(documentEntry_->DocumentCount() - 1)->GetDocumentId());
  documentEntry_ = nullptr;
  SetCutterMarginsProvider(nullptr);
  SetMachineArtworkImporter(nullptr);
  DestroyMediaImporterRegistries();
}

void CDW_KoltWorkspaceUI::RegisterMediaImporters() {
  if (FindMediaImporterRegistry(nullptr) != nullptr) return;
  // The platform's media framework goes first, so that probing asks it first, unless turned off.
  if (TDW_MediaImporterRegistry* registry = CreateMediaImporterRegistry(nullptr))
    RegisterStillImageImporters(*registry,
                                GetAppSettings().disableQuicktime ? nullptr : new CDW_MediaImporterQuickTime);
}

bool CDW_KoltWorkspaceUI::OnInitDialog() {
  // The window's start steps that need no canvas or panel, in their order.
  InitUserFolders(GetStartupLog());
  CheckStartupMarkers();
  PrepareStart();
  InitSetupAndPresets(GetStartupLog());
  AfterSetup();
  LoadUndoLabels();
  InitMenus();
  clipboard_.RegisterFormat(kObjectFlavor, kObjectFlavorCode);
  KeepWindowRef();
  GetAppSettings().firstRun = false;
  return true;
}

bool CDW_KoltWorkspaceUI::OnActivate(bool active) {
  (void)active;
  UpdatePasteFromClipboard();
  return false;
}

TDW_KoltDocument* CDW_KoltWorkspaceUI::GetDocument() {
  return documentEntry_ != nullptr ? documentEntry_->GetCurrentDocument() : nullptr;
}

TDW_KoltPage* CDW_KoltWorkspaceUI::GetCurrentPage() {
  TDW_KoltDocument* document = GetDocument();
  return document != nullptr ? document->GetCurrentPage() : nullptr;
}

CDW_UndoManager_Kolt* CDW_KoltWorkspaceUI::GetUndoManager() {
  TDW_KoltDocument* document = GetDocument();
  return document != nullptr ? document->GetUndoManager() : nullptr;
}

CDW_KoltCutter* CDW_KoltWorkspaceUI::GetCurrentCutter() {
  TDW_CutterList* list = FindCutterList(kConfiguredCutterList);
  return list != nullptr ? list->GetCurrent() : nullptr;
}

int CDW_KoltWorkspaceUI::GetSelectionCount() {
  TDW_KoltPage* page = GetCurrentPage();
  return page != nullptr ? page->GetSelection().CountObjects(nullptr) : 0;
}

// ---- cutters ----

bool CDW_KoltWorkspaceUI::HandleCutterCommand(std::uint32_t code) {
  if (code < kFirstCutterCommand || code >= kFirstCutterCommand + std::uint32_t(cutterItemCount_)) return false;
  TDW_CutterList* list = FindCutterList(kConfiguredCutterList);
  // A cutter that is no longer listed changes nothing (SetCurrent would take null as "none").
  CDW_KoltCutter* cutter = list != nullptr ? list->GetAt(int(code - kFirstCutterCommand)) : nullptr;
  if (cutter == nullptr || !list->SetCurrent(cutter)) return true;
  cutterMenu_.UncheckAll();
  cutterMenu_.CheckItem(code, false, true);
  CurrentCutterChanged();
  return true;
}

void CDW_KoltWorkspaceUI::RebuildCutterMenu() {
  if (cutterMenu_.GetMenuRef() == nullptr) return;
  while (cutterMenu_.CountItems() > cutterFixedItems_) cutterMenu_.RemoveLastItem();
  cutterItemCount_ = 0;
  TDW_CutterList* list = FindCutterList(kConfiguredCutterList);
  if (list == nullptr) return;
  for (int i = 0; i < list->GetCount(); ++i) {
    CDW_KoltCutter* cutter = list->GetAt(i);
    CDW_String name;
    if (cutter != nullptr) cutter->GetCompanyName(name);
    cutterMenu_.AppendItem(kFirstCutterCommand + std::uint32_t(cutterItemCount_), name, 0, 0, false, false);
    ++cutterItemCount_;
  }
  CheckCurrentCutterItem();
}

void CDW_KoltWorkspaceUI::CheckCurrentCutterItem() {
  TDW_CutterList* list = FindCutterList(kConfiguredCutterList);
  for (int i = 0; i < cutterItemCount_; ++i) {
    const bool current = list != nullptr && list->GetCurrent() != nullptr && list->GetAt(i) == list->GetCurrent();
    cutterMenu_.CheckItem(std::uint32_t(cutterFixedItems_ + i), true, current);
  }
}

void CDW_KoltWorkspaceUI::CurrentCutterChanged() {
  CDW_KoltCutter* cutter = GetCurrentCutter();
  if (cutter != nullptr) {
    CDW_FilePath folder;
    if (GetCutterPrefsFolder(folder)) cutter->LoadPrefs(folder);
  }
  if (deviceMenu_.GetMenuRef() != nullptr && deviceMenu_.IndexOfCommand(FourCC("mCut")) >= 0) {
    CDW_String text(cutter != nullptr ? 1340 : 1341);
    if (cutter != nullptr) {
      CDW_String name;
      cutter->GetCompanyName(name);
      text.AppendString(name);
    }
    deviceMenu_.SetItemText(text, FourCC("mCut"), false);
  }
  TDW_KoltDocument* document = GetDocument();
  if (document != nullptr) {
    // The margins come from the current cutter through the document's margins provider.
    document->UpdateCutterOffsets();
    document->companyId = cutter != nullptr ? cutter->GetCompanyId() : 0;
  }
  RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat);
  RefreshPropertiesPanel();
}
