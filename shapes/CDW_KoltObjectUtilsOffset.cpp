#include "shapes/CDW_KoltObjectUtilsOffset.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/ClipperOperations.h"
#include "shapes/ClipperOperationsSupport.h"
#include "shapes/TDW_ClipperOptions.h"

namespace {

constexpr std::uint32_t kOffsetResultStroke = 0xFF000000u;  // black, opaque
constexpr std::uint32_t kOffsetUnitedGrey = 0xFF888888u;
// Names, visibility and lock: what the text hands to the group that replaces it.
constexpr int kOffsetTextToGroupAttributes = kAttrNames | kAttrLayerFlags;
constexpr int kOffsetAllAttributes = 0xFFFF;

bool OffsetIsInside(const CDW_KoltObject* object, const CDW_KoltObject* ancestor) {
  for (const CDW_KoltObject* a = object; a != nullptr; a = a->GetParent()) {
    if (a == ancestor) return true;
  }
  return false;
}

bool OffsetHasContours(const CDW_KoltObjectShape* shape) {
  return shape != nullptr && shape->GetPathList()->PathCount() > 0;
}

// A glyph is replaced with its text only when the text can be replaced in its parent; any other
// glyph is offset like an ordinary object.
CDW_KoltObject* OffsetTextOfGlyph(const CDW_KoltObject* object) {
  if (object == nullptr || object->GetKind() != kKindGlyph) return nullptr;
  CDW_KoltObject* text = object->GetParent();
  if (text == nullptr || text->GetKind() != kKindText || text->GetParent() == nullptr) return nullptr;
  return text;
}

// The list's contours replaced by copies of the source's, their current points made the stored ones.
void OffsetReplaceContours(CDW_KoltPathList& list, const CDW_KoltPathList& source) {
  list.Clear();
  list.AppendCopiesOf(&source, CDW_KoltPathList::kCopyResetLocal);
  list.UpdateBounds();
}

// Whether any point is a vertex of the paths more than once (contours touching at a point).
bool OffsetHasRepeatedVertex(const ClipperLib::Paths& paths) {
  struct PointHash {
    std::size_t operator()(const ClipperLib::IntPoint& p) const {
      return std::hash<ClipperLib::cInt>()(p.X) * 31u + std::hash<ClipperLib::cInt>()(p.Y);
    }
  };
  std::unordered_set<ClipperLib::IntPoint, PointHash> seen;
  for (const ClipperLib::Path& path : paths)
    for (const ClipperLib::IntPoint& p : path)
      if (!seen.insert(p).second) return true;
  return false;
}

// The even-odd region of closed contours with holes wound against their outer contours, as the
// offset engine needs them. Clipper's strictly simple pass costs quadratic time on long spiky
// outlines; a region that came out as one contour touching itself nowhere does without it.
bool OffsetEvenOddRegion(ClipperLib::Paths& paths) {
  if (paths.empty()) return true;
  try {
    ClipperLib::Clipper clipper;
    if (!kolt_clipper::AddPathsSafely(clipper, paths, ClipperLib::ptSubject, true)) return false;
    ClipperLib::Paths region;
    if (!clipper.Execute(ClipperLib::ctUnion, region, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd))
      return false;
    if (region.size() > 1 || OffsetHasRepeatedVertex(region)) return kolt_clipper::SimplifyAndClean(paths);
    ClipperLib::CleanPolygons(region, paths, 1.415);
    return true;
  } catch (...) {
    return false;
  }
}

struct OffsetShapeDeleter {
  void operator()(CDW_KoltObjectShape* shape) const {
    if (shape != nullptr) shape->DeleteSelf();
  }
};

}  // namespace

// One target of ComputeEach: its contours converted once, and the result of the last offset.
struct CDW_KoltObjectUtilsOffset::Record {
  CDW_KoltObject* target = nullptr;  // null once Apply deleted it
  const CDW_KoltPathList* key = nullptr;
  ClipperLib::Paths closed;
  ClipperLib::Paths open;
  bool refused = false;
  std::unique_ptr<CDW_KoltObjectShape, OffsetShapeDeleter> result;
};

