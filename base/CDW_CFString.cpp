/*
 * Keeps at most one CFString reference and turns it into the other text forms. Creating from text,
 * attaching and resource lookup each drop the old reference through Release before storing the new
 * one, and the destructor drops the last. C-string output is left to CFStringGetCString, while the
 * remaining conversions read the UTF-16 units and either copy or encode them.
 */
#include "base/CDW_CFString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/LanguageBundles.h"
#include "platform/TextEncodings.h"

CFStringRef CreateCFStringFromUtf8(const char* text) {
  return text ? CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8) : nullptr;
}

bool CFStringToCString(CFStringRef string, char* buffer, CFIndex size) {
  return string && CFStringGetCString(string, buffer, size, kCFStringEncodingUTF8);
}

CDW_CFString::CDW_CFString(const char* text, CFStringEncoding encoding) { CreateFromText(text, encoding); }

CDW_CFString::CDW_CFString(int resourceId) { LoadResourceString(resourceId); }

bool CDW_CFString::CreateFromText(const char* text, CFStringEncoding encoding) {
  Release();
  encoding_ = encoding;
  string_ = CreateCFStringFromUtf8(text);
  return string_ != nullptr;
}

void CDW_CFString::Attach(CFStringRef string, CFStringEncoding encoding) {
  // Retaining first keeps the string alive when the caller passes the one already held, whose last
  // reference Release might otherwise drop.
  if (string) CFRetain(string);
  Release();
  string_ = string;
  encoding_ = encoding;
}

// Passing the recorded encoding keeps it; the default argument would reset it to UTF-8.
bool CDW_CFString::SetFromText(const char* text) { return CreateFromText(text, encoding_); }

void CDW_CFString::Release() {
  if (string_) CFRelease(string_);
  // Clearing the pointer lets the destructor follow an explicit Release without releasing twice.
  string_ = nullptr;
}

bool CDW_CFString::LoadResourceString(int id) {
  Release();
  // Wide enough for a 32-bit id: "-2147483648" takes 11 characters and a NUL.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", id);
  CFStringRef key = CreateCFStringFromUtf8(digits);
  CFStringRef value = nullptr;
  if (CFBundleRef language = GetLanguageBundle()) {
    // The key is also the default value, so a missing entry comes back as the key itself: id 128
    // without an entry yields "128". An entry whose text equals its own number therefore counts as
    // missing.
    value = CFBundleCopyLocalizedString(language, key, key, nullptr);
    if (value && CFStringCompare(value, key, kCFCompareCaseInsensitive) == kCFCompareEqualTo) {
      CFRelease(value);
      value = nullptr;
    }
  }
  if (!value) value = CFBundleCopyLocalizedString(GetEnglishBundle(), key, key, nullptr);
  const bool found = value && CFStringCompare(value, key, 0) != kCFCompareEqualTo;
  CFRelease(key);
  if (!found) {
    CFRelease(value);
    return false;
  }
  // The Copy call already gave a reference, so it is stored without another retain.
  string_ = value;
  return true;
}

CFIndex CDW_CFString::GetLength() const { return string_ ? CFStringGetLength(string_) : 0; }

bool CDW_CFString::GetCString(char* buffer, CFIndex size) const {
  return CFStringToCString(string_, buffer, size);
}

std::string CDW_CFString::ToStdStringInEncoding(CFStringEncoding encoding) const {
  std::string out;
  // Clearing on failure means the caller gets an empty string, not partly encoded text.
  if (!string_ || !kolt::platform::EncodeText(CFStringUnits(string_), encoding, '?', out)) out.clear();
  return out;
}

std::string CDW_CFString::ToUtf8String() const { return ToStdStringInEncoding(kCFStringEncodingUTF8); }

std::wstring CDW_CFString::ToWideString() const {
  const std::u16string& units = CFStringUnits(string_);
  return std::wstring(units.begin(), units.end());
}

UniChar* CDW_CFString::CopyCharacters() const {
  if (!string_) return nullptr;
  const std::u16string& units = CFStringUnits(string_);
  // One unit more than the text for the terminator: 3 units need 4 elements, of which memcpy fills
  // 6 bytes.
  auto* copy = new UniChar[units.size() + 1];
  std::memcpy(copy, units.data(), units.size() * sizeof(UniChar));
  copy[units.size()] = 0;
  return copy;
}

bool CDW_CFString::ToLengthPrefixed(unsigned char* buffer) const {
  if (!string_ || !buffer) return false;
  std::string bytes;
  // The length must fit in one byte, and it is checked before the buffer is touched.
  if (!kolt::platform::EncodeText(CFStringUnits(string_), kCFStringEncodingUTF8, 0, bytes) || bytes.size() > 255)
    return false;
  buffer[0] = static_cast<unsigned char>(bytes.size());
  std::memcpy(buffer + 1, bytes.data(), bytes.size());
  return true;
}

bool CDW_CFString::ToUniName(TDW_UniName* name) const {
  if (!string_ || !name) return false;
  const std::u16string& units = CFStringUnits(string_);
  // With 300 units and a surrogate pair at indexes 254 and 255, the count drops to 254. A string
  // of exactly 255 units is not shortened.
  std::size_t count = std::min<std::size_t>(units.size(), 255);
  // Half a surrogate pair would make the name invalid.
  if (count == 255 && units.size() > 255 && units[254] >= 0xD800 && units[254] <= 0xDBFF) --count;
  if (count == 0) return false;
  // No terminator is written and units past the length keep their old contents, so readers must go
  // by length.
  std::memcpy(name->unicode, units.data(), count * sizeof(UniChar));
  name->length = static_cast<std::uint16_t>(count);
  return true;
}
