// Writes a document page as an Encapsulated PostScript file: the page's output objects drawn as
// the design renderer draws them into a picture (fill and stroke in the objects' own colours,
// score lines and print-and-cut cut lines left out, only the selection when asked, the current
// cutter's registration marks when asked), but as vector paths on a PostScript surface. The
// bounding box is the mat, 1 point per 1/72 inch, in the renderer's turn of the page.
//
// A page whose output cannot be prepared (a step the output set cannot run) writes no file. One
// exporter per export, main thread.
#pragma once

#include "formats/CDW_KoltObjectExporter.h"

class CDW_KoltObjectExporterEps : public CDW_KoltObjectExporter {
 public:
  // False for a missing page or options, an unprepared page, or a file that could not be written
  // completely (nothing is left at the path then).
  bool Export(TDW_KoltDocument* document, TDW_KoltPage* page, const CDW_FilePath& path,
              TDW_ExportOptions* options) override;
};
