// A cutter family's prefs file ("<maker>.dat"): the settings XML of each model (resolution,
// offsets, tools, connection and port records, registration marks) under the maker's
// cutter_prefs element, as start-up reads it for the Qel cutters, the Qel Vantor and the Qel
// engravers. What a family accepts it writes back, and that file reads to the same settings: a
// second write gives the same bytes.
#include <cstdint>
#include <memory>
#include <string>

#include "base/CDW_FilePath.h"
#include "fuzz/FuzzCutters.h"
#include "fuzz/FuzzSupport.h"

namespace {

using kolt::fuzz::MakeCutterFamily;
using kolt::fuzz::ReadWholeFile;

// Loads the family's prefs from folder and writes them into another; that file's bytes, or empty
// when the family found no prefs of its own.
std::string LoadAndSave(int which, const std::string& folder, const char* saveName) {
  std::unique_ptr<CDW_KoltCutter> family = MakeCutterFamily(which);
  if (!family->LoadPrefs(CDW_FilePath(folder.c_str()))) return {};
  const std::string saved = kolt::fuzz::FreshFolder(saveName);
  kolt::fuzz::Require(family->SavePrefs(CDW_FilePath(saved.c_str())), "accepted prefs can be written");
  return ReadWholeFile(saved + "/" + family->prefsName.c_str() + ".dat");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string folder = kolt::fuzz::FreshFolder("prefs");
  for (const char* name : {"QEL.dat", "QEL Vantor.dat"}) {
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) return 0;
  }
  for (int which = 0; which < 3; ++which) {
    const std::string first = LoadAndSave(which, folder, "first");
    if (first.empty()) continue;
    const std::string firstFolder = kolt::fuzz::ScratchFolder() + "/first";
    const std::string second = LoadAndSave(which, firstFolder, "second");
    kolt::fuzz::Require(first == second, "written prefs read back to the same settings");
  }
  return 0;
}
