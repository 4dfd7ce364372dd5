// Copies, clones, conversion to shapes and attribute transfer of CDW_KoltObject.
#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectCanvas.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "document/TDW_DrawStyle.h"
#include "document/TDW_ObjectRecord.h"
#include "document/TDW_PatternFill.h"
#include "document/TDW_Pen.h"
#include "geometry/CDW_KoltPath.h"

// Clone and CloneWithAttributes both start from this call, so a class that overrides it gets
// copies of its own class; without an override the copy would be a plain CDW_KoltObject.
CDW_KoltObject* CDW_KoltObject::NewSameKind() const { return new CDW_KoltObject; }

// Builds the copy in two independent parts: geometry only with kCloneGeometry, then attributes as
// attrFlags selects. The children are not walked here, and the caller owns the returned object.
CDW_KoltObject* CDW_KoltObject::Clone(int flags, int attrFlags) const {
  CDW_KoltObject* copy = NewSameKind();
  // Without kCloneKeepId the copy keeps whatever id its own construction gave it.
  if ((flags & kCloneKeepId) != 0) copy->id_ = id_;
  if ((flags & kCloneGeometry) != 0) {
    copy->paths_->AppendCopiesOf(paths_, 0);
    copy->SetTags(GetTags());
    // The matrix and both boxes are taken over as they stand, so they match the copied paths
    // without being worked out again. By the time SetMatrix runs, the copy already holds the same
    // matrix.
    copy->matrix_ = matrix_;
    copy->bounds_ = bounds_;
    copy->controlBounds_ = controlBounds_;
    copy->SetMatrix(matrix_, kTransformStore);
  } else {
    copy->SetTags(GetTags());
  }
  // Runs for both branches, so a clone without geometry still gets attributes. Even with attrFlags
  // 0 some values pass over, because CopyAttributesTo handles the weld flag, cut type, group key
  // and tool outside its flag tests.
  CopyAttributesTo(*copy, attrFlags);
  return copy;
}

// Makes a copy without touching its paths. CopyExtraFrom runs first, so the explicit setters after
// it have the last word on tags and on fill and stroke type and colour.
CDW_KoltObject* CDW_KoltObject::CloneWithAttributes(bool withMatrix) const {
  CDW_KoltObject* copy = NewSameKind();
  copy->CopyExtraFrom(*this);
  if (withMatrix) copy->SetMatrix(matrix_, kTransformStore);
  copy->SetTags(GetTags());
  copy->SetFillType(fillType_);
  copy->SetFillColor(fillColor_);
  copy->SetStrokeType(strokeType_);
  copy->SetStrokeColor(strokeColor_);
  return copy;
}

// The result takes only paths from this object: no tags, colours or matrix are set here, so a
// caller that needs them has to transfer them itself. The caller owns the new object.
CDW_KoltObject* CDW_KoltObject::ConvertToShape(bool asCanvas) const {
  CDW_KoltObject* shape = asCanvas ? static_cast<CDW_KoltObject*>(new CDW_KoltObjectCanvas)
                                   : static_cast<CDW_KoltObject*>(new CDW_KoltObjectShape);
  // Copies the output list and not paths_, so the shape gets the outline that GetOutputPathList
  // chooses for this object.
  shape->paths_->AppendCopiesOf(GetOutputPathList(), CDW_KoltPathList::kCopyResetLocal);
  return shape;
}

CDW_KoltObject* CDW_KoltObject::CopyStructure(bool /*flag*/) const { return nullptr; }

// A null list leaves the present paths alone, while an empty one clears them. The list must not be
// this object's own paths_, since that is emptied before the copying begins.
void CDW_KoltObject::ReplacePaths(const CDW_KoltPathList* list, int flags) {
  if (list == nullptr) return;
  paths_->Clear();
  paths_->AppendCopiesOf(list, flags);
}

