/*
 * Keeps the settings of one cutter model: it resets them by group, converts lengths between device
 * units and inches or millimetres, holds them in range, and builds the names and lists shown for
 * tools and presets. Tool values are reached through the virtual GetTool, so a subclass with
 * several tool records can reuse the code here unchanged. Presets live in managers that may delete
 * them at any time; hooks installed by the constructor make the tool records let go of such a
 * preset first. SaveState and RestoreState bracket a temporary change of the tool values, and
 * LoadMaterialPresets also ends such a bracket.
 */
#include "devices/drivers/CDW_KoltCutterSettings.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "base/CDW_FilePath.h"
#include "devices/drivers/PresetFiles.h"

namespace {

constexpr double kMmPerInch = 25.4;
// "Tool %d": an item of the tool list.
constexpr int kToolItemText = 1179;

// A resolution that conversions may divide by: a damaged value falls back to the default.
double UsableUnits(std::int32_t value) { return value > 0 ? value : 1016; }

// Goes through inches, because the resolution is per inch. At 1016 units per inch, 10 mm becomes
// 10 / 25.4 * 1016 = 400 units. The result stays fractional; callers that need whole units round
// or truncate it themselves.
double ToDevice(double value, int unit, std::int32_t units) {
  if (unit == 0) return value * UsableUnits(units);
  if (unit == 1) return value / kMmPerInch * UsableUnits(units);
  return value;
}

// Inverse of ToDevice with the same fallback resolution, so 12 units at 1016 per inch give 12 /
// 1016 * 25.4 = 0.3 mm.
double FromDevice(double value, int unit, std::int32_t units) {
  if (unit == 0) return value / UsableUnits(units);
  if (unit == 1) return value / UsableUnits(units) * kMmPerInch;
  return value;
}

// value + 0.5 truncated toward zero; false for NaN or a result outside int32.
bool RoundHalfUpTruncated(double value, std::int32_t* out) {
  // 101.6 becomes 102.1 and then 102, while -2.6 becomes -2.1 and then -2.
  const double shifted = std::trunc(value + 0.5);
  // The range is checked before the cast because converting a double outside int32 to an integer
  // is undefined in C++.
  if (!std::isfinite(shifted) || shifted < std::numeric_limits<std::int32_t>::min() ||
      shifted > std::numeric_limits<std::int32_t>::max()) {
    return false;
  }
  *out = static_cast<std::int32_t>(shifted);
  return true;
}

}  // namespace

CDW_FilePath JoinPresetPath(const CDW_FilePath& folder, const CDW_String& name) {
  std::string text = folder.GetPosixText();
  // An empty folder gets no separator, so the result is the bare relative name and not a path at
  // the file system root.
  if (!text.empty() && text.back() != '/') text += '/';
  text += name.c_str();
  return CDW_FilePath(text.c_str());
}

// Takes deep copies, so later edits of the live tools do not reach the saved values. Records from
// an earlier capture are dropped first, even when settings is null.
bool CDW_KoltCutterSettings::SAVE_STATE::Capture(CDW_KoltCutterSettings* settings) {
  tools.clear();
  if (settings == nullptr) return false;
  for (int index = 0; index < settings->toolCount; ++index) {
    auto record = std::make_unique<CDW_KoltCutterSettingsToolData>(settings);
    if (CDW_KoltCutterSettingsToolData* current = settings->GetTool(index)) {
      record->CopyFrom(*current);
      tools.push_back(std::move(record));
    }
  }
  return true;
}

// Pairs saved records with tools by index. Tools beyond the saved count keep their present values,
// and an index for which GetTool gives null is skipped.
void CDW_KoltCutterSettings::SAVE_STATE::Restore(CDW_KoltCutterSettings* settings) {
  if (settings == nullptr) return;
  for (std::size_t index = 0; index < tools.size(); ++index) {
    if (CDW_KoltCutterSettingsToolData* current = settings->GetTool(static_cast<int>(index))) {
      current->CopyFrom(*tools[index]);
    }
  }
}

