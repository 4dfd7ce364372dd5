/*
 * Forwards page import and page counting to the PDF reader's call table; without a table the
 * results are null and 0.
 */
#include "formats/pdf/CDW_KoltObjectImporterPdf.h"

#include "formats/pdf/PdfReaderModule.h"
#include "formats/pdf/TDW_PdfReaderCalls.h"

CDW_KoltObject* CDW_KoltObjectImporterPdf::ImportPage(const CDW_FilePath& path, int pageIndex) {
  const TDW_PdfReaderCalls* reader = PdfReader();
  if (reader == nullptr) return nullptr;
  std::uint32_t notices = 0;
  CDW_KoltObject* page = reader->importPage(path, pageIndex, &notices, GetCancelFlag());
  // Reached for a null page too, so a failed import still passes on any notices it set.
  if (notices != 0) AddNotice(notices);
  return page;
}

int CDW_KoltObjectImporterPdf::GetPageCount(const CDW_FilePath& path) {
  const TDW_PdfReaderCalls* reader = PdfReader();
  return reader == nullptr ? 0 : reader->countPages(path);
}
