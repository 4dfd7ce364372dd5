/*
 * Sorts prepared objects into colour groups and manages the jobs in which they are sent. Building
 * from a page clears the groups, prepares the output set and groups what it yields; jobs are added
 * separately, then filtered or split by pen. Filtering moves pointers between lists and deletes no
 * object, but it can leave a job empty, so empty jobs are removed in a step of their own. A job
 * owns its clones and its pen, the job list owns its jobs, and the groups own their records but
 * not the members.
 */
#include "devices/drivers/TDW_CutColorJob.h"

#include <algorithm>
#include <map>
#include <set>

#include "base/image/CDW_Image.h"
#include "document/CDW_KoltObject.h"
#include "draw/CDW_DrawContext.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_Pen.h"

namespace {

bool IsDrawType(std::int32_t type) { return type == kCutDrawDraw; }

// Types that neither this test nor IsDrawType accepts are left in the job by both extract methods.
bool IsCutType(std::int32_t type) {
  return type == kCutDrawCut || type == kCutDrawScore || type == kCutDrawPrintCutCut ||
         type == kCutDrawColorLayerKeyCut;
}

bool IsImageObject(const CDW_KoltObject* object) { return object->GetKind() == kKindImage; }

// Stays null until a loader is registered, and a later registration replaces the earlier one.
// DrawSwatch tests it before the call.
TDW_SwatchPatternLoader gSwatchPatternLoader = nullptr;

// A negative tool matches any object. Otherwise an object whose tool is not filled in by GetTool
// counts as tool 0.
bool MatchesTool(const CDW_KoltObject* object, std::int32_t tool) {
  if (tool < 0) return true;
  std::int32_t own = 0;
  object->GetTool(own);
  return own == tool;
}

// Moves the objects a predicate picks out of `objects`, keeping the order of both parts.
template <typename Pick>
void MoveObjectsOut(std::vector<CDW_KoltObject*>& objects, std::vector<CDW_KoltObject*>* out, Pick pick) {
  // Null entries are kept in place and not shown to the predicate. Without an output list the
  // picked pointers are forgotten, not deleted. The output list must not be the list being walked,
  // since appending to it would invalidate the loop.
  std::vector<CDW_KoltObject*> kept;
  for (CDW_KoltObject* object : objects) {
    if (object != nullptr && pick(object)) {
      if (out) out->push_back(object);
    } else {
      kept.push_back(object);
    }
  }
  objects.swap(kept);
}

}  // namespace

// ---- TDW_CutColorJob ----------------------------------------------------------------------

TDW_CutColorJob::TDW_CutColorJob(std::int32_t jobKind) : kind(jobKind) {}

TDW_CutColorJob::~TDW_CutColorJob() {
  // The entries in objects are borrowed and must not be deleted here; clones and pen belong to the
  // job, which is why copying a job is disabled.
  for (CDW_KoltObject* clone : clones) delete clone;
  delete pen;
}

void TDW_CutColorJob::SetPen(const TDW_Pen* source) {
  if (source == nullptr) {
    delete pen;
    pen = nullptr;
    return;
  }
  if (pen == nullptr) {
    pen = new TDW_Pen;
    pen->Init();
  }
  pen->Assign(*source);
  // The job's tool wins over the number copied from the source: with toolIndex 2, a source pen
  // numbered 5 ends up as 2. SetTool updates the same field, so the two may be called in either
  // order.
  pen->toolNumber = toolIndex;
}

void TDW_CutColorJob::SetTool(std::int32_t tool) {
  toolIndex = tool;
  if (pen != nullptr) pen->toolNumber = tool;
}

void TDW_CutColorJob::ExtractDrawObjects(std::int32_t tool, std::vector<CDW_KoltObject*>* out) {
  // The type and tool are read from the output form, but it is the job's own entry that moves. The
  // type starts as cut, so an object that reports none is not taken as a draw object.
  MoveObjectsOut(objects, out, [tool](CDW_KoltObject* object) {
    const CDW_KoltObject* prepared = OutputFormOf(object);
    if (prepared == nullptr) return false;
    std::int32_t type = kCutDrawCut;
    prepared->GetCutDrawType(type);
    return IsDrawType(type) && MatchesTool(prepared, tool);
  });
}

void TDW_CutColorJob::ExtractCutObjects(std::int32_t tool, std::vector<CDW_KoltObject*>* out) {
  // Because the type starts as cut, an object that reports none is taken here when its tool
  // matches.
  MoveObjectsOut(objects, out, [tool](CDW_KoltObject* object) {
    const CDW_KoltObject* prepared = OutputFormOf(object);
    if (prepared == nullptr) return false;
    std::int32_t type = kCutDrawCut;
    prepared->GetCutDrawType(type);
    return IsCutType(type) && MatchesTool(prepared, tool);
  });
}

