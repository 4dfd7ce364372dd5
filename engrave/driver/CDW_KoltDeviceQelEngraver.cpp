/*
 * Turns a job into an escape-coded laser stream and sends it to an engraver or writes it to a
 * file. SendJob resets the job state, checks the preset, collects the raster objects and the
 * extent, then writes header, pen table, raster setup, raster blocks, vector commands, end
 * position and trailer in that order. WriteHeader has to run first because it fills the escape
 * prefix the later sections use. Positions are in inches, and the last one written is kept as the
 * base for relative moves. The first error stops further writing.
 */
#include "engrave/driver/CDW_KoltDeviceQelEngraver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "devices/drivers/CDW_KoltProgress.h"
#include "devices/drivers/CDW_KoltRegMarksBase.h"
#include "devices/drivers/TDW_CutColorJob.h"
#include "devices/drivers/TDW_CutToolParams.h"
#include "devices/transports/TDW_LogFile.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "engrave/driver/TDW_VadavRasterSource.h"
#include "engrave/driver/VadavText.h"
#include "engrave/models/CDW_KoltCutterSettings_Engrave.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "engrave/settings/CDW_KoltEngravePresetManager.h"
#include "engrave/settings/TDW_LaserPenTable.h"

using kolt_vadav::AppendFormat;
using kolt_vadav::RoundValue;

namespace {

constexpr double kVadavRotaryOffsetFreeMargin = 1.9685039370;  // 50 mm, inches

// Restores the preset's INVERT flag on every way out of a send.
class VadavInvertGuard {
 public:
  // The guard keeps a reference, so the preset must outlive it, and it has to be made before
  // INVERT is changed.
  explicit VadavInvertGuard(CDW_KoltEngravePreset& preset) : preset_(preset), saved_(preset.INVERT) {}
  ~VadavInvertGuard() { preset_.INVERT = saved_; }
  VadavInvertGuard(const VadavInvertGuard&) = delete;
  VadavInvertGuard& operator=(const VadavInvertGuard&) = delete;

 private:
  CDW_KoltEngravePreset& preset_;
  decltype(CDW_KoltEngravePreset::INVERT) saved_;
};

// Speeds and powers travel as whole tenths: 12.5 becomes 125, which the pen table prints as 0125.
int VadavTenths(double value) { return RoundValue(value * 10); }

}  // namespace

CDW_KoltDeviceQelEngraver::CDW_KoltDeviceQelEngraver() {
  holder = &engraverHolder;
  open = false;
}

CDW_KoltDeviceQelEngraver::~CDW_KoltDeviceQelEngraver() {
  CDW_KoltDeviceQelEngraver::Cleanup();
  raster.reset();
  holder = nullptr;  // the embedded holder goes with this object
}

// Ends a job whether it succeeded or not. Dropping outputPath makes the next send go to the
// machine unless a new path is set first.
bool CDW_KoltDeviceQelEngraver::Cleanup() {
  CDW_KoltDeviceHpgl::Cleanup();
  CloseOutputFile();
  outputPath.reset();
  engraverHolder.Close();
  return true;
}

bool CDW_KoltDeviceQelEngraver::IsPresent() { return cutter && engraverHolder.FindForCutter(cutter); }

// Null when there are no settings or when they are of another kind than engraving settings.
CDW_KoltCutterSettings_Engrave* CDW_KoltDeviceQelEngraver::GetEngraveSettings() const {
  return dynamic_cast<CDW_KoltCutterSettings_Engrave*>(GetSettings());
}

// Looks the preset up afresh on each call, through settings and manager, and gives null if either
// is missing; the section writers therefore test it themselves.
CDW_KoltEngravePreset* CDW_KoltDeviceQelEngraver::GetPreset() const {
  CDW_KoltCutterSettings_Engrave* settings = GetEngraveSettings();
  CDW_KoltEngravePresetManager* manager = settings ? settings->GetEngravePresetManager() : nullptr;
  return manager ? manager->GetCurrentPresetIndex(nullptr) : nullptr;
}

