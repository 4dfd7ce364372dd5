// Where a mat lands on the machine: the output orientation a cut of a document takes
// (GetDocumentOutputOrientation), then the cutter model's design-to-device mapping, over the mats
// and orientations the cut tests use. A mat lies in the design as the canvas lays it out: the
// stored width across on a vertical mat, down on a horizontal one.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "devices/drivers/CDW_KoltCutterModel.h"
#include "document/TDW_KoltDocument.h"

namespace kolt::test {

struct MatCase {
  double width, height;  // as the document stores them, inches
};
// Square, portrait and long mats of the mat menu, and a mat stored wider than tall.
inline constexpr MatCase kMatCases[] = {{12, 12}, {8.5, 11}, {12, 24}, {18.032, 12.008}};

struct DevicePoint {
  double x, y;
};

// The design point (inches) on the machine, in device units, for the document as the cut sets the
// orientation for the maker code.
inline DevicePoint MatPointOnMachine(CDW_KoltCutter& cutter, const TDW_KoltDocument& document,
                                     std::int32_t makerCode, double x, double y) {
  SetRegMarkAlignment(0, 0, 1, 1, 0, 0, 0);
  double angle = 0, width = 0, height = 0;
  GetDocumentOutputOrientation(document, makerCode, angle, width, height);
  SetOutputOrientation(angle, width, height);
  DevicePoint p{0, 0};
  cutter.MapDesignToDevice(x * 96, y * 96, &p.x, &p.y);
  cutter.AdjustDevicePoint(&p.x, &p.y);
  return p;
}

// The mat's extents along the design's axes, as the canvas lays it out.
inline std::pair<double, double> MatInTheDesign(const MatCase& mat, std::int32_t orientation) {
  return orientation == 1 ? std::pair{mat.width, mat.height} : std::pair{mat.height, mat.width};
}

// Every corner of the mat lands on a corner of the machine's area, which starts at device (0, 0)
// and has the mat's sides: nothing of the mat falls below 0 or beyond its far edges. The machine
// takes the mat along its stored height (its x runs along it) unless alongWidth.
inline void ExpectMatOnMachine(CDW_KoltCutter& cutter, std::int32_t makerCode, const MatCase& mat,
                               std::int32_t orientation, bool alongWidth, double units) {
  SCOPED_TRACE(testing::Message() << "maker " << makerCode << ", mat " << mat.width << " x " << mat.height
                                  << (orientation == 1 ? " vertical" : " horizontal"));
  TDW_KoltDocument document;
  ASSERT_TRUE(document.SetMatSize(mat.width, mat.height));
  document.SetMatOrientation(orientation, false);
  const auto [across, down] = MatInTheDesign(mat, orientation);
  const double sideX = (alongWidth ? mat.width : mat.height) * units;
  const double sideY = (alongWidth ? mat.height : mat.width) * units;
  std::vector<std::pair<double, double>> landed, corners;
  for (const double x : {0.0, across})
    for (const double y : {0.0, down}) {
      const DevicePoint p = MatPointOnMachine(cutter, document, makerCode, x, y);
      landed.emplace_back(p.x, p.y);
    }
  for (const double x : {0.0, sideX})
    for (const double y : {0.0, sideY}) corners.emplace_back(x, y);
  // Rounded to a thousandth of a unit, so that a corner compares whatever the sums' last bits.
  auto rounded = [](std::vector<std::pair<double, double>> points) {
    for (auto& [x, y] : points) x = std::round(x * 1000) / 1000, y = std::round(y * 1000) / 1000;
    std::sort(points.begin(), points.end());
    return points;
  };
  EXPECT_EQ(rounded(landed), rounded(corners));
  const DevicePoint centre = MatPointOnMachine(cutter, document, makerCode, across / 2, down / 2);
  EXPECT_NEAR(centre.x, sideX / 2, 1e-6);
  EXPECT_NEAR(centre.y, sideY / 2, 1e-6);
}

// A design turned with the mat (Device > Orientation, answered so that the design turns: a point
// (x, y) of the vertical mat lies at (y, W - x) on the horizontal one) is cut where it was.
inline void ExpectTurnedDesignCutInPlace(CDW_KoltCutter& cutter, std::int32_t makerCode, const MatCase& mat) {
  SCOPED_TRACE(testing::Message() << "maker " << makerCode << ", mat " << mat.width << " x " << mat.height);
  TDW_KoltDocument vertical, horizontal;
  ASSERT_TRUE(vertical.SetMatSize(mat.width, mat.height));
  ASSERT_TRUE(horizontal.SetMatSize(mat.width, mat.height));
  vertical.SetMatOrientation(1, false);
  horizontal.SetMatOrientation(0, false);
  const double points[][2] = {{0, 0}, {mat.width, 0}, {1.25, mat.height - 0.5}, {mat.width / 3, mat.height / 2}};
  for (const auto& p : points) {
    const DevicePoint before = MatPointOnMachine(cutter, vertical, makerCode, p[0], p[1]);
    const DevicePoint after = MatPointOnMachine(cutter, horizontal, makerCode, p[1], mat.width - p[0]);
    EXPECT_NEAR(after.x, before.x, 1e-6) << "design point " << p[0] << ", " << p[1];
    EXPECT_NEAR(after.y, before.y, 1e-6) << "design point " << p[0] << ", " << p[1];
  }
}

}  // namespace kolt::test
