// The digital design file, pattern, canvas and bundle readers, then every read of a block they
// name; the input also read as an extra-canvas tag body, whole and one item at a time.
#include <cstdint>
#include <memory>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "document/CDW_KoltObject.h"
#include "fuzz/FuzzSupport.h"
#include "online/CDW_KoltDigiCanvas.h"
#include "online/CDW_KoltDigiFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The readers below that take a path load from this copy, so it is written before the first of
  // them runs.
  const std::string path = kolt::fuzz::WriteInputFile("in.kolt", data, size);
  if (path.empty()) return 0;
  const CDW_FilePath file(path.c_str());
  const TDW_DigiKeyStore keys;
  CDW_KoltDigiPattern digital;
  if (digital.ReadFile(file, CDW_KoltDigiFile::kReadHeader | CDW_KoltDigiFile::kReadTags, &keys)) {
    // A successful read is not taken to mean that there are contents, hence the null check.
    if (const CDW_KoltDigiFile_TagContents* contents = digital.GetContents()) {
      std::unique_ptr<CDW_KoltObject> design(contents->ReadDesign(file, &keys));
      std::unique_ptr<CDW_Image> thumbnail(contents->ReadThumbnail(file));
    }
    std::unique_ptr<CDW_Image> picture(digital.DecodePicture(file, &keys));
    std::unique_ptr<CDW_KoltObject> extra(CDW_KoltDigiFile::ReadExtraDesign(file, 0, 0, &keys, true));
  }
  CDW_KoltDigiCanvas canvas;
  // The canvas is parsed from memory, but ReadDesign below is given the file; both hold the same
  // bytes, so positions found in one fit the other.
  if (canvas.ReadBytes(data, size, CDW_KoltDigiFile::kReadHeader | CDW_KoltDigiFile::kReadTags, &keys) &&
      canvas.GetContents() != nullptr) {
    std::unique_ptr<CDW_KoltObject> design(canvas.GetContents()->ReadDesign(file, &keys));
  }
  {
    CDW_KoltDigiFile_TagContentsExtraCanvas tag;
    CDW_DigiByteCursor reader(data, size);
    tag.Read(reader, TDW_DigiReadContext{});
    // Each index gets its own tag, cursor and context, so the second read starts again at byte 0.
    // The last argument is 0 for index 0 and 1 for index 2.
    for (int index : {0, 2}) {
      CDW_KoltDigiFile_TagContentsExtraCanvas one;
      CDW_DigiByteCursor again(data, size);
      TDW_DigiReadContext context;
      std::unique_ptr<CDW_KoltObject> item(one.ReadItem(index, again, context, index == 2 ? 1 : 0));
    }
  }
  CDW_KoltDigiBundle bundle;
  if (bundle.ReadFile(file)) {
    for (const TDW_DigiBundlePart& part : bundle.GetParts()) {
      CDW_KoltDigiFile item;
      // A part that fails or has no contents is skipped and the loop goes on to the next one.
      if (!item.ReadPart(file, part.offset, part.length, 3, &keys) || item.GetContents() == nullptr) continue;
      std::unique_ptr<CDW_KoltObject> design(item.GetContents()->ReadDesign(file, part.offset, part.length, &keys));
    }
  }
  return 0;
}
