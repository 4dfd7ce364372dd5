// Effect objects of CDW_KoltObject (rhinestones, lattice, line fill, pierce marks): the rules the
// settings setters share, rebuilding and removing them, the contours an object cuts and the SVG
// export of one object.
#include "base/svgtk/CDW_SvgFile.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_ObjectRecord.h"
#include "document/TDW_SvgPathsOptions.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

// Deletes an owned generated object and clears its field; true when there was one.
template <typename T>
bool EffectsDropObject(T*& field) {
  if (field == nullptr) return false;
  CDW_KoltObject* old = field;
  field = nullptr;
  old->DeleteSelf();
  return true;
}

void EffectsDropRecord(TDW_ObjectRecord*& field) {
  delete field;
  field = nullptr;
}

// A new effect object from the settings through a builder (null without one), recording the
// object it stands for.
template <typename T, typename Builder>
T* EffectsBuild(Builder build, const TDW_ObjectRecord* settings, CDW_KoltObject& source) {
  if (build == nullptr || settings == nullptr) return nullptr;
  T* made = build(*settings, source);
  if (made != nullptr) made->SetSource(&source);
  return made;
}

}  // namespace

bool CDW_KoltObject::ApplyEffectSettings(int effect, const TDW_ObjectRecord* settings, bool build) {
  if (effect != kEffectRhinestones && effect != kEffectLattice && effect != kEffectLineFill &&
      effect != kEffectPierce) {
    return false;
  }
  if (pathGuide_ != nullptr) return true;
  if (settings == nullptr) {
    RemoveEffects(effect);
    return true;
  }
  // Copied first: settings may be this object's own record, which the removal below deletes.
  TDW_ObjectRecord* copy = settings->Copy();
  if (copy == nullptr) return false;
  const TDW_ObjectServices& services = ObjectServices();
  if (effect == kEffectRhinestones) {
    RemoveEffects(kEffectAll & ~kEffectRhinestones);
    EffectsDropRecord(rhinestoneSettings_);
    rhinestoneSettings_ = copy;
    MarkModified();
    if (!build) return true;
    EffectsDropObject(rhinestoneObject_);
    if (services.buildRhinestones == nullptr) return true;
    rhinestoneObject_ = EffectsBuild<CDW_KoltObject>(services.buildRhinestones, copy, *this);
    return rhinestoneObject_ != nullptr;
  }
  // The other effects take the object alone.
  RemoveEffects(kEffectAll);
  MarkModified();
  switch (effect) {
    case kEffectLattice:
      latticeSettings_ = copy;
      if (build) latticeObject_ = EffectsBuild<CDW_KoltObjectShape>(services.buildLattice, copy, *this);
      break;
    case kEffectLineFill:
      lineFillSettings_ = copy;
      if (build) lineFillObject_ = EffectsBuild<CDW_KoltObjectShape>(services.buildLineFill, copy, *this);
      break;
    default:
      pierceSettings_ = copy;
      if (build) pierceObject_ = EffectsBuild<CDW_KoltObject>(services.buildPierce, copy, *this);
      break;
  }
  return true;
}

void CDW_KoltObject::RebuildRhinestones() {
  const TDW_ObjectServices& services = ObjectServices();
  // A single stone standing in a document lays itself out again.
  if (kind_ == kKindRhinestone && rhinestoneSettings_ == nullptr) {
    if (services.rebuildRhinestones != nullptr) services.rebuildRhinestones(*this, nullptr, *this);
    return;
  }
  if (rhinestoneSettings_ == nullptr) {
    if (rhinestoneObject_ == nullptr || services.rebuildRhinestones == nullptr) return;
    if (!services.rebuildRhinestones(*rhinestoneObject_, nullptr, *this)) EffectsDropObject(rhinestoneObject_);
    MarkModified();
    return;
  }
  if (rhinestoneObject_ != nullptr && services.rebuildRhinestones != nullptr) {
    if (!services.rebuildRhinestones(*rhinestoneObject_, rhinestoneSettings_, *this)) {
      EffectsDropObject(rhinestoneObject_);
    }
    MarkModified();
    return;
  }
  if (services.buildRhinestones == nullptr) return;
  EffectsDropObject(rhinestoneObject_);
  rhinestoneObject_ = EffectsBuild<CDW_KoltObject>(services.buildRhinestones, rhinestoneSettings_, *this);
  MarkModified();
}

void CDW_KoltObject::RebuildLattice() {
  if (latticeSettings_ == nullptr) return;
  if (latticeObject_ != nullptr) {
    if (latticeUpdateMode_ == 0) return;
    if (latticeUpdateMode_ == 1) {
      double x = 0, y = 0;
      GetPosition(x, y);
      latticeObject_->SetPosition(x, y);
      latticeUpdateMode_ = 0;
      MarkModified();
      return;
    }
    EffectsDropObject(latticeObject_);
  }
  latticeObject_ = EffectsBuild<CDW_KoltObjectShape>(ObjectServices().buildLattice, latticeSettings_, *this);
  MarkModified();
}