// Virtual calls made during construction do not reach a subclass, so Init and SetPresetFileNames
// are named with their class to show that the base versions run. A subclass with its own defaults
// or file names has to apply them in its own constructor. The model name is set first because the
// preset file names are built from it.
CDW_KoltCutterSettings::CDW_KoltCutterSettings(CDW_KoltCutter* ownerCutter, const char* name)
    : owner(ownerCutter) {
  modelName.Set(name != nullptr ? name : "");
  InstallPresetDeletedHooks();
  CDW_KoltCutterSettings::Init(kAllGroups);
  CDW_KoltCutterSettings::SetPresetFileNames(modelName.c_str());
}

CDW_KoltCutterSettings::~CDW_KoltCutterSettings() {
  // saveState is declared before the tool record and the preset managers, and members are
  // destroyed in reverse order. Without this reset the saved copies would outlive the managers
  // whose presets they may refer to.
  saveState.reset();
  // The managers outlive nothing that the hooks reach, but they must not call back while the
  // tool records are being torn down.
  bladePresets.SetPresetDeletedHook(nullptr);
  materialPresets.SetPresetDeletedHook(nullptr);
}

// The hooks capture this, which holds because the class cannot be copied and the destructor
// removes them. GetTool and toolCount are read when a preset is deleted, not when the hook is
// installed, so tools added later by a subclass are covered too.
void CDW_KoltCutterSettings::InstallPresetDeletedHooks() {
  // Every tool record (the embedded one, each tool a subclass hands out and each saved copy)
  // drops a preset that its manager is about to delete.
  auto forget = [this](const auto* preset) {
    // The embedded record is handled on its own because a subclass's GetTool may hand out other
    // records. With the base GetTool it is visited again in the loop, so ForgetPreset must bear
    // repeated calls for one preset.
    tool.ForgetPreset(preset);
    for (int index = 0; index < toolCount; ++index) {
      if (CDW_KoltCutterSettingsToolData* record = GetTool(index)) record->ForgetPreset(preset);
    }
    if (saveState) {
      for (const auto& record : saveState->tools) record->ForgetPreset(preset);
    }
  };
  bladePresets.SetPresetDeletedHook([forget](const CDW_KoltBladePreset* preset) { forget(preset); });
  materialPresets.SetPresetDeletedHook([forget](const CDW_KoltCutMaterialPreset* preset) { forget(preset); });
}

// Each bit of groups resets one set of fields, but the fields ahead of the first test are reset on
// every call, even for 0. kDefaultsButtonGroups (0x3486F), for example, restores resolution,
// compensation and jog steps, yet leaves out 0x10, 0x80, 0x100 and 0x1000, so the laser offset,
// connection, port records and after-cut choices survive it.
void CDW_KoltCutterSettings::Init(std::uint32_t groups) {
  referenceLaserOffsetY = 0;
  referenceLaserOffsetX = 0;
  overcutStyle = 0;
  tool.bladeOffsetIndex = 0;
  tool.qualityIndex = 0;
  tool.overcutIndex = 0;
  // Offers only USB. A subclass with more connection types has to set its mask after calling this
  // Init, or the assignment here overwrites it.
  portTypeMask = 1;
  if (groups & 0x1) unitsPerInch = unitsPerInchX = unitsPerInchY = 1016;
  if (groups & 0x2) ResetCompensation();
  if (groups & 0x4) printCutMarkMode = 1;
  if (groups & 0x8) originOffsetX = originOffsetY = 0;
  if (groups & 0x10) laserOffsetX = laserOffsetY = 0;
  if (groups & 0x20) scoringPressure = 5;
  if (groups & 0x40) previewSpeed = 5;
  if (groups & 0x80) {
    ResetSerialLine();
    currentPortType = kPortUsb;
  }
  // (1 << 9) - 1 is 0x1FF, one bit for each of the nine port types.
  if (groups & 0x100) ResetPortRecords((1u << kPortTypeCount) - 1);
  if (groups & 0x200) cutMode = 0;
  if (groups & 0x400) {
    tool.holderKind = CDW_KoltCutterSettingsToolData::kHolderBlade;
    tool.forceCutDraw = false;
    tool.holderOffsetFlag = false;
  }
  if (groups & 0x800) curveResolution = 1;
  if (groups & 0x1000) {
    tool.passes = 1;
    useSoftwareSpeedForce = false;
    afterCut = 0;
    afterCutAdvance = 1.0;
    cutSelectionOnly = mirrorHorizontal = mirrorVertical = false;
  }
  if (groups & 0x2000) commandLanguage = 0;
  if (groups & 0x4000) commSpeed = 2;
  if (groups & 0x8000) useSimpleSpeedForce = false;
  if (groups & 0x10000) {
    static constexpr std::int32_t kJogSteps[5] = {2, 10, 50, 300, 1016};
    for (int level = 0; level < 5; ++level) jogSteps[level] = kJogSteps[level];
  }
  if (groups & 0x20000) {
    useMoveSpeed = false;
    moveSpeed = 5;
  }
}

