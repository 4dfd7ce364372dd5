// The process-wide state of the cutter model base: the registration-mark alignment, the output
// orientation and the current cutter; the maker/model registry of display names; the job that
// arrives pre-rendered over the local network. The cutter class is devices/transports/CDW_KoltCutter.h.
//
// Units: design coordinates are 1/96 inch; device units are 1/unitsPerInchX inch along X and
// 1/unitsPerInchY along Y. Threading: written on the main thread before a send, read by the send
// worker during it; not locked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "devices/transports/CDW_KoltCutter.h"

class TDW_KoltDocument;

// Pre-rendered command texts of a job received over the local network, with the cutter to use.
class TDW_DirectCommandList {
 public:
  std::vector<std::string> entries;
  CDW_KoltCutter* cutter = nullptr;  // not owned
  virtual ~TDW_DirectCommandList() = default;
};

// Process-wide alignment that MapDesignToDevice applies: offsets and pivot in inches, rotation in
// degrees. (0, 0, 1, 1, 0, 0, 0) resets it. Set on the main thread before a send (and reset by the
// drivers' mark sensing on the send worker). A value that is not finite is refused with false and
// the alignment stays as it was, so that no device point becomes NaN or infinite.
bool SetRegMarkAlignment(double offsetX, double offsetY, double scaleX, double scaleY, double rotation,
                         double pivotX, double pivotY);
// The alignment last set, in the order of SetRegMarkAlignment; null outputs are skipped.
void GetRegMarkAlignment(double* offsetX, double* offsetY, double* scaleX, double* scaleY, double* rotation,
                         double* pivotX, double* pivotY);
// Process-wide output rotation that the output conversions apply: whole degrees and two extents of
// the mat in inches (6 by 6 until first set). A cut gives the mat's extents along the machine's
// axes (GetDocumentOutputOrientation); the engrave run the document's mat width and height.
void SetOutputRotation(int rotation, double matWidth, double matHeight);
void GetOutputRotation(int* rotation, double* matWidth, double* matHeight);
// The same record under its older names, with the angle as a double.
void SetOutputOrientation(double angle, double width, double height);
void GetOutputOrientation(double* angle, double* width, double* height);
// The output orientation of a cut of the document on a cutter of the maker code, as
// SetOutputOrientation takes it: the angle (90 on a vertical mat and 0 on a horizontal one; the
// other way round for the makers 7, 28, 29 and 43, whose machines take the mat turned) and the
// mat's extents in inches along the machine's x and y axes, from whose far edges AdjustDevicePoint
// counts back. The design lies on the mat as the canvas shows it: the stored width along x on a
// vertical mat, along y on a horizontal one; a turned output (angle not 0) exchanges the two.
void GetDocumentOutputOrientation(const TDW_KoltDocument& document, std::int32_t makerCode, double& angle,
                                  double& width, double& height);

// The current cutter of the configured-cutter list, or null; borrowed.
CDW_KoltCutter* GetCurrentCutter();
void SetCurrentCutter(CDW_KoltCutter* cutter);

// Display names by maker code and model index. model is emptied first; company is written only by
// the rows that name a maker (code 0 and unknown codes empty it, code 11 leaves it alone).
void GetMakerAndModelName(const CDW_KoltCutter* cutter, CDW_String& company, CDW_String& model);