void CDW_KoltObject::RebuildLineFill() {
  if (lineFillSettings_ == nullptr) return;
  EffectsDropObject(lineFillObject_);
  lineFillObject_ = EffectsBuild<CDW_KoltObjectShape>(ObjectServices().buildLineFill, lineFillSettings_, *this);
  MarkModified();
}

void CDW_KoltObject::RebuildPierce() {
  if (pierceSettings_ == nullptr) return;
  EffectsDropObject(pierceObject_);
  pierceObject_ = EffectsBuild<CDW_KoltObject>(ObjectServices().buildPierce, pierceSettings_, *this);
  MarkModified();
}

void CDW_KoltObject::RebuildEffects() {
  if (!children_.empty()) {
    for (CDW_KoltObject* child : children_) child->RebuildEffects();
    return;
  }
  // The effects below may take the shadow outline as their outline.
  RefreshShadowPlacement();
  if (rhinestoneSettings_ != nullptr || kind_ == kKindRhinestone) RebuildRhinestones();
  RebuildLattice();
  RebuildLineFill();
  RebuildPierce();
}

void CDW_KoltObject::RemoveEffects(int flags) {
  for (CDW_KoltObject* child : children_) child->RemoveEffects(flags);
  bool dropped = false;
  if ((flags & kEffectRhinestones) != 0) {
    EffectsDropRecord(rhinestoneSettings_);
    dropped |= EffectsDropObject(rhinestoneObject_);
  }
  if ((flags & kEffectLattice) != 0) {
    EffectsDropRecord(latticeSettings_);
    dropped |= EffectsDropObject(latticeObject_);
  }
  if ((flags & kEffectLineFill) != 0) {
    EffectsDropRecord(lineFillSettings_);
    dropped |= EffectsDropObject(lineFillObject_);
  }
  if ((flags & kEffectPierce) != 0) {
    EffectsDropRecord(pierceSettings_);
    dropped |= EffectsDropObject(pierceObject_);
  }
  if (dropped) MarkModified();
}

bool CDW_KoltObject::HasEffects() const {
  if (rhinestoneObject_ != nullptr || latticeObject_ != nullptr || lineFillObject_ != nullptr ||
      pierceObject_ != nullptr) {
    return true;
  }
  for (const CDW_KoltObject* child : children_) {
    if (child->HasEffects()) return true;
  }
  return false;
}

void CDW_KoltObject::SetLatticeUpdateModeRecursive(std::int32_t mode) {
  latticeUpdateMode_ = mode;
  for (CDW_KoltObject* child : children_) child->SetLatticeUpdateModeRecursive(mode);
}

void CDW_KoltObject::CollectCutPaths(CDW_KoltPathListReference& list) {
  list.Clear();
  if (!CanBeCut()) return;
  // An effect object is cut in place of the outline; its own call empties the list again.
  if (CDW_KoltObject* effect = rhinestoneObject_ != nullptr ? rhinestoneObject_ : latticeObject_) {
    effect->CollectCutPaths(list);
    return;
  }
  if (lineFillObject_ != nullptr) {
    lineFillObject_->CollectCutPaths(list);
    auto keeps = ObjectServices().lineFillKeepsOutline;
    if (lineFillSettings_ != nullptr && (keeps == nullptr || !keeps(*lineFillSettings_))) return;
  }
  if (pierceObject_ != nullptr) {
    pierceObject_->CollectCutPaths(list);
    return;
  }
  GetShadowOrOwnPathList()->MarkInnerPaths();
  switch (style_) {
    case kStyleShadow:
      if (shadowObject_ != nullptr) {
        shadowObject_->CollectCutPaths(list);
        return;
      }
      paths_->CollectInto(&list, 0);
      return;
    case kStyleBlackout:
      paths_->CollectInto(&list, 1);
      return;
    case kStyleShadowBlackout:
      if (shadowObject_ != nullptr) {
        const CDW_KoltObjectShape* ownShadow = shadowObject_->GetShadowObject();
        CDW_KoltPathList* outline = ownShadow != nullptr ? ownShadow->GetPathList() : shadowObject_->GetPathList();
        outline->CollectInto(&list, 1);
        return;
      }
      paths_->CollectInto(&list, 0);
      return;
    default:
      paths_->CollectInto(&list, 0);
      return;
  }
}

void CDW_KoltObject::CollectSvgElements(std::vector<svgtk::CDW_SvgObj*>& out, const TDW_SvgPathsOptions& options) {
  if (options.maker != nullptr) options.maker->MakeElements(*this, out);
}

bool CDW_KoltObject::ExportPaths(svgtk::CDW_SvgFile& file, std::vector<svgtk::CDW_SvgObj*>* list,
                                 const TDW_SvgPathsOptions& options) {
  if (options.skipWelded && weld_) return true;
  if (latticeObject_ != nullptr) return latticeObject_->ExportPaths(file, list, options);
  std::vector<svgtk::CDW_SvgObj*> elements;
  CollectSvgElements(elements, options);
  for (svgtk::CDW_SvgObj* element : elements) {
    if (element == nullptr) continue;
    if (list != nullptr) {
      list->push_back(element);
    } else {
      file.WriteObject(element, true);  // the maker's
    }
  }
  return true;
}
