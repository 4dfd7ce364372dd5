// The per-model preference keys of CDW_KoltCutterSettings.
#include <cmath>
#include <cstring>
#include <string>

#include "base/CDW_PreferencesStore.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/PresetFiles.h"

namespace {

using kolt_presets::PrefsKey;

// In this and the following word tables a word's position is the number kept in the field, so the
// order must match the field's codes: cutMode 1 is "origin". The words themselves are what gets
// stored; renaming one makes preferences saved earlier fail to match.
const char* const kPrefCutModes[] = {"wysiwyg", "origin", "center"};
const char* const kPrefAfterCuts[] = {"rewind", "advance", "nothing"};
const char* const kPrefLanguages[] = {"custom", "hpgl", "dmpl", "gpgl"};
const char* const kPrefCurveResolutions[] = {"low", "normal", "high"};
const char* const kPrefCommSpeeds[] = {"slow", "medium", "fast"};
const char* const kPrefHolders[] = {"b", "p", "a"};
// By port type; AirPrint's word lets its choice survive a save and load.
const char* const kPrefPortWords[] = {"usb",   "serial",        "bluetooth", "parallel", "printer",
                                      "local_network", "airprint", "tcpip",     "bluetoothle"};
// Record order of the ports, with each type's bit in the offered mask.
const std::int32_t kPrefPortOrder[][2] = {{kPortUsb, 0x1},         {kPortSerial, 0x2},    {kPortParallel, 0x4},
                                          {kPortPrinter, 0x40},    {kPortBluetooth, 0x8}, {kPortBluetoothLE, 0x100},
                                          {kPortLocalNet, 0x10},   {kPortAirPrint, 0x80}, {kPortTcp, 0x20}};

// N comes from the array itself, so adding a word widens the accepted range without a separate
// count. A value outside the table is not written, and a word stored earlier under the key stays
// there.
template <std::size_t N>
void SavePrefWord(CDW_PreferencesStore& prefs, const std::string& key, const char* const (&words)[N],
                  std::int32_t value) {
  if (value >= 0 && static_cast<std::size_t>(value) < N) prefs.SetString(key.c_str(), words[value]);
}

// Reverse of SavePrefWord. An absent key or a word not in the table leaves the field as it was, so
// the field never receives an index outside the table.
template <std::size_t N>
void LoadPrefWord(const CDW_PreferencesStore& prefs, const std::string& key, const char* const (&words)[N],
                  std::int32_t& field) {
  char text[128];
  if (!prefs.GetText(key.c_str(), text, sizeof text)) return;
  for (std::size_t i = 0; i < N; ++i) {
    if (std::strcmp(text, words[i]) == 0) {
      field = static_cast<std::int32_t>(i);
      return;
    }
  }
}

// A resolution is taken only when it is positive: every conversion divides by it.
void LoadPrefUnits(const CDW_PreferencesStore& prefs, const std::string& key, std::int32_t& field) {
  std::int32_t value = 0;
  // The value is read into a local first, so a 0 or negative number in the store cannot reach the
  // field even for a moment.
  if (prefs.GetInt(key.c_str(), &value) && value > 0) field = value;
}

// Device lengths stored as whole numbers: above 10000 or below 0 load as 0.
void LoadPrefLength(const CDW_PreferencesStore& prefs, const std::string& key, double& field) {
  std::int32_t value = 0;
  if (!prefs.GetInt(key.c_str(), &value)) return;
  // A value out of range is treated as damaged and becomes 0; it is not pulled to the nearest
  // limit. So 10000 is kept, while 10001 and -1 both load as 0.
  field = value > 10000 || value < 0 ? 0 : value;
}

void SavePrefLength(CDW_PreferencesStore& prefs, const std::string& key, double value) {
  prefs.SetInt(key.c_str(), kolt_presets::TruncateToInt(value + 0.5));
}

}  // namespace

