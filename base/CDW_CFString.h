// Holder of one CFString for the length of a call, with the conversions the older interfaces want:
// C strings, standard and wide strings, length-prefixed names and UTF-16 unit arrays.
#pragma once

#include <cstdint>
#include <string>

#include "platform/CoreFoundation.h"

// A length-prefixed UTF-16 name: up to 255 code units in host byte order.
struct TDW_UniName {
  std::uint16_t length = 0;
  UniChar unicode[255] = {};
};

// A new CFString from UTF-8 text (the caller releases it); null for a null or invalid text.
CFStringRef CreateCFStringFromUtf8(const char* text);
// The string as UTF-8 into the caller's buffer; false when it is null or does not fit with its NUL.
bool CFStringToCString(CFStringRef string, char* buffer, CFIndex size);

class CDW_CFString {
 public:
  CDW_CFString() = default;
  // Made from a NUL-terminated UTF-8 text; the encoding is recorded only.
  explicit CDW_CFString(const char* text, CFStringEncoding encoding = kCFStringEncodingUTF8);
  // The localized string with that id (see LoadResourceString).
  explicit CDW_CFString(int resourceId);
  ~CDW_CFString() { Release(); }
  CDW_CFString(const CDW_CFString&) = delete;
  CDW_CFString& operator=(const CDW_CFString&) = delete;

  // Holds a new string made from the text as UTF-8 whatever the encoding says; a null or invalid
  // text holds nothing (false).
  bool CreateFromText(const char* text, CFStringEncoding encoding = kCFStringEncodingUTF8);
  // Holds the string with a reference of its own (null allowed).
  void Attach(CFStringRef string, CFStringEncoding encoding = kCFStringEncodingUTF8);
  bool SetFromText(const char* text);
  void Release();
  // The language bundle's entry for the decimal id, else the English bundle's; false (holding
  // nothing) when neither has one.
  bool LoadResourceString(int id);
  bool LoadFromId(int id) { return LoadResourceString(id); }

  // The held string, owned by the holder; null when nothing is held.
  CFStringRef Get() const { return string_; }
  CFIndex GetLength() const;  // UTF-16 code units
  bool GetCString(char* buffer, CFIndex size) const;
  std::string ToStdString() const { return ToStdStringInEncoding(kCFStringEncodingUTF8); }
  // Characters the encoding lacks become '?'.
  std::string ToStdStringInEncoding(CFStringEncoding encoding) const;
  std::string ToUtf8String() const;
  std::wstring ToWideString() const;  // one element per UTF-16 code unit
  // A new array of the code units and a 0 unit; the caller frees it with delete[]. Null when empty-handed.
  UniChar* CopyCharacters() const;
  // buffer[0] is the byte count (at most 255) and the UTF-8 bytes follow; the buffer has 256 bytes.
  bool ToLengthPrefixed(unsigned char* buffer) const;
  // The first 255 code units (a surrogate pair is never split); false when none was converted.
  bool ToUniName(TDW_UniName* name) const;

 private:
  CFStringRef string_ = nullptr;
  CFStringEncoding encoding_ = kCFStringEncodingUTF8;  // recorded, not read
};
