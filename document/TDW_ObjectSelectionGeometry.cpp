// Geometry edits of the whole selection: move, nudge, size, rotate, flip, align, distribute,
// visibility, outlines and copying to another page.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <system_error>
#include <thread>
#include <typeinfo>
#include <vector>

#include "base/HelperThread.h"
#include "base/TDW_Matrix3x3.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectPath.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectDrawing.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectClipboard.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

// Store the matrix, leave the ancestors' bounds to the UpdateBounds that follows.
constexpr int kSelectionGeometryOptions = kTransformStore | kTransformSkipAncestors;
// Extents up to and including this count as zero in SetSize, so they are never used as a divisor.
constexpr double kSelectionSizeEpsilon = 0.0001;
// Outline colour of selected objects (0x00BBGGRR).
constexpr std::uint32_t kSelectionOutlineGreen = 0x0000FF00u;

// The zero defaults let callers test one to four numbers with a single call.
bool SelectionGeometryFinite(double a, double b = 0, double c = 0, double d = 0) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// A leaf whose restore and translation are the base class's own (no shadow outline or gradient
// following along): restoring with a move folded in is SetMatrix with the product.
bool SelectionGeometryPlainLeaf(const CDW_KoltObject& object) {
  // typeid asks for the exact class. A dynamic_cast would also accept derived classes, whose own
  // overrides could do more than the plain matrix product.
  const std::type_info& type = typeid(object);
  return (type == typeid(CDW_KoltObjectShape) || type == typeid(CDW_KoltObjectPath)) &&
         object.GetChildCount() == 0 && object.GetShadowObject() == nullptr &&
         object.GetGradientPtr() == nullptr;
}

// The matrix Translate applies for a move in user units.
TDW_Matrix3x3 SelectionGeometryTranslation(double dx, double dy) {
  TDW_Matrix3x3 m;
  // The offsets sit in the third row, so points are row vectors and a move is multiplied on the
  // right of an existing matrix.
  m.m[2][0] = dx * UnitsPerInch;
  m.m[2][1] = dy * UnitsPerInch;
  return m;
}

// Below this many leaves a move is made on the calling thread alone: starting threads would cost
// more than they save. Each thread takes at least half of it.
constexpr std::size_t kSelectionParallelMoveMin = 256;
constexpr unsigned kSelectionParallelMoveThreads = 8;
// The leaves are moved in runs of this many, taken by whichever thread is free.
constexpr std::size_t kSelectionMoveRun = 64;

// The part of a plain leaf's move that touches nothing but the leaf: its matrix and its own
// contours' points and boxes (SetMatrix less the bounds it then hands to the object and up).
void SelectionGeometryMoveOwnPoints(CDW_KoltObject* const* first, CDW_KoltObject* const* last,
                                    const TDW_Matrix3x3& t) {
  for (CDW_KoltObject* const* it = first; it != last; ++it) {
    CDW_KoltObject* object = *it;
    TDW_Matrix3x3 moved;
    TDW_Matrix3x3::Multiply(object->GetSavedMatrix(), t, moved);
    object->SetMatrix(moved, kTransformStore | kTransformKeepPoints);
    object->GetPathList()->TransformSavedPoints(moved);
  }
}

// What SetMatrix does after the points, with the modification marks Translate gives: these reach
// the shared parents, so they are made on the calling thread alone, in the order of the objects.
void SelectionGeometryMarkMoved(CDW_KoltObject* const* first, CDW_KoltObject* const* last, bool marks,
                                bool matrixMarks) {
  for (CDW_KoltObject* const* it = first; it != last; ++it) {
    CDW_KoltObject* object = *it;
    if (marks) object->MarkModified();
    if (matrixMarks) object->MarkModified();
    object->SetBoundsFromPathList(*object->GetPathList());
  }
}

// True when RebuildEffects has nothing to do for the plain leaf: no effect settings, no stone.
bool SelectionGeometryNoEffects(const CDW_KoltObject& object) {
  return object.GetKind() != kKindRhinestone && object.GetRhinestoneSettingsPtr() == nullptr &&
         object.GetLatticeSettingsPtr() == nullptr && object.GetLineFillSettingsPtr() == nullptr &&
         object.GetPierceSettingsPtr() == nullptr;
}