// Most keys are read straight into their fields and checked together at the end. The fields should
// already hold the model's defaults, because an absent key leaves its field alone. The key names
// must match those in SavePrefs and SavePresetPrefs.
bool CDW_KoltCutterSettings::LoadPrefs(const CDW_PreferencesStore& prefs, const char* prefix) {
  auto key = [prefix](const char* suffix) { return PrefsKey(prefix, suffix); };
  LoadPrefUnits(prefs, key("_units_inchx"), unitsPerInchX);
  LoadPrefUnits(prefs, key("_units_inchy"), unitsPerInchY);
  prefs.GetInt(key("_laser_offsetx").c_str(), &laserOffsetX);
  prefs.GetInt(key("_laser_offsety").c_str(), &laserOffsetY);
  prefs.GetInt(key("_compensation_bladewidth").c_str(), &compensationBladeWidth);
  prefs.GetInt(key("_compensation_minangle").c_str(), &compensationMinAngle);
  prefs.GetInt(key("_origin_offset_x").c_str(), &originOffsetX);
  prefs.GetInt(key("_origin_offset_y").c_str(), &originOffsetY);
  prefs.GetInt(key("_rtool_offsetx").c_str(), &rotaryToolOffsetX);
  prefs.GetInt(key("_rtool_offsety").c_str(), &rotaryToolOffsetY);
  prefs.GetInt(key("_tool_surfaceh").c_str(), &toolSurfaceHeight);
  // Runs before the blade lengths and indices are read, so a subclass that selects a preset here,
  // and thereby changes the tool, still ends up with the individually stored values.
  LoadPresetPrefs(prefs, prefix);
  LoadPrefLength(prefs, key("_fblade_offset"), tool.bladeOffset);
  LoadPrefLength(prefs, key("_fblade_overcut"), tool.overcut);
  prefs.GetInt(key("_blade_offset_index").c_str(), &tool.bladeOffsetIndex);
  prefs.GetInt(key("_blade_overcut_index").c_str(), &tool.overcutIndex);
  prefs.GetInt(key("_quality_index").c_str(), &tool.qualityIndex);
  prefs.GetBool(key("_use_software_speedforce").c_str(), &useSoftwareSpeedForce);
  LoadPrefWord(prefs, key("_cutmode"), kPrefCutModes, cutMode);
  LoadPrefWord(prefs, key("_aftercut"), kPrefAfterCuts, afterCut);
  // Read through a local so that infinity or NaN can be turned away and the present value kept. A
  // finite but excessive number is accepted here and limited by KeepValuesInRange.
  double advance = afterCutAdvance;
  if (prefs.GetDouble(key("_aftercut_advance").c_str(), &advance) && std::isfinite(advance)) {
    afterCutAdvance = advance;
  }
  prefs.GetBool(key("_cut_selection").c_str(), &cutSelectionOnly);
  prefs.GetBool(key("_cut_mirrorh").c_str(), &mirrorHorizontal);
  prefs.GetBool(key("_cut_mirrorv").c_str(), &mirrorVertical);
  std::int32_t baud = 0;
  // A baud rate of 0 or less is ignored and the present rate stays.
  if (prefs.GetInt(key("_comm_baudrate").c_str(), &baud) && baud > 0) connection.baudRate = baud;
  for (const auto& entry : kPrefPortOrder) {
    // The bit is taken from the second column of the table and not computed from the port type, so
    // a new type needs its own row with an unused bit. With a mask of 0x21 only the USB and TCP
    // records are read.
    if (portTypeMask & static_cast<std::uint32_t>(entry[1])) ports[entry[0]].LoadPrefs(prefs, prefix);
  }
  LoadPrefWord(prefs, key("_last_connection_type"), kPrefPortWords, currentPortType);
  LoadPrefWord(prefs, key("_command_lang"), kPrefLanguages, commandLanguage);
  // Cleared first because GetInt leaves the field alone when the key is absent. Without this line,
  // preferences lacking the key would keep the value from Init, which is 1.
  printCutMarkMode = 0;
  prefs.GetInt(key("_p2c_regmarks").c_str(), &printCutMarkMode);
  prefs.GetInt(key("_scoring_pressurev").c_str(), &scoringPressure);
  prefs.GetInt(key("_preview_speedv").c_str(), &previewSpeed);
  prefs.GetBool(key("_use_move_speed").c_str(), &useMoveSpeed);
  prefs.GetInt(key("_move_speedv").c_str(), &moveSpeed);
  prefs.GetBool(key("_use_simple_speed_force").c_str(), &useSimpleSpeedForce);
  LoadPrefWord(prefs, key("_curve_resolution"), kPrefCurveResolutions, curveResolution);
  LoadPrefWord(prefs, key("_comm_speed"), kPrefCommSpeeds, commSpeed);
  // Only jog levels 2 and 3 are stored; levels 0, 1 and 4 keep the values they have, which Init
  // sets to 2, 10 and 1016.
  prefs.GetInt(key("_jog_normal").c_str(), &jogSteps[2]);
  prefs.GetInt(key("_jog_fast").c_str(), &jogSteps[3]);
  // Must stay after the last read, since the numbers above come from the store unchecked.
  KeepValuesInRange();
  return true;
}

