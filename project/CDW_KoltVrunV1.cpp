#include "project/CDW_KoltVrunV1.h"

#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlReader.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "project/VrunXml.h"
#include "project/legacy/TDW_CricutData.h"

CDW_KoltVrunV1::CDW_KoltVrunV1(std::int32_t layoutVariant) : CDW_KoltVrun(layoutVariant < 0 ? 1 : layoutVariant) {}

CDW_KoltVrunV1::~CDW_KoltVrunV1() = default;

bool CDW_KoltVrunV1::Write(const CDW_FilePath&, TDW_KoltDocument*, int) {
  status_ = kStatusUnsupported;
  return false;
}

bool CDW_KoltVrunV1::Read(const CDW_FilePath& path, TDW_KoltDocument* target, int readFlags) {
  status_ = kStatusOk;
  if ((readFlags & kVrunOpenImport) != 0) {
    loadContext.readFlags |= kVrunReadImport;
    if ((readFlags & kVrunOpenReplaceEmpty) != 0) loadContext.readFlags |= kVrunReadReplaceEmpty;
  }
  if ((readFlags & kVrunOpenAppendPages) != 0) loadContext.readFlags |= kVrunReadAppendPages;
  if ((readFlags & kVrunOpenState) != 0) loadContext.readFlags |= kVrunReadState;
  if (target == nullptr) {
    status_ = kStatusRefused;
    return false;
  }
  document = target;
  CDW_XmlReader reader;
  CDW_XmlNode root;
  if (!reader.LoadFile(path) || !reader.GetRoot(root)) {
    status_ = kStatusNotXml;
    return false;
  }
  if ((readFlags & kVrunOpenImport) != 0) {
    CDW_String suffix;
    suffix.Format(" (%s)", path.GetFileNameText(true).c_str());
    importSuffix_ = suffix.GetText();
  }
  bool found = false;
  bool result = false;
  vrunxml::ForEachChild(root, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name != "koltwerk") return true;
    CDW_XmlAttributes attributes;
    child.GetAttributes(attributes);
    loadContext.versionMajor = 0;
    loadContext.versionMinor = 0;
    vrunxml::GetInt(attributes, "version_major", loadContext.versionMajor);
    vrunxml::GetInt(attributes, "version_minor", loadContext.versionMinor);
    vrunxml::ForEachChild(child, [&](const std::string& inner, const CDW_XmlNode& element) {
      if (inner != "cricut_data") return true;
      result = ReadData(target, element);
      found = true;
      return false;
    });
    return !found;
  });
  if (!found) {
    // A project root without the data of its generation holds no design: not a successful open.
    status_ = kStatusNoData;
    return false;
  }
  return result;
}

bool CDW_KoltVrunV1::ReadData(TDW_KoltDocument* target, const CDW_XmlNode& element) {
  if (target == nullptr) return false;
  TDW_CricutData legacy;
  legacy.Read(element);
  // Everything is read and converted before the document changes.
  std::vector<CDW_KoltObject*> groups;
  groups.reserve(legacy.groups.size());
  for (const auto& group : legacy.groups) groups.push_back(group->BuildDesignObject());
  const std::int32_t problems = legacy.CountProblems() + legacy.droppedGroups;
  if (problems > 0) loadContext.MarkDamaged("legacy values that could not be used were left out");
  if ((loadContext.readFlags & kVrunReadImport) == 0) target->ResetSettings();
  auto* page = new TDW_KoltPage(target);
  CDW_KoltObject* root = page->GetRoot();
  root->AppendChildrenDeferred(groups);
  root->Scale(kLegacyScale, kLegacyScale, kTransformStore);
  target->AddPage(page);
  return true;
}