// Dots per inch, or 0 without a preset; SendJob refuses a job whose resolution is not above 0.
int CDW_KoltDeviceQelEngraver::GetXres() const {
  CDW_KoltEngravePreset* preset = GetPreset();
  return preset ? preset->GetResolutionX(GetEngraveSettings()) : 0;
}

int CDW_KoltDeviceQelEngraver::GetYres() const {
  CDW_KoltEngravePreset* preset = GetPreset();
  return preset ? preset->GetResolutionY(GetEngraveSettings()) : 0;
}

// ---- writing ----

bool CDW_KoltDeviceQelEngraver::WriteText(const std::string& bytes) {
  if (error != kErrorNone) return false;  // after a failed write the job is lost; write no more
  return WriteBytes(bytes.data(), bytes.size());
}

bool CDW_KoltDeviceQelEngraver::WriteChunked(const char* data, size_t length, size_t piece, int pause,
                                             int lastPause) {
  if (error != kErrorNone) return false;
  // A file needs no pacing, so it takes the data in a single write.
  if (outputFile) return WriteBytes(data, length);
  while (length > 0) {
    // For 1200 bytes and a piece of 512 this sends 512, 512 and 176, with pause after the first
    // two and lastPause after the third. A length of 1024 ends on a full piece and uses pause both
    // times. piece must be above 0 or the loop would not advance.
    size_t take = std::min(length, piece);
    if (!WriteBytes(data, take)) return false;
    data += take;
    length -= take;
    Settle(take == piece ? pause : lastPause);
  }
  return true;
}

void CDW_KoltDeviceQelEngraver::Flush() {
  if (!text.empty()) WriteText(text);
  text.clear();
}

void CDW_KoltDeviceQelEngraver::FlushIfFull(bool force) {
  // Text below the threshold stays buffered for a later call; force writes it regardless.
  if (!force && text.size() < static_cast<size_t>(flushThreshold)) return;
  if (!text.empty() && error == kErrorNone) {
    int written = 0;
    if (!WriteBytes(text.data(), text.size(), &written) && log) {
      log->Write("Write Err: %d -> %d", static_cast<int>(text.size()), written);
    }
  }
  // Emptied even when the write failed or was skipped, so the buffer does not grow while a lost
  // job runs on.
  text.clear();
}

// ---- job sections ----

void CDW_KoltDeviceQelEngraver::WriteHeader() {
  // A one-character string holding ESC. It is set before the preset is tested, so the trailer and
  // the test frame have their prefix even when the rest of the header is skipped.
  escape[0] = 0x1B;
  escape[1] = 0;
  CDW_KoltEngravePreset* preset = GetPreset();
  if (!preset) return;
  std::string out = escape;
  // Appended as plain text because AppendFormat would take the percent sign for a conversion. This
  // is the PCL exit sequence, followed by ESC E, the reset.
  out += "%-12345X";
  out += escape;
  out += "E";
  if (preset->ROTARY) {
    // Converts inches to thousandths of a millimetre: a diameter of 2 is sent as 50800.
    AppendFormat(out, "%s!s%dR", escape, RoundValue(preset->RO_DIAM * 25.4 / 0.001));
  }
  AppendFormat(out, "%s!r%dA", escape, preset->USE_ACC_AREA ? 1 : 0);
  // The 8 equals the length of the name that follows it, so the two have to change together.
  AppendFormat(out, "%s!m%dN%s", escape, 8, "Graphic1");
  WriteText(out);
}

