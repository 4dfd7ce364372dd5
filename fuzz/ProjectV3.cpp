// The version-3 project reader, both layouts: a whole read, then a save of what was read and a
// second read of that save.
#include <cstdint>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/TDW_KoltDocument.h"
#include "fuzz/FuzzStartup.h"
#include "fuzz/FuzzSupport.h"
#include "project/CDW_KoltVrunV3.h"
#include "project/CDW_KoltVrunReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kolt::fuzz::RegisterStartupServices();
  // Images read from the input write their working files here.
  static const bool assets = [] {
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath(kolt::fuzz::FreshFolder("project3-assets").c_str()));
    return true;
  }();
  (void)assets;
  const std::string path = kolt::fuzz::WriteInputFile("in.vrun3", data, size);
  if (path.empty()) return 0;
  TDW_KoltDocument document;
  CDW_KoltVrunV3 format;
  if (format.Read(CDW_FilePath(path.c_str()), &document, 0)) {
    const std::string copy = kolt::fuzz::FreshFolder("project3-copy") + "/copy.vrun3";
    CDW_KoltVrunV3 writer;
    if (writer.Write(CDW_FilePath(copy.c_str()), &document, kVrunSaveNoPreview)) {
      TDW_KoltDocument again;
      CDW_KoltVrunV3().Read(CDW_FilePath(copy.c_str()), &again, 0);
    }
  }
  // The same bytes under an extension no generation claims: chosen by the data element held.
  const std::string unknown = kolt::fuzz::WriteInputFile("in.design", data, size);
  if (!unknown.empty()) {
    TDW_KoltDocument other;
    CDW_KoltVrunReader().Read(CDW_FilePath(unknown.c_str()), &other, kVrunOpenImport);
  }
  return 0;
}
