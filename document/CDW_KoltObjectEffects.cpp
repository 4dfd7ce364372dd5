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

// Deletes an owned generated object of the rare record and clears its field; true when there was
// one.
template <typename T>
bool EffectsDropObject(TDW_ObjectRareStateBox& box, T* TDW_ObjectRareState::*field) {
  // Reads the pointer and clears the field before DeleteSelf, so the record does not refer to the
  // object while it is being deleted.
  T* old = box.Get().*field;
  if (old == nullptr) return false;
  box.Set(field, nullptr);
  old->DeleteSelf();
  return true;
}

// Settings are plain records, deleted directly where generated objects go through DeleteSelf. A
// null record is harmless, and nothing is returned because dropping settings does not count as a
// change in RemoveEffects.
void EffectsDropRecord(TDW_ObjectRareStateBox& box, TDW_ObjectRecord* TDW_ObjectRareState::*field) {
  delete (box.Get().*field);
  box.Set(field, nullptr);
}

// A new effect object from the settings through a builder (null without one), recording the
// object it stands for.
template <typename T, typename Builder>
T* EffectsBuild(Builder build, const TDW_ObjectRecord* settings, CDW_KoltObject& source) {
  // A missing builder or missing settings gives null and no error, so callers can store the result
  // as it comes.
  if (build == nullptr || settings == nullptr) return nullptr;
  T* made = build(*settings, source);
  if (made != nullptr) made->SetSource(&source);
  return made;
}

}  // namespace

// Sets or removes one effect. The effect must be exactly one of the four flags; a combination such
// as rhinestones with lattice returns false. Null settings remove the effect, and build decides
// whether the effect object is made now or only the settings are kept.
bool CDW_KoltObject::ApplyEffectSettings(int effect, const TDW_ObjectRecord* settings, bool build) {
  if (effect != kEffectRhinestones && effect != kEffectLattice && effect != kEffectLineFill &&
      effect != kEffectPierce) {
    return false;
  }
  // An object with a path guide reports success, but its settings are left unchanged.
  if (rare_.Get().pathGuide != nullptr) return true;
  if (settings == nullptr) {
    RemoveEffects(effect);
    return true;
  }
  // Copied first: settings may be this object's own record, which the removal below deletes.
  TDW_ObjectRecord* copy = settings->Copy();
  if (copy == nullptr) return false;
  const TDW_ObjectServices& services = ObjectServices();
  if (effect == kEffectRhinestones) {
    // Clears the other three effects but keeps the present stones. With build false they stay next
    // to the new settings until a rebuild replaces them.
    RemoveEffects(kEffectAll & ~kEffectRhinestones);
    EffectsDropRecord(rare_, &TDW_ObjectRareState::rhinestoneSettings);
    rare_.Set(&TDW_ObjectRareState::rhinestoneSettings, copy);
    MarkModified();
    if (!build) return true;
    EffectsDropObject(rare_, &TDW_ObjectRareState::rhinestoneObject);
    // Without a builder the settings still count as applied, though the old stones are already
    // gone.
    if (services.buildRhinestones == nullptr) return true;
    rare_.Set(&TDW_ObjectRareState::rhinestoneObject,
              EffectsBuild<CDW_KoltObject>(services.buildRhinestones, copy, *this));
    // Only the rhinestone branch reports a builder that made nothing; the other effects return
    // true in that case too.
    return rare_.Get().rhinestoneObject != nullptr;
  }
  // The other effects take the object alone.
  RemoveEffects(kEffectAll);
  MarkModified();
  switch (effect) {
    case kEffectLattice:
      rare_.Set(&TDW_ObjectRareState::latticeSettings, copy);
      if (build)
        rare_.Set(&TDW_ObjectRareState::latticeObject,
                  EffectsBuild<CDW_KoltObjectShape>(services.buildLattice, copy, *this));
      break;
    case kEffectLineFill:
      rare_.Set(&TDW_ObjectRareState::lineFillSettings, copy);
      if (build)
        rare_.Set(&TDW_ObjectRareState::lineFillObject,
                  EffectsBuild<CDW_KoltObjectShape>(services.buildLineFill, copy, *this));
      break;
    // The check at the top leaves only the pierce effect for this case.
    default:
      rare_.Set(&TDW_ObjectRareState::pierceSettings, copy);
      if (build)
        rare_.Set(&TDW_ObjectRareState::pierceObject, EffectsBuild<CDW_KoltObject>(services.buildPierce, copy, *this));
      break;
  }
  return true;
}