// Transfers the attribute groups chosen by flags. An object without children hands over its own
// fields; a group asks its getters, and mostly skips a value when the getter returns 1, so the
// target keeps what it had. The last part is shared and reads from source, which is this object or
// the group's first child.
void CDW_KoltObject::CopyAttributesTo(CDW_KoltObject& target, int flags) const {
  const CDW_KoltObject* source = this;
  if (children_.empty()) {
    if ((flags & kAttrFill) != 0) {
      target.SetFillType(fillType_);
      target.SetFillColor(fillColor_);
      target.SetGradient(gradient_, nullptr);
      target.SetFillAlpha(fillAlpha_);
    }
    if ((flags & kAttrStroke) != 0) {
      target.SetStrokeType(strokeType_);
      target.SetStrokeColor(strokeColor_);
      target.SetPen(GetPenPtr());
      target.SetStrokeWidth(strokeWidth_);
      target.SetStrokeAlpha(strokeAlpha_);
      target.SetStrokeCap(strokeCap_);
      target.SetStrokeJoin(strokeJoin_);
      target.SetStrokeMiter(strokeMiter_);
    }
    if ((flags & kAttrNames) != 0) {
      target.libraryName_ = libraryName_;
      target.name_ = name_;
    }
    if ((flags & kAttrLayerFlags) != 0) {
      target.SetVisible(visible_);
      target.SetLocked(locked_);
      target.SetLayerColorRecursive(layerColor_);
    }
    if ((flags & kAttrShadow) != 0) {
      target.SetShadowSize(shadowSize_);
      // The detail belongs to the shadow too (undo of a detail edit); set only when it differs,
      // as its setter rebuilds and counts a change every time.
      double detail = 0;
      target.GetShadowDetail(detail);
      if (detail != rare_.Get().shadowPointParam) target.SetShadowDetail(rare_.Get().shadowPointParam);
      target.SetShadowType(rare_.Get().shadowType, true);
    }
    if ((flags & kAttrStyle) != 0) target.SetStyle(style_, true);
    // From here to the end of the branch nothing depends on flags, so these four values are
    // transferred on every call.
    target.SetWeld(weld_);
    target.SetCutDrawType(cutDrawType_);
    target.SetGroupKey(rare_.Get().groupKey);
    target.SetTool(rare_.Get().tool);
  } else {
    if ((flags & kAttrFill) != 0) {
      std::int32_t type = kFillColor;
      if (GetFillType(type) != 1) target.SetFillType(type);
      std::uint32_t color = kDefaultObjectColor;
      if (GetFillColor(color) != 1) target.SetFillColor(color);
      const CDW_KoltGradient* gradient = nullptr;
      // The getter's result is not tested: whatever pointer it leaves, null included, goes to the
      // target. The pen below is treated the same way.
      GetGradient(gradient);
      target.SetGradient(gradient, nullptr);
      double alpha = 1.0;
      // Alpha and miter are set in either case: on a result of 1 the target gets exactly 1.0,
      // whatever the getter left in the variable. Width differs: when GetStrokeWidth returns 1,
      // the target keeps its old width.
      if (GetFillAlpha(alpha) == 1) alpha = 1.0;
      target.SetFillAlpha(alpha);
    }
    if ((flags & kAttrStroke) != 0) {
      std::int32_t type = kStrokeColor;
      if (GetStrokeType(type) != 1) target.SetStrokeType(type);
      std::uint32_t color = kDefaultObjectColor;
      if (GetStrokeColor(color) != 1) target.SetStrokeColor(color);
      const TDW_Pen* pen = nullptr;
      GetPen(pen);
      target.SetPen(pen);
      double width = 1.0;
      if (GetStrokeWidth(width) != 1) target.SetStrokeWidth(width);
      double alpha = 1.0;
      if (GetStrokeAlpha(alpha) == 1) alpha = 1.0;
      target.SetStrokeAlpha(alpha);
      std::int32_t cap = 0, join = 0;
      if (GetStrokeCap(cap) != 1) target.SetStrokeCap(cap);
      if (GetStrokeJoin(join) != 1) target.SetStrokeJoin(join);
      double miter = 1.0;
      if (GetStrokeMiter(miter) == 1) miter = 1.0;
      target.SetStrokeMiter(miter);
    }
    if ((flags & kAttrNames) != 0) {
      target.libraryName_ = libraryName_;
      target.name_ = name_;
    }
    if ((flags & kAttrLayerFlags) != 0) {
      // A group's visibility comes from IsVisible() and not from the field, and its expanded state
      // goes along, which the childless branch does not transfer.
      target.SetVisible(IsVisible());
      target.SetLocked(locked_);
      target.SetLayerColorRecursive(layerColor_);
      target.SetExpanded(expanded_);
    }
    bool weld = false;
    if (GetWeld(weld) != 1) target.SetWeld(weld);
    std::int32_t cutDraw = 0;
    if (GetCutDrawType(cutDraw) != 1) target.SetCutDrawType(cutDraw);
    target.SetGroupKey(rare_.Get().groupKey);
    std::int32_t tool = 0;
    if (GetTool(tool) != 1) target.SetTool(tool);
    // Custom stroke, effect settings and pattern fill have no group getter here, so the first
    // child stands for the whole group. This branch runs only with children present, so front() is
    // valid.
    source = children_.front();
  }
  if ((flags & kAttrStroke) != 0) target.SetCustomStroke(source->GetCustomStroke(), false);
  // The four effect settings are passed on even when null, so the target's setter also runs for a
  // source without that effect.
  if ((flags & kAttrRhinestone) != 0) target.SetRhinestoneSettings(source->rare_.Get().rhinestoneSettings, true);
  if ((flags & kAttrLattice) != 0) target.SetLatticeSettings(source->rare_.Get().latticeSettings, true);
  if ((flags & kAttrLineFill) != 0) target.SetLineFillSettings(source->rare_.Get().lineFillSettings, true);
  if ((flags & kAttrPierce) != 0) target.SetPierceSettings(source->rare_.Get().pierceSettings, true);
  // Unlike the effect settings, a pattern is passed on only when the source has both the pattern
  // object and a record for it; otherwise the target's pattern is not touched here.
  if ((flags & kAttrFill) != 0 && source->rare_.Get().patternFillObject != nullptr) {
    const TDW_ObjectRecord* record = nullptr;
    source->GetPatternFillPtr(record);
    if (record != nullptr) target.SetPatternFill(record);
  }
}

