// The laser settings text: the sectioned key=value form of an engrave preset (".GL" files).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "devices/drivers/PresetFiles.h"
#include "engrave/models/CDW_KoltCutterSettings_Engrave.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "engrave/settings/CDW_KoltEngravePresetManager.h"

namespace {

constexpr int kLaserTextVersion = 301;
constexpr int kLaserTextLevels[16] = {0, 6, 13, 19, 26, 33, 39, 46, 53, 59, 66, 73, 79, 86, 93, 100};
constexpr int kLaserTextDpi[CDW_KoltEngravePreset::kResolutionCount] = {125, 250, 300, 380, 500, 600, 760, 1000};
// A real settings text is a few kilobytes; anything far larger is not one and is not read.
constexpr std::size_t kLaserTextMaxBytes = 1 << 20;
// The reader takes a line in pieces of at most this many characters.
constexpr std::size_t kLaserTextPiece = 255;

// Multiplied and rounded to the nearest whole number (halves away from zero), held in 32 bits.
std::int32_t LaserTextRound(double value) { return kolt_presets::TruncateToInt(std::round(value)); }

std::int32_t LaserTextMicrometres(double inches) { return LaserTextRound(inches * 25.4 * 1000.0); }

class LaserTextWriter {
 public:
  void Line(const char* text) {
    text_ += text;
    text_ += '\n';
  }
  void Int(const char* key, std::int64_t value) {
    text_ += key;
    text_ += '=';
    text_ += std::to_string(value);
    text_ += '\n';
  }
  void Flag(const char* key, bool value) { Int(key, value ? 1 : 0); }
  void Length(const char* key, double inches) { Int(key, LaserTextMicrometres(inches)); }
  void PenInt(int pen, const char* suffix, std::int64_t value) {
    Int(("PEN" + std::to_string(pen) + suffix).c_str(), value);
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

void WriteLaserTextPens(LaserTextWriter& out, const TDW_LaserPenTable& pens) {
  for (int i = 0; i < pens.GetCount(); ++i) {
    const TDW_LaserPen& pen = *pens.GetPen(i);
    const int n = i + 1;
    out.PenInt(n, "R", pen.color & 0xFF);
    out.PenInt(n, "G", pen.color >> 8 & 0xFF);
    out.PenInt(n, "B", pen.color >> 16 & 0xFF);
    // The text's colour bytes read back opaque; a pen that is not (pen 1's default word 0, which
    // marks the default pen) says so, or it would come back as another word.
    if ((pen.color >> 24) != 0xFF) out.PenInt(n, "A", pen.color >> 24);
    out.PenInt(n, "POWER", kolt_presets::TruncateToInt(pen.power));
    out.PenInt(n, "SPEED", LaserTextRound(pen.speed * 10.0));
    out.PenInt(n, "RAST", pen.raster ? 1 : 0);
    out.PenInt(n, "VECT", pen.vector ? 1 : 0);
    out.PenInt(n, "PPI", pen.ppi);
    out.PenInt(n, "FREQ", 0);
    out.PenInt(n, "BLOWR", pen.air ? 1 : 0);
    out.PenInt(n, "BLOWV", 0);
    out.PenInt(n, "AUTOFOCUS", pen.autofocus ? 1 : 0);
  }
}

std::string ComposeLaserText(const CDW_KoltEngravePreset& p) {
  LaserTextWriter out;
  out.Line("[VERSION]");
  if (p.owner && p.owner->GetSettings()) {
    out.Line(("MACH_NAME=" + std::string(p.owner->GetSettings()->modelName.c_str())).c_str());
  }
  out.Int("VERSION", kLaserTextVersion);
  out.Line("[OPTION]");
  out.Int("MARK_MODE", p.MARK_MODE);
  out.Int("RESOLUTION", p.GetResolutionDpi());
  out.Int("PPI", 0);
  out.Flag("MIRROR", p.MIRROR);
  out.Flag("INVERT", p.INVERT);
  out.Flag("IMMEDIATE", p.IMMEDIATE);
  out.Flag("USE_ACC_AREA", p.USE_ACC_AREA);
  out.Flag("PREVIEW", p.PREVIEW);
  out.Line("MATERIAL=");
  out.Line("[PEN]");
  WriteLaserTextPens(out, p.pens);
  out.Line("[ADVANCE]");
  out.Int("SCALING_X", p.SCALING_X);
  out.Int("SCALING_Y", p.SCALING_Y);
  out.Flag("BORDER_CHECK", p.BORDER_CHECK);
  out.Length("BORDER_VERTICAL_MARGIN", p.BORDER_VERTICAL_MARGIN);
  out.Length("BORDER_HORIZONTAL_MARGIN", p.BORDER_HORIZONTAL_MARGIN);
  out.Int("POSITION", p.POSITION);
  out.Int("VECTOR_FUNCTION", p.VECTOR_FUNCTION);
  out.Int("BOTTOM_UP", p.BOTTOM_UP);
  out.Flag("CLUSTER_CHECK", p.CLUSTER_CHECK);
  out.Length("CLUSTER_DIST", p.CLUSTER_DIST);
  out.Int("NO_SKIP_WHITE", 0);
  out.Flag("LOW_SPEED", p.LOW_SPEED);
  out.Flag("USE_ORIGINAL", p.USE_ORIGINAL);
  out.Flag("USE_smartcenter", p.USE_smartcenter);
  out.Length("POSX", p.POSX);
  out.Length("POSY", p.POSY);
  out.Flag("BANDINGREE", p.BANDINGREE);
  out.Line("[PAPER]");
  out.Length("FIELD_X", p.FIELD_X);
  out.Length("FIELD_Y", p.FIELD_Y);
  out.Int("UNIT", 0);
  out.Int("DUAL_HEAD", 0);
  out.Flag("ROTARY", p.ROTARY);
  out.Length("RO_OFFS", p.RO_OFFS);
  out.Length("RO_DIAM", p.RO_DIAM);
  out.Int("EXTEND", 0);
  out.Line("[RASTER]");
  out.Int("CONTRAST", p.CONTRAST);
  out.Int("HALFTONE", p.HALFTONE);
  out.Int("DITHER_MX", p.DITHER_MX);
  out.Int("DITHER_PT", p.DITHER_PT);
  out.Flag("DITHER_ENHANCE", p.DITHER_ENHANCE);
  out.Int("ERR_DIFFU_TYPE", p.ERR_DIFFU_TYPE);
  out.Line("[STAMP]");
  out.Int("PITCH", LaserTextRound(p.PITCH * 100.0));
  for (int i = 0; i < 16; ++i) out.Int(("LEVEL_" + std::to_string(i + 1)).c_str(), kLaserTextLevels[i]);
  out.Line("[LASER_TUNING]");
  for (int i = 0; i < 32; ++i) {
    out.Int(("LEVEL1_" + std::to_string(i + 1)).c_str(), i < 15 ? kLaserTextLevels[i] : 100);
  }
  out.Line("[IMAGE_TUNING]");
  out.Int("FACTOR", p.FACTOR);
  return out.Text();
}

// What the text leaves out, kept with the working preset between runs: the laser source, the
// stamp shoulder and the Pens pane's integers of each pen. Its header is none the text reader
// knows, so a reader of plain settings texts skips its lines.
constexpr const char* kKeptHeader = "[KEPT]";

std::string ComposeKeptText(const CDW_KoltEngravePreset& p) {
  LaserTextWriter out;
  out.Line(kKeptHeader);
  out.Int("LASER_SOURCE", p.laserSource);
  out.Int("SHOULDER_CURVE", p.stampShoulderCurve);
  out.Int("SHOULDER_WIDTH", p.stampShoulderWidth);
  for (int i = 0; i < p.pens.GetCount(); ++i) {
    const TDW_LaserPen& pen = *p.pens.GetPen(i);
    out.PenInt(i + 1, "FREQUENCY", pen.frequency);
    out.PenInt(i + 1, "PULSE", pen.pulseMode);
    out.PenInt(i + 1, "WAVE", pen.wave);
    out.PenInt(i + 1, "SOURCE", pen.source);
  }
  return out.Text();
}

enum class LaserTextSection { kNone, kVersion, kOption, kPen, kAdvance, kPaper, kRaster, kStamp, kLaserTuning, kImageTuning, kLanguage, kKept };

struct LaserTextHeader {
  const char* text;
  LaserTextSection section;
};

constexpr LaserTextHeader kLaserTextHeaders[] = {
    {"[VERSION]", LaserTextSection::kVersion},     {"[OPTION]", LaserTextSection::kOption},
    {"[PEN]", LaserTextSection::kPen},             {"[ADVANCE]", LaserTextSection::kAdvance},
    {"[PAPER]", LaserTextSection::kPaper},         {"[RASTER]", LaserTextSection::kRaster},
    {"[STAMP]", LaserTextSection::kStamp},         {"[LASER_TUNING]", LaserTextSection::kLaserTuning},
    {"[IMAGE_TUNING]", LaserTextSection::kImageTuning}, {"[LANGUAGE]", LaserTextSection::kLanguage}};

// A base-10 integer as the text writes them: blanks and a sign first, digits up to the first other
// character, none giving 0. Long numbers saturate at the 32-bit limits.
std::int32_t LaserTextInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\v' || text[i] == '\f')) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > kLimit) value = kLimit;
  }
  if (negative) return static_cast<std::int32_t>(-value);
  return static_cast<std::int32_t>(value >= kLimit ? kLimit - 1 : value);
}

class LaserTextReader {
 public:
  // readKept: the kept section of a working preset's text is read too.
  explicit LaserTextReader(CDW_KoltEngravePreset& preset, bool readKept = false) : p_(preset), readKept_(readKept) {}

