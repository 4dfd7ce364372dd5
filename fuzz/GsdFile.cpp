// The GSD reader and importer: any bytes give an object or nothing, and the record walk ends with
// the data.
#include <cstdint>
#include <string>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "formats/gsd/CDW_KoltObjectImporterGsd.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = kolt::fuzz::WriteInputFile("input.gsd", data, size);
  if (path.empty()) return 0;
  CDW_KoltObjectImporterGsd importer;
  CDW_KoltObject* result = importer.Import(CDW_FilePath(path.c_str()), 0);
  if (result != nullptr) result->DeleteSelf();
  return 0;
}
