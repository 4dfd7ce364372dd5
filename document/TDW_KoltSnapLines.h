// The snap lines of one page: the edges (and optionally the centres) of the page's objects as
// candidate lines, the grid, and the search that pulls a moved or resized rectangle onto them.
// The arrow tool fills the set when a move starts; the canvas searches it on every drag step and
// draws the guides of what snapped. The switches are process-wide and follow the settings.
//
// Units: internal units (inches x 96), lines at integer coordinates. Ownership: the set owns its
// line records; a result points into the set and stays valid until the next Clear. Objects are
// not owned and are read only while their lines are added. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "draw/TDW_Rect.h"

class CDW_DrawContext;
class CDW_KoltObject;
class TDW_KoltPage;
class TDW_ObjectSelection;

struct TDW_KoltSnapLine {
  std::int32_t coordinate = 0;  // x of a vertical line, y of a horizontal one
  std::int32_t spanStart = 0;   // extent of the edge along the line
  std::int32_t spanEnd = 0;
  CDW_KoltObject* object = nullptr;  // null for a grid line
  std::int32_t gridFlag = 0;         // 1 for the grid records
};

// What a search found: null where nothing snapped.
struct TDW_KoltSnapResult {
  const TDW_KoltSnapLine* leftEdge = nullptr;
  const TDW_KoltSnapLine* horizontalCenter = nullptr;
  const TDW_KoltSnapLine* rightEdge = nullptr;
  const TDW_KoltSnapLine* topEdge = nullptr;
  const TDW_KoltSnapLine* verticalCenter = nullptr;
  const TDW_KoltSnapLine* bottomEdge = nullptr;

  void Clear() { *this = TDW_KoltSnapResult(); }
  int Count() const;
};

// A rectangle in internal units.
struct TDW_KoltSnapRect {
  double left = 0, top = 0, right = 0, bottom = 0;
};

class TDW_KoltSnapLines {
 public:
  // Search flags.
  enum : std::uint32_t { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8, kExact = 256 };
  // Distance (internal units) within which an edge is pulled onto a line.
  static constexpr std::int32_t kTolerance = 10;

  TDW_KoltSnapLines();
  TDW_KoltSnapLines(const TDW_KoltSnapLines&) = delete;
  TDW_KoltSnapLines& operator=(const TDW_KoltSnapLines&) = delete;

  void Clear();
  // The lines of every top-level object of the page, in order; nothing for a null page.
  void CollectFromPage(TDW_KoltPage* page, bool skipSelected);
  // The object's lines (its members' with the snap-into-groups switch on); selected objects give
  // none when skipSelected is set.
  void AddObject(CDW_KoltObject* object, bool skipSelected);

  // Fills result (cleared first) and answers how many of its references are set. The grid, when
  // on and anything snaps to it, wins over the object lines.
  int FindSnaps(const TDW_KoltSnapRect& rect, std::uint32_t flags, TDW_KoltSnapResult& result);
  // The grid part of FindSnaps: the nearest grid line on either side of the edge; 0, 1 or 2.
  int SnapToGrid(const TDW_KoltSnapRect& rect, std::uint32_t flags, TDW_KoltSnapResult& result);
  // Strokes the guides of result in blue, one pixel wide, on context (which carries the view
  // transform; null draws nothing) and grows guideRect (internal units) to cover them; a rectangle
  // without area is replaced. Answers the number of guides.
  int DrawGuides(const TDW_ObjectSelection& selection, const TDW_KoltSnapResult& result,
                 CDW_DrawContext* context, TDW_Rect& guideRect);

  // Sorted by coordinate.
  const std::vector<std::unique_ptr<TDW_KoltSnapLine>>& GetVerticalLines();
  const std::vector<std::unique_ptr<TDW_KoltSnapLine>>& GetHorizontalLines();

  // ---- process-wide switches ----
  static void SetSnapToObjectCenters(bool on) { snapToCenters_ = on; }
  static void SetSnapToObjectLines(bool on) { snapIntoGroups_ = on; }
  static void SetSnapToGrid(bool on) { snapToGrid_ = on; }
  static void SetSnapToGuides(bool on) { guideFlag_ = on; }
  // Inches; a step of 0 or less (or not a number) turns grid snapping off.
  static void SetGridStep(double inches) { gridStep_ = inches; }
  static bool IsSnapToObjectCenters() { return snapToCenters_; }
  static bool IsSnapToObjectLines() { return snapIntoGroups_; }
  static bool IsSnapToGrid() { return snapToGrid_; }
  static bool IsSnapToGuides() { return guideFlag_; }
  static double GetGridStep() { return gridStep_; }

 private:
  using LineList = std::vector<std::unique_ptr<TDW_KoltSnapLine>>;

  void AddObjectLines(CDW_KoltObject* object, bool skipSelected);
  static void AddLine(LineList& lines, double coordinate, double spanStart, double spanEnd,
                      CDW_KoltObject* object);
  // Lines are appended while collecting and sorted once before they are searched.
  void SortLines();
  static const TDW_KoltSnapLine* Nearest(const LineList& lines, double value, std::int32_t tolerance);
  bool SnapEdgeToGrid(double edge, double step, std::int32_t tolerance, TDW_KoltSnapLine& record);

  LineList vertical_;
  LineList horizontal_;
  bool sorted_ = true;
  TDW_KoltSnapLine verticalGrid_;
  TDW_KoltSnapLine horizontalGrid_;

  static inline bool snapToCenters_ = false;
  static inline bool snapIntoGroups_ = false;
  static inline bool snapToGrid_ = false;
  static inline bool guideFlag_ = false;
  static inline double gridStep_ = 1.0;
};
