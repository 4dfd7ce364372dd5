/*
 * Turns a user's text into escaped HTML in one pass over its repaired UTF-8 and sends it to the
 * stream inherited from the file writer, so a failed write shows in Close.
 */
#include "base/CDW_HtmlWriter.h"

#include <utf8.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/CDW_String.h"

namespace {

std::string EscapeHtmlText(const char* text) {
  std::string escaped;
  if (text == nullptr) return escaped;
  // Non-ASCII is referenced by code point, not byte by byte, so that UTF-8 texts arrive intact.
  const std::string valid = MakeValidUtf8(text, std::strlen(text));
  escaped.reserve(valid.size() + valid.size() / 4);
  for (auto it = valid.begin(); it != valid.end();) {
    const auto byte = static_cast<unsigned char>(*it);
    if (byte >= 0x80) {
      char reference[16];
      // next moves the iterator past the whole character, hence the continue that skips ++it:
      // bytes C3 A9 give one reference with e9. The longest, for 10ffff, has 10 characters and
      // fits the buffer.
      std::snprintf(reference, sizeof reference, "&#x%02x;", utf8::unchecked::next(it));
      escaped += reference;
      continue;
    }
    switch (byte) {
      case '\n':
      case '\r': escaped += "<br>"; break;
      case '"': escaped += "&quot;"; break;
      case '&': escaped += "&amp;"; break;
      case '\'': escaped += "&apos;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped += static_cast<char>(byte); break;
    }
    ++it;
  }
  return escaped;
}

}  // namespace

void CDW_HtmlWriter::WriteEscaped(const char* text) {
  if (text == nullptr) return;
  stream_ << EscapeHtmlText(text);
}
