// CDW_KoltObjectUtilsStencilBridge: lays a stencil bridge, a strip of a given width along a line,
// across the sources so that the parts of a cut stencil stay connected. Two modes:
//   cut mode   the strip is cut out of every touched object (each replaced at its place);
//   join mode  every touched object and the strip are united into one shape on the page.
// Hidden and locked objects are left alone in both modes; a text is converted to outline shapes
// only when the strip touches one of its glyphs.
//
// Calling order: AddObjects (the objects to work on), then Apply inside one undo step; a result
// above 0 means the page changed. The sources follow the replacements, so that a further Apply
// works on the current objects (several bridges in one step).
// Units: the line's ends and the width are inches; the strip is built in internal units (1/96 in).
// Ownership: replaced objects are deleted; new objects belong to the page. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/CDW_Point.h"
#include "shapes/CDW_KoltObjectUtilsBase.h"

class CDW_KoltObjectShape;
class TDW_KoltPage;

class CDW_KoltObjectUtilsStencilBridge : public CDW_KoltObjectUtilsBase {
 public:
  CDW_KoltObjectUtilsStencilBridge() = default;
  ~CDW_KoltObjectUtilsStencilBridge() override;

  // The bridge from start to end of the width on the sources; answers how many objects were
  // replaced (cut mode) or taken into the union (join mode). Non-finite or negative values and a
  // missing page do nothing (0).
  std::int32_t Apply(TDW_KoltPage* page, const CDW_PointD& start, const CDW_PointD& end, double width, bool cutMode);
  // Cut mode on one object and, for containers, its children.
  void CutBridge(CDW_KoltObject* object, const CDW_KoltObjectShape& bridge);
  // Join mode on one object: its touched parts leave the tree for the union.
  void CollectTouched(CDW_KoltObject* object, const CDW_KoltObjectShape& bridge);

  // The strip's corners (internal units) for a line p0-p1 (internal units) and half width h: the
  // line moved by h to either side; all four are p0 when the ends coincide.
  static void BridgeCorners(const CDW_PointD& p0, const CDW_PointD& p1, double h, CDW_PointD corners[4]);
  // A new shape holding the strip as one closed contour.
  static CDW_KoltObjectShape* MakeBridge(const CDW_PointD& p0, const CDW_PointD& p1, double h);
  // Whether the bridge touches the object: the bounds of the object (of a container: of one of
  // its children) meet the strip's, or the object's bounds hold the strip's.
  static bool Touches(const CDW_KoltObject& object, const CDW_KoltObjectShape& bridge);
  // Kinds whose children are worked on one by one: groups, folders and linked groups.
  static bool IsGroupKind(std::int32_t kind);

  std::int32_t GetChangedCount() const { return changed_; }

 private:
  // The object minus the bridge with the object's look, or null.
  CDW_KoltObject* CutOf(const CDW_KoltObject& object, const CDW_KoltObjectShape& bridge) const;
  // replacement takes object's place; object is deleted and the sources follow.
  void Replace(CDW_KoltObject* object, CDW_KoltObject* replacement);
  // The source entries of object (or of anything inside it) become replacement (null: dropped).
  void FollowSource(const CDW_KoltObject* object, CDW_KoltObject* replacement);
  static bool AnyGlyphTouched(const CDW_KoltObject& text, const CDW_KoltObjectShape& bridge);

  std::vector<CDW_KoltObject*> pieces_;  // join mode: owned once taken out of the tree
  TDW_KoltPage* page_ = nullptr;          // the page of the running Apply, not owned
  std::int32_t changed_ = 0;
};
