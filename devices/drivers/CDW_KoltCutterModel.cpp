/*
 * Keeps the state and shared behaviour behind a cutter with several models: coordinate conversion,
 * display names, preset files and saved preferences. A point starts in design units, and
 * MapDesignToDevice scales it by the model's resolution and applies the process-wide alignment.
 * AdjustDevicePoint then works on device units, counting back from the mat edges in the
 * process-wide orientation, so both records must be set before points are converted. Most other
 * calls get the model's settings from GetSettings and forward to them, with a neutral result when
 * there are none. AddModelSettings fills two parallel lists, and modelIndex is a position in both.
 */
#include "devices/drivers/CDW_KoltCutterModel.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "base/CDW_FilePath.h"
#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlReader.h"
#include "base/xml/CDW_XmlWriter.h"
#include "devices/drivers/PresetFiles.h"
#include "document/TDW_KoltDocument.h"

namespace {

// The defaults are the identity: no offset, scale 1, no rotation. Until an alignment is set,
// MapDesignToDevice only converts units.
struct Alignment {
  double offsetX = 0, offsetY = 0, scaleX = 1, scaleY = 1, rotation = 0, pivotX = 0, pivotY = 0;
};
struct Orientation {
  double angle = 0, width = 6.0, height = 6.0;
};

Alignment gAlignment;
Orientation gOrientation;
CDW_KoltCutter* gCurrentCutter = nullptr;

constexpr double kDesignUnitsPerInch = 96;
constexpr double kDefaultUnitsPerInch = 1016;

// One model text of the registry; index -1 stands for every index.
struct RegistryModel {
  int index;
  const char* text;
};
struct RegistryRow {
  int makerCode;
  const char* company;  // null: the row leaves the company text alone
  std::vector<RegistryModel> models;
};

// Built once, on the first call. GetMakerAndModelName stops at the first row with the maker code
// and the first entry that fits, so a code needs a single row, and an entry placed after an index
// of -1 would never be reached.
const std::vector<RegistryRow>& Registry() {
  static const std::vector<RegistryRow> rows = {
      {1, "Cricut", {}},
      {4, "Black Cat", {{0, "Cougar"}, {1, "Lynx"}, {3, "Cougar Pro"}}},
      {6, "CraftRobo", {{0, "CC100-20"}}},
      {7, "Craftwell", {{-1, "eCraft"}}},
      {9, "Boss Kut", {{-1, "Gazelle"}}},
      {10, "QEL", {{1, "Quenra"}, {2, "Harnel"}, {3, "Dabrin"}, {4, "Felmor"}, {5, "Gastin"}, {11, "Movar"},
                   {12, "Nalbec"}, {13, "Orrin"}, {16, "Haldis"}, {17, "Gennor"}, {20, "Lomber"},
                   {22, "Drossel"}, {23, "Vantor"}, {24, "Ivrel"}}},
      {11, nullptr, {{0, "Brisa"}, {1, "Dunmar"}, {2, "Istren"}, {3, "Elvar"}, {4, "Gorval"}, {6, "Fennick"},
                     {7, "Cadrow"}, {8, "Arvane"}, {9, "Dimmock"}, {10, "Bressel"}, {11, "Mirrel"},
                     {12, "Calvo"}, {13, "Jastel"}, {14, "Kelmar"}, {15, "Lunett"}, {16, "Wyvell"}}},
      {14, "Graphtec", {}},
      {21, "KNK", {{0, "Groove-E"}, {1, "Maxx"}, {2, "Maxx Air"}, {3, "XL"}, {4, "Zing"}, {5, "Zing Air"}}},
      {24, "Marvid", {{0, "Print and Cut Auto"}, {1, "Print and Cut Manual"}}},
      {28, "Pazzles", {{0, "Inspiration"}, {1, "Pro"}}},
      {37, "Roland", {}},
      {39, "Seiki", {{0, "T Series"}}},
      {40, "Silhouette", {{0, "SD"}, {1, "CAMEO"}, {2, "Portrait"}}},
      {43, "Tessel", {{-1, "Sketcher"}}},
      {46, "Silver Bullet", {{0, "Professional"}, {1, "Platinum"}}},
      {50, "Praskon", {{0, "PR-24"}, {1, "PR-36"}, {2, "PR-48"}, {3, "PR-60"}, {4, "PR-24 Pro"}, {5, "PR-36 Pro"},
                       {6, "PR-48 Pro"}, {9, "PR-60 Pro"}}},
      {51, "Xyron", {{-1, "Wishblade"}}},
      {52, "Vinyl Express", {{1, "R31"}, {2, "QE60"}}},
      {53, "HPGL Generic", {}},
      {54, "ZG", {}},
  };
  return rows;
}

}  // namespace

