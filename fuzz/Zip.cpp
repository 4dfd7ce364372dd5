// The zip archive lister and unpacker (minizip), with small size limits.
#include <cstdint>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "base/ZipArchive.h"
#include "fuzz/FuzzSupport.h"

// Lists the archive, then unpacks it into a fresh folder. Extraction runs even when listing
// failed, so both paths see malformed archives.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = kolt::fuzz::WriteInputFile("in.zip", data, size);
  if (path.empty()) return 0;
  const CDW_FilePath archive(path.c_str());
  ZipEntryList list;
  if (ListZipEntries(archive, list)) {
    CDW_String folder;
    list.FindCommonTopFolder(&folder);
  }
  const std::string out = kolt::fuzz::FreshFolder("out");
  // 1,048,576 and 4,194,304, which keep an extraction small for highly compressed input.
  const ZipExtractLimits limits = {1 << 20, 4 << 20};
  ExtractZipArchive(archive, CDW_FilePath(out.c_str()), kZipOverwrite, limits);
  return 0;
}
