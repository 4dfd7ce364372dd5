/*
 * Supplies the laser family's resolutions, setting defaults and preset handling. Resolution
 * indexes are looked up in fixed tables with a fallback for values outside them. Loading runs from
 * factory defaults through the folder's presets to the saved working preset, and each step builds
 * on the one before. Saving compares the working preset with fresh defaults and keeps a file when
 * they differ. The defaults take the work area as their field, so SetWorkArea has to come before
 * the presets are reset.
 */
#include "engrave/models/CDW_KoltCutterSettings_QelEngraver.h"

#include <filesystem>
#include <system_error>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "engrave/models/CDW_KoltCutterSettings_QelEngraverModels.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"

namespace {

// The X and Y tables are read with the same index and differ at two places: index 2 gives 381 by
// 304 and index 5 gives 762 by 609, so dots there are not square.
constexpr int kQelEngraverResolutionX[] = {127, 254, 381, 381, 508, 762, 762, 1016};
constexpr int kQelEngraverResolutionY[] = {127, 254, 304, 381, 508, 609, 762, 1016};
constexpr int kQelEngraverCalvoResolution[] = {200, 250, 300, 381, 500, 600, 762, 1000};

template <std::size_t N>
int QelEngraverResolutionOf(const int (&table)[N], int index, int outside) {
  // The sign is tested before the cast, since a negative index would turn into a huge unsigned
  // one. Index 7 reads the last entry of these tables; 8 or -1 gives the value of outside.
  return index >= 0 && static_cast<std::size_t>(index) < N ? table[index] : outside;
}

}  // namespace

CDW_KoltCutterSettings_QelEngraver::CDW_KoltCutterSettings_QelEngraver(CDW_KoltCutter* ownerCutter,
                                                                       const char* name)
    : TDW_QelLineSettings(ownerCutter, name) {
  // The same three values as the Qel cutter settings.
  dialogOptions |= 0x80004;
  extraOptions = 8;
  defaultPassesToOne = true;
}

void CDW_KoltCutterSettings_QelEngraver::Init(std::uint32_t groups) { InitGroups(groups); }

// Each bit of groups resets its own set of fields. The lines without a test run whatever is asked:
// the reference laser offsets, the overcut style, the port mask and the current port.
void CDW_KoltCutterSettings_QelEngraver::InitGroups(std::uint32_t groups) {
  referenceLaserOffsetY = referenceLaserOffsetX = 0;
  if (groups & 0x10) laserOffsetX = laserOffsetY = 0;
  if (groups & 0x1) SetResolution(1016);
  if (groups & 0x8) originOffsetX = originOffsetY = 0;
  if (groups & 0x2) {
    // The tool's blade offset and overcut lengths stay: the laser job has no blade compensation.
    compensationBladeWidth = 0;
    compensationMinAngle = 33;
    tool.qualityIndex = tool.bladeOffsetIndex = tool.overcutIndex = 0;
  }
  overcutStyle = 1;
  if (groups & 0x1000) useSoftwareSpeedForce = true;
  if (groups & 0x200) cutMode = 0;
  portTypeMask = 0x41;  // USB and printer queue
  currentPortType = kPortUsb;
  if (groups & 0x100) {
    ResetPortRecords((1u << kPortUsb) | (1u << kPortSerial) | (1u << kPortParallel) | (1u << kPortBluetooth) |
                     (1u << kPortLocalNet) | (1u << kPortAirPrint));
  }
  // Must stay after the USB assignment above: with this bit the current port ends as the printer
  // queue, without it as USB.
  if (groups & 0x80) {
    ResetSerialLine();
    currentPortType = kPortPrinter;
  }
}

int CDW_KoltCutterSettings_QelEngraver::GetResolutionX(int resolutionIndex) {
  return QelEngraverResolutionOf(kQelEngraverResolutionX, resolutionIndex, 381);
}

int CDW_KoltCutterSettings_QelEngraver::GetResolutionY(int resolutionIndex) {
  return QelEngraverResolutionOf(kQelEngraverResolutionY, resolutionIndex, 381);
}