bool SetRegMarkAlignment(double offsetX, double offsetY, double scaleX, double scaleY, double rotation,
                         double pivotX, double pivotY) {
  // All seven values are checked before the record is replaced, so a refused call cannot leave a
  // mix of old and new values.
  for (double value : {offsetX, offsetY, scaleX, scaleY, rotation, pivotX, pivotY}) {
    if (!std::isfinite(value)) return false;
  }
  gAlignment = Alignment{offsetX, offsetY, scaleX, scaleY, rotation, pivotX, pivotY};
  return true;
}

void GetRegMarkAlignment(double* offsetX, double* offsetY, double* scaleX, double* scaleY, double* rotation,
                         double* pivotX, double* pivotY) {
  const Alignment& a = gAlignment;
  if (offsetX) *offsetX = a.offsetX;
  if (offsetY) *offsetY = a.offsetY;
  if (scaleX) *scaleX = a.scaleX;
  if (scaleY) *scaleY = a.scaleY;
  if (rotation) *rotation = a.rotation;
  if (pivotX) *pivotX = a.pivotX;
  if (pivotY) *pivotY = a.pivotY;
}

void SetOutputRotation(int rotation, double matWidth, double matHeight) {
  gOrientation = Orientation{static_cast<double>(rotation), matWidth, matHeight};
}

// The shared record holds the angle as a double and this getter truncates it: 22.5 set through
// SetOutputOrientation reads back here as 22.
void GetOutputRotation(int* rotation, double* matWidth, double* matHeight) {
  if (rotation) *rotation = static_cast<int>(gOrientation.angle);
  if (matWidth) *matWidth = gOrientation.width;
  if (matHeight) *matHeight = gOrientation.height;
}

void SetOutputOrientation(double angle, double width, double height) {
  gOrientation = Orientation{angle, width, height};
}

void GetOutputOrientation(double* angle, double* width, double* height) {
  if (angle) *angle = gOrientation.angle;
  if (width) *width = gOrientation.width;
  if (height) *height = gOrientation.height;
}

// Take a mat whose GetMatSize gives 12 across and 24 down. For an ordinary maker a vertical mat
// gives angle 90 and the last swap makes it 24 by 12; a horizontal one gives angle 0 and the first
// swap makes it 24 by 12. For a turned maker both cases end as 12 by 24. The extents thus follow
// the machine's axes whichever way the document lies, and only the angle differs.
void GetDocumentOutputOrientation(const TDW_KoltDocument& document, std::int32_t makerCode, double& angle,
                                  double& width, double& height) {
  const bool vertical = document.orientation == 1;
  const bool feedsTurned = makerCode == 7 || makerCode == 28 || makerCode == 29 || makerCode == 43;
  angle = feedsTurned ? (vertical ? 0.0 : 90.0) : (vertical ? 90.0 : 0.0);
  double across = 0, down = 0;
  document.GetMatSize(across, down);
  if (!vertical) std::swap(across, down);
  width = across;
  height = down;
  if (angle != 0) std::swap(width, height);
}

CDW_KoltCutter* GetCurrentCutter() { return gCurrentCutter; }
// Only the pointer is kept, so whoever deletes the current cutter must first set another one or
// null here, or GetCurrentCutter would return a dangling pointer.
void SetCurrentCutter(CDW_KoltCutter* cutter) { gCurrentCutter = cutter; }

// A null cutter empties the model but leaves company as the caller passed it. A known maker with
// an unlisted index still gets its company: maker code 4 with index 2 gives "Black Cat" and an
// empty model.
void GetMakerAndModelName(const CDW_KoltCutter* cutter, CDW_String& company, CDW_String& model) {
  model.Set("");
  if (cutter == nullptr) return;
  for (const RegistryRow& row : Registry()) {
    if (row.makerCode != cutter->makerCode) continue;
    if (row.company != nullptr) company.Set(row.company);
    for (const RegistryModel& entry : row.models) {
      if (entry.index == -1 || entry.index == cutter->modelIndex) {
        model.Set(entry.text);
        break;
      }
    }
    return;
  }
  company.Set("");  // maker code 0 and codes without a row
}

