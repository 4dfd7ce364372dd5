// The main window's library managers by library kind (designs, fonts, projects, patterns, mat
// templates) and the one that is current. The window owns the managers; the set only points at
// them and must be told before one is deleted. Main thread only.
#pragma once

#include <array>

class CDW_KoltMyLibraryManager;

class TDW_KoltLibraryManagerSet {
 public:
  static constexpr int kKindCount = 5;

  // Records the manager under its own library kind, replacing the one there; when the replaced
  // manager was current, none is current afterwards. False for null or a kind outside 0..4.
  bool Add(CDW_KoltMyLibraryManager* manager);
  // Forgets the manager (and the current choice when it was current); false when not recorded.
  bool Remove(const CDW_KoltMyLibraryManager* manager);
  // The manager of the kind, null for none or a kind outside 0..4.
  CDW_KoltMyLibraryManager* Get(int kind) const;

  // Makes the manager of the kind current; false, with the current one kept, for a kind outside
  // 0..4 or without a manager.
  bool SetCurrent(int kind);
  // The same for a recorded manager; false (nothing changes) for one the set does not hold.
  bool SetCurrent(const CDW_KoltMyLibraryManager* manager);
  CDW_KoltMyLibraryManager* GetCurrent() const { return current_ >= 0 ? managers_[current_] : nullptr; }
  // The current library kind, -1 for none.
  int GetCurrentKind() const { return current_; }

 private:
  std::array<CDW_KoltMyLibraryManager*, kKindCount> managers_{};
  int current_ = -1;
};