// False when the leaves were not moved (too few, or no thread to be had): the caller moves them.
// The leaves are distinct plain leaves (no shadow, no gradient, no children), so each one's points
// are its own: runs of them are moved on worker threads while this thread marks the runs already
// moved, in order (helping with the points when the next run to mark is not moved yet).
// noEffects tells whether every leaf was found without effects to rebuild (read as it moved).
bool SelectionGeometryMoveInParallel(const std::vector<CDW_KoltObject*>& objects, const TDW_Matrix3x3& t,
                                     bool marks, bool matrixMarks, bool& noEffects) {
  noEffects = false;
  if (objects.size() < kSelectionParallelMoveMin) return false;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t byCount = objects.size() / (kSelectionParallelMoveMin / 2);
  const std::size_t parts = std::min<std::size_t>(std::min(cores, kSelectionParallelMoveThreads), byCount);
  if (parts < 2) return false;
  CDW_KoltObject* const* data = objects.data();
  const std::size_t n = objects.size();
  const std::size_t runs = (n + kSelectionMoveRun - 1) / kSelectionMoveRun;
  std::unique_ptr<std::atomic<bool>[]> moved(new std::atomic<bool>[runs]);
  for (std::size_t run = 0; run < runs; ++run) moved[run].store(false, std::memory_order_relaxed);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> effects{false};
  // Moves one run not taken yet; false when every run is taken.
  auto moveOne = [&]() {
    const std::size_t run = next.fetch_add(1, std::memory_order_relaxed);
    if (run >= runs) return false;
    CDW_KoltObject* const* first = data + run * kSelectionMoveRun;
    CDW_KoltObject* const* last = data + std::min(n, (run + 1) * kSelectionMoveRun);
    SelectionGeometryMoveOwnPoints(first, last, t);
    if (!std::all_of(first, last, [](const CDW_KoltObject* object) { return SelectionGeometryNoEffects(*object); }))
      effects.store(true, std::memory_order_relaxed);
    moved[run].store(true, std::memory_order_release);
    return true;
  };
  std::vector<HelperThread> workers;
  workers.reserve(parts - 1);
  for (std::size_t part = 1; part < parts; ++part) {
    try {
      workers.emplace_back([&moveOne] {
        while (moveOne()) {
        }
      });
    } catch (const std::system_error&) {
      // A thread the system will not give: its runs are moved here.
      break;
    }
  }
  for (std::size_t run = 0; run < runs; ++run) {
    while (!moved[run].load(std::memory_order_acquire))
      if (!moveOne()) std::this_thread::yield();
    SelectionGeometryMarkMoved(data + run * kSelectionMoveRun, data + std::min(n, (run + 1) * kSelectionMoveRun),
                               marks, matrixMarks);
  }
  for (HelperThread& worker : workers) worker.join();
  noEffects = !effects.load(std::memory_order_relaxed);
  return true;
}

// Restore and Translate in one, for plain leaves: the translated saved matrix applied to the saved
// points, with the modification marks Translate gives.
// noEffects as SelectionGeometryMoveInParallel answers it (false when the move was made here).
void SelectionGeometryMoveFromSaved(const std::vector<CDW_KoltObject*>& objects, double dx, double dy,
                                    bool& noEffects) {
  const TDW_Matrix3x3 t = SelectionGeometryTranslation(dx, dy);
  const bool marks = dx != 0 || dy != 0, matrixMarks = !t.IsIdentity();
  TDW_ParentBoundsBatch batch;
  if (SelectionGeometryMoveInParallel(objects, t, marks, matrixMarks, noEffects)) return;
  for (CDW_KoltObject* object : objects) {
    if (marks) object->MarkModified();
    if (matrixMarks) object->MarkModified();
    TDW_Matrix3x3 moved;
    TDW_Matrix3x3::Multiply(object->GetSavedMatrix(), t, moved);
    object->SetMatrix(moved, kTransformStore);
  }
}

// Exact comparison without tolerance. A NaN is unequal even to itself, so a broken matrix makes
// RestoredMoveStillHolds fail and the full restore run.
bool SelectionGeometrySameMatrix(const TDW_Matrix3x3& a, const TDW_Matrix3x3& b) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!(a.m[i][j] == b.m[i][j])) return false;
  return true;
}

// A sort key that keeps the ordering strict even for broken (NaN) bounds.
double SelectionGeometrySortKey(double v) {
  // NaN becomes plus infinity, which puts broken bounds at the end of the sort.
  return std::isnan(v) ? std::numeric_limits<double>::infinity() : v;
}

void SelectionGeometryRebuildEffects(const std::vector<CDW_KoltObject*>& objects) {
  for (CDW_KoltObject* object : objects) object->RebuildEffects();
}

// Passed to Distribute as a plain int; the gaps rule has no case of its own there and is handled
// by default.
enum SelectionDistributeRule {
  kSelectionDistributeEdgesLow,
  kSelectionDistributeEdgesHigh,
  kSelectionDistributeCentres,
  kSelectionDistributeGaps
};

}  // namespace

// ---- preparation --------------------------------------------------------------------------------

