/*
 * Provides a set of CoreFoundation calls on plain C++ objects: strings, data, numbers, booleans,
 * dates and localized string tables. Strings are held as UTF-16 units; bytes in other encodings
 * are converted by DecodeText and EncodeText on the way in and out. Create and Copy calls hand out
 * objects that the caller gives back with CFRelease. Localized lookups go from a bundle to a table
 * file that is parsed on first use and then kept in the bundle. Null arguments are mostly answered
 * with null, zero or false.
 */
#include "platform/CoreFoundation.h"

#include <utf8.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <sys/time.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "platform/TextEncodings.h"


// References point to const objects, so the count is changed through a cast. Immortal objects are
// skipped, which lets constants such as kCFBooleanTrue be retained and released freely.
CFTypeRef CFRetain(CFTypeRef object) {
  if (object && !object->immortal) ++const_cast<CFObject*>(object)->refCount;
  return object;
}

void CFRelease(CFTypeRef object) {
  if (!object || object->immortal) return;
  auto* o = const_cast<CFObject*>(object);
  if (--o->refCount == 0) delete o;
}

namespace {
enum : CFTypeID { kStringTypeID = 7, kDataTypeID = 20, kNumberTypeID = 22, kBooleanTypeID = 21 };
}  // namespace

// The type is found by trying each class in turn. Null gives 0, and an object of another class,
// such as a bundle or a time zone, gives 1.
CFTypeID CFGetTypeID(CFTypeRef object) {
  if (dynamic_cast<const CFStringObject*>(object)) return kStringTypeID;
  if (dynamic_cast<const CFDataObject*>(object)) return kDataTypeID;
  if (dynamic_cast<const CFNumberObject*>(object)) return kNumberTypeID;
  if (dynamic_cast<const CFBooleanObject*>(object)) return kBooleanTypeID;
  return object ? 1 : 0;
}
CFTypeID CFStringGetTypeID() { return kStringTypeID; }
CFTypeID CFDataGetTypeID() { return kDataTypeID; }
CFTypeID CFNumberGetTypeID() { return kNumberTypeID; }
CFTypeID CFBooleanGetTypeID() { return kBooleanTypeID; }

static CFStringRef MakeString(std::u16string units) {
  auto* s = new CFStringObject;
  s->units = std::move(units);
  return s;
}

// The length comes from strlen, so the text ends at its first zero byte. Text in an encoding that
// contains zero bytes, such as UTF-16, has to go through CFStringCreateWithBytes with its length.
CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding encoding) {
  if (!text) return nullptr;
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const std::uint8_t*>(text),
                                 static_cast<CFIndex>(std::strlen(text)), encoding, false);
}

CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const std::uint8_t* bytes, CFIndex length,
                                    CFStringEncoding encoding, Boolean) {
  // Null bytes are accepted only with no length. A negative length with valid bytes is treated as
  // zero, and bytes that DecodeText refuses give null instead of a partial string.
  if (!bytes && length > 0) return nullptr;
  std::u16string units;
  if (!kolt::platform::DecodeText(bytes, static_cast<std::size_t>(std::max<CFIndex>(length, 0)), encoding,
                                  units))
    return nullptr;
  return MakeString(std::move(units));
}

// The units are copied without checking surrogates, so half of a pair can end up in a string. A
// negative count gives an empty string when chars is not null.
CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* chars, CFIndex count) {
  if (!chars && count > 0) return nullptr;
  return MakeString(std::u16string(chars, chars + std::max<CFIndex>(count, 0)));
}

// Makes a separate object rather than retaining the old one, so each has its own count and needs
// its own release.
CFStringRef CFStringCreateCopy(CFAllocatorRef, CFStringRef string) {
  return string ? MakeString(string->units) : nullptr;
}

// Counts UTF-16 units, not characters: one emoji outside the basic plane counts as 2.
CFIndex CFStringGetLength(CFStringRef string) {
  return string ? static_cast<CFIndex>(string->units.size()) : 0;
}

UniChar CFStringGetCharacterAtIndex(CFStringRef string, CFIndex index) {
  if (!string || index < 0 || static_cast<std::size_t>(index) >= string->units.size()) return 0;
  return string->units[static_cast<std::size_t>(index)];
}

