// Helpers shared by the Clipper operations: coordinate checks, Clipper calls that never throw,
// the guard against inputs whose edges cross too often to finish, and the union of many regions.
// Internal to the shapes library.
#pragma once

#include <polyclipping/clipper.hpp>

#include <vector>

class CDW_KoltObject;
class CDW_KoltObjectShape;
struct TDW_ClipperOptions;

namespace kolt_clipper {

// ClipperBooleanOfObjects telling a refusal (a refused coordinate, too many crossings, Clipper
// failing) apart from a boolean that legitimately gave nothing: refused is set on the former.
CDW_KoltObjectShape* BooleanOfObjects(const CDW_KoltObject* a, const CDW_KoltObject* b, int code,
                                      const TDW_ClipperOptions& options, bool& refused);

// Clipper units per internal unit.
inline constexpr double kScale = 100.0;
// Largest magnitude of an internal coordinate the layer accepts: x 100 it stays far inside
// Clipper's range (about 4.6e18), leaving room for offsets and Clipper's own arithmetic.
inline constexpr double kMaxUnits = 1e16;
// Largest magnitude of a Clipper coordinate (or an offset result) the layer hands to Clipper.
inline constexpr double kMaxClipperUnits = kMaxUnits * kScale;

inline bool IsAcceptedCoordinate(double v) { return v >= -kMaxUnits && v <= kMaxUnits; }

// Clipper's polygon simplification (the set united with itself into strictly simple polygons)
// under even-odd. Large sets are united without Clipper's strictly simple pass (whose cost grows
// with a high power of the point count on spiky outlines) and their rings split where they touch
// themselves. Sets of many rings are evened out among neighbours first and the halves then joined
// by exclusive or, so that rings lying on each other (copies of one outline) never meet in one
// Clipper call by the hundred. False when Clipper failed, the sweep would pass the work budget or
// one call's edges would cross too often to hold (out then empty).
bool SimplifyEvenOdd(const ClipperLib::Paths& in, ClipperLib::Paths& out);
// The even-odd region of the set as rings that neither cross nor overlap, outer rings and holes
// turned as Clipper turns them, for a union to take in: rings that are already simple and keep
// apart from each other (none crosses or touches itself or another) are taken as they stand,
// collinear points and all; any other set goes through SimplifyEvenOdd. False as SimplifyEvenOdd.
bool EvenOddRegion(const ClipperLib::Paths& in, ClipperLib::Paths& out);
// SimplifyEvenOdd in place, then Clipper's polygon clean-up at distance 1.415.
bool SimplifyAndClean(ClipperLib::Paths& paths);
// Executes into a polygon tree; false when Clipper failed or threw.
bool ExecuteTree(ClipperLib::Clipper& clipper, ClipperLib::ClipType type, ClipperLib::PolyTree& tree,
                 ClipperLib::PolyFillType fill);
// Adds paths, false when Clipper refused them by throwing (empty and degenerate paths are skipped
// by Clipper itself).
bool AddPathsSafely(ClipperLib::Clipper& clipper, const ClipperLib::Paths& paths, ClipperLib::PolyType type,
                    bool closed);
// Drops every closed path that repeats an earlier one, from any start and in either direction
// (on Clipper's grid: points within half a grid step of each other are one). Traced and imported
// art stacks copies of a contour by the thousand; an offset takes them as one, where the crossings
// of the copies would otherwise take gigabytes. The first copy keeps its place.
void CollapseDuplicateContours(ClipperLib::Paths& paths);
// Whether the edges of the sets cross each other so often, or a sweep would walk so many active
// edges, that it would not finish in reasonable time. Closed sets include each path's closing edge.
bool TooManyCrossings(const std::vector<const ClipperLib::Paths*>& closedSets,
                      const std::vector<const ClipperLib::Paths*>& openSets);
// Whether the edges of the sets cross each other so often that one Clipper call over them would
// not fit in bounded memory (the crossing count of TooManyCrossings, without its sweep estimate).
bool TooCrossedToHold(const std::vector<const ClipperLib::Paths*>& closedSets,
                      const std::vector<const ClipperLib::Paths*>& openSets);
// Estimated work of Clipper's sweep over the sets: at every vertex, the edges spanning its height.
double SweepVisits(const std::vector<const ClipperLib::Paths*>& sets);
// The same for the sweep inside Clipper's offset of the paths by delta, whose joins add up to
// stepsPerTurn points per full turn (0: no round joins).
double OffsetSweepVisits(const ClipperLib::Paths& paths, double delta, double stepsPerTurn);
// Work past which a sweep is refused: beyond it Clipper runs for tens of seconds.
inline constexpr double kSweepBudget = 3e8;

// The union of regions, each given as Clipper output (non-crossing contours, outer and hole
// orientations as Clipper writes them). Neighbouring regions are united first, so that a union of
// many objects costs about n log n rather than one sweep over everything, and no Clipper call
// meets more than two layers of regions lying on each other. False when Clipper failed or one
// call's edges would cross too often to hold (TooCrossedToHold; out then empty).
bool UniteRegions(std::vector<ClipperLib::Paths>& regions, ClipperLib::Paths& out);
// The same union in one Clipper sweep over all the regions, run along x instead of y when fewer
// regions lie side by side across that direction (a line of letters is swept down its length,
// with only the few letters that overlap each other on any sweep line). Rings keep Clipper's
// orientations. Cheaper than UniteRegions for regions strung out along one direction; where every
// sweep line would meet more regions than UniteRegions unites in one call, UniteRegions runs
// instead. False when Clipper failed (out then empty).
bool UniteRegionsInOneSweep(std::vector<ClipperLib::Paths>& regions, ClipperLib::Paths& out);

}  // namespace kolt_clipper
