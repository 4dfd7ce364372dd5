// The raster part of a real job: the engrave raster passes behind the driver's raster source.
#include <algorithm>

#include "engrave/driver/TDW_VadavRasterSource.h"
#include "engrave/raster/TDW_KoltEngraveRaster.h"

namespace {

// Forwards each pass query to the raster pass of that index and keeps no state besides raster.
// MakeEngraveRasterSource prepares raster before it hands the object out, so callers get a filled
// pass list.
class VadavEngraveRasterSource : public TDW_VadavRasterSource {
 public:
  TDW_KoltEngraveRaster raster;

  int GetPassCount() const override { return static_cast<int>(raster.GetPasses().size()); }
  std::uint32_t GetPassColour(int pass) const override { return Pass(pass).GetColor(); }
  void GetPassArea(int pass, double* width, double* height) const override {
    *width = Pass(pass).GetAreaWidth();
    *height = Pass(pass).GetAreaHeight();
  }
  int GetRegionCount(int pass) const override { return static_cast<int>(Pass(pass).GetRegions().size()); }
  void GetRegion(int pass, int region, double rectangle[4]) const override {
    const TDW_KoltRasterRect& r = Pass(pass).GetRegions()[static_cast<size_t>(region)];
    rectangle[0] = r.left;
    rectangle[1] = r.top;
    rectangle[2] = r.right;
    rectangle[3] = r.bottom;
  }
  // Has to come before NextRow on the same pass. Starting one pass ends the row walks of the
  // others, so walks over two passes cannot be interleaved.
  bool BeginRows(int pass, const int rectangle[4], bool bottomUp) override {
    TDW_PixelRect rect;
    rect.left = rectangle[0];
    rect.top = rectangle[1];
    rect.right = rectangle[2];
    rect.bottom = rectangle[3];
    // One pass is read at a time: the others' band pictures can go.
    for (int other = 0; other < GetPassCount(); ++other) {
      if (other != pass) Pass(other).EndRows();
    }
    return bottomUp ? Pass(pass).BeginRowsBottomUp(rect) : Pass(pass).BeginRowsTopDown(rect);
  }
  const std::uint8_t* NextRow(int pass) override { return Pass(pass).NextRow(); }
  int GetRowLength(int pass) const override { return Pass(pass).GetRasterWidth(); }
  bool GetRowInk(int pass, std::vector<std::pair<int, int>>& stretches) const override {
    return Pass(pass).GetLastRowInk(stretches);
  }
  void GetBounds(double bounds[4]) const override {
    std::copy(raster.GetJobBounds(), raster.GetJobBounds() + 4, bounds);
  }

 private:
  // Const, yet it gives out a changeable pass, so that the const getters and the row walk can
  // share it. The index is not checked and must lie in 0 to GetPassCount() - 1.
  TDW_KoltRasterPass& Pass(int pass) const { return *raster.GetPasses()[static_cast<size_t>(pass)]; }
};

}  // namespace

// Copies the job into a raster request; the object list is copied as pointers, so ownership does
// not change.
std::unique_ptr<TDW_VadavRasterSource> MakeEngraveRasterSource(const TDW_VadavRasterJob& job) {
  TDW_KoltRasterRequest request;
  request.objects = job.objects;
  request.areaWidth = job.areaWidth;
  request.areaHeight = job.areaHeight;
  request.overlapRows = 0;
  request.settings = job.preset;
  request.document = job.document;
  request.engraverSettings = job.settings;
  std::copy(job.bounds, job.bounds + 4, request.bounds);
  std::copy(job.jobBox, job.jobBox + 4, request.jobBox);
  // Made before Prepare runs, so that the raster is prepared in place and never moved; on failure
  // the unique_ptr destroys it.
  auto source = std::make_unique<VadavEngraveRasterSource>();
  if (!source->raster.Prepare(request)) return nullptr;
  return source;
}