// The range is cut at the end of the string and no terminator is added. With 5 units and the range
// {3, 10}, end is 5 and two units are written; the rest of the buffer keeps its old content.
void CFStringGetCharacters(CFStringRef string, CFRange range, UniChar* buffer) {
  if (!string || !buffer || range.location < 0 || range.length <= 0) return;
  const auto size = static_cast<CFIndex>(string->units.size());
  const CFIndex end = std::min(size, range.location + range.length);
  for (CFIndex i = range.location; i < end; ++i) *buffer++ = string->units[static_cast<std::size_t>(i)];
}

// The reference points into the string object, so it must not be used after the string is
// released.
const std::u16string& CFStringUnits(CFStringRef string) {
  static const std::u16string empty;
  return string ? string->units : empty;
}

Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding encoding) {
  if (!string || !buffer || bufferSize <= 0) return false;
  std::string out;
  if (!kolt::platform::EncodeText(string->units, encoding, 0, out)) return false;
  // The terminator must fit too: "abc" in UTF-8 needs a bufferSize of 4. On failure the buffer is
  // left untouched.
  if (static_cast<CFIndex>(out.size()) + 1 > bufferSize) return false;
  std::memcpy(buffer, out.data(), out.size());
  buffer[out.size()] = '\0';
  return true;
}

// Returns the number of units converted and puts the number of bytes in usedBufLen. A null buffer
// only measures, and maxBufLen is then ignored. Conversion stops before the first character that
// cannot be encoded or does not fit, so a caller can continue at location plus the result.
CFIndex CFStringGetBytes(CFStringRef string, CFRange range, CFStringEncoding encoding, std::uint8_t lossByte,
                         Boolean, std::uint8_t* buffer, CFIndex maxBufLen, CFIndex* usedBufLen) {
  if (usedBufLen) *usedBufLen = 0;
  if (!string || range.location < 0 || range.length < 0) return 0;
  const auto size = static_cast<CFIndex>(string->units.size());
  if (range.location > size) return 0;
  const CFIndex end = std::min(size, range.location + range.length);
  // Convert one character (a surrogate pair counts as one) at a time so that a partial result can be
  // reported as the original does.
  CFIndex converted = 0;
  CFIndex used = 0;
  CFIndex i = range.location;
  while (i < end) {
    CFIndex step = 1;
    const char16_t u = string->units[static_cast<std::size_t>(i)];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < end) {
      const char16_t v = string->units[static_cast<std::size_t>(i + 1)];
      // For "A" followed by a surrogate pair, in UTF-8 with maxBufLen 4, "A" takes 1 byte and the
      // pair would need 4 more. As 5 exceeds 4, the result is 1 unit and 1 byte, never half a
      // pair.
      if (v >= 0xDC00 && v <= 0xDFFF) step = 2;
    }
    std::u16string one(string->units, static_cast<std::size_t>(i), static_cast<std::size_t>(step));
    std::string bytes;
    if (!kolt::platform::EncodeText(one, encoding, lossByte, bytes)) break;
    if (buffer) {
      if (used + static_cast<CFIndex>(bytes.size()) > maxBufLen) break;
      std::memcpy(buffer + used, bytes.data(), bytes.size());
    }
    used += static_cast<CFIndex>(bytes.size());
    converted += step;
    i += step;
  }
  if (usedBufLen) *usedBufLen = used;
  return converted;
}

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
  switch (encoding) {
    // One unit takes at most 3 bytes in UTF-8; a surrogate pair takes 4 for its two units, which
    // is within 6. The terminator that CFStringGetCString writes is not included.
    case kCFStringEncodingUTF8: return length * 3;
    case kCFStringEncodingUTF16:
    case kCFStringEncodingUTF16BE:
    case kCFStringEncodingUTF16LE: return length * 2;
    default: return length;
  }
}

CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b, CFOptionFlags options) {
  // Works on copies, since lowering the case must not change the strings themselves. A null string
  // compares like an empty one.
  std::u16string x = CFStringUnits(a), y = CFStringUnits(b);
  if (options & kCFCompareCaseInsensitive) {
    auto lower = [](std::u16string& s) {
      for (auto& c : s)
        if (c < 0x80) c = static_cast<char16_t>(std::tolower(static_cast<int>(c)));
    };
    lower(x);
    lower(y);
  }
  // The order is by unit value, not by language rules. Case is ignored for ASCII letters only, so
  // "É" and "é" stay different even with the case-insensitive option.
  const int r = x.compare(y);
  return r < 0 ? kCFCompareLessThan : (r > 0 ? kCFCompareGreaterThan : kCFCompareEqualTo);
}