void CDW_KoltDeviceQelEngraver::WritePenTable() {
  CDW_KoltEngravePreset* preset = GetPreset();
  if (!preset) return;
  const TDW_LaserPenTable& pens = preset->pens;
  const int count = pens.GetCount();
  const int model = cutter ? cutter->GetModelIndex() : 0;
  std::string out = escape;
  // The numbers in the codes are fixed: 16 fits 16 pens of one character and 64 fits 16 pens of
  // four. The loops write GetCount() entries, so the pen count and the codes have to agree.
  out += "!v16R";
  for (int i = 0; i < count; ++i) out += pens.GetPen(i)->IsPpiOff() ? "0" : "1";
  AppendFormat(out, "%s!v64I", escape);
  // %04d pads but does not cut, so a value above 9999 would add a fifth character and shift the
  // pens after it.
  for (int i = 0; i < count; ++i) AppendFormat(out, "%04d", static_cast<int>(pens.GetPen(i)->ppi));
  AppendFormat(out, "%s!v64V", escape);
  for (int i = 0; i < count; ++i) AppendFormat(out, "%04d", VadavTenths(pens.GetPen(i)->speed));
  AppendFormat(out, "%s!v64P", escape);
  for (int i = 0; i < count; ++i) AppendFormat(out, "%04d", VadavTenths(pens.GetPen(i)->power));
  // Only these models are sent the frequency and pulse blocks.
  if (model == 5 || model == 7 || model == 9 || model == 10) {
    AppendFormat(out, "%s!v64F", escape);
    for (int i = 0; i < count; ++i) AppendFormat(out, "%04d", static_cast<int>(pens.GetPen(i)->frequency));
    AppendFormat(out, "%s!v64M", escape);
    for (int i = 0; i < count; ++i) {
      // Two fields of two digits keep the entry at four characters: pulse mode 1 with wave 3 gives
      // 0103.
      AppendFormat(out, "%02d%02d", static_cast<int>(pens.GetPen(i)->pulseMode),
                   static_cast<int>(pens.GetPen(i)->wave));
    }
  }
  // The raw byte blocks follow their text in a write of their own.
  auto writeRawBlock = [&](const char* code, auto byteOf) {
    // The first call also sends the pen text gathered in out so far, ending with this block's
    // code. out is then emptied, so a second call sends its own code alone, and nothing is left
    // over at the end.
    AppendFormat(out, "%s%s", escape, code);
    WriteChunked(out.data(), out.size(), 512, 10, 10);
    out.clear();
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += static_cast<char>(byteOf(*pens.GetPen(i)));
    // The string carries its length, so bytes of value 0 are sent as well.
    WriteText(bytes);
  };
  if (model == 5) writeRawBlock("!v16S", [](const TDW_LaserPen& pen) { return pen.source != 0 ? 1 : 0; });
  // Autofocus is bit 0 and air is bit 1, so a pen with both sends the byte 3.
  writeRawBlock("!v16D", [](const TDW_LaserPen& pen) { return (pen.autofocus ? 1 : 0) + (pen.air ? 2 : 0); });
}

void CDW_KoltDeviceQelEngraver::WriteRasterSetup() {
  CDW_KoltEngravePreset* preset = GetPreset();
  if (!preset) return;
  // One speed and one power stand for the whole setup, taken from the pen found here; without one
  // both are sent as 0.
  const TDW_LaserPen* first = preset->pens.FindFirstBlack(nullptr);
  const int speedValue = first ? VadavTenths(first->speed) : 0;
  const int powerValue = first ? VadavTenths(first->power) : 0;
  std::string out;
  AppendFormat(out, "%s*t%dR%s&u%dD", escape, GetXres(), escape, GetYres());
  // %+d writes the sign for positive values too, so 3 goes out as +3.
  AppendFormat(out, "%s!r%+dN", escape, static_cast<int>(preset->FACTOR));
  AppendFormat(out, "%s%%1A", escape);
  AppendFormat(out, "%s!r%dI%s!r%dK%s!r%dP", escape, speedValue, escape, speedValue, escape, powerValue);
  AppendFormat(out, "%s!m%dS%s!s%dS", escape, preset->IMMEDIATE ? 1 : 0, escape, preset->LOW_SPEED ? 1 : 0);
  if (preset->USE_smartcenter && preset->POSITION == 3) AppendFormat(out, "%s*v1D", escape);
  // Model 2 gets one laser source for the whole job, while model 5 gets one for each pen in
  // WritePenTable.
  if (cutter && cutter->GetModelIndex() == 2)
    AppendFormat(out, "%s!r%dE", escape, static_cast<int>(preset->laserSource));
  WriteText(out);
}