// The match is exact and case-sensitive, and the first of two equal names wins. A null or unknown
// name keeps the present modelIndex and also returns true, so the result does not tell whether a
// model was found.
bool CDW_KoltCutter::SelectModelByName(const char* name) {
  if (name == nullptr) return true;
  for (std::size_t index = 0; index < modelNames.size(); ++index) {
    if (std::strcmp(modelNames[index].c_str(), name) == 0) {
      modelIndex = static_cast<std::int32_t>(index);
      break;
    }
  }
  return true;
}

// Searches the settings themselves rather than modelNames, by exact name, and skips null entries.
// ReadModelXml uses it to tie a stored element to its model.
CDW_KoltCutterSettings* CDW_KoltCutter::FindSettingsByName(const char* name) {
  if (name == nullptr) return nullptr;
  for (CDW_KoltCutterSettings* settings : models) {
    if (settings != nullptr && std::strcmp(settings->modelName.c_str(), name) == 0) return settings;
  }
  return nullptr;
}

CDW_KoltRegMarksBase* CDW_KoltCutter::GetRegMarks() {
  CDW_KoltCutterSettings* settings = GetSettings();
  return settings ? settings->GetRegMarkSettings() : nullptr;
}

CDW_KoltCutMaterialPresetManager* CDW_KoltCutter::GetMaterialPresetManager() {
  CDW_KoltCutterSettings* settings = GetSettings();
  return settings ? settings->GetMaterialPresetManager() : nullptr;
}

CDW_KoltCutMaterialPreset* CDW_KoltCutter::GetCurrentMaterialPreset() {
  CDW_KoltCutMaterialPresetManager* manager = GetMaterialPresetManager();
  return manager ? manager->GetCurrent(nullptr) : nullptr;
}

CDW_KoltBladePresetManager* CDW_KoltCutter::GetBladePresetManager() {
  CDW_KoltCutterSettings* settings = GetSettings();
  return settings ? settings->GetBladePresetManager() : nullptr;
}

void CDW_KoltCutter::GetModelName(CDW_String& out) {
  if (modelIndex >= 0 && static_cast<std::size_t>(modelIndex) < modelNames.size()) {
    out.Assign(modelNames[static_cast<std::size_t>(modelIndex)]);
  } else {
    out.Set("");
  }
}

// The list keeps the order of modelNames, so a position picked in it can serve as modelIndex.
void CDW_KoltCutter::FillModelList(std::vector<std::string>& list) {
  list.clear();
  for (const CDW_String& name : modelNames) list.push_back(name.ToStdString());
}

void CDW_KoltCutter::FillMaterialList(std::vector<std::string>& list) {
  if (CDW_KoltCutterSettings* settings = GetSettings()) {
    settings->FillMaterialPresetList(list);
  } else {
    list.clear();
  }
}

void CDW_KoltCutter::FillBladeList(std::vector<std::string>& list) {
  if (CDW_KoltCutterSettings* settings = GetSettings()) {
    settings->FillBladePresetList(list);
  } else {
    list.clear();
  }
}

void CDW_KoltCutter::FillExtraList(int value) {
  if (CDW_KoltCutterSettings* settings = GetSettings()) settings->CutterHook(value);
}

// The range is fixed at 1 to 10 and does not consult the model's settings; GetForceRange does the
// same. Either output may be null.
void CDW_KoltCutter::GetSpeedRange(int* outMin, int* outMax) {
  if (outMin) *outMin = 1;
  if (outMax) *outMax = 10;
}

void CDW_KoltCutter::GetForceRange(int* outMin, int* outMax) {
  if (outMin) *outMin = 1;
  if (outMax) *outMax = 10;
}

void CDW_KoltCutter::GetWorkArea(double* outWidth, double* outHeight) {
  if (outWidth) *outWidth = 1.0;
  if (outHeight) *outHeight = 1.0;
}

// A damaged resolution (0 or less) falls back to the default rather than dividing by zero.
double CDW_KoltCutter::UnitsX() {
  CDW_KoltCutterSettings* settings = GetSettings();
  return settings && settings->unitsPerInchX > 0 ? settings->unitsPerInchX : kDefaultUnitsPerInch;
}

// Each axis falls back on its own: with unitsPerInchX at 0 and unitsPerInchY at 508, X uses 1016
// and Y keeps 508.
double CDW_KoltCutter::UnitsY() {
  CDW_KoltCutterSettings* settings = GetSettings();
  return settings && settings->unitsPerInchY > 0 ? settings->unitsPerInchY : kDefaultUnitsPerInch;
}

