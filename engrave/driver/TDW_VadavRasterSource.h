// What the laser driver reads of a job's raster part: passes (one per laser pen that engraves
// something), each with its colour, its area, its block rectangles and a row walk over them. The
// engrave raster passes stand behind it for a real job.
//
// Units: area sizes and bounds in inches; rectangles in dots of the raster grid (left, top, right,
// bottom; the rows and columns of a clamped rectangle run up to but excluding right and bottom).
// Rows are one byte per dot, 0 black, 255 white, column 0 first, valid until the next call.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CDW_KoltObject;
class CDW_KoltEngravePreset;
class CDW_KoltCutterSettings_Engrave;
class TDW_KoltDocument;

class TDW_VadavRasterSource {
 public:
  virtual ~TDW_VadavRasterSource() = default;

  virtual int GetPassCount() const = 0;
  // Colour word of the pass's pen (red in the low byte).
  virtual std::uint32_t GetPassColour(int pass) const = 0;
  virtual void GetPassArea(int pass, double* width, double* height) const = 0;
  virtual int GetRegionCount(int pass) const = 0;
  virtual void GetRegion(int pass, int region, double rectangle[4]) const = 0;
  // Starts the walk over the clamped rectangle's rows, from its top or from its bottom row; false
  // when no band covers them.
  virtual bool BeginRows(int pass, const int rectangle[4], bool bottomUp) = 0;
  // The next row of the walk (GetRowLength bytes), or null for a line no band covers.
  virtual const std::uint8_t* NextRow(int pass) = 0;
  virtual int GetRowLength(int pass) const = 0;
  // Where the row NextRow gave last may hold dark dots: stretches [first, end) of columns, in
  // order. False when that is not known (then anywhere).
  virtual bool GetRowInk(int pass, std::vector<std::pair<int, int>>& stretches) const {
    (void)pass;
    (void)stretches;
    return false;
  }
  // x0, y0, x1, y1 of the raster objects, inches.
  virtual void GetBounds(double bounds[4]) const = 0;
};

// The parameters of a job's raster part (what the laser driver fills).
struct TDW_VadavRasterJob {
  std::vector<CDW_KoltObject*> objects;      // tree order, not owned
  double areaWidth = 1.0, areaHeight = 1.0;  // inches: the stored mat height, then its width
  CDW_KoltEngravePreset* preset = nullptr;
  TDW_KoltDocument* document = nullptr;
  CDW_KoltCutterSettings_Engrave* settings = nullptr;
  double bounds[4] = {0, 0, 0, 0};  // inches, of the objects above
  double jobBox[4] = {0, 0, 0, 0};  // inches, of the whole job: the one mirror centre
};

// The raster passes of a job rendered from its objects; null when preparation fails.
std::unique_ptr<TDW_VadavRasterSource> MakeEngraveRasterSource(const TDW_VadavRasterJob& job);
