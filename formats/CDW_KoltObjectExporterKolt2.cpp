#include "formats/CDW_KoltObjectExporterKolt2.h"

#include <algorithm>
#include <vector>

#include "devices/drivers/TDW_KoltOutputSet.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "platform/Notifications.h"
#include "project/CDW_KoltProcess.h"
#include "project/CDW_KoltVrun.h"
#include "project/Version2PageForm.h"

namespace {

// The outline a text on a path follows holds the text's guide, which keeps it out of the cuttable
// objects; the older program gets it all the same, before its text, or the text arrives
// following nothing.
void Kolt2AddFollowedOutlines(CDW_KoltObject* object, std::vector<CDW_KoltObject*>& objects) {
  if (object == nullptr || !object->IsVisible()) return;
  CDW_KoltObject* text = nullptr;
  CDW_KoltObject* path = nullptr;
  if (object->GetChildCount() == 2 && CDW_KoltObject::GetTextPathPair(object, text, path) && path != nullptr &&
      path->GetPathGuide() != nullptr && path->IsVisible()) {
    std::int32_t type = kCutDrawCut;
    path->GetCutDrawType(type);
    if (type == kCutDrawPrintCutCut || type == kCutDrawPrintCutPrint) return;
    if (std::find(objects.begin(), objects.end(), path) != objects.end()) return;
    // The text arrives as itself or as its glyphs.
    auto ofText = [text](const CDW_KoltObject* candidate) {
      for (; candidate != nullptr; candidate = candidate->GetParent())
        if (candidate == text) return true;
      return false;
    };
    objects.insert(std::find_if(objects.begin(), objects.end(), ofText), path);
    return;
  }
  for (CDW_KoltObject* child : object->GetChildren()) Kolt2AddFollowedOutlines(child, objects);
}

}  // namespace

bool CDW_KoltObjectExporterKolt2::Export(TDW_KoltDocument* document, TDW_KoltPage* page, const CDW_FilePath& path,
                                         TDW_ExportOptions* options) {
  (void)options;  // nothing of the version-2 file depends on the options
  missingSteps_ = 0;
  if (document == nullptr || page == nullptr) return false;

  // The older program gets the geometry as drawn: welded and dashed as for output, but objects
  // reaching past the mat stay whole.
  TDW_KoltOutputSet set;
  set.AddCuttableObjects(page);
  TDW_KoltOutputArea area;
  area.crop = false;
  if (!set.Build(area)) {
    // An unprepared page would arrive with objects missing.
    missingSteps_ = set.GetMissingSteps();
    return false;
  }
  std::vector<CDW_KoltObject*> objects;
  CollectOutputObjects(set, objects, 2);
  Kolt2AddFollowedOutlines(page->GetRoot(), objects);

  CDW_KoltVrun format;
  return WriteVersion2PageFile(format, path, document, page, objects);
}

namespace {

// The folder item, created when missing; false when it cannot be made or is no folder.
bool Kolt2EnsureFolder(CDW_FilePath& folder, const char* name, const CDW_FilePath& parent) {
  folder.SetToFolderItem(name, parent);
  if (!folder.CheckExists()) folder.CreateFolder();
  return folder.IsFolder();
}

}  // namespace

bool PrepareHandOver(CDW_FilePath& importFolder, CDW_KoltHandOverHost& host) {
  CDW_KoltProcessList programs;
  FindPrograms(programs, KoltProgramFlag(kKoltProgramVersion2));
  const bool running = !programs.empty();
  ClearProcessList(programs);
  if (!running) {
    host.ShowHandOverAlert(kHandOverAlertTitleText, kHandOverNotRunningText);
    return false;
  }

  // Start-up makes these folders too; a hand-over must not depend on it having done so.
  CDW_FilePath support;
  CDW_FilePath maker;
  if (!support.SetToApplicationSupport(2) || !Kolt2EnsureFolder(maker, kHandOverMakerFolder, support) ||
      !Kolt2EnsureFolder(importFolder, kHandOverImportFolder, maker)) {
    host.ShowHandOverAlert(kHandOverAlertTitleText, kHandOverFolderFailedText);
    return false;
  }
  return true;
}

bool SendPageToVersion2(CDW_FilePath& importFolder, CDW_KoltHandOverHost& host) {
  if (!PrepareHandOver(importFolder, host)) return false;
  TDW_KoltDocument* document = host.GetHandOverDocument();
  TDW_KoltPage* page = document != nullptr ? document->GetCurrentPage() : nullptr;
  if (page == nullptr) return false;

  CDW_FilePath file;
  file.SetToFolderItem(kHandOverFileName, importFolder);
  CDW_KoltObjectExporterKolt2 exporter;
  TDW_ExportOptions options;
  if (!exporter.Export(document, page, file, &options)) {
    host.ShowHandOverAlert(kHandOverAlertTitleText,
                           exporter.GetMissingSteps() != 0 ? kHandOverNotPreparedText : kHandOverWriteFailedText);
    return false;
  }
  if (notify_post(kHandOverNotification) != kNotifyStatusOk) {
    // The file stays for the older program to find on its own.
    host.ShowHandOverAlert(kHandOverAlertTitleText, kHandOverPostFailedText);
    return false;
  }
  return true;
}