void TDW_ObjectSelection::RefreshTopLevelTransforms(int flags) {
  // Several selected members can share one top-level ancestor. The set makes sure it is refreshed
  // once however many of its members are listed; an object without an ancestor stands for itself.
  std::set<CDW_KoltObject*> done;
  for (CDW_KoltObject* object : objects) {
    CDW_KoltObject* top = object->GetTopLevelAncestor();
    CDW_KoltObject* owner = top != nullptr ? top : object;
    if (done.insert(owner).second) owner->RefreshTransform(flags);
  }
}

void TDW_ObjectSelection::PushTopLevelMatrices() {
  // Only containers hand a matrix down: the plain shapes at the top, most of a large selection,
  // are passed over without a record each (a press on 40,000 of them built and freed one per shape).
  std::set<CDW_KoltObject*> done;
  for (CDW_KoltObject* object : objects) {
    CDW_KoltObject* top = object->GetTopLevelAncestor();
    CDW_KoltObject* owner = top != nullptr ? top : object;
    if (!CDW_KoltObject::IsContainerKind(owner->GetKind())) continue;
    if (done.insert(owner).second) owner->PushMatrixToChildren();
  }
}

void TDW_ObjectSelection::EndTransform() {
  MakePendingMove();
  transformInProgress = false;
  // A pending move of plain leaves made just now, the same objects still selected: none has a
  // shadow outline, and RefreshShadowPlacement would find nothing to do for each.
  const bool plainMoved = plainMoveMade_ && restoredMove_.valid && restoredMove_.objects == objects;
  plainMoveMade_ = plainMoveWithoutEffects_ = false;
  restoredMove_.valid = false;
  if (plainMoved) return;
  for (CDW_KoltObject* object : objects)
    if (object != nullptr) object->RefreshShadowPlacement();
}

void TDW_ObjectSelection::TransformEach(const TDW_Matrix3x3& matrix, int flags) {
  TDW_ParentBoundsBatch batch;
  for (CDW_KoltObject* object : objects) object->TransformAndRecomputeBounds(matrix, flags);
}

// ---- moving -------------------------------------------------------------------------------------

void TDW_ObjectSelection::TranslateEach(double dx, double dy) {
  // MoveTo, SetX, SetY, the nudges and the unfolded restore all move through here. The offsets are
  // not checked, so callers test their own input for finite numbers first. UpdateBounds has to
  // follow Translate because the options leave the ancestors' bounds alone.
  TDW_ParentBoundsBatch batch;
  for (CDW_KoltObject* object : objects) {
    object->Translate(dx, dy, kSelectionGeometryOptions);
    object->UpdateBounds();
  }
}

void TDW_ObjectSelection::MoveTo(double x, double y) {
  if (objects.empty() || !SelectionGeometryFinite(x, y)) return;
  // Refreshing comes before GetPosition, so the offset is worked out from the bounds the objects
  // really have when they move. During a transform the refresh is left out.
  if (!transformInProgress) RefreshTopLevelTransforms(0);
  double left = 0, top = 0;
  GetPosition(left, top);
  // One offset serves all objects, so their spacing stays. With the selection's left at 2 and x of
  // 5, each object moves by 3.
  TranslateEach(x - left, y - top);
}

void TDW_ObjectSelection::SetX(double x) {
  if (objects.empty() || !SelectionGeometryFinite(x)) return;
  double left = 0, rememberedTop = 0;
  // The top is read before the refresh, which may shift the bounds, and the move brings it back.
  // If top was 4 and reads 4.1 after the refresh, the vertical offset is -0.1 and only x appears
  // to change.
  GetPosition(left, rememberedTop);
  if (!transformInProgress) RefreshTopLevelTransforms(0);
  double top = 0;
  GetPosition(left, top);
  TranslateEach(x - left, rememberedTop - top);
}

void TDW_ObjectSelection::SetY(double y) {
  if (objects.empty() || !SelectionGeometryFinite(y)) return;
  double rememberedLeft = 0, top = 0;
  // The mirror of SetX: here the left edge is remembered across the refresh and restored by the
  // move.
  GetPosition(rememberedLeft, top);
  if (!transformInProgress) RefreshTopLevelTransforms(0);
  double left = 0;
  GetPosition(left, top);
  TranslateEach(rememberedLeft - left, y - top);
}

