// The settings of the HPGL plotters: the base settings with the plotters' defaults. The Qel and
// Vantor settings build on it and share its group resets of the Qel line.
#pragma once

#include <cstdint>

#include "devices/drivers/CDW_KoltCutterSettings.h"

class CDW_KoltCutterSettings_Hpgl : public CDW_KoltCutterSettings {
 public:
  explicit CDW_KoltCutterSettings_Hpgl(CDW_KoltCutter* ownerCutter = nullptr, const char* name = "");

  // Resets only the groups asked; fields outside them keep their values.
  void Init(std::uint32_t groups) override;

 protected:
  // What the Qel cutter line's Init differs in.
  struct QelLineDefaults {
    std::uint32_t portTypeMask;     // the connection types offered
    std::uint32_t portRecordTypes;  // the records group 0x100 resets, bit (1 << type)
    bool resetsHolder;              // group 0x400: blade holder, no forced cut or draw
    bool setsTcpPort;               // group 0x80 also sets the print-server port 9100
  };
  // The Init of the Qel cutter line. The port type in use changes only with group 0x80, so that
  // a partial reset (the settings dialog's defaults) keeps the chosen connection.
  void InitQelLine(std::uint32_t groups, const QelLineDefaults& line);
};