CDW_KoltObjectUtilsOffset::CDW_KoltObjectUtilsOffset() = default;
CDW_KoltObjectUtilsOffset::~CDW_KoltObjectUtilsOffset() = default;

CDW_KoltObjectUtilsBase& CDW_KoltObjectUtilsOffset::Reset() {
  CDW_KoltObjectUtilsBase::Reset();
  table_.clear();
  tableValid_ = false;
  unitedValid_ = false;
  return *this;
}

TDW_ClipperOptions CDW_KoltObjectUtilsOffset::ClipperOptionsFrom(const TDW_OffsetOptions& options) {
  TDW_ClipperOptions clipper;
  clipper.joinKind = options.joinKind;
  clipper.distance = options.distance;
  clipper.miterLimit = options.miterLimit;
  clipper.simplifyResult = options.simplify;
  clipper.outerContoursOnly = options.outerContoursOnly;
  return clipper;
}

void CDW_KoltObjectUtilsOffset::RebuildTable() {
  table_.clear();
  std::vector<CDW_KoltObject*> targets;
  CollectTargets(targets, 0);
  // Outer-only follows the object's style alone here, whatever the caller asked for.
  TDW_ClipperOptions split;
  split.pathListSelector = TDW_ClipperOptions::kSelectShadowOnly;
  std::unordered_set<const CDW_KoltPathList*> seen;
  for (CDW_KoltObject* target : targets) {
    if (target == nullptr || target->GetKind() == kKindImage) continue;
    const CDW_KoltPathList* key = target->GetEffectivePathList(TDW_ClipperOptions::kSelectShadowOnly);
    if (key == nullptr || !seen.insert(key).second) continue;
    auto record = std::make_unique<Record>();
    record->target = target;
    record->key = key;
    // Holes must wind against their outer contour for the offset to shrink them: the contours are
    // made simple under even-odd first, as the objects are drawn.
    const bool splitOk = ClipperSplitContours(target, record->closed, record->open, split);
    if (splitOk) kolt_clipper::CollapseDuplicateContours(record->closed);
    record->refused = !splitOk || kolt_clipper::TooManyCrossings({&record->closed}, {}) ||
                      !OffsetEvenOddRegion(record->closed);
    if (record->refused) {
      record->closed.clear();
      record->open.clear();
    }
    table_.push_back(std::move(record));
  }
  tableValid_ = true;
}

bool CDW_KoltObjectUtilsOffset::ComputeEach(const TDW_OffsetOptions& options) {
  TDW_ClipperOptions clipper = ClipperOptionsFrom(options);
  clipper.pathListSelector = TDW_ClipperOptions::kSelectShadowOnly;
  if (IsChanged()) {
    tableValid_ = false;
    unitedValid_ = false;
    SetChanged(false);
  }
  if (!tableValid_) RebuildTable();
  for (const std::unique_ptr<Record>& record : table_) {
    CDW_KoltObjectShape* shape = nullptr;
    if (!record->refused && record->target != nullptr) {
      shape = ClipperOffsetPaths(record->closed, record->open, tags_, clipper);
    }
    if (shape != nullptr) {
      shape->SetFillType(kFillNone);
      shape->SetStrokeColor(kOffsetResultStroke);
    }
    record->result.reset(shape);
  }
  return true;
}

std::vector<const CDW_KoltObjectShape*> CDW_KoltObjectUtilsOffset::GetResults() const {
  std::vector<const CDW_KoltObjectShape*> out;
  for (const std::unique_ptr<Record>& record : table_) {
    if (record->target != nullptr) out.push_back(record->result.get());
  }
  return out;
}

bool CDW_KoltObjectUtilsOffset::WasRefused() const {
  for (const std::unique_ptr<Record>& record : table_)
    if (record->target != nullptr && record->refused) return true;
  return false;
}

bool CDW_KoltObjectUtilsOffset::MakeOffset(const TDW_OffsetOptions& options) {
  ComputeEach(options);
  for (const std::unique_ptr<Record>& record : table_)
    if (record->target != nullptr && OffsetHasContours(record->result.get())) return true;
  return false;
}

