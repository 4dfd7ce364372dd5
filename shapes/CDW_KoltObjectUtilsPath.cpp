#include "shapes/CDW_KoltObjectUtilsPath.h"

#include <algorithm>
#include <unordered_set>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltPageGrouping.h"
#include "document/TDW_KoltPageTextServices.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

// Rhinestone, lattice, shadow, line fill and pierce: every outline output may use.
constexpr int kUtilsPathAllEffects = 0x1F;
// Names, visibility and lock (containers); with fill and stroke (shapes).
constexpr int kUtilsPathContainerAttributes = kAttrNames | kAttrLayerFlags;
constexpr int kUtilsPathShapeAttributes = kAttrNames | kAttrLayerFlags | kAttrFill | kAttrStroke;
// The text layouts that are converted to glyph shapes when ungrouped instead of split.
constexpr int kUtilsPathLayoutAlongPath = 2;
constexpr int kUtilsPathLayoutArched = 3;

bool UtilsPathIsBlackout(const CDW_KoltObject& object) {
  std::int32_t style = kStyleNormal;
  object.GetStyle(style);
  return style == kStyleBlackout || style == kStyleShadowBlackout;
}

// Appends copies of the object's effective outline to the shape, the points becoming local
// points; the blackout styles leave out the contours that lie inside others.
void UtilsPathAppendOutline(const CDW_KoltObject& object, CDW_KoltObject& shape, bool replace) {
  CDW_KoltPathList* list = object.GetEffectivePathList(kUtilsPathAllEffects);
  if (list == nullptr) return;
  const bool blackout = UtilsPathIsBlackout(object);
  // The copies read the inner marks of the source; they must be current.
  if (blackout && list->rolesStale != 0) list->MarkInnerPaths();
  int flags = CDW_KoltPathList::kCopyResetLocal;
  if (blackout) flags |= CDW_KoltPathList::kCopySkipInner;
  if (replace) {
    shape.ReplacePaths(list, flags);
  } else {
    shape.GetPathList()->AppendCopiesOf(list, flags);
  }
  shape.GetPathList()->UpdateBounds();
}

}  // namespace

CDW_KoltObjectUtilsPath::~CDW_KoltObjectUtilsPath() = default;

CDW_KoltObjectUtilsPath& CDW_KoltObjectUtilsPath::Reset() {
  CDW_KoltObjectUtilsBase::Reset();
  results_.clear();
  return *this;
}

bool CDW_KoltObjectUtilsPath::Run(std::int32_t mode) {
  results_.clear();
  // Group matrices go into the leaves first, so that outlines taken as local points stay put.
  std::unordered_set<CDW_KoltObject*> refreshed;
  for (CDW_KoltObject* source : sources_) {
    if (source == nullptr) continue;
    CDW_KoltObject* top = source->GetTopLevelAncestor();
    if (top == nullptr) top = source;
    if (refreshed.insert(top).second) top->RefreshTransform(kTransformKeepPoints);
  }
  // Entries are cleared while converting when an earlier source held them.
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    if (sources_[i] != nullptr) ConvertObject(sources_[i], mode);
  }
  std::erase(results_, nullptr);
  return !results_.empty();
}

void CDW_KoltObjectUtilsPath::ConvertObject(CDW_KoltObject* object, std::int32_t mode) {
  if (object == nullptr) return;
  CDW_KoltObject* text = nullptr;
  CDW_KoltObject* path = nullptr;
  if (object->GetKind() == kKindGroupPath && CDW_KoltObject::GetTextPathPair(object, text, path)) {
    CDW_KoltObject* parent = object->GetParent();
    if (parent == nullptr || parent->IndexOfChild(object) < 0) return;
    // The guide path goes with the group path.
    ReplaceConverted(object, TextToShapes(*text, mode));
    return;
  }
  const std::vector<CDW_KoltObject*> children = object->GetChildren();
  for (CDW_KoltObject* child : children) ConvertObject(child, mode);

  CDW_KoltObject* parent = object->GetParent();
  if (parent == nullptr || parent->IndexOfChild(object) < 0) return;
  CDW_KoltObject* replacement = nullptr;
  switch (object->GetKind()) {
    case kKindGroup:
    case kKindFolder:
      if (object->GetKind() == kKindGroup) {
        replacement = new CDW_KoltObjectGroup();
      } else {
        replacement = new CDW_KoltObjectGroupFolder();
      }
      object->CopyAttributesTo(*replacement, kUtilsPathContainerAttributes);
      kolt_grouping::MoveChildren(*object, *replacement);
      break;
    case kKindShape:
      replacement = ShapeCopyOf(*object);
      // A shape read from a file may hold objects; they are not lost with it.
      kolt_grouping::MoveChildren(*object, *replacement);
      break;
    case kKindText:
      replacement = TextToShapes(*object, mode);
      break;
    default:
      return;  // images and every other kind stay as they are
  }
  ReplaceConverted(object, replacement);
}

CDW_KoltObject* CDW_KoltObjectUtilsPath::ShapeCopyOf(const CDW_KoltObject& object) {
  auto* shape = new CDW_KoltObjectShape();
  shape->MergeTagsFrom(object);
  UtilsPathAppendOutline(object, *shape, true);
  object.CopyAttributesTo(*shape, kUtilsPathShapeAttributes);
  return shape;
}

