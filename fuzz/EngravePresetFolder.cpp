// An engraver model's preset folder: the ".GL" files of the folder and its sub-folders, loaded as
// the model's user presets, then removed one by one as the preset dialog does. Links to folders
// are never followed (one leads back to the folder, one out of it), and removing presets deletes
// nothing outside the folder.
//
// Input: entries, each a flags byte (bit 0..1: depth of sub-folder, bit 2: a link to a folder
// instead of a file, bit 3: the link leads out), a name up to a zero byte and, for files, a
// two-byte length and the contents.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/CDW_FilePath.h"
#include "engrave/settings/CDW_KoltEngravePresetManager.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr char kSentinel[] = "outside-sentinel";

std::string SafeName(std::string name) {
  for (char& c : name)
    if (c == '/') c = '_';
  if (name.empty() || name == "." || name == "..") name = "x" + name;
  return name.substr(0, 64);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string outside = kolt::fuzz::FreshFolder("outside");
  const std::string sentinel = outside + "/" + kSentinel + ".GL";
  {
    std::ofstream out(sentinel, std::ios::binary);
    out << "[VERSION]\nMACH_NAME=Brisa\nVERSION=301\n[OPTION]\nRESOLUTION=2\n";
  }
  const std::string folder = kolt::fuzz::FreshFolder("model");
  std::size_t at = 0;
  for (int entries = 0; at < size && entries < 32; ++entries) {
    const std::uint8_t flags = data[at++];
    std::string name;
    while (at < size && data[at] != 0) name += static_cast<char>(data[at++]);
    if (at < size) ++at;
    std::string parent = folder;
    for (int depth = flags & 3; depth > 0; --depth) parent += "/sub";
    std::error_code ignored;
    std::filesystem::create_directories(parent, ignored);
    const std::string path = parent + "/" + SafeName(name);
    if (flags & 4) {
      (void)!symlink((flags & 8) ? outside.c_str() : folder.c_str(), path.c_str());
      continue;
    }
    std::size_t length = 0;
    if (at + 2 <= size) length = std::size_t{data[at]} << 8 | data[at + 1];
    at = std::min(size, at + 2);
    length = std::min(length, size - at);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data + at), static_cast<std::streamsize>(length));
    at += length;
  }

  CDW_KoltEngravePresetManager manager("fuzz", nullptr);
  kolt::fuzz::Require(manager.LoadFolder(CDW_FilePath(folder.c_str()), true), "the folder loads");
  for (int i = 0; i < manager.GetUserPresetCount(); ++i) {
    const CDW_KoltEngravePreset* preset = manager.GetPresetByIndex(manager.GetFactoryPresetCount() + 1 + i);
    kolt::fuzz::Require(preset != nullptr && !preset->isFactory,
                        "user presets are listed after the working one");
    kolt::fuzz::Require(std::string(preset->name.c_str()) != kSentinel,
                        "no link out of the folder is followed");
    kolt::fuzz::Require(preset->RESOLUTION >= 0 && preset->RESOLUTION < 8, "resolution index in range");
  }
  manager.SelectPresetByIndex(manager.GetFactoryPresetCount() + 1);
  while (manager.GetUserPresetCount() > 0) manager.RemoveUserPreset(0);
  kolt::fuzz::Require(manager.GetCurrentPresetIndex() == manager.GetWorkingPreset(),
                      "the working preset is current once the presets are gone");
  kolt::fuzz::Require(std::filesystem::exists(sentinel), "nothing outside the folder is deleted");
  return 0;
}
