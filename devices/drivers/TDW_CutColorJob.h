// The colour jobs of a cut or engrave run: the page's objects split by ticked colour groups, by
// pen and by tool, each job sent on its own with its own prompt; and the run's options (selection
// only, mirror, copies) that the drivers read from the list.
#pragma once

#include <cstdint>
#include <vector>

#include "base/CDW_String.h"
#include "devices/drivers/TDW_KoltOutputSet.h"

class CDW_KoltObject;
class CDW_KoltGradient;
class TDW_KoltDocument;
class TDW_KoltPage;
struct TDW_Pen;

class TDW_CutColorJob {
 public:
  enum Kind : std::int32_t { kKindColorGroups = 0, kKindPen = 1 };

  explicit TDW_CutColorJob(std::int32_t kind = kKindColorGroups);
  ~TDW_CutColorJob();
  TDW_CutColorJob(const TDW_CutColorJob&) = delete;
  TDW_CutColorJob& operator=(const TDW_CutColorJob&) = delete;

  std::vector<CDW_KoltObject*> objects;  // source objects, not owned; the document outlives the job
  std::vector<CDW_KoltObject*> clones;   // owned output objects of this job
  std::int32_t toolIndex = 0;            // the cutter tool (or laser pen) selected before the job
  TDW_Pen* pen = nullptr;                // owned; the pen shown in the insert-pen prompt
  std::int32_t kind = kKindColorGroups;  // also picks the holder when the holder follows the job
  CDW_String label;

  // Copies the pen (none deletes the job's pen).
  void SetPen(const TDW_Pen* source);
  void SetToolIndex(std::int32_t index);
  // Move the draw objects, respectively the cut objects (cut, score, print-and-cut cut,
  // colour-layer cut) of a tool (-1: any tool) out of the job into `out`, or drop them.
  void TakeDrawObjects(std::int32_t tool, std::vector<CDW_KoltObject*>* out);
  void TakeCutObjects(std::int32_t tool, std::vector<CDW_KoltObject*>* out);
  void DropUnselected();
  void DropTagged();
  // The output forms of the objects that have one.
  void CollectOutputObjects(std::vector<CDW_KoltObject*>& out) const;
  // The output forms that exist and have a stroke, images left out.
  void CollectColorJobObjects(std::vector<CDW_KoltObject*>& out) const;
  // Every object: images as they are, the others in their output form when it exists.
  void CollectAllObjects(std::vector<CDW_KoltObject*>& out) const;

  // The object sent for a source object of this job; none when it has no output form.
  static CDW_KoltObject* OutputFormOf(CDW_KoltObject* object);
};

// Appends the stroked output forms of a colour job's non-image objects, in job order.
void CollectColorJobObjects(const TDW_CutColorJob& job, std::vector<CDW_KoltObject*>& out);

class CDW_KoltCutByColor {
 public:
  // The page's prepared objects sorted into colour groups that the user ticks.
  class CUT_COLOR_GROUPS {
   public:
    enum GroupKind : std::int32_t { kNoColor = 0, kColor = 1, kPattern = 2, kGradient = 3, kImages = 4095 };
    struct Group {
      std::int32_t kind = kNoColor;
      std::uint32_t color = 0;
      const CDW_KoltObject* patternKey = nullptr;
      const CDW_KoltGradient* gradientKey = nullptr;
      bool imageGroup = false;
      bool checked = true;
      bool flag = false;
      std::vector<CDW_KoltObject*> members;  // not owned
    };

    CUT_COLOR_GROUPS() = default;
    virtual ~CUT_COLOR_GROUPS();
    CUT_COLOR_GROUPS(const CUT_COLOR_GROUPS&) = delete;
    CUT_COLOR_GROUPS& operator=(const CUT_COLOR_GROUPS&) = delete;

    virtual bool AddObject(CDW_KoltObject* object);
    // Groups every object, then adds each colour-layer-key object to every group.
    bool Build(const std::vector<CDW_KoltObject*>& objects);
    void Clear();
    std::int32_t CountChecked() const;
    void CollectCheckedObjects(std::vector<CDW_KoltObject*>& out) const;
    std::vector<Group*>& Groups() { return groups_; }
    const std::vector<Group*>& Groups() const { return groups_; }

   private:
    Group* NewGroup(std::int32_t kind);
    std::vector<Group*> groups_;  // owned, in order of creation
    std::vector<CDW_KoltObject*> colorLayerKeys_;
    Group* imageGroup_ = nullptr;
  };
};

class TDW_CutJobList {
 public:
  TDW_CutJobList() = default;
  ~TDW_CutJobList();
  TDW_CutJobList(const TDW_CutJobList&) = delete;
  TDW_CutJobList& operator=(const TDW_CutJobList&) = delete;

  std::vector<TDW_CutColorJob*> jobs;  // owned
  TDW_KoltOutputSet outputSet;         // the page's objects prepared for output
  CDW_KoltCutByColor::CUT_COLOR_GROUPS colorGroups;
  double matHeight = 1.0, matWidth = 1.0;  // the document's mat size when the jobs were built
  bool matHorizontal = false;              // the document's mat orientation then
  bool copiesOn = false;                   // cut a grid of copies
  std::int32_t copyColumns = 1;            // copies along Y (columns of the serpentine)
  std::int32_t copyRows = 1;               // copies along X
  double spacingHorizontal = 0.1;          // inches between copies along X
  double spacingVertical = 0.1;            // inches between copies along Y
  bool selectionOnly = false;
  bool mirrorHorizontal = false;
  bool mirrorVertical = false;

  void Reset();
  // Prepares the run from a page: numbers its objects, keeps the mat, builds the output set with
  // the area (images too when the area says so) and sorts what it gives into colour groups. False
  // for a missing document or page, and when the page needs a preparation step that cannot run
  // yet (GetMissingSteps, MissingOutputStepTextId): the colour groups are then left empty.
  bool BuildFromPage(TDW_KoltDocument* document, TDW_KoltPage* page, const TDW_KoltOutputArea& area);
  // TDW_KoltOutputSet::MissingStep bits of the last BuildFromPage.
  std::int32_t GetMissingSteps() const { return outputSet.GetMissingSteps(); }
  void Clear();
  bool Add(TDW_CutColorJob* job);  // takes the job; none is refused
  TDW_CutColorJob* At(std::int32_t index) const;
  std::int32_t Count() const { return static_cast<std::int32_t>(jobs.size()); }

  void SetSelectionOnly(bool on) { selectionOnly = on; }
  void SetMirrorHorizontal(bool on) { mirrorHorizontal = on; }
  void SetMirrorVertical(bool on) { mirrorVertical = on; }
  void SetCopiesOn(bool on) { copiesOn = on; }

  bool HasObjects() const;
  void RemoveEmptyJobs();
  void KeepSelectedOnly();
  void DropTaggedObjects();
  void DropDrawObjects(std::int32_t tool);
  void DropCutObjects(std::int32_t tool);
  // Moves each job's draw objects of the tool (and its cut objects when asked) into new jobs,
  // one per pen, placed before what is left of the job.
  void SplitByTool(std::int32_t tool, bool withCutObjects);
  void SplitDone() {}
};
