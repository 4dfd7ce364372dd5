/*
 * Turns a first-generation file into one new page of the current model. Read hands a callback to
 * the shared project-file reader, which passes elements to it; the callback takes cricut_data and
 * leaves the rest. ReadData then parses the legacy tree, builds design groups from it and only
 * afterwards touches the document.
 */
#include "project/CDW_KoltVrunV1.h"

#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/xml/CDW_XmlNode.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "project/VrunProjectFile.h"
#include "project/legacy/TDW_CricutData.h"

CDW_KoltVrunV1::CDW_KoltVrunV1(std::int32_t layoutVariant) : CDW_KoltVrun(layoutVariant < 0 ? 1 : layoutVariant) {}

CDW_KoltVrunV1::~CDW_KoltVrunV1() = default;

bool CDW_KoltVrunV1::Write(const CDW_FilePath&, TDW_KoltDocument*, int) {
  status_ = kStatusUnsupported;
  return false;
}

bool CDW_KoltVrunV1::Read(const CDW_FilePath& path, TDW_KoltDocument* target, int readFlags) {
  TDW_VrunReadForm form;
  form.largeFile = false;
  form.stateSnapshots = false;
  // The return value says whether the element was taken, while result says whether its data could
  // be read; a failed ReadData therefore still counts as taken.
  form.readData = [&](const std::string& name, const CDW_XmlNode& element, const CDW_KoltProjectNotes*,
                      bool& result) {
    if (name != "cricut_data") return false;
    result = ReadData(target, element);
    return true;
  };
  return ReadVrunProjectFile(*this, path, target, readFlags, form, importSuffix_);
}

bool CDW_KoltVrunV1::ReadData(TDW_KoltDocument* target, const CDW_XmlNode& element) {
  if (target == nullptr) return false;
  TDW_CricutData legacy;
  legacy.Read(element);
  // Everything is read and converted before the document changes.
  std::vector<CDW_KoltObject*> groups;
  groups.reserve(legacy.groups.size());
  for (const auto& group : legacy.groups) groups.push_back(group->BuildDesignObject());
  // Problems mark the load as damaged but do not stop it: the groups that were converted still
  // reach the page.
  const std::int32_t problems = legacy.CountProblems() + legacy.droppedGroups;
  if (problems > 0) loadContext.MarkDamaged("legacy values that could not be used were left out");
  if ((loadContext.readFlags & kVrunReadImport) == 0) target->ResetSettings();
  auto* page = new TDW_KoltPage(target);
  CDW_KoltObject* root = page->GetRoot();
  root->AppendChildrenDeferred(groups);
  // Scaling follows the attachment of the groups; a legacy length of 5.83 corresponds to 10
  // document units.
  root->Scale(kLegacyScale, kLegacyScale, kTransformStore);
  target->AddPage(page);
  return true;
}