Boolean CFStringIsEncodingAvailable(CFStringEncoding encoding) {
  return kolt::platform::IsEncodingAvailable(encoding);
}

CFDataRef CFDataCreate(CFAllocatorRef, const std::uint8_t* bytes, CFIndex length) {
  if (!bytes && length > 0) return nullptr;
  auto* d = new CFDataObject;
  if (length > 0) d->bytes.assign(bytes, bytes + length);
  return d;
}

CFIndex CFDataGetLength(CFDataRef data) { return data ? static_cast<CFIndex>(data->bytes.size()) : 0; }

// Empty data gives null just as null data does; CFDataGetLength is 0 in both cases.
const std::uint8_t* CFDataGetBytePtr(CFDataRef data) {
  return data && !data->bytes.empty() ? data->bytes.data() : nullptr;
}

// ---- Numbers, booleans and time ---------------------------------------------------------------

namespace {

// Stores the number as T, limited to T's range, and returns false when the value had to change.
// The integer 300 read as int8 stores 127 and returns false; 2.5 stores 2 and returns false. The
// output is written even then.
template <typename T>
bool StoreInteger(const CFNumberObject& n, void* out) {
  using Limits = std::numeric_limits<T>;
  if (n.isFloat) {
    const double d = n.real;
    T value;
    bool exact = false;
    if (std::isnan(d)) {
      value = 0;
    } else if (d <= static_cast<double>(Limits::min())) {
      value = Limits::min();
      exact = d == static_cast<double>(Limits::min());
    } else if (d >= static_cast<double>(Limits::max())) {
      value = Limits::max();  // a double at the top of int64 is already out of range
    } else {
      value = static_cast<T>(d);
      exact = static_cast<double>(value) == d;
    }
    std::memcpy(out, &value, sizeof value);
    return exact;
  }
  const std::int64_t i = n.integer;
  const T value = i < Limits::min() ? Limits::min() : (i > Limits::max() ? Limits::max() : static_cast<T>(i));
  std::memcpy(out, &value, sizeof value);
  return static_cast<std::int64_t>(value) == i;
}

// Returns false when precision is lost, though the nearest value is still stored. The integer
// 16777217 read as float becomes 16777216, so the comparison fails.
template <typename T>
bool StoreReal(const CFNumberObject& n, void* out) {
  const double source = n.isFloat ? n.real : static_cast<double>(n.integer);
  const T value = static_cast<T>(source);
  std::memcpy(out, &value, sizeof value);
  // NaN is unequal even to itself, so it needs its own test to count as stored exactly.
  if (n.isFloat) return std::isnan(source) || static_cast<double>(value) == source;
  // Large integers lose their low bits in a double.
  return n.integer == static_cast<std::int64_t>(static_cast<long double>(value));
}

}  // namespace

CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* valuePtr) {
  if (!valuePtr) return nullptr;
  auto number = std::make_unique<CFNumberObject>();
  // The argument only carries the type to read; its value is not used. memcpy puts no alignment
  // demand on valuePtr.
  auto integer = [&](auto sample) {
    decltype(sample) v;
    std::memcpy(&v, valuePtr, sizeof v);
    number->integer = v;
  };
  auto real = [&](auto sample) {
    decltype(sample) v;
    std::memcpy(&v, valuePtr, sizeof v);
    number->isFloat = true;
    number->real = v;
  };
  switch (type) {
    case kCFNumberSInt8Type: integer(std::int8_t{}); break;
    case kCFNumberSInt16Type: integer(std::int16_t{}); break;
    case kCFNumberSInt32Type:
    case kCFNumberIntType:
    // The int and long types both mean 32 bits here, so exactly four bytes are read whatever the
    // size of the platform's long. CFNumberGetValue uses the same widths when it writes.
    case kCFNumberLongType: integer(std::int32_t{}); break;
    case kCFNumberSInt64Type:
    case kCFNumberLongLongType: integer(std::int64_t{}); break;
    case kCFNumberFloat32Type:
    case kCFNumberFloatType: real(float{}); break;
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType: real(double{}); break;
    // The unique_ptr frees the unfinished number when the type is unknown.
    default: return nullptr;
  }
  return number.release();
}

Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* valuePtr) {
  if (!number || !valuePtr) return false;
  switch (type) {
    case kCFNumberSInt8Type: return StoreInteger<std::int8_t>(*number, valuePtr);
    case kCFNumberSInt16Type: return StoreInteger<std::int16_t>(*number, valuePtr);
    case kCFNumberSInt32Type:
    case kCFNumberIntType:
    case kCFNumberLongType: return StoreInteger<std::int32_t>(*number, valuePtr);
    case kCFNumberSInt64Type:
    case kCFNumberLongLongType: return StoreInteger<std::int64_t>(*number, valuePtr);
    case kCFNumberFloat32Type:
    case kCFNumberFloatType: return StoreReal<float>(*number, valuePtr);
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType: return StoreReal<double>(*number, valuePtr);
    default: return false;
  }
}