void CDW_KoltCutterSettings_QelEngraver::ResetToModelDefaults(CDW_KoltEngravePreset& preset) {
  preset.Reset(true);
  // The preset's own reset takes the area of the family's selected model; every model's presets
  // are reset at start-up whichever model is selected, so the field is set to this model's area.
  preset.FIELD_X = workAreaWidth;
  preset.FIELD_Y = workAreaHeight;
}

void CDW_KoltCutterSettings_QelEngraver::ResetPresets() {
  CDW_KoltEngravePresetManager* manager = GetEngravePresetManager();
  if (manager == nullptr) return;
  auto* preset = new CDW_KoltEngravePreset(kFactoryPresetName, manager);
  ResetToModelDefaults(*preset);
  manager->AddFactoryPreset(preset, false);
  // The working preset gets the same defaults as the factory entry, which is the state
  // SaveWorkingPreset compares against.
  ResetToModelDefaults(*manager->GetWorkingPreset());
}

bool CDW_KoltCutterSettings_QelEngraver::LoadPresets(const CDW_FilePath& folder) {
  // The base calls ResetPresets virtually, so this class's defaults are in place before the saved
  // working preset is read over them. Its false for a missing manager is dropped; this version
  // answers true.
  CDW_KoltCutterSettings_Engrave::LoadPresets(folder);
  if (CDW_KoltEngravePresetManager* manager = GetEngravePresetManager())
    ReadWorkingPreset(*manager->GetWorkingPreset(), JoinPresetPath(folder, CDW_String(kWorkingPresetFileName)));
  return true;
}

bool CDW_KoltCutterSettings_QelEngraver::SaveWorkingPreset(const CDW_FilePath& folder) {
  CDW_KoltEngravePresetManager* manager = GetEngravePresetManager();
  if (manager == nullptr) return true;
  const CDW_FilePath path = JoinPresetPath(folder, CDW_String(kWorkingPresetFileName));
  const CDW_KoltEngravePreset& working = *manager->GetWorkingPreset();
  CDW_KoltEngravePreset defaults(manager);
  ResetToModelDefaults(defaults);
  // The presets are compared by their composed text, so a difference counts when it shows in that
  // text.
  if (ComposeWorkingPresetText(working) != ComposeWorkingPresetText(defaults)) return WriteWorkingPreset(working, path);
  std::error_code error;
  // Removing a file that does not exist sets no error, so a model that had no saved preset also
  // reports success.
  std::filesystem::remove(path.GetPosixText(), error);
  return !error;
}

void CDW_KoltCutterSettings_QelEngraver::FillPresetList(std::vector<std::string>& list) {
  list.clear();
  CDW_KoltEngravePresetManager* manager = GetEngravePresetManager();
  if (manager == nullptr) return;
  // The 1 stands for the working preset between the factory and user ones: one factory and three
  // user presets make five names.
  const int count = manager->GetFactoryPresetCount() + 1 + manager->GetUserPresetCount();
  for (int index = 0; index < count; ++index) {
    const CDW_KoltEngravePreset* preset = manager->GetPresetByIndex(index);
    // A null preset still adds an empty name, which keeps list positions equal to the manager's
    // indexes.
    list.push_back(preset != nullptr ? preset->name.ToStdString() : std::string());
  }
}

void CDW_KoltCutterSettings_QelEngraverModel::Init(std::uint32_t groups) {
  (void)groups;
  InitGroups(kAllGroups);
}

// Both directions read one table, so the dots are square at every index.
int CDW_KoltCutterSettings_QelEngraverCalvo::GetResolutionX(int resolutionIndex) {
  return QelEngraverResolutionOf(kQelEngraverCalvoResolution, resolutionIndex, 300);
}

int CDW_KoltCutterSettings_QelEngraverCalvo::GetResolutionY(int resolutionIndex) {
  return QelEngraverResolutionOf(kQelEngraverCalvoResolution, resolutionIndex, 300);
}
