// CDW_KoltObjectUtilsOffset: grows or shrinks the outlines of design objects by a distance,
// through the Clipper layer's offset engine.
//
// Three uses: the path offset dialog offsets every target separately (ComputeEach, shown as a
// preview, then Apply writes the results into the objects); the shadow layer and knockout dialogs
// offset the union of all targets (ComputeUnited); an object building its shadow outline offsets
// itself (OffsetObject). Targets are CollectTargets of the sources without images.
//
// Caching: the targets' converted contours and the united sets are kept while the changed mark is
// clear, so that re-running a compute with another distance only redoes the offsets; adding a
// source or Reset sets the mark.
// Ownership: the results of ComputeEach belong to the utility until the next ComputeEach or its
// destruction; shapes returned by ComputeUnited and OffsetObject belong to the caller.
// Threading: main thread only, like the object tree.
#pragma once

#include <cstdint>
#include <memory>
#include <polyclipping/clipper.hpp>
#include <vector>

#include "shapes/CDW_KoltObjectUtilsBase.h"
#include "shapes/TDW_OffsetOptions.h"

class CDW_KoltObjectShape;
class CDW_KoltPathList;
struct TDW_ClipperOptions;

class CDW_KoltObjectUtilsOffset : public CDW_KoltObjectUtilsBase {
 public:
  CDW_KoltObjectUtilsOffset();
  ~CDW_KoltObjectUtilsOffset() override;

  CDW_KoltObjectUtilsBase& Reset() override;

  // One result shape per target (no fill, black stroke), kept by the utility. Shadow-styled
  // targets are offset from their shadow outline, blackout-styled ones from their outer contours.
  // True.
  bool ComputeEach(const TDW_OffsetOptions& options);
  // Writes the results of the last ComputeEach into the tree: a target's outline is replaced by
  // its result; a text whose glyphs were offset is replaced by a plain group of one shape per
  // glyph. A target whose offset vanished (no contours, or refused input) keeps its outline; a
  // shadow-styled target gets the result as its own outline and loses the shadow style, so that
  // what the preview showed is what is stored. Returns the number of targets changed.
  int Apply();
  // The results of the last ComputeEach in target order (null for a target that was refused).
  std::vector<const CDW_KoltObjectShape*> GetResults() const;
  // ComputeEach, then whether any target got an outline with contours (false: nothing was made).
  bool MakeOffset(const TDW_OffsetOptions& options);
  // Whether the last ComputeEach refused a target's outline as past the polygon engine's bounds
  // (more crossings than it works through), rather than offsetting it to nothing.
  bool WasRefused() const;
  // Apply: every source outline replaced by its result.
  int ApplyResults() { return Apply(); }

  // One grey outline around the union of the targets, owned by the caller; null when there is
  // nothing to offset, the input is refused or nothing is left.
  CDW_KoltObjectShape* ComputeUnited(const TDW_OffsetOptions& options);

  // Adds the object as a source and returns its offset outline from the untransformed local
  // points (the caller applies the object's matrix); owned by the caller, null when refused.
  CDW_KoltObjectShape* OffsetObject(CDW_KoltObject* object, const TDW_OffsetOptions& options);

  // The Clipper options of every operation: join kind, distance, miter limit, simplify and
  // outer-only copied, the rest Clipper's defaults.
  static TDW_ClipperOptions ClipperOptionsFrom(const TDW_OffsetOptions& options);

 private:
  struct Record;

  void RebuildTable();
  void ApplyToTexts(int& changed);
  // Drops every reference to object and to anything inside it before it is deleted.
  void ForgetObject(const CDW_KoltObject* object);

  std::vector<std::unique_ptr<Record>> table_;
  ClipperLib::Paths unitedClosed_;
  ClipperLib::Paths unitedOpen_;
  std::vector<std::int32_t> tags_;
  bool tableValid_ = false;
  bool unitedValid_ = false;
  int unitedFlags_ = 0;  // the collecting flags the united sets were made with
};

// The object services' shadow builder: the object's outline offset by its shadow size with the
// join of its shadow type (pointed corners use the shadow point parameter as miter limit). The
// offset is made on the page (the local points laid out by CDW_KoltObject::GetPlacementMatrix)
// and the result is given in the object's local points, so that the placement lays it over that
// page offset whatever it scales, turns or skews. Owned by the caller; null when refused.
CDW_KoltObjectShape* BuildShadowOutline(CDW_KoltObject& source);

// Registers BuildShadowOutline as the object services' buildShadow. Called once at start-up.
void RegisterShadowOutlineBuilder();