Boolean CFNumberIsFloatType(CFNumberRef number) { return number && number->isFloat; }

namespace {
CFBooleanObject MakeBoolean(bool value) {
  CFBooleanObject b;
  b.value = value;
  // These objects are static and const, so CFRetain must not write to them and CFRelease must not
  // delete them.
  b.immortal = true;
  return b;
}
const CFBooleanObject gTrue = MakeBoolean(true);
const CFBooleanObject gFalse = MakeBoolean(false);
}  // namespace

const CFBooleanRef kCFBooleanTrue = &gTrue;
const CFBooleanRef kCFBooleanFalse = &gFalse;
Boolean CFBooleanGetValue(CFBooleanRef boolean) { return boolean && boolean->value; }

CFAbsoluteTime CFAbsoluteTimeGetCurrent() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // The system clock counts from 1970 and CFAbsoluteTime from the start of 2001, hence the
  // subtraction.
  return static_cast<double>(now.tv_sec) - kCFAbsoluteTimeIntervalSince1970 +
         static_cast<double>(now.tv_nsec) / 1e9;
}

CFTimeZoneRef CFTimeZoneCopySystem() {
  tzset();
  // The object's only effect on date conversion is that it is not null:
  // CFAbsoluteTimeGetGregorianDate then uses the C library's local time, and UTC for a null zone.
  return new CFTimeZoneObject;
}

CFGregorianDate CFAbsoluteTimeGetGregorianDate(CFAbsoluteTime at, CFTimeZoneRef zone) {
  CFGregorianDate date{2001, 1, 1, 0, 0, 0.0};
  // Keep far-off values inside what the C library can break down.
  if (!std::isfinite(at) || std::fabs(at) > 1e15) return date;
  // Rounding down, not towards zero, keeps the fraction positive before 2001. In UTC, -0.5 gives
  // whole -1, which is 2000-12-31 23:59:59, and the seconds become 59 + 0.5 = 59.5.
  const double whole = std::floor(at);
  const auto unixSeconds = static_cast<time_t>(whole + kCFAbsoluteTimeIntervalSince1970);
  tm parts{};
  if (!(zone ? localtime_r(&unixSeconds, &parts) : gmtime_r(&unixSeconds, &parts))) return date;
  date.year = parts.tm_year + 1900;
  date.month = static_cast<std::int8_t>(parts.tm_mon + 1);
  date.day = static_cast<std::int8_t>(parts.tm_mday);
  date.hour = static_cast<std::int8_t>(parts.tm_hour);
  date.minute = static_cast<std::int8_t>(parts.tm_min);
  date.second = parts.tm_sec + (at - whole);
  return date;
}

// ---- Bundles and string tables -------------------------------------------------------------

namespace {

// Reads one quoted string starting at text[pos] == '"'; advances pos past the closing quote.
bool ReadQuoted(const std::string& text, std::size_t& pos, std::string& out) {
  if (pos >= text.size() || text[pos] != '"') return false;
  ++pos;
  out.clear();
  while (pos < text.size()) {
    char c = text[pos++];
    if (c == '"') return true;
    if (c == '\\' && pos < text.size()) {
      char e = text[pos++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        // Any other escaped character stands for itself, which covers \" and \\.
        default: out += e; break;
      }
    } else {
      out += c;
    }
  }
  // The text ended before the closing quote; out then holds a partial string that the caller must
  // not use.
  return false;
}

void SkipSpaceAndComments(const std::string& text, std::size_t& pos) {
  while (pos < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[pos]))) {
      ++pos;
    } else if (text.compare(pos, 2, "//") == 0) {
      pos = text.find('\n', pos);
      // An unclosed comment of either kind swallows the rest of the text, so pos never passes the
      // end.
      if (pos == std::string::npos) pos = text.size();
    } else if (text.compare(pos, 2, "/*") == 0) {
      pos = text.find("*/", pos + 2);
      pos = pos == std::string::npos ? text.size() : pos + 2;
    } else {
      return;
    }
  }
}