void CDW_KoltCutterSettings::LoadPresetPrefs(const CDW_PreferencesStore& prefs, const char* prefix) {
  (void)prefs;
  (void)prefix;
}

// Writes the fields as they stand, without a range check; limits are applied when the values are
// loaded again.
bool CDW_KoltCutterSettings::SavePrefs(CDW_PreferencesStore& prefs, const char* prefix) {
  auto key = [prefix](const char* suffix) { return PrefsKey(prefix, suffix); };
  prefs.SetInt(key("_units_inchx").c_str(), unitsPerInchX);
  prefs.SetInt(key("_units_inchy").c_str(), unitsPerInchY);
  prefs.SetInt(key("_laser_offsetx").c_str(), laserOffsetX);
  prefs.SetInt(key("_laser_offsety").c_str(), laserOffsetY);
  prefs.SetInt(key("_compensation_bladewidth").c_str(), compensationBladeWidth);
  prefs.SetInt(key("_compensation_minangle").c_str(), compensationMinAngle);
  prefs.SetInt(key("_origin_offset_x").c_str(), originOffsetX);
  prefs.SetInt(key("_origin_offset_y").c_str(), originOffsetY);
  prefs.SetInt(key("_rtool_offsetx").c_str(), rotaryToolOffsetX);
  prefs.SetInt(key("_rtool_offsety").c_str(), rotaryToolOffsetY);
  prefs.SetInt(key("_tool_surfaceh").c_str(), toolSurfaceHeight);
  // The blade lengths, the blade indices and the quality index are written in there, although
  // LoadPrefs reads them itself. An override that does not call the base has to write these keys
  // too, or the next load brings back older values.
  SavePresetPrefs(prefs, prefix);
  prefs.SetBool(key("_use_software_speedforce").c_str(), useSoftwareSpeedForce);
  SavePrefWord(prefs, key("_cutmode"), kPrefCutModes, cutMode);
  SavePrefWord(prefs, key("_aftercut"), kPrefAfterCuts, afterCut);
  prefs.SetDouble(key("_aftercut_advance").c_str(), afterCutAdvance);
  prefs.SetBool(key("_cut_selection").c_str(), cutSelectionOnly);
  prefs.SetBool(key("_cut_mirrorh").c_str(), mirrorHorizontal);
  prefs.SetBool(key("_cut_mirrorv").c_str(), mirrorVertical);
  prefs.SetUInt(key("_comm_baudrate").c_str(), static_cast<std::uint32_t>(connection.baudRate));
  for (const auto& entry : kPrefPortOrder) {
    // Records of connection types that the model does not offer are skipped, so whatever is stored
    // for them is left untouched.
    if (portTypeMask & static_cast<std::uint32_t>(entry[1])) ports[entry[0]].SavePrefs(prefs, prefix);
  }
  SavePrefWord(prefs, key("_last_connection_type"), kPrefPortWords, currentPortType);
  SavePrefWord(prefs, key("_command_lang"), kPrefLanguages, commandLanguage);
  prefs.SetInt(key("_p2c_regmarks").c_str(), printCutMarkMode);
  prefs.SetInt(key("_scoring_pressurev").c_str(), scoringPressure);
  prefs.SetInt(key("_preview_speedv").c_str(), previewSpeed);
  prefs.SetBool(key("_use_move_speed").c_str(), useMoveSpeed);
  prefs.SetInt(key("_move_speedv").c_str(), moveSpeed);
  prefs.SetBool(key("_use_simple_speed_force").c_str(), useSimpleSpeedForce);
  SavePrefWord(prefs, key("_curve_resolution"), kPrefCurveResolutions, curveResolution);
  SavePrefWord(prefs, key("_comm_speed"), kPrefCommSpeeds, commSpeed);
  prefs.SetInt(key("_jog_normal").c_str(), jogSteps[2]);
  prefs.SetInt(key("_jog_fast").c_str(), jogSteps[3]);
  return true;
}

