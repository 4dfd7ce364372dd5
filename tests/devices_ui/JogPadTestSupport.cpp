#include "tests/devices_ui/JogPadTestSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/ProcessSpawn.h"

namespace kolt::test::jog {

void JogFixture::SetUp() {
  InterfaceBundleFixture::SetUp();
  SetCurrentCutter(&cutter);
}

void JogFixture::TearDown() {
  SetCurrentCutter(nullptr);
  InterfaceBundleFixture::TearDown();
}

bool Hp2xxPenPosition(const std::string& moves, int expectX, int expectY, double& x, double& y,
                      std::string& why) {
  if (::access("/usr/bin/hp2xx", X_OK) != 0) {
    why = "hp2xx is not installed";
    return false;
  }
  // A line from where the moves leave the pen back to the origin, drawn one plotter unit per unit
  // (the picture in millimetres at 40 units each): its ends give the position.
  TempDir dir;
  const std::string plot = dir.File("jog.plt");
  if (!WriteFileBytes(plot, moves + "SP1;PD0,0;")) {
    why = "cannot write the plot";
    return false;
  }
  std::ostringstream width, height;
  width << std::abs(expectX) / 40.0;
  height << std::abs(expectY) / 40.0;
  kolt::platform::ProcessResult result;
  if (!kolt::platform::RunProcess(
          {"/usr/bin/hp2xx", "-q", "-m", "hpgl", "-w", width.str(), "-h", height.str(), "-f", "-", plot},
          result) ||
      result.exitStatus != 0) {
    why = "hp2xx failed: " + result.output;
    return false;
  }
  std::vector<std::pair<double, double>> ends;
  std::stringstream in(result.output);
  std::string command;
  while (std::getline(in, command, ';')) {
    double px = 0, py = 0;
    if ((command.rfind("PU", 0) == 0 || command.rfind("PD", 0) == 0) &&
        std::sscanf(command.c_str() + 2, "%lf,%lf", &px, &py) == 2)
      ends.emplace_back(px, py);
  }
  if (ends.size() != 2) {
    why = "no single line in: " + result.output;
    return false;
  }
  // hp2xx moves the picture's corner to its own origin; the line's far end is our origin.
  x = ends[0].first - ends[1].first;
  y = ends[0].second - ends[1].second;
  return true;
}

}  // namespace kolt::test::jog
