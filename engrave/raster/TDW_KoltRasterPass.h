// One raster pass of a laser job: the objects of one pen rendered in bands of two inches, each
// band turned into one byte per pixel (0 engraved, 255 not) by the engrave raster filter and
// handed out row by row, top-down or bottom-up.
//
// Raster grid: column 0 at the left, row 0 at the top; columns run along the machine's x in both
// document orientations. Only the band being read holds a picture; a band's picture is freed when
// the scan leaves it (one freed picture and, for plain fills, the drawing surface are kept for the
// next band until EndRows; the passes of one job hand both on to each other). One thread (the
// job's worker) at a time.
//
// When every object of the draw list is a plain opaque fill, a band is drawn in strips of rows
// that stay in the cache: each strip draws only the objects whose boxes meet it, skips knock-outs
// that meet nothing drawn, and reads and wipes only the boxes drawn into. The opaque spans are
// dithered as a top-down scan reads their rows (a whole band at once otherwise); the result is
// the same bytes as drawing and converting the band whole.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <cairo.h>

#include "base/image/CDW_Image.h"
#include "base/image/ImageLimits.h"
#include "draw/CDW_DrawContext.h"
#include "engrave/raster/CDW_KoltEngraveImageFilterGrayscale.h"
#include "engrave/raster/TDW_KoltRasterBand.h"
#include "engrave/raster/TDW_KoltRasterRequest.h"

class CDW_KoltObject;
class TDW_KoltRasterGroup;

// A rectangle in raster pixels (left, top, right, bottom).
struct TDW_KoltRasterRect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// Draws an image object of another pen as a white footprint into a band. The image objects
// register it; without one the object's outline is filled white.
using TDW_RasterFootprintDrawer = void (*)(CDW_KoltObject& image, CDW_DrawContext& context, std::uint32_t flags);
void SetRasterFootprintDrawer(TDW_RasterFootprintDrawer drawer);

// The drawing surface of a pass's bands and what the last band drew into it. The passes of one
// job take turns on one (they are read one at a time), so it is allocated once per job.
struct TDW_KoltRasterBandSurface {
  struct Box {
    int left, top, right, bottom;  // right and bottom excluded
  };
  CDW_DrawContext context;
  bool kept = false;       // context holds a surface that is clear outside dirty
  std::vector<Box> dirty;  // surface boxes the last band drew into
  std::unique_ptr<CDW_Image> picture;  // a band picture the last pass left, for the next one
};

class TDW_KoltRasterPass {
 public:
  TDW_KoltRasterPass() = default;
  ~TDW_KoltRasterPass();
  TDW_KoltRasterPass(const TDW_KoltRasterPass&) = delete;
  TDW_KoltRasterPass& operator=(const TDW_KoltRasterPass&) = delete;

  // Sizes the raster, sets up the filter, the region and the bands for the group's objects.
  // The request's settings and document must be set.
  void Prepare(const TDW_KoltRasterRequest& request, const TDW_KoltRasterGroup& group,
               const double areaBounds[4]);

  // rect in raster pixels: top is the first row served, bottom one past the last. False when no
  // band meets its rows; on true the first band to be read is rendered.
  bool BeginRowsTopDown(const TDW_PixelRect& rect);
  bool BeginRowsBottomUp(const TDW_PixelRect& rect);
  // Column 0 of the next row of the scan (raster width bytes), or null outside the served rows.
  // Valid until the scan leaves the row's band.
  const unsigned char* NextRow();
  // Ends the scan: every band picture is freed (rows handed out are no longer valid).
  void EndRows();
  // Where the row NextRow gave last may hold engraved dots ([first, end) columns, in order);
  // false when that is not known.
  bool GetLastRowInk(std::vector<std::pair<int, int>>& stretches) const;

  std::uint32_t GetColor() const { return colour_; }
  double GetAreaWidth() const { return areaWidth_; }
  double GetAreaHeight() const { return areaHeight_; }
  const std::vector<TDW_KoltRasterRect>& GetRegions() const { return regions_; }
  const TDW_KoltRasterGroup* GetGroup() const { return group_; }
  int GetRasterWidth() const { return rasterWidth_; }
  int GetRasterRows() const { return rasterRows_; }
  int GetBandRows() const { return bandRows_; }
  int GetBandCount() const { return static_cast<int>(bands_.size()); }
  // Bands whose picture is in memory now.
  int CountRenderedBands() const;
  const CDW_KoltEngraveImageFilterGrayscale& GetFilter() const { return filter_; }

