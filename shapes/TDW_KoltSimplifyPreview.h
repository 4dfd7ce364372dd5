// TDW_KoltSimplifyPreview: simplified copies of objects' outlines for the simplify dialog, which
// draws the copies, and for the Clipper layer, which writes them back into its result shapes.
//
// Ownership: the leaf objects are not owned; the pair records and the copies are, until the next
// Build or the preview's destruction. Units: document units. Main thread only.
#pragma once

#include <vector>

class CDW_KoltObject;
class CDW_UndoAction_Kolt;

class TDW_KoltSimplifyPreview {
 public:
  // A leaf and its simplified copy (owned by the preview).
  struct Pair {
    CDW_KoltObject* leaf = nullptr;
    CDW_KoltObject* copy = nullptr;
  };

  TDW_KoltSimplifyPreview() = default;
  ~TDW_KoltSimplifyPreview();
  TDW_KoltSimplifyPreview(const TDW_KoltSimplifyPreview&) = delete;
  TDW_KoltSimplifyPreview& operator=(const TDW_KoltSimplifyPreview&) = delete;

  // Drops the previous copies, collects the leaves of the objects (null entries, path objects
  // and the path of a text-on-path pair give none) and makes a simplified copy of each within
  // the tolerance (not above 0: 0.01). With apply, each leaf's outline is replaced by its copy's
  // and the leaf's top object brings its points and bounds up to date. With an undo step, the
  // whole run sits inside the step's page snapshot (mode 1).
  void Build(const std::vector<CDW_KoltObject*>& objects, double tolerance, bool apply, CDW_UndoAction_Kolt* undo);

  const std::vector<CDW_KoltObject*>& GetLeaves() const { return leaves_; }
  const std::vector<Pair*>& GetPairs() const { return pairs_; }
  const std::vector<CDW_KoltObject*>& GetCopies() const { return copies_; }

 private:
  void Release();
  void CollectLeaves(CDW_KoltObject* object);

  std::vector<CDW_KoltObject*> leaves_;
  std::vector<Pair*> pairs_;
  std::vector<CDW_KoltObject*> copies_;
};