// The two tool lengths are in device units: at 1016 units per inch, 12 is 0.3 mm of blade offset
// and 40 is 1 mm of overcut. At another resolution the same numbers stand for other lengths.
void CDW_KoltCutterSettings::ResetCompensation() {
  compensationBladeWidth = 28;
  compensationMinAngle = 33;
  tool.bladeOffset = 12.0;
  tool.overcut = 40.0;
}

void CDW_KoltCutterSettings::ResetSerialLine() {
  connection.flowControl = TDW_ConnectionSettings::kFlowXonXoff;
  connection.baudRate = 9600;
  connection.parity = TDW_ConnectionSettings::kParityNone;
  connection.dataBits = 8;
  connection.stopBits = TDW_ConnectionSettings::kStopBitsOne;
  // 17 and 19 are the ASCII control codes DC1 and DC3, the usual XON and XOFF characters, and they
  // go with the software flow control chosen above.
  connection.xonChar = 17;
  connection.xoffChar = 19;
}

void CDW_KoltCutterSettings::ResetPortRecords(std::uint32_t typeMask) {
  for (int type = 0; type < kPortTypeCount; ++type) {
    // Each record is reset to the type of its own slot, which keeps the array index and the
    // record's type in step.
    if (typeMask & (1u << type)) ports[type].Reset(type);
  }
}

// Unlike the constructor, this calls SetPresetFileNames virtually, so a subclass's naming takes
// effect. Preset files loaded or saved afterwards use the new names.
void CDW_KoltCutterSettings::SetModelName(const char* name) {
  modelName.Set(name != nullptr ? name : "");
  SetPresetFileNames(modelName.c_str());
}

double CDW_KoltCutterSettings::ToDeviceX(double value, int unit) { return ToDevice(value, unit, unitsPerInchX); }
double CDW_KoltCutterSettings::ToDeviceY(double value, int unit) { return ToDevice(value, unit, unitsPerInchY); }
double CDW_KoltCutterSettings::FromDeviceX(double value, int unit) { return FromDevice(value, unit, unitsPerInchX); }
double CDW_KoltCutterSettings::FromDeviceY(double value, int unit) { return FromDevice(value, unit, unitsPerInchY); }

// Blade offset and overcut have no direction of their own, so the setters and getters for both
// convert with the X resolution. Reading with one axis and writing with the other would change the
// value when the two resolutions differ.
double CDW_KoltCutterSettings::GetBladeOffsetMm(int toolIndex) {
  return FromDeviceX(GetTool(toolIndex)->bladeOffset, 1);
}

// The base has no table of blade offsets, so each index means 0 mm. A model whose presets carry an
// offset index overrides this to give the labels a real length.
double CDW_KoltCutterSettings::BladeOffsetIndexToMm(int index) {
  (void)index;
  return 0;
}

void CDW_KoltCutterSettings::SetBladeOffsetMm(double mm, int toolIndex) {
  GetTool(toolIndex)->bladeOffset = ToDeviceX(mm, 1);
}

double CDW_KoltCutterSettings::GetOvercutMm(int toolIndex) { return FromDeviceX(GetTool(toolIndex)->overcut, 1); }

double CDW_KoltCutterSettings::OvercutIndexToMm(int index) {
  (void)index;
  return 0;
}

void CDW_KoltCutterSettings::SetOvercutMm(double mm, int toolIndex) { GetTool(toolIndex)->overcut = ToDeviceX(mm, 1); }

