// A cutter model's blade and material preset lists ("Blade_<model>.xml", "Cut_<model>.xml"), read
// the way start-up loads every model's presets from the user's presets folder. What is accepted
// writes back, and that file reads to the same list: a second write gives the same bytes.
//
// Input: a byte choosing the family and model, then the file (used for both lists).
#include <cstdint>
#include <memory>
#include <string>

#include "base/CDW_FilePath.h"
#include "fuzz/FuzzCutters.h"
#include "fuzz/FuzzSupport.h"

namespace {

using kolt::fuzz::MakeCutterFamily;
using kolt::fuzz::ReadWholeFile;

struct Saved {
  std::string blades, materials;
};

// Loads every model's presets of the family from folder and writes the chosen model's lists into
// saveName.
Saved LoadAndSave(CDW_KoltCutter& family, std::uint8_t choice, const std::string& folder,
                  const char* saveName) {
  family.LoadPresets(CDW_FilePath(folder.c_str()), true);
  CDW_KoltCutterSettings* settings = family.models[(choice / 3u) % family.models.size()];
  const std::string saved = kolt::fuzz::FreshFolder(saveName);
  const std::string blades = saved + "/" + settings->bladePresetFileName.c_str();
  const std::string materials = saved + "/" + settings->materialPresetFileName.c_str();
  kolt::fuzz::Require(settings->GetOwnBladePresetManager()->Save(CDW_FilePath(blades.c_str()), true),
                      "blade presets can be written");
  kolt::fuzz::Require(settings->GetOwnMaterialPresetManager()->Save(CDW_FilePath(materials.c_str()), true),
                      "material presets can be written");
  return {ReadWholeFile(blades), ReadWholeFile(materials)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  const std::string folder = kolt::fuzz::FreshFolder("presets");
  std::unique_ptr<CDW_KoltCutter> family = MakeCutterFamily(choice % 3);
  const CDW_KoltCutterSettings* settings = family->models[(choice / 3u) % family->models.size()];
  for (const CDW_String* name : {&settings->bladePresetFileName, &settings->materialPresetFileName}) {
    std::ofstream out(folder + "/" + name->c_str(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    if (!out) return 0;
  }
  const Saved first = LoadAndSave(*family, choice, folder, "first");
  std::unique_ptr<CDW_KoltCutter> again = MakeCutterFamily(choice % 3);
  const Saved second = LoadAndSave(*again, choice, kolt::fuzz::ScratchFolder() + "/first", "second");
  kolt::fuzz::Require(first.blades == second.blades, "written blade presets read back the same");
  kolt::fuzz::Require(first.materials == second.materials, "written material presets read back the same");
  return 0;
}
