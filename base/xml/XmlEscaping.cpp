/*
 * Turns text into XML-ready bytes in two stages: input that is not valid UTF-8 is first repaired
 * into a copy, then the text is walked one code point at a time and each is appended escaped, raw
 * or as a reference. Numbers go through std::to_chars, which ignores the locale.
 */
#include "base/xml/XmlEscaping.h"

#include <utf8.h>

#include <charconv>
#include <cstdint>
#include <cstdio>

#include "base/CDW_String.h"

namespace {

void AppendUtf8(std::string& out, std::uint32_t codePoint) {
  utf8::unchecked::append(codePoint, std::back_inserter(out));
}

void AppendCharacter(std::string& out, std::uint32_t c, bool utf8) {
  switch (c) {
    case '\t':
      out += utf8 ? "&#9;" : "&#x09;";
      return;
    case '\n':
      out += utf8 ? "&#10;" : "&#x0a;";
      return;
    case '\r':
      out += utf8 ? "&#13;" : "&#x0d;";
      return;
    case '"':
      out += "&quot;";
      return;
    case '&':
      out += "&amp;";
      return;
    case '\'':
      out += "&apos;";
      return;
    case '<':
      out += "&lt;";
      return;
    case '>':
      out += "&gt;";
      return;
    default:
      break;
  }
  // Tab, line feed and carriage return have already returned from the switch.
  if (c < 0x20) return;  // not representable in XML 1.0
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  if (c == 0xFFFE || c == 0xFFFF) c = 0xFFFD;  // noncharacters XML does not allow
  if (utf8) {
    AppendUtf8(out, c);
  } else {
    char reference[16];
    // U+00E9 becomes "&#xe9;"; the longest case, U+10FFFF, takes 10 characters.
    const int n = std::snprintf(reference, sizeof reference, "&#x%02x;", static_cast<unsigned>(c));
    out.append(reference, static_cast<std::size_t>(n));
  }
}

// Needs valid UTF-8: the unchecked decoder tests neither the bytes nor the end.
void AppendEscapedValid(std::string& out, const char* begin, const char* end, bool utf8) {
  while (begin < end) {
    const auto c = static_cast<unsigned char>(*begin);
    if (c < 0x80) {
      AppendCharacter(out, c, utf8);
      ++begin;
    } else {
      AppendCharacter(out, utf8::unchecked::next(begin), utf8);
    }
  }
}

}  // namespace

void AppendEscapedXml(std::string& out, const char* text, std::size_t length, bool utf8) {
  if (!text || length == 0) return;
  // The text must not point into out, because reserving may move its storage.
  out.reserve(out.size() + length + length / 8);
  if (utf8::find_invalid(text, text + length) == text + length) {
    AppendEscapedValid(out, text, text + length, utf8);
    return;
  }
  const std::string repaired = MakeValidUtf8(text, length);
  AppendEscapedValid(out, repaired.data(), repaired.data() + repaired.size(), utf8);
}

// Writes no terminating NUL, so callers must use the returned length.
int FormatXmlDouble(double value, char* buffer) {
  const auto result = std::to_chars(buffer, buffer + 32, value);
  return static_cast<int>(result.ptr - buffer);
}

// Stays in float: 0.1f gives "0.1", while widening to double first would give 0.10000000149011612.
int FormatXmlFloat(float value, char* buffer) {
  const auto result = std::to_chars(buffer, buffer + 32, value);
  return static_cast<int>(result.ptr - buffer);
}