int CDW_KoltCutterSettings::GetOvercutDevice(int toolIndex) {
  const double overcut = GetTool(toolIndex)->overcut;
  // The comparisons are negated so that NaN, which fails both, also ends in 0. Past this test the
  // cast is within range; 40.9 gives 40.
  if (!(overcut > std::numeric_limits<int>::min()) || !(overcut < std::numeric_limits<int>::max())) return 0;
  return static_cast<int>(std::trunc(overcut));
}

bool CDW_KoltCutterSettings::HasOvercut(int toolIndex) { return GetTool(toolIndex)->overcut > 0; }

// Either pointer may be null when the caller wants one axis only.
void CDW_KoltCutterSettings::GetOriginOffset(double* outX, double* outY, int unit) {
  if (outX != nullptr) *outX = FromDeviceX(originOffsetX, unit);
  if (outY != nullptr) *outY = FromDeviceY(originOffsetY, unit);
}

bool CDW_KoltCutterSettings::SetOriginOffset(double x, double y, int unit) {
  std::int32_t newX = 0, newY = 0;
  // Both axes are converted into locals before a field is written, so a refused Y cannot leave a
  // new X beside the old Y. At 1016 units per inch, 0.1 inch is 101.6 units and is stored as 102.
  if (!RoundHalfUpTruncated(ToDeviceX(x, unit), &newX) || !RoundHalfUpTruncated(ToDeviceY(y, unit), &newY)) {
    return false;
  }
  originOffsetX = newX;
  originOffsetY = newY;
  return true;
}

void CDW_KoltCutterSettings::GetQualityText(int toolIndex, CDW_String& out) {
  QualityIndexToText(GetTool(toolIndex)->qualityIndex, out);
}

void CDW_KoltCutterSettings::QualityIndexToText(int index, CDW_String& out) { out.SetInt(index); }

// For the key "K1" the names are Blade_K1.xml and Cut_K1.xml. Null counts as an empty key.
void CDW_KoltCutterSettings::SetPresetFileNames(const char* modelKey) {
  const char* key = modelKey != nullptr ? modelKey : "";
  bladePresetFileName.Format("Blade_%s.xml", key);
  materialPresetFileName.Format("Cut_%s.xml", key);
}

bool CDW_KoltCutterSettings::SetResolution(int unitsPerInchValue) {
  if (unitsPerInchValue <= 0) return false;
  // Sets both axes alike and does not rescale lengths already stored: a blade offset of 12 units
  // reads as 0.3 mm at 1016 units per inch and as 0.6 mm at 508.
  unitsPerInch = unitsPerInchX = unitsPerInchY = unitsPerInchValue;
  return true;
}

void CDW_KoltCutterSettings::SetCurrentPort(const TDW_DevicePort* port) {
  // A type outside the table falls back to USB, which keeps the index within ports.
  // GetCurrentPortRecord applies the same rule, so both work on the same record.
  const int type = currentPortType >= 0 && currentPortType < kPortTypeCount ? currentPortType : kPortUsb;
  TDW_DevicePort& record = ports[type];
  if (port == nullptr) {
    record.Reset(record.type);
    return;
  }
  record.type = port->type;
  record.port = port->port;
  record.path = port->path;
  record.name = port->name;
}

// An index outside 0..toolCount-1 is refused and the current tool stays as it was.
bool CDW_KoltCutterSettings::SelectTool(int index) {
  if (index < 0 || index >= toolCount) return false;
  currentTool = index;
  return true;
}

CDW_KoltCutterSettingsToolData* CDW_KoltCutterSettings::GetTool(int index) {
  (void)index;
  return &tool;
}

CDW_KoltBladePreset* CDW_KoltCutterSettings::GetSelectedBladePreset(int* outPosition) {
  CDW_KoltBladePresetManager* manager = GetBladePresetManager();
  return manager != nullptr ? manager->GetSelected(outPosition) : nullptr;
}

