// Puts a generated design into the product library of the home the environment names (HOME and
// the XDG folders), as the digital bundle "Basic Shapes.kolt" whose one part is an orange
// rectangle with an orange thumbnail, so that the library window shows it when it opens. The X
// window test drags that thumbnail onto the canvas.
//   library_design WIDTH_INCHES HEIGHT_INCHES
// Prints the bundle's path. Exit status 1 when it cannot be written.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImagePng.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "framework/TDW_AppData.h"
#include "geometry/CDW_KoltPathList.h"
#include "online/CDW_KoltDigiFile.h"

namespace {

// Orange: red 240, green 140, blue 0; objects store red | green << 8 | blue << 16.
constexpr std::uint32_t kOrange = 240u | 140u << 8;

std::vector<std::uint8_t> OrangePng(int size) {
  CDW_Image image;
  if (!image.Create(size, size, 32, nullptr, false)) return {};
  for (int i = 0; i < size * size; ++i) {
    unsigned char* p = image.GetPixels() + 4 * i;
    p[0] = 240, p[1] = 140, p[2] = 0, p[3] = 255;
  }
  std::size_t length = 0;
  std::unique_ptr<unsigned char[]> png(EncodePng(image, length));
  return png ? std::vector<std::uint8_t>(png.get(), png.get() + length) : std::vector<std::uint8_t>();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s WIDTH_INCHES HEIGHT_INCHES\n", argv[0]);
    return 1;
  }
  const double width = std::atof(argv[1]) * 96, height = std::atof(argv[2]) * 96;
  TDW_AppData* record = GetOrCreateAppData(0);
  FillAppDataPaths(*record);
  CreateAppDataFolders(*record);
  std::string library = record->paths[kAppFolderShared].GetPosixText();
  mkdir(library.c_str(), 0700);
  if (library.empty() || library.back() != '/') library += '/';
  library += "Library";
  mkdir(library.c_str(), 0700);

  CDW_KoltObjectGroup design;
  auto* shape = new CDW_KoltObjectShape();
  const double rect[4] = {0, 0, width, height};
  shape->GetPathList()->AddRect(rect);
  shape->SetFillType(kFillColor);
  shape->SetFillColor(kOrange);
  shape->SetName(CDW_String("Orange"));
  design.AddChild(shape);

  CDW_KoltDigiFileWriter writer;
  writer.header.designId = 9001;
  writer.header.title = "Orange";
  writer.design = CDW_KoltDigiFileWriter::DesignBytes(design);
  writer.thumbnailKind = 3;
  writer.thumbnail = OrangePng(64);
  if (writer.design.empty() || writer.thumbnail.empty()) {
    std::fprintf(stderr, "the design could not be made\n");
    return 1;
  }
  const std::vector<std::uint8_t> bundle =
      CDW_KoltDigiFileWriter::BuildBundle({writer.Build()}, CDW_KoltDigiBundle::kDesigns);
  const std::string path = library + "/Basic Shapes.kolt";
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr || std::fwrite(bundle.data(), 1, bundle.size(), out) != bundle.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "%s could not be written\n", path.c_str());
    return 1;
  }
  std::printf("%s\n", path.c_str());
  return 0;
}
