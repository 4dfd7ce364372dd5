// The program's colour chooser: the platform picker with the prompt "Choose a color". Colours are
// words with red in the low byte, then green, then blue (0x00BBGGRR). Main thread only.
#pragma once

#include <cstdint>

// Shows the picker started from the colour (all bits set starts from white). True with the chosen
// colour, made opaque (0xFF in the high byte), in out; false, out untouched, when cancelled.
// Tests answer it ahead with TestQueueColorPickerAnswer (ControlTestHooks.h).
bool ChooseColor(std::uint32_t startColor, std::uint32_t* outColor);
