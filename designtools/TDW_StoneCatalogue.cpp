/*
 * Keeps a process-wide list of stone catalogues, each filled from the SVG files of a folder.
 * LoadFolder imports each file, reduces it to a single object where it can, and hands that object
 * to AddStone, whose stone then owns it. Lookups return plain pointers into this storage, which
 * ClearStoneCatalogues makes invalid all at once.
 */
#include "designtools/TDW_StoneCatalogue.h"

#include <algorithm>
#include <string>

#include "base/FilePathList.h"
#include "document/CDW_KoltObject.h"
#include "document/ObjectDrawing.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"

namespace {
std::vector<std::unique_ptr<TDW_StoneCatalogue>>& StoneCatalogueRegistry() {
  static std::vector<std::unique_ptr<TDW_StoneCatalogue>> catalogues;
  return catalogues;
}

bool StoneCatalogueIsSvg(const CDW_FilePath& item) {
  std::string extension = item.GetExtensionText(false);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return extension == "svg";
}
}  // namespace

TDW_Stone::~TDW_Stone() {
  // Stones are not copyable, so the object is deleted once.
  if (object_ != nullptr) object_->DeleteSelf();
}

CDW_String TDW_Stone::GetName() const { return object_ != nullptr ? object_->GetName() : CDW_String(""); }

bool TDW_StoneCatalogue::LoadFolder(const CDW_FilePath& folder) {
  FilePathList items;
  if (!folder.ListFolder(items)) return true;
  for (int i = 0; i < items.GetCount(); ++i) {
    const CDW_FilePath* item = GetFilePathListItem(items, i);
    if (item == nullptr || !StoneCatalogueIsSvg(*item)) continue;
    CDW_KoltObjectImporterSvg importer;
    CDW_KoltObject* group = importer.Import(*item, 0);
    if (group == nullptr) continue;
    // A group around a single object is dropped. Its matrix must go into the child first, or the
    // child would lose that placement; the child must be detached and named before the group it
    // came from is deleted.
    if (group->GetChildCount() == 1) {
      group->PushMatrixToChildren();
      CDW_KoltObject* child = group->ChildAt(0);
      group->RemoveChild(child, false, nullptr);
      child->SetName(group->GetLibraryName());
      group->DeleteSelf();
      AddStone(child);
    } else {
      AddStone(group);
    }
  }
  return true;
}

const TDW_Stone* TDW_StoneCatalogue::AddStone(CDW_KoltObject* object) {
  if (object == nullptr) return nullptr;
  // The vector holds pointers to stones, so growing it moves no stone and pointers handed out
  // earlier stay valid.
  stones_.push_back(std::make_unique<TDW_Stone>(object));
  return stones_.back().get();
}

const TDW_Stone* TDW_StoneCatalogue::GetStone(int index) const {
  if (index < 0 || index >= GetStoneCount()) return nullptr;
  return stones_[static_cast<std::size_t>(index)].get();
}

// With duplicate names the stone added first wins.
const TDW_Stone* TDW_StoneCatalogue::FindStoneByName(const CDW_String& name) const {
  for (const auto& stone : stones_) {
    if (stone->GetObject() != nullptr && stone->GetObject()->GetName().Equals(name, true)) return stone.get();
  }
  return nullptr;
}

TDW_StoneCatalogue* CreateStoneCatalogue(std::int32_t id) {
  // Ids stay unique because this is checked before each insertion; a caller wanting the existing
  // catalogue uses FindStoneCatalogue.
  if (FindStoneCatalogue(id) != nullptr) return nullptr;
  auto& catalogues = StoneCatalogueRegistry();
  catalogues.push_back(std::make_unique<TDW_StoneCatalogue>(id));
  return catalogues.back().get();
}

TDW_StoneCatalogue* FindStoneCatalogue(std::int32_t id) {
  for (const auto& catalogue : StoneCatalogueRegistry()) {
    if (catalogue->GetId() == id) return catalogue.get();
  }
  return nullptr;
}

void ClearStoneCatalogues() { StoneCatalogueRegistry().clear(); }

void DrawStone(const TDW_Stone* stone, CDW_DrawContext& context, const TDW_Rect& rect) {
  if (stone == nullptr || stone->GetObject() == nullptr) return;
  // Children are drawn as well, since a file with several shapes stays a group.
  DrawInRect(*stone->GetObject(), context, rect, kDrawFill | kDrawChildren, 0, 0);
}
