// Joining of open strokes whose ends meet, as imported and traced drawings deliver them, and its
// counterpart, which only collects its targets.
//
// A candidate is an object whose own path list holds exactly one open contour of at least two
// nodes. Two ends meet when they lie less than kJoinNear apart on both axes (internal units). Each
// pass lets every candidate, in list order, take in the candidates after which its ends meet; the
// absorbed ones are deleted. Passes repeat until one joins nothing. Ends are looked up through a
// grid of kJoinNear cells, which gives the same joins as comparing every pair in list order.
//
// Calling order: number the page, AddObjects(selection, 0), clear the selection, Apply, all inside
// one page-snapshot undo step. Objects are owned by the tree; main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "shapes/CDW_KoltObjectUtilsBase.h"

class CDW_KoltObjectUtilsPathSegmentJoin : public CDW_KoltObjectUtilsBase {
 public:
  static constexpr double kJoinNear = 0.8;

  CDW_KoltObjectUtilsPathSegmentJoin() = default;
  ~CDW_KoltObjectUtilsPathSegmentJoin() override;

  // Joins the targets (CollectTargets, flags 0) pass after pass until nothing more meets, then
  // deletes the joined objects left with a single node. 0.
  std::int32_t Apply();
  // One pass over objects (null entries skipped): every candidate in turn takes in the later
  // candidates whose ends meet its own. Absorbed objects leave their parents and are deleted;
  // afterwards objects holds the surviving candidates in their order. The number of joins.
  int JoinPass(std::vector<CDW_KoltObject*>& objects);

  // An object whose own path list holds exactly one open contour of at least two nodes.
  static bool IsJoinCandidate(const CDW_KoltObject* object);

  // The objects that took in another during the last Apply (still in the tree).
  const std::vector<CDW_KoltObject*>& GetJoined() const { return joined_; }

 private:
  std::vector<CDW_KoltObject*> joined_;
};

class CDW_KoltObjectUtilsPathSegmentUnjoin : public CDW_KoltObjectUtilsBase {
 public:
  CDW_KoltObjectUtilsPathSegmentUnjoin() = default;
  ~CDW_KoltObjectUtilsPathSegmentUnjoin() override;

  // Collects the targets and changes nothing. 1.
  std::int32_t Apply();
};