void TDW_CutColorJob::ExtractUnselected(std::vector<CDW_KoltObject*>* out) {
  // An entry without an output form stays in the job, whatever its selection.
  MoveObjectsOut(objects, out, [](CDW_KoltObject* object) {
    const CDW_KoltObject* prepared = OutputFormOf(object);
    return prepared != nullptr && !prepared->IsSelected();
  });
}

void TDW_CutColorJob::ExtractTagged(std::vector<CDW_KoltObject*>* out) {
  MoveObjectsOut(objects, out, [](CDW_KoltObject* object) {
    const CDW_KoltObject* prepared = OutputFormOf(object);
    return prepared != nullptr && prepared->HasTags();
  });
}

CDW_KoltObject* TDW_CutColorJob::OutputFormOf(CDW_KoltObject* object) {
  // The job holds prepared objects: each is sent as it is, under every key.
  return object;
}

void TDW_CutColorJob::CollectStrokedObjects(std::vector<CDW_KoltObject*>& out, std::int32_t /*flags*/) const {
  for (CDW_KoltObject* object : objects) {
    if (object == nullptr || IsImageObject(object)) continue;
    // The stroke is tested on the output form, and that form is what goes out, not the job's
    // entry.
    CDW_KoltObject* form = OutputFormOf(object);
    if (form != nullptr && form->HasStroke()) out.push_back(form);
  }
}

void TDW_CutColorJob::CollectPreparedObjectsWithImages(std::vector<CDW_KoltObject*>& out,
                                                       std::int32_t /*flags*/) const {
  for (CDW_KoltObject* object : objects) {
    if (object == nullptr) continue;
    if (IsImageObject(object)) {
      // Images are passed on directly, without asking OutputFormOf.
      out.push_back(object);
    } else if (CDW_KoltObject* form = OutputFormOf(object)) {
      out.push_back(form);
    }
  }
}

void TDW_CutColorJob::CollectPreparedObjects(std::vector<CDW_KoltObject*>& out, std::int32_t /*flags*/) const {
  for (CDW_KoltObject* object : objects)
    if (object != nullptr)
      if (CDW_KoltObject* form = OutputFormOf(object)) out.push_back(form);
}

void TDW_CutColorJob::DrawSwatch(CDW_Image& image) const {
  // The first entry that is not null decides the swatch alone; later objects with other fills have
  // no say.
  const CDW_KoltObject* first = nullptr;
  for (const CDW_KoltObject* object : objects) {
    if (object != nullptr) {
      first = object;
      break;
    }
  }
  if (first == nullptr) return;
  std::int32_t fill = kFillNone;
  first->GetFillType(fill);
  const int width = image.GetWidth();
  const int height = image.GetHeight();
  switch (fill) {
    case kFillNone: {
      if (width <= 0 || height <= 0) return;
      CDW_DrawContext context;
      if (!context.Create(width, height, 1)) return;
      context.FillRect(0, 0, width, height, 0xFFFFFFFFu);
      context.SetColor(0xFF0000FFu);
      context.SetLineWidth(1);
      context.MoveTo(0, 0);
      context.LineTo(width, height);
      context.Stroke();
      context.CopyToImage(image);
      return;
    }
    case kFillColor: {
      std::uint32_t color = 0;
      first->GetFillColor(color);
      image.Fill(color);
      return;
    }
    case kFillPattern: {
      if (gSwatchPatternLoader == nullptr) return;
      // The picture is loaded and resized apart from the target, so a failure in either step
      // leaves the caller's image unchanged. For an image without area the resize is skipped and
      // the picture is copied as loaded.
      CDW_Image picture;
      if (!gSwatchPatternLoader(*first, picture)) return;
      if (width > 0 && height > 0 && !picture.Resize(width, height, false)) return;
      image.CopyFrom(picture);
      return;
    }
    default:
      return;
  }
}

void RegisterSwatchPatternLoader(TDW_SwatchPatternLoader loader) { gSwatchPatternLoader = loader; }

void ColorJobStartHook(TDW_CutColorJob* /*job*/) {}
void ColorJobEndHook(TDW_CutColorJob* /*job*/) {}

void CollectColorJobObjects(const TDW_CutColorJob& job, std::vector<CDW_KoltObject*>& out) {
  job.CollectStrokedObjects(out, 0);
}

