// A Qel driver on a recording transport for the jog pad and controller dialog tests, and hp2xx as
// an outside reader of the jog moves.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "devices/drivers/CDW_KoltDeviceQel.h"
#include "devices/drivers/CDW_KoltDeviceQelVantor.h"
#include "tests/devices/HpglParse.h"
#include "tests/support/InterfaceBundleFixture.h"

namespace kolt::test::jog {

using JogQel = RecordingDriver<CDW_KoltDeviceQel, &CDW_KoltDeviceQel::qelHolder>;
using JogVantor = RecordingDriver<CDW_KoltDeviceQelVantor, &CDW_KoltDeviceQelVantor::vantorHolder>;

// The Qt application and interface file, and `cutter` as the current model with the default jog
// steps (2, 10, 50, 300 and 1016 units).
class JogFixture : public InterfaceBundleFixture {
 protected:
  JobCutter cutter;
  void SetUp() override;
  void TearDown() override;
};

// Where hp2xx leaves the pen after the moves (HPGL without the end-of-jog text), relative to the
// origin, in plotter units; false when hp2xx is missing or drew nothing readable.
bool Hp2xxPenPosition(const std::string& moves, int expectX, int expectY, double& x, double& y,
                      std::string& why);

}  // namespace kolt::test::jog
