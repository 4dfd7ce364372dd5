// The settings of one laser engraving job: resolution and mode, mirroring, placement, borders,
// the rotary attachment and field, raster dithering, stamp settings and the sixteen laser pens.
// Its file form is the laser settings text (".GL" files), written and read by the two functions
// at the end. Lengths are inches; the text carries them as whole micrometres.
//
// No lock: the main thread edits presets; the engrave worker reads the current one while no dialog
// edits it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "engrave/settings/TDW_LaserPenTable.h"

class CDW_KoltCutterSettings_Engrave;
class CDW_KoltEngravePresetManager;
class CDW_KoltObject;

class CDW_KoltEngravePreset {
 public:
  static constexpr int kResolutionCount = 8;
  // The default border margins and cluster distance.
  static constexpr double kDefaultMargin = 10.0 / 25.4;
  static constexpr double kDefaultClusterDistance = 0.394;

  CDW_String name;
  CDW_FilePath filePath;  // the file the preset was read from or written to; empty when none
  bool isFactory = true;  // factory and working presets; such presets cannot be deleted
  CDW_KoltEngravePresetManager* owner = nullptr;  // not owned; may be null

  // Members carried by the laser settings text are named by their keys.
  std::int32_t MARK_MODE = 0;   // 0..3; 1 picks a filled object's pen by its fill colour
  std::int32_t RESOLUTION = 2;  // index 0..7 into 125, 250, 300, 380, 500, 600, 760, 1000 dpi
  bool MIRROR = false;
  bool INVERT = false;
  bool IMMEDIATE = false;
  bool USE_ACC_AREA = false;
  bool PREVIEW = false;
  std::int32_t SCALING_X = 0;  // -50..50
  std::int32_t SCALING_Y = 0;  // -50..50
  std::int32_t POSITION = 0;   // 0..3
  std::int32_t BOTTOM_UP = 0;  // 0..1
  double POSX = 0.0;           // custom start point, used with USE_ORIGINAL
  double POSY = 0.0;
  bool USE_smartcenter = false;
  bool USE_ORIGINAL = false;
  bool BORDER_CHECK = false;
  double BORDER_HORIZONTAL_MARGIN = kDefaultMargin;
  double BORDER_VERTICAL_MARGIN = kDefaultMargin;
  std::int32_t VECTOR_FUNCTION = 0;  // 0..3; 1 sends every object to the raster pass
  bool CLUSTER_CHECK = false;
  double CLUSTER_DIST = kDefaultClusterDistance;
  bool LOW_SPEED = false;
  bool BANDINGREE = false;
  std::int32_t laserSource = 0;  // 0..2, not in the text
  std::int32_t FACTOR = 0;       // image tuning, -20..20
  double FIELD_X = 1.0;          // engraving field
  double FIELD_Y = 1.0;
  double RO_DIAM = 1.0;  // rotary work piece diameter
  double RO_OFFS = 0.0;  // rotary offset, at most 200 mm
  bool ROTARY = false;
  std::int32_t CONTRAST = 0;   // -50..50
  std::int32_t HALFTONE = 0;   // 0 ordered dithering, 1 error diffusion
  std::int32_t DITHER_MX = 8;  // ordered-dither matrix edge, 2..10
  std::int32_t DITHER_PT = 0;  // 0..3
  bool DITHER_ENHANCE = false;
  std::int32_t ERR_DIFFU_TYPE = 0;  // 0..2
  double PITCH = 0.3;               // stamp pitch, millimetres (0..60)
  std::int32_t stampShoulderCurve = 0;   // -10..10, not in the text
  std::int32_t stampShoulderWidth = 14;  // 0..14, not in the text
  TDW_LaserPenTable pens;

  // The owner is borrowed and may be null.
  CDW_KoltEngravePreset(const char* presetName, CDW_KoltEngravePresetManager* ownerManager);
  explicit CDW_KoltEngravePreset(CDW_KoltEngravePresetManager* ownerManager);
  CDW_KoltEngravePreset(const CDW_KoltEngravePreset&) = delete;
  CDW_KoltEngravePreset& operator=(const CDW_KoltEngravePreset&) = delete;
  virtual ~CDW_KoltEngravePreset();

  // Every setting back to its default, pens included; with useWorkArea the field becomes the
  // work area of the owner's cutter model when there is one. Name, file, isFactory and owner stay.
  virtual void Reset(bool useWorkArea);
  // 125 .. 1000 for RESOLUTION 0..7; 300 for any other index.
  virtual int GetResolutionDpi() const;
  // The model's machine resolution for RESOLUTION (the settings' own answer); 0 without settings.
  virtual int GetResolutionX(CDW_KoltCutterSettings_Engrave* settings) const;
  virtual int GetResolutionY(CDW_KoltCutterSettings_Engrave* settings) const;
  // 127, 254, 381, 381, 508, 762, 762, 1016 for RESOLUTION 0..7; 381 for any other index.
  virtual int GetDeviceResolution() const;
  // Equal names (byte for byte) and settings; file, isFactory, owner and the six raster members
  // are not compared. Doubles compare exactly.
  virtual bool IsEqual(const CDW_KoltEngravePreset& other) const;
  // Copies every setting, isFactory and the pens; not name, file or owner.
  virtual CDW_KoltEngravePreset& Assign(const CDW_KoltEngravePreset& other);

  // ROTARY := on; switching it on clears USE_smartcenter and turns POSITION 0 into 1.
  void SetRotary(bool on);

  // Keep in place (order kept) only the objects of the raster pass, resp. the vector pass, and
  // return the same list.
  std::vector<CDW_KoltObject*>& SelectRasterObjects(std::vector<CDW_KoltObject*>& objects) const;
  std::vector<CDW_KoltObject*>& SelectVectorObjects(std::vector<CDW_KoltObject*>& objects) const;
  // The same selections, as the laser driver names them.
  void FilterRasterObjects(std::vector<CDW_KoltObject*>& objects) const { SelectRasterObjects(objects); }
  void FilterVectorObjects(std::vector<CDW_KoltObject*>& objects) const { SelectVectorObjects(objects); }

  // Holds every setting in its range; the text reader runs it on what it read.
  void KeepValuesInRange();

 private:
  bool BelongsToRasterPass(CDW_KoltObject& object) const;
  bool BelongsToVectorPass(CDW_KoltObject& object) const;
};

// Writes the laser settings text through a temporary file that replaces the old file only when
// every write and the close succeeded; false otherwise (the old file then stays as it was).
bool WriteLaserSettings(const CDW_KoltEngravePreset& preset, const CDW_FilePath& path);
// Reads a laser settings text into the preset: name (file name without extension), file path and
// every key found, values held in their ranges. False, with the preset unchanged, when the file
// cannot be opened, is not a regular file of a plausible size, or has fewer than five known
// section headers.
bool ReadLaserSettings(CDW_KoltEngravePreset& preset, const CDW_FilePath& path);

// The working preset between runs: its laser settings text followed by a section of what that text
// leaves out (the laser source, the stamp shoulder and the Pens pane's integers of each pen). A
// reader of plain settings texts reads the file as one. The reader keeps the preset's name and
// file; it fails as ReadLaserSettings does, with the preset unchanged.
std::string ComposeWorkingPresetText(const CDW_KoltEngravePreset& preset);
bool WriteWorkingPreset(const CDW_KoltEngravePreset& preset, const CDW_FilePath& path);
bool ReadWorkingPreset(CDW_KoltEngravePreset& preset, const CDW_FilePath& path);