// ---- CUT_COLOR_GROUPS ---------------------------------------------------------------------

CDW_KoltCutByColor::CUT_COLOR_GROUPS::~CUT_COLOR_GROUPS() { Clear(); }

CDW_KoltCutByColor::CUT_COLOR_GROUPS::Group* CDW_KoltCutByColor::CUT_COLOR_GROUPS::NewGroup(std::int32_t kind) {
  // The list takes ownership at once and Clear deletes the record. A new group starts out checked.
  Group* group = new Group;
  group->kind = kind;
  groups_.push_back(group);
  return group;
}

// The tests run in a fixed order: image, colour-layer key, fill, then stroke. A red-filled object
// with a black stroke therefore joins the red group alone, while an unfilled one with a red stroke
// joins that same red group. An unknown fill type returns false and the object lands in no group.
bool CDW_KoltCutByColor::CUT_COLOR_GROUPS::AddObject(CDW_KoltObject* object) {
  if (object == nullptr) return false;
  if (IsImageObject(object)) {
    if (imageGroup_ == nullptr) {
      imageGroup_ = NewGroup(kImages);
      imageGroup_->imageGroup = true;
    }
    imageGroup_->members.push_back(object);
    return true;
  }
  std::int32_t cutDraw = kCutDrawCut;
  object->GetCutDrawType(cutDraw);
  if (cutDraw == kCutDrawColorLayerKeyCut) {
    // Held back rather than grouped, because it belongs to the groups still to come as well. Build
    // hands it out; after AddObject alone, no group contains it.
    colorLayerKeys_.push_back(object);
    return true;
  }
  std::int32_t fill = kFillNone;
  object->GetFillType(fill);
  // Colours must be equal in all 32 bits to share a group; near shades get groups of their own.
  auto joinColor = [this, object](std::uint32_t color) {
    auto found = std::find_if(groups_.begin(), groups_.end(),
                              [color](const Group* g) { return g->kind == kColor && g->color == color; });
    Group* group = found != groups_.end() ? *found : NewGroup(kColor);
    group->color = color;
    group->members.push_back(object);
  };
  switch (fill) {
    case kFillNone: {
      std::int32_t stroke = kStrokeNone;
      object->GetStrokeType(stroke);
      if (stroke != kStrokeNone) {
        std::uint32_t color = 0;
        object->GetStrokeColor(color);
        joinColor(color);
      } else {
        auto found = std::find_if(groups_.begin(), groups_.end(), [](const Group* g) { return g->kind == kNoColor; });
        (found != groups_.end() ? *found : NewGroup(kNoColor))->members.push_back(object);
      }
      return true;
    }
    case kFillColor: {
      std::uint32_t color = 0;
      object->GetFillColor(color);
      joinColor(color);
      return true;
    }
    case kFillPattern: {
      // Patterns are matched by pointer, not by look: two equal patterns held by different objects
      // make two groups. Objects whose key is null share one pattern group.
      const CDW_KoltObject* key = object->GetPatternFillObject();
      auto found = std::find_if(groups_.begin(), groups_.end(),
                                [key](const Group* g) { return g->kind == kPattern && g->patternKey == key; });
      Group* group = found != groups_.end() ? *found : NewGroup(kPattern);
      group->patternKey = key;
      group->members.push_back(object);
      return true;
    }
    case kFillGradient: {
      // Gradients are matched by pointer in the same way as patterns.
      const CDW_KoltGradient* key = object->GetGradientPtr();
      auto found = std::find_if(groups_.begin(), groups_.end(),
                                [key](const Group* g) { return g->kind == kGradient && g->gradientKey == key; });
      Group* group = found != groups_.end() ? *found : NewGroup(kGradient);
      group->gradientKey = key;
      group->members.push_back(object);
      return true;
    }
    default:
      return false;
  }
}

bool CDW_KoltCutByColor::CUT_COLOR_GROUPS::Build(const std::vector<CDW_KoltObject*>& objects) {
  for (CDW_KoltObject* object : objects)
    if (object != nullptr) AddObject(object);
  // This runs after the grouping so that the last group gets the keys too. With three groups, one
  // key becomes a member of each and CollectAllObjects returns it three times; with no group it
  // appears nowhere. Build does not clear first, so a second call without Clear would add earlier
  // keys again.
  for (CDW_KoltObject* key : colorLayerKeys_)
    for (Group* group : groups_) group->members.push_back(key);
  return true;
}