// Both directions go through inches. At the default 1016 units per inch, 508 device units are half
// an inch and become 48 design units, and DesignToDeviceX turns 48 back into 508. The division
// relies on UnitsX being above zero.
double CDW_KoltCutter::DeviceToDesignX(double x) { return x / UnitsX() * kDesignUnitsPerInch; }
double CDW_KoltCutter::DeviceToDesignY(double y) { return y / UnitsY() * kDesignUnitsPerInch; }
double CDW_KoltCutter::DesignToDeviceX(double x) { return x / kDesignUnitsPerInch * UnitsX(); }
double CDW_KoltCutter::DesignToDeviceY(double y) { return y / kDesignUnitsPerInch * UnitsY(); }

// The point is scaled and then rotated about the pivot, and the offset is added last, so the
// offset is neither scaled nor turned. With rotation 90, pivot and offset 0, scale 1 and 1016
// units per inch, design (96, 0) becomes device (1016, 0) and ends at (0, -1016). Both outputs
// must be non-null.
void CDW_KoltCutter::MapDesignToDevice(double x, double y, double* outX, double* outY) {
  const Alignment& a = gAlignment;
  // Pivot and offsets are stored in inches, so they are multiplied by the resolution to match the
  // device coordinates.
  const double px = a.pivotX * UnitsX();
  const double py = a.pivotY * UnitsY();
  const double theta = a.rotation * 0.017453292519943295;
  const double dx = (DesignToDeviceX(x) - px) * a.scaleX;
  const double dy = (DesignToDeviceY(y) - py) * a.scaleY;
  *outX = dx * std::cos(theta) + dy * std::sin(theta) + px + a.offsetX * UnitsX();
  *outY = -dx * std::sin(theta) + dy * std::cos(theta) + py + a.offsetY * UnitsY();
}

// With angle 0 only x is mirrored; any other angle takes the same quarter-turn branch, whatever
// its size. On a 6 by 6 mat at 1016 units per inch each extent is 6096, so (1000, 500) becomes
// (5096, 500) at angle 0 and (5596, 5096) otherwise.
void CDW_KoltCutter::AdjustDevicePoint(double* x, double* y) {
  const Orientation& o = gOrientation;
  if (o.angle != 0) {
    // The old x has to be kept because *x is overwritten before the new y is computed from it.
    const double oldX = *x;
    *x = UnitsX() * o.width - *y;
    *y = UnitsY() * o.height - oldX;
  } else {
    *x = UnitsX() * o.width - *x;
  }
}

// Blade presets are loaded before material presets, which refer to their holder by a blade
// preset's name. The result is true even when there are no settings to load into.
bool CDW_KoltCutter::LoadPresets(const CDW_FilePath& folder, bool allModels) {
  auto load = [&folder](CDW_KoltCutterSettings* settings) {
    if (settings == nullptr) return;
    settings->LoadBladePresets(folder);
    settings->LoadMaterialPresets(folder);
  };
  if (!allModels) {
    load(GetSettings());
  } else {
    for (CDW_KoltCutterSettings* settings : models) load(settings);
  }
  return true;
}

bool CDW_KoltCutter::SavePresets(const CDW_FilePath& folder, bool allModels) {
  auto save = [&folder](CDW_KoltCutterSettings* settings) {
    if (settings == nullptr) return;
    settings->SaveBladePresets(folder);
    settings->SaveMaterialPresets(folder);
  };
  if (!allModels) {
    save(GetSettings());
  } else {
    for (CDW_KoltCutterSettings* settings : models) save(settings);
  }
  return true;
}

// The name and the settings are appended together so that one index fits both lists. modelName
// must already be set, because the list entry is made from it before Init runs. The first settings
// added also become the generic fallback.
void CDW_KoltCutter::AddModelSettings(CDW_KoltCutterSettings* settings) {
  if (settings == nullptr) return;
  modelNames.emplace_back(settings->modelName);
  models.push_back(settings);
  settings->Init(CDW_KoltCutterSettings::kAllGroups);
}

// An index outside the list, such as -1, yields the first model's settings rather than null. With
// no models registered the result is null, so callers still have to check.
CDW_KoltCutterSettings* CDW_KoltCutter::GetSettingsForIndex(int index) {
  if (index >= 0 && static_cast<std::size_t>(index) < models.size()) return models[static_cast<std::size_t>(index)];
  return GetGenericSettings();
}

