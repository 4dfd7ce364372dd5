// The semicolon HPGL dialect shared by the Qel cutter and Vantor drivers: pen moves with extents,
// the job header, the mark-sensing escape sequences and the jog steps. Each works on the driver's
// text buffer; the caller's Flush writes it out. Speed and force are sent times 3 and times 5.
#pragma once

#include "devices/drivers/CDW_KoltDeviceHpgl.h"
#include "devices/transports/CDW_KoltUsb_Base.h"

class TDW_LogFile;

namespace kolt_qel {

constexpr char kEscape = '\x1B';

// "PU%d,%d;" at the offset point.
void PenUp(CDW_KoltDeviceHpgl& device, int x, int y);
// "PD%d,%d;" at the offset point, widening the pen-down extents; no point is dropped.
void PenDown(CDW_KoltDeviceHpgl& device, int x, int y);
// "VS%d;FS%d;" with speed * 3 and pressure * 5 of tool 0.
void AppendSpeedForce(CDW_KoltDeviceHpgl& device, CDW_KoltCutterSettings& settings);
// The acceleration and tool-offset texts of tool 0.
void AppendToolTexts(CDW_KoltDeviceHpgl& device, CDW_KoltCutterSettings& settings);
// The ".D2" (segmented marks), ".D4" and ".D1" commands; spans swapped on a vertical document.
void AppendMarkSensing(CDW_KoltDeviceHpgl& device, CDW_KoltRegMarksBase& marks);
// Origin of a job placed by cut mode (1 corner, 2 centred) from the builder's bounds.
void OriginForCutMode(int cutMode, const double bounds[4], int* originX, int* originY);
// The test-cut cross once per pass, "PU0,0;", then the 400-unit square once per pass.
void AppendTestCutBody(CDW_KoltDeviceHpgl& device, int passes);

// Opens the ".plt" file of the device's output path; false (kErrorWriteFailed) when it cannot.
bool OpenOutputFile(CDW_KoltDeviceHpgl& device);
// Opens the holder on the model's connection and sets open; false (kErrorNoMachine) when there is
// no model or the holder cannot open. A failure is written to failureLog when one is given.
bool OpenMachine(CDW_KoltDeviceHpgl& device, TDW_LogFile* failureLog);
// Takes the current cutter, the document and owner, and opens the connection for jogging.
bool OpenForControl(CDW_KoltDeviceHpgl& device, TDW_KoltDocument* doc, int ownerValue);
// The dialect's test exchange: opens the connection with reads that come back after a short wait,
// writes the prefix and "IN;OI;" (initialise, then the HPGL identification query) and reads the
// reply up to its carriage return or line feed, for at most kProbeWaitMs; then lets the connection
// go and puts the connection settings back. answer gets the reply's printable text.
inline constexpr int kProbeWaitMs = 3000;
CDW_KoltDevice::ConnectionProbe ProbeConnection(CDW_KoltDeviceHpgl& device, TDW_KoltDocument* doc,
                                                const char* prefix, std::string& answer);
// One jog step: starts jogging when needed, then lifts the pen at the moved point.
void Jog(CDW_KoltDeviceHpgl& device, int dx, int dy);

// Ends jogging: with the holder open, "NR;" (after "PU0,0;" when bit 0 of flags is set), written
// with the driver's own FlushNow.
template <class Driver>
void EndJog(Driver& driver, int flags) {
  if (!driver.jogging) return;
  driver.jogging = false;
  if (driver.holder->IsOpen()) {
    driver.text = (flags & 1) ? "PU0,0;NR;" : "NR;";
    driver.FlushNow();
  }
}

}  // namespace kolt_qel
