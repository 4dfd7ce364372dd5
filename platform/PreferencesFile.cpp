/*
 * Turns a map of typed values into line-based text and back. Reading checks the file and its
 * header, splits each line into type letter, key and value, undoes the escapes and parses the
 * value by its letter; writing formats every entry and swaps the finished file into place. The two
 * directions must stay in step: a change to a letter, the escaping or a number format on one side
 * needs its match on the other. No state is kept between calls.
 */
#include "platform/PreferencesFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace kolt::platform {
namespace {

constexpr const char* kHeader = "koltbeam-preferences 1";
constexpr off_t kMaxFileSize = 64 * 1024 * 1024;
constexpr const char* kHex = "0123456789abcdef";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two digits make one byte: "4a" gives 4 << 4 | 10 = 74. An odd length or a foreign character
// fails, and out may then hold the bytes decoded so far. Empty text is a valid empty block.
bool DecodeHex(const std::string& text, std::string& out) {
  if (text.size() % 2) return false;
  out.clear();
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi << 4 | lo);
  }
  return true;
}

// The whole text must be used up: "12x" stops from_chars before the end and is refused, as is an
// integer beyond 64 bits. On failure v may be half changed, so the caller must drop it.
bool ParseValue(char type, const std::string& text, PrefValue& v) {
  switch (type) {
    case 'b':
      v.kind = PrefValue::kBool;
      if (text != "true" && text != "false") return false;
      v.boolean = text == "true";
      return true;
    case 'i': {
      v.kind = PrefValue::kInteger;
      auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v.integer);
      return error == std::errc() && end == text.data() + text.size() && !text.empty();
    }
    case 'd': {
      v.kind = PrefValue::kReal;
      auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v.real);
      return error == std::errc() && end == text.data() + text.size() && !text.empty();
    }
    case 's': v.kind = PrefValue::kText; return UnescapePreferenceText(text, v.bytes);
    case 'x': v.kind = PrefValue::kData; return DecodeHex(text, v.bytes);
    default: return false;
  }
}

std::string FormatValue(const PrefValue& v) {
  switch (v.kind) {
    case PrefValue::kBool: return v.boolean ? "true" : "false";
    case PrefValue::kInteger: return std::to_string(v.integer);
    case PrefValue::kReal: {
      char buffer[64];
      auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v.real);
      return error == std::errc() ? std::string(buffer, end) : "0";
    }
    case PrefValue::kText: return EscapePreferenceText(v.bytes);
    case PrefValue::kData: {
      std::string hex;
      hex.reserve(v.bytes.size() * 2);
      for (unsigned char c : v.bytes) {
        hex += kHex[c >> 4];
        hex += kHex[c & 15];
      }
      return hex;
    }
  }
  return {};
}

char TypeLetter(PrefValue::Kind kind) {
  // Indexed by the enum's value, so the letters must follow the order of PrefValue::Kind and agree
  // with the cases in ParseValue.
  static constexpr char kLetters[] = {'b', 'i', 'd', 's', 'x'};
  return kLetters[kind];
}

void ParseLines(const std::string& text, std::size_t start, PrefValues& values) {
  std::size_t pos = start;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.size() < 2 || line[1] != ' ') continue;
    // The key ends at the first space after the type letter, which works because escaping leaves
    // no raw space in a key. With no second space the value is empty, which only texts and byte
    // blocks accept. A key that appears twice keeps its last readable value.
    const std::size_t keyEnd = line.find(' ', 2);
    const std::string rawKey = line.substr(2, keyEnd == std::string::npos ? std::string::npos : keyEnd - 2);
    const std::string rawValue = keyEnd == std::string::npos ? std::string() : line.substr(keyEnd + 1);
    std::string key;
    PrefValue value;
    if (UnescapePreferenceText(rawKey, key) && ParseValue(line[0], rawValue, value)) values[key] = value;
  }
}

// write may take only part of the data or be interrupted by a signal, so the loop goes on from the
// bytes already accepted.
bool WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool MakeFolders(const std::string& folder) {
  // Makes each prefix in turn: /a, /a/b, then the full path, when find returns npos. Starting at
  // index 1 skips the root. EEXIST also covers a plain file of that name, hence the stat at the
  // end.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) return user->pw_dir;
  return {};
}

}  // namespace

std::string EscapePreferenceText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    // Escaping the space and the newline keeps the line's separators unambiguous, and escaping '%'
    // keeps the escape itself readable: "a b%" becomes "a%20b%25". Bytes from 0x80 up pass
    // through, so UTF-8 stays as it is.
    if (c <= 0x20 || c == '%' || c == 0x7F) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool UnescapePreferenceText(const std::string& text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    const int hi = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
    const int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi << 4 | lo);
    i += 2;
  }
  return true;
}

std::string PreferencesFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // XDG base directories ignore relative values.
  std::string base = config && config[0] == '/' ? config : HomeFolder() + "/.config";
  return base + "/koltbeam";
}

bool ReadPreferencesFile(const std::string& path, PrefValues& values) {
  values.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxFileSize) {
    close(fd);
    return false;
  }
  std::string text;
  char buffer[65536];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    // The limit is checked again here because the file can grow after fstat.
    if (n < 0 || static_cast<off_t>(text.size()) + n > kMaxFileSize) {
      close(fd);
      return false;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  const std::size_t headerEnd = text.find('\n');
  if (text.substr(0, headerEnd) != kHeader) return false;
  if (headerEnd != std::string::npos) ParseLines(text, headerEnd + 1, values);
  return true;
}

bool WritePreferencesFile(const std::string& path, const PrefValues& values) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return false;
  const std::string folder = path.substr(0, slash);
  if (!MakeFolders(folder)) return false;

  std::string text = std::string(kHeader) + "\n";
  for (const auto& [key, value] : values) {
    text += TypeLetter(value.kind);
    text += ' ';
    text += EscapePreferenceText(key);
    text += ' ';
    text += FormatValue(value);
    text += '\n';
  }

  std::string temp = path + ".XXXXXX";  // mkstemp creates it 0600
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, text) && fsync(fd) == 0;
  // The data is synced before the rename, so the final name never points at contents that failed
  // to reach the disk. On any failure the old file stays and the temporary one is removed.
  if (close(fd) != 0 || !written || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

}  // namespace kolt::platform
