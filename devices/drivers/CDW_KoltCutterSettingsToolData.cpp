/*
 * Moves cutting values between one tool record and its material and blade presets, in both
 * directions. The Apply methods pull values from a preset and the Store methods push them back,
 * and in both the preset's present bits decide which optional fields take part, so an unmarked
 * field keeps its value on the receiving side. None of these four methods touches the record's
 * preset pointers, so linking a preset is a separate step through the setters. ForgetPreset cuts
 * that link and leaves the values already taken in place.
 */
#include "devices/drivers/CDW_KoltCutterSettingsToolData.h"

#include "devices/drivers/CDW_KoltBladePreset.h"
#include "devices/drivers/CDW_KoltCutMaterialPreset.h"
#include "devices/drivers/PresetFiles.h"

// Fields are listed by hand, so a new one must be added here or copies silently lack it. Leaving
// owner out keeps the target attached to its own settings. The presets themselves are shared, not
// duplicated.
void CDW_KoltCutterSettingsToolData::CopyFrom(const CDW_KoltCutterSettingsToolData& other) {
  if (&other == this) return;
  holderKind = other.holderKind;
  forceCutDraw = other.forceCutDraw;
  promptBladeOrPen = other.promptBladeOrPen;
  penOptionFlag = other.penOptionFlag;
  holderOffsetFlag = other.holderOffsetFlag;
  presetOptionFlag = other.presetOptionFlag;
  bladeOffset = other.bladeOffset;
  overcut = other.overcut;
  speed = other.speed;
  pressure = other.pressure;
  qualityIndex = other.qualityIndex;
  bladeOffsetIndex = other.bladeOffsetIndex;
  overcutIndex = other.overcutIndex;
  passes = other.passes;
  startDepth = other.startDepth;
  endDepth = other.endDepth;
  upSpeed = other.upSpeed;
  plungeSpeed = other.plungeSpeed;
  liftSpeed = other.liftSpeed;
  materialPreset = other.materialPreset;
  bladePreset = other.bladePreset;
}

void CDW_KoltCutterSettingsToolData::ApplyMaterialPreset(const CDW_KoltCutMaterialPreset* preset) {
  if (!preset) return;
  using M = CDW_KoltCutMaterialPreset;
  // The length and the index exclude each other. With both bits set, a length of 10 and an index
  // of 3, bladeOffset becomes 10 and bladeOffsetIndex keeps its earlier value.
  if (preset->Has(M::kHasOffset))
    bladeOffset = preset->bladeOffset;
  else if (preset->Has(M::kHasOffsetIndex))
    bladeOffsetIndex = preset->bladeOffsetIndex;
  if (preset->Has(M::kHasOvercut))
    overcut = preset->overcut;
  else if (preset->Has(M::kHasOvercutIndex))
    overcutIndex = preset->overcutIndex;
  // From here on each field stands alone: its own bit is tested, and a clear bit leaves the
  // record's value as it was.
  if (preset->Has(M::kHasPasses)) passes = preset->passes;
  if (preset->Has(M::kHasSpeed)) speed = preset->speed;
  if (preset->Has(M::kHasPressure)) pressure = preset->pressure;
  if (preset->Has(M::kHasQuality)) qualityIndex = preset->qualityIndex;
  if (preset->Has(M::kHasUpSpeed)) upSpeed = preset->upSpeed;
  if (preset->Has(M::kHasLiftSpeed)) liftSpeed = preset->liftSpeed;
  if (preset->Has(M::kHasPlungeSpeed)) plungeSpeed = preset->plungeSpeed;
  if (preset->Has(M::kHasStartDepth)) startDepth = preset->startDepth;
  if (preset->Has(M::kHasEndDepth)) endDepth = preset->endDepth;
}