// Mirrors the start of the header: the reset first, then the exit sequence.
void CDW_KoltDeviceQelEngraver::WriteTrailer() {
  std::string out = escape;
  out += "E";
  out += escape;
  out += "%-12345X";
  WriteText(out);
}

void CDW_KoltDeviceQelEngraver::WriteTestFrame() {
  std::string out;
  // ESC %1B switches from PCL to HP-GL/2 and ESC %1A switches back; %% in the format yields the
  // single percent sign.
  AppendFormat(out, "%s%%%dB", escape, 1);
  // PR makes the coordinates relative: after a pen-up move the four sides of 1016 by 508 add up to
  // zero, so the frame closes where it began.
  out += ";PR;SP1;PU1016,508;PD1016,0;PD0,508;PD-1016,0;PD0,-508;PU;ZS0;RS0;";
  AppendFormat(out, "%s%%%dA", escape, 1);
  WriteText(out);
}

// ---- positioning ----

void CDW_KoltDeviceQelEngraver::WritePosition(double x, double y, int flags) {
  CDW_KoltEngravePreset* preset = GetPreset();
  if (!preset) return;
  // The rotary offset is added before the difference is taken and is part of the stored position,
  // so it cancels out between two relative moves.
  if (preset->ROTARY) x += preset->RO_OFFS;
  double dx = x, dy = y;
  if (flags & kPositionRelative) {
    dx = x - emittedX;
    dy = y - emittedY;
  }
  // Inches to dots: 1.5 inches at 500 dpi are 750 dots. X and Y each use their own resolution.
  const int X = kolt_vadav::RoundMove(dx * GetXres());
  const int Y = kolt_vadav::RoundMove(dy * GetYres());
  std::string out;
  // In PCL a signed number moves from the current position and an unsigned one is absolute.
  // kPositionSigned writes the given values as a move without subtracting the last position.
  if (flags & (kPositionRelative | kPositionSigned)) {
    AppendFormat(out, "%s*p%+dX%s*p%+dY", escape, X, escape, Y);
  } else {
    AppendFormat(out, "%s*p%dX%s*p%dY", escape, X, escape, Y);
  }
  // rasterPen is null until a raster pen is in use, so autofocus is asked for only within raster
  // work.
  const bool autofocus = rasterPen && rasterPen->autofocus;
  if ((flags & kPositionPulse) || autofocus) AppendFormat(out, "%s*r1A%s*rC", escape, escape);
  // The index counts from 0 here and from 1 in the command.
  if (autofocus) AppendFormat(out, "%s!m%dA", escape, rasterPenIndex + 1);
  WriteText(out);
  // The target is stored rather than the difference, since the next relative move is measured from
  // it.
  emittedX = x;
  emittedY = y;
}

// Places a job point according to the preset's POSITION. 0 and 1 add only xOffset, 2 starts from a
// given point or from where the head stands, 3 centres the job on such a point, and values above 3
// write nothing. ComputeXOffset and ComputeExtent must have run before.
void CDW_KoltDeviceQelEngraver::MoveToJobPosition(double x, double y, int flags) {
  CDW_KoltEngravePreset* preset = GetPreset();
  if (!preset || preset->POSITION > 3) return;
  const double xs = x + xOffset;
  double px = xs, py = y;
  int use = flags;
  switch (preset->POSITION) {
    case 2:
      if (preset->USE_ORIGINAL) {
        px += preset->POSX;
        py += preset->POSY;
      } else {
        use |= kPositionRelative;
      }
      break;
    case 3: {
      const double width = extent[2] - extent[0], height = extent[3] - extent[1];
      px = xs - extent[0];
      py = y - extent[1];
      if (preset->USE_ORIGINAL) {
        // Moves the middle of the extent to POSX: with an extent from 1 to 5, no offset and POSX
        // 10, the point at 1 goes to 0 + 10 - 2 = 8, and the job spans 8 to 12.
        px += preset->POSX - width / 2;
        py += preset->POSY - height / 2;
      } else {
        // Without a given point the job is centred on the place where the head stood at the start,
        // so the moves are relative.
        px -= width / 2;
        py -= height / 2;
        use |= kPositionRelative;
      }
      break;
    }
    default:
      break;
  }
  // Kept without the rotary offset, which WritePosition adds to its own copy.
  requestedPosX = px;
  requestedPosY = py;
  WritePosition(px, py, use);
}

