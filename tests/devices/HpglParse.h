// Reading back what the plotter drivers write, for the driver tests: a small parser of the plain
// ("U%d,%d " / "D%d,%d ") and semicolon ("PU%d,%d;", "PD%d,%d;", ESC ".." sequences) streams, the
// design outlines a parsed job is compared with, and a transport double that records the bytes a
// driver writes and can fail a write, take fewer bytes than given or close in the middle of a job.
//
// Units: parsed points and outlines are device units; outlines are built from design points
// (96 per inch) with the X and Y units per inch given.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltProgress.h"
#include "devices/drivers/TDW_CutColorJob.h"
#include "devices/transports/CDW_Device.h"
#include "devices/transports/CDW_KoltUsb_Base.h"
#include "document/TDW_KoltDocument.h"
#include "tests/support/TempDir.h"

class CDW_KoltObject;
class CDW_KoltPath;
class CDW_KoltRegMarksBase;

namespace kolt::test {

// ---- parsing ----

struct Polyline {
  std::vector<std::pair<int, int>> points;  // the pen-up point, then the pen-down points
};

// The plain text of the HPGL base driver: one polyline per pen-up.
std::vector<Polyline> ParsePlain(const std::string& text);

struct PlotStream {
  std::vector<std::string> commands;  // every command in order, without its ';' ("PU0,0", "\x1B.D1;3;4:")
  std::vector<Polyline> strokes;      // one per pen-up with coordinates; pen-down points follow it
  std::vector<std::string> unknown;   // tokens that are no command of the dialects
  int penUps = 0;                     // pen-up commands, with or without coordinates
};

// The semicolon dialects. With yFirst each coordinate pair is read as y, x (the generic driver).
PlotStream ParseSemicolon(const std::string& bytes, bool yFirst = false);

// ---- design outlines ----

struct PointD {
  double x = 0;
  double y = 0;
};
using Outline = std::vector<std::vector<PointD>>;  // polylines in device units

// The outline of design contours in device units: lines as they are, cubics sampled finely.
Outline OutlineOf(const std::vector<const CDW_KoltPath*>& contours, double unitsX, double unitsY);
// Distance from a point to the nearest segment of the outline.
double DistanceTo(const Outline& outline, double x, double y);
// Points along the cut segments of the strokes (pen-up point excluded), every `step` units.
std::vector<PointD> CutSamples(const std::vector<Polyline>& strokes, double step);
// Largest distance of the samples from the outline, and of the outline's points from the samples'
// polylines (so that a missing side is seen as well as a wrong one).
double StrayDistance(const std::vector<PointD>& samples, const Outline& outline);
double UncutDistance(const Outline& outline, const std::vector<Polyline>& strokes);
// The outline's points checked against cut lines given as device-unit polylines.
double UncutDistance(const Outline& outline, const Outline& cuts);
// Total length of the cut segments of one stroke.
double CutLength(const Polyline& stroke);
double OutlineLength(const std::vector<PointD>& line);
// The strokes that cut (two points or more), in order.
std::vector<Polyline> CutStrokes(const std::vector<Polyline>& strokes);
// Google Test expectations: every cut within `tolerance` of the job's outline (device units with
// the given units per inch) and the whole outline cut; one cut stroke per contour, each as long as
// its contour plus `overcut` for a closed one.
void ExpectCutsMatchDesign(const std::vector<Polyline>& strokes, const class CutJob& job, double overcut,
                           double unitsX, double unitsY, double tolerance = 1.0);

// The trace of a drag-knife tip trailing the tool axis at `offset` along one stroke: the tip starts
// `offset` behind the first point against the first segment and is pulled along whenever the
// axis gets farther than `offset` from it; a sample every two units of tip travel.
std::vector<PointD> DragTipTrace(const Polyline& axis, double offset);

// ---- transport double ----

// What the double saw; shared with the test because the holder deletes the device on Close.
struct TransportRecord {
  std::string bytes;      // every byte the transport took
  int writes = 0;         // Write calls
  std::vector<int> writeSizes;  // the length of each Write call
  int opens = 0;
  int closes = 0;
  // Behaviour: 0-based index of the Write call that fails outright, that takes only half of its
  // bytes (answering true, as a careless transport might), or from which on the stream is closed.
  int failAtWrite = -1;
  int shortAtWrite = -1;
  int closeAtWrite = -1;
  bool refuseOpen = false;
  // What the transport asks drivers to gather into one write.
  int chunkSize = CDW_Device::kDefaultWriteChunkSize;
};

class RecordingTransport : public CDW_Device {
 public:
  explicit RecordingTransport(std::shared_ptr<TransportRecord> record) : record_(std::move(record)) {}
  bool Find(int, int, const char*) override { return true; }
  bool Open(const TDW_ConnectionSettings& settings) override;
  bool Close() override;
  bool Write(const void* data, int length, int& written) override;
  bool Read(void* buffer, int size, int& read) override;
  int GetWriteChunkSize() const override { return record_->chunkSize; }

