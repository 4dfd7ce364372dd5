// Outside decoders as oracles for the importer tests: run a command, read its PNM output.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace kolt::test {

inline bool OracleToolExists(const char* name) {
  const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// The command's standard output; empty when it fails.
inline std::string OracleRun(const std::string& command) {
  std::string out;
  std::FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return out;
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  if (pclose(pipe) != 0) out.clear();
  return out;
}

// A binary PPM (P6) or PGM (P5) of 8-bit samples as R, G, B rows scaled to 0..255; false for
// anything else.
struct OraclePicture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
};

inline bool OracleParsePnm(const std::string& data, OraclePicture& picture) {
  std::istringstream in(data);
  std::string magic;
  int maxval = 0;
  in >> magic;
  auto next = [&in](int& value) {
    in >> std::ws;
    while (in.peek() == '#') {
      std::string comment;
      std::getline(in, comment);
      in >> std::ws;
    }
    in >> value;
  };
  next(picture.width);
  next(picture.height);
  next(maxval);
  in.get();
  if ((magic != "P6" && magic != "P5") || maxval < 1 || maxval > 255 || picture.width <= 0 || picture.height <= 0) return false;
  const std::size_t count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  const std::size_t channels = magic == "P6" ? 3 : 1;
  std::string raw(count * channels, '\0');
  in.read(raw.data(), static_cast<std::streamsize>(raw.size()));
  if (static_cast<std::size_t>(in.gcount()) != raw.size()) return false;
  picture.rgb.resize(count * 3);
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t c = 0; c < 3; ++c) picture.rgb[i * 3 + c] = static_cast<unsigned char>(
        static_cast<unsigned char>(raw[i * channels + (channels == 3 ? c : 0)]) * 255 / maxval);
  }
  return true;
}

// R, G, B of every pixel of a 24- or 32-bit buffer.
inline std::vector<unsigned char> OracleRgbOf(const unsigned char* pixels, int width, int height, int bitsPerPixel) {
  std::vector<unsigned char> rgb;
  const std::size_t step = static_cast<std::size_t>(bitsPerPixel / 8);
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  for (std::size_t i = 0; i < count; ++i) rgb.insert(rgb.end(), pixels + i * step, pixels + i * step + 3);
  return rgb;
}

// The resolution identify reports for the file in dots per inch; 72 where the file states none.
inline bool OracleResolution(const std::string& path, double& x, double& y) {
  const std::string report = OracleRun("identify -verbose '" + path + "'");
  if (report.empty()) return false;
  x = y = 72.0;
  const std::size_t at = report.find("\n  Resolution: ");
  if (at == std::string::npos) return true;
  if (std::sscanf(report.c_str() + at + 15, "%lfx%lf", &x, &y) != 2) return false;
  if (report.find("\n  Units: PixelsPerCentimeter") != std::string::npos) {
    x *= 2.54;
    y *= 2.54;
  }
  return true;
}

}  // namespace kolt::test
