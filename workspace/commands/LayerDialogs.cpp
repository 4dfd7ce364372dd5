#include "workspace/commands/LayerDialogs.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltDocumentUndoHooks.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltPageGrouping.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

// ---- layer properties -------------------------------------------------------------------------

CDW_KoltLayerPropertiesDialog::CDW_KoltLayerPropertiesDialog(CDW_KoltWorkspaceUI* window,
                                                             CDW_KoltObject* object)
    : window_(window), object_(object) {}

CDW_KoltLayerPropertiesDialog::~CDW_KoltLayerPropertiesDialog() = default;

bool CDW_KoltLayerPropertiesDialog::OnInitDialog() {
  BindControl(FourCC("eLpn"), nameBox_);
  BindControl(FourCC("bLpc"), colorButton_);
  BindControl(FourCC("cLps"), visibleBox_);
  BindControl(FourCC("cLpl"), lockedBox_);
  TDW_KoltPage* page = window_ != nullptr ? window_->GetCurrentPage() : nullptr;
  // A single selected object is adopted as object_, so Apply later treats it as the one-object
  // case and can rename it.
  if (object_ == nullptr && page != nullptr && page->GetSelection().Count() == 1)
    object_ = page->GetSelection().At(0);
  if (object_ != nullptr) {
    nameBox_.SetTextString(object_->GetName(), false);
    colorButton_.SetColor(object_->GetLayerColor(), false);
    visibleBox_.SetChecked(object_->IsVisible(), false);
    lockedBox_.SetChecked(object_->IsLocked(), false);
  } else if (page != nullptr && page->GetSelection().Count() > 1) {
    // Several objects share no one name, so the box shows a placeholder and is disabled; Apply
    // leaves their names alone.
    nameBox_.SetText(kMixedName, false);
    nameBox_.Enable(false);
  } else {
    nameBox_.SetText("", false);
    nameBox_.Enable(false);
    visibleBox_.SetChecked(true, false);
  }
  return true;
}

bool CDW_KoltLayerPropertiesDialog::OnCommand(std::uint32_t id, EventRef* event) {
  (void)event;
  if (id == std::uint32_t(kDialogResultCancel)) return EndDialog(kDialogResultCancel);
  if (id != std::uint32_t(kDialogResultOk)) return false;
  // Apply uses window_ without a test of its own and relies on this check.
  if (window_ == nullptr || window_->GetDocument() == nullptr) return true;
  Apply();
  return EndDialog(kDialogResultOk);
}

void CDW_KoltLayerPropertiesDialog::Apply() {
  TDW_KoltPage* page = window_->GetCurrentPage();
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = window_->CreateUndoAction(kStepText, 0);
  const CDW_String name(nameBox_.GetWholeText().c_str());
  const std::uint32_t colour = colorButton_.GetColor();
  const bool visible = visibleBox_.IsChecked(), locked = lockedBox_.IsChecked();
  const TDW_UndoItemFactory& undo = GetUndoItemFactory();
  // Adds an undo item for the object, but only if the step can record and the factory provides
  // this kind. It must be called before the object's setters, while the old attributes are still
  // there.
  auto record = [&](CDW_KoltObject* object, std::int32_t mask) {
    if (kolt_undo::CanRecord(step) && undo.newEditObjectLayerAttributes != nullptr)
      kolt_undo::Append(step, undo.newEditObjectLayerAttributes(page, object, mask));
  };
  if (object_ != nullptr) {
    record(object_, kAllAttributes);
    if (step != nullptr) step->BeginPageSnapshot(0);
    if (!(name == object_->GetName())) {
      object_->SetName(name);
      // The rename is counted here by hand, so that a new name alone is enough for the step to be
      // committed below.
      ++GlobalChangeCounter;
    }
    object_->SetLayerColorRecursive(colour);
    object_->SetVisible(visible);
    object_->SetLocked(locked);
  } else if (page != nullptr) {
    // Works on a copy of the list, so the loops do not depend on the selection staying as it is
    // while objects change.
    const std::vector<CDW_KoltObject*> selected = page->GetSelection().objects;
    // All objects are recorded in a loop of their own, before the snapshot begins and before the
    // first one is changed.
    for (CDW_KoltObject* object : selected) record(object, kAllButName);
    if (step != nullptr) step->BeginPageSnapshot(0);
    for (CDW_KoltObject* object : selected) {
      object->SetLayerColorRecursive(colour);
      object->SetVisible(visible);
      object->SetLocked(locked);
    }
  }
  // A counter still at zero means that nothing changed; the step is then deleted and no empty undo
  // entry appears.
  if (step != nullptr && GetChangeCounter(false) != 0) {
    step->StoreItems();
    step->EndPageSnapshot(0);
    window_->CommitUndoAction(step);
  } else {
    delete step;
  }
}

