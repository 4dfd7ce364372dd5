// The three-dimensional extrusion: turns design objects into the silhouette of a solid. Each
// object's outline and its swept side faces are painted into a bitmap
// (CDW_KoltTranslateCurve_Extrude), the bitmap is traced back into outlines by the one-colour
// tracer (its default settings, corner threshold 60) and imported from the tracer's SVG; the
// traced pieces of all objects are united with Clipper, and the sources may be cut out again.
//
// No scratch files: the painted picture (as the coverage mask of its ink) goes to the tracer and
// the traced SVG page (in parts, without its text) to the importer in memory, so two extrusions
// (in one program or two) never meet and a full disk or a missing temporary folder cannot stop
// one. The objects are those the coloured picture's SVG text would import into.
//
// Units: the options are inches; results are shapes in document units placed where the sources
// are. Ownership: the caller owns the results; sources are never changed. Main thread only.
#pragma once

#include <vector>

class CDW_KoltObject;

// The extrusion settings the dialog keeps. Defaults: vector (1, 1), depth half an inch, parallel.
struct TDW_ExtrudeOptions {
  double vectorX = 1.0;                    // inches of sweep per inch of depth; in perspective mode the
  double vectorY = 1.0;                    // vanishing point's offset from the reference rectangle's centre
  double thirdValue = 1.0;                 // from the dialog's fourth box; no effect on the extrusion
  double referenceRect[4] = {0, 0, 0, 0};  // left, top, right, bottom in inches (the sources' bounds)
  double depth = 0.5;                      // inches
  bool perspective = false;
  bool subtractSources = false;  // cut the front faces out of the result

  TDW_ExtrudeOptions() = default;
};

// The dialog's name for the same record.
using TDW_ExtrudeSettings = TDW_ExtrudeOptions;

class CDW_KoltFxExtrudeMaker {
 public:
  CDW_KoltFxExtrudeMaker() = default;
  virtual ~CDW_KoltFxExtrudeMaker() = default;

  // The extruded shape of the sources (caller owns it), or null when no source could be extruded.
  CDW_KoltObject* Build(const std::vector<CDW_KoltObject*>& sources, const TDW_ExtrudeOptions& options);
  // Extrudes one object (a container child by child) and appends each traced group, placed where
  // the object is, to results (the caller owns them). True when anything was appended.
  bool ExtrudeObject(CDW_KoltObject* object, const TDW_ExtrudeOptions& options,
                     std::vector<CDW_KoltObject*>& results);
  // Places an imported traced page: scaled by scale, then moved by (dx, dy) inches, in one pass
  // over its points (the same points as Scale followed by Translate).
  static void PlaceTracedPage(CDW_KoltObject& page, double scale, double dx, double dy);
};