bool TDW_ObjectSelection::RestoredMoveStillHolds() const {
  const RestoredMove& last = restoredMove_;
  // The list is compared element by element, so a reordered selection also fails and gets a full
  // restore.
  if (!last.valid || !transformInProgress || objects != last.objects) return false;
  // The restored bounds hold while the saved matrices and points do, as the restore itself assumes
  // during a transform. Points committed or saved anew, a resize or another move leave a matrix
  // other than the one this move set.
  const TDW_Matrix3x3 t = SelectionGeometryTranslation(last.dx, last.dy);
  for (const CDW_KoltObject* object : objects) {
    if (!SelectionGeometryPlainLeaf(*object)) return false;
    TDW_Matrix3x3 expected;
    // Saved matrix first, then the move, in the same order as the folded branch of
    // RestoreTransformStateAndMove. That way the exact comparison can match a matrix which that
    // branch stored.
    TDW_Matrix3x3::Multiply(object->GetSavedMatrix(), t, expected);
    if (!SelectionGeometrySameMatrix(object->GetObjectMatrix(), expected)) return false;
  }
  return true;
}

void TDW_ObjectSelection::RestoreTransformStateAndMove(double x, double y, bool moveX, bool moveY) {
  const bool finite =
      moveX && moveY ? SelectionGeometryFinite(x, y) : SelectionGeometryFinite(moveX ? x : 0, moveY ? y : 0);
  if (!(moveX || moveY) || objects.empty() || !finite || !transformInProgress) {
    // Outside a transform MoveTo and friends refresh first: the plain sequence.
    restoredMove_.valid = false;
    RestoreTransformState();
    if (moveX && moveY)
      MoveTo(x, y);
    else if (moveX)
      SetX(x);
    else if (moveY)
      SetY(y);
    return;
  }
  RestoredMove& last = restoredMove_;
  const bool folded = RestoredMoveStillHolds();
  if (!folded) {
    last.valid = false;
    RestoreTransformState();
    last.restoredFound = UnionBounds(last.restored, 0);
  }
  // GetPosition of the restored selection, and the moves MoveTo, SetX and SetY make from it
  // while a transform is in progress (the fixed coordinate's difference is its own, 0 or NaN).
  const double left = last.restoredFound ? last.restored[0] / UnitsPerInch : 0;
  const double top = last.restoredFound ? last.restored[1] / UnitsPerInch : 0;
  const double dx = moveX ? x - left : left - left;
  const double dy = moveY ? y - top : top - top;
  if (folded) {
    bool noEffects = false;
    SelectionGeometryMoveFromSaved(objects, dx, dy, noEffects);
  } else {
    TranslateEach(dx, dy);
  }
  last.dx = dx;
  last.dy = dy;
  if (!folded) {
    last.objects = objects;
    last.valid = std::all_of(objects.begin(), objects.end(), [](const CDW_KoltObject* object) {
      return SelectionGeometryPlainLeaf(*object);
    });
  }
}

void TDW_ObjectSelection::SetPendingMove(double x, double y, bool moveX, bool moveY) {
  const bool finite =
      moveX && moveY ? SelectionGeometryFinite(x, y) : SelectionGeometryFinite(moveX ? x : 0, moveY ? y : 0);
  PendingMove& pending = pendingMove_;
  if (!(moveX || moveY) || objects.empty() || !finite || !transformInProgress) {
    pending.active = false;
    RestoreTransformStateAndMove(x, y, moveX, moveY);
    return;
  }
  if (!pending.active || objects != pending.objects) {
    // The objects go back to where the transform found them (a move already made is undone), and
    // their bounds there are the ones the move starts from, as RestoreTransformStateAndMove finds.
    RestoreTransformState();
    restoredMove_.valid = false;
    pending.objects = objects;
    pending.restFound = UnionBounds(pending.rest, 0);
    pending.plain = std::all_of(objects.begin(), objects.end(),
                                [](const CDW_KoltObject* object) { return SelectionGeometryPlainLeaf(*object); });
    pending.active = true;
  }
  pending.x = x;
  pending.y = y;
  pending.moveX = moveX;
  pending.moveY = moveY;
  const double left = pending.restFound ? pending.rest[0] / UnitsPerInch : 0;
  const double top = pending.restFound ? pending.rest[1] / UnitsPerInch : 0;
  pending.dx = moveX ? x - left : left - left;
  pending.dy = moveY ? y - top : top - top;
}

bool TDW_ObjectSelection::HasPendingMove() const { return pendingMove_.active && objects == pendingMove_.objects; }

void TDW_ObjectSelection::GetPendingOffset(double& dx, double& dy) const {
  dx = dy = 0;
  if (!HasPendingMove()) return;
  dx = pendingMove_.dx;
  dy = pendingMove_.dy;
}

bool TDW_ObjectSelection::PendingBounds(double rect[4], int flags) const {
  if (!HasPendingMove()) return false;
  const PendingMove& pending = pendingMove_;
  double rest[4];
  if (flags == 0) {
    if (!pending.restFound) return false;
    std::copy(pending.rest, pending.rest + 4, rest);
  } else if (!UnionBounds(rest, flags)) {
    return false;
  }
  // Where a translation by the move's matrix puts them.
  const TDW_Matrix3x3 t = SelectionGeometryTranslation(pending.dx, pending.dy);
  rect[0] = rest[0] + t.m[2][0];
  rect[1] = rest[1] + t.m[2][1];
  rect[2] = rest[2] + t.m[2][0];
  rect[3] = rest[3] + t.m[2][1];
  return true;
}

