// The media framework's probe and open on a file, then frame 0 rendered through its importer.
#include <cstdint>

#include "base/CDW_FilePath.h"
#include "fuzz/FuzzSupport.h"
#include "platform/QuickTime.h"
#include "raster/importers/CDW_MediaImporterQuickTime.h"

// Passes the input through three stages that may only narrow: identification of the bytes in
// memory, then CanOpen and Open on the written file. Input that Open refuses ends there; the rest
// goes on to size, frame 0 and video info.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = kolt::fuzz::WriteInputFile("in.media", data, size);
  if (path.empty()) return 0;
  const bool identified = kolt::platform::IdentifyMovieContent(data, size, nullptr, nullptr) !=
                          kolt::platform::MovieKind::kNone;
  const CDW_FilePath file(path.c_str());
  CDW_MediaImporterQuickTime importer;
  const bool opens = importer.CanOpen(file);
  kolt::fuzz::Require(identified || !opens, "the probe accepts only identified content");
  if (!importer.Open(file)) return 0;
  kolt::fuzz::Require(opens, "what Open reads, the probe accepts");
  std::int32_t width = 0, height = 0;
  importer.GetSize(width, height);
  CDW_Image image;
  // A frame that does not render is a normal outcome; one that does must match the size from
  // GetSize.
  if (importer.RenderToImage(0, image, nullptr, 32)) {
    kolt::fuzz::Require(image.GetWidth() == width && image.GetHeight() == height, "frame 0 has the movie's size");
  }
  TDW_MediaVideoInfo info;
  importer.GetVideoInfo(info);
  return 0;
}
