#include "workspace/window/CDW_KoltWorkspaceUI.h"

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "cutting/ui/CDW_KoltCutUI.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "document/TDW_KoltDocument.h"
#include "engrave/pens/TDW_PenLibrary.h"
#include "engrave/ui/CDW_KoltEngraveUI.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "framework/TDW_AppData.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_CutterList.h"
#include "printcut/ui/CDW_KoltControlCutPreview_Cutter.h"
#include "printcut/ui/CDW_KoltCutColorJobDialog.h"
#include "raster/importers/CDW_MediaImporterQuickTime.h"
#include "raster/importers/TDW_MediaImporterRegistry.h"
#include "windowing/Menus.h"

namespace {

// The document's cutting area follows the unreachable margins of the current cutter.
bool WorkspaceCurrentCutterMargins(double margins[4]) {
  const CDW_KoltCutter* cutter = CDW_KoltWorkspaceUI::GetCurrentCutter();
  if (cutter == nullptr) return false;
  for (int i = 0; i < 4; ++i) margins[i] = cutter->outputMargins[i];
  return true;
}

// The pen library: the sets that come with the program, then the user's own.
void WorkspaceImportPens() {
  CDW_FilePath resources, builtIn, user;
  if (resources.SetToResourcesFolder()) builtIn.SetToFolderItem("Pens", resources);
  if (const TDW_AppData* data = GetCurrentAppData()) user = data->paths[kAppFolderPens];
  ImportPens(builtIn, user);
}

// The machine pictures of the cut and engrave previews are SVG artwork read from memory.
CDW_KoltObject* WorkspaceImportMachineArtwork(const unsigned char* data, std::size_t size, std::uint32_t flags) {
  CDW_KoltObjectImporterSvg importer;
  return importer.ImportFromMemory(reinterpret_cast<const char*>(data), size, flags);
}

}  // namespace

CDW_KoltWorkspaceUI::CDW_KoltWorkspaceUI() {
  SetCutterMarginsProvider(WorkspaceCurrentCutterMargins);
  cutUI_ = std::make_unique<CDW_KoltCutUI>(static_cast<CDW_KoltCutHost*>(this));
  engraveUI_ = std::make_unique<CDW_KoltEngraveUI>(static_cast<CDW_KoltEngraveUIHost*>(this));
  // Last: until the document exists GetDocument answers null.
  document_ = std::make_unique<TDW_KoltDocument>();
}

CDW_KoltWorkspaceUI::~CDW_KoltWorkspaceUI() {
  ClearPreviewObjects(true);
  engraveUI_.reset();
  cutUI_.reset();
  document_.reset();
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
  if (!CDW_KoltMainWindow::OnInitDialog()) return false;
  RegisterMediaImporters();
  WorkspaceImportPens();
  // Colour jobs of a run show with their preview.
  InstallCutColorJobDialog();
  SetMachineArtworkImporter(WorkspaceImportMachineArtwork);
  LoadMenus();
  RebuildCutterMenu();
  CurrentCutterChanged();
  return true;
}

bool CDW_KoltWorkspaceUI::OnCommand(std::uint32_t id, EventRef* event) {
  if (HandleCutterCommand(id)) return true;
  switch (id) {
    case FourCC("mMgC"):
      ShowCutterManager();
      return true;
    case FourCC("mCut"):
      SendToEngraver();
      return true;
    case FourCC("mP2c"):
      StartCutJob(kCutModePrintAndCut);
      return true;
    case FourCC("mClz"):
      StartCutJob(kCutModeByColor);
      return true;
    case FourCC("mCtS"):
      StartCutJob(kCutModeSettings);
      return true;
    case FourCC("mClb"):
      CalibrateCutter();
      return true;
    case FourCC("mClo"):
      CalibrateOrigin();
      return true;
    case FourCC("mTbm"):
      ShowAutotrace();
      return true;
    case FourCC("mIbw"):
      ShowImageFx(1);
      return true;
    case FourCC("mIbr"):
      ShowImageFx(2);
      return true;
    case FourCC("mIgr"):
      ShowImageFx(3);
      return true;
    case FourCC("mIhf"):
      ShowImageFx(4);
      return true;
    case FourCC("mIsp"):
      return true;
    default:
      return CDW_KoltMainWindow::OnCommand(id, event);
  }
}

TDW_KoltDocument* CDW_KoltWorkspaceUI::GetDocument() { return document_.get(); }

TDW_KoltPage* CDW_KoltWorkspaceUI::GetCurrentPage() {
  return document_ ? document_->GetCurrentPage() : nullptr;
}

CDW_KoltCutter* CDW_KoltWorkspaceUI::GetCurrentCutter() {
  TDW_CutterList* list = FindCutterList(kConfiguredCutterList);
  return list != nullptr ? list->GetCurrent() : nullptr;
}

bool CDW_KoltWorkspaceUI::LoadMenus() {
  MenuRef device = GetMenuHandle(kDeviceMenuId);
  MenuRef cutters = GetMenuHandle(kCutterMenuId);
  if (device != nullptr) deviceMenu_.AttachMenuRef(device);
  if (cutters != nullptr) cutterMenu_.AttachMenuRef(cutters);
  cutterFixedItems_ = cutterMenu_.CountItems();
  cutterItemCount_ = 0;
  return device != nullptr && cutters != nullptr;
}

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
  if (document_ == nullptr) return;
  // The margins come from the current cutter through the document's margins provider.
  document_->UpdateCutterOffsets();
  document_->companyId = cutter != nullptr ? cutter->GetCompanyId() : 0;
}
