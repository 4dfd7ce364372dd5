// A small CoreFoundation-style layer: reference-counted strings, data and bundles with the calls
// the program makes on them. Strings hold UTF-16 code units, as the program expects of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

using CFIndex = long;
using UniChar = char16_t;
using Boolean = bool;
using CFStringEncoding = std::uint32_t;
using CFOptionFlags = unsigned long;

struct CFRange {
  CFIndex location;
  CFIndex length;
};
inline CFRange CFRangeMake(CFIndex location, CFIndex length) { return {location, length}; }

enum : CFStringEncoding {
  kCFStringEncodingMacRoman = 0,
  kCFStringEncodingWindowsLatin1 = 0x0500,
  kCFStringEncodingISOLatin1 = 0x0201,
  kCFStringEncodingASCII = 0x0600,
  kCFStringEncodingUnicode = 0x0100,
  kCFStringEncodingUTF16 = 0x0100,
  kCFStringEncodingUTF8 = 0x08000100,
  kCFStringEncodingInvalidId = 0xffffffffU,
};

enum CFComparisonResult { kCFCompareLessThan = -1, kCFCompareEqualTo = 0, kCFCompareGreaterThan = 1 };
enum : CFOptionFlags { kCFCompareCaseInsensitive = 1 };

// Every object is reference counted; Create and Copy calls hand out one reference.
struct CFObject {
  virtual ~CFObject() = default;
  int refCount = 1;
};
using CFTypeRef = const CFObject*;

struct CFStringObject : CFObject {
  std::u16string units;
};
struct CFDataObject : CFObject {
  std::vector<std::uint8_t> bytes;
};
struct CFBundleObject : CFObject {
  std::string path;
  // String tables, read on first use and kept.
  std::map<std::string, std::map<std::u16string, std::u16string>> tables;
};
using CFStringRef = const CFStringObject*;
using CFMutableStringRef = CFStringObject*;
using CFDataRef = const CFDataObject*;
using CFBundleRef = CFBundleObject*;
using CFAllocatorRef = const void*;
inline constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;

CFTypeRef CFRetain(CFTypeRef object);
void CFRelease(CFTypeRef object);  // null is ignored, unlike the original

// Strings.
CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding encoding);
CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const std::uint8_t* bytes, CFIndex length,
                                    CFStringEncoding encoding, Boolean isExternalRepresentation);
CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* chars, CFIndex count);
CFStringRef CFStringCreateCopy(CFAllocatorRef, CFStringRef string);
CFIndex CFStringGetLength(CFStringRef string);
UniChar CFStringGetCharacterAtIndex(CFStringRef string, CFIndex index);
void CFStringGetCharacters(CFStringRef string, CFRange range, UniChar* buffer);
// Converts into the buffer; false when the text does not fit (NUL included) or cannot be encoded.
Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding encoding);
// Converts a range; characters that cannot be encoded take lossByte, or stop the conversion when it is 0.
CFIndex CFStringGetBytes(CFStringRef string, CFRange range, CFStringEncoding encoding, std::uint8_t lossByte,
                         Boolean isExternalRepresentation, std::uint8_t* buffer, CFIndex maxBufLen,
                         CFIndex* usedBufLen);
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);
CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b, CFOptionFlags options);
Boolean CFStringIsEncodingAvailable(CFStringEncoding encoding);
// The code units themselves, for the layers that build on this one.
const std::u16string& CFStringUnits(CFStringRef string);

// Data.
CFDataRef CFDataCreate(CFAllocatorRef, const std::uint8_t* bytes, CFIndex length);
CFIndex CFDataGetLength(CFDataRef data);
const std::uint8_t* CFDataGetBytePtr(CFDataRef data);

// Bundles: a folder ("English.lproj") with string tables. The default table is "Localizable.strings",
// in the format `"key" = "value";` with the usual backslash escapes and comments.
CFBundleRef CFBundleCreateWithPath(const char* folderPath);
// The table's value for key; value (or the key when value is null) when the table has no entry.
CFStringRef CFBundleCopyLocalizedString(CFBundleRef bundle, CFStringRef key, CFStringRef value,
                                        CFStringRef tableName);
const std::string& CFBundleGetPath(CFBundleRef bundle);

// The folder that holds the program's bundle resources ("English.lproj" and its siblings):
// the KOLT_RESOURCE_DIR environment variable, else the folder found beside the program.
std::string KoltResourcesPath();
