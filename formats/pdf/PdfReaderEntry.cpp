#include "formats/pdf/TDW_PdfReaderCalls.h"

#include <new>

#include "formats/pdf/CDW_KoltPdfPageImporter.h"

namespace {

// No exception leaves the reader: the PDF library's own are caught where it is called, and what
// is left (memory running out) is the file's failure to load.
int PdfReaderCountPages(const CDW_FilePath& path) {
  try {
    CDW_KoltPdfPageImporter importer;
    return importer.GetPageCount(path);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

CDW_KoltObject* PdfReaderImportPage(const CDW_FilePath& path, int pageIndex, std::uint32_t* notices,
                                    const std::atomic<bool>* cancel) {
  try {
    CDW_KoltPdfPageImporter importer;
    importer.SetCancelFlag(cancel);
    CDW_KoltObject* page = importer.ImportPage(path, pageIndex);
    if (notices != nullptr) *notices = importer.GetNotices();
    return page;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

constexpr TDW_PdfReaderCalls kPdfReaderCalls = {kPdfReaderCallsVersion, &PdfReaderCountPages,
                                                &PdfReaderImportPage};

}  // namespace

extern "C" const TDW_PdfReaderCalls* KoltPdfReaderCalls() { return &kPdfReaderCalls; }
