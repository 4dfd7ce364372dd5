// Attribute accessors, flags and the effect-settings records of CDW_KoltObject.
#include <algorithm>
#include <cmath>

#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectDash.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_ObjectRecord.h"
#include "document/TDW_Pen.h"

// Reads and writes the appearance and state of one drawing object. Getters write their value
// through the out parameter and return 0, while setters store the value and, for many attributes,
// pass it on to the lattice, rhinestone or line fill objects kept in rare_, so those derived
// shapes stay in step. Shadow and blackout setters meet in SetStyle, which calls BuildShadow and
// BuildBlackout; both depend on a stale outline being dropped and blackoutDone_ being cleared
// first. Several flags are also carried down through children_.
int CDW_KoltObject::GetFillColor(std::uint32_t& out) const {
  out = fillColor_;
  return 0;
}

void CDW_KoltObject::SetFillColor(std::uint32_t color) {
  if (color == fillColor_) return;
  MarkModified();
  fillColor_ = color;
  if (rare_.Get().latticeObject != nullptr) rare_.Get().latticeObject->SetFillColor(color);
}

int CDW_KoltObject::GetFillType(std::int32_t& out) const {
  out = fillType_;
  return 0;
}

// The mixed value describes a selection that disagrees, not a real fill, so it is ignored.
// Choosing no fill also discards the gradient and the pattern object.
void CDW_KoltObject::SetFillType(std::int32_t type) {
  if (type == kFillMixed) return;
  if (type != fillType_) {
    MarkModified();
    fillType_ = type;
    if (rare_.Get().latticeObject != nullptr) rare_.Get().latticeObject->SetFillType(type);
    if (rare_.Get().lineFillObject != nullptr) rare_.Get().lineFillObject->SetFillType(type);
  }
  // Stands outside the change test, so setting no fill again still clears a gradient or pattern
  // that was attached in the meantime.
  if (type == kFillNone) {
    delete gradient_;
    gradient_ = nullptr;
    CDW_KoltObject* pattern = rare_.Get().patternFillObject;
    // The pointer is detached before DeleteSelf runs, so rare_ never refers to an object that is
    // being destroyed.
    rare_.Set(&TDW_ObjectRareState::patternFillObject, nullptr);
    if (pattern != nullptr) pattern->DeleteSelf();
  }
}

int CDW_KoltObject::GetStrokeColor(std::uint32_t& out) const {
  const TDW_Pen* pen = rare_.Get().pen;
  // The pen's colour counts only while the stroke type is pen and a pen is present; otherwise the
  // plain stroke colour answers. A pen left over from an earlier pen stroke therefore doesn't show
  // through.
  out = (strokeType_ == kStrokePen && pen != nullptr) ? pen->color : strokeColor_;
  return 0;
}

void CDW_KoltObject::SetStrokeColor(std::uint32_t color) {
  if (color == strokeColor_) return;
  MarkModified();
  strokeColor_ = color;
  if (rare_.Get().latticeObject != nullptr) rare_.Get().latticeObject->SetStrokeColor(color);
  if (rare_.Get().rhinestoneObject != nullptr) rare_.Get().rhinestoneObject->SetStrokeColor(color);
  if (rare_.Get().lineFillObject != nullptr) rare_.Get().lineFillObject->SetStrokeColor(color);
}

int CDW_KoltObject::GetStrokeType(std::int32_t& out) const {
  out = strokeType_;
  return 0;
}

void CDW_KoltObject::SetStrokeType(std::int32_t type) {
  if (type == kStrokeMixed || type == strokeType_) return;
  MarkModified();
  strokeType_ = type;
  if (rare_.Get().latticeObject != nullptr) rare_.Get().latticeObject->SetStrokeType(type);
  if (rare_.Get().rhinestoneObject != nullptr) rare_.Get().rhinestoneObject->SetStrokeType(type);
  if (rare_.Get().lineFillObject != nullptr) rare_.Get().lineFillObject->SetStrokeType(type);
  // Switching to a pen stroke looks up a pen by the current stroke colour. A positive result
  // adopts the found pen, which also replaces strokeColor_ through SetPen; zero removes the pen; a
  // negative result leaves the present pen as it was.
  if (type == kStrokePen) {
    TDW_Pen nearest;
    const int found = FindNearestPenInLibrary(0, strokeColor_, nearest);
    if (found >= 0) SetPen(found > 0 ? &nearest : nullptr);
  }
}

