// CDW_KoltObjectImporterPdf: one page of a PDF file (or a PDF-based .ai file) becomes a new group
// of design objects at its true size (see CDW_KoltPdfPageImporter, which reads it). The reader is
// the one linked into the program, else the PDF reader module beside the program, loaded on the
// first call; without a usable module every file reads as one that cannot be loaded.
//
// One importer serves one import, on the calling thread; it owns nothing it returns.
#pragma once

#include "formats/CDW_KoltObjectImporter.h"

class CDW_KoltObjectImporterPdf : public CDW_KoltObjectImporter {
 public:
  // The page (0-based) as a new group owned by the caller, named after the file; null when the
  // file cannot be read, the page does not exist or its content is malformed.
  virtual CDW_KoltObject* ImportPage(const CDW_FilePath& path, int pageIndex);
  // The number of pages, 0 when the file cannot be loaded.
  virtual int GetPageCount(const CDW_FilePath& path);
};