// ---- send to page -----------------------------------------------------------------------------

CDW_KoltSendLayerDialog::CDW_KoltSendLayerDialog(CDW_KoltWorkspaceUI* window) : window_(window) {
  if (window_ == nullptr) return;
  // The tool ends before the step is opened, so whatever ending it changes is not part of this
  // step.
  window_->ResetCanvasTools();
  ResetChangeCounter();
  step_ = window_->CreateUndoAction(kStepText, 0);
  if (step_ != nullptr) step_->BeginPageSnapshot(0);
}

CDW_KoltSendLayerDialog::~CDW_KoltSendLayerDialog() { delete step_; }

bool CDW_KoltSendLayerDialog::OnInitDialog() {
  BindControl(FourCC("sSll"), whatText_);
  BindControl(FourCC("mSlp"), pageList_);
  BindControl(FourCC("cSlc"), copyBox_);
  TDW_KoltDocument* document = window_ != nullptr ? window_->GetDocument() : nullptr;
  TDW_KoltPage* current = window_ != nullptr ? window_->GetCurrentPage() : nullptr;
  if (current != nullptr) {
    const TDW_ObjectSelection& selection = current->GetSelection();
    // Any count other than one, zero included, shows the placeholder text.
    if (selection.Count() == 1)
      whatText_.SetTextString(selection.At(0)->GetName(), false);
    else
      whatText_.SetText(kSeveralText, false);
  } else {
    whatText_.SetText("", false);
  }
  targets_.clear();
  pageList_.RemoveAll();
  // targets_ and the list grow together, so a row number is also an index into targets_. With
  // pages A, B and C and B current, row 0 is A and row 1 is C, which is why the row must not be
  // used as a page number.
  for (int i = 0; document != nullptr && i < document->PageCount(); ++i) {
    TDW_KoltPage* page = document->PageAt(i);
    if (page == nullptr || page == current) continue;
    targets_.push_back(page);
    pageList_.AddItem(page->GetName().GetText());
  }
  if (!targets_.empty()) pageList_.SetSelection(0);
  return true;
}

bool CDW_KoltSendLayerDialog::OnCommand(std::uint32_t id, EventRef* event) {
  (void)event;
  if (id == std::uint32_t(kDialogResultCancel)) return EndDialog(kDialogResultCancel);
  if (id != std::uint32_t(kDialogResultOk)) return false;
  // The dialog closes with OK even when Send found nothing to do.
  Send();
  return EndDialog(kDialogResultOk);
}

namespace {

bool IsIdentityBits(const TDW_Matrix3x3& m) {
  const TDW_Matrix3x3 identity;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (std::bit_cast<std::uint64_t>(m.m[i][j]) != std::bit_cast<std::uint64_t>(identity.m[i][j])) return false;
  return true;
}

// An object whose clone would be itself, bit for bit: a plain shape on the page or in a layer,
// placed as its matrix says, below containers that hand nothing on. Such an object can go to the
// other page itself instead of a copy of it.
bool CloneIsItself(const CDW_KoltObject& object) {
  if (!IsPlainMovedShape(object) || !kolt_grouping::IsRefreshedLeaf(object)) return false;
  for (const CDW_KoltObject* up = object.GetParent(); up != nullptr; up = up->GetParent())
    if (!IsIdentityBits(up->GetObjectMatrix())) return false;
  return true;
}

// One object leaving its page: from parent, at the index it had when its turn came; sent: its
// entry among the objects sent, or -1 for a group path or an emptied container that follows one.
struct Removal {
  CDW_KoltObject* object = nullptr;
  CDW_KoltObject* parent = nullptr;
  int index = 0;
  int sent = -1;
};

// The deletions the page's DeleteObject makes for each object in turn (a member of a group path
// takes its group path along; a container left empty follows), each with the index it had then,
// worked out in one walk over each parent's children instead of a search and an erase for each.
class RemovalPlan {
 public:
  explicit RemovalPlan(const std::vector<CDW_KoltObject*>& leaving) {
    removals_.reserve(leaving.size());
    for (std::size_t i = 0; i < leaving.size(); ++i) Delete(leaving[i], int(i));
  }
  // In the order the one-by-one road made them, and the order its items were recorded in.
  const std::vector<Removal>& Removals() const { return removals_; }
  const std::vector<std::size_t>& RecordOrder() const { return recordOrder_; }