int CDW_KoltObject::GetGradient(const CDW_KoltGradient*& out) const {
  out = gradient_;
  return 0;
}

// Copies the gradient into one this object owns, so the caller keeps g. Passing null deletes the
// own gradient and returns false, the same result as when no gradient can be created; true means a
// gradient is now in place.
bool CDW_KoltObject::SetGradient(const CDW_KoltGradient* g, const double* bounds) {
  if (g == nullptr) {
    delete gradient_;
    gradient_ = nullptr;
    return false;
  }
  if (gradient_ == nullptr) {
    gradient_ = CDW_KoltGradient::Create(0);
    if (gradient_ == nullptr) return false;  // no gradient library registered
  }
  // The caller may hand back the pointer it got from GetGradient, in which case there is nothing
  // to copy and only the fitting to bounds remains.
  if (gradient_ != g) gradient_->Assign(*g);
  if (bounds != nullptr) gradient_->FitToRect(bounds);
  MarkModified();
  return true;
}

void CDW_KoltObject::SetGradientGeometry(double x1, double y1, double x2, double y2) {
  if (gradient_ != nullptr) gradient_->SetEndPoints(x1, y1, x2, y2);
}

int CDW_KoltObject::GetPen(const TDW_Pen*& out) const {
  out = rare_.Get().pen;
  return 0;
}

// Copies the pen's contents into an own pen, created on first use. Null deletes that pen and
// returns early, leaving strokeColor_ and the derived objects unchanged.
void CDW_KoltObject::SetPen(const TDW_Pen* pen) {
  if (pen == nullptr) {
    delete rare_.Get().pen;
    rare_.Set(&TDW_ObjectRareState::pen, nullptr);
    return;
  }
  TDW_Pen* own = rare_.Get().pen;
  if (own == nullptr) {
    own = new TDW_Pen;
    own->Init();
    rare_.Set(&TDW_ObjectRareState::pen, own);
  }
  // The ids must be compared before the copy below, which makes them equal. Only a different id
  // marks the object modified.
  if (own->id != pen->id) MarkModified();
  if (own != pen) *own = *pen;
  strokeColor_ = pen->color;
  if (rare_.Get().latticeObject != nullptr) rare_.Get().latticeObject->SetPen(pen);
  if (rare_.Get().rhinestoneObject != nullptr) rare_.Get().rhinestoneObject->SetPen(pen);
  if (rare_.Get().lineFillObject != nullptr) rare_.Get().lineFillObject->SetPen(pen);
}

int CDW_KoltObject::GetStrokeWidth(double& out) const {
  out = strokeWidth_;
  return 0;
}

bool CDW_KoltObject::SetStrokeWidth(double width) {
  // Written as a negated test so that a width that is not a number is refused along with zero and
  // negative widths.
  if (!(width > 0)) return false;
  if (width == strokeWidth_) return true;
  strokeWidth_ = width;
  if (rare_.Get().lineFillObject != nullptr) rare_.Get().lineFillObject->SetStrokeWidth(width);
  MarkModified();
  return true;
}

int CDW_KoltObject::GetFillAlpha(double& out) const {
  out = fillAlpha_;
  return 0;
}

// Negative input is stored as 0 and reported with false: -0.5 stores 0 and returns false, while 0
// stores 0 and returns true. Input that is not a number fails both comparisons, so it also stores
// 0 and returns false.
bool CDW_KoltObject::SetFillAlpha(double alpha) {
  fillAlpha_ = alpha > 0 ? alpha : 0.0;
  return alpha >= 0;
}

int CDW_KoltObject::GetStrokeAlpha(double& out) const {
  out = strokeAlpha_;
  return 0;
}

bool CDW_KoltObject::SetStrokeAlpha(double alpha) {
  strokeAlpha_ = alpha > 0 ? alpha : 0.0;
  // Passes on the clamped member rather than the argument, so the line fill object never receives
  // a negative alpha from here.
  if (rare_.Get().lineFillObject != nullptr) rare_.Get().lineFillObject->SetStrokeAlpha(strokeAlpha_);
  return alpha >= 0;
}

