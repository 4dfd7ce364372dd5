/*
 * Converts text between bytes and UTF-16 units. Single-byte encodings share HighChar for bytes
 * from 0x80 up: DecodeText looks characters up in it and EncodeSingle searches it backwards, so a
 * changed table entry alters both directions. UTF-8 goes through the utf8 library and UTF-16 is
 * only split into or joined from bytes. Both conversions clear the output first, and after a
 * failure it may hold the part converted so far.
 */
#include "platform/TextEncodings.h"

#include <utf8.h>

#include <array>

namespace kolt::platform {
namespace {

// Upper halves (0x80-0xFF) of the single-byte encodings; 0 marks a byte without a character.
constexpr std::array<char16_t, 128> kMacRoman = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

// Covers 0x80 to 0x9F only; from 0xA0 up the byte value is the character itself.
constexpr std::array<char16_t, 32> kWindows1252Low = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The byte must be 0x80 or more, as it indexes the tables after 0x80 is subtracted. A result of 0
// means the encoding has no such character.
char16_t HighChar(CFStringEncoding encoding, std::uint8_t byte) {
  switch (encoding) {
    case kCFStringEncodingMacRoman: return kMacRoman[byte - 0x80];
    case kCFStringEncodingWindowsLatin1: return byte < 0xA0 ? kWindows1252Low[byte - 0x80] : byte;
    case kCFStringEncodingISOLatin1: return byte;
    default: return 0;  // ASCII
  }
}

bool IsSingleByte(CFStringEncoding encoding) {
  return encoding == kCFStringEncodingMacRoman || encoding == kCFStringEncodingWindowsLatin1 ||
         encoding == kCFStringEncodingISOLatin1 || encoding == kCFStringEncodingASCII;
}

// U+20AC gives 0x80 in Windows Latin 1 and 0xDB in Mac Roman, but -1 in ISO Latin 1. Since c is at
// least 0x80 in the search, the empty table entries cannot match it.
int EncodeSingle(CFStringEncoding encoding, char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  for (int b = 0x80; b <= 0xFF; ++b)
    if (HighChar(encoding, static_cast<std::uint8_t>(b)) == c && c != 0) return b;
  return -1;
}

}  // namespace

bool IsEncodingAvailable(CFStringEncoding encoding) {
  return IsSingleByte(encoding) || encoding == kCFStringEncodingUTF8 || encoding == kCFStringEncodingUTF16 ||
         encoding == kCFStringEncodingUTF16BE || encoding == kCFStringEncodingUTF16LE;
}

bool DecodeText(const std::uint8_t* bytes, std::size_t length, CFStringEncoding encoding, std::u16string& out) {
  out.clear();
  // Empty input succeeds for a known encoding, and bytes is not touched, so it may be null here.
  if (length == 0) return IsEncodingAvailable(encoding);
  if (encoding == kCFStringEncodingUTF8) {
    const char* b = reinterpret_cast<const char*>(bytes);
    // Checked first because utf8to16 reports invalid input by throwing, while this function's
    // callers expect false.
    if (!utf8::is_valid(b, b + length)) return false;
    utf8::utf8to16(b, b + length, std::back_inserter(out));
    return true;
  }
  if (encoding == kCFStringEncodingUTF16 || encoding == kCFStringEncodingUTF16BE ||
      encoding == kCFStringEncodingUTF16LE) {
    // Half a unit is invalid. As empty input has already returned, this also guarantees the two
    // bytes that the mark test reads.
    if (length % 2) return false;
    bool bigEndian = encoding == kCFStringEncodingUTF16BE;
    std::size_t i = 0;
    // Only plain UTF-16 takes the mark away; with a fixed byte order it is decoded as an ordinary
    // character.
    if (encoding == kCFStringEncodingUTF16) {
      // A byte-order mark decides; without one the host order (little-endian) is assumed.
      if (bytes[0] == 0xFE && bytes[1] == 0xFF) { bigEndian = true; i = 2; }
      else if (bytes[0] == 0xFF && bytes[1] == 0xFE) { i = 2; }
    }
    // The bytes 20 AC give 0x20AC in big-endian order and 0xAC20 in little-endian. Surrogates are
    // not checked for partners, so unpaired ones can reach the output.
    for (; i + 1 < length; i += 2)
      out += bigEndian ? static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1])
                       : static_cast<char16_t>(bytes[i + 1] << 8 | bytes[i]);
    return true;
  }
  if (!IsSingleByte(encoding)) return false;
  out.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    if (bytes[i] < 0x80) {
      out += static_cast<char16_t>(bytes[i]);
      continue;
    }
    const char16_t c = HighChar(encoding, bytes[i]);
    // An undefined byte fails the whole text, for example 0x81 in Windows Latin 1 or anything from
    // 0x80 up in ASCII.
    if (!c) return false;
    out += c;
  }
  return true;
}

bool EncodeText(const std::u16string& units, CFStringEncoding encoding, std::uint8_t lossByte, std::string& out) {
  out.clear();
  if (encoding == kCFStringEncodingUTF8) {
    // Unpaired surrogates cannot be written as UTF-8.
    for (std::size_t i = 0; i < units.size(); ++i) {
      char32_t c = units[i];
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The second unit is consumed
        // with the first.
        c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
        ++i;
      } else if (c >= 0xD800 && c <= 0xDFFF) {
        if (!lossByte) return false;
        // Written as a raw byte, so the output stays valid UTF-8 only with a lossByte below 0x80.
        out += static_cast<char>(lossByte);
        continue;
      }
      utf8::append(c, std::back_inserter(out));
    }
    return true;
  }
  // No byte-order mark is written; low byte first is the order DecodeText assumes without one.
  // Units are copied as they are, so lossByte plays no part.
  if (encoding == kCFStringEncodingUTF16 || encoding == kCFStringEncodingUTF16LE) {
    for (char16_t u : units) {
      out += static_cast<char>(u & 0xFF);
      out += static_cast<char>(u >> 8);
    }
    return true;
  }
  if (encoding == kCFStringEncodingUTF16BE) {
    for (char16_t u : units) {
      out += static_cast<char>(u >> 8);
      out += static_cast<char>(u & 0xFF);
    }
    return true;
  }
  if (!IsSingleByte(encoding)) return false;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size()) ++i;  // a pair: never in a single-byte set
    int b = (c >= 0xD800 && c <= 0xDFFF) ? -1 : EncodeSingle(encoding, c);
    if (encoding == kCFStringEncodingASCII && b >= 0x80) b = -1;
    if (b < 0) {
      // 0 means that no replacement was given, so a zero byte cannot serve as one.
      if (!lossByte) return false;
      b = lossByte;
    }
    out += static_cast<char>(b);
  }
  return true;
}

}  // namespace kolt::platform
