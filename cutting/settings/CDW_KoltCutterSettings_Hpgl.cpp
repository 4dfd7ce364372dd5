/*
 * Holds two sets of defaults, one for the HPGL plotters and one for the Qel line, each applied
 * group by group through the bits of a mask. Bits combine, so one call can reset several groups,
 * and a few fields outside the groups are written on each call.
 */
#include "cutting/settings/CDW_KoltCutterSettings_Hpgl.h"

CDW_KoltCutterSettings_Hpgl::CDW_KoltCutterSettings_Hpgl(CDW_KoltCutter* ownerCutter, const char* name)
    : CDW_KoltCutterSettings(ownerCutter, name) {}

void CDW_KoltCutterSettings_Hpgl::Init(std::uint32_t groups) {
  // The reference offsets are set whatever the mask; the offsets in use follow only with group
  // 0x10.
  referenceLaserOffsetY = 952;
  referenceLaserOffsetX = 572;
  if (groups & 0x10) {
    laserOffsetX = 572;
    laserOffsetY = 952;
  }
  if (groups & 0x1) SetResolution(1016);
  if (groups & 0x8) originOffsetX = originOffsetY = 0;
  if (groups & 0x2) ResetCompensation();
  if (groups & 0x1000) useSoftwareSpeedForce = false;
  if (groups & 0x200) cutMode = 0;
  if (groups & 0x100) {
    ResetPortRecords((1u << kPortUsb) | (1u << kPortSerial) | (1u << kPortParallel) | (1u << kPortBluetooth) |
                     (1u << kPortLocalNet));
  }
  if (groups & 0x80) ResetSerialLine();
}

void CDW_KoltCutterSettings_Hpgl::InitQelLine(std::uint32_t groups, const QelLineDefaults& line) {
  referenceLaserOffsetY = referenceLaserOffsetX = 0;
  if (groups & 0x10) laserOffsetX = laserOffsetY = 0;
  if (groups & 0x1) SetResolution(1016);
  if (groups & 0x8) originOffsetX = originOffsetY = 0;
  if (groups & 0x2) {
    ResetCompensation();
    // Set after ResetCompensation so that these three indexes stand whatever that call assigns.
    tool.overcutIndex = 0;
    tool.bladeOffsetIndex = 2;
    tool.qualityIndex = 0;
  }
  overcutStyle = 1;
  if (line.resetsHolder && (groups & 0x400)) {
    tool.holderKind = CDW_KoltCutterSettingsToolData::kHolderBlade;
    tool.forceCutDraw = false;
  }
  if (groups & 0x1000) useSoftwareSpeedForce = true;
  if (groups & 0x200) cutMode = 0;
  // The types offered are refreshed on each call, unlike the port records and the port in use.
  portTypeMask = line.portTypeMask;
  if (groups & 0x100) ResetPortRecords(line.portRecordTypes);
  if (groups & 0x80) {
    ResetSerialLine();
    currentPortType = kPortUsb;
    if (line.setsTcpPort) connection.tcpPort = 9100;
  }
}