// Chooses between laying out existing stones again in place and building new ones from the
// settings. The in-place way is preferred whenever there is a stone object and a rebuild service.
void CDW_KoltObject::RebuildRhinestones() {
  const TDW_ObjectServices& services = ObjectServices();
  // A single stone standing in a document lays itself out again.
  if (kind_ == kKindRhinestone && rare_.Get().rhinestoneSettings == nullptr) {
    // The stone is both the object to lay out and the source, and it has no settings to pass.
    if (services.rebuildRhinestones != nullptr) services.rebuildRhinestones(*this, nullptr, *this);
    return;
  }
  if (rare_.Get().rhinestoneSettings == nullptr) {
    // Stones without settings can only be laid out again; they are dropped if that fails, as
    // nothing is stored to build them from.
    if (rare_.Get().rhinestoneObject == nullptr || services.rebuildRhinestones == nullptr) return;
    if (!services.rebuildRhinestones(*rare_.Get().rhinestoneObject, nullptr, *this))
      EffectsDropObject(rare_, &TDW_ObjectRareState::rhinestoneObject);
    MarkModified();
    return;
  }
  if (rare_.Get().rhinestoneObject != nullptr && services.rebuildRhinestones != nullptr) {
    if (!services.rebuildRhinestones(*rare_.Get().rhinestoneObject, rare_.Get().rhinestoneSettings, *this)) {
      EffectsDropObject(rare_, &TDW_ObjectRareState::rhinestoneObject);
    }
    MarkModified();
    return;
  }
  // Tested before the drop, so that without a builder any existing stones are kept.
  if (services.buildRhinestones == nullptr) return;
  EffectsDropObject(rare_, &TDW_ObjectRareState::rhinestoneObject);
  rare_.Set(&TDW_ObjectRareState::rhinestoneObject,
            EffectsBuild<CDW_KoltObject>(services.buildRhinestones, rare_.Get().rhinestoneSettings, *this));
  MarkModified();
}

// The update mode matters only while a lattice object exists: 0 leaves it alone, 1 moves it to
// this object's position, and other values drop it and build a new one. Without a lattice object
// one is built whatever the mode.
void CDW_KoltObject::RebuildLattice() {
  if (rare_.Get().latticeSettings == nullptr) return;
  if (rare_.Get().latticeObject != nullptr) {
    if (GetLatticeUpdateMode() == 0) return;
    if (GetLatticeUpdateMode() == 1) {
      double x = 0, y = 0;
      GetPosition(x, y);
      rare_.Get().latticeObject->SetPosition(x, y);
      // The move is done, so mode 0 keeps the next call from repeating it.
      SetLatticeUpdateMode(0);
      MarkModified();
      return;
    }
    EffectsDropObject(rare_, &TDW_ObjectRareState::latticeObject);
  }
  rare_.Set(&TDW_ObjectRareState::latticeObject,
            EffectsBuild<CDW_KoltObjectShape>(ObjectServices().buildLattice, rare_.Get().latticeSettings, *this));
  MarkModified();
}

// Has no update mode and no in-place way: the old object is dropped and built anew each time. If
// the builder is missing or yields nothing, the settings stay and the field is left null.
void CDW_KoltObject::RebuildLineFill() {
  if (rare_.Get().lineFillSettings == nullptr) return;
  EffectsDropObject(rare_, &TDW_ObjectRareState::lineFillObject);
  rare_.Set(&TDW_ObjectRareState::lineFillObject,
            EffectsBuild<CDW_KoltObjectShape>(ObjectServices().buildLineFill, rare_.Get().lineFillSettings, *this));
  MarkModified();
}

void CDW_KoltObject::RebuildPierce() {
  if (rare_.Get().pierceSettings == nullptr) return;
  EffectsDropObject(rare_, &TDW_ObjectRareState::pierceObject);
  rare_.Set(&TDW_ObjectRareState::pierceObject,
            EffectsBuild<CDW_KoltObject>(ObjectServices().buildPierce, rare_.Get().pierceSettings, *this));
  MarkModified();
}

// A group only passes the call on to its children; its own settings are not rebuilt here.
void CDW_KoltObject::RebuildEffects() {
  if (!children_.empty()) {
    for (CDW_KoltObject* child : children_) child->RebuildEffects();
    return;
  }
  // The effects below may take the shadow outline as their outline.
  RefreshShadowPlacement();
  // Stones without settings are not reached from here, except where the object itself is a stone.
  if (rare_.Get().rhinestoneSettings != nullptr || kind_ == kKindRhinestone) RebuildRhinestones();
  RebuildLattice();
  RebuildLineFill();
  RebuildPierce();
}

