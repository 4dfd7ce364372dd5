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
  kCFStringEncodingUTF16BE = 0x10000100,  // no byte-order mark read or written
  kCFStringEncodingUTF16LE = 0x14000100,
  kCFStringEncodingInvalidId = 0xffffffffU,
};

enum CFComparisonResult { kCFCompareLessThan = -1, kCFCompareEqualTo = 0, kCFCompareGreaterThan = 1 };
enum : CFOptionFlags { kCFCompareCaseInsensitive = 1 };

// Every object is reference counted; Create and Copy calls hand out one reference.
// Shared constants (kCFBooleanTrue, kCFPreferencesCurrentUser, ...) are immortal: retain and release
// leave them alone.
struct CFObject {
  virtual ~CFObject() = default;
  int refCount = 1;
  bool immortal = false;
};
using CFTypeRef = const CFObject*;
using CFTypeID = unsigned long;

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
struct CFNumberObject : CFObject {
  bool isFloat = false;
  std::int64_t integer = 0;
  double real = 0.0;
};
struct CFBooleanObject : CFObject {
  bool value = false;
};
struct CFTimeZoneObject : CFObject {};
using CFStringRef = const CFStringObject*;
using CFMutableStringRef = CFStringObject*;
using CFDataRef = const CFDataObject*;
using CFBundleRef = CFBundleObject*;
using CFNumberRef = const CFNumberObject*;
using CFBooleanRef = const CFBooleanObject*;
using CFTimeZoneRef = const CFTimeZoneObject*;
using CFPropertyListRef = CFTypeRef;
using CFAllocatorRef = const void*;
inline constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;

CFTypeRef CFRetain(CFTypeRef object);
void CFRelease(CFTypeRef object);  // null is ignored, unlike the original
// The kind of an object: compare with CFStringGetTypeID() and its siblings; 0 for null.
CFTypeID CFGetTypeID(CFTypeRef object);
CFTypeID CFStringGetTypeID();
CFTypeID CFDataGetTypeID();
CFTypeID CFNumberGetTypeID();
CFTypeID CFBooleanGetTypeID();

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

// Numbers: a 64-bit integer or a double, with the original's type codes for reading and writing.
using CFNumberType = int;
enum : CFNumberType {
  kCFNumberSInt8Type = 1,
  kCFNumberSInt16Type = 2,
  kCFNumberSInt32Type = 3,
  kCFNumberSInt64Type = 4,
  kCFNumberFloat32Type = 5,
  kCFNumberFloat64Type = 6,
  kCFNumberIntType = 9,
  kCFNumberLongType = 10,  // 32 bits, as the program's long
  kCFNumberLongLongType = 11,
  kCFNumberFloatType = 12,
  kCFNumberDoubleType = 13,
};
// Null for an unknown type or a null value pointer.
CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* valuePtr);
// Stores the value converted to the type; false (with the nearest value stored) when the conversion
// loses anything: a fraction, range or precision.
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* valuePtr);
Boolean CFNumberIsFloatType(CFNumberRef number);

// Booleans: two shared constants.
extern const CFBooleanRef kCFBooleanTrue;
extern const CFBooleanRef kCFBooleanFalse;
Boolean CFBooleanGetValue(CFBooleanRef boolean);

// Time: seconds since 2001-01-01 00:00:00 UTC, broken down in a time zone.
using CFAbsoluteTime = double;
using CFTimeInterval = double;
inline constexpr CFTimeInterval kCFAbsoluteTimeIntervalSince1970 = 978307200.0;
inline constexpr CFTimeInterval kCFAbsoluteTimeIntervalSince1904 = 3061152000.0;
struct CFGregorianDate {
  std::int32_t year;
  std::int8_t month;
  std::int8_t day;
  std::int8_t hour;
  std::int8_t minute;
  double second;
};
CFAbsoluteTime CFAbsoluteTimeGetCurrent();
// The system time zone: the C library's local time (TZ and /etc/localtime).
CFTimeZoneRef CFTimeZoneCopySystem();
// The date in the zone (null: UTC). Seconds keep their fraction.
CFGregorianDate CFAbsoluteTimeGetGregorianDate(CFAbsoluteTime at, CFTimeZoneRef zone);

// Bundles: a folder ("English.lproj") with string tables. The default table is "Localizable.strings",
// in the format `"key" = "value";` with the usual backslash escapes and comments.
CFBundleRef CFBundleCreateWithPath(const char* folderPath);
// The table's value for key; value (or the key when value is null) when the table has no entry.
CFStringRef CFBundleCopyLocalizedString(CFBundleRef bundle, CFStringRef key, CFStringRef value,
                                        CFStringRef tableName);
const std::string& CFBundleGetPath(CFBundleRef bundle);

// The folder that holds the program's bundle resources ("English.lproj" and its siblings):
// the KOLT_RESOURCE_DIR environment variable, else the installed folder found from the program's
// own place (<prefix>/bin/../share/koltbeam/resources, or "resources" beside it), else the
// source tree's folder that the build compiled in.
std::string KoltResourcesPath();
