// The file behind one preferences domain. The first line is "koltbeam-preferences 1"; then one
// value a line: a type letter (b boolean, i integer, d double, s text, x bytes), a space, the key,
// a space and the value. Keys and texts are UTF-8 with '%', space, control bytes and DEL written as
// %XX; doubles are written in the classic locale, shortest form that reads back exactly; bytes are
// lowercase hexadecimal.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace kolt::platform {

struct PrefValue {
  enum Kind { kBool, kInteger, kReal, kText, kData } kind = kBool;
  bool boolean = false;
  std::int64_t integer = 0;
  double real = 0.0;
  std::string bytes;  // the text (UTF-8) or the data
  bool operator==(const PrefValue& other) const = default;
};
using PrefValues = std::map<std::string, PrefValue>;

// $XDG_CONFIG_HOME/koltbeam, or ~/.config/koltbeam when the variable is unset or relative.
std::string PreferencesFolder();
// Reads a domain file into values (replacing them). A missing file gives no values (true); an
// unreadable or oversized file, or one without the header line, gives false. Lines that cannot be
// read are skipped.
bool ReadPreferencesFile(const std::string& path, PrefValues& values);
// Replaces the file atomically: a temporary file in the same folder (0600), fsync, rename. Creates
// the folder (0700) when needed.
bool WritePreferencesFile(const std::string& path, const PrefValues& values);

// The line format's pieces, for the reader and writer.
std::string EscapePreferenceText(const std::string& text);
bool UnescapePreferenceText(const std::string& text, std::string& out);

}  // namespace kolt::platform
