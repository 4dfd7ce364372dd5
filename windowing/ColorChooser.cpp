/*
 * Runs the platform colour picker on a packed colour word, widening its bytes to the picker's
 * 16-bit components and packing the choice again.
 */
#include "windowing/ColorChooser.h"

#include "windowing/ControlDefinitions.h"

bool ChooseColor(std::uint32_t startColor, std::uint32_t* outColor) {
  if (!outColor) return false;
  // Components are bytes scaled to 16 bits (x 257) and back.
  const RGBColor start{UInt16((startColor & 0xFF) * 257), UInt16(((startColor >> 8) & 0xFF) * 257),
                       UInt16(((startColor >> 16) & 0xFF) * 257)};
  RGBColor chosen{0, 0, 0};
  if (!GetColor(Point{}, "Choose a color", &start, &chosen)) return false;
  // Division rounds down: 32896 gives 128, 65534 gives 254.
  const std::uint32_t red = chosen.red / 257, green = chosen.green / 257, blue = chosen.blue / 257;
  *outColor = 0xFF000000u | blue << 16 | green << 8 | red;
  return true;
}