// Presets are stored by name with a flag telling standard ones apart, because the pointers in the
// tool record mean nothing in the next session. The tool's own numbers are written as well, so
// they do not depend on the preset being found again. It works on the embedded tool record, not on
// those from GetTool.
void CDW_KoltCutterSettings::SavePresetPrefs(CDW_PreferencesStore& prefs, const char* prefix) {
  auto key = [prefix](const char* suffix) { return PrefsKey(prefix, suffix); };
  // With no material preset selected, its name, flag and type keys are not written and keep what
  // an earlier save put there. The blade preset below is treated the same way.
  if (const CDW_KoltCutMaterialPreset* material = tool.GetMaterialPreset()) {
    prefs.SetString(key("_material_preset").c_str(), material->name.c_str());
    prefs.SetBool(key("_material_preset_std").c_str(), material->isStandard);
    // A type other than cut or draw writes no letter, so the key may still hold the letter of a
    // preset saved before.
    if (material->type == CDW_KoltCutMaterialPreset::kTypeCut) {
      prefs.SetString(key("_material_preset_t").c_str(), "c");
    } else if (material->type == CDW_KoltCutMaterialPreset::kTypeDraw) {
      prefs.SetString(key("_material_preset_t").c_str(), "d");
    }
  }
  prefs.SetInt(key("_material_preset_sp").c_str(), tool.speed);
  prefs.SetInt(key("_material_preset_pr").c_str(), tool.pressure);
  SavePrefLength(prefs, key("_fblade_offset"), tool.bladeOffset);
  SavePrefLength(prefs, key("_fblade_overcut"), tool.overcut);
  prefs.SetInt(key("_blade_offset_index").c_str(), tool.bladeOffsetIndex);
  prefs.SetInt(key("_blade_overcut_index").c_str(), tool.overcutIndex);
  prefs.SetInt(key("_quality_index").c_str(), tool.qualityIndex);
  // The holder kind is stored as a single letter from the table; a kind beyond the table leaves
  // the stored letter as it is.
  SavePrefWord(prefs, key("_holder_type"), kPrefHolders, tool.holderKind);
  prefs.SetBool(key("_force_cutdraw").c_str(), tool.forceCutDraw);
  if (const CDW_KoltBladePreset* blade = tool.GetBladePreset()) {
    prefs.SetString(key("_holder_preset").c_str(), blade->name.c_str());
    prefs.SetBool(key("_holder_preset_std").c_str(), blade->isStandard);
  }
}