int CDW_KoltObjectUtilsOffset::Apply() {
  int changed = 0;
  for (const std::unique_ptr<Record>& record : table_) {
    CDW_KoltObject* target = record->target;
    if (target == nullptr || !OffsetHasContours(record->result.get())) continue;
    if (OffsetTextOfGlyph(target) != nullptr) continue;
    // The shadow outline is made from the own outline and never stored: the result goes into the
    // own outline, which the shadow stops covering, so that it is what the preview showed.
    std::int32_t style = kStyleNormal;
    target->GetStyle(style);
    if (record->key != target->GetPathList() && IsShadowStyle(style)) {
      target->SetStyle(style == kStyleShadowBlackout ? kStyleBlackout : kStyleNormal, false);
    }
    // The result is in page coordinates: the object's own transform is baked in first so that
    // the new points are not transformed a second time.
    if (!target->GetObjectMatrix().IsIdentity()) target->RefreshTransform(kTransformCommit);
    OffsetReplaceContours(*target->GetPathList(), *record->result->GetPathList());
    record->key = target->GetPathList();
    target->RebuildEffects();
    target->MarkModified();
    ++changed;
  }
  ApplyToTexts(changed);
  return changed;
}

void CDW_KoltObjectUtilsOffset::ApplyToTexts(int& changed) {
  // Texts in the order of their first offset glyph; a text whose glyphs all vanished stays.
  std::vector<CDW_KoltObject*> texts;
  for (const std::unique_ptr<Record>& record : table_) {
    CDW_KoltObject* text = OffsetTextOfGlyph(record->target);
    if (text == nullptr || !OffsetHasContours(record->result.get())) continue;
    if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
  }
  for (CDW_KoltObject* text : texts) {
    auto* group = new CDW_KoltObjectGroup();
    text->CopyAttributesTo(*group, kOffsetTextToGroupAttributes);
    // Every glyph gets a shape, so that glyphs that were not targets (or whose offset vanished)
    // keep their outline instead of disappearing with the text.
    const std::vector<CDW_KoltObject*> glyphs = text->GetChildren();
    for (CDW_KoltObject* glyph : glyphs) {
      const CDW_KoltObjectShape* result = nullptr;
      for (const std::unique_ptr<Record>& record : table_) {
        if (record->target == glyph && OffsetHasContours(record->result.get())) result = record->result.get();
      }
      auto* shape = new CDW_KoltObjectShape();
      OffsetReplaceContours(*shape->GetPathList(),
                            result != nullptr ? *result->GetPathList() : *glyph->GetShadowOrOwnPathList());
      glyph->CopyAttributesTo(*shape, kOffsetAllAttributes);
      group->AddChild(shape);
      if (result != nullptr) ++changed;
    }
    CDW_KoltObject* parent = text->GetParent();
    if (!parent->ReplaceChild(text, group)) {
      group->DeleteSelf();
      continue;
    }
    ForgetObject(text);
    text->DeleteSelf();
  }
}

void CDW_KoltObjectUtilsOffset::ForgetObject(const CDW_KoltObject* object) {
  for (const std::unique_ptr<Record>& record : table_) {
    if (record->target != nullptr && OffsetIsInside(record->target, object)) {
      record->target = nullptr;
      record->key = nullptr;
    }
  }
  for (CDW_KoltObject*& entry : sources_) {
    if (entry != nullptr && OffsetIsInside(entry, object)) entry = nullptr;
  }
  for (CDW_KoltObject*& entry : leaves_) {
    if (entry != nullptr && OffsetIsInside(entry, object)) entry = nullptr;
  }
}