void TDW_ObjectSelection::MakePendingMove() {
  if (!HasPendingMove()) {
    pendingMove_.active = false;
    return;
  }
  PendingMove& pending = pendingMove_;
  pending.active = false;
  // RestoreTransformStateAndMove less the restore: the objects still lie where the first frame's
  // restore put them, and their bounds there are the rest bounds. Plain leaves move as the frames
  // after a drag's first do (from their saved state), the others as the first does.
  RestoredMove& last = restoredMove_;
  std::copy(pending.rest, pending.rest + 4, last.restored);
  last.restoredFound = pending.restFound;
  last.objects = objects;
  // The objects are as the first pending frame found them: so is what makes them plain leaves.
  last.valid = pending.plain;
  bool noEffects = false;
  if (last.valid)
    SelectionGeometryMoveFromSaved(objects, pending.dx, pending.dy, noEffects);
  else
    TranslateEach(pending.dx, pending.dy);
  last.dx = pending.dx;
  last.dy = pending.dy;
  // Plain leaves have no shadow outline for EndTransform to lay again.
  plainMoveMade_ = last.valid;
  plainMoveWithoutEffects_ = last.valid && noEffects;
}

bool TDW_ObjectSelection::MovedWithoutEffects() const {
  return plainMoveMade_ && plainMoveWithoutEffects_ && restoredMove_.valid && restoredMove_.objects == objects;
}

void TDW_ObjectSelection::NudgeLeft(double d) {
  if (!SelectionGeometryFinite(d)) return;
  // The nudges refresh even while a transform is in progress, unlike MoveTo.
  RefreshTopLevelTransforms(0);
  TranslateEach(-d, 0);
  // Effects are rebuilt only after all objects have moved.
  SelectionGeometryRebuildEffects(objects);
}

void TDW_ObjectSelection::NudgeRight(double d) {
  if (!SelectionGeometryFinite(d)) return;
  RefreshTopLevelTransforms(0);
  TranslateEach(d, 0);
  SelectionGeometryRebuildEffects(objects);
}

void TDW_ObjectSelection::NudgeUp(double d) {
  if (!SelectionGeometryFinite(d)) return;
  RefreshTopLevelTransforms(0);
  // y grows downwards, so up is a negative offset.
  TranslateEach(0, -d);
  SelectionGeometryRebuildEffects(objects);
}

void TDW_ObjectSelection::NudgeDown(double d) {
  if (!SelectionGeometryFinite(d)) return;
  RefreshTopLevelTransforms(0);
  TranslateEach(0, d);
  SelectionGeometryRebuildEffects(objects);
}

// ---- sizing -------------------------------------------------------------------------------------

void TDW_ObjectSelection::SetSize(double width, double height, bool keepAspect) {
  if (objects.empty() || !SelectionGeometryFinite(width, height)) return;
  if (!transformInProgress) RefreshTopLevelTransforms(0);
  double W = 0, H = 0;
  // Measured after the refresh, because both scale factors are ratios to this size.
  GetSize(W, H);
  double sx = 1, sy = 1;
  // A zero extent is never divided by: that axis keeps its scale of 1.
  if (W > kSelectionSizeEpsilon) {
    double newWidth = width, newHeight = height;
    if (keepAspect) {
      // With the aspect kept, a changed width wins and the given height is ignored; the height
      // decides only when the width equals W. From 4 by 2, a request for 6 by 5 gives 6 by 3, and
      // one for 4 by 3 gives 6 by 3 as well.
      if (width != W) {
        newHeight = width * H / W;
      } else if (H > kSelectionSizeEpsilon) {
        newWidth = W / H * height;
      }
    }
    sx = newWidth / W;
    sy = H > kSelectionSizeEpsilon ? newHeight / H : 1;
  } else {
    // A selection without width has no aspect to keep, so keepAspect is ignored and only the
    // height scales.
    sy = H > kSelectionSizeEpsilon ? height / H : 1;
  }
  // Finite input can still overflow in the products and divisions above. In that case no object is
  // touched.
  if (!SelectionGeometryFinite(sx, sy)) return;
  TDW_ParentBoundsBatch batch;
  for (CDW_KoltObject* object : objects) {
    object->Scale(sx, sy, kSelectionGeometryOptions);
    object->UpdateBounds();
  }
}

void TDW_ObjectSelection::SetWidth(double width, bool keepAspect) {
  double w = 0, h = 0;
  // The present height is passed along, so without keepAspect only the width changes.
  GetSize(w, h);
  SetSize(width, h, keepAspect);
}

