// The program's text type: one owned, NUL-terminated UTF-8 byte buffer. A string that has never
// held a text (default, null or moved-from) reads the one shared empty buffer instead, with
// capacity 1; it allocates when the first text is stored.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

#include "platform/CoreFoundation.h"

class CDW_String {
 public:
  CDW_String();
  CDW_String(const char* text);      // NOLINT(google-explicit-constructor): texts convert freely
  explicit CDW_String(const wchar_t* text);
  CDW_String(const CDW_String& other);
  CDW_String(CDW_String&& other) noexcept;
  explicit CDW_String(int resourceId);
  ~CDW_String();

  CDW_String& operator=(const CDW_String& other) { return Assign(other); }
  CDW_String& operator=(CDW_String&& other) noexcept;
  CDW_String& operator=(const char* text) {
    SetText(text);
    return *this;
  }
  bool operator==(const CDW_String& other) const { return Equals(other, true); }

  // Setting the text. A longer text reallocates to exactly its size; a shorter one reuses the buffer.
  bool Set(const char* text);      // null: false, text unchanged
  bool SetText(const char* text);  // null: false, text emptied
  CDW_String& Assign(const CDW_String& other);
  bool SetInt(int value);
  bool Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool FormatV(const char* format, va_list args);
  bool SetFromCFString(CFStringRef string, CFStringEncoding encoding = kCFStringEncodingUTF8);
  bool LoadResourceString(int id);
  void Clear();
  bool Append(const char* text);
  bool AppendString(const CDW_String& other);

  // Reading. Callers may write into the buffer within GetCapacity bytes; the only write an empty
  // string of capacity 1 allows is its terminator, which is there already.
  char* GetBuffer() const { return buffer_; }
  char* GetText() const { return buffer_; }
  const char* c_str() const { return buffer_; }
  int GetLength() const;
  std::uint32_t GetCapacity() const { return capacity_; }
  bool IsEmpty() const { return buffer_[0] == '\0'; }
  bool Equals(const CDW_String& other, bool caseSensitive) const;
  bool EqualsText(const char* text, bool caseSensitive) const;
  long ToInt() const;             // strtol, base 0
  unsigned long ToUInt() const;   // strtoul, base 0
  double ToDouble() const;        // strtod in the classic locale
  CFStringRef CreateCFString() const;  // null when the text is not valid UTF-8; caller releases
  std::wstring ToWideString() const;   // UTF-16 code units; empty when not valid UTF-8
  std::string ToStdString() const { return buffer_; }

  // Editing in place.
  void ToLower();
  void Trim();
  void ReplaceNonPrintable(char replacement);

 private:
  bool Store(const char* text, std::size_t length);
  bool Reserve(std::size_t bytes);  // growth rule: exactly `bytes` when larger than the capacity
  bool OwnsBuffer() const;          // false while the string reads the shared empty buffer

  char* buffer_;
  std::uint32_t capacity_;
};

int IntToText(int value, char* buffer, std::size_t size);
int UIntToText(unsigned value, char* buffer, std::size_t size);
long StrToInt(const char* text);
unsigned long StrToUInt(const char* text);
double StrToDouble(const char* text);
// A new array (caller deletes with delete[]) with every invalid UTF-8 sequence replaced by U+FFFD.
char* MakeValidUtf8(const CDW_String& text);
// The same on a byte range, for callers that hold raw bytes.
std::string MakeValidUtf8(const char* bytes, std::size_t length);
