// The cutter families whose settings and preset files the targets read, and a whole-file read of
// what a family wrote back.
#pragma once

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "cutting/models/CDW_KoltCutter_Qel.h"
#include "cutting/models/CDW_KoltCutter_QelVantor.h"
#include "engrave/models/CDW_KoltCutter_QelEngraver.h"

namespace kolt::fuzz {

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// 0 and 1: the two cutter families; anything else: the engraver family.
inline std::unique_ptr<CDW_KoltCutter> MakeCutterFamily(int which) {
  switch (which) {
    case 0:
      return std::make_unique<CDW_KoltCutter_Qel>();
    case 1:
      return std::make_unique<CDW_KoltCutter_QelVantor>();
    default:
      return std::make_unique<CDW_KoltCutter_QelEngraver>();
  }
}

}  // namespace kolt::fuzz
