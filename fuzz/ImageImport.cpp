// Picture files as File > Import reaches them: the registry of still-image importers (BMP, GIF, PNG,
// JPEG, TIFF, with the media framework turned off) finds the importer by the file's extension, or
// for an unknown extension by asking each importer's probe; the importer found then checks, opens
// and renders the file. The input goes through every extension and the probe.
#include <cstdint>
#include <memory>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "fuzz/FuzzSupport.h"
#include "raster/importers/CDW_MediaImporter.h"
#include "raster/importers/TDW_MediaImporterRegistry.h"

namespace {

TDW_MediaImporterRegistry& Importers() {
  static TDW_MediaImporterRegistry* const registry = [] {
    TDW_MediaImporterRegistry* made = CreateMediaImporterRegistry(nullptr);
    RegisterStillImageImporters(*made, nullptr);
    return made;
  }();
  return *registry;
}

void ImportOnce(const CDW_FilePath& file) {
  std::unique_ptr<CDW_MediaImporter> importer(Importers().FindImporter(file, true, 1));
  if (!importer || !importer->CanOpen(file) || !importer->Open(file)) return;
  std::int32_t width = 0, height = 0;
  importer->GetSize(width, height);
  kolt::fuzz::Require(width > 0 && height > 0, "an opened picture has a size");
  for (int depth : {24, 32}) {
    CDW_Image image;
    if (importer->RenderToImage(0, image, nullptr, depth)) {
      kolt::fuzz::Require(image.GetWidth() == width && image.GetHeight() == height, "the render has the size");
    }
  }
  // A corner, as the trace dialogs crop it; the rectangle reaches past the picture.
  const TDW_PixelRect corner{width / 2, height / 2, width + 3, height + 3};
  CDW_Image part;
  if (importer->RenderToImage(0, part, &corner, 24)) {
    kolt::fuzz::Require(part.GetWidth() == width - width / 2 && part.GetHeight() == height - height / 2,
                        "a cropped render is clipped to the picture");
  }
  std::int32_t horizontal = 0, vertical = 0;
  importer->GetResolution(horizontal, vertical);
  CDW_Image taken;
  importer->TakePixels(taken);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const char* name : {"in.png", "in.jpg", "in.jpeg", "in.gif", "in.bmp", "in.picture"}) {
    const std::string path = kolt::fuzz::WriteInputFile(name, data, size);
    if (path.empty()) return 0;
    ImportOnce(CDW_FilePath(path.c_str()));
  }
  return 0;
}