// The order is the standard presets, then the one custom entry, then the user presets. With 3
// standard presets the custom entry is item 3 and the first user preset item 4, so code that maps
// an item back to a preset depends on this order.
void CDW_KoltCutterSettings::FillMaterialPresetList(std::vector<std::string>& list) {
  list.clear();
  CDW_KoltCutMaterialPresetManager* manager = GetMaterialPresetManager();
  if (manager == nullptr) return;
  for (int index = 0; index < manager->GetStandardCount(); ++index) list.push_back(manager->GetStandardAt(index)->name);
  list.push_back(manager->GetCustom(nullptr)->name);
  for (int index = 0; index < manager->GetUserCount(); ++index) list.push_back(manager->GetUserAt(index)->name);
}

namespace {

// "%s (%.2f mm, %.2f mm)", "%s (%.2f mm)" or the name alone, in a 128-byte label.
std::string BladePresetLabel(CDW_KoltCutterSettings& settings, const CDW_KoltBladePreset& preset) {
  if (!settings.showBladeValues) return preset.name;
  double values[2] = {0, 0};
  int count = 0;
  // A stored length takes precedence over a table index, and the overcut is looked up only in the
  // same form as the offset. At 1016 units per inch, offset 12 and overcut 40 give "Blade (0.30
  // mm, 1.00 mm)"; without the overcut flag the label ends after the first value.
  if (preset.Has(CDW_KoltBladePreset::kHasOffset)) {
    values[count++] = settings.FromDeviceX(preset.bladeOffset, 1);
    if (preset.Has(CDW_KoltBladePreset::kHasOvercut)) values[count++] = settings.FromDeviceX(preset.overcut, 1);
  } else if (preset.Has(CDW_KoltBladePreset::kHasOffsetIndex)) {
    values[count++] = settings.BladeOffsetIndexToMm(preset.bladeOffsetIndex);
    if (preset.Has(CDW_KoltBladePreset::kHasOvercutIndex)) {
      values[count++] = settings.OvercutIndexToMm(preset.overcutIndex);
    }
  }
  if (count == 0) return preset.name;
  char label[128];
  if (count == 2) {
    std::snprintf(label, sizeof label, "%s (%.2f mm, %.2f mm)", preset.name.c_str(), values[0], values[1]);
  } else {
    // snprintf limits the label to 127 characters and the terminator, so a very long name is cut
    // instead of overrunning the buffer.
    std::snprintf(label, sizeof label, "%s (%.2f mm)", preset.name.c_str(), values[0]);
  }
  return label;
}

}  // namespace

void CDW_KoltCutterSettings::FillToolList(std::vector<std::string>& list) {
  list.clear();
  // The localized "Tool %d" with the 1-based holder number put in place of its "%d"; the text is
  // never used as a format.
  std::string pattern = CDW_String(kToolItemText).GetText();
  // A translation without the placeholder is replaced as a whole; otherwise find would give npos
  // and the substr calls below would have no valid position.
  if (pattern.find("%d") == std::string::npos) pattern = "Tool %d";
  const std::size_t at = pattern.find("%d");
  for (int i = 0; i < toolCount; ++i)
    list.push_back(pattern.substr(0, at) + std::to_string(i + 1) + pattern.substr(at + 2));
}

void CDW_KoltCutterSettings::FillBladePresetList(std::vector<std::string>& list) {
  list.clear();
  CDW_KoltBladePresetManager* manager = GetBladePresetManager();
  if (manager == nullptr) return;
  for (int index = 0; index < manager->GetStandardCount(); ++index) {
    list.push_back(BladePresetLabel(*this, *manager->GetStandardAt(index)));
  }
  // Without this flag the list holds the standard presets alone. The custom entry shows only its
  // name, since its values are not part of the label.
  if (!listCustomAndUserBladePresets) return;
  list.push_back(manager->GetCustomCut()->name);
  for (int index = 0; index < manager->GetUserCount(); ++index) {
    list.push_back(BladePresetLabel(*this, *manager->GetUserAt(index)));
  }
}

