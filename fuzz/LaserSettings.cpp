// The laser settings text of an engrave preset (".GL" files): whatever the reader accepts is held
// in range and writes back as a text that reads to the same settings.
#include <cstdint>
#include <string>

#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = kolt::fuzz::WriteInputFile("input.GL", data, size);
  if (input.empty()) return 0;
  CDW_KoltEngravePreset preset("fuzz", nullptr);
  if (!ReadLaserSettings(preset, CDW_FilePath(input.c_str()))) {
    kolt::fuzz::Require(preset.IsEqual(CDW_KoltEngravePreset("fuzz", nullptr)), "a refused text changed the preset");
    return 0;
  }
  kolt::fuzz::Require(preset.RESOLUTION >= 0 && preset.RESOLUTION < 8, "resolution index in range");
  kolt::fuzz::Require(preset.RO_OFFS <= 200.0 / 25.4 + 1e-9, "rotary offset in range");
  const std::string output = kolt::fuzz::ScratchFolder() + "/output.GL";
  kolt::fuzz::Require(WriteLaserSettings(preset, CDW_FilePath(output.c_str())), "written");
  CDW_KoltEngravePreset again("output", nullptr);
  kolt::fuzz::Require(ReadLaserSettings(again, CDW_FilePath(output.c_str())), "read back");
  again.name = preset.name;
  kolt::fuzz::Require(again.pens.IsEqual(preset.pens) && again.MARK_MODE == preset.MARK_MODE &&
                          again.SCALING_X == preset.SCALING_X && again.FACTOR == preset.FACTOR,
                      "read back the same");
  return 0;
}
