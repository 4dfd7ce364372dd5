// Whole PDF files through the importer: the page count and the first two pages.
#include <cstdint>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectImage.h"
#include "formats/pdf/CDW_KoltObjectImporterPdf.h"
#include "fuzz/FuzzSupport.h"

// Sends each input through a file on disk: one importer counts the pages, then a new importer per
// page imports the first two. Inputs above 4 MiB are skipped.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool assets = [] {
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath(kolt::fuzz::FreshFolder("pdf-load-assets").c_str()));
    return true;
  }();
  (void)assets;
  if (size > (1u << 22)) return 0;
  const std::string path = kolt::fuzz::WriteInputFile("input.pdf", data, size);
  if (path.empty()) return 0;
  CDW_KoltObjectImporterPdf counter;
  const int pages = counter.GetPageCount(CDW_FilePath(path.c_str()));
  kolt::fuzz::Require(pages >= 0, "a page count is never negative");
  for (int index = 0; index < 2; ++index) {
    CDW_KoltObjectImporterPdf importer;
    // Both indexes are tried whatever the count: for a one-page file, index 1 must give null. That
    // checks the importer's own range test.
    CDW_KoltObject* group = importer.ImportPage(CDW_FilePath(path.c_str()), index);
    kolt::fuzz::Require(group == nullptr || index < pages, "only existing pages import");
    if (group != nullptr) group->DeleteSelf();
  }
  return 0;
}
