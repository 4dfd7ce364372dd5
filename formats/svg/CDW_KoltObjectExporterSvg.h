// Writes a document page as an SVG 1.1 file: a path per visible shape, nested g elements for
// objects with children, image elements for placed images and for pattern fills (clipped to the
// outline), gradient definitions for gradient fills and, when asked, a group with the current
// cutter's registration marks. With tiling on it writes one file per tile, each holding the
// objects cropped to its tile and moved to its origin.
//
// The written size is the true size: pixel files declare their width and height in inches with a
// view box of `resolution` pixels per inch (kolt:dpi says the same), the other units in their own
// unit with a view box of thousandths. Element ids carry the objects' names, escaped and unique
// within the file. A path ending in ".svgz" gets the document gzip-compressed.
//
// Units: document units (1/96 inch) in, file units out through `scale`. One exporter per export,
// main thread (the document is read while it is written).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/TDW_SvgPathsOptions.h"
#include "formats/CDW_KoltObjectExporter.h"

class CDW_KoltObject;
struct TDW_KoltTile;

namespace svgtk {
class CDW_SvgFile;
class CDW_SvgGroup;
class CDW_SvgImage;
class CDW_SvgObj;
class CDW_SvgPathCommand;
}  // namespace svgtk

// Texts write themselves (ExportPaths), with this exporter making their groups and glyph paths.
class CDW_KoltObjectExporterSvg : public CDW_KoltObjectExporter, private CDW_SvgElementMaker {
 public:
  CDW_KoltObjectExporterSvg();
  ~CDW_KoltObjectExporterSvg() override;

  // The whole page, or one file per tile when options->tiled is set and there are two or more
  // tiles. False for a missing page or options, or when a file could not be written.
  bool Export(TDW_KoltDocument* document, TDW_KoltPage* page, const CDW_FilePath& path,
              TDW_ExportOptions* options) override;
  // Every tile in order: tile 0 to path, tile i to "<name>_T<i+1, two digits>.svg" beside it.
  // False unless page, options->tiled and a tile list are given, or when any tile failed (the
  // others are still written).
  virtual bool ExportTiles(TDW_KoltDocument* document, TDW_KoltPage* page, const CDW_FilePath& path,
                           TDW_ExportOptions* options);
  // One tile's file; false for an index outside the tile list or a failed write.
  virtual bool ExportTile(int index, TDW_KoltDocument* document, TDW_KoltPage* page, const CDW_FilePath& path,
                          TDW_ExportOptions* options);

  // Writes the object into the parent group (taken over by it) or, without one, into the file.
  // False for a missing or hidden object, and for an unselected leaf when only the selection is
  // exported.
  bool WriteObject(CDW_KoltObject* object, svgtk::CDW_SvgGroup* parent, svgtk::CDW_SvgFile& file);

  bool writeIds = true;       // groups and paths carry their object's name as id
  bool expandDashes = false;  // dashed strokes as the paths of their dashes
  bool plain = false;
  double scale = 1.0;         // document units to the numbers in the file
  const TDW_KoltTile* currentTile = nullptr;  // the tile being written, none for the page

 private:
  bool WriteFile(const CDW_FilePath& path, const TDW_KoltTile* tile);
  bool WriteFileContents(const CDW_FilePath& path, const TDW_KoltTile* tile);
  bool WriteShape(CDW_KoltObject* object, svgtk::CDW_SvgGroup* parent, svgtk::CDW_SvgFile& file);
  // The image element of an object's pattern fill (kept by the exporter), or null without one.
  svgtk::CDW_SvgImage* MakePatternImage(CDW_KoltObject* object);
  bool WriteImage(CDW_KoltObject* object, svgtk::CDW_SvgGroup* parent, svgtk::CDW_SvgFile& file);
  void WriteRegMarks(svgtk::CDW_SvgFile& file);
  // Hands a finished element to its parent or writes it to the file.
  void Place(svgtk::CDW_SvgObj* element, svgtk::CDW_SvgGroup* parent, svgtk::CDW_SvgFile& file);
  // The element maker of the objects that write themselves: what WriteObject would place for the
  // object, and a group named as WriteObject names groups; all kept like WriteObject's elements.
  void MakeElements(CDW_KoltObject& object, std::vector<svgtk::CDW_SvgObj*>& out) override;
  svgtk::CDW_SvgGroup* MakeGroup(CDW_KoltObject& object) override;
  // The id for an object name: empty for no name (or in plain mode), otherwise unique in the file.
  std::string MakeId(const std::string& name);
  template <class T>
  T* Keep(T* element);
  void DropKept();

  TDW_KoltDocument* document_ = nullptr;
  TDW_KoltPage* page_ = nullptr;
  TDW_ExportOptions* options_ = nullptr;
  svgtk::CDW_SvgFile* makerFile_ = nullptr;  // the file being written, while an object writes itself
  int gradientCount_ = 0;
  std::set<std::string> usedIds_;
  // Elements written inside parents are kept until their top-level element has been written.
  std::vector<std::unique_ptr<svgtk::CDW_SvgObj>> kept_;
  std::vector<std::unique_ptr<svgtk::CDW_SvgPathCommand>> commands_;
};