CDW_KoltObject* CDW_KoltObjectUtilsPath::TextToShapes(const CDW_KoltObject& text, std::int32_t mode) {
  CDW_KoltObject* container = nullptr;
  if ((mode & kModeTextAsFolder) != 0) {
    container = new CDW_KoltObjectGroupFolder();
  } else {
    container = new CDW_KoltObjectGroup();
  }
  text.CopyAttributesTo(*container, kUtilsPathContainerAttributes);
  for (const CDW_KoltObject* glyph : text.GetChildren()) {
    if (glyph == nullptr || glyph->GetKind() != kKindGlyph) continue;
    auto* shape = new CDW_KoltObjectShape();
    shape->MergeTagsFrom(*glyph);
    UtilsPathAppendOutline(*glyph, *shape, false);
    text.CopyAttributesTo(*shape, kAttrFill | kAttrStroke);
    container->AddChild(shape);
  }
  return container;
}

CDW_KoltObject* CDW_KoltObjectUtilsPath::GroupObjects(const std::vector<CDW_KoltObject*>& objects, bool asGroupPath) {
  return kolt_grouping::GroupObjects(objects, asGroupPath);
}

bool CDW_KoltObjectUtilsPath::UngroupObjects(const std::vector<CDW_KoltObject*>& objects) {
  // Texts reach BreakApartText through the text services' breakApart.
  if (TextServices().breakApart == nullptr) RegisterPathConversionServices();
  return kolt_grouping::UngroupObjects(objects);
}

bool CDW_KoltObjectUtilsPath::BreakApartText(CDW_KoltObject* text) {
  if (text == nullptr || text->GetKind() != kKindText) return false;
  CDW_KoltObject* parent = text->GetParent();
  if (parent == nullptr || parent->IndexOfChild(text) < 0) return false;
  const int layout = TextLayoutOf(text);
  if (layout == kUtilsPathLayoutAlongPath || layout == kUtilsPathLayoutArched) {
    CDW_KoltObjectUtilsPath utility;
    utility.ConvertObject(text, kModeTextAsFolder);
    return !utility.GetResults().empty();
  }
  if (!SplitTextIntoFolder(text)) return false;
  parent->RemoveChild(text, true, nullptr);
  return true;
}

bool CDW_KoltObjectUtilsPath::SplitTextIntoFolder(CDW_KoltObject* text) {
  if (text == nullptr || text->GetKind() != kKindText) return false;
  CDW_KoltObject* parent = text->GetParent();
  if (parent == nullptr) return false;
  const TDW_TextServices& services = TextServices();
  if (services.insertGlyph == nullptr || services.glyphAdvance == nullptr) return false;
  const int layout = TextLayoutOf(text);
  if (layout != 0 && layout != 1) return false;

  const std::vector<CDW_KoltObject*> glyphs = text->GetChildren();
  auto* folder = new CDW_KoltObjectGroupFolder();
  folder->SetName("<Text Folder>");
  parent->AddChild(folder);
  bool weld = false;
  if (text->GetWeld(weld) != 0) weld = false;
  const std::uint32_t layerColor = text->GetLayerColor();
  double advance = 0;
  for (CDW_KoltObject* glyph : glyphs) {
    // Detaching carries the text's and its ancestors' matrices into the glyph, so the glyph keeps
    // its place on the page in a text with an identity matrix.
    text->RemoveChild(glyph, false, nullptr);
    const double dx = layout == 0 ? advance : 0.0;
    const double dy = layout == 0 ? 0.0 : advance;
    CDW_KoltObject* piece = text->NewSameKind();
    piece->SetLayerColorRecursive(layerColor);
    if (services.copyGuidePoint != nullptr) services.copyGuidePoint(text, piece);
    piece->SetWeld(weld);
    glyph->Translate(-dx, -dy, kTransformStore);
    if (!services.insertGlyph(piece, glyph)) {
      // Not a glyph the text takes: it stays on the page, in the folder, where it was.
      piece->DeleteSelf();
      glyph->Translate(dx, dy, kTransformStore);
      folder->AddChild(glyph);
      continue;
    }
    piece->Translate(dx, dy, kTransformStore);
    folder->AddChild(piece);
    advance += services.glyphAdvance(glyph);
  }
  return true;
}

bool CDW_KoltObjectUtilsPath::ReplaceConverted(CDW_KoltObject* object, CDW_KoltObject* replacement) {
  if (replacement == nullptr) return false;
  CDW_KoltObject* parent = object->GetParent();
  if (parent == nullptr || !parent->ReplaceChild(object, replacement)) {
    replacement->DeleteSelf();
    return false;
  }
  results_.push_back(replacement);
  ForgetSubtree(object, {&sources_, &leaves_, &results_});
  object->DeleteSelf();
  return true;
}

void RegisterPathConversionServices() {
  TDW_TextServices services = TextServices();
  services.breakApart = &CDW_KoltObjectUtilsPath::BreakApartText;
  SetTextServices(services);
}
