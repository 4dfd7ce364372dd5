// The line fill (hatch) of design objects: parallel lines inside the object's closed contours at
// the settings' spacing and angle, repeated in further directions for cross hatching, with the
// object's own contours kept beside them when asked. Registered as the object services'
// buildLineFill, through which the objects (which cannot reach this library) build their line fill
// objects.
//
// Units: the settings in inches and degrees, the geometry in internal units. Ownership: results
// are new and owned by the caller. Main thread only, like the object tree.
#pragma once

class CDW_KoltObject;
class CDW_KoltObjectShape;
class TDW_LineFillSettings;

// The lines of one direction clipped to the inside of the object (Clipper intersection), as a new
// shape; null when the hatch is refused (TDW_LineFillSettings::BuildHatchLines) or Clipper refuses.
CDW_KoltObjectShape* BuildHatch(const TDW_LineFillSettings& settings, const CDW_KoltObject* object, double angle);

// The line fill object: the hatches at angle + k x 180 / (n + 1) for k = 0 .. n extra directions
// (none for a negative n), then, with keep outline, copies of the object's own contours; the
// object's appearance copied onto it and the object's own fill type set to none. Null when a
// hatch direction is refused or there are more than kMaxExtraDirections extra directions.
CDW_KoltObjectShape* BuildLineFill(const TDW_LineFillSettings& settings, CDW_KoltObject& object);

// Registers BuildLineFill as buildLineFill. The kept outline is part of the fill object, so the
// object services' lineFillKeepsOutline stays unset: output would cut the outline twice.
void RegisterLineFillBuilder();