void CDW_KoltCutterSettings::AddDefaultBladePresets() {
  CDW_KoltCutterSettingsToolData* current = GetTool(0);
  // Preset lengths are whole device units while the tool keeps doubles. NaN and values at or
  // beyond the int32 limits become 0, because casting them would be undefined.
  auto truncated = [](double value) {
    if (!(value > std::numeric_limits<std::int32_t>::min()) || !(value < std::numeric_limits<std::int32_t>::max())) {
      return std::int32_t{0};
    }
    return static_cast<std::int32_t>(std::trunc(value));
  };
  auto blade = std::make_unique<CDW_KoltBladePreset>("Blade", truncated(current->bladeOffset), 0,
                                                     CDW_KoltBladePreset::kHasOffset, CDW_KoltBladePreset::kKindCut);
  // The overcut value is carried but not marked present.
  blade->overcut = truncated(current->overcut);
  // release() gives up ownership here, so the manager is the one that holds the preset from now
  // on.
  bladePresets.AddStandard(blade.release(), true);
  bladePresets.AddStandard(new CDW_KoltBladePreset("Pen", 0, 0,
                                                   CDW_KoltBladePreset::kHasOffset | CDW_KoltBladePreset::kHasOvercut,
                                                   CDW_KoltBladePreset::kKindDraw),
                           false);
}

bool CDW_KoltCutterSettings::LoadBladePresets(const CDW_FilePath& folder) {
  CDW_KoltBladePresetManager* manager = GetBladePresetManager();
  if (manager == nullptr) return false;
  // The defaults are added before the file is read. The result of Load is not passed on, so true
  // means only that a manager was there, not that a file was found.
  AddDefaultBladePresets();
  manager->Load(JoinPresetPath(folder, bladePresetFileName), false);
  return true;
}

bool CDW_KoltCutterSettings::SaveBladePresets(const CDW_FilePath& folder) {
  CDW_KoltBladePresetManager* manager = GetBladePresetManager();
  if (manager == nullptr) return false;
  return manager->Save(JoinPresetPath(folder, bladePresetFileName), false);
}

bool CDW_KoltCutterSettings::LoadMaterialPresets(const CDW_FilePath& folder) {
  AddDefaultMaterialPresets();
  materialPresets.Load(JoinPresetPath(folder, materialPresetFileName), false);
  materialPresets.FilterByToolKind(0);
  // Comes last, so that tool values saved by an earlier SaveState win over whatever loading and
  // filtering did to the tools. Without a saved state it does nothing.
  RestoreState();
  return true;
}

bool CDW_KoltCutterSettings::SaveMaterialPresets(const CDW_FilePath& folder) {
  return materialPresets.Save(JoinPresetPath(folder, materialPresetFileName), false);
}

// Replaces any earlier state, so saves do not nest. NewSaveState is virtual, which lets a subclass
// keep more than the tool records.
bool CDW_KoltCutterSettings::SaveState() {
  saveState.reset();
  saveState = NewSaveState();
  return saveState->Capture(this);
}

// Uses the state up: a second call without a new SaveState changes nothing.
void CDW_KoltCutterSettings::RestoreState() {
  if (!saveState) return;
  saveState->Restore(this);
  saveState.reset();
}

void CDW_KoltCutterSettings::GetAccelerationText(int toolIndex, CDW_String& out) {
  (void)toolIndex;
  out.Set("");
}

void CDW_KoltCutterSettings::GetToolOffsetText(int toolIndex, CDW_String& out) {
  (void)toolIndex;
  out.Set("");
}

void CDW_KoltCutterSettings::GetExtraCommandText(int toolIndex, CDW_String& out) {
  (void)toolIndex;
  out.Set("");
}

// A finer setting gives a smaller number: low is 50, normal 35, and high or an unknown value 20.
int CDW_KoltCutterSettings::GetCurveResolutionValue() {
  switch (curveResolution) {
    case 0: return 50;
    case 1: return 35;
    default: return 20;
  }
}

// A slower setting gives a larger number, here and in GetCommSpeedValueSmall; an unknown setting
// counts as fast in both.
int CDW_KoltCutterSettings::GetCommSpeedValueLarge() {
  switch (commSpeed) {
    case 0: return 1000;
    case 1: return 750;
    default: return 500;
  }
}

int CDW_KoltCutterSettings::GetCommSpeedValueSmall() {
  switch (commSpeed) {
    case 0: return 60;
    case 1: return 30;
    default: return 20;
  }
}