void CDW_KoltCutByColor::CUT_COLOR_GROUPS::Clear() {
  for (Group* group : groups_) delete group;
  groups_.clear();
  colorLayerKeys_.clear();
  // This points to one of the records just deleted; left set, the next image would be added to
  // freed memory.
  imageGroup_ = nullptr;
}

std::int32_t CDW_KoltCutByColor::CUT_COLOR_GROUPS::CountChecked() const {
  return static_cast<std::int32_t>(std::count_if(groups_.begin(), groups_.end(), [](const Group* g) { return g->checked; }));
}

void CDW_KoltCutByColor::CUT_COLOR_GROUPS::CollectCheckedObjects(std::vector<CDW_KoltObject*>& out) const {
  // Objects are appended to what the list already holds, and a colour-layer key appears once for
  // each checked group.
  for (const Group* group : groups_)
    if (group->checked) out.insert(out.end(), group->members.begin(), group->members.end());
}

void CDW_KoltCutByColor::CUT_COLOR_GROUPS::CollectAllObjects(std::vector<CDW_KoltObject*>& out) const {
  for (const Group* group : groups_) out.insert(out.end(), group->members.begin(), group->members.end());
}

bool CDW_KoltCutByColor::CUT_COLOR_GROUPS::GetCheckedBounds(double rect[4]) const {
  std::vector<CDW_KoltObject*> checked;
  CollectCheckedObjects(checked);
  // The rectangle is zeroed before the test, so a caller that ignores a false result still reads
  // defined values.
  rect[0] = rect[1] = rect[2] = rect[3] = 0;
  // Members without bounds do not widen the union; none with bounds gives no union at all.
  const bool any = std::any_of(checked.begin(), checked.end(),
                               [](const CDW_KoltObject* o) { return o != nullptr && !o->GetBounds().IsZero(); });
  return any && CDW_KoltObject::UnionBoundsOf(checked, rect);
}

// ---- TDW_CutJobList -----------------------------------------------------------------------

TDW_CutJobList::~TDW_CutJobList() { Clear(); }

// Run options such as mirroring, copies and selection only, and the stored mat size, survive a
// reset.
void TDW_CutJobList::Reset() {
  Clear();
  outputSet.ClearClones();
  colorGroups.Clear();
}

bool TDW_CutJobList::BuildFromPage(TDW_KoltDocument* document, TDW_KoltPage* page, const TDW_KoltOutputArea& area) {
  // The groups point at prepared objects, so they are emptied before the clones go. Doing both
  // ahead of the null test means that a failed call leaves no groups from an earlier page. The
  // jobs are not touched here.
  colorGroups.Clear();
  outputSet.ClearClones();
  if (document == nullptr || page == nullptr) return false;
  page->RenumberObjects();
  document->GetMatSizeHeightFirst(matHeight, matWidth);
  matHorizontal = document->orientation == 0;
  // The same flag steers adding and collecting, so images that were put into the set are also
  // fetched from it below.
  if (area.includeImages) {
    outputSet.AddCuttableObjectsAndImages(page);
  } else {
    outputSet.AddCuttableObjects(page);
  }
  // The groups are still empty at this point, while the output set keeps its missing steps for
  // GetMissingSteps.
  if (!outputSet.Build(area)) return false;
  std::vector<CDW_KoltObject*> prepared;
  if (area.includeImages) {
    CollectOutputObjectsWithImages(outputSet, prepared, 4);
  } else {
    CollectOutputObjects(outputSet, prepared, 5);
  }
  return colorGroups.Build(prepared);
}

void TDW_CutJobList::Clear() {
  // Deleting a job also deletes its clones and pen, so pointers obtained through At are invalid
  // afterwards.
  for (TDW_CutColorJob* job : jobs) delete job;
  jobs.clear();
}

// A second entry for the same job would make Clear delete it twice. After a false result for a
// duplicate the list still owns the job, so the caller must not delete it.
bool TDW_CutJobList::Add(TDW_CutColorJob* job) {
  if (job == nullptr) return false;
  if (std::find(jobs.begin(), jobs.end(), job) != jobs.end()) return false;  // owned once
  jobs.push_back(job);
  return true;
}

TDW_CutColorJob* TDW_CutJobList::At(std::int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return jobs[static_cast<std::size_t>(index)];
}

bool TDW_CutJobList::HasObjects() const {
  for (const TDW_CutColorJob* job : jobs) {
    for (CDW_KoltObject* object : job->objects) {
      if (object == nullptr) continue;
      // Selection matters here when the run is limited to it; the unselected objects themselves
      // stay in the jobs until KeepSelectedOnly.
      if (selectionOnly && !object->IsSelected()) continue;
      CDW_KoltObject* form = TDW_CutColorJob::OutputFormOf(object);
      if (form != nullptr) return true;
    }
  }
  return false;
}

