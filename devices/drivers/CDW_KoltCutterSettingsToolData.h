// The record of one tool holder of a cutter model, as far as the drivers read it: what is in the
// holder, the blade offset and overcut (device units), speed, pressure and passes. The cutter
// settings subsystem completes it (preset transfer, copying).
#pragma once

#include <cstdint>

class CDW_KoltCutterSettings;

class CDW_KoltCutterSettingsToolData {
 public:
  enum : std::int32_t { kHolderBlade = 0, kHolderPen = 1, kHolderByJob = 2 };

  std::int32_t holderKind = kHolderBlade;
  bool forceCutDraw = false;
  bool promptBladeOrPen = false;  // the holder kind comes from the job, as for kHolderByJob
  bool penOptionFlag = true;
  bool holderOffsetFlag = false;  // the settings' second-holder offset applies to the origin
  bool presetOptionFlag = false;
  double bladeOffset = 0;  // device units
  double overcut = 0;      // device units
  std::int32_t speed = 0;
  std::int32_t pressure = 0;
  std::int32_t qualityIndex = 0;
  std::int32_t bladeOffsetIndex = 0;
  std::int32_t overcutIndex = 0;
  std::int32_t passes = 1;
  CDW_KoltCutterSettings* owner = nullptr;  // not owned

  explicit CDW_KoltCutterSettingsToolData(CDW_KoltCutterSettings* settings = nullptr) : owner(settings) {}
  virtual ~CDW_KoltCutterSettingsToolData() = default;
};
