// CDW_KoltObjectLivarot: a shape (kind 2) that carries another object's outline into the polygon
// engine (a LivarotPath command list and a clean LivarotGraph) and turns engine results back into
// its own outline. The rounded shadow, the freehand tools and the simplify preview build on it.
//
// Ownership: the object owns its path description and its graph; graphs returned by BuildShape
// and OffsetShape belong to the caller. Source objects are read, never changed.
// Units: document units (1/96 inch), like the outlines.
// Failures: a missing input gives false or an empty graph and leaves the outline as it was; an
// outline with a non-finite coordinate, or one beyond what the engine snaps exactly, gives an
// empty graph (BuildShape, OffsetShape), never a sweep on it; BuildSimplified copies such a
// contour unchanged.
// Threading: main thread only, like the object tree.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/CDW_KoltObjectShape.h"
#include "geometry/livarot/LivarotGraph.h"
#include "geometry/livarot/LivarotPath.h"

class CDW_KoltPath;

class CDW_KoltObjectLivarot : public CDW_KoltObjectShape {
 public:
  // BuildFromObject flags.
  static constexpr std::int32_t kBuildSavedPoints = 1;    // curve mode: saved points, no zero cubics
  static constexpr std::int32_t kBuildEffectOutline = 2;  // read the effect or shadow outline

  // The unit factor starts at 1.
  CDW_KoltObjectLivarot();
  ~CDW_KoltObjectLivarot() override;

  CDW_KoltObject* NewSameKind() const override;

  // True: contours enter path descriptions from their saved (local) points and cubics that
  // shrink to a point are dropped; false: from their current points, every cubic kept.
  void SetCurveMode(bool value) { curveMode_ = value; }
  bool GetCurveMode() const { return curveMode_; }
  std::int32_t GetBuildFlags() const { return buildFlags_; }
  const LivarotPath* GetLivarotPath() const { return livarotPath_.get(); }
  const LivarotGraph* GetLivarotShape() const { return livarotShape_.get(); }

  // Rebuilds the object's outline (flags above) as a clean even-odd graph, kept in the object,
  // and appends that graph's contours to the own outline as straight lines. Copies the object's
  // tags. False for a null object.
  bool BuildFromObject(const CDW_KoltObject* object, std::int32_t flags);
  // A new clean even-odd graph of the object's outline; the path description built on the way
  // replaces the object's. convert selects the flattening tolerance (else 1.0). Empty when the
  // object has no contour or a refused coordinate.
  std::unique_ptr<LivarotGraph> BuildShape(const CDW_KoltObject* object, bool convert, double tolerance);
  // Appends the path's moves, lines, cubics and closes to the own outline; open contours stay open.
  void AppendLivarotPath(const LivarotPath& path);
  // The graph's contours (refitted within the tolerance when simplify is set) appended to the own
  // outline. False for a null graph; an empty graph appends nothing.
  bool LoadFromShape(LivarotGraph* shape, bool simplify, double tolerance);
  // False for a null path; otherwise AppendLivarotPath.
  bool LoadFromPath(const LivarotPath* path);
  // Each contour of the object flattened and refitted within the tolerance (0 or less, or not a
  // number: 0.01), appended to the own outline; near-straight cubics become lines. A contour
  // whose fit strays past the tolerance from its source is refitted at half the tolerance, up to
  // four times, then kept as it is. True.
  bool BuildSimplified(const CDW_KoltObject* object, double tolerance);
  // A new graph: the outline of the last BuildShape offset by distance (positive grows it) with
  // join 0 bevel, 1 round, 2 miter (others: bevel), cleaned under the positive rule. The path is
  // flattened more coarsely while the result has no edges (10 tries); empty when it vanished or
  // there is no path description.
  std::unique_ptr<LivarotGraph> OffsetShape(double distance, std::int32_t join);
  // Adds one contour to a path description: a move, then lines and cubics (derivative form), and
  // a close for a closed contour. Curve mode reads the saved points and drops a cubic whose end
  // lies within 0.1 (in x and in y) of its start and both handles; otherwise the current points,
  // every cubic kept.
  void AddContourToPath(const CDW_KoltPath& contour, LivarotPath& path) const;

 private:
  // The refitted commands as one contour (null when empty), also appended to drawn as the
  // contour draws them.
  static CDW_KoltPath* ContourOfRefit(const LivarotPath& path, LivarotPath& drawn);
  // The contours BuildShape and BuildSimplified read (null entries never), in order.
  void CollectSourceContours(const CDW_KoltObject& object, std::vector<const CDW_KoltPath*>& out) const;

  std::unique_ptr<LivarotPath> livarotPath_;
  std::unique_ptr<LivarotGraph> livarotShape_;
  bool curveMode_ = false;
  std::int32_t buildFlags_ = 0;
};
