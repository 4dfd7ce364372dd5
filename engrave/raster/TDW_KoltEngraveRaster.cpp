/*
 * Prepares a raster job by turning its bounds into area space, sorting the objects into pen groups
 * and making one pass per group left. Each pass keeps a pointer to its group, so the group list
 * must stay unchanged while the passes are in use.
 */
#include "engrave/raster/TDW_KoltEngraveRaster.h"

#include "document/TDW_KoltDocument.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"

bool TDW_KoltEngraveRaster::Prepare(const TDW_KoltRasterRequest& request) {
  passes_.clear();
  groups_.Clear();
  request_ = request;
  if (request.objects.empty() || request.settings == nullptr) return false;
  const double* b = request.bounds;
  const bool vertical = request.document == nullptr || request.document->orientation == 1;
  if (vertical) {
    for (int i = 0; i < 4; ++i) jobBounds_[i] = b[i];
  } else {
    // A quarter turn: with width 10, top 2 and bottom 5 become right 8 and left 5.
    const double w = request.areaWidth;
    jobBounds_[0] = w - b[3];
    jobBounds_[1] = b[0];
    jobBounds_[2] = w - b[1];
    jobBounds_[3] = b[2];
  }
  groups_.Build(request.objects, *request.settings);
  groups_.RemoveEmptyGroups();
  // The passes are read one after another: one band surface serves them all.
  auto surface = std::make_shared<TDW_KoltRasterBandSurface>();
  for (const auto& group : groups_.GetGroups()) {
    auto pass = std::make_unique<TDW_KoltRasterPass>();
    pass->Prepare(request_, *group, jobBounds_);
    pass->ShareSurface(surface);
    passes_.push_back(std::move(pass));
  }
  return true;
}
