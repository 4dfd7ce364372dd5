/*
 * Splits objects into single-contour shapes by one of two routes that Run picks from the mode.
 * Mode 0 flattens: BreakInto walks a source recursively, puts its pieces into one folder and
 * deletes what it has broken. Other modes go through BreakInPlace and BreakText, where a folder of
 * pieces takes the object's place. Both routes make pieces with MakePiece and delete through
 * DeleteBroken, which can clear later source entries, so the loops over the sources reread each
 * entry by index.
 */
#include "shapes/CDW_KoltObjectUtilsBreakApart.h"

#include <algorithm>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

// Every outline output may use: rhinestone, lattice, shadow, line fill, pierce.
constexpr int kBreakApartAllEffects = 0x1F;
// Names, visibility, lock, fill and stroke for pieces; names, visibility and lock for folders.
constexpr int kBreakApartPieceAttributes = kAttrNames | kAttrLayerFlags | kAttrFill | kAttrStroke;
constexpr int kBreakApartFolderAttributes = kAttrNames | kAttrLayerFlags;

bool BreakApartIsBlackout(const CDW_KoltObject& object) {
  std::int32_t style = kStyleNormal;
  object.GetStyle(style);
  return style == kStyleBlackout || style == kStyleShadowBlackout;
}

// The effective outline with its inner contours marked, as the blackout rule reads them.
CDW_KoltPathList* BreakApartOutline(const CDW_KoltObject& object, bool blackout) {
  CDW_KoltPathList* list = object.GetEffectivePathList(kBreakApartAllEffects);
  if (list != nullptr && blackout && list->rolesStale != 0) list->MarkInnerPaths();
  return list;
}

}  // namespace

CDW_KoltObjectUtilsBreakApart::~CDW_KoltObjectUtilsBreakApart() = default;

bool CDW_KoltObjectUtilsBreakApart::Run(std::int32_t mode) {
  mode_ = mode;
  if (mode == 0) return BreakAllIntoFolders();
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    if (sources_[i] != nullptr) BreakInPlace(sources_[i], nullptr);
  }
  return true;
}

bool CDW_KoltObjectUtilsBreakApart::BreakAllIntoFolders() {
  if (sources_.empty()) return false;
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    CDW_KoltObject* source = sources_[i];
    // A source nested in an earlier one was deleted with it and its entry cleared.
    if (source == nullptr || source->GetKind() == kKindRoot || source->GetParent() == nullptr) continue;
    TDW_KoltPage* page = source->GetPage();
    if (page == nullptr || page->GetRoot() == nullptr) continue;
    // Made before BreakInto, which can delete source; nothing may read source after that call. The
    // folder joins the root last, even when it has stayed empty.
    CDW_KoltObject* folder = MakeBreakFolder(*source, false);
    BreakInto(source, folder);
    page->GetRoot()->AddChild(folder);
  }
  return true;
}

void CDW_KoltObjectUtilsBreakApart::BreakInto(CDW_KoltObject* object, CDW_KoltObject* folder) {
  if (object == nullptr || folder == nullptr || !object->HasVectorOutline()) return;
  CDW_KoltObject* text = nullptr;
  CDW_KoltObject* path = nullptr;
  // Tested before the child branch, because only the text of such a pair gives pieces here; the
  // path is deleted with the pair. BreakInPlace differs and breaks both.
  if (CDW_KoltObject::GetTextPathPair(object, text, path)) {
    BreakInto(text, folder);
    DeleteBroken(object);
    return;
  }
  if (object->GetChildCount() == 0) {
    const bool blackout = BreakApartIsBlackout(*object);
    const bool withTags = object->GetKind() != kKindGlyph;
    const CDW_KoltPathList* list = BreakApartOutline(*object, blackout);
    const std::vector<CDW_KoltPath*> contours = list != nullptr ? list->paths : std::vector<CDW_KoltPath*>();
    for (std::size_t i = 0; i < contours.size(); ++i) {
      // The number counts dropped contours too: if the second of three is an inner one under a
      // blackout style, the pieces are numbered (1) and (3).
      CDW_KoltObject* piece =
          MakePiece(*object, *contours[i], blackout, static_cast<int>(i) + 1, false, withTags);
      if (piece != nullptr) folder->AddChild(piece);
    }
  } else {
    // A copy, because each broken child removes itself from the live list during the loop.
    const std::vector<CDW_KoltObject*> children = object->GetChildren();
    for (CDW_KoltObject* child : children) BreakInto(child, folder);
    // What could not be broken (images and the like) is not deleted with its container.
    if (object->GetChildCount() > 0) return;
  }
  DeleteBroken(object);
}