void CDW_KoltDeviceQelEngraver::WriteEndPosition() {
  CDW_KoltEngravePreset* preset = GetPreset();
  if (!preset) return;
  if (preset->POSITION == 0) {
    double width = 0, height = 0;
    if (cutter) cutter->GetWorkArea(&width, &height);
    // The relative flag turns the target into a difference: from (3, 2) with a work area 24 wide
    // and no rotary, the move is +21 and -2, which ends at (24, 0).
    WritePosition(width, 0, kPositionPulse | kPositionRelative);
  } else if (preset->POSITION == 2 || preset->POSITION == 3) {
    if (preset->USE_ORIGINAL) {
      WritePosition(preset->POSX + xOffset, preset->POSY, kPositionPulse);
    } else {
      // The terms reduce to minus the last written position. Without rotary, a job whose relative
      // moves ended at x 2 is sent back by 2 inches to where it began.
      WritePosition((requestedPosX - emittedX) - requestedPosX, (requestedPosY - emittedY) - requestedPosY,
                    kPositionPulse | kPositionSigned);
    }
  }
}

// ---- the send ----

void CDW_KoltDeviceQelEngraver::StartLog() {
  // The log is optional; other methods test it before writing too.
  if (!log) return;
  CDW_FilePath logPath;
  logPath.SetToApplicationSupportItem("KOLT_QELLaser.txt", 2);
  log->SetFile(logPath);
  engraverHolder.SetLog(log);
}

bool CDW_KoltDeviceQelEngraver::OpenOutput() {
  CDW_FilePath file(*outputPath);
  std::string name = file.GetPosixText();
  const std::string extension = ".engrave";
  // The size is tested first because the subtraction in the comparison would wrap for a shorter
  // name. A name such as job.plt becomes job.plt.engrave.
  if (name.size() < extension.size() ||
      name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
    file.SetPath((name + extension).c_str());
  }
  file.CreateFile(nullptr, true);
  outputFile = OpenFile(file, "wb");
  if (!outputFile) {
    error = kErrorWriteFailed;
    return false;
  }
  return true;
}

bool CDW_KoltDeviceQelEngraver::OpenMachine() {
  CDW_KoltCutterSettings* settings = GetSettings();
  if (!settings || !engraverHolder.Open(settings->connection)) {
    if (log) log->Write("%s", "Open Device Failed");
    error = kErrorNoMachine;
    return false;
  }
  // Set only after the holder has opened, so a failed attempt can be repeated.
  open = true;
  return true;
}

// Picks the margin added to x. It is 0 for rotary work and for model 0. With POSITION 0 or 1
// models 1, 2 and 11 to 15 go without it too, but with POSITION 2 or 3 and USE_ORIGINAL they get
// it: model 1 has 0 in the first case and about 1.97 inches in the second.
void CDW_KoltDeviceQelEngraver::ComputeXOffset(const CDW_KoltEngravePreset& preset) {
  const int model = cutter ? cutter->GetModelIndex() : 0;
  const double b = preset.ROTARY ? 0 : kVadavRotaryOffsetFreeMargin;
  const double a = model != 0 ? b : 0;
  xOffset = 0;
  if (preset.POSITION == 0 || preset.POSITION == 1) {
    const bool noOffset = model <= 2 || (model >= 11 && model <= 15);
    xOffset = noOffset ? 0 : a;
  } else if (preset.POSITION == 2 || preset.POSITION == 3) {
    xOffset = preset.USE_ORIGINAL ? a : 0;
  }
}

