/*
 * Ties the engraver models to their work areas, settings, devices and preset folders. The model
 * index links these parts: it selects the area from a table and the settings object from the model
 * list, so both must keep the same order. Device points pass through a scaling from the current
 * preset and, depending on the output orientation, a quarter turn. Presets are loaded and saved
 * either for the current model in the folder given or for all models, each in a subfolder with its
 * model name.
 */
#include "engrave/models/CDW_KoltCutter_QelEngraver.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/CDW_FilePath.h"
#include "cutting/models/QelCutterFormats.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "engrave/driver/CDW_KoltDeviceQelEngraver.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"

namespace {

struct QelEngraverArea {
  double width, height;  // inches
};
// By model index 0..16; the areas are whole millimetres but for the two Gorval entries.
const QelEngraverArea kQelEngraverAreas[] = {
    {458 / 25.4, 305 / 25.4},  {635 / 25.4, 458 / 25.4},  {960 / 25.4, 610 / 25.4},   {640 / 25.4, 460 / 25.4},
    {33.8583, 24.0157},        {33.8583, 24.0157},        {640 / 25.4, 460 / 25.4},   {640 / 25.4, 460 / 25.4},
    {640 / 25.4, 460 / 25.4},  {640 / 25.4, 460 / 25.4},  {640 / 25.4, 460 / 25.4},   {1300 / 25.4, 905 / 25.4},
    {300 / 25.4, 210 / 25.4},  {635 / 25.4, 458 / 25.4},  {966 / 25.4, 610 / 25.4},   {1300 / 25.4, 905 / 25.4},
    {458 / 25.4, 305 / 25.4},
};
// Used for an index outside the table.
constexpr QelEngraverArea kQelEngraverGenericArea{458 / 25.4, 305 / 25.4};

// The table has 17 entries, so 16 is the last index found there; 17 or -1 gets the generic area.
const QelEngraverArea& QelEngraverAreaOf(int index) {
  constexpr int count = static_cast<int>(sizeof kQelEngraverAreas / sizeof kQelEngraverAreas[0]);
  return index >= 0 && index < count ? kQelEngraverAreas[index] : kQelEngraverGenericArea;
}

bool QelEngraverMakeFolder(const CDW_FilePath& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder.GetPosixText(), error);
  // Asks whether the folder is there rather than using the result of create_directories, which is
  // false when the folder already existed.
  return std::filesystem::is_directory(folder.GetPosixText(), error);
}

// Writes the user presets of a manager that have no file yet into folder. False when one could
// not be written.
bool QelEngraverWriteUnsavedPresets(CDW_KoltEngravePresetManager& manager, const CDW_FilePath& folder) {
  bool written = true;
  // User presets follow the factory ones and the single working preset: with two factory presets
  // the first user index is 3.
  const int first = manager.GetFactoryPresetCount() + 1;
  for (int index = first; index < first + manager.GetUserPresetCount(); ++index) {
    CDW_KoltEngravePreset* preset = manager.GetPresetByIndex(index);
    // A preset with a file path already has its file and is left as it is.
    if (preset == nullptr || !preset->filePath.GetPosixText().empty()) continue;
    // Only a plain file name stays inside the model's folder.
    const std::string name = preset->name.ToStdString();
    // A name that cannot be used makes the result false, but the remaining presets are still
    // written.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
      written = false;
      continue;
    }
    CDW_String fileName;
    fileName.Format("%s.GL", preset->name.c_str());
    const CDW_FilePath path = JoinPresetPath(folder, fileName);
    // The path is stored after a successful write, so a preset that failed is tried again at the
    // next save.
    if (WriteLaserSettings(*preset, path)) {
      preset->filePath = path;
    } else {
      written = false;
    }
  }
  return written;
}

}  // namespace

