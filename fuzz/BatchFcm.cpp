// The batch converter of SVG files into FCM cut files on a dropped file: an "svgcuts" zip archive
// (input starting "PK") is unpacked and every SVG inside converted, any other input is converted as
// one SVG file. Whatever the archive's names, every file written lies inside the output folder and
// is an FCM file, no more of them than were converted.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/CDW_FilePath.h"
#include "formats/fcm/TDW_BatchFcmConverter.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const bool archive = size >= 2 && data[0] == 'P' && data[1] == 'K';
  const std::string drop = kolt::fuzz::FreshFolder("batch-drop");
  const std::string output = kolt::fuzz::FreshFolder("batch-out");
  const std::string path = drop + (archive ? "/svgcuts.zip" : "/cut.svg");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  std::fclose(file);
  if (!written) return 0;
  int converted = 0;
  {
    TDW_BatchFcmConverter converter;
    converter.outputFolder = CDW_FilePath(output.c_str());
    // Small enough that an archive that unpacks to much more is refused quickly.
    converter.zipLimits = {std::uint64_t{4} << 20, std::uint64_t{16} << 20};
    converter.CollectDrop(CDW_FilePath(drop.c_str()), true);
    converter.Run();
    converted = converter.GetConvertedCount();
  }
  int files = 0;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(output, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const std::filesystem::file_status status = it->symlink_status(error);
    kolt::fuzz::Require(!std::filesystem::is_symlink(status), "no link is made in the output folder");
    if (!std::filesystem::is_regular_file(status)) continue;
    kolt::fuzz::Require(it->path().extension() == ".fcm", "only FCM files are written");
    ++files;
  }
  kolt::fuzz::Require(files <= converted, "no more files than were converted");
  int dropped = 0;
  for (const auto& entry : std::filesystem::directory_iterator(drop, error)) {
    (void)entry;
    ++dropped;
  }
  kolt::fuzz::Require(dropped == 1, "nothing is written beside the dropped file");
  return 0;
}