  // Takes the planned objects out of their parents, one pass over each: a container only after
  // the children that leave it (before them it would bake its matrices into them). bakeIn false:
  // nothing taken out is kept but objects whose clone would be themselves (baking in would write
  // the same bits).
  void Detach(bool bakeIn) {
    struct Batch {
      CDW_KoltObject* parent = nullptr;
      std::vector<CDW_KoltObject*> children;
      std::size_t last = 0;
    };
    std::vector<Batch> batches;
    std::unordered_map<const CDW_KoltObject*, std::size_t> slot;
    std::size_t current = 0;
    for (std::size_t i = 0; i < removals_.size(); ++i) {
      CDW_KoltObject* parent = removals_[i].parent;
      if (parent == nullptr) continue;
      if (batches.empty() || batches[current].parent != parent) {
        const auto found = slot.try_emplace(parent, batches.size());
        if (found.second) batches.push_back({parent, {}, 0});
        current = found.first->second;
      }
      batches[current].children.push_back(removals_[i].object);
      batches[current].last = i;
    }
    std::sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) { return a.last < b.last; });
    TDW_ParentBoundsBatch bounds;
    for (Batch& batch : batches) batch.parent->RemoveChildrenDeferred(batch.children, false, bakeIn);
  }

 private:
  // Where one parent's walk stands: its children are met in the order they stand, back to front.
  struct Walk {
    std::size_t next = 0;
    std::vector<int> takenAt;  // the positions of the children taken so far, in order
  };

  void Delete(CDW_KoltObject* object, int sent) {
    CDW_KoltObject* formerParent = object->GetParent();
    if (formerParent != nullptr && formerParent->GetKind() == kKindGroupPath) {
      object = formerParent;
      formerParent = nullptr;
      sent = -1;
      // Two members of one group path stand for it once.
      if (!groupPaths_.insert(object).second) return;
    }
    CDW_KoltObject* parent = object->GetParent();
    Walk* walk = parent != nullptr ? &WalkOf(parent) : nullptr;
    const std::size_t entry = removals_.size();
    removals_.push_back({object, parent, walk != nullptr ? Take(*walk, parent, object) : 0, sent});
    if (formerParent != nullptr && CDW_KoltObject::IsContainerKind(formerParent->GetKind()) &&
        formerParent->GetChildCount() == int(walk->takenAt.size()))
      Delete(formerParent, -1);
    // The container an object left empty is recorded before the object.
    recordOrder_.push_back(entry);
  }

  Walk& WalkOf(const CDW_KoltObject* parent) {
    if (parent != lastParent_) {
      lastWalk_ = &walks_[parent];
      lastParent_ = parent;
    }
    return *lastWalk_;
  }

  // The child's index in parent once the children taken before it are gone.
  static int Take(Walk& walk, const CDW_KoltObject* parent, const CDW_KoltObject* child) {
    const std::vector<CDW_KoltObject*>& children = parent->GetChildren();
    std::size_t at = walk.next;
    while (at < children.size() && children[at] != child) ++at;
    if (at < children.size()) {
      walk.next = at + 1;
    } else {
      // Met out of order: looked up from the start.
      at = std::size_t(std::find(children.begin(), children.end(), child) - children.begin());
    }
    const int position = int(at);
    const auto later = std::upper_bound(walk.takenAt.begin(), walk.takenAt.end(), position);
    const int before = int(later - walk.takenAt.begin());
    walk.takenAt.insert(later, position);
    return position - before;
  }

  std::vector<Removal> removals_;
  std::vector<std::size_t> recordOrder_;
  std::unordered_map<const CDW_KoltObject*, Walk> walks_;
  const CDW_KoltObject* lastParent_ = nullptr;
  Walk* lastWalk_ = nullptr;
  std::unordered_set<const CDW_KoltObject*> groupPaths_;
};

