// The objects of one laser pen in a raster job, and the order in which its raster pass draws them
// with the other pens' objects that knock holes into it.
#pragma once

#include <cstdint>
#include <vector>

class CDW_KoltObject;
struct TDW_LaserPen;

struct TDW_KoltRasterDrawEntry {
  CDW_KoltObject* object = nullptr;
  // True for an object of another pen (drawn as a knock-out).
  bool otherGroup = false;
};

class TDW_KoltRasterGroup {
 public:
  explicit TDW_KoltRasterGroup(const TDW_LaserPen* pen) : pen_(pen) {}

  void AddOwnObject(CDW_KoltObject* object);
  void AddOtherObject(CDW_KoltObject* object) { otherObjects_.push_back(object); }
  // Merges own and other objects by tree order; on equal numbers the other object comes first.
  void BuildDrawList();

  const TDW_LaserPen* GetPen() const { return pen_; }
  bool HasOwnObjects() const { return !ownObjects_.empty(); }
  const std::vector<CDW_KoltObject*>& GetOwnObjects() const { return ownObjects_; }
  const std::vector<CDW_KoltObject*>& GetOtherObjects() const { return otherObjects_; }
  const std::vector<TDW_KoltRasterDrawEntry>& GetDrawList() const { return drawList_; }
  std::int32_t GetLowestOrderNumber() const { return lowestOrder_; }

 private:
  const TDW_LaserPen* pen_ = nullptr;  // not owned
  std::vector<CDW_KoltObject*> ownObjects_;
  std::vector<CDW_KoltObject*> otherObjects_;
  std::vector<TDW_KoltRasterDrawEntry> drawList_;
  std::int32_t lowestOrder_ = 0;
};
