// The raster part of one laser job: the job's raster objects split into one pass per laser pen,
// each rendered lazily in bands as the driver reads its rows.
//
// Use: Prepare with the request; read the job bounds; for each pass and each of its regions
// (clamped to the raster), BeginRowsTopDown or BeginRowsBottomUp, then NextRow once per row.
// Made per job and destroyed when the job ends; one thread at a time.
#pragma once

#include <memory>
#include <vector>

#include "engrave/raster/TDW_KoltRasterGroupList.h"
#include "engrave/raster/TDW_KoltRasterPass.h"
#include "engrave/raster/TDW_KoltRasterRequest.h"

class TDW_KoltEngraveRaster {
 public:
  TDW_KoltEngraveRaster() = default;
  TDW_KoltEngraveRaster(const TDW_KoltEngraveRaster&) = delete;
  TDW_KoltEngraveRaster& operator=(const TDW_KoltEngraveRaster&) = delete;

  // False when the request has no objects or no preset (then there is no pass); true otherwise,
  // also when no pass was made.
  bool Prepare(const TDW_KoltRasterRequest& request);

  const std::vector<std::unique_ptr<TDW_KoltRasterPass>>& GetPasses() const { return passes_; }
  // Left, top, right, bottom in inches in area space (turned with the document in orientation 0).
  const double* GetJobBounds() const { return jobBounds_; }
  const TDW_KoltRasterRequest& GetRequest() const { return request_; }
  const TDW_KoltRasterGroupList& GetGroupList() const { return groups_; }

 private:
  std::vector<std::unique_ptr<TDW_KoltRasterPass>> passes_;
  TDW_KoltRasterRequest request_;
  double jobBounds_[4] = {0, 0, 0, 0};
  TDW_KoltRasterGroupList groups_;
};