void CDW_KoltDeviceQelEngraver::ComputeExtent() {
  double b[4];
  GetJobBounds(b);
  double e[4] = {0, 0, 0, 0};
  if (cutter) {
    // Design units are 96 to the inch, so 192 becomes 2.
    e[0] = cutter->DeviceToDesignX(b[0]) / 96;
    e[1] = cutter->DeviceToDesignY(b[1]) / 96;
    e[2] = cutter->DeviceToDesignX(b[2]) / 96;
    e[3] = cutter->DeviceToDesignY(b[3]) / 96;
  }
  double r[4] = {0, 0, 0, 0};
  if (raster) raster->GetBounds(r);
  const bool rasterHasArea = r[2] - r[0] != 0 || r[3] - r[1] != 0;
  // No width and no height means there is no vector part. The raster bounds then replace the
  // zeros, since a union would stretch the extent to the origin. A straight line still counts,
  // having one side above 0.
  if (e[2] - e[0] == 0 && e[3] - e[1] == 0) {
    std::copy(r, r + 4, e);
  } else if (rasterHasArea) {
    e[0] = std::min(e[0], r[0]);
    e[1] = std::min(e[1], r[1]);
    e[2] = std::max(e[2], r[2]);
    e[3] = std::max(e[3], r[3]);
  }
  std::copy(e, e + 4, extent);
}

int CDW_KoltDeviceQelEngraver::StampPitchDots(const CDW_KoltEngravePreset& preset) {
  // Millimetres to whole dots, rounded down: a pitch of 1 at 500 dpi is 19.68 dots and gives 19.
  // The cap at 32767 keeps the value within 16 bits.
  const double dots = preset.PITCH / (25.4 / preset.GetResolutionDpi());
  if (!(dots >= 0)) return 0;  // NaN or negative
  return static_cast<std::int16_t>(std::min(dots, 32767.0));
}

bool CDW_KoltDeviceQelEngraver::SendJob(CDW_KoltCutterSettings* settings, CDW_KoltProgress* receiver) {
  penX = penY = 0;
  StartLog();
  if (!CDW_KoltDevice::SendJob(settings, receiver)) {
    if (error == kErrorNone) error = kErrorNoMachine;  // no current cutter
    return false;
  }
  if (document) {
    // BuildRasterSet sorts by these numbers, so they have to be fresh before it runs.
    if (TDW_KoltPage* page = document->GetCurrentPage()) page->RenumberObjects();
  }
  CDW_KoltCutterSettings* model = GetSettings();
  CDW_KoltCutterSettingsToolData* tool = model ? model->GetTool(model->currentTool) : nullptr;
  // Falls back to the first tool when the current one does not exist; without either, speed and
  // force are 0.
  if (!tool && model) tool = model->GetTool(0);
  toolSpeed_ = tool ? tool->speed : 0;
  toolForce_ = tool ? tool->pressure : 0;
  speed = toolSpeed_;
  force = toolForce_;
  // Relative moves of this job are counted from zero, so nothing may remain from an earlier send.
  requestedPosX = requestedPosY = emittedX = emittedY = xOffset = 0;
  blockCount = 0;
  rasterPen = nullptr;
  rasterPenIndex = 0;
  SetMessage(kMessagePreparing);

  // Nothing is created or opened for a job that cannot be written.
  CDW_KoltEngravePreset* preset = GetPreset();
  if (!preset || GetXres() <= 0 || GetYres() <= 0 ||
      (preset->MARK_MODE == 3 && StampPitchDots(*preset) < 1)) {
    error = kErrorIncompleteJob;
    return false;
  }
  const bool toFile = outputPath != nullptr;
  if (toFile) {
    if (!OpenOutput()) return false;
    CDW_KoltRegMarksBase* marks = cutter->GetRegMarks();
    if (regMarkMode && marks) {  // engravers have no mark set; nothing to sense then
      SenseRegMarks(marks);
      // Forces out the buffered text now, because the header is written directly and would
      // otherwise overtake it.
      FlushIfFull(true);
    }
  } else if (!open && !IsPresent()) {
    error = kErrorNoMachine;
    return false;
  }
  ComputeXOffset(*preset);
  VadavInvertGuard invert(*preset);
  // Mark mode 2 burns the inverse. The flip has to come after the guard has saved the flag and
  // before the raster set is built from the preset.
  if (preset->MARK_MODE == 2) preset->INVERT = !preset->INVERT;

  raster.reset();
  // The result is not tested: a job without raster objects leaves raster null and goes on with its
  // vectors.
  BuildRasterSet();
  PrepareJob(document, receiver);
  // Must come after the raster set is built, whose bounds it reads, and before the first position
  // is written, since centring uses the extent.
  ComputeExtent();
  // A connection already open, as after OpenForControl, is used as it is.
  if (!toFile && !open && !OpenMachine()) {
    Cleanup();
    return false;
  }
  if (!toFile) NoteJobDevices(engraverHolder.GetNetworkDevice());

  WriteHeader();
  WritePenTable();
  WriteRasterSetup();
  if (toFile) {
    SetMessage(kMessageWritingFile);
  } else {
    SetMessage(kMessageSending);
    if (receiver) receiver->SetSendFlag(true);
  }
  bool cancelled = false;
  for (int pass = 0; raster && pass < raster->GetPassCount() && !cancelled && error == kErrorNone; ++pass) {
    for (int region = 0; region < raster->GetRegionCount(pass) && error == kErrorNone; ++region) {
      // Asked before each region. The break leaves only the inner loop; the flag ends the outer
      // one.
      if (Cancelled(receiver)) {
        cancelled = true;
        break;
      }
      double rectangle[4];
      raster->GetRegion(pass, region, rectangle);
      WriteRasterBlock(pass, rectangle);
    }
  }
  // Vectors follow the raster passes and are left out after a cancel or an error.
  if (!cancelled && error == kErrorNone) RenderCommandList(receiver);
  cancelled = cancelled || Cancelled(receiver);
  // Written after a cancel too, so the stream still ends with its reset; after an error WriteText
  // lets nothing through.
  WriteEndPosition();
  WriteTrailer();
  FinishCollectedJob();
  Cleanup();
  return error == kErrorNone && !cancelled;
}