void CDW_KoltObjectUtilsBreakApart::BreakInPlace(CDW_KoltObject* object, CDW_KoltObject* container) {
  if (object == nullptr) return;
  if (object->GetKind() == kKindText) {
    BreakText(object, container);
    return;
  }
  CDW_KoltObject* text = nullptr;
  CDW_KoltObject* path = nullptr;
  if (CDW_KoltObject::GetTextPathPair(object, text, path)) {
    CDW_KoltObject* parent = object->GetParent();
    if (parent == nullptr) return;  // nowhere to put the folder
    CDW_KoltObject* folder = MakeBreakFolder(*object, false);
    BreakInPlace(text, folder);
    BreakInPlace(path, folder);
    parent->ReplaceChild(object, folder);
    // Text and path were broken with a container and so are still inside the object; they go with
    // it here.
    DeleteBroken(object);
    return;
  }
  // Children come first, on a copy of the list: without a container a child can replace itself in
  // this object.
  const std::vector<CDW_KoltObject*> children = object->GetChildren();
  for (CDW_KoltObject* child : children) BreakInPlace(child, container);
  if (!object->HasVectorOutline()) return;
  const bool blackout = BreakApartIsBlackout(*object);
  const CDW_KoltPathList* list = BreakApartOutline(*object, blackout);
  const int count = list != nullptr ? list->PathCount() : 0;
  // In place, an object with one contour stays as it is. With a container it still needs a folder,
  // since the object will be deleted with its pair and the contour would be lost.
  if (count < 1 || (count == 1 && container == nullptr)) return;
  CDW_KoltObject* parent = object->GetParent();
  if (container == nullptr && parent == nullptr) return;
  CDW_KoltObject* folder = MakeBreakFolder(*object, true);
  const bool withTags = object->GetKind() != kKindGlyph;
  for (int i = 0; i < count; ++i) {
    CDW_KoltObject* piece =
        MakePiece(*object, *list->paths[static_cast<std::size_t>(i)], blackout, i + 1, false, withTags);
    if (piece != nullptr) folder->AddChild(piece);
  }
  if (container != nullptr) {
    container->AddChild(folder);
    return;
  }
  parent->ReplaceChild(object, folder);
  DeleteBroken(object);
}

// Works one glyph at a time, so the numbering restarts with each. A glyph of one contour puts its
// piece straight into the text's folder; one of two contours gets a sub-folder with pieces (1) and
// (2). Children that are not glyphs are skipped, and a glyph without contours adds nothing.
void CDW_KoltObjectUtilsBreakApart::BreakText(CDW_KoltObject* text, CDW_KoltObject* container) {
  if (text == nullptr || !text->HasVectorOutline()) return;
  CDW_KoltObject* parent = text->GetParent();
  if (container == nullptr && parent == nullptr) return;  // nowhere to put the folder
  CDW_KoltObject* folder = MakeBreakFolder(*text, true);
  const bool textBlackout = BreakApartIsBlackout(*text);
  for (CDW_KoltObject* glyph : text->GetChildren()) {
    if (glyph == nullptr || glyph->GetKind() != kKindGlyph) continue;
    // A blackout style on the text applies to all its glyphs, whatever style they have themselves.
    const bool blackout = textBlackout || BreakApartIsBlackout(*glyph);
    const CDW_KoltPathList* list = BreakApartOutline(*glyph, blackout);
    const int count = list != nullptr ? list->PathCount() : 0;
    if (count == 0) continue;
    CDW_KoltObject* target = folder;
    if (count > 1) target = MakeBreakFolder(*text, true);
    for (int i = 0; i < count; ++i) {
      // Here a dropped inner contour still gives a piece, an empty one.
      target->AddChild(
          MakePiece(*text, *list->paths[static_cast<std::size_t>(i)], blackout, i + 1, true, false));
    }
    if (target != folder) folder->AddChild(target);
  }
  if (container != nullptr) {
    container->AddChild(folder);
    return;
  }
  parent->ReplaceChild(text, folder);
  DeleteBroken(text);
}

CDW_KoltObject* CDW_KoltObjectUtilsBreakApart::MakePiece(const CDW_KoltObject& attributeSource,
                                                         const CDW_KoltPath& contour, bool blackout,
                                                         int number, bool keepEmpty, bool withTags) {
  int cloneFlags = CDW_KoltPath::kCloneResetLocal;
  if (blackout) cloneFlags |= CDW_KoltPath::kCloneSkipInner;
  CDW_KoltPath* copy = contour.Clone(cloneFlags);
  // Under kCloneSkipInner an inner contour gives no copy; keepEmpty then turns it into a shape
  // without contours.
  if (copy == nullptr && !keepEmpty) return nullptr;
  auto* piece = new CDW_KoltObjectShape();
  CDW_KoltPathList* list = piece->GetPathList();
  if (copy != nullptr) {
    list->AppendPath(copy);
    if (blackout) list->RemoveDuplicatePaths();
  }
  list->UpdateBounds();
  attributeSource.CopyAttributesTo(*piece, kBreakApartPieceAttributes);
  const std::string name = attributeSource.GetName().ToStdString() + " (" + std::to_string(number) + ")";
  // Set after the attribute copy, which brings the plain name along and would overwrite the
  // numbered one.
  piece->SetName(CDW_String(name.c_str()));
  if (withTags) piece->SetTags(attributeSource.GetTags());
  return piece;
}

CDW_KoltObject* CDW_KoltObjectUtilsBreakApart::MakeBreakFolder(const CDW_KoltObject& source, bool suffix) {
  auto* folder = new CDW_KoltObjectGroupFolder();
  source.CopyAttributesTo(*folder, kBreakApartFolderAttributes);
  if (suffix) {
    const std::string name = source.GetName().ToStdString() + " <break>";
    folder->SetName(CDW_String(name.c_str()));
  }
  return folder;
}

// The order matters: list entries are cleared while the subtree still exists, then the object
// leaves its parent, and only then is it deleted. A root is left alone. The parent test covers an
// object that is already detached, as it may be after ReplaceChild.
void CDW_KoltObjectUtilsBreakApart::DeleteBroken(CDW_KoltObject* object) {
  if (object == nullptr || object->GetKind() == kKindRoot) return;
  // Whatever is still inside goes with the object: its list entries must not be used afterwards.
  ForgetSubtree(object, {&sources_, &leaves_});
  if (object->GetParent() != nullptr) object->RemoveFromParent();
  object->DeleteSelf();
}