CDW_KoltObjectShape* CDW_KoltObjectUtilsOffset::ComputeUnited(const TDW_OffsetOptions& options) {
  const TDW_ClipperOptions clipper = ClipperOptionsFrom(options);
  const int flags = (options.skipLocked ? kSkipLocked : 0) | (options.visibleOnly ? kSkipInvisible : 0);
  if (IsChanged()) {
    tableValid_ = false;
    unitedValid_ = false;
    SetChanged(false);
  }
  if (!unitedValid_ || unitedFlags_ != flags) {
    unitedClosed_.clear();
    unitedOpen_.clear();
    tags_.clear();
    std::vector<CDW_KoltObject*> targets;
    CollectTargets(targets, flags);
    targets.erase(
        std::remove_if(targets.begin(), targets.end(),
                       [](const CDW_KoltObject* o) { return o == nullptr || o->GetKind() == kKindImage; }),
        targets.end());
    if (!targets.empty() && !ClipperUnionToPaths(targets, clipper, unitedClosed_, unitedOpen_, tags_)) {
      unitedClosed_.clear();
      unitedOpen_.clear();
      tags_.clear();
    }
    unitedValid_ = true;
    unitedFlags_ = flags;
  }
  if (unitedClosed_.empty() && unitedOpen_.empty()) return nullptr;
  CDW_KoltObjectShape* shape = ClipperOffsetPaths(unitedClosed_, unitedOpen_, tags_, clipper);
  if (!OffsetHasContours(shape)) {
    if (shape != nullptr) shape->DeleteSelf();
    return nullptr;
  }
  shape->SetFillType(kFillColor);
  shape->SetFillColor(kOffsetUnitedGrey);
  shape->SetStrokeType(kStrokeColor);
  shape->SetStrokeColor(kOffsetUnitedGrey);
  return shape;
}

CDW_KoltObjectShape* CDW_KoltObjectUtilsOffset::OffsetObject(CDW_KoltObject* object,
                                                             const TDW_OffsetOptions& options) {
  if (object == nullptr) return nullptr;
  AddObject(object, 0);
  TDW_ClipperOptions clipper = ClipperOptionsFrom(options);
  clipper.localPoints = true;
  return ClipperOffsetObject(object, clipper);
}

CDW_KoltObjectShape* BuildShadowOutline(CDW_KoltObject& source) {
  TDW_OffsetOptions options;
  options.distance = source.GetShadowSizeInternal();
  std::int32_t type = kShadowRounded;
  source.GetShadowType(type);
  options.joinKind = std::clamp<std::int32_t>(type, kShadowStraight, kShadowPointed);
  if (options.joinKind == kShadowPointed) source.GetShadowDetail(options.miterLimit);
  // The shadow size is a distance on the page, while the outline is kept in the object's own
  // points, which its matrices and its groups' lay onto the page (an imported drawing's units, a
  // resize, a turn or a skew). Offset there, the distance would be scaled with the object: the
  // outline is offset where the placement puts it and brought back through the inverse, so that
  // the placement lays the result over the page's offset of the page's outline. A placement
  // without an inverse flattens the object to a line or a point, where the local offset is as
  // good as any.
  TDW_Matrix3x3 placing;
  source.GetPlacementMatrix(placing);
  TDW_Matrix3x3 back = placing;
  if (placing.IsIdentity() || !back.Invert()) {
    CDW_KoltObjectUtilsOffset utility;
    return utility.OffsetObject(&source, options);
  }
  const CDW_KoltPathList* own = source.GetEffectivePathList(TDW_ClipperOptions::kSelectAllEffects);
  if (own == nullptr) return nullptr;
  CDW_KoltObjectShape onPage;
  onPage.GetPathList()->AppendCopiesOf(own, 0);
  onPage.GetPathList()->TransformSavedPoints(placing);
  std::int32_t style = kStyleNormal;
  source.GetStyle(style);
  TDW_ClipperOptions clipper = CDW_KoltObjectUtilsOffset::ClipperOptionsFrom(options);
  // The copy has no style: the blackout rule of the source is asked for in the options.
  clipper.outerContoursOnly = style == kStyleBlackout || style == kStyleShadowBlackout;
  CDW_KoltObjectShape* shape = ClipperOffsetObject(&onPage, clipper);
  if (shape == nullptr) return nullptr;
  CDW_KoltPathList* list = shape->GetPathList();
  list->TransformSavedPoints(back);
  list->SaveNodePositions();
  list->UpdateBounds();
  return shape;
}

void RegisterShadowOutlineBuilder() { ObjectServices().buildShadow = &BuildShadowOutline; }