// The road for a selection holding a glyph, which the other page takes into the text being typed
// there: each object copied there and deleted here in turn.
int SendOneByOne(TDW_KoltPage* from, TDW_KoltPage* to, const std::vector<CDW_KoltObject*>& sending, bool copy,
                 CDW_UndoAction_Kolt* step) {
  int sent = 0;
  std::vector<CDW_KoltObject*> leaving;
  for (CDW_KoltObject* object : sending) {
    CDW_KoltObject* placed = object->Clone(copy ? kCloneGeometry : kCloneGeometry | kCloneKeepId, 0xFFFF);
    if (placed == nullptr) continue;
    if (!to->AddObject(placed, 0, step)) {
      placed->DeleteSelf();
      continue;
    }
    leaving.push_back(object);
    ++sent;
  }
  if (copy) return sent;
  // A group path two members stand for goes once, with the first.
  std::unordered_set<const CDW_KoltObject*> groupPaths;
  std::vector<CDW_KoltObject*> deleting;
  for (CDW_KoltObject* object : leaving) {
    const CDW_KoltObject* parent = object->GetParent();
    if (parent == nullptr || parent->GetKind() != kKindGroupPath || groupPaths.insert(parent).second)
      deleting.push_back(object);
  }
  for (CDW_KoltObject* object : deleting) from->DeleteObject(object, step);
  from->GetSelection().Clear();
  return sent;
}

}  // namespace

