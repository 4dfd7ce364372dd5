#include "base/CDW_String.h"

#include <utf8.h>

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <memory>
#include <new>
#include <sstream>
#include <strings.h>
#include <vector>

#include "base/LanguageBundles.h"

namespace {
// Every empty string that never held a text shares this byte: a default string (objects carry
// several, and a long text has thousands of objects) costs no allocation. The byte is never
// written; the first text stored gets a buffer of its own.
char gSharedEmpty[1] = {'\0'};
}  // namespace

CDW_String::CDW_String() : buffer_(gSharedEmpty), capacity_(1) {}

bool CDW_String::OwnsBuffer() const { return buffer_ != gSharedEmpty; }

CDW_String::CDW_String(const char* text) : CDW_String() {
  if (text) Store(text, std::strlen(text));
}

CDW_String::CDW_String(const wchar_t* text) : CDW_String() {
  if (!text) return;
  // Wide texts are UTF-32 here; convert to UTF-8 whatever the locale, so that no text is cut short
  // by the room a byte-per-character buffer would give. The text stops at the first character that
  // cannot be converted.
  std::string out;
  for (const wchar_t* p = text; *p; ++p) {
    const auto c = static_cast<std::uint32_t>(*p);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) break;
    utf8::append(static_cast<char32_t>(c), std::back_inserter(out));
  }
  Store(out.data(), out.size());
}

CDW_String::CDW_String(const CDW_String& other) : CDW_String() {
  Store(other.buffer_, std::strlen(other.buffer_));
}

CDW_String::CDW_String(CDW_String&& other) noexcept : buffer_(other.buffer_), capacity_(other.capacity_) {
  // The moved-from string is left empty, as a default one.
  other.buffer_ = gSharedEmpty;
  other.capacity_ = 1;
}

CDW_String::CDW_String(int resourceId) : CDW_String() {
  if (!LoadResourceString(resourceId)) Clear();
}

CDW_String::~CDW_String() {
  if (OwnsBuffer()) delete[] buffer_;
  buffer_ = nullptr;
}

CDW_String& CDW_String::operator=(CDW_String&& other) noexcept {
  if (this != &other) {
    std::swap(buffer_, other.buffer_);
    std::swap(capacity_, other.capacity_);
  }
  return *this;
}

bool CDW_String::Reserve(std::size_t bytes) {
  if (bytes <= capacity_ && OwnsBuffer()) return true;
  // The shared empty byte is never written: the string then gets its own buffer.
  char* fresh = new (std::nothrow) char[bytes];
  if (!fresh) return false;
  if (OwnsBuffer()) delete[] buffer_;
  buffer_ = fresh;
  buffer_[0] = '\0';
  capacity_ = static_cast<std::uint32_t>(bytes);
  return true;
}

bool CDW_String::Store(const char* text, std::size_t length) {
  if (length == 0 && !OwnsBuffer()) return true;  // empty already
  if (OwnsBuffer() && text >= buffer_ && text < buffer_ + capacity_) {
    // The text lies in our own buffer: a shorter or equal text never reallocates, so move it.
    std::memmove(buffer_, text, length);
    buffer_[length] = '\0';
    return true;
  }
  if (!Reserve(length + 1)) return false;
  std::memcpy(buffer_, text, length);
  buffer_[length] = '\0';
  return true;
}

bool CDW_String::Set(const char* text) {
  if (!text) return false;
  return Store(text, std::strlen(text));
}

bool CDW_String::SetText(const char* text) {
  if (!text) {
    Clear();
    return false;
  }
  return Store(text, std::strlen(text));
}

CDW_String& CDW_String::Assign(const CDW_String& other) {
  if (this != &other) Store(other.buffer_, std::strlen(other.buffer_));
  return *this;
}

bool CDW_String::SetInt(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return Set(text);
}

bool CDW_String::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool ok = FormatV(format, args);
  va_end(args);
  return ok;
}

bool CDW_String::FormatV(const char* format, va_list args) {
  if (!format) return false;
  std::size_t size = 256;
  while (true) {
    std::unique_ptr<char[]> scratch(new (std::nothrow) char[size]);
    if (!scratch) return false;
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(scratch.get(), size, format, copy);
    va_end(copy);
    if (needed < 0) return false;  // a formatting error leaves the text as it was
    if (static_cast<std::size_t>(needed) < size) return Store(scratch.get(), static_cast<std::size_t>(needed));
    while (size <= static_cast<std::size_t>(needed)) size *= 2;
  }
}

bool CDW_String::SetFromCFString(CFStringRef string, CFStringEncoding encoding) {
  if (!string) return false;
  const auto n = static_cast<std::size_t>(CFStringGetLength(string));
  if (Reserve(n + 1) && CFStringGetCString(string, buffer_, static_cast<CFIndex>(n + 1), encoding)) return true;
  if (Reserve(3 * n + 1) && CFStringGetCString(string, buffer_, static_cast<CFIndex>(3 * n + 1), encoding))
    return true;
  // Four-byte UTF-8 sequences stand for two UTF-16 units, so 3n + 1 always suffices for UTF-8;
  // other encodings never need more than that either. A failure here is an unencodable text.
  if (OwnsBuffer()) buffer_[0] = '\0';
  return false;
}

