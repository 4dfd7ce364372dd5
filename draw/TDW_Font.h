// The font record taken by buttons, lists, menus and both drawing contexts: a family name, a size
// in points and a style word. Faces are found through fontconfig when text is drawn.
#pragma once

#include <cstdint>

#include "platform/CoreFoundation.h"

struct TDW_Font {
  enum : std::uint16_t { kStyleBold = 1, kStyleItalic = 2 };
  // The family the program uses where the system font is asked for.
  static constexpr const char* kSystemFamily = "DejaVu Sans";

  // The system family, 12 points, plain.
  TDW_Font();

  const char* GetFamilyName() const { return familyName; }
  std::int32_t GetSize() const { return size; }
  // Longer names are cut at 255 bytes (on a character boundary); null keeps the name.
  void SetFamilyName(const char* name);
  bool SetSize(std::int32_t points) {
    size = points;
    return true;
  }
  // Sets or clears only the italic bit.
  void SetItalic(bool on);

  // Replaces name (NUL-terminated, capacity 256) by its ASCII transliteration when that has 1 to
  // 254 characters; otherwise the name stays. encoding names the bytes of name.
  static void TransliterateFontName(char* name, CFStringEncoding encoding);

  std::int32_t size = 12;
  std::int16_t familyNumber = 0;  // no font numbers on this platform; kept for callers
  char familyName[256] = {};
  std::uint16_t style = 0;
};
