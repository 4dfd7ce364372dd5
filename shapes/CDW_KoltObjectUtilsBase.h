// CDW_KoltObjectUtilsBase: the common base of the object utilities, short-lived workers that take
// design objects (the sources), find the objects inside them an operation acts on, run it and put
// the results back into the object tree in place of the sources.
//
// Lifetime: created on the stack by its caller, filled with sources, run once, destroyed. It never
// owns the objects it lists; the destructor frees only its own arrays. After ReplaceSources the
// entries of deleted sources are null, so the utility is not run again without Reset.
// Calling order of a command on the selection: renumber the page (TDW_KoltPage::RenumberObjects),
// AddObjects(selection, 0), clear the selection, run the operation.
// Flags of the collecting calls: 1 skips invisible objects, 2 skips locked objects.
// Threading: main thread only, like the object tree.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "document/CDW_KoltObject.h"

class TDW_KoltPage;

class CDW_KoltObjectUtilsBase {
 public:
  // Failure reasons an operation stores when it gives up.
  enum FailureReason : std::int32_t {
    kFailureNone = 0,
    kFailureNothingToDo = 2,  // nothing to work on
    kFailureSourceCount = 3,  // the number of sources does not suit the operation
    kFailureRefused = 4,      // the geometry was refused: out of range, or crossing too often to hold
  };
  // Flags of AddObject, CollectLeaves and CollectTargets.
  enum CollectFlags : int { kSkipInvisible = 1, kSkipLocked = 2 };

  CDW_KoltObjectUtilsBase() = default;
  CDW_KoltObjectUtilsBase(const CDW_KoltObjectUtilsBase&) = delete;
  CDW_KoltObjectUtilsBase& operator=(const CDW_KoltObjectUtilsBase&) = delete;
  virtual ~CDW_KoltObjectUtilsBase();

  // Empties sources and leaves and sets changed.
  virtual CDW_KoltObjectUtilsBase& Reset();
  // AddObjects over the page root's children (the layers); nothing without a page or root.
  virtual void AddPageObjects(TDW_KoltPage* page, int flags);
  // AddObject for every element, in order.
  virtual void AddObjects(const std::vector<CDW_KoltObject*>& list, int flags);
  // Lists the object as a source when CollectLeaves finds at least one leaf in it (and then sets
  // changed). Null, skipped and empty folders are ignored. The same object added twice is listed
  // twice: callers add each object at most once.
  virtual void AddObject(CDW_KoltObject* object, int flags);
  // Appends to out the childless objects of every leaf's subtree in tree order (the leaf itself
  // when childless), skipping childless objects as flags ask; then drops adjacent repeats.
  virtual void CollectTargets(std::vector<CDW_KoltObject*>& out, int flags);
  // Bakes the current geometry into the top objects of the list (RefreshTransform mode 2).
  virtual void RefreshSources(const std::vector<CDW_KoltObject*>& list);
  // out becomes the top-level ancestors (below the page root) of the listed objects, or the
  // objects themselves when they have none, without adjacent repeats.
  virtual void GetTopObjects(const std::vector<CDW_KoltObject*>& list, std::vector<CDW_KoltObject*>& out);
  // The object at whose place results are inserted: the first source; null without sources.
  virtual CDW_KoltObject* GetAnchorObject();
  // CollectPathObjectsOf for every source in order.
  virtual void CollectPathObjects(std::vector<CDW_KoltObject*>& out);
  // Appends the leaves of object to the leaf list and returns how many: a folder (kind 16) is not
  // itself a leaf but sums its children; any other object (a group too) is one leaf. 0 for null
  // or for an object the flags skip.
  virtual int CollectLeaves(CDW_KoltObject* object, int flags);
  // newObject takes oldObject's place in its parent; oldObject is removed and deleted. False (and
  // nothing changed) when either is null, they are the same or oldObject has no parent.
  virtual bool ReplaceObject(CDW_KoltObject* oldObject, CDW_KoltObject* newObject);
  // Inserts result where the listed source holding the anchor is, then removes and deletes every
  // source that leaves its parent (its entry becomes null; one without a parent stays listed).
  // False (and nothing changed) without a result, anchor, or a parent to insert into.
  virtual bool ReplaceSources(CDW_KoltObject* result);
  // The object itself when it is a source (pointer identity), else the nearest listed ancestor;
  // null when there is none.
  virtual CDW_KoltObject* FindListedAncestor(CDW_KoltObject* object);

  // Post-order: the objects of the subtree whose effective path list (all effect kinds) holds at
  // least one contour.
  static void CollectPathObjectsOf(CDW_KoltObject* object, std::vector<CDW_KoltObject*>& out);
  // The smallest left/top and largest right/bottom of the listed objects' bounds (internal units);
  // false for an empty list (rect untouched). Null entries are skipped.
  static bool SourceBoundsUnion(const std::vector<CDW_KoltObject*>& list, TDW_ObjectRect& rect);

  const std::vector<CDW_KoltObject*>& GetSources() const { return sources_; }
  const std::vector<CDW_KoltObject*>& GetLeaves() const { return leaves_; }
  std::int32_t GetFailureReason() const { return failureReason_; }
  bool IsChanged() const { return changed_; }

 protected:
  void SetFailureReason(std::int32_t reason) { failureReason_ = reason; }
  void SetChanged(bool changed) { changed_ = changed; }
  // Removes adjacent repeated entries in place.
  static void RemoveAdjacentRepeats(std::vector<CDW_KoltObject*>& list);
  // Clears the entries of the lists that are object or lie inside it: it is about to be deleted.
  static void ForgetSubtree(const CDW_KoltObject* object,
                            std::initializer_list<std::vector<CDW_KoltObject*>*> lists);

  std::vector<CDW_KoltObject*> sources_;
  std::vector<CDW_KoltObject*> leaves_;
  std::int32_t failureReason_ = kFailureNone;
  bool changed_ = true;
};