  // Takes the text in pieces of at most 255 characters up to and including a line feed; a longer
  // line gives several pieces, each read as a line of its own.
  void Read(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t length = 0;
      while (length < kLaserTextPiece && at + length < text.size()) {
        if (text[at + length++] == '\n') break;
      }
      std::string_view piece = text.substr(at, length);
      at += length;
      const std::size_t nul = piece.find('\0');  // the rest of a piece after a NUL is not text
      if (nul != std::string_view::npos) piece = piece.substr(0, nul);
      ReadLine(piece);
    }
  }

  int KnownHeaders() const { return knownHeaders_; }

  // Alpha bytes the text named, applied after the colour bytes whatever their order.
  void ApplyAlpha() {
    for (int i = 0; i < kLaserTextPens; ++i) {
      TDW_LaserPen* pen = p_.pens.GetPen(i);
      if (pen && alpha_[i] >= 0) pen->color = (pen->color & 0x00FFFFFFu) | static_cast<std::uint32_t>(alpha_[i]) << 24;
    }
  }

 private:
  void ReadLine(std::string_view line) {
    if (!line.empty() && line.front() == '[') {
      if (readKept_ && line.starts_with(kKeptHeader)) {
        section_ = LaserTextSection::kKept;
        return;
      }
      for (const LaserTextHeader& header : kLaserTextHeaders) {
        if (line.starts_with(header.text)) {
          section_ = header.section;
          ++knownHeaders_;
          return;
        }
      }
      return;  // an unknown header leaves the section as it was
    }
    std::size_t start = 0;
    while (start < line.size() && line[start] == '=') ++start;
    const std::size_t equals = line.find('=', start);
    if (equals == std::string_view::npos || equals == start) return;
    std::string_view value = line.substr(equals + 1);
    if (!value.empty() && value.back() == '\n') value.remove_suffix(1);
    if (value.empty()) return;
    ReadValue(line.substr(start, equals - start), LaserTextInt(value));
  }

