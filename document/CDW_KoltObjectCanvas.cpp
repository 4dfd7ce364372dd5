/*
 * Makes empty canvas objects and applies a layer placement to them, remembering the angle turned
 * so that a later call can start from the unturned state.
 */
#include "document/CDW_KoltObjectCanvas.h"

CDW_KoltObjectCanvas::CDW_KoltObjectCanvas() { kind_ = kKindCanvas; }

CDW_KoltObject* CDW_KoltObjectCanvas::NewSameKind() const { return new CDW_KoltObjectCanvas; }

bool CDW_KoltObjectCanvas::ApplyLayerAttributes(const TDW_CanvasPlacement& record) {
  layerAttributes_ = record;
  // Size and position are set on the unturned group: after 30, a record with 45 turns by -30, then
  // by 45.
  if (appliedAngle_ != 0) {
    RotateAboutCenter(-appliedAngle_);
    appliedAngle_ = 0;
  }
  SetKeepAspectRatio(record.keepAspect);
  SetSize(record.width, record.height);
  SetPosition(record.x, record.y);
  if (record.angle != 0) {
    RotateAboutCenter(record.angle);
    appliedAngle_ = record.angle;
  }
  return true;
}