int CDW_KoltObject::GetStrokeCap(std::int32_t& out) const {
  out = strokeCap_;
  return 0;
}

void CDW_KoltObject::SetStrokeCap(std::int32_t cap) { strokeCap_ = cap; }

int CDW_KoltObject::GetStrokeJoin(std::int32_t& out) const {
  out = strokeJoin_;
  return 0;
}

void CDW_KoltObject::SetStrokeJoin(std::int32_t join) { strokeJoin_ = join; }

int CDW_KoltObject::GetStrokeMiter(double& out) const {
  out = strokeMiter_;
  return 0;
}

bool CDW_KoltObject::SetStrokeMiter(double miter) {
  // Zero is accepted here, unlike for the stroke width; negative values and those that are not a
  // number leave the old miter in place.
  if (!(miter >= 0)) return false;
  strokeMiter_ = miter;
  return true;
}

int CDW_KoltObject::GetCutDrawType(std::int32_t& out) const {
  out = cutDrawType_;
  return 0;
}

void CDW_KoltObject::SetCutDrawType(std::int32_t type) {
  if (type == kCutDrawMixed) return;
  if (type != cutDrawType_) {
    cutDrawType_ = type;
    BumpChange();
  }
  // Forwarded even when this object's own type did not change, which brings derived objects that
  // hold another type back in line.
  if (rare_.Get().rhinestoneObject != nullptr) rare_.Get().rhinestoneObject->SetCutDrawType(type);
  if (rare_.Get().latticeObject != nullptr) rare_.Get().latticeObject->SetCutDrawType(type);
  if (rare_.Get().lineFillObject != nullptr) rare_.Get().lineFillObject->SetCutDrawType(type);
}

// ---- style and shadow ---------------------------------------------------------------------

int CDW_KoltObject::GetStyle(std::int32_t& out) const {
  out = style_;
  return 0;
}

// Stores the style and, with rebuild, produces the geometry it needs. Returns false for a mixed
// style on either side, or when the shadow outline could not be built; the new style stays stored
// in that second case.
bool CDW_KoltObject::SetStyle(std::int32_t style, bool rebuild) {
  if (style_ == kStyleMixed || style == kStyleMixed) return false;
  if (style != style_) {
    MarkModified();
    style_ = style;
    blackoutDone_ = false;
  }
  // A shadow outline kept under another style would come back on RemoveStyle or a later shadow
  // style although it no longer matches the object: it goes with the shadow style.
  const bool hadShadow = GetShadowObject() != nullptr;
  // hadShadow has to be read before this line, since the drop would hide from the normal case
  // below that an outline had been there.
  if (!IsShadowStyle(style_)) SetShadowObject(nullptr);
  if (!rebuild) return true;
  bool ok = true;
  switch (style_) {
    case kStyleNormal:
      // Without a dropped outline the normal style has nothing to put right, so the matrix step is
      // skipped.
      if (!hadShadow) return true;
      break;
    case kStyleShadow:
      ok = BuildShadow();
      break;
    case kStyleBlackout:
      BuildBlackout(false);
      break;
    case kStyleShadowBlackout:
      ok = BuildShadow();
      BuildBlackout(true);
      break;
    default:
      return true;
  }
  SetMatrix(matrix_, 0);
  return ok;
}

// Returns true at once if an outline exists, so callers that need a fresh one must first call
// SetShadowObject(nullptr). An object without nodes also returns true but gets no outline, which
// is why callers test GetShadowObject afterwards instead of relying on the result.
bool CDW_KoltObject::BuildShadow() {
  if (GetShadowObject() != nullptr) return true;
  auto build = ObjectServices().buildShadow;
  if (build == nullptr) return false;
  if (paths_->CountNodes() == 0) return true;
  CDW_KoltObjectShape* shadow = build(*this);
  if (shadow == nullptr) return false;
  TDW_Matrix3x3 product;
  AccumulateAncestorMatrices(this, product);
  shadow->ApplyMatrixToPaths(product, kTransformKeepPoints);
  // With its source set, the outline reports the selection state of this object through
  // IsSelected.
  shadow->SetSource(this);
  SetShadowObject(shadow);
  // Remembers the placement the outline was built under; RefreshShadowPlacement compares against
  // it to decide whether the outline is out of date.
  GetPlacementMatrix(rare_.Own().shadowPlacement);
  return true;
}

