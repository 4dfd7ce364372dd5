// Common base of the exporters and their options record. An exporter writes one page of a document
// into a file of another program's format; it is built as a local object, used for one Export and
// destroyed. The document, page and options it is given are not owned and are only read during
// that call (an exporter may write results back into the options). Caller's thread.
#pragma once

#include <cstdint>

class CDW_FilePath;
class TDW_KoltDocument;
class TDW_KoltPage;

// What the caller tells an exporter; the constructor gives the defaults.
struct TDW_ExportOptions {
  double resolution = 72.0;   // pixels per inch of pixel-unit output
  bool selectedOnly = false;  // leave out leaf objects that are not selected
  bool regMarks = false;      // add the current cutter's registration marks
  bool plainSvg = false;      // plain output: no ids, fills as colours, no placed images
  double width = 1.0;         // written back: the exported width in inches
  double height = 1.0;        // written back: the exported height in inches
};

class CDW_KoltObjectExporter {
 public:
  CDW_KoltObjectExporter() = default;
  virtual ~CDW_KoltObjectExporter() = default;
  CDW_KoltObjectExporter(const CDW_KoltObjectExporter&) = delete;
  CDW_KoltObjectExporter& operator=(const CDW_KoltObjectExporter&) = delete;

  // Writes the page into the file; true when the file was written. The base writes nothing.
  virtual bool Export(TDW_KoltDocument* document, TDW_KoltPage* page, const CDW_FilePath& path,
                      TDW_ExportOptions* options);
};
