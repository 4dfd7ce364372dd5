// The colour jobs of a cut or engrave run: the page's objects split by ticked colour groups, by
// pen and by tool, each job sent on its own with its own prompt; and the run's options (selection
// only, mirror, copies) that the drivers read from the list.
#pragma once

#include <cstdint>
#include <vector>

#include "base/CDW_String.h"
#include "devices/drivers/TDW_KoltOutputSet.h"

class CDW_Image;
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
  const void* owner = nullptr;  // a second key of the job's prepared objects; not owned

  // Copies the pen into the job's own record (made on first need) whose tool number becomes the
  // job's tool; none deletes the job's pen.
  void SetPen(const TDW_Pen* source);
  // Stores the tool, and in the job's pen as well when there is one.
  void SetTool(std::int32_t tool);
  void SetToolIndex(std::int32_t index) { SetTool(index); }

  // Move out of the job, into `out` or dropped when there is none, the objects whose prepared
  // counterpart is of type draw, respectively cut (cut, score, print-and-cut cut, colour-layer-key
  // cut), of the tool (-1: any tool). Print-and-cut print objects are never taken.
  void ExtractDrawObjects(std::int32_t tool, std::vector<CDW_KoltObject*>* out);
  void ExtractCutObjects(std::int32_t tool, std::vector<CDW_KoltObject*>* out);
  // Move out the objects whose counterpart is not selected, respectively has tags.
  void ExtractUnselected(std::vector<CDW_KoltObject*>* out);
  void ExtractTagged(std::vector<CDW_KoltObject*>* out);
  void TakeDrawObjects(std::int32_t tool, std::vector<CDW_KoltObject*>* out) { ExtractDrawObjects(tool, out); }
  void TakeCutObjects(std::int32_t tool, std::vector<CDW_KoltObject*>* out) { ExtractCutObjects(tool, out); }
  void DropUnselected() { ExtractUnselected(nullptr); }
  void DropTagged() { ExtractTagged(nullptr); }

  // Append, leaving the job as it is: the stroked counterparts of the objects that are not images;
  // every image itself and the other objects' counterparts; every counterpart. Objects without a
  // counterpart are skipped.
  void CollectStrokedObjects(std::vector<CDW_KoltObject*>& out, std::int32_t flags) const;
  void CollectPreparedObjectsWithImages(std::vector<CDW_KoltObject*>& out, std::int32_t flags) const;
  void CollectPreparedObjects(std::vector<CDW_KoltObject*>& out, std::int32_t flags) const;
  void CollectOutputObjects(std::vector<CDW_KoltObject*>& out) const { CollectPreparedObjects(out, 0); }
  void CollectColorJobObjects(std::vector<CDW_KoltObject*>& out) const { CollectStrokedObjects(out, 0); }
  void CollectAllObjects(std::vector<CDW_KoltObject*>& out) const { CollectPreparedObjectsWithImages(out, 0); }

  // The job's swatch by the first object's fill: none gives white crossed by a red diagonal, a
  // colour fills every pixel, a pattern loads its picture at the image's size (through the
  // registered loader); anything else, and a job without objects, leaves the image as it was.
  void DrawSwatch(CDW_Image& image) const;

  // The object sent for a source object of this job; none when it has no output form.
  static CDW_KoltObject* OutputFormOf(CDW_KoltObject* object);
};

// Loads the source picture of an object's pattern fill into the image; false leaves it untouched.
// The design library registers it; without one a pattern swatch stays as it was.
using TDW_SwatchPatternLoader = bool (*)(const CDW_KoltObject& object, CDW_Image& image);
void RegisterSwatchPatternLoader(TDW_SwatchPatternLoader loader);

// Called just before a job is handed to the driver, and after a job was sent without error.
void ColorJobStartHook(TDW_CutColorJob* job);
void ColorJobEndHook(TDW_CutColorJob* job);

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
    // Appends the members of every group, checked or not, group by group.
    void CollectAllObjects(std::vector<CDW_KoltObject*>& out) const;
    // Union of the checked groups' members' bounds (inches: left, top, right, bottom); false, with
    // rect zeroed, when no member has bounds.
    bool GetCheckedBounds(double rect[4]) const;
    // A copy of the group list (the records stay owned here).
    void CopyGroupList(std::vector<Group*>& out) const { out = groups_; }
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
