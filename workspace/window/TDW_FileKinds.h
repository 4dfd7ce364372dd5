// The kinds of outside file the main window reads, by extension, and which of its three roads
// reads each: File > Import (and the paths it asks for), opening by name, and a drop on the window.
// One table serves all three, so that a kind one road learns is a decision for the others too; a
// road that reads a kind differently (a PNG is traced for print and cut when imported or opened,
// placed as a picture when dropped) says so in its own column.
#pragma once

#include <cstdint>
#include <string>

class CDW_FilePath;

enum class TDW_FileKind : std::int32_t {
  kNone = 0,           // the road does not read the file
  kProject,            // a project, opened or merged
  kPdf,                // a PDF document: one page, or the page chooser for several
  kWpc,                // a WPC drawing
  kSvg,                // SVG or compressed SVG
  kIllustrator,        // PostScript, or PDF for the later generations
  kPostScript,         // EPS
  kTracedPicture,      // a picture placed with its traced outline, for print and cut
  kPicture,            // a picture placed as it is
  kDigitalDesign,      // a digital design file of the library
  kMds,                // recognised; reading it gives nothing
  kGsd,                // a GSD drawing
  kFcm,                // a cut file, kept where it records its shapes
  kZip,                // a design archive unpacked into the library
  kDownloadOrder,      // an order file handed to the download manager
};

enum class TDW_FileRoad : std::int32_t {
  kImport = 0,  // File > Import...
  kOpen = 1,    // opening a path by its extension
  kDrop = 2,    // a file dropped on the main window
};

// What the road does with a file of this extension (without the dot, ASCII case ignored);
// kNone for an extension the road does not read and for an empty one.
TDW_FileKind FileKindOfExtension(const std::string& extension, TDW_FileRoad road);
TDW_FileKind FileKindOfPath(const CDW_FilePath& path, TDW_FileRoad road);