  void ReadValue(std::string_view key, std::int32_t value) {
    switch (section_) {
      case LaserTextSection::kOption: return ReadOption(key, value);
      case LaserTextSection::kPen: return ReadPen(key, value);
      case LaserTextSection::kAdvance: return ReadAdvance(key, value);
      case LaserTextSection::kPaper: return ReadPaper(key, value);
      case LaserTextSection::kRaster: return ReadRaster(key, value);
      case LaserTextSection::kStamp:
        if (key == "PITCH") p_.PITCH = value / 100.0;
        return;
      case LaserTextSection::kImageTuning:
        if (key == "FACTOR") p_.FACTOR = value;
        return;
      case LaserTextSection::kKept: return ReadKept(key, value);
      default: return;
    }
  }

  static double Length(std::int32_t micrometres) { return micrometres / 1000.0 / 25.4; }

  void ReadOption(std::string_view key, std::int32_t value) {
    if (key == "MARK_MODE") {
      p_.MARK_MODE = value;
    } else if (key == "RESOLUTION") {
      for (int i = 0; i < CDW_KoltEngravePreset::kResolutionCount; ++i) {
        if (kLaserTextDpi[i] == value) p_.RESOLUTION = i;
      }
    } else if (key == "MIRROR") {
      p_.MIRROR = value == 1;
    } else if (key == "INVERT") {
      p_.INVERT = value == 1;
    } else if (key == "IMMEDIATE") {
      p_.IMMEDIATE = value == 1;
    } else if (key == "USE_ACC_AREA") {
      p_.USE_ACC_AREA = value == 1;
    } else if (key == "PREVIEW") {
      p_.PREVIEW = value == 1;
    }
  }

