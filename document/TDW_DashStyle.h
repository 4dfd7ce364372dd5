// A dash style (up to four dash and gap pairs in internal units) and the process-wide list that
// owns every style objects point at. Importers on workers share it, so it locks.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct TDW_DashStyle {
  double dash[4] = {0, 0, 0, 0};
  double gap[4] = {0, 0, 0, 0};
  bool custom = false;
  std::int32_t segmentCount = 0;  // pairs in use, 0 to 4
  std::int32_t id = 0;

  // Same pattern: segment count and every used dash and gap equal.
  bool SamePattern(const TDW_DashStyle& other) const;
};

class TDW_DashStyleList {
 public:
  // The process-wide list. It starts with one plain dashed style (id 1), the stroke that scored
  // lines are given when read from an object stream.
  static TDW_DashStyleList& Instance();

  // Every operation locks: importers run on workers too.
  const TDW_DashStyle* FindEqual(const TDW_DashStyle& style) const;
  // Appends a copy with the next id; the list owns it and the pointer stays valid for the run.
  const TDW_DashStyle* Add(const TDW_DashStyle& style);
  // FindEqual, else Add, as one step, so two readers of the same pattern share one entry.
  const TDW_DashStyle* FindOrAdd(const TDW_DashStyle& style);
  const TDW_DashStyle* GetAt(int index) const;
  const TDW_DashStyle* FindById(std::int32_t id) const;
  int GetCount() const;

 private:
  TDW_DashStyleList();
  const TDW_DashStyle* FindEqualLocked(const TDW_DashStyle& style) const;
  const TDW_DashStyle* AddLocked(const TDW_DashStyle& style);

  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<TDW_DashStyle>> styles_;
  std::int32_t nextId_ = 1;
};
