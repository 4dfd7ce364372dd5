/*
 * Lays a straight bar of a given width between two points and either cuts it out of the source
 * objects or fuses it with them. Apply builds the bar as a one-contour shape and sends each source
 * through CutBridge or CollectTouched, which descend into groups and skip hidden or locked
 * objects. Cutting swaps each touched object for its remainder at the same place in the tree.
 * Fusing moves touched objects out of the tree into pieces_, unites them with the bar and puts the
 * union on the page. Sources and selection are updated along the way, because the replaced objects
 * are deleted.
 */
#include "shapes/CDW_KoltObjectUtilsStencilBridge.h"

#include <algorithm>
#include <cmath>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/ClipperOperations.h"
#include "shapes/CDW_KoltObjectUtilsShapeCopy.h"

namespace {

// Fill, stroke, names and layer flags: the look a cut piece keeps.
constexpr int kBridgeLook = kAttrFill | kAttrStroke | kAttrNames | kAttrLayerFlags;
// Kinds of linked and grouped designs that hold their parts as children.
constexpr std::int32_t kBridgeKindLinkedGroup = 23;
constexpr std::int32_t kBridgeKindDesignGroup = 24;

bool BridgeFinite(const CDW_PointD& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Whether the object's bounds meet the box (min x, min y, max x, max y); a container's only
// through a child's.
bool BoundsMeet(const CDW_KoltObject& object, const double box[4]) {
  const TDW_ObjectRect& b = object.GetBounds();
  // The comparisons are strict, so boxes that merely share an edge count as meeting.
  if (b.left > box[2] || b.right < box[0] || b.top > box[3] || b.bottom < box[1]) return false;
  if (object.GetChildCount() == 0) return true;
  return std::any_of(object.GetChildren().begin(), object.GetChildren().end(),
                     [&](const CDW_KoltObject* child) { return child != nullptr && BoundsMeet(*child, box); });
}

// The outline copy of an untouched glyph, with the glyph's look.
CDW_KoltObject* BridgeGlyphCopy(CDW_KoltObject* glyph) {
  // With the default options keepGroup is 0, so the single glyph comes back as a bare shape
  // without a wrapping group. The result is null for a glyph without contours.
  CDW_KoltObjectUtilsShapeCopy copier;
  copier.AddObject(glyph, 0);
  CDW_KoltObject* copy = copier.Run(TDW_ShapeCopyOptions());
  if (copy != nullptr) glyph->CopyAttributesTo(*copy, kBridgeLook);
  return copy;
}

}  // namespace

CDW_KoltObjectUtilsStencilBridge::~CDW_KoltObjectUtilsStencilBridge() {
  // pieces_ owns objects that have left the tree, so whatever is still listed has to be freed
  // here.
  for (CDW_KoltObject* piece : pieces_) delete piece;
}

bool CDW_KoltObjectUtilsStencilBridge::IsGroupKind(std::int32_t kind) {
  return kind == kKindGroup || kind == kKindFolder || kind == kKindLinked || kind == kBridgeKindLinkedGroup ||
         kind == kBridgeKindDesignGroup;
}

void CDW_KoltObjectUtilsStencilBridge::BridgeCorners(const CDW_PointD& p0, const CDW_PointD& p1, double h,
                                                     CDW_PointD corners[4]) {
  const CDW_PointD d = p1 - p0;
  const double length = std::hypot(d.x, d.y);
  if (length == 0) {
    std::fill(corners, corners + 4, p0);
    return;
  }
  // n is perpendicular to the bar and h long, h being half the width. From (0,0) to (10,0) with h
  // = 2, n is (0,-2) and the corners are (0,-2), (10,-2), (10,2) and (0,2). The zero length
  // handled above would otherwise divide by zero.
  const CDW_PointD n(d.y / length * h, -d.x / length * h);
  corners[0] = p0 + n;
  corners[1] = p1 + n;
  corners[2] = p1 - n;
  corners[3] = p0 - n;
}

CDW_KoltObjectShape* CDW_KoltObjectUtilsStencilBridge::MakeBridge(const CDW_PointD& p0, const CDW_PointD& p1,
                                                                   double h) {
  CDW_PointD k[4];
  BridgeCorners(p0, p1, h, k);
  // Touches looks at path 0 only and reads its stored bounds, so the bar has to stay a single
  // contour with its bounds computed. The caller owns the returned shape.
  auto* contour = new CDW_KoltPath();
  contour->MoveTo(k[0].x, k[0].y);
  for (int i = 1; i < 4; ++i) contour->LineTo(k[i].x, k[i].y);
  contour->Close();
  contour->RecomputeBounds();
  auto* bridge = new CDW_KoltObjectShape();
  bridge->GetPathList()->AppendPath(contour);
  bridge->GetPathList()->UpdateBounds();
  return bridge;
}

bool CDW_KoltObjectUtilsStencilBridge::Touches(const CDW_KoltObject& object, const CDW_KoltObjectShape& bridge) {
  const CDW_KoltPath* contour = bridge.GetPathList()->PathAt(0);
  if (contour == nullptr) return false;
  // The test uses the upright box around the bar, not the bar itself, so an object beside a
  // slanted bar can count as touched without being crossed.
  return BoundsMeet(object, contour->curveBounds) || object.EnclosesBounds(&bridge);
}

bool CDW_KoltObjectUtilsStencilBridge::AnyGlyphTouched(const CDW_KoltObject& text, const CDW_KoltObjectShape& bridge) {
  return std::any_of(text.GetChildren().begin(), text.GetChildren().end(),
                     [&](const CDW_KoltObject* glyph) { return glyph != nullptr && Touches(*glyph, bridge); });
}

std::int32_t CDW_KoltObjectUtilsStencilBridge::Apply(TDW_KoltPage* page, const CDW_PointD& start,
                                                     const CDW_PointD& end, double width, bool cutMode) {
  changed_ = 0;
  if (page == nullptr || !BridgeFinite(start) || !BridgeFinite(end) || !std::isfinite(width) || width < 0) return 0;
  // Replace and CollectTouched need the page later to take deleted objects out of its selection.
  page_ = page;
  // The points and the width arrive in inches and are converted to internal units here. The width
  // is halved because MakeBridge expects the distance from the centre line: a width of 0.5 gives a
  // quarter inch on each side.
  const CDW_PointD p0 = start * UnitsPerInch, p1 = end * UnitsPerInch;
  CDW_KoltObjectShape* bridge = MakeBridge(p0, p1, UnitsPerInch * width * 0.5);
  for (CDW_KoltObject* piece : pieces_) delete piece;
  pieces_.clear();
  // A copy: the entries follow the replacements while the list is walked.
  const std::vector<CDW_KoltObject*> sources = sources_;
  if (cutMode) {
    // A source may have gone while an earlier one was handled. If a group and its child are both
    // listed, cutting the group replaces the child and its entry, so the old pointer is no longer
    // found and is neither used nor cut twice.
    for (CDW_KoltObject* source : sources)
      if (source != nullptr && std::find(sources_.begin(), sources_.end(), source) != sources_.end())
        CutBridge(source, *bridge);
    delete bridge;
    return changed_;
  }
  for (CDW_KoltObject* source : sources)
    if (source != nullptr && std::find(sources_.begin(), sources_.end(), source) != sources_.end())
      CollectTouched(source, *bridge);
  if (pieces_.empty()) {
    delete bridge;
    return changed_;
  }
  // The bar goes in last, so the front piece is a touched object and gives the union its fill and
  // stroke. From here the bar is freed together with the pieces.
  pieces_.push_back(bridge);
  CDW_KoltObject* united = UnionOfObjectList(pieces_, false);
  if (united != nullptr) {
    pieces_.front()->CopyAttributesTo(*united, kAttrFill | kAttrStroke);
    page->AddObject(united, 0, nullptr);
    page->GetSelection().Add(united, false, true);
    // As a source, the union can be cut or fused again by the next Apply on this utility.
    sources_.push_back(united);
  }
  for (CDW_KoltObject* piece : pieces_) {
    // A union of an earlier bridge is selected: the selection lets go before it goes.
    page->GetSelection().Forget(piece);
    delete piece;
  }
  pieces_.clear();
  return changed_;
}

CDW_KoltObject* CDW_KoltObjectUtilsStencilBridge::CutOf(const CDW_KoltObject& object,
                                                       const CDW_KoltObjectShape& bridge) const {
  // The operation is B minus A, so the bar has to be the first operand and the object the second.
  CDW_KoltObject* cut = BooleanOfObjects(&bridge, &object, kClipperBMinusA, false);
  if (cut != nullptr) object.CopyAttributesTo(*cut, kBridgeLook);
  return cut;
}

void CDW_KoltObjectUtilsStencilBridge::FollowSource(const CDW_KoltObject* object, CDW_KoltObject* replacement) {
  // Matching entries are redirected before ForgetSubtree clears those of the object and its
  // contents; in the reverse order the replacement would never enter the list. A null replacement
  // simply drops the entry. The object must still be alive here.
  for (CDW_KoltObject*& entry : sources_)
    if (entry == object) entry = replacement;
  ForgetSubtree(object, {&sources_, &leaves_});
  std::erase(sources_, nullptr);
}

// Takes ownership of replacement: it is deleted when object has no place in a parent, and object
// then stays as it was.
void CDW_KoltObjectUtilsStencilBridge::Replace(CDW_KoltObject* object, CDW_KoltObject* replacement) {
  CDW_KoltObject* parent = object->GetParent();
  const int index = parent != nullptr ? parent->IndexOfChild(object) : -1;
  if (index < 0) {
    delete replacement;
    return;
  }
  // Inserting at the old index before removing the object keeps the stacking order: from index 3
  // the object moves to 4 and then leaves, and its siblings stay in sequence.
  parent->InsertChild(replacement, index);
  object->RemoveFromParent();
  FollowSource(object, replacement);
  if (page_ != nullptr) page_->GetSelection().Forget(object);
  delete object;
  ++changed_;
}

void CDW_KoltObjectUtilsStencilBridge::CutBridge(CDW_KoltObject* object, const CDW_KoltObjectShape& bridge) {
  if (object == nullptr || !object->IsVisible() || object->IsLocked()) return;
  if (object->IsTextGroup()) {
    // One touched glyph is enough to turn the whole text into a group of shapes; without any, the
    // text stays editable.
    if (!AnyGlyphTouched(*object, bridge)) return;
    auto* group = new CDW_KoltObjectGroup();
    for (CDW_KoltObject* glyph : object->GetChildren()) {
      if (glyph == nullptr) continue;
      // The text is deleted by Replace, so untouched glyphs live on as outline copies. A glyph
      // whose cut gives no result is left out.
      CDW_KoltObject* piece = Touches(*glyph, bridge) ? CutOf(*glyph, bridge) : BridgeGlyphCopy(glyph);
      if (piece != nullptr) group->AddChild(piece);
    }
    Replace(object, group);
    return;
  }
  if (IsGroupKind(object->GetKind())) {
    // Replace edits the group's child list during the walk, so a copy is walked.
    const std::vector<CDW_KoltObject*> children = object->GetChildren();
    for (CDW_KoltObject* child : children) CutBridge(child, bridge);
    return;
  }
  if (!Touches(*object, bridge)) return;
  // Without a result from the cut, the object stays unchanged.
  if (CDW_KoltObject* cut = CutOf(*object, bridge)) Replace(object, cut);
}

void CDW_KoltObjectUtilsStencilBridge::CollectTouched(CDW_KoltObject* object, const CDW_KoltObjectShape& bridge) {
  // Only what can leave the tree is taken into the union.
  if (object == nullptr || !object->IsVisible() || object->IsLocked() || object->GetParent() == nullptr) return;
  if (object->IsTextGroup()) {
    if (!AnyGlyphTouched(*object, bridge)) return;
    auto* group = new CDW_KoltObjectGroup();
    // Touched glyphs are detached inside the loop, which would disturb a walk over the text's own
    // list.
    const std::vector<CDW_KoltObject*> glyphs = object->GetChildren();
    for (CDW_KoltObject* glyph : glyphs) {
      if (glyph == nullptr) continue;
      if (Touches(*glyph, bridge)) {
        // Once detached, the glyph belongs to pieces_ and outlives the text that is deleted below.
        glyph->RemoveFromParent();
        pieces_.push_back(glyph);
      } else if (CDW_KoltObject* copy = BridgeGlyphCopy(glyph)) {
        group->AddChild(copy);
      }
    }
    // Untouched glyphs take the text's place as a group. If there are none, the text leaves
    // without a replacement, and the bookkeeping of Replace is done by hand. Either way the text
    // counts as one change, however many glyphs were taken.
    if (group->GetChildCount() > 0) {
      Replace(object, group);
    } else {
      delete group;
      object->RemoveFromParent();
      FollowSource(object, nullptr);
      if (page_ != nullptr) page_->GetSelection().Forget(object);
      delete object;
      ++changed_;
    }
    return;
  }
  if (IsGroupKind(object->GetKind())) {
    const std::vector<CDW_KoltObject*> children = object->GetChildren();
    for (CDW_KoltObject* child : children) CollectTouched(child, bridge);
    return;
  }
  if (!Touches(*object, bridge)) return;
  object->RemoveFromParent();
  // The object will be deleted after the union, so its source entries are dropped now; its
  // selection entry is removed at the end of Apply.
  FollowSource(object, nullptr);
  pieces_.push_back(object);
  ++changed_;
}