// Whether two placements scale, turn and skew alike (their moves may differ).
static bool AttributesSameLinearPart(const TDW_Matrix3x3& a, const TDW_Matrix3x3& b) {
  // The tolerance scales with the largest of the eight entries: if that is 2, differences up to
  // 2e-9 pass. Two all-zero parts have tolerance 0 and still compare equal.
  double size = 0;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) size = std::max({size, std::fabs(a.m[i][j]), std::fabs(b.m[i][j])});
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      if (!(std::fabs(a.m[i][j] - b.m[i][j]) <= 1e-9 * size)) return false;
  return true;
}

// Rebuilds the outline once the object has been scaled, turned or skewed since it was built; a
// pure move keeps it. An object with children only passes the call down and returns true if at
// least one descendant did a rebuild.
bool CDW_KoltObject::RefreshShadowPlacement() {
  if (!children_.empty()) {
    bool any = false;
    // The call stands before the "|| any", because the other order would skip the remaining
    // children after the first one that was rebuilt.
    for (CDW_KoltObject* child : children_) any = child->RefreshShadowPlacement() || any;
    return any;
  }
  if (GetShadowObject() == nullptr || !IsShadowStyle(style_)) return false;
  TDW_Matrix3x3 placement;
  GetPlacementMatrix(placement);
  if (AttributesSameLinearPart(placement, rare_.Get().shadowPlacement)) return false;
  SetShadowObject(nullptr);
  BuildShadow();
  if (GetShadowObject() != nullptr) {
    // The inner path marks belonged to the dropped outline, so the new one has to be marked again.
    if (style_ == kStyleShadowBlackout) GetShadowObject()->GetPathList()->MarkInnerPaths();
    // Laid where the own outline lies.
    GetShadowObject()->ApplyMatrixToPaths(placement, 0);
  }
  // The rectangles come from the shadow if one was built, otherwise from the own paths, and the
  // ancestors' bounds are updated only after that.
  CopyRectsFrom(*GetShadowOrOwnPathList());
  UpdateAncestorBounds();
  return true;
}

// Does nothing while blackoutDone_ is set, so callers clear the flag when the paths need marking
// again. With onShadow the marks go on the shadow outline, which is built if needed, and the own
// paths stay unmarked.
void CDW_KoltObject::BuildBlackout(bool onShadow) {
  if (blackoutDone_) return;
  if (onShadow) {
    BuildShadow();
    if (GetShadowObject() != nullptr) GetShadowObject()->GetPathList()->MarkInnerPaths();
    return;
  }
  paths_->MarkInnerPaths();
}

// Makes the styled look permanent: a shadow outline replaces the object's own paths, without its
// inner paths if a blackout style was active. Without an outline the paths stay as they are and
// only the style is reset. Returns the style that was removed, or 0 if there was none.
int CDW_KoltObject::RemoveStyle() {
  const std::int32_t old = style_;
  if (old == kStyleNormal) return 0;
  if (GetShadowObject() != nullptr) {
    CDW_KoltPathList* shadow = GetShadowObject()->GetPathList();
    int flags = CDW_KoltPathList::kCopyResetLocal;
    if (old == kStyleBlackout || old == kStyleShadowBlackout) {
      shadow->MarkInnerPaths();
      flags |= CDW_KoltPathList::kCopySkipInner;
    }
    paths_->Clear();
    // The copy must be finished before the outline is released below, since the copied paths
    // belong to it.
    paths_->AppendCopiesOf(shadow, flags);
    SetShadowObject(nullptr);
    paths_->UpdateBounds();
  }
  style_ = kStyleNormal;
  MarkModified();
  return old;
}

int CDW_KoltObject::GetShadowType(std::int32_t& out) const {
  out = rare_.Get().shadowType;
  return 0;
}

bool CDW_KoltObject::SetShadowType(std::int32_t type, bool rebuild) {
  if (type == kShadowMixed) return false;
  if (type != rare_.Get().shadowType) {
    rare_.SetValue(&TDW_ObjectRareState::shadowType, type);
    BumpChange();
  }
  if (!rebuild) return true;
  // BuildShadow would keep an existing outline of the old type, so it is dropped before the
  // rebuild.
  SetShadowObject(nullptr);
  if (style_ == kStyleShadowBlackout) {
    blackoutDone_ = false;
    BuildBlackout(true);
  }
  return SetStyle(style_, true);
}

