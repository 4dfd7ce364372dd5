// Which picture kind a file holds, told from its content alone.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "platform/QuickTime.h"

namespace kolt::platform {
namespace {

// Each byte is widened to unsigned before its shift: a first byte of 0x80 or more, moved up 24
// bits as an int, would run into the sign. The caller makes sure that four bytes can be read.
std::uint32_t MovieKindsBe32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// Low byte first: the bytes 0x40 0x01 give 0x0140, that is 320.
std::uint32_t MovieKindsLe16(const unsigned char* p) { return static_cast<std::uint32_t>(p[0] | p[1] << 8); }

// A decimal number after blanks and '#' comments (PNM header); false when none.
bool MovieKindsPnmNumber(std::string_view text, std::size_t& at, std::int64_t& value) {
  // Blanks and comments may alternate. A comment is skipped up to its line end, which the next
  // pass then takes as a blank.
  while (at < text.size()) {
    if (text[at] == '#') {
      while (at < text.size() && text[at] != '\n' && text[at] != '\r') ++at;
    } else if (std::isspace(static_cast<unsigned char>(text[at]))) {
      ++at;
    } else {
      break;
    }
  }
  // A sign is not accepted, so a result is never negative. On failure value keeps what it had,
  // while at has already moved past the blanks.
  if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return false;
  value = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
    // From 2^40 on, further digits are passed over but no longer added. An absurdly long number
    // thus stays huge (below about 1.1e13) instead of wrapping round to a small size, and at still
    // ends behind its last digit.
    if (value < (std::int64_t{1} << 40)) value = value * 10 + (text[at] - '0');
    ++at;
  }
  return true;
}

bool MovieKindsIsPnm(std::string_view text, std::int64_t* width, std::int64_t* height) {
  if (text.size() < 3 || text[0] != 'P' || text[1] < '1' || text[1] > '6') return false;
  // Without a blank or comment right behind the digit, ordinary text such as "P512" would pass as
  // a header.
  if (!std::isspace(static_cast<unsigned char>(text[2])) && text[2] != '#') return false;
  std::size_t at = 2;
  return MovieKindsPnmNumber(text, at, *width) && MovieKindsPnmNumber(text, at, *height);
}

bool MovieKindsIsTga(const unsigned char* d, std::size_t size, std::int64_t* width, std::int64_t* height) {
  if (size < 18) return false;
  const unsigned mapType = d[1], imageType = d[2], depth = d[16];
  const bool typeKnown = imageType == 1 || imageType == 2 || imageType == 3 || imageType == 9 ||
                         imageType == 10 || imageType == 11;
  // Types 1 and 9 are the colour-mapped ones and must come with map flag 1, the others with 0.
  // Type 2 with flag 1 is refused, for instance. With no signature to look for, such agreement
  // between fields is what tells a TGA from other bytes.
  const bool mapped = imageType == 1 || imageType == 9;
  if (mapType > 1 || !typeKnown || mapped != (mapType == 1)) return false;
  if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32) return false;
  // Byte 7 is the size of a colour map entry in bits, which matters only when a map is used.
  if (mapped && d[7] != 15 && d[7] != 16 && d[7] != 24 && d[7] != 32) return false;
  if ((d[17] & 0xC0) != 0) return false;  // interleaved rows: never written by current tools
  *width = MovieKindsLe16(d + 12);
  *height = MovieKindsLe16(d + 14);
  return *width > 0 && *height > 0;
}

// The two numbers after the first quote of an XPM's value string.
bool MovieKindsIsXpm(std::string_view text, std::int64_t* width, std::int64_t* height) {
  std::size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos || text.substr(start, 9) != "/* XPM */") return false;
  const std::size_t quote = text.find('"', start + 9);
  if (quote == std::string_view::npos) return false;
  std::size_t at = quote + 1;
  // The numbers must lie within the 255 characters after the quote. The view still begins at 0, so
  // at stays a valid index into it.
  std::string_view numbers = text.substr(0, std::min(text.size(), quote + 256));
  return MovieKindsPnmNumber(numbers, at, *width) && MovieKindsPnmNumber(numbers, at, *height);
}

// "#define name_width N" and "#define name_height N".
bool MovieKindsXbmValue(std::string_view text, std::string_view suffix, std::int64_t& value) {
  for (std::size_t at = text.find("#define"); at != std::string_view::npos; at = text.find("#define", at + 7)) {
    std::size_t name = text.find_first_not_of(" \t", at + 7);
    // A #define cut off before its name, or before the blank behind the name, ends the search.
    if (name == std::string_view::npos) return false;
    std::size_t end = text.find_first_of(" \t\r\n", name);
    if (end == std::string_view::npos) return false;
    const std::string_view word = text.substr(name, end - name);
    // Only the end of the name counts: "#define cursor_width 16" matches "_width" and gives 16.
    // The first matching name decides, even if no number follows it.
    if (word.size() >= suffix.size() && word.substr(word.size() - suffix.size()) == suffix) {
      return MovieKindsPnmNumber(text, end, value);
    }
  }
  return false;
}

