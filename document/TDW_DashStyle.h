// Dash styles (up to five dash and gap pairs, ten lengths, in internal units) and the keyed lists
// that own every style objects point at. The list with key 0 holds the six built-in styles at
// indices 0 to 5 (solid, then 6/6, 6/3, 5/2, 4/4, 2/2), then the user's custom styles, which are
// kept in custom_strokes.xml. Importers on workers share the lists, so they lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "base/CDW_FilePath.h"

struct TDW_DashStyle {
  static constexpr int kPairs = 5;
  static constexpr int kLengths = 2 * kPairs;
  // Lengths in use below this (or not finite) are refused: a pattern walk could not advance.
  static constexpr double kMinimumLength = 0.1;

  double dash[kPairs] = {0, 0, 0, 0, 0};
  double gap[kPairs] = {0, 0, 0, 0, 0};
  // How far into the pattern each contour starts, in the lengths' units; a negative offset starts
  // that far before the first dash (as SVG's stroke-dashoffset). 0 for every built-in style.
  double offset = 0;
  bool custom = false;
  std::int32_t segmentCount = 0;  // pairs in use, 0 (solid) to 5
  std::int32_t id = 0;

  TDW_DashStyle() = default;
  // The ten lengths dash, gap, dash ... in order; not custom; counted by CountSegments.
  explicit TDW_DashStyle(const double lengths[kLengths]);

  // Length i of the ten (dash i/2 or gap i/2); 0 outside 0..9.
  double GetLength(int index) const;
  void SetLength(int index, double value);
  // Lengths in use: 0 or an even number up to 10.
  int GetCount() const { return 2 * segmentCount; }
  // The leading non-zero lengths are in use (the first zero ends the pattern); an odd number has
  // its last length repeated in the next place: (5) is (5, 5), (6, 3, 2) is (6, 3, 2, 2).
  void CountSegments();
  void CopyFrom(const TDW_DashStyle& other);
  // Same custom flag, count, lengths in use and offset.
  bool Equals(const TDW_DashStyle& other) const;
  // Same segment count, every used dash and gap equal and the same offset (the custom flag aside).
  bool SamePattern(const TDW_DashStyle& other) const;
  // Solid, or every length in use finite and at least kMinimumLength, with a finite offset.
  bool IsUsable() const;
  // Where a contour starts in the pattern: the index of its length and what is left of that
  // length there (the offset taken round the pattern's period). Index 0 and the first length for
  // a solid style or an offset of 0.
  void StartPhase(int& index, double& remaining) const;
};

class TDW_DashStyleList {
 public:
  explicit TDW_DashStyleList(std::int32_t key);

  // The list with key 0, created with the built-in styles when it does not exist yet.
  static TDW_DashStyleList& Instance();

  // Every operation locks: importers run on workers too.
  // The first style that Equals it, or null.
  const TDW_DashStyle* FindEqual(const TDW_DashStyle& style) const;
  // Appends a copy with the next id; the list owns it and the pointer stays valid for the run.
  const TDW_DashStyle* Add(const TDW_DashStyle& style);
  // FindEqual, else Add, as one step, so two readers of the same pattern share one entry.
  const TDW_DashStyle* FindOrAdd(const TDW_DashStyle& style);
  // Gives a custom entry of this list the pattern's lengths and count (its custom flag and id
  // stay); false for an entry that is not in the list or not custom.
  bool Replace(const TDW_DashStyle* entry, const TDW_DashStyle& pattern);
  const TDW_DashStyle* GetAt(int index) const;
  const TDW_DashStyle* FindById(std::int32_t id) const;
  int IndexOf(const TDW_DashStyle* style) const;
  int GetCount() const;
  std::int32_t GetKey() const { return key_; }

  // Forgets every style and adds the six built-in ones. Styles are never freed while the program
  // runs (objects point at them); the ones dropped here are kept aside until ClearDashStyleLists.
  void ResetToBuiltIn();
  void SetFolder(const CDW_FilePath& folder);
  CDW_FilePath GetFolder() const;
  // Writes custom_strokes.xml in the folder (the custom styles, in list order) through a temporary
  // renamed over the old file; false when it could not be written.
  bool Save() const;
  // Appends the custom styles of custom_strokes.xml (lengths not finite or below the minimum are
  // refused with their style; an offset is optional, 0 when absent); false when the file is
  // missing or cannot be parsed.
  bool Load();

 private:
  const TDW_DashStyle* FindEqualLocked(const TDW_DashStyle& style) const;
  const TDW_DashStyle* AddLocked(const TDW_DashStyle& style);

  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<TDW_DashStyle>> styles_;
  std::vector<std::unique_ptr<TDW_DashStyle>> retired_;
  CDW_FilePath folder_;
  std::int32_t key_ = 0;
  std::int32_t nextId_ = 1;
};

// A new empty list under the key; null when the key is in use.
TDW_DashStyleList* CreateDashStyleList(std::int32_t key);
TDW_DashStyleList* FindDashStyleList(std::int32_t key);
// Deletes every list with its styles (at shutdown).
void ClearDashStyleLists();