CDW_KoltCutterSettings* CDW_KoltCutter::GetGenericSettings() { return models.empty() ? nullptr : models.front(); }

namespace {

// SavePrefs and LoadPrefs both build their path here, so they agree on the file: a prefsName of
// "abc" gives "abc.dat" in the folder.
CDW_FilePath CutterPrefsPath(const CDW_FilePath& folder, const CDW_String& prefsName) {
  CDW_String fileName;
  fileName.Format("%s.dat", prefsName.c_str());
  return JoinPresetPath(folder, fileName);
}

}  // namespace

// Settings of all registered models are written, not just the selected one. The attributes c and m
// hold the company and selected model that LoadPrefs looks for. Names are escaped because a quote
// or ampersand in one would break the markup.
bool CDW_KoltCutter::SavePrefs(const CDW_FilePath& prefsFolder) {
  CDW_String model;
  GetModelName(model);
  return kolt_presets::WriteXmlFileReplacing(CutterPrefsPath(prefsFolder, prefsName), [&](CDW_XmlWriter& writer) {
    writer.WriteRaw("<cutter_prefs c=\"");
    writer.WriteEscapedText(companyName.c_str(), true);
    writer.WriteRaw("\" m=\"");
    writer.WriteEscapedText(model.c_str(), true);
    writer.WriteRaw("\">\n");
    for (CDW_KoltCutterSettings* settings : models) {
      if (settings != nullptr) settings->WriteModelXml(writer);
    }
    writer.WriteRaw("</cutter_prefs>");
  });
}

bool CDW_KoltCutter::LoadPrefs(const CDW_FilePath& prefsFolder) {
  // Preferences are read successfully once per cutter; later calls return true without touching
  // the file, so they cannot overwrite settings changed since. A failed attempt leaves prefsLoaded
  // as it was, and the next call tries again.
  if (prefsLoaded) return true;
  CDW_XmlReader reader;
  CDW_XmlNode root;
  if (!reader.LoadFile(CutterPrefsPath(prefsFolder, prefsName)) || !reader.GetRoot(root)) return false;
  bool matched = false;
  kolt_presets::ForEachChildNamed(root, "cutter_prefs", [&](const CDW_XmlNode& element) {
    // The first element that matches the company and can be read wins, and the rest are ignored.
    if (matched) return;
    CDW_XmlAttributes attributes;
    CDW_XmlNode company, model;
    if (!element.GetAttributes(attributes) || !attributes.Get("c", company)) return;
    if (company.GetTextString() != companyName.c_str()) return;
    // The model attribute is optional; when it is missing or names no known model, the selected
    // index stays.
    if (attributes.Get("m", model)) SelectModelByName(model.GetTextString().c_str());
    if (ReadModelXml(element)) matched = prefsLoaded = true;
  });
  return matched;
}

// Elements without a name, or naming a model this cutter does not have, are skipped, and models
// the file omits keep their settings. The result is false only when the node holds no element, so
// true does not mean that a model was matched.
bool CDW_KoltCutter::ReadModelXml(const CDW_XmlNode& element) {
  if (element.GetElement() == nullptr) return false;
  kolt_presets::ForEachChildNamed(element, "model", [this](const CDW_XmlNode& model) {
    CDW_XmlAttributes attributes;
    CDW_XmlNode name;
    if (!model.GetAttributes(attributes) || !attributes.Get("n", name)) return;
    if (CDW_KoltCutterSettings* settings = FindSettingsByName(name.GetTextString().c_str())) {
      settings->ReadModelXml(model);
    }
  });
  return true;
}

// Unlike SavePrefs, this writes the job settings of a single model, the one GetSettings returns.
// Without settings the cutter element is still written, with its company and model attributes and
// no content.
bool CDW_KoltCutter::WriteXml(CDW_XmlWriter& writer) {
  CDW_String model;
  GetModelName(model);
  writer.WriteRaw("<cutter company=\"");
  writer.WriteEscapedText(companyName.c_str(), true);
  writer.WriteRaw("\" model=\"");
  writer.WriteEscapedText(model.c_str(), true);
  writer.WriteRaw("\" >\n");
  if (CDW_KoltCutterSettings* settings = GetSettings()) settings->WriteJobSettingsXml(writer);
  writer.WriteRaw("</cutter>\n");
  return true;
}
