// The potrace command line tool as an oracle for the tracers: bitmaps handed to it with their rows
// reversed (its y grows upwards), its flat SVG read back as contours, and the generated pictures
// and settings the tracers are held against.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "raster/trace/TDW_TraceParams.h"
#include "tests/raster/TraceTestSupport.h"
#include "tests/support/TempDir.h"

namespace tracetest {

// Runs the potrace program on a picture and turns its SVG into contours that can be compared with
// a tracer's. RunPotrace joins the steps: it writes the bitmap file, builds the command line from
// the settings, runs it and has the output parsed. PotraceAvailable should be asked first, because
// a command that cannot run is recorded as a test failure. Each run reuses the same two file
// names, so runs sharing a folder must follow one another.
inline bool PotraceAvailable() { return std::system("potrace --version >/dev/null 2>&1") == 0; }

// A failed write is recorded and ends only this function; RunPotrace still goes on to start the
// command.
inline void WriteReversedPbm(const Picture& pic, const std::string& path) {
  std::string bytes = "P4\n" + std::to_string(pic.width) + " " + std::to_string(pic.height) + "\n";
  // Rows are padded to whole bytes: 33 pixels take 5 bytes, the last holding one pixel and seven
  // zero bits.
  const int rowBytes = (pic.width + 7) / 8;
  for (int y = pic.height - 1; y >= 0; --y) {
    std::string row(static_cast<size_t>(rowBytes), '\0');
    // The leftmost pixel is the high bit and a set bit is black: x = 10 sets 0x80 >> 2 = 0x20 in
    // byte 1.
    for (int x = 0; x < pic.width; ++x)
      if (pic.IsInk(x, y)) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    bytes += row;
  }
  ASSERT_TRUE(kolt::test::WriteFileBytes(path, bytes));
}

// The contours of a flat SVG path text in relative commands, its numbers in units of 1 / unitsPerPixel
// pixel (potrace's -u 1000 writes whole thousandths).
inline std::vector<Contour> ParsePotraceSvg(const std::string& svg, double unitsPerPixel = 1000.0) {
  std::string data;
  // The space in the search text keeps an attribute such as id= from matching.
  for (size_t at = svg.find(" d=\""); at != std::string::npos; at = svg.find(" d=\"", at)) {
    const size_t end = svg.find('"', at + 4);
    // The added space keeps the end of one path's text apart from the start of the next.
    data += svg.substr(at + 4, end - at - 4) + " ";
    at = end;
  }
  std::vector<Contour> out;
  // The current point stays in file units and is divided only when stored, so relative steps add
  // up without rounding whole thousandths.
  double cur[2] = {0, 0};
  char command = 0;
  size_t i = 0;
  // strtod stops at the sign of a following number, so 12-5 reads as 12 and then -5.
  auto number = [&](double& v) {
    while (i < data.size() && std::isspace(static_cast<unsigned char>(data[i]))) ++i;
    char* end = nullptr;
    v = std::strtod(data.c_str() + i, &end);
    i = static_cast<size_t>(end - data.c_str());
  };
  while (i < data.size()) {
    const unsigned char ch = static_cast<unsigned char>(data[i]);
    if (std::isspace(ch)) {
      ++i;
      continue;
    }
    if (std::isalpha(ch)) {
      command = static_cast<char>(ch);
      ++i;
      // Numbers may repeat under one letter, but not after a close. The current point is not moved
      // here, which relies on the last segment having ended at the contour's start.
      if (command == 'z') command = 0;
      continue;
    }
    if (command == 'M' || command == 'm') {
      double x, y;
      number(x);
      number(y);
      if (command == 'm') {
        x += cur[0];
        y += cur[1];
      }
      cur[0] = x;
      cur[1] = y;
      out.emplace_back();
      out.back().start[0] = x / unitsPerPixel;
      out.back().start[1] = y / unitsPerPixel;
    } else if (command == 'c') {
      Segment s;
      s.kind = 'C';
      s.count = 6;
      double v[6];
      for (double& n : v) number(n);
      // All three points are relative to the point before the segment, so cur moves only
      // afterwards: with cur x at 1000, an offset of 500 gives 1.5 pixels.
      for (int k = 0; k < 6; ++k) s.pts[k] = (v[k] + cur[k % 2]) / unitsPerPixel;
      cur[0] += v[4];
      cur[1] += v[5];
      // A move must come before any segment, since it adds the contour that back() returns.
      out.back().segments.push_back(s);
    } else if (command == 'l') {
      Segment s;
      s.count = 2;
      double v[2];
      number(v[0]);
      number(v[1]);
      cur[0] += v[0];
      cur[1] += v[1];
      s.pts[0] = cur[0] / unitsPerPixel;
      s.pts[1] = cur[1] / unitsPerPixel;
      out.back().segments.push_back(s);
    } else {
      ADD_FAILURE() << "unexpected path data at " << i << ": " << data.substr(i, 20);
      break;
    }
  }
  return out;
}

// Indexed by turnPolicy, so the order matters and the value must lie in 0 to 6: 4 is minority.
inline const char* const kPolicyNames[] = {"black",    "white",    "left",  "right",
                                           "minority", "majority", "random"};

inline std::vector<Contour> RunPotrace(const Picture& pic, const TDW_TraceParams& s,
                                       const kolt::test::TempDir& dir) {
  const std::string in = dir.File("in.pbm"), out = dir.File("out.svg");
  WriteReversedPbm(pic, in);
  char args[256];
  std::snprintf(args, sizeof args, " -t %d -a %.6f -O %.6f -z %s %s", s.speckleSize, s.cornerThreshold,
                s.curveTolerance, kPolicyNames[s.turnPolicy], s.optimizeCurves != 0 ? "" : "-n");
  // The -u value must agree with the default unitsPerPixel of the parser, or every point would be
  // scaled wrongly.
  const std::string command =
      "potrace -b svg --flat -u 1000" + std::string(args) + " -o '" + out + "' '" + in + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return ParsePotraceSvg(kolt::test::ReadFileBytes(out));
}

struct NamedPicture {
  // The potrace test compares this text to choose which pictures run under all seven policies, so
  // a rename changes its coverage.
  std::string name;
  Picture picture;
};

inline std::vector<NamedPicture> OraclePictures() {
  std::vector<NamedPicture> list;
  {
    // One pixel has area 1, so a speckle size of 2 drops it and both sides should give no
    // contours.
    Picture p(5, 4);
    p.Ink(2, 1);
    list.push_back({"single pixel", p});
  }
  {
    Picture p(40, 40);
    p.Disc(20, 20, 17);
    p.Disc(20, 20, 11, 255);
    p.Disc(20, 21, 4);
    list.push_back({"ring with a dot", p});
  }
  {
    Picture p(12, 10);
    for (int i = 0; i < 6; ++i) p.Ink(2 + i, 2 + i);
    p.Rect(3, 7, 5, 9);
    // Meets the rectangle's pixel (4,7) only at a corner, across the direction of the diagonal, so
    // the turn policy decides there too.
    p.Ink(5, 6);
    list.push_back({"diagonal pixels", p});
  }
  {
    // Column 32 is the first pixel of a second 32-bit word, and both rectangles run across that
    // boundary.
    Picture p(33, 20);
    p.Rect(0, 3, 33, 9);
    p.Rect(30, 0, 33, 20);
    p.Disc(12, 14, 5);
    list.push_back({"width 33", p});
  }
  {
    Picture p(120, 90);
    p.Disc(30, 30, 25);
    p.Disc(80, 50, 32);
    p.Disc(80, 50, 20, 255);
    p.Disc(75, 45, 6);
    p.Disc(100, 15, 3.2);
    list.push_back({"discs", p});
  }
  {
    Picture p(64, 48);
    p.Noise(7, 35);
    list.push_back({"speckled noise", p});
  }
  {
    // Long straight edges at many slopes, as the swept side faces of an extruded letter leave
    // them: the straight-run search walks far along each.
    Picture p(160, 120);
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 160; ++x) {
        const bool band = x - y > 10 && x - y < 60 && y > 5 && y < 100;
        // Whole-number comparisons place the edges exactly; the wedge's long edges have slopes 1/3
        // and 2/5, the steep strip's 7/2.
        const bool wedge = 3 * y > x - 40 && 5 * y < 2 * x + 150 && x > 70 && x < 155;
        const bool steep = 7 * x > 2 * y + 60 && 7 * x < 2 * y + 200 && y > 60;
        if (band || wedge || steep) p.Ink(x, y);
      }
    p.Disc(40, 90, 9, 255);
    list.push_back({"swept faces", p});
  }
  return list;
}

inline TDW_TraceParams OracleSettings(int speckle, double alphaMax, bool optimize, double tolerance,
                                      int policy) {
  TDW_TraceParams s;
  // Writing the fields directly skips percent rounding, so a value such as 1.333 arrives
  // unchanged; other fields keep their defaults.
  s.speckleSize = speckle;
  s.cornerThreshold = alphaMax;
  s.optimizeCurves = optimize ? 1 : 0;
  s.curveTolerance = tolerance;
  s.turnPolicy = policy;
  return s;
}

}  // namespace tracetest
