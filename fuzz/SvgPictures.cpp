// Pictures an SVG file names: the input is the SVG text, a NUL byte and the bytes of a picture file
// "picture" that lies beside the SVG in its folder (the text names it "file://picture"). The same
// picture also goes in as a data URI (GIF, or PNG or JPEG by its first bytes) of an image element
// imported from memory. Every imported coordinate is finite.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/CDW_Base64.h"
#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "fuzz/FuzzSupport.h"

namespace {

void CheckFinite(const CDW_KoltObject& object) {
  const TDW_ObjectRect& b = object.GetBounds();
  kolt::fuzz::Require(std::isfinite(b.left) && std::isfinite(b.top) && std::isfinite(b.right) &&
                          std::isfinite(b.bottom),
                      "imported bounds are finite");
  for (const CDW_KoltObject* child : object.GetChildren()) CheckFinite(*child);
}

void Check(CDW_KoltObject* result) {
  if (result == nullptr) return;
  CheckFinite(*result);
  result->DeleteSelf();
}

// A picture of many pixels is legitimate work that takes seconds under the sanitizers, not a hang:
// such inputs are skipped (the placing limit itself is tested beside the reader).
bool DeclaresManyPixels(const std::uint8_t* picture, std::size_t size) {
  constexpr std::uint64_t kMany = std::uint64_t{1} << 22;
  if (size >= 10 && std::memcmp(picture, "GIF", 3) == 0) {
    const std::uint64_t w = picture[6] | (picture[7] << 8);
    const std::uint64_t h = picture[8] | (picture[9] << 8);
    return w * h > kMany;
  }
  if (size >= 24 && std::memcmp(picture, "\x89PNG", 4) == 0) {
    const auto be32 = [&](std::size_t at) {
      return (std::uint64_t{picture[at]} << 24) | (std::uint64_t{picture[at + 1]} << 16) |
             (std::uint64_t{picture[at + 2]} << 8) | std::uint64_t{picture[at + 3]};
    };
    return be32(16) * be32(20) > kMany;
  }
  return false;
}

const char* DataKind(const std::uint8_t* picture, std::size_t size) {
  if (size >= 4 && std::memcmp(picture, "\x89PNG", 4) == 0) return "png";
  if (size >= 2 && picture[0] == 0xFF && picture[1] == 0xD8) return "jpeg";
  return "gif";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  const auto* nul = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
  const std::size_t textSize = nul != nullptr ? static_cast<std::size_t>(nul - data) : size;
  const std::uint8_t* picture = nul != nullptr ? nul + 1 : data + size;
  const std::size_t pictureSize = size - textSize - (nul != nullptr ? 1 : 0);
  if (DeclaresManyPixels(picture, pictureSize)) return 0;

  const std::string folder = kolt::fuzz::FreshFolder("svg-pictures");
  const std::string svgPath = folder + "/in.svg";
  const std::string picturePath = folder + "/picture";
  std::FILE* file = std::fopen(svgPath.c_str(), "wb");
  if (file == nullptr) return 0;
  const bool written = textSize == 0 || std::fwrite(data, 1, textSize, file) == textSize;
  std::fclose(file);
  file = std::fopen(picturePath.c_str(), "wb");
  if (file == nullptr || !written) {
    if (file != nullptr) std::fclose(file);
    return 0;
  }
  const bool pictureWritten = pictureSize == 0 || std::fwrite(picture, 1, pictureSize, file) == pictureSize;
  std::fclose(file);
  if (!pictureWritten) return 0;
  {
    CDW_KoltObjectImporterSvg importer;
    Check(importer.Import(CDW_FilePath(svgPath.c_str()), 0));
  }

  CDW_Base64 encoder;
  if (!encoder.Encode(picture, static_cast<int>(pictureSize))) return 0;
  std::string wrapped =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"80\">"
      "<image x=\"5\" y=\"5\" width=\"60\" height=\"40\" href=\"data:image/";
  wrapped += DataKind(picture, pictureSize);
  wrapped += ";base64,";
  wrapped.append(reinterpret_cast<const char*>(encoder.GetData()), static_cast<std::size_t>(encoder.GetLength()));
  wrapped += "\"/></svg>";
  CDW_KoltObjectImporterSvg memory;
  Check(memory.ImportFromMemory(wrapped.data(), wrapped.size(), CDW_KoltObjectImporterSvg::kRead72Dpi));
  return 0;
}