int CDW_KoltObject::GetShadowSize(double& out) const {
  out = shadowSize_;
  return 0;
}

// The shadow outline after a change of its size or point parameter.
static void AttributesRebuildShadow(CDW_KoltObject& object, std::int32_t style) {
  object.SetShadowObject(nullptr);
  if (style == kStyleShadowBlackout) {
    object.BuildShadow();
    object.SetBlackoutDone(false);
    object.BuildBlackout(true);
  } else if (style == kStyleShadow) {
    object.BuildShadow();
  }
  object.SetStyle(style, true);
}

bool CDW_KoltObject::SetShadowSize(double size) {
  if (size == shadowSize_) return true;
  // A size that is not a number would make every later shadow outline fail.
  if (!std::isfinite(size)) return false;
  shadowSize_ = size;
  MarkModified();
  AttributesRebuildShadow(*this, style_);
  return true;
}

int CDW_KoltObject::GetShadowDetail(double& out) const {
  out = rare_.Get().shadowPointParam;
  return 0;
}

bool CDW_KoltObject::SetShadowDetail(double value) {
  // The first test refuses negative values and those that are not a number, the second refuses
  // infinity. An accepted value rebuilds the outline even if it equals the old one.
  if (!(value >= 0) || !std::isfinite(value)) return false;
  rare_.SetValue(&TDW_ObjectRareState::shadowPointParam, value);
  MarkModified();
  AttributesRebuildShadow(*this, style_);
  return true;
}

// Styles are compared by address, so after editing a style behind the same pointer the caller must
// pass rebuildDash to have the dashes cut again. Changing the style without rebuildDash leaves the
// object with no dash object.
void CDW_KoltObject::SetCustomStroke(const TDW_DashStyle* style, bool rebuildDash) {
  if (style == rare_.Get().customStroke && !rebuildDash) return;
  if (style != rare_.Get().customStroke) {
    rare_.Set(&TDW_ObjectRareState::customStroke, style);
    MarkModified();
  }
  // A stale dash object is dropped; a new one is cut only when asked.
  CDW_KoltObject* dash = rare_.Get().dashObject;
  rare_.Set(&TDW_ObjectRareState::dashObject, nullptr);
  if (dash != nullptr) dash->DeleteSelf();
  // A first dash entry of 0 means there is no pattern to cut.
  if (rebuildDash && style != nullptr && style->dash[0] != 0)
    rare_.Set(&TDW_ObjectRareState::dashObject, BuildDashObject(*this));
}

// ---- effect settings ----------------------------------------------------------------------

// Each setter first removes the effects that cannot stand beside its own (see ApplyEffectSettings).
bool CDW_KoltObject::SetRhinestoneSettings(const TDW_ObjectRecord* settings, bool rebuild) {
  return ApplyEffectSettings(kEffectRhinestones, settings, rebuild);
}

bool CDW_KoltObject::SetLatticeSettings(const TDW_ObjectRecord* settings, bool rebuild) {
  return ApplyEffectSettings(kEffectLattice, settings, rebuild);
}

bool CDW_KoltObject::SetLineFillSettings(const TDW_ObjectRecord* settings, bool rebuild) {
  return ApplyEffectSettings(kEffectLineFill, settings, rebuild);
}

bool CDW_KoltObject::SetPierceSettings(const TDW_ObjectRecord* settings, bool rebuild) {
  return ApplyEffectSettings(kEffectPierce, settings, rebuild);
}

bool CDW_KoltObject::SetPatternFill(const TDW_ObjectRecord* record) {
  if (record == nullptr) return false;
  auto create = ObjectServices().createPatternFill;
  if (create == nullptr) return false;
  // The new pattern is created before the old one is touched, so a failure leaves the existing
  // fill intact.
  CDW_KoltObject* pattern = create(*record);
  if (pattern == nullptr) return false;
  CDW_KoltObject* old = rare_.Get().patternFillObject;
  rare_.Set(&TDW_ObjectRareState::patternFillObject, pattern);
  if (old != nullptr) old->DeleteSelf();
  MarkModified();
  return true;
}

