// The driver of the Qel laser engravers. One object is made per send by the engraver model; it
// turns one colour job into the engraver's job stream with the options of the model's current
// engrave preset and writes it through the engraver's connection or into an ".engrave" file.
//
// The stream: ESC "%-12345X" ESC "E", the engraver's own "!" commands (job options and the table
// of 16 laser pens), raster blocks ("*r", "*b" commands, rows compressed) of the raster-engraved
// objects, then a relative HPGL part (ESC "%1B" ... ESC "%1A") of the vector-engraved paths, an
// end move, ESC "E" ESC "%-12345X".
//
// Units: positions handed to the positioning operations are inches; "*p" moves are inches times
// the model's two resolution values; the HPGL part is in the model's device units.
// Results: a send answers true only when every byte was written; otherwise `error` holds the
// reason (kErrorIncompleteJob also for a missing or unusable preset). A cancelled send answers
// false with the receiver's cancelled flag set; its trailer is still written.
// Threading: the send worker only. The preset's INVERT flag is changed while a grey-level job
// runs and restored on every way out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/drivers/CDW_KoltDeviceHpglGeneric.h"
#include "devices/transports/CDW_KoltUsb_Cutters.h"

class CDW_KoltEngravePreset;
class CDW_KoltCutterSettings_Engrave;
struct TDW_LaserPen;
class TDW_VadavRasterSource;

class CDW_KoltDeviceQelEngraver : public CDW_KoltDeviceHpglGeneric {
 public:
  // Position flags of WritePosition and MoveToJobPosition.
  enum : int { kPositionPulse = 1, kPositionRelative = 2, kPositionSigned = 4 };

  CDW_KoltUsb_QelEngraver engraverHolder;
  char escape[2] = {0x1B, 0};
  std::int32_t flushThreshold = 32;
  std::int32_t vectorPen = -1, lastVectorPen = -1;
  std::int32_t penX = 0, penY = 0;              // the vector part's pen position, device units
  double requestedPosX = 0, requestedPosY = 0;  // inches, last asked of MoveToJobPosition
  double emittedX = 0, emittedY = 0;            // inches, where the stream has moved the head
  double xOffset = 0;                           // inches
  std::int32_t blockCount = 0;                  // raster blocks and vector paths written
  TDW_LaserPen* rasterPen = nullptr;            // not owned
  std::int32_t rasterPenIndex = 0;
  double extent[4] = {0, 0, 0, 0};  // x0, y0, x1, y1 inches
  std::unique_ptr<TDW_VadavRasterSource> raster;

  CDW_KoltDeviceQelEngraver();
  ~CDW_KoltDeviceQelEngraver() override;

  bool Cleanup() override;
  bool IsPresent() override;
  bool OpenForControl(TDW_KoltDocument* doc, int ownerValue) override;
  bool SendJob(CDW_KoltCutterSettings* settings, CDW_KoltProgress* receiver) override;
  // The test job of the settings dialog: header, pen table, set-up, a 1016 x 508 unit rectangle,
  // trailer, on the connection of the current cutter.
  bool SendTestJob(TDW_KoltDocument* doc);
  bool TestConnection(TDW_KoltDocument* doc) override { return SendTestJob(doc); }
  bool RenderCommandList(CDW_KoltProgress* receiver) override;
  void ComputeOrigin() override;
  void PenUp(int x, int y) override;
  void PenDown(int x, int y) override;
  void Flush() override;
  void PageEnd() override;
  void Park() override;
  // Filters: the objects the preset engraves as vectors, respectively as raster.
  void AddJobObjects(std::vector<CDW_KoltObject*>& objects) override;
  void ReleaseJobObjects(std::vector<CDW_KoltObject*>& objects) override;
  void ApplyMirror() override;

  // The current engrave preset of the driver's model, or null.
  CDW_KoltEngravePreset* GetPreset() const;
  CDW_KoltCutterSettings_Engrave* GetEngraveSettings() const;
  // The model's horizontal and vertical resolution for the preset; 0 without a preset.
  int GetXres() const;
  int GetYres() const;

  void WriteHeader();
  void WritePenTable();
  void WriteRasterSetup();
  void WriteTrailer();
  void WriteTestFrame();
  void MoveToJobPosition(double x, double y, int flags);
  void WritePosition(double x, double y, int flags);
  void WriteEndPosition();
  // Writes the text buffer when it holds at least the threshold (or when forced), logging a short
  // write.
  void FlushIfFull(bool force);
  // Fills the job's raster source; false when nothing is engraved as raster.
  virtual bool BuildRasterSet();
  // One raster block of a pass's rectangle (dots).
  void WriteRasterBlock(int pass, const double rectangle[4]);
  // The stamp pitch in dots of the preset, and the 16-entry shoulder profile of its stamp settings.
  static int StampPitchDots(const CDW_KoltEngravePreset& preset);
  static void StampLevels(int curve, int width, int levels[16]);

 protected:
  // Writes bytes (file or connection); on a connection in pieces, each followed by a pause.
  bool WriteChunked(const char* data, size_t length, size_t piece, int pause, int lastPause);
  bool WriteText(const std::string& bytes);

 private:
  void StartLog();
  bool OpenOutput();
  bool OpenMachine();
  void ComputeXOffset(const CDW_KoltEngravePreset& preset);
  void ComputeExtent();
  void AppendPenMove(const char* command, int x, int y);
  // Appends the block's row commands to block, handing full pieces on to WriteBlockPieces.
  void EncodeBlockRows(int pass, const CDW_KoltEngravePreset& preset, int left, int top, int right,
                       int bottom, bool bottomUp, std::string& block);
  // Writes the block text as it grows, so that a block never needs the memory of a whole page: on
  // the connection each full 10240-byte piece with an 8 ms pause and, with last, the rest with a
  // 10 ms pause; on a file in large pieces. The bytes are those of the whole block at once.
  void WriteBlockPieces(std::string& block, bool last);

  double jobBox_[4] = {0, 0, 0, 0};  // inches, raster and vector objects together
  bool haveJobBox_ = false;
  std::int32_t toolSpeed_ = 0, toolForce_ = 0;  // the current tool's values for the vector actions
};