 private:
  std::shared_ptr<TransportRecord> record_;
  bool open_ = false;
};

// A driver whose machine search finds the recording transport (adopted by the holder `Holder`
// names) and that does not wait for the machine to settle.
template <class Driver, auto Holder>
class RecordingDriver : public Driver {
 public:
  std::shared_ptr<TransportRecord> record = std::make_shared<TransportRecord>();
  bool IsPresent() override {
    if (!this->cutter) return false;
    (this->*Holder).AdoptPrinter(std::make_unique<RecordingTransport>(record));
    return true;
  }

 protected:
  void Settle(int) override {}
};

// One way a transport fails a job, and the error the driver must end with.
struct TransportFailure {
  const char* name;
  int failAt, shortAt, closeAt;
  bool refuseOpen;
  int error;
};

// Makes the record's transport fail as the case says; its chunks are made small, so that a job
// takes several writes and a failure can come in the middle of it.
void ArmFailure(TransportRecord& record, const TransportFailure& failure);

// ---- a job for the drivers ----

// Settings with fixed acceleration and tool-offset texts and a settable registration-mark set.
class JobCutterSettings : public CDW_KoltCutterSettings {
 public:
  std::string acceleration = "AS0.2;";
  std::string toolOffset = "TO0.250;";
  CDW_KoltRegMarksBase* marks = nullptr;  // borrowed
  void GetAccelerationText(int, CDW_String& out) override { out.Set(acceleration.c_str()); }
  void GetToolOffsetText(int, CDW_String& out) override { out.Set(toolOffset.c_str()); }
  CDW_KoltRegMarksBase* GetRegMarkSettings() override { return marks; }
};

// A model whose device points keep the design's orientation (no output turn).
class JobCutter : public CDW_KoltCutter {
 public:
  JobCutterSettings settings;
  int GetKind() const override { return 0; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }
  void AdjustDevicePoint(double*, double*) override {}
};

enum class Shape { kSquare, kCircle, kSquareWithHole, kOpenPath };
const char* ShapeName(Shape shape);

// A document with one colour job holding the objects of a shape (design units, inside 1..3 inches).
class CutJob {
 public:
  TDW_KoltDocument document;
  TDW_CutColorJob colourJob;
  TDW_CutJobList jobList;

  explicit CutJob(Shape shape);
  ~CutJob();
  CutJob(const CutJob&) = delete;
  CutJob& operator=(const CutJob&) = delete;

  // The contours of the job's objects in cutting order (each object's holes before the outline
  // around them: the fixtures hold one object), borrowed.
  std::vector<const CDW_KoltPath*> Contours() const;
  // Fills the job request of the settings.
  void Request(CDW_KoltCutterSettings& settings);

 private:
  std::vector<CDW_KoltObject*> objects_;  // owned
};

// Records what a driver reports. The operations carry no `override` so that the recorder fits the
// receiver's interface as it stands (status ids and steps under either name).
class RecordingProgress : public CDW_KoltProgress {
 public:
  std::vector<int> messages;
  int steps = 0;
  int rangeMaximum = -1;
  bool sendFlag = false;
  void SetMessageId(int id) { messages.push_back(id); }
  void SetStatusTextById(int id) { messages.push_back(id); }
  void SetRange(int, int maximum) { rangeMaximum = maximum; }
  void Step(int count) { steps += count; }
  void Increment(int count) { steps += count; }
  void SetSendFlag(bool on) { sendFlag = on; }
  void SetAuxFlag(bool) {}
};

// The driver tests' fixture: `cutter` is the current model at 1000 x 1500 units per inch (unequal,
// so that a swapped conversion shows), tool 0 at speed 10, pressure 20, blade offset 25 and
// overcut 40; the drag-knife parameters and the mark alignment start from their defaults.
class DriverJobTest : public ::testing::Test {
 protected:
  JobCutter cutter;
  TempDir dir;

  void SetUp() override;
  void TearDown() override;
};

}  // namespace kolt::test