// Sets up the model list. A model's place in it is both its index into the area table and its
// position in models, so reordering one without the other would give machines wrong areas. Wyvell
// and the generic settings stay outside the list and are therefore initialised here directly.
CDW_KoltCutter_QelEngraver::CDW_KoltCutter_QelEngraver() {
  makerCode = 11;
  modelIndex = 0;
  prefsName.Set("QEL");
  companyName.Set("qelengraver");
  // Model list order, which gives the model indexes 0..15; Wyvell (16) is not listed.
  CDW_KoltCutterSettings_QelEngraver* const listed[] = {&brisa,   &dunmar, &istren, &elvar,   &gorval, &pelloc,
                                                        &fennick, &cadrow, &arvane, &dimmock, &bressel, &mirrel,
                                                        &calvo,   &jastel, &kelmar, &lunett};
  int index = 0;
  for (CDW_KoltCutterSettings_QelEngraver* model : listed) {
    const QelEngraverArea& area = QelEngraverAreaOf(index++);
    model->SetWorkArea(area.width, area.height);
    AddModelSettings(model);
  }
  wyvell.SetWorkArea(QelEngraverAreaOf(16).width, QelEngraverAreaOf(16).height);
  wyvell.Init(CDW_KoltCutterSettings::kAllGroups);
  generic.SetWorkArea(kQelEngraverGenericArea.width, kQelEngraverGenericArea.height);
  generic.Init(CDW_KoltCutterSettings::kAllGroups);
  capabilityFlags |= 0x17ED717B;
}

// Every call makes a new device bound to this cutter.
CDW_KoltDevice* CDW_KoltCutter_QelEngraver::CreateDevice() {
  auto* device = new CDW_KoltDeviceQelEngraver();
  device->cutter = this;
  return device;
}

CDW_KoltCutterSettings* CDW_KoltCutter_QelEngraver::GetSettings() { return GetEngraverSettings(); }

// Index 16 is tested first because its settings are not in models. Other indexes inside the list
// select from it, and the rest get the generic settings. The cast relies on models holding
// engraver settings, which is what the constructor adds.
CDW_KoltCutterSettings_QelEngraver* CDW_KoltCutter_QelEngraver::GetEngraverSettings() {
  if (modelIndex == 16) return &wyvell;
  if (modelIndex >= 0 && static_cast<std::size_t>(modelIndex) < models.size()) {
    return static_cast<CDW_KoltCutterSettings_QelEngraver*>(models[static_cast<std::size_t>(modelIndex)]);
  }
  return &generic;
}

void CDW_KoltCutter_QelEngraver::GetSpeedRange(int* outMin, int* outMax) {
  if (outMin) *outMin = 1;
  if (outMax) *outMax = 10;
}

void CDW_KoltCutter_QelEngraver::GetForceRange(int* outMin, int* outMax) {
  if (outMin) *outMin = 1;
  if (outMax) *outMax = 50;
}

void CDW_KoltCutter_QelEngraver::FormatSpeed(int value, CDW_String& out) {
  kolt_qel_formats::FormatQelSpeed(value, out);
}

void CDW_KoltCutter_QelEngraver::FormatForce(int value, CDW_String& out) {
  kolt_qel_formats::FormatQelForce(value, out);
}

// Reads the table, not the settings object; the two agree because the constructor filled the
// settings from the same table.
void CDW_KoltCutter_QelEngraver::GetWorkArea(double* outWidth, double* outHeight) {
  const QelEngraverArea& area = QelEngraverAreaOf(modelIndex);
  if (outWidth) *outWidth = area.width;
  if (outHeight) *outHeight = area.height;
}

