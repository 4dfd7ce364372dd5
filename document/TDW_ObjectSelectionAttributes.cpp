// The fill and stroke attributes of the selection as a whole: common values over the listed
// objects and setters that reach every listed object.
#include <cmath>

#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/TDW_DashStyle.h"
#include "document/TDW_ObjectRecord.h"
#include "document/TDW_ObjectSelection.h"
#include "document/TDW_Pen.h"

namespace {

// 1 for an empty list; otherwise the first object's value with 2 when another object (or a
// group's own children) disagrees.
template <typename T, typename Get>
int CommonValue(const std::vector<CDW_KoltObject*>& objects, T& out, Get get) {
  // An empty list returns 1 and leaves out as the caller set it.
  if (objects.empty()) return 1;
  // The first object reads straight into out, and the others are compared with that. Any getter
  // answer other than 2 becomes 0 here.
  int answer = get(*objects.front(), out) == 2 ? 2 : 0;
  for (std::size_t i = 1; i < objects.size(); ++i) {
    // A fresh T{} per object keeps one object's value from leaking into the next comparison.
    // Widths 1, 1, 3 end with answer 2 and out still 1. A NaN equals nothing, so it also counts as
    // mixed.
    T value{};
    if (get(*objects[i], value) == 2 || !(value == out)) answer = 2;
  }
  return answer;
}

// The first non-null record; 2 when another record differs or is missing where one exists.
template <typename T, typename Get, typename Differs>
int CommonRecord(const std::vector<CDW_KoltObject*>& objects, const T*& out, Get get, Differs differs) {
  out = nullptr;
  if (objects.empty()) return 1;
  int answer = 0;
  // Remembers an object without a record that came before the first record. For none, A the
  // mismatch is found when A is stored; for A, none it is found in the null branch. Both orders
  // answer 2 with out on A.
  bool seenMissing = false;
  for (CDW_KoltObject* object : objects) {
    const T* value = nullptr;
    if (get(*object, value) == 2) answer = 2;
    if (value == nullptr) {
      if (out != nullptr) answer = 2;
      seenMissing = true;
      continue;
    }
    if (out == nullptr) {
      out = value;
      if (seenMissing) answer = 2;
    } else if (differs(*out, *value)) {
      answer = 2;
    }
  }
  // If no object has a record this is 0 with out null, so a caller has to test out as well as the
  // answer.
  return answer;
}

// Runs set on every object and counts a change wherever the value read back differs: not every
// object setter reports its own changes.
template <typename T, typename Get, typename Set>
void SetEach(const std::vector<CDW_KoltObject*>& objects, Get get, Set set) {
  for (CDW_KoltObject* object : objects) {
    // Both start from T{}, so a getter that writes nothing compares equal before and after.
    T before{}, after{};
    const int mixedBefore = get(*object, before);
    set(*object);
    const int mixedAfter = get(*object, after);
    // The answers are compared as well as the values. A group that read 5 as mixed and now reads 5
    // as common has changed, though the value is the same.
    if (mixedBefore != mixedAfter || !(before == after)) AddToChangeCounter(1);
  }
}

}  // namespace

