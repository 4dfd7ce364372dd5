// The keyboard state as a key map: which keys are held down at this moment, by virtual key code
// (bit k mod 8 of byte k div 8). The windowing layer keeps it from the key events of its windows
// (modifier keys and the space bar included) and reads the modifiers once at launch; code that has
// no event at hand (the canvas asking whether Shift is held) reads it here. Main thread only.
#pragma once

#include <array>
#include <cstdint>

using KeyMap = std::array<std::uint8_t, 16>;

// Key codes of the keys the program asks about.
enum : int {
  kKeyCodeSpace = 49,
  kKeyCodeCommand = 55,
  kKeyCodeShift = 56,
  kKeyCodeOption = 58,
  kKeyCodeControl = 59,
};

// The state of every key now.
void GetKeys(KeyMap& keys);
// False for codes outside 0..127.
bool IsKeyInMap(const KeyMap& keys, int keyCode);

// Kept by the windowing layer (and by tests that hold a key): marks the key down or up. Codes
// outside 0..127 change nothing.
void SetKeyState(int keyCode, bool down);
// Every key up.
void ClearKeyStates();
