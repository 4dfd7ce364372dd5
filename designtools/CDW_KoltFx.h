// The base of the warp effects: collects the leaf objects of a selection with the outline each is
// drawn and cut with, holds one warped outline per source, builds a preview group from the warped
// outlines and finally puts them into the document in place of the sources.
//
// Ownership: the effect owns its records, the flattened copies and the warped lists. The source
// objects belong to the document; after Commit the effect no longer refers to them and should only
// be destroyed. Bounds are inches. Main thread only, except that Update and SmoothResults may run
// on another thread while nothing else touches the effect (a long commit watched by a progress
// window).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CDW_KoltObject;
class CDW_KoltObjectGroup;
class CDW_KoltObjectShape;
class CDW_KoltPathList;
class CDW_KoltPathNode;
class CDW_KoltTranslateCurve;
class CDW_UndoAction_Kolt;
class TDW_KoltPage;
class TDW_ObjectSelection;

// The base of the effects' settings records.
class CDW_KoltFxSettings {
 public:
  CDW_KoltFxSettings();
  virtual ~CDW_KoltFxSettings();
};

// One source of an effect.
struct TDW_FxSourceRecord {
  TDW_FxSourceRecord() = default;
  ~TDW_FxSourceRecord();
  TDW_FxSourceRecord(const TDW_FxSourceRecord&) = delete;
  TDW_FxSourceRecord& operator=(const TDW_FxSourceRecord&) = delete;

  CDW_KoltPathList* source = nullptr;     // what the effect reads; owned only as the flattened copy
  CDW_KoltPathList* flattened = nullptr;  // owned polyline copy, or null
  CDW_KoltPathList* warped = nullptr;     // owned result of the last Update, or null
};

class CDW_KoltFx {
 public:
  // SetSources flag: work on polyline copies of the outlines (what every effect dialog asks).
  static constexpr int kFlattenSources = 1;
  static constexpr double kFlattenTolerance = 0.03;
  // SmoothResults leaves longer contours (document units, about 2 metres) as polylines.
  static constexpr double kSmoothMaxLength = 7500.0;

  using SourceMap = std::map<CDW_KoltObject*, std::unique_ptr<TDW_FxSourceRecord>>;

  CDW_KoltFx();
  virtual ~CDW_KoltFx();
  CDW_KoltFx(const CDW_KoltFx&) = delete;
  CDW_KoltFx& operator=(const CDW_KoltFx&) = delete;

  // Takes the selection's leaf objects (groups walked) as sources and its bounds in inches;
  // replaces any earlier sources. Returns true.
  virtual bool SetSources(const TDW_ObjectSelection& selection, int flags);
  // Computes the warped lists; nothing in the base. Returns true.
  virtual bool Update();
  // Refits every contour of every warped list into curves (before a commit, never for a
  // preview); a contour longer than kSmoothMaxLength, or one no fit is found for, is left as it
  // is. Returns true.
  virtual bool SmoothResults();
  // A new group (caller owns it) with one shape per source holding a copy of its warped list.
  virtual CDW_KoltObjectGroup* BuildResult();
  // Replaces every source by a shape with its warped outline and the source's attributes; a text
  // becomes a plain group of its warped glyphs. The base does not use the undo step: the caller
  // records the page around the commit. Returns true.
  virtual bool Commit(CDW_UndoAction_Kolt* undoStep);
  // For Commit overrides that take a source out of its parent: detaches the former parent while
  // it is a container that still has children, then its parent in turn. Detached groups are kept
  // by the effect and freed when the commit ends (or with the effect).
  virtual void DetachChain(CDW_KoltObject* object);
  // Called by Commit on every new shape before it enters the document; nothing in the base.
  virtual void OnCommitShape(CDW_KoltObjectShape* shape);
  // Called once at the end of Commit with the page of the first committed source (null when
  // nothing was committed); nothing in the base.
  virtual void ReleaseCache(TDW_KoltPage* page);

  // Told of the work as it goes, on the thread that does it: the units done of the current
  // stage's units (sources translated by a warp, then contours refitted by SmoothResults).
  // Answering false stops the stage there; its results are then incomplete and not to be
  // committed. Effects with an update of their own report only their smoothing.
  using StepObserver = std::function<bool(std::size_t done, std::size_t total)>;
  void SetStepObserver(StepObserver observer) { observer_ = std::move(observer); }
  // Whether the observer stopped the last Update or SmoothResults.
  bool WasStopped() const { return stopped_; }

  // Deletes every warped list; the records stay. Their nodes are kept as spares for the next
  // update's output (see TranslateSources); spares the update before did not use are freed.
  void ClearResults();
  const SourceMap& GetSources() const { return sources_; }
  // left, top, right, bottom in inches.
  const double* GetBounds() const { return bounds_; }
  // Groups DetachChain took out that the end of the commit has not freed yet.
  std::size_t GetDetachedCount() const { return detached_.size(); }

 protected:
  void AddSource(CDW_KoltObject* object, int flags);
  // The update every warp effect shares: each source translated by the warp in record order.
  bool TranslateSources(CDW_KoltTranslateCurve& warp);
  // The end of every commit: ReleaseCache with the page, then the detached groups are freed and
  // the sources forgotten (they are gone from the document).
  void EndCommit(TDW_KoltPage* page);
  // The observer's answer for a unit done (true without an observer); a false answer is kept.
  bool Step(std::size_t done, std::size_t total);

  SourceMap sources_;
  double bounds_[4] = {0, 0, 0, 0};

 private:
  void FreeDetached();
  void FreeNodeStock();

  std::vector<CDW_KoltObject*> detached_;  // owned once out of the document
  std::vector<CDW_KoltPathNode*> nodeStock_;  // owned spare nodes of the last cleared results
  StepObserver observer_;
  bool stopped_ = false;
};

// Lets the curve warps translate design objects (TranslateObject). Idempotent; every effect's
// construction does it as well.
void RegisterWarpObjectAccess();

// An angle setting in degrees brought below one full turn: a whole number of turns is taken off
// towards zero (725 gives 5, -725 gives -5, 360 gives 0). Not finite stays not finite.
double FoldAngleBelowTurn(double degrees);

// A warp's result for one point: the mapped point where it can be drawn, else the point itself.
void KeepUsableWarpPoint(double x, double y, double mappedX, double mappedY, double& outX, double& outY);