// Sends a small frame without any document objects. It skips the base class send, so it sets
// document, cutter and error itself. Without a preset the frame still goes out, but the pen table
// and raster setup are left out.
bool CDW_KoltDeviceQelEngraver::SendTestJob(TDW_KoltDocument* doc) {
  document = doc;
  cutter = GetCurrentCutter();
  if (!cutter) return false;
  StartLog();
  error = kErrorNone;
  if (!IsPresent() || !OpenMachine()) {
    error = kErrorNoMachine;
    Cleanup();
    return false;
  }
  NoteJobDevices(engraverHolder.GetNetworkDevice());
  WriteHeader();
  WritePenTable();
  WriteRasterSetup();
  WriteTestFrame();
  WriteTrailer();
  FinishCollectedJob();
  // The wait comes before Cleanup because that closes the connection.
  Settle(1000);
  Cleanup();
  return error == kErrorNone;
}

bool CDW_KoltDeviceQelEngraver::OpenForControl(TDW_KoltDocument* doc, int ownerValue) {
  // An open connection is kept as it is, with its earlier document and owner.
  if (open) return true;
  cutter = GetCurrentCutter();
  CDW_KoltCutterSettings* model = GetSettings();
  if (!model) return false;
  document = doc;
  owner = ownerValue;
  error = kErrorNone;
  rendering = false;
  if (CDW_KoltCutterSettingsToolData* tool = model->GetTool(0)) {
    speed = tool->speed;
    force = tool->pressure;
  }
  // On success the connection stays open for the caller; Cleanup closes it.
  if (IsPresent() && OpenMachine()) return true;
  error = kErrorNoMachine;
  return false;
}

// ---- object filters and raster set ----