bool MovieKindsIsXbm(std::string_view text, std::int64_t* width, std::int64_t* height) {
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos || text.substr(start, 7) != "#define") return false;
  // Each search starts again from the beginning, so the two defines may come in either order.
  return MovieKindsXbmValue(text, "_width", *width) && MovieKindsXbmValue(text, "_height", *height);
}

// Walks the chain of atoms, each a big-endian length that includes its own 8 header bytes, then a
// type. Fewer than 8 bytes left at the end are ignored.
bool MovieKindsIsQtif(const unsigned char* d, std::size_t size) {
  bool description = false, data = false;
  for (std::size_t at = 0; at + 8 <= size;) {
    const std::uint32_t length = MovieKindsBe32(d + at);
    const std::uint32_t type = MovieKindsBe32(d + at + 4);
    if (type != MovieFourCC("idsc") && type != MovieFourCC("idat") && type != MovieFourCC("iicc")) return false;
    // A length below 8 could not even hold the header, and 0 would keep the loop on the same atom
    // for ever. The upper bound is taken as size - at, which cannot wrap.
    if (length < 8 || length > size - at) return false;
    description |= type == MovieFourCC("idsc");
    data |= type == MovieFourCC("idat");
    at += length;
  }
  return description && data;
}

}  // namespace

bool PnmDataCoverRaster(const unsigned char* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), data ? size : 0);
  std::int64_t width = 0, height = 0, maxValue = 1;
  if (!MovieKindsIsPnm(text, &width, &height)) return false;
  const char form = text[1];
  // The test above keeps its cursor to itself, so the header is read a second time to find where
  // the raster begins.
  std::size_t at = 2;
  MovieKindsPnmNumber(text, at, width);
  MovieKindsPnmNumber(text, at, height);
  // Forms 1 and 4 are bitmaps and have no maximum value in the header; maxValue then stays 1.
  if (form != '1' && form != '4' && !MovieKindsPnmNumber(text, at, maxValue)) return false;
  const bool binary = form >= '4';
  if (binary) ++at;  // the single blank before the raster
  // When the header ends exactly at the end of the data, the step over the blank puts at one past
  // size; the comparison keeps the unsigned difference from wrapping.
  const std::int64_t available = at < size ? static_cast<std::int64_t>(size - at) : 0;
  // Every form takes at least one bit a pixel: a larger declared raster cannot be in the data, and
  // the products below stay small.
  if (width <= 0 || height <= 0 || height > (available * 8 + 7) / width + 1) return false;
  const std::int64_t sampleBytes = binary && maxValue > 255 ? 2 : 1;
  const std::int64_t channels = form == '3' || form == '6' ? 3 : 1;
  // Packed bitmap rows are filled up to whole bytes: form 4 at 10 by 3 needs (10 + 7) / 8 * 3 = 6
  // bytes. Form 6 at 4 by 2 with a maximum of 255 needs 4 * 2 * 3 * 1 = 24.
  const std::int64_t needed =
      form == '4' ? (width + 7) / 8 * height : width * height * channels * sampleBytes;
  return available >= needed;
}

MovieKind IdentifyMovieContent(const unsigned char* data, std::size_t size, std::int64_t* width,
                               std::int64_t* height) {
  std::int64_t w = 0, h = 0;
  MovieKind kind = MovieKind::kNone;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!data || size < 4) {
    kind = MovieKind::kNone;
  } else if (MovieKindsIsPnm(text, &w, &h)) {
    kind = MovieKind::kPnm;
  } else if (size >= 22 && data[0] == 0 && data[1] == 0 && data[2] == 1 && data[3] == 0 &&
             MovieKindsLe16(data + 4) > 0) {
    // 22 bytes are the 6-byte header plus one 16-byte directory entry, the least an icon with a
    // picture can have.
    kind = MovieKind::kIco;
  } else if (size >= 12 && text.substr(0, 4) == "RIFF" && text.substr(8, 4) == "ACON") {
    kind = MovieKind::kAni;
  } else if (size >= 8 && text.substr(0, 4) == "icns" && MovieKindsBe32(data + 4) >= 8) {
    kind = MovieKind::kIcns;
  } else if (MovieKindsIsXpm(text, &w, &h)) {
    kind = MovieKind::kXpm;
  } else if (MovieKindsIsXbm(text, &w, &h)) {
    kind = MovieKind::kXbm;
  } else if (MovieKindsIsQtif(data, size)) {
    kind = MovieKind::kQtif;
  } else if (MovieKindsIsTga(data, size, &w, &h)) {
    // TGA is tried last because it has no signature, only plausible header fields.
    kind = MovieKind::kTga;
  }
  // A test that failed halfway, such as a PNM with a width but no height, may have left a number
  // in w; for kNone both sizes are therefore reported as 0.
  if (width) *width = kind == MovieKind::kNone ? 0 : w;
  if (height) *height = kind == MovieKind::kNone ? 0 : h;
  return kind;
}

}  // namespace kolt::platform