const TDW_DevicePort* CDW_KoltCutterSettings::GetCurrentPortRecord() const {
  const int type = currentPortType >= 0 && currentPortType < kPortTypeCount ? currentPortType : kPortUsb;
  return &ports[type];
}

// Runs after values were read from outside, so that later code can rely on the limits. Choices
// stored as words are not handled here, because their loader accepts known words only.
void CDW_KoltCutterSettings::KeepValuesInRange() {
  using kolt_presets::Clamp;
  using kolt_presets::kMaxIndex;
  using kolt_presets::kMaxLength;
  using kolt_presets::kMaxSpeedOrForce;
  auto keepLength = [](double& value) {
    if (!(value >= 0)) value = 0;  // NaN too
    if (value > kMaxLength) value = kMaxLength;
  };
  // Tested before Clamp, which would turn 0 or a negative resolution into 1 unit per inch instead
  // of the default 1016.
  if (unitsPerInchX <= 0) unitsPerInchX = 1016;
  if (unitsPerInchY <= 0) unitsPerInchY = 1016;
  unitsPerInchX = Clamp(unitsPerInchX, 1, kMaxLength);
  unitsPerInchY = Clamp(unitsPerInchY, 1, kMaxLength);
  laserOffsetX = Clamp(laserOffsetX, -kMaxLength, kMaxLength);
  laserOffsetY = Clamp(laserOffsetY, -kMaxLength, kMaxLength);
  compensationBladeWidth = Clamp(compensationBladeWidth, 0, 40);
  compensationMinAngle = Clamp(compensationMinAngle, 0, 180);
  originOffsetX = Clamp(originOffsetX, -5000, 5000);
  originOffsetY = Clamp(originOffsetY, -5000, 5000);
  rotaryToolOffsetX = Clamp(rotaryToolOffsetX, -kMaxLength, kMaxLength);
  rotaryToolOffsetY = Clamp(rotaryToolOffsetY, -kMaxLength, kMaxLength);
  toolSurfaceHeight = Clamp(toolSurfaceHeight, 0, kMaxLength);
  // The negated test also turns NaN into 0; plain comparisons would let it through both limits.
  if (!(afterCutAdvance >= 0)) afterCutAdvance = 0;
  if (afterCutAdvance > 1000) afterCutAdvance = 1000;  // inches
  printCutMarkMode = Clamp(printCutMarkMode, 0, kMaxIndex);
  scoringPressure = Clamp(scoringPressure, 0, kMaxSpeedOrForce);
  previewSpeed = Clamp(previewSpeed, 0, kMaxSpeedOrForce);
  moveSpeed = Clamp(moveSpeed, 0, kMaxSpeedOrForce);
  // The minimum is 1, so no jog level can end up without movement or with its direction reversed.
  for (std::int32_t& step : jogSteps) step = Clamp(step, 1, kMaxLength);
  for (int index = 0; index < toolCount; ++index) {
    CDW_KoltCutterSettingsToolData* record = GetTool(index);
    if (record == nullptr) continue;
    keepLength(record->bladeOffset);
    keepLength(record->overcut);
    record->bladeOffsetIndex = Clamp(record->bladeOffsetIndex, 0, kMaxIndex);
    record->overcutIndex = Clamp(record->overcutIndex, 0, kMaxIndex);
    record->qualityIndex = Clamp(record->qualityIndex, 0, kMaxIndex);
    record->speed = Clamp(record->speed, 0, kMaxSpeedOrForce);
    record->upSpeed = Clamp(record->upSpeed, 0, kMaxSpeedOrForce);
    record->pressure = Clamp(record->pressure, 0, kMaxSpeedOrForce);
    record->passes = Clamp(record->passes, kolt_presets::kMinPasses, kolt_presets::kMaxPasses);
    record->startDepth = Clamp(record->startDepth, -kMaxLength, kMaxLength);
    record->endDepth = Clamp(record->endDepth, -kMaxLength, kMaxLength);
    record->plungeSpeed = Clamp(record->plungeSpeed, 0, kMaxSpeedOrForce);
    record->liftSpeed = Clamp(record->liftSpeed, 0, kMaxSpeedOrForce);
  }
}
