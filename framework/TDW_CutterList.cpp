#include "framework/TDW_CutterList.h"

#include <memory>

#include "base/CDW_FilePath.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlNodeList.h"
#include "base/xml/CDW_XmlReader.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "framework/InstallerFiles.h"

namespace {

std::vector<std::unique_ptr<TDW_CutterList>>& Lists() {
  static std::vector<std::unique_ptr<TDW_CutterList>> lists;
  return lists;
}

TDW_DefaultCuttersHook gDefaults = nullptr;
TDW_CutterListReaderHook gReader = nullptr;

}  // namespace

TDW_CutterList* CreateCutterList(std::int32_t id) {
  if (FindCutterList(id)) return nullptr;
  auto list = std::make_unique<TDW_CutterList>();
  list->id = id;
  Lists().push_back(std::move(list));
  return Lists().back().get();
}

TDW_CutterList* FindCutterList(std::int32_t id) {
  for (auto& list : Lists())
    if (list->id == id) return list.get();
  return nullptr;
}

void ClearCutterList(TDW_CutterList* list, bool deleteCutters) {
  if (!list) return;
  list->current = nullptr;
  if (deleteCutters)
    for (CDW_KoltCutter* cutter : list->cutters) delete cutter;
  list->cutters.clear();
}

void FreeCutterLists() { Lists().clear(); }

void SetCutterListHooks(TDW_DefaultCuttersHook defaults, TDW_CutterListReaderHook reader) {
  gDefaults = defaults;
  gReader = reader;
}

void AddDefaultCutters(TDW_CutterList* list) {
  if (list && gDefaults) gDefaults(*list, GetInstallerKind());
}

bool ImportCutterListFile(TDW_CutterList* list, const CDW_FilePath& path) {
  if (!list || !path.Exists() || !gReader) return false;
  CDW_XmlReader reader;
  CDW_XmlNode root;
  CDW_XmlNodeList children;
  if (!reader.LoadFile(path) || !reader.GetRoot(root)) return false;
  bool read = false;
  if (root.GetChildren(children)) {
    for (int i = 0; i < children.GetCount(); ++i) {
      CDW_XmlNode child;
      CDW_String name;
      if (children.GetAt(i, child) && child.GetName(name) && name.EqualsText("cutters", true)) {
        read = gReader(*list, child);
        break;
      }
    }
  }
  CDW_FilePath file(path);
  file.DeleteFile(false);
  return read;
}