// Applies the preset's scaling and, at angle 0, a quarter turn. The scaling values are thousandths
// of change: 5 gives a factor of 1.005. Y is scaled last, so after a turn its factor acts on what
// was x.
void CDW_KoltCutter_QelEngraver::AdjustDevicePoint(double* x, double* y) {
  CDW_KoltCutterSettings_QelEngraver* settings = GetEngraverSettings();
  double sx = 1, sy = 1;
  if (CDW_KoltEngravePresetManager* manager = settings->GetEngravePresetManager()) {
    if (const CDW_KoltEngravePreset* preset = manager->GetCurrentPresetIndex(nullptr)) {
      sx = preset->SCALING_X / 1000.0 + 1;
      sy = preset->SCALING_Y / 1000.0 + 1;
    }
  }
  double angle = 0, width = 0, height = 0;
  GetOutputOrientation(&angle, &width, &height);
  if (angle != 0) {
    *x = sx * *x;
  } else {
    // Kept aside because y must take the old x before x is overwritten. With UnitsY() * height at
    // 1000, the point 200,300 becomes 700,200.
    const double turnedX = UnitsY() * height - *y;
    *y = *x;
    *x = turnedX;
    // Scales from the far end, so that a point there stays put: with an end of 1000 and a factor
    // of 1.01, 700 becomes 1000 - 1.01 * 300 = 697.
    if (sx != 1) *x = UnitsX() * height - sx * (UnitsX() * height - *x);
  }
  *y = sy * *y;
}

// The models whose presets are kept on disk: the listed ones and Wyvell. The generic settings are
// left out.
std::vector<CDW_KoltCutterSettings_QelEngraver*> CDW_KoltCutter_QelEngraver::PresetModels() {
  std::vector<CDW_KoltCutterSettings_QelEngraver*> list;
  for (CDW_KoltCutterSettings* settings : models) list.push_back(static_cast<CDW_KoltCutterSettings_QelEngraver*>(settings));
  list.push_back(&wyvell);
  return list;
}

// The finder's folder wins when a finder is set and succeeds; otherwise the caller's folder is
// used.
CDW_FilePath CDW_KoltCutter_QelEngraver::PresetsRoot(const CDW_FilePath& given) const {
  CDW_FilePath found;
  if (presetsFolderFinder_ != nullptr && presetsFolderFinder_(found)) return found;
  return given;
}

// For the current model the folder is used as given, without the finder or a model subfolder. The
// answer is true in both cases, whatever the single loads return.
bool CDW_KoltCutter_QelEngraver::LoadPresets(const CDW_FilePath& folder, bool allModels) {
  if (!allModels) {
    GetEngraverSettings()->LoadPresets(folder);
    return true;
  }
  const CDW_FilePath root = PresetsRoot(folder);
  for (CDW_KoltCutterSettings_QelEngraver* engraver : PresetModels()) {
    const CDW_FilePath modelFolder = JoinPresetPath(root, engraver->modelName);
    // A missing folder would leave the manager without one, and presets added in this run would
    // then be kept nowhere.
    QelEngraverMakeFolder(modelFolder);
    engraver->LoadPresets(modelFolder);
  }
  return true;
}

bool CDW_KoltCutter_QelEngraver::SavePresets(const CDW_FilePath& folder, bool allModels) {
  if (!allModels) {
    CDW_KoltEngravePresetManager* manager = GetEngraverSettings()->GetEngravePresetManager();
    // The order matters: the folder must exist before anything is written, and the working preset
    // is saved after all user presets have been. A model without a manager has nothing to save and
    // counts as success.
    return manager == nullptr || (QelEngraverMakeFolder(folder) && QelEngraverWriteUnsavedPresets(*manager, folder) &&
                                  GetEngraverSettings()->SaveWorkingPreset(folder));
  }
  const CDW_FilePath root = PresetsRoot(folder);
  bool saved = true;
  for (CDW_KoltCutterSettings_QelEngraver* engraver : PresetModels()) {
    CDW_KoltEngravePresetManager* manager = engraver->GetEngravePresetManager();
    if (manager == nullptr) continue;
    const CDW_FilePath modelFolder = JoinPresetPath(root, engraver->modelName);
    // The earlier result stands last on purpose. At the front, a failure in one model would
    // short-circuit the expression and the models after it would not be saved.
    saved = QelEngraverMakeFolder(modelFolder) && QelEngraverWriteUnsavedPresets(*manager, modelFolder) &&
            engraver->SaveWorkingPreset(modelFolder) && saved;
  }
  return saved;
}
