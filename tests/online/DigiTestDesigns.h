// The design the digital-file tests write: a row of 8-point squares, 10 points
// apart, as the design bytes of a digital file.
#pragma once

#include <cstdint>
#include <vector>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "online/CDW_KoltDigiFile.h"

namespace kolt::test {

inline std::vector<std::uint8_t> SquaresDesignBytes(int squares) {
  CDW_KoltObjectGroup group;
  for (int i = 0; i < squares; ++i) {
    auto* shape = new CDW_KoltObjectShape();
    const double rect[4] = {10.0 * i, 0, 10.0 * i + 8, 8};
    shape->GetPathList()->AddRect(rect);
    group.AddChild(shape);
  }
  return CDW_KoltDigiFileWriter::DesignBytes(group);
}

}  // namespace kolt::test
