// The ".vrun2" reader, both data layouts: a whole read, an import into a document that holds a
// page, then a save of what was read and a second read of that save.
#include <cstdint>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "fuzz/FuzzStartup.h"
#include "fuzz/FuzzSupport.h"
#include "project/CDW_KoltVrunV2.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kolt::fuzz::RegisterStartupServices();
  // Images read from the input write their working files here.
  static const bool assets = [] {
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath(kolt::fuzz::FreshFolder("project2-assets").c_str()));
    return true;
  }();
  (void)assets;
  const std::string path = kolt::fuzz::WriteInputFile("in.vrun2", data, size);
  if (path.empty()) return 0;
  {
    TDW_KoltDocument document;
    document.AddPage(new TDW_KoltPage(&document));
    CDW_KoltVrunV2().Read(CDW_FilePath(path.c_str()), &document, kVrunOpenImport);
  }
  TDW_KoltDocument document;
  CDW_KoltVrunV2 format;
  if (format.Read(CDW_FilePath(path.c_str()), &document, 0)) {
    const std::string copy = kolt::fuzz::FreshFolder("project2-copy") + "/copy.vrun2";
    CDW_KoltVrunV2 writer;
    if (writer.Write(CDW_FilePath(copy.c_str()), &document, kVrunSaveNoPreview)) {
      TDW_KoltDocument again;
      CDW_KoltVrunV2().Read(CDW_FilePath(copy.c_str()), &again, 0);
    }
  }
  return 0;
}