void CDW_KoltCutterSettingsToolData::StoreToMaterialPreset(CDW_KoltCutMaterialPreset* preset) const {
  if (!preset) return;
  using M = CDW_KoltCutMaterialPreset;
  // The same length-before-index order as in ApplyMaterialPreset, so a value goes back to the
  // field it would be read from. Truncation loses the fraction: 10.7 is stored as 10, and applying
  // the preset again gives 10.
  if (preset->Has(M::kHasOffset))
    preset->bladeOffset = kolt_presets::TruncateToInt(bladeOffset);
  else if (preset->Has(M::kHasOffsetIndex))
    preset->bladeOffsetIndex = bladeOffsetIndex;
  if (preset->Has(M::kHasOvercut))
    preset->overcut = kolt_presets::TruncateToInt(overcut);
  else if (preset->Has(M::kHasOvercutIndex))
    preset->overcutIndex = overcutIndex;
  if (preset->Has(M::kHasPasses)) preset->passes = passes;
  if (preset->Has(M::kHasSpeed)) preset->speed = speed;
  if (preset->Has(M::kHasPressure)) preset->pressure = pressure;
  if (preset->Has(M::kHasQuality)) preset->qualityIndex = qualityIndex;
  if (preset->Has(M::kHasUpSpeed)) preset->upSpeed = upSpeed;
  if (preset->Has(M::kHasLiftSpeed)) preset->liftSpeed = liftSpeed;
  if (preset->Has(M::kHasPlungeSpeed)) preset->plungeSpeed = plungeSpeed;
  if (preset->Has(M::kHasStartDepth)) preset->startDepth = startDepth;
  if (preset->Has(M::kHasEndDepth)) preset->endDepth = endDepth;
}

void CDW_KoltCutterSettingsToolData::ApplyBladePreset(const CDW_KoltBladePreset* preset) {
  if (!preset) return;
  using B = CDW_KoltBladePreset;
  // A kind other than cut or draw leaves holderKind alone, so a record set to kHolderByJob stays
  // that way.
  if (preset->kind == B::kKindCut)
    holderKind = kHolderBlade;
  else if (preset->kind == B::kKindDraw)
    holderKind = kHolderPen;
  if (preset->Has(B::kHasOffset))
    bladeOffset = preset->bladeOffset;
  else if (preset->Has(B::kHasOffsetIndex))
    bladeOffsetIndex = preset->bladeOffsetIndex;
  if (preset->Has(B::kHasOvercut))
    overcut = preset->overcut;
  else if (preset->Has(B::kHasOvercutIndex))
    overcutIndex = preset->overcutIndex;
  // Assigned without a condition, unlike the fields above: a preset lacking this bit clears a flag
  // that was set before.
  presetOptionFlag = preset->Has(B::kOptionPreset);
}

void CDW_KoltCutterSettingsToolData::StoreToBladePreset(CDW_KoltBladePreset* preset) const {
  if (!preset) return;
  using B = CDW_KoltBladePreset;
  // kHolderByJob matches neither branch, so the preset keeps the kind it had.
  if (holderKind == kHolderBlade)
    preset->kind = B::kKindCut;
  else if (holderKind == kHolderPen)
    preset->kind = B::kKindDraw;
  if (preset->Has(B::kHasOffset))
    preset->bladeOffset = kolt_presets::TruncateToInt(bladeOffset);
  else if (preset->Has(B::kHasOffsetIndex))
    preset->bladeOffsetIndex = bladeOffsetIndex;
  if (preset->Has(B::kHasOvercut))
    preset->overcut = kolt_presets::TruncateToInt(overcut);
  else if (preset->Has(B::kHasOvercutIndex))
    preset->overcutIndex = overcutIndex;
}

void CDW_KoltCutterSettingsToolData::ForgetPreset(const CDW_KoltCutMaterialPreset* preset) {
  // Only the addresses are compared and the preset is never read through, so its contents do not
  // matter at this point.
  if (preset && materialPreset == preset) materialPreset = nullptr;
}

void CDW_KoltCutterSettingsToolData::ForgetPreset(const CDW_KoltBladePreset* preset) {
  // The blade counterpart works on its own pointer, so forgetting a blade preset leaves the
  // material link intact.
  if (preset && bladePreset == preset) bladePreset = nullptr;
}
