/*
 * Stores one window arrangement as a group of preference keys that share the prefix "w<index>_",
 * and reads or deletes that group again. The "id" key marks a group as present: Load gives up
 * without it, Save writes it and Remove deletes it. Plain window numbers go through a shared
 * table, while the panes are numbered keys whose count is kept in "propsplits". Save also clears
 * keys left by an earlier, longer or older form of the group, since Load would pick some of them
 * up.
 */
#include "framework/TDW_WorkspaceLayout.h"

#include <cstdio>

#include "base/CDW_PreferencesStore.h"

namespace {

// "w<index>_<field>" and "w<index>_<field><j>" keys.
struct LayoutKey {
  char text[48];
  LayoutKey(int index, const char* field) { std::snprintf(text, sizeof text, "w%d_%s", index, field); }
  // LayoutKey(2, "propi", 0) gives "w2_propi0". The text lives inside the temporary object, so the
  // pointer is valid just until the end of the full expression that uses it.
  LayoutKey(int index, const char* field, int j) { std::snprintf(text, sizeof text, "w%d_%s%d", index, field, j); }
  operator const char*() const { return text; }  // NOLINT(google-explicit-constructor)
};

struct IntField {
  const char* name;
  std::int32_t TDW_WorkspaceLayout::*member;
};
// Load, Save and Remove all loop over this table, so an integer field added here is read, written
// and deleted without further changes. Renaming a key loses the values already stored under the
// old name.
constexpr IntField kWindowFields[] = {
    {"shapesx", &TDW_WorkspaceLayout::shapesX},   {"shapesy", &TDW_WorkspaceLayout::shapesY},
    {"shapesw", &TDW_WorkspaceLayout::shapesWidth}, {"shapesh", &TDW_WorkspaceLayout::shapesHeight},
    {"mainx", &TDW_WorkspaceLayout::mainX},       {"mainy", &TDW_WorkspaceLayout::mainY},
    {"mainw", &TDW_WorkspaceLayout::mainWidth},   {"mainh", &TDW_WorkspaceLayout::mainHeight},
};

// Section counts read from the file are bounded before anything is appended.
constexpr std::int32_t kMaxSections = 256;

// Whole units whose hundredths fit an int32_t (NaN and infinities do not).
bool FitsHundredths(double units) {
  // The limits are exclusive and allow for the cast cutting towards zero: -2147483648.5 still
  // becomes -2147483648, which fits. A NaN fails both comparisons.
  const double hundredths = units * 100.0;
  return hundredths > -2147483649.0 && hundredths < 2147483648.0;
}

// The "w<index>_propi<j>" and "w<index>_proph<j>" keys from pane first on, up to the first pane
// that has neither.
void RemovePanesFrom(CDW_PreferencesStore& store, int index, int first) {
  for (int j = first; j < first + kMaxSections; ++j) {
    // Both keys are tested because a pane may have just one of them; stopping at the first missing
    // id would leave a lone height behind.
    const bool id = store.Has(LayoutKey(index, "propi", j)), height = store.Has(LayoutKey(index, "proph", j));
    if (!id && !height) break;
    if (id) store.Remove(LayoutKey(index, "propi", j));
    if (height) store.Remove(LayoutKey(index, "proph", j));
  }
}

}  // namespace

TDW_WorkspaceLayout::TDW_WorkspaceLayout() : name(1152) {}