  // "PEN<n><suffix>" with n from 1 to 16 written without leading zeros: the pen, its number and
  // the suffix; null for any other key.
  TDW_LaserPen* PenOfKey(std::string_view key, int& number, std::string_view& suffix) {
    if (!key.starts_with("PEN")) return nullptr;
    key.remove_prefix(3);
    number = 0;
    std::size_t digits = 0;
    while (digits < key.size() && digits < 2 && key[digits] >= '0' && key[digits] <= '9') {
      number = number * 10 + (key[digits++] - '0');
    }
    if (digits == 0 || key[0] == '0' || number > 16) return nullptr;
    suffix = key.substr(digits);
    return p_.pens.GetPen(number - 1);
  }

  void ReadPen(std::string_view key, std::int32_t value) {
    int number = 0;
    std::string_view suffix;
    TDW_LaserPen* pen = PenOfKey(key, number, suffix);
    if (!pen) return;
    const std::uint32_t byte = static_cast<std::uint32_t>(value) & 0xFF;
    if (suffix == "R") {
      pen->color = (pen->color & 0x00FFFF00u) | byte | 0xFF000000u;
    } else if (suffix == "G") {
      pen->color = (pen->color & 0x00FF00FFu) | byte << 8 | 0xFF000000u;
    } else if (suffix == "B") {
      pen->color = (pen->color & 0x0000FFFFu) | byte << 16 | 0xFF000000u;
    } else if (suffix == "A") {
      alpha_[number - 1] = static_cast<int>(byte);
    } else if (suffix == "POWER") {
      pen->power = value;
    } else if (suffix == "SPEED") {
      pen->speed = value / 10.0;
    } else if (suffix == "RAST") {
      pen->raster = value == 1;
    } else if (suffix == "VECT") {
      pen->vector = value == 1;
    } else if (suffix == "BLOWR") {
      pen->air = value == 1;
    } else if (suffix == "AUTOFOCUS") {
      pen->autofocus = value == 1;
    } else if (suffix == "PPI") {
      pen->ppi = value;
    }
  }

  void ReadAdvance(std::string_view key, std::int32_t value) {
    if (key == "SCALING_X") p_.SCALING_X = value;
    else if (key == "SCALING_Y") p_.SCALING_Y = value;
    else if (key == "POSITION") p_.POSITION = value;
    else if (key == "VECTOR_FUNCTION") p_.VECTOR_FUNCTION = value;
    else if (key == "BOTTOM_UP") p_.BOTTOM_UP = value;
    else if (key == "BORDER_CHECK") p_.BORDER_CHECK = value == 1;
    else if (key == "CLUSTER_CHECK") p_.CLUSTER_CHECK = value == 1;
    else if (key == "LOW_SPEED") p_.LOW_SPEED = value == 1;
    else if (key == "USE_ORIGINAL") p_.USE_ORIGINAL = value == 1;
    else if (key == "USE_smartcenter") p_.USE_smartcenter = value == 1;
    else if (key == "BANDINGREE") p_.BANDINGREE = value == 1;
    else if (key == "BORDER_VERTICAL_MARGIN") p_.BORDER_VERTICAL_MARGIN = Length(value);
    else if (key == "BORDER_HORIZONTAL_MARGIN") p_.BORDER_HORIZONTAL_MARGIN = Length(value);
    else if (key == "CLUSTER_DIST") p_.CLUSTER_DIST = Length(value);
    else if (key == "POSX") p_.POSX = Length(value);
    else if (key == "POSY") p_.POSY = Length(value);
  }

  void ReadPaper(std::string_view key, std::int32_t value) {
    if (key == "FIELD_X") p_.FIELD_X = Length(value);
    else if (key == "FIELD_Y") p_.FIELD_Y = Length(value);
    else if (key == "RO_OFFS") p_.RO_OFFS = Length(value);
    else if (key == "RO_DIAM") p_.RO_DIAM = Length(value);
    else if (key == "ROTARY") p_.ROTARY = value == 1;  // stored as it stands, not through SetRotary
  }

  void ReadRaster(std::string_view key, std::int32_t value) {
    if (key == "CONTRAST") p_.CONTRAST = value;
    else if (key == "HALFTONE") p_.HALFTONE = value;
    else if (key == "DITHER_MX") p_.DITHER_MX = value;
    else if (key == "DITHER_PT") p_.DITHER_PT = value;
    else if (key == "ERR_DIFFU_TYPE") p_.ERR_DIFFU_TYPE = value;
    else if (key == "DITHER_ENHANCE") p_.DITHER_ENHANCE = value == 1;
  }