void TDW_ObjectSelection::SetHeight(double height, bool keepAspect) {
  double w = 0, h = 0;
  // Handing the current width back lets the height lead in SetSize when it measures the same W: 4
  // by 2 set to height 3 with the aspect kept becomes 6 by 3.
  GetSize(w, h);
  SetSize(w, height, keepAspect);
}

bool TDW_ObjectSelection::GetCommonKeepAspectRatio() {
  // The answer has two parts: the return value is the first object's setting, and this member
  // tells whether another one disagrees. Read it after the call. An empty selection gives true and
  // not mixed.
  keepAspectMixed = false;
  if (objects.empty()) return true;
  const bool first = objects.front()->GetKeepAspectRatio();
  for (const CDW_KoltObject* object : objects)
    if (object->GetKeepAspectRatio() != first) keepAspectMixed = true;
  return first;
}

void TDW_ObjectSelection::SetKeepAspectRatio(bool keep) {
  for (CDW_KoltObject* object : objects) object->SetKeepAspectRatio(keep);
}

// ---- rotating and flipping ----------------------------------------------------------------------

void TDW_ObjectSelection::SetReferencePoint(double x, double y) {
  for (CDW_KoltObject* object : objects) object->SetReferencePoint(x, y);
}

void TDW_ObjectSelection::Rotate(double angle) {
  if (objects.empty() || !SelectionGeometryFinite(angle)) return;
  // A member of a transformed group would otherwise turn its untransformed outline and jump.
  if (!transformInProgress) RefreshTopLevelTransforms(0);
  double cx = 0, cy = 0;
  // Taken once, after the refresh and before the first turn, so all objects rotate about the same
  // point even as their bounds change.
  GetCenter(cx, cy);
  TDW_ParentBoundsBatch batch;
  for (CDW_KoltObject* object : objects) {
    // The same angle for both axes is a plain rotation; RotateSkew passes two different ones.
    object->Rotate(angle, angle, cx, cy, kSelectionGeometryOptions);
    object->UpdateBounds();
  }
}

void TDW_ObjectSelection::RotateSkew(double angleX, double angleY) {
  if (objects.empty() || !SelectionGeometryFinite(angleX, angleY)) return;
  if (!transformInProgress) RefreshTopLevelTransforms(0);
  // A single object does the whole job itself, so neither the shared centre nor the UpdateBounds
  // loop is used.
  if (objects.size() == 1) {
    objects.front()->RotateSkewAboutCenter(angleX, angleY);
    return;
  }
  double cx = 0, cy = 0;
  GetCenter(cx, cy);
  TDW_ParentBoundsBatch batch;
  for (CDW_KoltObject* object : objects) {
    object->Rotate(angleX, angleY, cx, cy, kSelectionGeometryOptions);
    object->UpdateBounds();
  }
}

std::int32_t TDW_ObjectSelection::GetCommonRotateType() const {
  if (objects.empty()) return kRotateAngle;
  std::int32_t common = kRotateAngle;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    std::int32_t type = kRotateAngle;
    // An object that is mixed within itself settles the answer, so the walk stops there. An empty
    // selection never gets this far and reports kRotateAngle.
    if (objects[i]->GetRotateType(type) == 2) return kRotateMixed;
    if (i == 0)
      common = type;
    else if (type != common)
      return kRotateMixed;
  }
  return common;
}

void TDW_ObjectSelection::SetRotateType(std::int32_t type) {
  for (CDW_KoltObject* object : objects) object->SetRotateType(type);
}

void TDW_ObjectSelection::FlipHorizontal(bool aboutAxis, double x, double y) {
  (void)y;
  // Flips push the top-level matrices down to the children instead of refreshing, and do so during
  // a transform as well. This must be done before the first object is flipped.
  PushTopLevelMatrices();
  for (CDW_KoltObject* object : objects) object->FlipHorizontal(aboutAxis, x);
}

void TDW_ObjectSelection::FlipVertical(bool aboutAxis, double x, double y) {
  (void)x;
  PushTopLevelMatrices();
  for (CDW_KoltObject* object : objects) object->FlipVertical(aboutAxis, y);
}

// ---- aligning -----------------------------------------------------------------------------------