bool CDW_String::LoadResourceString(int id) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", id);
  CFStringRef key = CFStringCreateWithCString(nullptr, digits, kCFStringEncodingUTF8);
  if (!key) return false;
  bool ok = false;
  if (CFBundleRef language = GetLanguageBundle()) {
    CFStringRef value = CFBundleCopyLocalizedString(language, key, key, nullptr);
    if (value && CFStringCompare(value, key, kCFCompareCaseInsensitive) != kCFCompareEqualTo)
      ok = SetFromCFString(value, kCFStringEncodingUTF8);
    CFRelease(value);
  }
  if (!ok) {
    CFStringRef value = CFBundleCopyLocalizedString(GetEnglishBundle(), key, key, nullptr);
    if (value) ok = SetFromCFString(value, kCFStringEncodingUTF8);
    CFRelease(value);
  }
  CFRelease(key);
  return ok;
}

void CDW_String::Clear() {
  if (OwnsBuffer()) buffer_[0] = '\0';
}

bool CDW_String::Append(const char* text) {
  if (!text) return false;
  const std::size_t a = std::strlen(buffer_), b = std::strlen(text);
  std::unique_ptr<char[]> joined(new (std::nothrow) char[a + b + 1]);
  if (!joined) return false;
  std::memcpy(joined.get(), buffer_, a);
  std::memcpy(joined.get() + a, text, b);
  joined[a + b] = '\0';
  if (!Reserve(a + b + 1)) return false;
  std::memcpy(buffer_, joined.get(), a + b + 1);
  return true;
}

bool CDW_String::AppendString(const CDW_String& other) { return Append(other.buffer_); }

int CDW_String::GetLength() const { return static_cast<int>(std::strlen(buffer_)); }

bool CDW_String::Equals(const CDW_String& other, bool caseSensitive) const {
  return EqualsText(other.buffer_, caseSensitive);
}

bool CDW_String::EqualsText(const char* text, bool caseSensitive) const {
  if (!text) text = "";
  return caseSensitive ? std::strcmp(buffer_, text) == 0 : strcasecmp(buffer_, text) == 0;
}

long CDW_String::ToInt() const { return std::strtol(buffer_, nullptr, 0); }

unsigned long CDW_String::ToUInt() const { return std::strtoul(buffer_, nullptr, 0); }

double CDW_String::ToDouble() const { return StrToDouble(buffer_); }

CFStringRef CDW_String::CreateCFString() const {
  return CFStringCreateWithCString(nullptr, buffer_, kCFStringEncodingUTF8);
}

std::wstring CDW_String::ToWideString() const {
  const std::string text(buffer_);
  if (!utf8::is_valid(text.begin(), text.end())) return {};
  const std::u16string units = utf8::utf8to16(text);
  return std::wstring(units.begin(), units.end());
}

void CDW_String::ToLower() {
  for (char* p = buffer_; *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
}

void CDW_String::Trim() {
  auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  std::size_t length = std::strlen(buffer_);
  if (length == 0) return;
  std::size_t start = 0;
  while (start < length && isSpace(buffer_[start])) ++start;
  while (length > start && isSpace(buffer_[length - 1])) --length;
  std::memmove(buffer_, buffer_ + start, length - start);
  buffer_[length - start] = '\0';
}

void CDW_String::ReplaceNonPrintable(char replacement) {
  for (char* p = buffer_; *p; ++p) {
    const auto c = static_cast<signed char>(*p);
    if (c < 33 || c > 125) *p = replacement;
  }
}

int IntToText(int value, char* buffer, std::size_t size) { return std::snprintf(buffer, size, "%d", value); }

int UIntToText(unsigned value, char* buffer, std::size_t size) { return std::snprintf(buffer, size, "%u", value); }

long StrToInt(const char* text) { return text ? std::strtol(text, nullptr, 10) : 0; }

unsigned long StrToUInt(const char* text) { return text ? std::strtoul(text, nullptr, 10) : 0; }

double StrToDouble(const char* text) {
  if (!text) return 0.0;
  // Numbers in files are always in the classic locale, whatever the user's locale is.
  static locale_t classic = newlocale(LC_ALL_MASK, "C", nullptr);
  return strtod_l(text, nullptr, classic);
}

std::string MakeValidUtf8(const char* bytes, std::size_t length) {
  std::string out;
  out.reserve(length);
  utf8::replace_invalid(bytes, bytes + length, std::back_inserter(out), 0xFFFD);
  return out;
}

char* MakeValidUtf8(const CDW_String& text) {
  const std::string fixed = MakeValidUtf8(text.GetBuffer(), static_cast<std::size_t>(text.GetLength()));
  char* out = new (std::nothrow) char[fixed.size() + 1];
  if (!out) {
    out = new (std::nothrow) char[1];
    if (out) out[0] = '\0';
    return out;
  }
  std::memcpy(out, fixed.c_str(), fixed.size() + 1);
  return out;
}