// Removes settings and generated objects for each effect in flags, going through the children
// first.
void CDW_KoltObject::RemoveEffects(int flags) {
  for (CDW_KoltObject* child : children_) child->RemoveEffects(flags);
  bool dropped = false;
  if ((flags & kEffectRhinestones) != 0) {
    EffectsDropRecord(rare_, &TDW_ObjectRareState::rhinestoneSettings);
    dropped |= EffectsDropObject(rare_, &TDW_ObjectRareState::rhinestoneObject);
  }
  if ((flags & kEffectLattice) != 0) {
    EffectsDropRecord(rare_, &TDW_ObjectRareState::latticeSettings);
    dropped |= EffectsDropObject(rare_, &TDW_ObjectRareState::latticeObject);
  }
  if ((flags & kEffectLineFill) != 0) {
    EffectsDropRecord(rare_, &TDW_ObjectRareState::lineFillSettings);
    dropped |= EffectsDropObject(rare_, &TDW_ObjectRareState::lineFillObject);
  }
  if ((flags & kEffectPierce) != 0) {
    EffectsDropRecord(rare_, &TDW_ObjectRareState::pierceSettings);
    dropped |= EffectsDropObject(rare_, &TDW_ObjectRareState::pierceObject);
  }
  // Only a deleted effect object marks this object as modified; removing settings that had no
  // object does not.
  if (dropped) MarkModified();
}

// Looks for generated objects here and in all descendants. Settings stored without building do not
// count.
bool CDW_KoltObject::HasEffects() const {
  if (rare_.Get().rhinestoneObject != nullptr || rare_.Get().latticeObject != nullptr ||
      rare_.Get().lineFillObject != nullptr || rare_.Get().pierceObject != nullptr) {
    return true;
  }
  for (const CDW_KoltObject* child : children_) {
    if (child->HasEffects()) return true;
  }
  return false;
}

void CDW_KoltObject::SetLatticeUpdateModeRecursive(std::int32_t mode) {
  SetLatticeUpdateMode(mode);
  for (CDW_KoltObject* child : children_) child->SetLatticeUpdateModeRecursive(mode);
}

// Fills the list with what is really cut, taking the first that applies: rhinestones, lattice,
// line fill, pierce marks, then the outline chosen by the style. The list is emptied first, so an
// object that cannot be cut yields an empty one.
void CDW_KoltObject::CollectCutPaths(CDW_KoltPathListReference& list) {
  list.Clear();
  if (!CanBeCut()) return;
  // An effect object is cut in place of the outline; its own call empties the list again.
  if (CDW_KoltObject* effect =
          rare_.Get().rhinestoneObject != nullptr ? rare_.Get().rhinestoneObject : rare_.Get().latticeObject) {
    effect->CollectCutPaths(list);
    return;
  }
  if (rare_.Get().lineFillObject != nullptr) {
    // Has to come before the outline is collected, because this call empties the list.
    rare_.Get().lineFillObject->CollectCutPaths(list);
    auto keeps = ObjectServices().lineFillKeepsOutline;
    // Stops here unless the service says the outline is kept as well. Without a service the
    // outline is left out; without settings the code goes on to it.
    if (rare_.Get().lineFillSettings != nullptr && (keeps == nullptr || !keeps(*rare_.Get().lineFillSettings))) return;
  }
  if (rare_.Get().pierceObject != nullptr) {
    rare_.Get().pierceObject->CollectCutPaths(list);
    return;
  }
  GetShadowOrOwnPathList()->MarkInnerPaths();
  switch (style_) {
    case kStyleShadow:
      if (GetShadowObject() != nullptr) {
        GetShadowObject()->CollectCutPaths(list);
        return;
      }
      // A shadow style without a shadow object falls back to the object's own paths.
      paths_->CollectInto(&list, 0);
      return;
    case kStyleBlackout:
      paths_->CollectInto(&list, 1);
      return;
    case kStyleShadowBlackout:
      if (GetShadowObject() != nullptr) {
        // Prefers the shadow of the shadow object, one level deep, and uses the shadow object's
        // own paths when it has none.
        const CDW_KoltObjectShape* ownShadow = GetShadowObject()->GetShadowObject();
        CDW_KoltPathList* outline = ownShadow != nullptr ? ownShadow->GetPathList() : GetShadowObject()->GetPathList();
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
  // Without a maker nothing is added, and ExportPaths then writes nothing and still returns true.
  if (options.maker != nullptr) options.maker->MakeElements(*this, out);
}

// Exports this object's elements either into the list or, when list is null, straight to the file;
// with a list the file is not written here.
bool CDW_KoltObject::ExportPaths(svgtk::CDW_SvgFile& file, std::vector<svgtk::CDW_SvgObj*>* list,
                                 const TDW_SvgPathsOptions& options) {
  // A skipped welded object counts as success, so the result does not tell whether anything was
  // written.
  if (options.skipWelded && weld_) return true;
  // The lattice is exported in place of the object, and its result is returned unchanged.
  if (rare_.Get().latticeObject != nullptr) return rare_.Get().latticeObject->ExportPaths(file, list, options);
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
