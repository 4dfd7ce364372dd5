// One colour job of a cut run and the run's job list, as far as the drivers read them: the job's
// objects in cutting order and its tool kind; the list's mirror and copy options. The cut job
// subsystem completes them (building jobs from a page, pens, output forms).
#pragma once

#include <cstdint>
#include <vector>

class CDW_KoltObject;

class TDW_CutColorJob {
 public:
  std::vector<CDW_KoltObject*> objects;  // not owned; the document outlives the job
  std::int32_t toolKind = 0;             // 0 blade, 1 pen (for a holder chosen by the job)
  std::int32_t toolIndex = 0;
};

class TDW_CutJobList {
 public:
  std::vector<TDW_CutColorJob*> jobs;  // not owned here
  bool mirrorHorizontal = false;
  bool mirrorVertical = false;
  bool copies = false;      // cut a grid of copies
  std::int32_t copiesA = 1; // copies along Y (columns of the serpentine)
  std::int32_t copiesB = 1; // copies along X
  double spacingA = 0;      // inches between copies along Y
  double spacingB = 0;      // inches between copies along X
};