// Name is pasted into both the selection's getter and the object's, so CDW_KoltObject needs a Get
// of the same name that fills the same Type.
#define KOLT_SELECTION_COMMON(Name, Type)                                                        \
  int TDW_ObjectSelection::GetCommon##Name(Type& out) const {                                    \
    return CommonValue(objects, out, [](const CDW_KoltObject& o, Type& v) { return o.Get##Name(v); }); \
  }

KOLT_SELECTION_COMMON(FillColor, std::uint32_t)
KOLT_SELECTION_COMMON(FillAlpha, double)
KOLT_SELECTION_COMMON(StrokeColor, std::uint32_t)
KOLT_SELECTION_COMMON(StrokeAlpha, double)
KOLT_SELECTION_COMMON(StrokeWidth, double)
KOLT_SELECTION_COMMON(StrokeCap, std::int32_t)
KOLT_SELECTION_COMMON(StrokeJoin, std::int32_t)
KOLT_SELECTION_COMMON(StrokeMiter, double)
#undef KOLT_SELECTION_COMMON

int TDW_ObjectSelection::GetCommonFillType(std::int32_t& out) const {
  const int answer =
      CommonValue(objects, out, [](const CDW_KoltObject& o, std::int32_t& v) { return o.GetFillType(v); });
  // Replaces the first object's type, which CommonValue left in out. For an empty list the answer
  // is 1 and out stays as it was.
  if (answer == 2) out = kFillMixed;
  return answer;
}

int TDW_ObjectSelection::GetCommonStrokeType(std::int32_t& out) const {
  const int answer =
      CommonValue(objects, out, [](const CDW_KoltObject& o, std::int32_t& v) { return o.GetStrokeType(v); });
  if (answer == 2) out = kStrokeMixed;
  return answer;
}

// Records are compared by content, so two separate but equal records count as common. out borrows
// the object's own record; nothing is copied here.
int TDW_ObjectSelection::GetCommonPatternFill(const TDW_ObjectRecord*& out) const {
  return CommonRecord(
      objects, out, [](const CDW_KoltObject& o, const TDW_ObjectRecord*& v) { return o.GetPatternFillPtr(v); },
      [](const TDW_ObjectRecord& a, const TDW_ObjectRecord& b) { return a.IsDifferent(b); });
}

int TDW_ObjectSelection::GetCommonPen(const TDW_Pen*& out) const {
  return CommonRecord(
      objects, out, [](const CDW_KoltObject& o, const TDW_Pen*& v) { return o.GetPen(v); },
      [](const TDW_Pen& a, const TDW_Pen& b) { return TDW_Pen::IsDifferent(a, b); });
}

int TDW_ObjectSelection::GetCommonGradient(const CDW_KoltGradient*& out) const {
  return CommonRecord(
      objects, out, [](const CDW_KoltObject& o, const CDW_KoltGradient*& v) { return o.GetGradient(v); },
      [](const CDW_KoltGradient& a, const CDW_KoltGradient& b) { return a.DiffersFrom(b); });
}

// Dash styles are compared by address, unlike pens and gradients. Null means an empty list, no
// custom stroke anywhere or differing styles, and the caller can't tell these apart.
const TDW_DashStyle* TDW_ObjectSelection::GetCommonCustomStroke() const {
  if (objects.empty()) return nullptr;
  const TDW_DashStyle* style = objects.front()->GetCustomStroke();
  for (CDW_KoltObject* object : objects)
    if (object->GetCustomStroke() != style) return nullptr;
  return style;
}

void TDW_ObjectSelection::RecordAttributeUndo(CDW_UndoAction_Kolt* undoStep, int which) {
  RecordSimpleAppearanceUndo(undoStep, which);
}

// SetEach is given Type explicitly because T can't be deduced from the two lambdas.
#define KOLT_SELECTION_SET(Name, Type)                                                                  \
  void TDW_ObjectSelection::Set##Name(Type value) {                                                     \
    SetEach<Type>(                                                                                      \
        objects, [](const CDW_KoltObject& o, Type& v) { return o.Get##Name(v); },                       \
        [value](CDW_KoltObject& o) { o.Set##Name(value); });                                            \
  }

KOLT_SELECTION_SET(FillType, std::int32_t)
KOLT_SELECTION_SET(FillColor, std::uint32_t)
KOLT_SELECTION_SET(FillAlpha, double)
KOLT_SELECTION_SET(StrokeType, std::int32_t)
KOLT_SELECTION_SET(StrokeColor, std::uint32_t)
KOLT_SELECTION_SET(StrokeAlpha, double)
KOLT_SELECTION_SET(StrokeWidth, double)
KOLT_SELECTION_SET(StrokeCap, std::int32_t)
KOLT_SELECTION_SET(StrokeJoin, std::int32_t)
KOLT_SELECTION_SET(StrokeMiter, double)
#undef KOLT_SELECTION_SET

void TDW_ObjectSelection::SetPatternFill(const TDW_ObjectRecord* record) {
  for (CDW_KoltObject* object : objects) {
    // The object's setter returns whether it changed anything, so no value is read back here.
    if (object->SetPatternFill(record)) AddToChangeCounter(1);
  }
}

void TDW_ObjectSelection::SetPen(const TDW_Pen* pen) {
  for (CDW_KoltObject* object : objects) {
    const TDW_Pen* before = nullptr;
    object->GetPen(before);
    // Decided before SetPen runs, while before still describes the old pen. It is a change when
    // just one of the two is null, or when both exist and differ.
    const bool changed = (before == nullptr) != (pen == nullptr) ||
                         (before != nullptr && pen != nullptr && TDW_Pen::IsDifferent(*before, *pen));
    object->SetPen(pen);
    if (changed) AddToChangeCounter(1);
  }
}

void TDW_ObjectSelection::SetCustomStroke(const TDW_DashStyle* style, bool rebuildDash) {
  for (CDW_KoltObject* object : objects) {
    // Must be read before the setter, which replaces the pointer. Only a different address counts;
    // rebuildDash plays no part in the count.
    const bool changed = object->GetCustomStroke() != style;
    object->SetCustomStroke(style, rebuildDash);
    if (changed) AddToChangeCounter(1);
  }
}

void TDW_ObjectSelection::SetGradient(const CDW_KoltGradient* gradient) {
  // Null is ignored, so this call can't be used to remove a gradient.
  if (gradient == nullptr) return;
  double bounds[4] = {0, 0, 0, 0};
  // Measured once before the loop, so each object is fitted to the same bounds of the whole
  // selection.
  GetBounds(bounds, 0);
  // The object counts the change itself (each gets a copy fitted to the bounds).
  for (CDW_KoltObject* object : objects) object->SetGradient(gradient, bounds);
}