void CDW_KoltDeviceQelEngraver::AddJobObjects(std::vector<CDW_KoltObject*>& objects) {
  // Narrows the list in place to the objects the preset burns as vectors; ReleaseJobObjects does
  // the same for the raster ones.
  if (CDW_KoltEngravePreset* preset = GetPreset()) preset->SelectVectorObjects(objects);
  // The laser burns along the path itself: no blade compensation or overcut for this job. Only
  // the job's parameters change; the model's tool values stay as stored.
  TDW_CutToolParams& params = TDW_CutToolParams::Shared();
  for (TDW_CutToolSet* set : {&params.tool0, &params.tool1}) {
    set->compensationOn = false;
    set->overcutOn = false;
    set->bladeOffset = 0;
    set->overcutLength = 0;
  }
}

void CDW_KoltDeviceQelEngraver::ReleaseJobObjects(std::vector<CDW_KoltObject*>& objects) {
  if (CDW_KoltEngravePreset* preset = GetPreset()) preset->SelectRasterObjects(objects);
}

namespace {

// The union of the objects' bounds, inches; false for an empty list.
bool VadavUnionBounds(const std::vector<CDW_KoltObject*>& objects, double out[4]) {
  bool any = false;
  for (const CDW_KoltObject* object : objects) {
    const TDW_ObjectRect& r = object->GetBounds();
    if (!any) {
      out[0] = r.left, out[1] = r.top, out[2] = r.right, out[3] = r.bottom;
      any = true;
      continue;
    }
    out[0] = std::min(out[0], r.left);
    out[1] = std::min(out[1], r.top);
    out[2] = std::max(out[2], r.right);
    out[3] = std::max(out[3], r.bottom);
  }
  // Scales to inches only when there was an object, so for an empty list out is left unset and
  // callers must test the result.
  for (int i = 0; any && i < 4; ++i) out[i] /= 96;
  return any;
}

}  // namespace

bool CDW_KoltDeviceQelEngraver::BuildRasterSet() {
  raster.reset();
  haveJobBox_ = false;
  CDW_KoltEngravePreset* preset = GetPreset();
  if (!preset || !colourJob) return false;
  TDW_VadavRasterJob job;
  std::vector<CDW_KoltObject*> all;
  colourJob->CollectAllObjects(all);
  // Both selections shorten the list they are given, so the full list is kept for the vector
  // selection below.
  job.objects = all;
  ReleaseJobObjects(job.objects);
  // Tree order decides which pen's object lies on top; the addresses say nothing.
  std::stable_sort(job.objects.begin(), job.objects.end(),
                   [](const CDW_KoltObject* a, const CDW_KoltObject* b) {
                     return a->GetOrderNumber() < b->GetOrderNumber();
                   });
  // Raster and vector parts are mirrored about one centre: the box of the whole job.
  std::vector<CDW_KoltObject*> vectors = all;
  preset->SelectVectorObjects(vectors);
  double rasterBox[4], vectorBox[4];
  const bool haveRaster = VadavUnionBounds(job.objects, rasterBox);
  const bool haveVector = VadavUnionBounds(vectors, vectorBox);
  if (haveRaster || haveVector) {
    // A missing box is replaced by the other one, so the union never reads unset values.
    const double* a = haveRaster ? rasterBox : vectorBox;
    const double* b = haveVector ? vectorBox : rasterBox;
    jobBox_[0] = std::min(a[0], b[0]);
    jobBox_[1] = std::min(a[1], b[1]);
    jobBox_[2] = std::max(a[2], b[2]);
    jobBox_[3] = std::max(a[3], b[3]);
    haveJobBox_ = true;
  }
  // The job box stays set for a job with vectors only, although no raster source is made.
  if (!haveRaster) return false;
  std::copy(rasterBox, rasterBox + 4, job.bounds);
  std::copy(jobBox_, jobBox_ + 4, job.jobBox);
  if (document) {
    std::int32_t width = 0, height = 0;
    document->GetMatSizeRaw(width, height);
    // Width and height change places here and thousandths become units: a mat of 12000 by 24000
    // gives an area 24 wide and 12 high.
    job.areaWidth = height / 1000.0;
    job.areaHeight = width / 1000.0;
  }
  job.preset = preset;
  job.document = document;
  job.settings = GetEngraveSettings();
  raster = MakeEngraveRasterSource(job);
  return raster != nullptr;
}