int CDW_KoltObject::GetPatternFillPtr(const TDW_ObjectRecord*& out) const {
  auto record = ObjectServices().patternFillRecord;
  // The return value is 0 in either case; callers recognise a missing pattern by the null written
  // to out.
  out = (rare_.Get().patternFillObject != nullptr && record != nullptr) ? record(*rare_.Get().patternFillObject)
                                                                        : nullptr;
  return 0;
}

// ---- flags --------------------------------------------------------------------------------

bool CDW_KoltObject::IsSelected() const {
  // An object with a source ignores its own flag and follows the source, as a shadow outline does.
  if (const CDW_KoltObject* source = rare_.Get().source; source != nullptr) return source->IsSelected();
  return selected_;
}

// The dash and lattice objects follow even without recursive, which only governs the children.
// Selection is not recorded as a change to the object.
void CDW_KoltObject::SetSelected(bool selected, bool recursive) {
  selected_ = selected;
  if (rare_.Get().dashObject != nullptr) rare_.Get().dashObject->SetSelected(selected, false);
  if (rare_.Get().latticeObject != nullptr) rare_.Get().latticeObject->SetSelected(selected, false);
  if (recursive) {
    for (CDW_KoltObject* child : children_) child->SetSelected(selected, true);
  }
}

void CDW_KoltObject::SetVisible(bool visible) {
  if (visible != visible_) {
    visible_ = visible;
    BumpChange();
  }
  // Children are visited even if this object already had the requested state, because they may
  // differ from it.
  for (CDW_KoltObject* child : children_) child->SetVisible(visible);
}

// Each object flips its own state rather than taking the parent's: a visible group with one hidden
// child becomes a hidden group whose child is visible.
void CDW_KoltObject::ToggleVisible() {
  visible_ = !visible_;
  BumpChange();
  for (CDW_KoltObject* child : children_) child->ToggleVisible();
}

void CDW_KoltObject::SetLocked(bool locked) {
  if (locked != locked_) {
    locked_ = locked;
    BumpChange();
  }
  for (CDW_KoltObject* child : children_) child->SetLocked(locked);
}

// Flips per object as well, so children that were locked differently from their parent stay
// different.
void CDW_KoltObject::ToggleLocked() {
  locked_ = !locked_;
  BumpChange();
  for (CDW_KoltObject* child : children_) child->ToggleLocked();
}

int CDW_KoltObject::GetGroupKey(std::int32_t& out) const {
  out = rare_.Get().groupKey;
  return 0;
}

void CDW_KoltObject::SetGroupKey(std::int32_t key) {
  if (key == rare_.Get().groupKey) return;
  rare_.SetValue(&TDW_ObjectRareState::groupKey, key);
  BumpChange();
}

int CDW_KoltObject::GetWeld(bool& out) const {
  out = weld_;
  return 0;
}

void CDW_KoltObject::SetWeld(bool weld) {
  if (weld == weld_) return;
  weld_ = weld;
  BumpChange();
}

int CDW_KoltObject::GetTool(std::int32_t& out) const {
  out = rare_.Get().tool;
  return 0;
}

void CDW_KoltObject::SetTool(std::int32_t tool) {
  // Negative numbers are brought to 0 before the comparison, so -3 on an object with tool 0
  // changes nothing.
  if (tool < 0) tool = 0;
  if (tool == rare_.Get().tool) return;
  rare_.SetValue(&TDW_ObjectRareState::tool, tool);
  BumpChange();
}

int CDW_KoltObject::GetRotateType(std::int32_t& out) const {
  out = rotateType_;
  return 0;
}

// Text objects stay collapsed whatever the caller asks for.
void CDW_KoltObject::SetExpanded(bool b) { expanded_ = (kind_ == kKindText) ? false : b; }

void CDW_KoltObject::SetLayerColorRecursive(std::uint32_t color) {
  if (color != layerColor_) {
    layerColor_ = color;
    BumpChange();
  }
  // A folder takes the colour itself but shields its children, which keep their own layer colour.
  if (kind_ == kKindFolder) return;
  for (CDW_KoltObject* child : children_) child->SetLayerColorRecursive(color);
}

// Only the page pointer is reassigned through the whole subtree; no change is recorded.
void CDW_KoltObject::SetPageRecursive(TDW_KoltPage* page) {
  page_ = page;
  for (CDW_KoltObject* child : children_) child->SetPageRecursive(page);
}