  // Draws its bands on this surface from now on (shared with the other passes of the job).
  void ShareSurface(std::shared_ptr<TDW_KoltRasterBandSurface> surface);

  // Maps a document point to raster pixels (before the band offset).
  void MapPoint(double x, double y, double& column, double& row) const;

 private:
  bool BeginRows(const TDW_PixelRect& rect, bool bottomUp);
  // Raster rows from firstRow on land on row 0 of the surface.
  void SetMapping(cairo_matrix_t& matrix, int firstRow) const;
  void RenderBand(TDW_KoltRasterBand& band);
  bool BeginBandDrawing(const TDW_KoltRasterBand& band, bool clear);
  bool BeginSurfaceDrawing(int width, int height, int firstRow, bool clear);
  // The band drawn into the kept surface, only where its objects' boxes reach, and read back
  // as spans of opaque dots into the picture. Answers one of the kRasterPassBoxed results.
  int RenderBoxedBand(TDW_KoltRasterBand& band, CDW_Image& picture);
  // Rows top .. top + rows - 1 of the band drawn on a surface of surfaceRows rows; their spans
  // are appended to spans_ and spanRows_.
  int RenderBoxedStrip(const TDW_KoltRasterBand& band, int top, int rows, int surfaceRows);
  // The band whose spans are converted as its rows are read: rows up to the given one (or more);
  // all of them, and the spans kept as the written ones.
  void ConvertPendingRows(int rows);
  void FinishPending();
  void ComputeBoxes();
  // An 8-bit picture of the band's size (bytes unset), reusing the last one freed.
  std::unique_ptr<CDW_Image> TakePicture(const TDW_KoltRasterBand& band);
  void FreePicture(TDW_KoltRasterBand& band);
  void InvertBand(TDW_KoltRasterBand& band) const;
  void FreeAllPictures();

  std::vector<std::unique_ptr<TDW_KoltRasterBand>> bands_;
  std::vector<TDW_KoltRasterRect> regions_;
  TDW_KoltRasterRequest request_;
  const TDW_KoltRasterGroup* group_ = nullptr;
  std::uint32_t colour_ = 0;
  double areaBounds_[4] = {0, 0, 0, 0};

  std::vector<TDW_KoltRasterBand*> selected_;
  TDW_PixelRect scan_;
  std::size_t cursor_ = 0;
  int currentRow_ = 0;
  bool bottomUp_ = false;

  std::shared_ptr<TDW_KoltRasterBandSurface> surface_ = std::make_shared<TDW_KoltRasterBandSurface>();
  std::unique_ptr<CDW_Image> sparePicture_;
  // Raster boxes of the draw list's objects (padded), when every one is a plain fill whose box
  // holds all it draws; then bands are drawn and read only inside boxes.
  using Box = TDW_KoltRasterBandSurface::Box;
  std::vector<Box> boxes_;
  bool boxed_ = false;
  std::vector<TDW_KoltGreySpan> spans_;
  std::vector<std::size_t> spanRows_;
  // The picture that is all white but for the spans the last band wrote into it (none: unknown).
  const CDW_Image* whitePicture_ = nullptr;
  std::vector<TDW_KoltGreySpan> writtenSpans_;
  std::vector<std::size_t> writtenRows_;
  struct Pending {
    TDW_KoltRasterBand* band = nullptr;  // null: none
    CDW_Image* picture = nullptr;
    bool clean = false;  // white but for writtenSpans_; else made white row by row
    int whiteRows = 0;   // rows made white so far
  };
  Pending pending_;
  // The spans of the row NextRow gave last, when its band is white but for them.
  bool lastInkKnown_ = false;
  std::size_t lastInkFirst_ = 0, lastInkEnd_ = 0;
  std::vector<std::pair<int, int>> rowIntervals_;
  CDW_KoltEngraveImageFilterGrayscale filter_;

  int resolutionX_ = 0;  // columns, dots per inch
  int resolutionY_ = 0;  // rows
  double areaWidth_ = 1.0;
  double areaHeight_ = 1.0;
  double scaleX_ = 1.0;  // along the columns
  double scaleY_ = 1.0;  // along the rows
  int rasterWidth_ = 0;
  int rasterRows_ = 0;
  int bandRows_ = 0;
  bool vertical_ = true;
  bool mirror_ = false;
  double mirrorCentre2_ = 0;  // twice the mirror centre, document units
};