int CDW_KoltSendLayerDialog::SendSelectionToPage(TDW_KoltPage* from, TDW_KoltPage* to, bool copy,
                                                 CDW_UndoAction_Kolt* step) {
  if (from == nullptr || to == nullptr || from == to || to->GetRoot() == nullptr) return 0;
  TDW_ObjectSelection& selection = from->GetSelection();
  const std::vector<CDW_KoltObject*> selected = selection.objects;
  const std::unordered_set<const CDW_KoltObject*> listed(selected.begin(), selected.end());
  // A selected object inside another selected one travels with it.
  std::vector<CDW_KoltObject*> sending;
  for (CDW_KoltObject* object : selected) {
    bool inside = false;
    for (CDW_KoltObject* up = object != nullptr ? object->GetParent() : nullptr; up != nullptr && !inside;
         up = up->GetParent())
      inside = listed.count(up) != 0;
    if (object != nullptr && !inside) sending.push_back(object);
  }
  // The selection lists objects in the order they were picked; each one sent is added in front of
  // the last, so they go back to front as the page stacks them and the front stays in front.
  from->RenumberObjects();
  CDW_KoltObject::SortByOrderNumber(sending);
  if (std::any_of(sending.begin(), sending.end(), [](const CDW_KoltObject* o) { return o->GetKind() == kKindGlyph; }))
    return SendOneByOne(from, to, sending, copy, step);
  const TDW_UndoItemFactory& undo = GetUndoItemFactory();
  const bool recording = kolt_undo::CanRecord(step);
  // The undo record writes what left this page as it left (still marked) and what arrived on the
  // other one: with a record, the other page gets copies. Without one, an object whose copy would
  // be itself goes over as it is.
  std::vector<CDW_KoltObject*> placed, leaving;
  std::vector<char> itself;
  placed.reserve(sending.size());
  for (CDW_KoltObject* object : sending) {
    const bool same = !copy && !recording && CloneIsItself(*object);
    CDW_KoltObject* arriving =
        same ? object : object->Clone(copy ? kCloneGeometry : kCloneGeometry | kCloneKeepId, 0xFFFF);
    if (arriving == nullptr) continue;
    placed.push_back(arriving);
    itself.push_back(same ? 1 : 0);
    if (!copy) leaving.push_back(object);
  }
  std::vector<CDW_UndoActionItem_Kolt*> deletions;
  std::vector<CDW_KoltObject*> unrecorded;
  if (!leaving.empty()) {
    // Deleting the originals one by one would forget, at each, the listed objects and chosen
    // nodes inside the one that goes (a member of a group path takes its group path along), and
    // unite what its page keeps: both once over the whole selection. What goes stays marked, as
    // forgetting leaves it; what stays listed is cleared as the selection's Clear clears it.
    // When every listed object leaves, none stays.
    std::vector<CDW_KoltObject*> staying;
    if (leaving.size() != selection.objects.size()) {
      std::unordered_set<const CDW_KoltObject*> going;
      for (const CDW_KoltObject* object : leaving) {
        const CDW_KoltObject* parent = object->GetParent();
        going.insert(parent != nullptr && parent->GetKind() == kKindGroupPath ? parent : object);
      }
      for (CDW_KoltObject* object : selection.objects) {
        bool goes = false;
        for (const CDW_KoltObject* walk = object; walk != nullptr && !goes; walk = walk->GetParent())
          goes = going.count(walk) != 0;
        if (!goes) staying.push_back(object);
      }
    }
    selection.objects.clear();
    selection.nodes.Clear();
    RemovalPlan plan(leaving);
    // Without a record, what is not sent over as it is goes: only the record needs the bake.
    plan.Detach(recording);
    for (const std::size_t entry : plan.RecordOrder()) {
      const Removal& removal = plan.Removals()[entry];
      // An object gone over as it is stays alive, and nothing records it (there is no record).
      if (removal.sent >= 0 && itself[std::size_t(removal.sent)] != 0) continue;
      CDW_UndoActionItem_Kolt* item =
          recording && undo.newDeleteLayerAt != nullptr
              ? undo.newDeleteLayerAt(from, removal.object, removal.parent, removal.index)
              : nullptr;
      if (item != nullptr) {
        deletions.push_back(item);
      } else {
        unrecorded.push_back(removal.object);
      }
    }
    selection.objects.swap(staying);
    selection.Clear();
    // Gone over as it is, an object is as its copy would be: not marked.
    for (std::size_t i = 0; i < placed.size(); ++i)
      if (itself[i] != 0) placed[i]->SetSelected(false, true);
  }
  // Onto the other page in one run, each one in front of the last.
  CDW_KoltObject* root = to->GetRoot();
  const int first = root->GetChildCount();
  const int sent = root->AppendChildrenDeferred(placed);
  for (int i = 0; recording && undo.newAddLayerAt != nullptr && i < sent; ++i)
    kolt_undo::Append(step, undo.newAddLayerAt(to, placed[std::size_t(i)], root, first + i));
  // The deletions' items come after the additions', as the one-by-one road made them.
  for (CDW_UndoActionItem_Kolt* item : deletions) kolt_undo::Append(step, item);
  for (CDW_KoltObject* object : unrecorded) object->DeleteSelf();
  return sent;
}

void CDW_KoltSendLayerDialog::Send() {
  TDW_KoltDocument* document = window_ != nullptr ? window_->GetDocument() : nullptr;
  TDW_KoltPage* current = window_ != nullptr ? window_->GetCurrentPage() : nullptr;
  // Without a list control the index is -1, which the range test below turns away.
  const int index = pageList_.GetControl() != nullptr ? pageList_.GetSelection() : -1;
  if (document == nullptr || current == nullptr || index < 0 || index >= int(targets_.size())) return;
  TDW_KoltPage* target = targets_[std::size_t(index)];
  // The page may have gone while the dialog was open.
  if (document->IndexOfPage(target) < 0) return;
  const bool copy = copyBox_.GetControl() != nullptr && copyBox_.IsChecked();
  // With nothing sent the step stays in step_ and the destructor deletes it.
  if (SendSelectionToPage(current, target, copy, step_) == 0) return;
  if (step_ != nullptr) {
    step_->StoreItems();
    step_->EndPageSnapshot(0);
    window_->CommitUndoAction(step_);
    // The window has taken the step, so the pointer is cleared to keep the destructor from
    // deleting it.
    step_ = nullptr;
  }
  // A copy leaves the current page as it was, so only a move needs these updates.
  if (!copy) {
    window_->UpdateObjectMenu(false, &current->GetSelection());
    window_->RefreshCanvas(0);
    // The current page's layers went: its list shows what stays.
    window_->RefreshLayersPanel(false);
  }
}
