// The digital design file, pattern and bundle readers, then every read of a block they name.
#include <cstdint>
#include <memory>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "document/CDW_KoltObject.h"
#include "fuzz/FuzzSupport.h"
#include "online/CDW_KoltDigiFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = kolt::fuzz::WriteInputFile("in.kolt", data, size);
  if (path.empty()) return 0;
  const CDW_FilePath file(path.c_str());
  const TDW_DigiKeyStore keys;
  CDW_KoltDigiPattern digital;
  if (digital.ReadFile(file, CDW_KoltDigiFile::kReadHeader | CDW_KoltDigiFile::kReadTags, &keys)) {
    if (const CDW_KoltDigiFile_TagContents* contents = digital.GetContents()) {
      std::unique_ptr<CDW_KoltObject> design(contents->ReadDesign(file, &keys));
      std::unique_ptr<CDW_Image> thumbnail(contents->ReadThumbnail(file));
    }
    std::unique_ptr<CDW_Image> picture(digital.DecodePicture(file, &keys));
    std::unique_ptr<CDW_KoltObject> extra(CDW_KoltDigiFile::ReadExtraDesign(file, 0, 0, &keys, true));
  }
  CDW_KoltDigiBundle bundle;
  if (bundle.ReadFile(file)) {
    for (const TDW_DigiBundlePart& part : bundle.GetParts()) {
      CDW_KoltDigiFile item;
      if (!item.ReadPart(file, part.offset, part.length, 3, &keys) || item.GetContents() == nullptr) continue;
      std::unique_ptr<CDW_KoltObject> design(item.GetContents()->ReadDesign(file, part.offset, part.length, &keys));
    }
  }
  return 0;
}