namespace {

// Where an aligned object's left (or top) goes: 0 low edge, 1 centre, 2 high edge.
double SelectionAlignedEdge(int where, double low, double high, double size) {
  // With low 2, high 10 and size 4 the results are 2 for the low edge, 4 for the centre and 6 for
  // the high edge.
  switch (where) {
    case 0:
      return low;
    case 1:
      return low + (high - low) / 2 - size / 2;
    default:
      return high - size;
  }
}

void SelectionAlign(TDW_ObjectSelection& selection, int where, bool vertical, double low, double high) {
  if (selection.objects.empty() || !SelectionGeometryFinite(low, high)) return;
  // Must run before positions and sizes are read below. It also runs during a transform.
  selection.RefreshTopLevelTransforms(0);
  for (CDW_KoltObject* object : selection.objects) {
    double x = 0, y = 0, w = 0, h = 0;
    // Both coordinates are read because SetPosition takes a pair; the one on the other axis is
    // handed back as it was.
    object->GetPosition(x, y);
    object->GetSize(w, h);
    if (vertical)
      object->SetPosition(x, SelectionAlignedEdge(where, low, high, h));
    else
      object->SetPosition(SelectionAlignedEdge(where, low, high, w), y);
  }
  SelectionGeometryRebuildEffects(selection.objects);
}

}  // namespace

// The unnamed parameters are the edges of the other axis, which have no effect on this alignment.
void TDW_ObjectSelection::AlignLeft(double left, double, double right, double) {
  SelectionAlign(*this, 0, false, left, right);
}
void TDW_ObjectSelection::AlignCenterHorizontally(double left, double, double right, double) {
  SelectionAlign(*this, 1, false, left, right);
}
void TDW_ObjectSelection::AlignRight(double left, double, double right, double) {
  SelectionAlign(*this, 2, false, left, right);
}
// Vertical alignment reuses the same helper, with top as the low edge and bottom as the high one.
void TDW_ObjectSelection::AlignTop(double, double top, double, double bottom) {
  SelectionAlign(*this, 0, true, top, bottom);
}
void TDW_ObjectSelection::AlignCenterVertically(double, double top, double, double bottom) {
  SelectionAlign(*this, 1, true, top, bottom);
}
void TDW_ObjectSelection::AlignBottom(double, double top, double, double bottom) {
  SelectionAlign(*this, 2, true, top, bottom);
}

// ---- distributing -------------------------------------------------------------------------------

void TDW_ObjectSelection::Distribute(int rule, bool vertical, double low, double high, int flags) {
  if (objects.empty() || !SelectionGeometryFinite(low, high)) return;
  RefreshTopLevelTransforms(0);
  // Bit 0 of flags leaves the first listed object out, so it keeps its place. The empty test above
  // keeps begin() + 1 within the list.
  std::vector<CDW_KoltObject*> order(objects.begin() + ((flags & 1) != 0 ? 1 : 0), objects.end());
  // Sorting a copy leaves the selection's own order alone. Neighbours are decided by the left or
  // top edge; objects with equal edges may come out in either order.
  std::sort(order.begin(), order.end(), [vertical](const CDW_KoltObject* a, const CDW_KoltObject* b) {
    const TDW_ObjectRect& ra = a->GetBounds();
    const TDW_ObjectRect& rb = b->GetBounds();
    return SelectionGeometrySortKey(vertical ? ra.top : ra.left) <
           SelectionGeometrySortKey(vertical ? rb.top : rb.left);
  });
  const std::size_t n = order.size();
  // Two objects have nothing between them to spread. The test also keeps steps at 2 or more, so
  // the divisions below never see zero.
  if (n < 3) return;
  std::vector<double> sizes(n);
  for (std::size_t i = 0; i < n; ++i) sizes[i] = vertical ? order[i]->GetHeight() : order[i]->GetWidth();
  const double steps = static_cast<double>(n - 1);
  // The new left (or top) of each object in sorted order.
  std::vector<double> places(n);
  switch (rule) {
    case kSelectionDistributeEdgesLow: {
      // Equal steps between low edges, with the last object ending at high. Sizes 2, 3, 1 between
      // 0 and 10 give a step of 4.5 and places 0, 4.5, 9.
      const double step = (high - sizes.back() - low) / steps;
      for (std::size_t i = 0; i < n; ++i) places[i] = low + static_cast<double>(i) * step;
      break;
    }
    case kSelectionDistributeEdgesHigh: {
      // Equal steps between high edges, counted back from high. For the same sizes the step is 4,
      // the high edges are 2, 6, 10 and the places 0, 3, 9.
      const double step = (high - (low + sizes.front())) / steps;
      for (std::size_t i = 0; i < n; ++i) places[i] = high - static_cast<double>(n - 1 - i) * step - sizes[i];
      break;
    }
    case kSelectionDistributeCentres: {
      // Equal steps between centres, from the first object's centre to the last one's. For the
      // same sizes the step is 4.25 and the places are 0, 3.75, 9.
      const double step = ((high - sizes.back() / 2) - (low + sizes.front() / 2)) / steps;
      for (std::size_t i = 0; i < n; ++i)
        places[i] = low + sizes.front() / 2 + static_cast<double>(i) * step - sizes[i] / 2;
      // Sets the first place to low exactly, since adding and subtracting half the size may leave
      // a rounding error.
      places[0] = low;
      break;
    }
    default: {
      double total = 0;
      for (double size : sizes) total += size;
      // Shares the free space equally. Sizes 2, 3, 1 between 0 and 10 leave 4, so the gap is 2 and
      // the places are 0, 4, 9. When the sizes add up to more than the span the gap is negative
      // and the objects overlap evenly.
      const double gap = (high - low - total) / steps;
      places[0] = low;
      for (std::size_t i = 1; i < n; ++i) places[i] = places[i - 1] + sizes[i - 1] + gap;
      break;
    }
  }
  // Moving starts only when all places are known, so no move can influence the sizes or the order
  // used above.
  for (std::size_t i = 0; i < n; ++i) {
    double x = 0, y = 0;
    order[i]->GetPosition(x, y);
    if (vertical)
      order[i]->SetPosition(x, places[i]);
    else
      order[i]->SetPosition(places[i], y);
  }
  // Runs over the whole selection, including a first object that bit 0 kept in place.
  SelectionGeometryRebuildEffects(objects);
}

