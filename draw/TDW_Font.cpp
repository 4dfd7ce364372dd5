/*
 * Stores a font's family name in a fixed buffer, flips its italic bit and turns names in other
 * encodings into ASCII. The constructor and SetFamilyName share CopyName, which keeps the buffer
 * terminated and its UTF-8 characters whole, while TransliterateFontName works only on the
 * caller's buffer.
 */
#include "draw/TDW_Font.h"

#include <cstring>
#include <string>

#include "platform/TextEncodings.h"

namespace {

// ASCII forms of U+00C0..U+00FF.
const char* const kLatin1Ascii[64] = {"A", "A", "A", "A", "A",  "A",  "AE", "C", "E", "E", "E",  "E", "I",
                                      "I", "I", "I", "D", "N",  "O",  "O",  "O", "O", "O", "x",  "O", "U",
                                      "U", "U", "U", "Y", "TH", "ss", "a",  "a", "a", "a", "a",  "a", "ae",
                                      "c", "e", "e", "e", "e",  "i",  "i",  "i", "i", "d", "n",  "o", "o",
                                      "o", "o", "o", "/", "o",  "u",  "u",  "u", "u", "y", "th", "y"};

// Copies at most capacity - 1 bytes, not cutting a UTF-8 sequence.
void CopyName(char* dest, std::size_t capacity, const char* source) {
  std::size_t length = std::strlen(source);
  if (length >= capacity) {
    // The cut may fall inside a character: with a capacity of 256 and a two-byte character at 254
    // and 255, the loop steps from 255 back to 254 and drops both bytes.
    length = capacity - 1;
    while (length > 0 && (static_cast<unsigned char>(source[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(dest, source, length);
  dest[length] = '\0';
}

}  // namespace

TDW_Font::TDW_Font() { CopyName(familyName, sizeof familyName, kSystemFamily); }

void TDW_Font::SetFamilyName(const char* name) {
  if (name != nullptr) CopyName(familyName, sizeof familyName, name);
}

void TDW_Font::SetItalic(bool on) {
  style = on ? static_cast<std::uint16_t>(style | kStyleItalic)
             : static_cast<std::uint16_t>(style & ~kStyleItalic);
}

void TDW_Font::TransliterateFontName(char* name, CFStringEncoding encoding) {
  if (name == nullptr) return;
  std::u16string units;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(name);
  if (!kolt::platform::DecodeText(bytes, std::strlen(name), encoding, units)) return;
  std::string ascii;
  for (char16_t unit : units) {
    if (unit < 0x80) {
      ascii += static_cast<char>(unit);
    } else if (unit >= 0xC0 && unit <= 0xFF) {
      ascii += kLatin1Ascii[unit - 0xC0];
    }
    // Characters without an ASCII form are left out.
  }
  // One unit can become two letters, as U+00DF gives ss, so the length is tested before anything
  // is copied back.
  if (ascii.empty() || ascii.size() > 254) return;
  std::memcpy(name, ascii.c_str(), ascii.size() + 1);
}