// Reads entries of the form "key" = "value"; until the first one that breaks the form, and keeps
// those before it. A missing semicolon is tolerated, and a repeated key takes the last value.
std::map<std::u16string, std::u16string> ParseStringsTable(const std::string& text) {
  std::map<std::u16string, std::u16string> table;
  std::size_t pos = 0;
  while (true) {
    SkipSpaceAndComments(text, pos);
    std::string key, value;
    if (!ReadQuoted(text, pos, key)) break;
    SkipSpaceAndComments(text, pos);
    if (pos >= text.size() || text[pos] != '=') break;
    ++pos;
    SkipSpaceAndComments(text, pos);
    if (!ReadQuoted(text, pos, value)) break;
    SkipSpaceAndComments(text, pos);
    if (pos < text.size() && text[pos] == ';') ++pos;
    // The conversion below throws on invalid UTF-8, so such an entry is skipped and parsing goes
    // on with the next.
    if (!utf8::is_valid(key.begin(), key.end()) || !utf8::is_valid(value.begin(), value.end())) continue;
    table[utf8::utf8to16(key)] = utf8::utf8to16(value);
  }
  return table;
}

}  // namespace

CFBundleRef CFBundleCreateWithPath(const char* folderPath) {
  if (!folderPath || !*folderPath) return nullptr;
  // A folder needs the execute right as well, or the files in it cannot be opened.
  if (access(folderPath, R_OK | X_OK) != 0) return nullptr;
  auto* b = new CFBundleObject;
  b->path = folderPath;
  return b;
}

const std::string& CFBundleGetPath(CFBundleRef bundle) {
  static const std::string empty;
  return bundle ? bundle->path : empty;
}

// Looks for the key in the table, then falls back to value, then to the key itself. The result is
// a new string in each case, so the caller releases it the same way whichever was used.
CFStringRef CFBundleCopyLocalizedString(CFBundleRef bundle, CFStringRef key, CFStringRef value,
                                        CFStringRef tableName) {
  if (!key) return value ? CFStringCreateCopy(nullptr, value) : nullptr;
  if (bundle) {
    std::string table = "Localizable";
    if (tableName) table = utf8::utf16to8(CFStringUnits(tableName));
    // The name becomes part of a file path, so one that could lead out of the bundle's folder is
    // replaced by the default table.
    if (table.find('/') != std::string::npos || table.find("..") != std::string::npos) table = "Localizable";
    auto it = bundle->tables.find(table);
    if (it == bundle->tables.end()) {
      std::ifstream in(bundle->path + "/" + table + ".strings", std::ios::binary);
      std::ostringstream text;
      if (in) text << in.rdbuf();
      // A file that cannot be opened is stored as an empty table, so it is not tried again at each
      // lookup. Later changes to the file are not seen by this bundle object.
      it = bundle->tables.emplace(table, ParseStringsTable(text.str())).first;
    }
    auto entry = it->second.find(key->units);
    if (entry != it->second.end()) return MakeString(entry->second);
  }
  return CFStringCreateCopy(nullptr, value ? value : key);
}

std::string KoltResourcesPath() {
  // A non-empty variable wins without a check that the folder exists.
  if (const char* env = std::getenv("KOLT_RESOURCE_DIR"); env && *env) return env;
  // Installed layout: <prefix>/bin/koltbeam and <prefix>/share/koltbeam/resources; an unpacked
  // copy may keep them beside the program. A folder counts only when it holds the English bundle.
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  // readlink adds no terminator, which is why one byte was kept free above.
  if (n > 0) {
    exe[n] = '\0';
    std::string dir(exe);
    // Cuts the program's name: "/usr/bin/koltbeam" leaves "/usr/bin", and the first candidate is
    // "/usr/bin/../share/koltbeam/resources".
    dir.erase(dir.rfind('/'));
    for (const char* rel : {"/../share/koltbeam/resources", "/resources"}) {
      const std::string candidate = dir + rel;
      if (access((candidate + "/English.lproj").c_str(), R_OK | X_OK) == 0) return candidate;
    }
  }
#ifdef KOLT_DEFAULT_RESOURCE_DIR
  return KOLT_DEFAULT_RESOURCE_DIR;
#else
  // This relative path depends on the directory the program was started in.
  return "resources";
#endif
}