void TDW_CutJobList::RemoveEmptyJobs() {
  std::vector<TDW_CutColorJob*> kept;
  for (TDW_CutColorJob* job : jobs) {
    std::vector<CDW_KoltObject*> forms;
    // Null entries yield no output form, so a job holding nothing else counts as empty and is
    // deleted. Images do count as output.
    job->CollectOutputObjects(forms);
    if (forms.empty()) {
      delete job;
    } else {
      kept.push_back(job);
    }
  }
  jobs.swap(kept);
}

void TDW_CutJobList::KeepSelectedOnly() {
  for (TDW_CutColorJob* job : jobs) job->DropUnselected();
}

void TDW_CutJobList::DropTaggedObjects() {
  for (TDW_CutColorJob* job : jobs) job->DropTagged();
}

void TDW_CutJobList::DropDrawObjects(std::int32_t tool) {
  // Passing no list makes the job forget the objects. A job emptied this way stays in the list
  // until RemoveEmptyJobs.
  for (TDW_CutColorJob* job : jobs) job->TakeDrawObjects(tool, nullptr);
}

void TDW_CutJobList::DropCutObjects(std::int32_t tool) {
  for (TDW_CutColorJob* job : jobs) job->TakeCutObjects(tool, nullptr);
}

void TDW_CutJobList::SplitByTool(std::int32_t tool, bool withCutObjects) {
  std::vector<TDW_CutColorJob*> oldJobs;
  // The old list is moved aside so that the loop can append to jobs while walking it. Take a job
  // with A (pen 3), B (pen 1), D (pen 3) to draw and C to cut: without cut objects the result is a
  // job with B, one with A and D, then the old job with C.
  oldJobs.swap(jobs);
  for (TDW_CutColorJob* job : oldJobs) {
    // This snapshot records the original order, which is needed below to put objects without a pen
    // back in their places.
    const std::vector<CDW_KoltObject*> before = job->objects;
    std::vector<CDW_KoltObject*> taken;
    job->TakeDrawObjects(tool, &taken);
    if (withCutObjects) job->TakeCutObjects(tool, &taken);

    // One new job per pen id, in ascending id order; objects keep their order within a pen.
    std::map<std::int32_t, TDW_CutColorJob*> byPen;
    std::set<CDW_KoltObject*> penless;
    for (CDW_KoltObject* object : taken) {
      const TDW_Pen* pen = nullptr;
      object->GetPen(pen);
      if (pen == nullptr) {
        std::uint32_t color = 0;
        object->GetStrokeColor(color);
        TDW_Pen nearest;
        if (FindNearestPenInLibrary(0, color, nearest) > 0) {
          // The nearest library pen is stored in the object itself, so the object keeps it after
          // the split. The pen is then read back from the object, because the local record ends
          // with this block.
          object->SetPen(&nearest);
          object->GetPen(pen);
        }
      }
      if (pen == nullptr) {
        penless.insert(object);  // nothing to group it under: it stays in the job
        continue;
      }
      // The map starts afresh for each old job, so two old jobs using the same pen yield two pen
      // jobs. A new slot holds null, which triggers the creation below.
      TDW_CutColorJob*& penJob = byPen[pen->id];
      if (penJob == nullptr) {
        penJob = new TDW_CutColorJob(TDW_CutColorJob::kKindPen);
        penJob->SetPen(pen);
        // SetPen has stamped the copied pen with the new job's default tool 0; this call replaces
        // the number in both the job and its pen.
        penJob->SetToolIndex(tool);
      }
      penJob->objects.push_back(object);
    }
    if (!penless.empty()) {
      std::vector<CDW_KoltObject*> rest;
      std::set<CDW_KoltObject*> left(job->objects.begin(), job->objects.end());
      // Walking the snapshot restores the order. From A, B, C with A and B taken and B without a
      // pen, the job ends up with B, C; appending B to the remainder would give C, B.
      for (CDW_KoltObject* object : before)
        if (left.count(object) != 0 || penless.count(object) != 0) rest.push_back(object);
      job->objects.swap(rest);
    }
    for (auto& [id, penJob] : byPen) jobs.push_back(penJob);
    // The old job goes back even when nothing is left in it, so its ownership is not lost;
    // RemoveEmptyJobs can delete it later.
    jobs.push_back(job);
  }
}