bool TDW_WorkspaceLayout::Load(const CDW_PreferencesStore& store, int index) {
  // Returns before any member is touched, so a missing group leaves the layout as it was.
  if (!store.Has(LayoutKey(index, "id"))) return false;
  CDW_String text;
  if (store.GetString(LayoutKey(index, "name"), text)) name = text;
  // The codes are 0 for inch, 1 for mm and 2 for cm. An unknown word matches no branch and the
  // present unit stays.
  if (store.GetString(LayoutKey(index, "matUnits"), text)) {
    if (text.EqualsText("inch", true)) matUnits = 0;
    else if (text.EqualsText("cm", true)) matUnits = 2;
    else if (text.EqualsText("mm", true)) matUnits = 1;
  }
  if (store.GetString(LayoutKey(index, "matOrientation"), text)) {
    if (text.EqualsText("h", true)) matOrientation = 0;
    else if (text.EqualsText("v", true)) matOrientation = 1;
  }
  std::int32_t width = 0, height = 0;
  // Both numbers are read into locals first, so the mat changes as a pair and a lone width or
  // height is ignored.
  if (store.GetInt(LayoutKey(index, "matWU"), &width) && store.GetInt(LayoutKey(index, "matHU"), &height)) {
    matWidth = width;
    matHeight = height;
  }
  double oldWidth = 0.0, oldHeight = 0.0;
  // Read after the newer pair and therefore overriding it. The values are turned into hundredths,
  // with the rest cut off: 8.5 becomes 850 and 12.345 becomes 1234. The range test comes first
  // because casting a double that does not fit an int32_t is undefined.
  if (store.GetDouble(LayoutKey(index, "matW"), &oldWidth) && store.GetDouble(LayoutKey(index, "matH"), &oldHeight) &&
      FitsHundredths(oldWidth) && FitsHundredths(oldHeight)) {
    matWidth = static_cast<std::int32_t>(oldWidth * 100.0);
    matHeight = static_cast<std::int32_t>(oldHeight * 100.0);
  }
  for (const IntField& field : kWindowFields) store.GetInt(LayoutKey(index, field.name), &(this->*field.member));
  store.GetBool(LayoutKey(index, "shapesVisible"), &shapesVisible);
  store.GetBool(LayoutKey(index, "mainmax"), &mainMaximised);
  std::int32_t splits = 0;
  // Without a count the present lists stay; a count of zero or less empties them.
  if (store.GetInt(LayoutKey(index, "propsplits"), &splits)) {
    sectionIds.clear();
    sectionHeights.clear();
    // The cap keeps a damaged count, say 2000000000, from driving a loop of that length.
    for (std::int32_t j = 0; j < splits && j < kMaxSections; ++j) {
      std::int32_t value = 0;
      // Id and height are appended independently, so a pane with one key missing leaves the lists
      // with different lengths, a state Save tests for.
      if (store.GetInt(LayoutKey(index, "propi", j), &value)) sectionIds.push_back(value);
      if (store.GetInt(LayoutKey(index, "proph", j), &value)) sectionHeights.push_back(value);
    }
  }
  return true;
}

void TDW_WorkspaceLayout::Save(CDW_PreferencesStore& store, int index) const {
  store.SetInt(LayoutKey(index, "id"), index);
  store.SetString(LayoutKey(index, "name"), name.GetText());
  // Codes other than 1 and 2 are written as "inch", and below, orientations other than 0 as "v",
  // so the file always holds words Load recognises.
  store.SetString(LayoutKey(index, "matUnits"), matUnits == 2 ? "cm" : matUnits == 1 ? "mm" : "inch");
  store.SetString(LayoutKey(index, "matOrientation"), matOrientation == 0 ? "h" : "v");
  store.SetInt(LayoutKey(index, "matWU"), matWidth);
  store.SetInt(LayoutKey(index, "matHU"), matHeight);
  // The older whole-inch keys win when both forms are read: left in place, they would bring back
  // the mat of an earlier version at every start.
  for (const char* older : {"matW", "matH"})
    if (store.Has(LayoutKey(index, older))) store.Remove(LayoutKey(index, older));
  store.SetBool(LayoutKey(index, "shapesVisible"), shapesVisible);
  for (const IntField& field : kWindowFields) store.SetInt(LayoutKey(index, field.name), this->*field.member);
  store.SetBool(LayoutKey(index, "mainmax"), mainMaximised);
  // Ids and heights belong together by position, so lists of different lengths cannot be paired.
  // In that case no panes are written and, with the count gone, a later Load leaves its lists
  // alone.
  if (sectionIds.size() != sectionHeights.size()) {
    // Keys of an earlier save would otherwise bring back lists that no longer belong here.
    if (store.Has(LayoutKey(index, "propsplits"))) store.Remove(LayoutKey(index, "propsplits"));
    RemovePanesFrom(store, index, 0);
    return;
  }
  store.SetInt(LayoutKey(index, "propsplits"), static_cast<std::int32_t>(sectionIds.size()));
  for (std::size_t j = 0; j < sectionIds.size(); ++j) {
    store.SetInt(LayoutKey(index, "propi", static_cast<int>(j)), sectionIds[j]);
    store.SetInt(LayoutKey(index, "proph", static_cast<int>(j)), sectionHeights[j]);
  }
  // Panes of a longer earlier list would stay in the file under this group.
  RemovePanesFrom(store, index, static_cast<int>(sectionIds.size()));
}

void TDW_WorkspaceLayout::Remove(CDW_PreferencesStore& store, int index) {
  // Holds the keys Save writes outside the window table and the numbered panes, plus the older
  // "matW" and "matH". A key newly added to Save must be added here too, or it would outlive the
  // group.
  static const char* const kFields[] = {"id",      "name",    "matUnits", "matOrientation", "matWU",
                                        "matHU",   "matW",    "matH",     "shapesVisible",  "mainmax",
                                        "propsplits"};
  for (const char* field : kFields)
    if (store.Has(LayoutKey(index, field))) store.Remove(LayoutKey(index, field));
  for (const IntField& field : kWindowFields)
    if (store.Has(LayoutKey(index, field.name))) store.Remove(LayoutKey(index, field.name));
  // Works from the keys themselves, not from "propsplits", which is already gone by now: with
  // panes 0 to 2 stored, it removes those three and stops at 3.
  RemovePanesFrom(store, index, 0);
}
