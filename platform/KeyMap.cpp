/*
 * Keeps one process-wide bitmap of held keys, which SetKeyState edits bit by bit and GetKeys hands
 * out as a copy.
 */
#include "platform/KeyMap.h"

namespace {
KeyMap& KeyMapState() {
  static KeyMap state{};
  return state;
}

bool KeyMapValidCode(int keyCode) { return keyCode >= 0 && keyCode < 128; }
}  // namespace

void GetKeys(KeyMap& keys) { keys = KeyMapState(); }

bool IsKeyInMap(const KeyMap& keys, int keyCode) {
  if (!KeyMapValidCode(keyCode)) return false;
  return (keys[static_cast<std::size_t>(keyCode / 8)] >> (keyCode % 8) & 1) != 0;
}

void SetKeyState(int keyCode, bool down) {
  if (!KeyMapValidCode(keyCode)) return;
  // Shift, code 56, is bit 0 of byte 7, as 56 / 8 = 7 and 56 % 8 = 0.
  std::uint8_t& byte = KeyMapState()[static_cast<std::size_t>(keyCode / 8)];
  const auto bit = static_cast<std::uint8_t>(1u << (keyCode % 8));
  byte = down ? static_cast<std::uint8_t>(byte | bit) : static_cast<std::uint8_t>(byte & ~bit);
}

void ClearKeyStates() { KeyMapState().fill(0); }
