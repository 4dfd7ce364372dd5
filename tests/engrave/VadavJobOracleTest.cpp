// The laser job against outside references: hp2xx interprets the relative HPGL of the vector part
// into absolute lines that must lie on the design's outlines within one device unit; a real serial
// transport on a pseudo-terminal carries the same bytes as a job file, and a terminal closed in the
// middle of a job ends the send with an error instead of hanging it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "devices/transports/TDW_DevicePort.h"
#include "platform/ProcessSpawn.h"
#include "tests/devices/SerialTestPty.h"
#include "tests/engrave/VadavJobSupport.h"
#include "tests/support/TempDir.h"

namespace {

using namespace kolt::test::vadav;

struct OraclePoint {
  double x, y;
};
using OracleLines = std::vector<std::vector<OraclePoint>>;

double OracleSegmentDistance(const OraclePoint& p, const OraclePoint& a, const OraclePoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double OracleDistance(const OraclePoint& p, const OracleLines& lines) {
  double best = 1e18;
  for (const auto& line : lines) {
    if (line.size() == 1) best = std::min(best, std::hypot(p.x - line[0].x, p.y - line[0].y));
    for (size_t i = 1; i < line.size(); ++i)
      best = std::min(best, OracleSegmentDistance(p, line[i - 1], line[i]));
  }
  return best;
}

// The absolute pen-down lines of hp2xx's HPGL output ("PU x,y;" starts a line, "PD x,y;" extends).
OracleLines ReadHp2xxLines(const std::string& text) {
  OracleLines lines;
  std::stringstream in(text);
  std::string command;
  while (std::getline(in, command, ';')) {
    const bool up = command.rfind("PU", 0) == 0, down = command.rfind("PD", 0) == 0;
    double x = 0, y = 0;
    if ((!up && !down) || std::sscanf(command.c_str() + 2, "%lf,%lf", &x, &y) != 2) continue;
    if (up || lines.empty()) lines.emplace_back();
    lines.back().push_back({x, y});
  }
  lines.erase(std::remove_if(lines.begin(), lines.end(), [](const auto& l) { return l.size() < 2; }),
              lines.end());
  return lines;
}

// The vector part of a job: the HPGL between ESC "%1B" and ESC "%1A".
std::string VectorPart(const std::string& bytes) {
  const size_t from = bytes.find(kEsc + "%1B");
  const size_t to = bytes.find(kEsc + "%1A", from == std::string::npos ? 0 : from);
  if (from == std::string::npos || to == std::string::npos) return "";
  return bytes.substr(from + 4, to - from - 4);
}

class VadavOracle : public VadavJobTest {
 protected:
  kolt::test::TempDir dir;
};

TEST_F(VadavOracle, Hp2xxDrawsTheDesignOutlines) {
  if (::access("/usr/bin/hp2xx", X_OK) != 0) GTEST_SKIP() << "hp2xx is not installed";
  // Design polygons (1/96 inch); 1016 device units per inch.
  const std::vector<std::vector<std::pair<double, double>>> shapes = {
      {{96, 96}, {288, 96}, {288, 288}, {96, 288}},
      {{120, 300}, {420, 330}, {200, 500}},
      {{400, 100}, {600, 100}, {600, 150}, {450, 150}, {450, 260}, {400, 260}},
  };
  for (bool mirror : {false, true}) {
    SCOPED_TRACE(mirror ? "mirrored" : "as drawn");
    colourJob.objects.clear();
    objects.clear();
    for (const auto& shape : shapes) {
      auto object = std::make_unique<CDW_KoltObjectShape>();
      object->GetPathList()->AppendPath(VadavPolygon(shape));
      object->SetStrokeType(kStrokeColor);
      object->SetStrokeColor(0);
      object->SetCutDrawType(kCutDrawCut);
      object->UpdateBoundsFromPaths();
      colourJob.objects.push_back(object.get());
      objects.push_back(std::move(object));
    }
    Preset().MIRROR = mirror;
    TestEngraver driver;
    ASSERT_TRUE(driver.SendJob(cutter.GetSettings(), nullptr)) << driver.error;
    const std::string hpgl = VectorPart(driver.record->bytes);
    ASSERT_FALSE(hpgl.empty());

    // The design in device units; the stream's y axis points up, and a mirrored job is reflected
    // about the centre of the design's box.
    const double scale = 1016.0 / 96;
    OracleLines design;
    double minX = 1e18, maxX = -1e18, minY = 1e18, maxY = -1e18;
    for (const auto& shape : shapes) {
      design.emplace_back();
      for (const auto& [x, y] : shape) {
        design.back().push_back({x * scale, y * scale});
        minX = std::min(minX, x * scale), maxX = std::max(maxX, x * scale);
        minY = std::min(minY, y * scale), maxY = std::max(maxY, y * scale);
      }
      design.back().push_back(design.back().front());
    }
    for (auto& line : design) {
      for (auto& p : line) p = {mirror ? maxX - p.x : p.x - minX, maxY - p.y};
    }

    const std::string plot = dir.File("vector.plt");
    ASSERT_TRUE(kolt::test::WriteFileBytes(plot, "IN;" + hpgl));
    std::ostringstream width, height;
    width << (maxX - minX) / 40.0;  // hp2xx's picture in millimetres: one plotter unit per unit
    height << (maxY - minY) / 40.0;
    kolt::platform::ProcessResult result;
    ASSERT_TRUE(kolt::platform::RunProcess(
        {"/usr/bin/hp2xx", "-q", "-m", "hpgl", "-w", width.str(), "-h", height.str(), "-f", "-", plot},
        result));
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    const OracleLines drawn = ReadHp2xxLines(result.output);
    ASSERT_EQ(drawn.size(), shapes.size()) << result.output;
    double stray = 0, missed = 0;
    for (const auto& line : drawn) {
      for (const auto& p : line) stray = std::max(stray, OracleDistance(p, design));
    }
    for (const auto& line : design) {
      for (const auto& p : line) missed = std::max(missed, OracleDistance(p, drawn));
    }
    EXPECT_LE(stray, 1.0) << result.output;
    EXPECT_LE(missed, 1.0) << result.output;
  }
}

TDW_DevicePort OraclePortAt(const std::string& path) {
  TDW_DevicePort port;
  port.type = kPortSerial;
  port.port = 1;
  port.path = path.c_str();
  return port;
}

// A job with a raster block, a stroked square and the end move, through the serial transport on a
// pseudo-terminal: the same bytes as the job file.
TEST_F(VadavOracle, SerialTerminalCarriesTheFileBytes) {
  AddStrokedSquare(96, 96, 288, 288);
  AddFilledSquare(300, 96, 400, 196);
  TestEngraver toFile;
  CDW_FilePath path;
  path.SetPath(dir.File("job").c_str());
  toFile.SetOutputFile(&path);
  ASSERT_TRUE(toFile.SendJob(cutter.GetSettings(), nullptr)) << toFile.error;
  const std::string file = kolt::test::ReadFileBytes(dir.File("job.engrave"));
  ASSERT_FALSE(file.empty());

  kolt::test::PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  const TDW_DevicePort port = OraclePortAt(pty.SlavePath());
  TestEngraver toTerminal;
  toTerminal.port = &port;
  auto reader = std::async(std::launch::async, [&] { return pty.ReadMaster(file.size(), 10000); });
  EXPECT_TRUE(toTerminal.SendJob(cutter.GetSettings(), nullptr)) << toTerminal.error;
  const std::string wire = reader.get();
  EXPECT_EQ(wire.size(), file.size());
  EXPECT_TRUE(wire == file) << Visible(wire.substr(0, 200));
}

// The machine end goes away after the first kilobyte of a job far larger than the terminal's
// buffer: the send stops with a write error.
TEST_F(VadavOracle, TerminalClosedMidJobEndsWithAnError) {
  kolt::test::PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  const TDW_DevicePort port = OraclePortAt(pty.SlavePath());
  Preset().MARK_MODE = 2;
  auto source = std::make_unique<GreyRasterSource>();
  GreyRasterSource::Pass pass;
  pass.areaWidth = 12;
  pass.areaHeight = 12;
  pass.regions.push_back({0, 0, 4000, 40});
  pass.rows.assign(40, std::vector<std::uint8_t>(4000));
  for (auto& row : pass.rows) {
    for (size_t c = 0; c < row.size(); ++c) row[c] = static_cast<std::uint8_t>((c * 37) % 251);
  }
  source->passes.push_back(std::move(pass));
  TestEngraver driver;
  driver.port = &port;
  driver.rasterToUse = std::move(source);
  auto reader = std::async(std::launch::async, [&] {
    std::string first = pty.ReadMaster(1024, 10000);
    pty.CloseMaster();
    return first;
  });
  EXPECT_FALSE(driver.SendJob(cutter.GetSettings(), nullptr));
  EXPECT_EQ(driver.error, CDW_KoltDevice::kErrorWriteFailed);
  EXPECT_GE(reader.get().size(), 1024u);
}

}  // namespace
