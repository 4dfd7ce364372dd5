// The WPC reader and importer: any bytes give a group or nothing, and the import's pictures stay in
// a folder of its own.
#include <cstdint>
#include <filesystem>
#include <string>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "formats/wpc/CDW_KoltObjectImporterWpc.h"
#include "formats/wpc/TDW_WpcReader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = kolt::fuzz::WriteInputFile("input.wpc", data, size);
  if (path.empty()) return 0;
  {
    TDW_WpcReader reader;
    if (ReadWpcFile(reader, CDW_FilePath(path.c_str()))) {
      kolt::fuzz::Require(reader.objectCounter >= reader.document.elements.size(), "every element was counted");
    }
  }
  CDW_KoltObjectImporterWpc importer;
  CDW_KoltObject* result = importer.Import(CDW_FilePath(path.c_str()), 0);
  if (result != nullptr) {
    kolt::fuzz::Require(result->GetKind() == 1, "a WPC import is a group");
    result->DeleteSelf();
  }
  if (!importer.GetPictureFolder().empty()) {
    std::error_code error;
    std::filesystem::remove_all(importer.GetPictureFolder(), error);
  }
  return 0;
}
