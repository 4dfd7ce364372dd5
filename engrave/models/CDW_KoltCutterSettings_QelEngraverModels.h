// The Qel engraver models' settings: one class per machine type. Every class resets all groups in
// Init, whatever it is asked; Calvo has resolution tables of its own.
#pragma once

#include <cstdint>

#include "engrave/models/CDW_KoltCutterSettings_QelEngraver.h"

// Common base of the machine classes. It changes one thing, Init, and takes the tables, preset
// handling and constructors from the family class. The work area is not set here: it has to be
// given with SetWorkArea before presets are reset, because their field is copied from it.
class CDW_KoltCutterSettings_QelEngraverModel : public CDW_KoltCutterSettings_QelEngraver {
 public:
  using CDW_KoltCutterSettings_QelEngraver::CDW_KoltCutterSettings_QelEngraver;

  // Passes kAllGroups on to InitGroups instead of the caller's mask, so a call meant to reset one
  // group also resets the port, offsets and cut mode.
  void Init(std::uint32_t groups) override;
};

// Adds nothing to its base but a type of its own; resolutions come from the family tables, such as
// 381 by 304 for index 2.
class CDW_KoltCutterSettings_QelEngraverBrisa : public CDW_KoltCutterSettings_QelEngraverModel {
 public:
  using CDW_KoltCutterSettings_QelEngraverModel::CDW_KoltCutterSettings_QelEngraverModel;
};

// Replaces both resolution lookups, so a preset's index means other values here: index 2 is 300 by
// 300, where the family tables give 381 by 304.
class CDW_KoltCutterSettings_QelEngraverCalvo : public CDW_KoltCutterSettings_QelEngraverModel {
 public:
  using CDW_KoltCutterSettings_QelEngraverModel::CDW_KoltCutterSettings_QelEngraverModel;

  // 200 to 1000 for the indexes 0..7 in both directions; 300 outside the table.
  int GetResolutionX(int resolutionIndex) override;
  // Must be overridden together with the horizontal lookup; otherwise one index would mix two
  // tables.
  int GetResolutionY(int resolutionIndex) override;
};

// Inherits all its behaviour, constructors included.
class CDW_KoltCutterSettings_QelEngraverDunmar : public CDW_KoltCutterSettings_QelEngraverModel {
 public:
  using CDW_KoltCutterSettings_QelEngraverModel::CDW_KoltCutterSettings_QelEngraverModel;
};

class CDW_KoltCutterSettings_QelEngraverElvar : public CDW_KoltCutterSettings_QelEngraverModel {
 public:
  using CDW_KoltCutterSettings_QelEngraverModel::CDW_KoltCutterSettings_QelEngraverModel;
};

class CDW_KoltCutterSettings_QelEngraverFennick : public CDW_KoltCutterSettings_QelEngraverModel {
 public:
  using CDW_KoltCutterSettings_QelEngraverModel::CDW_KoltCutterSettings_QelEngraverModel;
};

class CDW_KoltCutterSettings_QelEngraverGorval : public CDW_KoltCutterSettings_QelEngraverModel {
 public:
  using CDW_KoltCutterSettings_QelEngraverModel::CDW_KoltCutterSettings_QelEngraverModel;
};

class CDW_KoltCutterSettings_QelEngraverHadrel : public CDW_KoltCutterSettings_QelEngraverModel {
 public:
  using CDW_KoltCutterSettings_QelEngraverModel::CDW_KoltCutterSettings_QelEngraverModel;
};

class CDW_KoltCutterSettings_QelEngraverIstren : public CDW_KoltCutterSettings_QelEngraverModel {
 public:
  using CDW_KoltCutterSettings_QelEngraverModel::CDW_KoltCutterSettings_QelEngraverModel;
};

class CDW_KoltCutterSettings_QelEngraverJastel : public CDW_KoltCutterSettings_QelEngraverModel {
 public:
  using CDW_KoltCutterSettings_QelEngraverModel::CDW_KoltCutterSettings_QelEngraverModel;
};

class CDW_KoltCutterSettings_QelEngraverKelmar : public CDW_KoltCutterSettings_QelEngraverModel {
 public:
  using CDW_KoltCutterSettings_QelEngraverModel::CDW_KoltCutterSettings_QelEngraverModel;
};

class CDW_KoltCutterSettings_QelEngraverLunett : public CDW_KoltCutterSettings_QelEngraverModel {
 public:
  using CDW_KoltCutterSettings_QelEngraverModel::CDW_KoltCutterSettings_QelEngraverModel;
};

class CDW_KoltCutterSettings_QelEngraverMirrel : public CDW_KoltCutterSettings_QelEngraverModel {
 public:
  using CDW_KoltCutterSettings_QelEngraverModel::CDW_KoltCutterSettings_QelEngraverModel;
};