void TDW_ObjectSelection::DistributeLeftEdges(double left, double, double right, double, int flags) {
  Distribute(kSelectionDistributeEdgesLow, false, left, right, flags);
}
void TDW_ObjectSelection::DistributeRightEdges(double left, double, double right, double, int flags) {
  Distribute(kSelectionDistributeEdgesHigh, false, left, right, flags);
}
void TDW_ObjectSelection::DistributeCenters(double left, double, double right, double, int flags) {
  Distribute(kSelectionDistributeCentres, false, left, right, flags);
}
void TDW_ObjectSelection::DistributeGaps(double left, double, double right, double, int flags) {
  Distribute(kSelectionDistributeGaps, false, left, right, flags);
}
// The vertical versions use the same rules, with top and bottom as low and high.
void TDW_ObjectSelection::DistributeTopEdges(double, double top, double, double bottom, int flags) {
  Distribute(kSelectionDistributeEdgesLow, true, top, bottom, flags);
}
void TDW_ObjectSelection::DistributeBottomEdges(double, double top, double, double bottom, int flags) {
  Distribute(kSelectionDistributeEdgesHigh, true, top, bottom, flags);
}
void TDW_ObjectSelection::DistributeVerticalCenters(double, double top, double, double bottom, int flags) {
  Distribute(kSelectionDistributeCentres, true, top, bottom, flags);
}
void TDW_ObjectSelection::DistributeVerticalGaps(double, double top, double, double bottom, int flags) {
  Distribute(kSelectionDistributeGaps, true, top, bottom, flags);
}

// ---- other --------------------------------------------------------------------------------------

void TDW_ObjectSelection::SetVisible(bool visible) {
  for (CDW_KoltObject* object : objects) object->SetVisible(visible);
}

void TDW_ObjectSelection::SetLocked(bool locked) {
  for (CDW_KoltObject* object : objects) object->SetLocked(locked);
}

void TDW_ObjectSelection::DrawOutlines(CDW_DrawContext& context, std::uint32_t flags) {
  for (CDW_KoltObject* object : objects) {
    CDW_KoltObject* text = nullptr;
    CDW_KoltObject* path = nullptr;
    const bool pair = CDW_KoltObject::GetTextPathPair(object, text, path);
    // Node marks only while every object so far is a shape or a text on its path.
    if (!pair && object->GetKind() != kKindShape) flags &= ~static_cast<std::uint32_t>(kDrawNodeMarks);
    // The path of a text on a path gets its marks in a separate call, before the outline of the
    // listed object.
    if (pair && path != nullptr && (flags & kDrawNodeMarks) != 0)
      DrawOutline(*path, context, kDrawNodeMarks, kSelectionOutlineGreen, path->GetLayerColor());
    DrawOutline(*object, context, flags, kSelectionOutlineGreen, object->GetLayerColor());
  }
}

bool TDW_ObjectSelection::CopyToPage(TDW_KoltPage* targetPage, bool keepOriginals,
                                     CDW_UndoAction_Kolt* undoStep) {
  if (targetPage == nullptr || page == nullptr || objects.empty()) return false;
  TDW_ObjectClipboard clipboard;
  // Copying comes before pasting and deleting, so the clipboard is filled while the originals
  // still exist.
  clipboard.Copy(this);
  clipboard.Paste(targetPage, false, undoStep);
  // Deletes through the source page rather than this list. The same undoStep goes to the paste and
  // the delete, which keeps a move between pages in one step.
  if (!keepOriginals) page->DeleteSelection(undoStep);
  return true;
}
