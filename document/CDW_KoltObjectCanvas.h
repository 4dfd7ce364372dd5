// CDW_KoltObjectCanvas (kind 22): a group that carries a layer placement (position, size and
// angle in user units, keep-aspect flag, file path) and can re-apply it.
#pragma once

#include "document/CDW_KoltObjectGroup.h"

// The placement part of a layer attribute record.
struct TDW_CanvasPlacement {
  CDW_String name;
  CDW_String path;
  double x = 0, y = 0, width = 0, height = 0, angle = 0;
  bool keepAspect = false;
};

class CDW_KoltObjectCanvas : public CDW_KoltObjectGroup {
 public:
  CDW_KoltObjectCanvas();
  ~CDW_KoltObjectCanvas() override = default;

  CDW_KoltObject* NewSameKind() const override;
  // Undoes the previously applied angle, then applies size, position and angle; true.
  virtual bool ApplyLayerAttributes(const TDW_CanvasPlacement& record);

  const CDW_String& GetSourcePath() const { return sourcePath_; }
  void SetSourcePath(const CDW_String& path) { sourcePath_ = path; }
  const TDW_CanvasPlacement& GetLayerAttributes() const { return layerAttributes_; }
  double GetAppliedAngle() const { return appliedAngle_; }

 private:
  CDW_String sourcePath_;
  TDW_CanvasPlacement layerAttributes_;
  double appliedAngle_ = 0.0;
};
