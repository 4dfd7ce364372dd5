// Selection-wide style, shadow, weld, output type and tool values of TDW_ObjectSelection.
#include <algorithm>

#include "document/CDW_KoltObject.h"
#include "document/TDW_ObjectSelection.h"

namespace {

// The objects' common value through their getter (containers answer 2 for mixed children).
template <typename T, typename Get>
int SelectionCommonValue(const std::vector<CDW_KoltObject*>& objects, T& out, Get get) {
  // An empty selection answers 1 and leaves out as the caller had it, so the state must be checked
  // before the value is used.
  if (objects.empty()) return 1;
  T first{};
  // A first object that answers 2 settles the result at once. Its own answer still goes to out, or
  // the zero value of T if the getter wrote nothing.
  if (get(*objects.front(), first) == 2) {
    out = first;
    return 2;
  }
  for (std::size_t i = 1; i < objects.size(); ++i) {
    T value{};
    // Every later object is compared with the first one, exactly and without tolerance. Shadow
    // sizes 3, 3 and 5 stop at the third object with out = 3 and state 2.
    if (get(*objects[i], value) == 2 || !(value == first)) {
      out = first;
      return 2;
    }
  }
  out = first;
  return 0;
}

// The same for attributes whose mixed value the object setters ignore.
template <typename Get>
int SelectionCommonCode(const std::vector<CDW_KoltObject*>& objects, std::int32_t& out, std::int32_t mixed,
                        Get get) {
  const int state = SelectionCommonValue(objects, out, get);
  // Only state 2 swaps in the mixed code. With state 1 out stays untouched, and with 0 it holds
  // the shared value.
  if (state == 2) out = mixed;
  return state;
}

}  // namespace

int TDW_ObjectSelection::GetCommonStyle(std::int32_t& out) const {
  return SelectionCommonCode(objects, out, kStyleMixed,
                             [](const CDW_KoltObject& o, std::int32_t& v) { return o.GetStyle(v); });
}

int TDW_ObjectSelection::GetCommonShadowType(std::int32_t& out) const {
  return SelectionCommonCode(objects, out, kShadowMixed,
                             [](const CDW_KoltObject& o, std::int32_t& v) { return o.GetShadowType(v); });
}

// Size has no mixed code: with differing objects out holds the first object's size, and only the
// returned 2 tells that it is not shared.
int TDW_ObjectSelection::GetCommonShadowSize(double& out) const {
  return SelectionCommonValue(objects, out, [](const CDW_KoltObject& o, double& v) { return o.GetShadowSize(v); });
}

int TDW_ObjectSelection::GetCommonShadowDetail(double& out) const {
  return SelectionCommonValue(objects, out,
                              [](const CDW_KoltObject& o, double& v) { return o.GetShadowDetail(v); });
}

int TDW_ObjectSelection::GetCommonWeld(bool& out) const {
  return SelectionCommonValue(objects, out, [](const CDW_KoltObject& o, bool& v) { return o.GetWeld(v); });
}

int TDW_ObjectSelection::GetCommonCutDrawType(std::int32_t& out) const {
  return SelectionCommonCode(objects, out, kCutDrawMixed,
                             [](const CDW_KoltObject& o, std::int32_t& v) { return o.GetCutDrawType(v); });
}

int TDW_ObjectSelection::GetCommonTool(std::int32_t& out) const {
  return SelectionCommonValue(objects, out, [](const CDW_KoltObject& o, std::int32_t& v) { return o.GetTool(v); });
}

void TDW_ObjectSelection::SetStyle(std::int32_t style, bool rebuild) {
  // Collect can replace the contents of objects, so it has to run before the loop starts. The loop
  // then reaches the topmost groups instead of their members.
  if (IsShadowStyle(style)) Collect(2);
  for (CDW_KoltObject* object : objects) object->SetStyle(style, rebuild);
}

void TDW_ObjectSelection::SetShadowType(std::int32_t type, bool rebuild) {
  for (CDW_KoltObject* object : objects) object->SetShadowType(type, rebuild);
}

void TDW_ObjectSelection::SetShadowSize(double size) {
  for (CDW_KoltObject* object : objects) object->SetShadowSize(size);
}

void TDW_ObjectSelection::SetShadowDetail(double value) {
  // The object setter rebuilds (and counts a change) even for the value it has.
  for (CDW_KoltObject* object : objects) {
    double current = 0;
    // A container answering 2 still gets the value, because current then doesn't speak for all its
    // children.
    if (object->GetShadowDetail(current) != 2 && current == value) continue;
    object->SetShadowDetail(value);
  }
}

void TDW_ObjectSelection::SetWeld(bool weld) {
  for (CDW_KoltObject* object : objects) object->SetWeld(weld);
}

void TDW_ObjectSelection::SetCutDrawType(std::int32_t type) {
  for (CDW_KoltObject* object : objects) object->SetCutDrawType(type);
}

void TDW_ObjectSelection::SetTool(std::int32_t tool) {
  for (CDW_KoltObject* object : objects) object->SetTool(tool);
}

// Replaces each listed object by its topmost group, or keeps it if it has none. With A and B
// inside group G and C ungrouped, the list A, B, C becomes G, C.
void TDW_ObjectSelection::Collect(int mode) {
  (void)mode;
  std::vector<CDW_KoltObject*> wanted;
  for (CDW_KoltObject* object : objects) {
    CDW_KoltObject* top = object->GetTopmostGroup();
    CDW_KoltObject* chosen = top != nullptr ? top : object;
    // Several members of one group lead to the same pointer, so only its first appearance is kept.
    if (std::find(wanted.begin(), wanted.end(), chosen) == wanted.end()) wanted.push_back(chosen);
  }
  if (wanted == objects) return;
  if (detached) {
    objects = wanted;
  } else {
    // The pointers survive Clear because wanted is a separate list. A detached selection skips
    // Clear and Add and just takes the new list.
    Clear();
    // Hidden objects stay listed as they were.
    for (CDW_KoltObject* object : wanted) Add(object, false, true);
  }
  SortByTreeOrder();
}

void TDW_ObjectSelection::QueryEffects() {
  for (CDW_KoltObject* object : objects) object->RebuildEffects();
}