  // Held in the ranges the panes offer.
  void ReadKept(std::string_view key, std::int32_t value) {
    const auto clamp = [](std::int32_t v, std::int32_t low, std::int32_t high) {
      return v < low ? low : (v > high ? high : v);
    };
    if (key == "LASER_SOURCE") {
      p_.laserSource = clamp(value, 0, 2);
    } else if (key == "SHOULDER_CURVE") {
      p_.stampShoulderCurve = clamp(value, -10, 10);
    } else if (key == "SHOULDER_WIDTH") {
      p_.stampShoulderWidth = clamp(value, 0, 14);
    } else {
      int number = 0;
      std::string_view suffix;
      TDW_LaserPen* pen = PenOfKey(key, number, suffix);
      if (!pen) return;
      if (suffix == "FREQUENCY") pen->frequency = clamp(value, 1, 1000);
      else if (suffix == "PULSE") pen->pulseMode = clamp(value, 1, 2);
      else if (suffix == "WAVE") pen->wave = clamp(value, 0, 63);
      else if (suffix == "SOURCE") pen->source = clamp(value, 0, 1);
    }
  }

  CDW_KoltEngravePreset& p_;
  bool readKept_ = false;
  static constexpr int kLaserTextPens = 16;
  LaserTextSection section_ = LaserTextSection::kNone;
  int knownHeaders_ = 0;
  int alpha_[kLaserTextPens] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// The whole file, when it is a regular file of a plausible size; a FIFO or device never blocks
// the reader.
bool ReadLaserTextFile(const CDW_FilePath& path, std::string& text) {
  const std::string posix = path.GetPathText();
  if (posix.empty()) return false;
  const int fd = ::open(posix.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info;
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= kLaserTextMaxBytes;
  if (ok) {
    text.assign(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (ok && done < text.size()) {
      const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;  // a file that shrank meanwhile is read as far as it goes
      done += static_cast<std::size_t>(got);
    }
    text.resize(done);
  }
  ::close(fd);
  return ok;
}

}  // namespace

bool WriteLaserSettings(const CDW_KoltEngravePreset& preset, const CDW_FilePath& path) {
  return kolt_presets::WriteTextFileReplacing(path, ComposeLaserText(preset));
}

namespace {

// The Pens pane's integers, which the pen table's copy leaves alone.
void CopyPenIntegers(const TDW_LaserPenTable& from, TDW_LaserPenTable& to) {
  for (int i = 0; i < from.GetCount() && i < to.GetCount(); ++i) {
    const TDW_LaserPen& source = *from.GetPen(i);
    TDW_LaserPen& target = *to.GetPen(i);
    target.frequency = source.frequency;
    target.pulseMode = source.pulseMode;
    target.wave = source.wave;
    target.source = source.source;
  }
}

// Reads a text into a copy so that a text that turns out not to be a settings text changes
// nothing; true when the preset took it. readKept: the text is a working preset's.
bool ReadLaserTextInto(CDW_KoltEngravePreset& preset, const CDW_FilePath& path, bool readKept) {
  std::string text;
  if (!ReadLaserTextFile(path, text)) return false;
  CDW_KoltEngravePreset read(preset.owner);
  read.Assign(preset);
  if (readKept) CopyPenIntegers(preset.pens, read.pens);
  LaserTextReader reader(read, readKept);
  reader.Read(text);
  reader.ApplyAlpha();
  if (reader.KnownHeaders() < 5) return false;
  read.KeepValuesInRange();
  preset.Assign(read);
  if (readKept) CopyPenIntegers(read.pens, preset.pens);
  return true;
}

}  // namespace

bool ReadLaserSettings(CDW_KoltEngravePreset& preset, const CDW_FilePath& path) {
  if (!ReadLaserTextInto(preset, path, false)) return false;
  preset.name = path.GetFileNameText(true).c_str();
  preset.filePath.Assign(path);
  return true;
}

std::string ComposeWorkingPresetText(const CDW_KoltEngravePreset& preset) {
  return ComposeLaserText(preset) + ComposeKeptText(preset);
}

bool WriteWorkingPreset(const CDW_KoltEngravePreset& preset, const CDW_FilePath& path) {
  return kolt_presets::WriteTextFileReplacing(path, ComposeWorkingPresetText(preset));
}

bool ReadWorkingPreset(CDW_KoltEngravePreset& preset, const CDW_FilePath& path) {
  return ReadLaserTextInto(preset, path, true);
}
