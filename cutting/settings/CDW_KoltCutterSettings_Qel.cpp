/*
 * Adds the Qel options and registration marks to the shared line settings. The constructor does
 * not call Init, so the group defaults arrive only when the owner calls it.
 */
#include "cutting/settings/CDW_KoltCutterSettings_Qel.h"

#include "base/CDW_String.h"

CDW_KoltCutterSettings_Qel::CDW_KoltCutterSettings_Qel(CDW_KoltCutter* ownerCutter, const char* name)
    : TDW_QelLineSettings(ownerCutter, name), regMarks(ownerCutter) {
  dialogOptions |= 0x80004;  // registration marks and sensor offsets
  extraOptions = 8;
  defaultPassesToOne = true;
  regMarks.Reset();
}

void CDW_KoltCutterSettings_Qel::Init(std::uint32_t groups) {
  const std::uint32_t records = (1u << kPortUsb) | (1u << kPortSerial) | (1u << kPortParallel) |
                                (1u << kPortBluetooth) | (1u << kPortLocalNet) | (1u << kPortAirPrint) |
                                (1u << kPortTcp);
  // The false leaves the holder and the forced cut or draw alone, even with group 0x400.
  InitQelLine(groups, QelLineDefaults{0x23, records, false, true});
}