// A flagless transfer of fill, stroke, cut type, custom stroke and pattern. Names, layer flags,
// shadow, weld, tool, group key and effect settings stay as the target has them.
void CDW_KoltObject::CopyAppearanceTo(CDW_KoltObject& target) const {
  const CDW_KoltObject* source = this;
  if (children_.empty()) {
    target.SetFillType(fillType_);
    target.SetFillColor(fillColor_);
    target.SetStrokeType(strokeType_);
    target.SetStrokeColor(strokeColor_);
    target.SetGradient(gradient_, nullptr);
    target.SetStrokeWidth(strokeWidth_);
    target.SetPen(GetPenPtr());
    target.SetCutDrawType(cutDrawType_);
  } else {
    std::int32_t fillType = kFillColor, strokeType = kStrokeColor, cap = 0, join = 0, cutDraw = 0;
    std::uint32_t fillColor = kDefaultObjectColor, strokeColor = kDefaultObjectColor;
    double fillAlpha = 1.0, strokeWidth = 1.0, strokeAlpha = 1.0, miter = 10.0;
    const CDW_KoltGradient* gradient = nullptr;
    const TDW_Pen* pen = nullptr;
    if (GetFillType(fillType) != 1) target.SetFillType(fillType);
    if (GetFillColor(fillColor) != 1) target.SetFillColor(fillColor);
    GetGradient(gradient);
    target.SetGradient(gradient, nullptr);
    // Here a result of 1 leaves the target's alpha alone, and likewise its miter, where
    // CopyAttributesTo would write 1.0.
    if (GetFillAlpha(fillAlpha) != 1) target.SetFillAlpha(fillAlpha);
    if (GetStrokeType(strokeType) != 1) target.SetStrokeType(strokeType);
    if (GetStrokeColor(strokeColor) != 1) target.SetStrokeColor(strokeColor);
    if (GetStrokeWidth(strokeWidth) != 1) target.SetStrokeWidth(strokeWidth);
    if (GetStrokeAlpha(strokeAlpha) != 1) target.SetStrokeAlpha(strokeAlpha);
    if (GetStrokeCap(cap) != 1) target.SetStrokeCap(cap);
    if (GetStrokeJoin(join) != 1) target.SetStrokeJoin(join);
    if (GetStrokeMiter(miter) != 1) target.SetStrokeMiter(miter);
    GetPen(pen);
    target.SetPen(pen);
    if (GetCutDrawType(cutDraw) != 1) target.SetCutDrawType(cutDraw);
    source = children_.front();
  }
  target.SetCustomStroke(source->GetCustomStroke(), false);
  if (source->rare_.Get().patternFillObject != nullptr) {
    const TDW_ObjectRecord* record = nullptr;
    source->GetPatternFillPtr(record);
    if (record != nullptr) target.SetPatternFill(record);
  }
}

// Passes on the rhinestone and lattice settings only, null ones included; a group is represented
// by its first child.
void CDW_KoltObject::CopyEffectsTo(CDW_KoltObject& target) const {
  const CDW_KoltObject* source = children_.empty() ? this : children_.front();
  target.SetRhinestoneSettings(source->rare_.Get().rhinestoneSettings, true);
  target.SetLatticeSettings(source->rare_.Get().latticeSettings, true);
}

// Bit 1 of flags applies the fill and bit 2 the stroke, so 3 applies both and 0 changes nothing.
void CDW_KoltObject::ApplyAttributes(const TDW_DrawStyle& style, int flags) {
  if ((flags & 1) != 0) {
    SetFillType(style.fillType);
    SetFillColor(style.fillColor);
    // Tests the type the object holds after the setter ran, not the one requested in the style.
    if (fillType_ == kFillGradient) {
      // The gradient is given this object's box as left, top, right, bottom; the copying methods
      // above pass null in its place.
      const double rect[4] = {bounds_.left, bounds_.top, bounds_.right, bounds_.bottom};
      SetGradient(style.GetGradient(), rect);
    } else if (fillType_ == kFillPattern && style.GetPattern() != nullptr) {
      SetPatternFill(style.GetPattern());
    }
  }
  if ((flags & 2) != 0) {
    SetStrokeType(style.strokeType);
    SetStrokeColor(style.strokeColor);
    // The style's pen is taken only for a pen stroke; with another stroke type the object keeps
    // the pen it had.
    if (strokeType_ == kStrokePen) SetPen(style.GetPen());
  }
}
