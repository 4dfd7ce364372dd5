// The record of one tool holder of a cutter model: what is in the holder, the blade offset and
// overcut (as device-unit lengths or as indices into the model's tables), speeds, pressure, passes,
// depths, and the material and blade presets the values last came from. It moves values between
// itself and the presets, taking or giving only the fields a preset marks present.
#pragma once

#include <cstdint>

class CDW_KoltBladePreset;
class CDW_KoltCutMaterialPreset;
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
  std::int32_t startDepth = 0;
  std::int32_t endDepth = 0;
  std::int32_t upSpeed = 0;
  std::int32_t plungeSpeed = 0;
  std::int32_t liftSpeed = 0;
  CDW_KoltCutterSettings* owner = nullptr;  // not owned
  // Borrowed from the owner's preset managers; the managers' deletion hooks clear them through
  // ForgetPreset so that the record never keeps a deleted preset.
  CDW_KoltCutMaterialPreset* materialPreset = nullptr;
  CDW_KoltBladePreset* bladePreset = nullptr;

  explicit CDW_KoltCutterSettingsToolData(CDW_KoltCutterSettings* settings = nullptr) : owner(settings) {}
  virtual ~CDW_KoltCutterSettingsToolData() = default;

  // Every field but owner (the preset pointers too).
  virtual void CopyFrom(const CDW_KoltCutterSettingsToolData& other);
  // The preset's present fields (a length wins over its index); null does nothing.
  virtual void ApplyMaterialPreset(const CDW_KoltCutMaterialPreset* preset);
  // The record's values into the fields the preset marks present, lengths truncated; the present
  // bits stay.
  virtual void StoreToMaterialPreset(CDW_KoltCutMaterialPreset* preset) const;
  virtual void ApplyBladePreset(const CDW_KoltBladePreset* preset);
  virtual void StoreToBladePreset(CDW_KoltBladePreset* preset) const;
  virtual CDW_KoltCutMaterialPreset* GetMaterialPreset() const { return materialPreset; }
  virtual void SetMaterialPreset(CDW_KoltCutMaterialPreset* preset) { materialPreset = preset; }
  virtual CDW_KoltBladePreset* GetBladePreset() const { return bladePreset; }
  virtual void SetBladePreset(CDW_KoltBladePreset* preset) { bladePreset = preset; }

  // Drops the pointer when it names the preset about to be deleted.
  void ForgetPreset(const CDW_KoltCutMaterialPreset* preset);
  void ForgetPreset(const CDW_KoltBladePreset* preset);
};
