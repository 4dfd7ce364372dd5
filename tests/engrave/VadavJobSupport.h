// Shared pieces of the laser job tests: a transport that records what the driver writes (and can
// fail), a laser driver that finds it and does not wait, a raster source of hand-made grey rows,
// a document with one colour job, and the byte texts of the stream's fixed sections.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltProgress.h"
#include "devices/drivers/TDW_CutColorJob.h"
#include "devices/drivers/TDW_CutToolParams.h"
#include "devices/transports/CDW_Device.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "engrave/driver/CDW_KoltDeviceQelEngraver.h"
#include "engrave/driver/TDW_VadavRasterSource.h"
#include "engrave/models/CDW_KoltCutter_QelEngraver.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "engrave/settings/CDW_KoltEngravePresetManager.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"

namespace kolt::test::vadav {

inline const std::string kEsc = "\x1B";
// Brisa at the default resolution index 2.
inline constexpr int kXres = 381;
inline constexpr int kYres = 304;

struct WireRecord {
  std::string bytes;
  std::vector<int> writeSizes;
  std::vector<int> pauses;  // Settle calls of the driver, in order
  int failAtWrite = -1;     // that Write call fails
  int shortAtWrite = -1;    // that Write call takes half its bytes and answers true
  bool refuseOpen = false;
  int opens = 0;
};

class WireTransport : public CDW_Device {
 public:
  explicit WireTransport(std::shared_ptr<WireRecord> record) : record_(std::move(record)) {}
  bool Find(int, int, const char*) override { return true; }
  bool Open(const TDW_ConnectionSettings&) override {
    ++record_->opens;
    open_ = !record_->refuseOpen;
    return open_;
  }
  bool Close() override {
    open_ = false;
    return true;
  }
  bool Write(const void* data, int length, int& written) override {
    written = 0;
    const int index = static_cast<int>(record_->writeSizes.size());
    record_->writeSizes.push_back(length);
    if (!open_ || index == record_->failAtWrite) return false;
    const int take = index == record_->shortAtWrite ? length / 2 : length;
    record_->bytes.append(static_cast<const char*>(data), static_cast<size_t>(take));
    written = take;
    return true;
  }
  bool Read(void*, int, int& read) override {
    read = 0;
    return open_;
  }

 private:
  std::shared_ptr<WireRecord> record_;
  bool open_ = false;
};

// Rows of grey pixels for one pass (0 black, 255 white), walked as the raster passes walk.
class GreyRasterSource : public TDW_VadavRasterSource {
 public:
  struct Pass {
    std::uint32_t colour = 0;
    double areaWidth = 0, areaHeight = 0;
    std::vector<std::vector<double>> regions;
    std::vector<std::vector<std::uint8_t>> rows;  // the whole raster
  };
  std::vector<Pass> passes;
  double bounds[4] = {0, 0, 0, 0};

  int GetPassCount() const override { return static_cast<int>(passes.size()); }
  std::uint32_t GetPassColour(int pass) const override { return passes[pass].colour; }
  void GetPassArea(int pass, double* width, double* height) const override {
    *width = passes[pass].areaWidth;
    *height = passes[pass].areaHeight;
  }
  int GetRegionCount(int pass) const override { return static_cast<int>(passes[pass].regions.size()); }
  void GetRegion(int pass, int region, double rectangle[4]) const override {
    for (int i = 0; i < 4; ++i) rectangle[i] = passes[pass].regions[region][i];
  }
  bool BeginRows(int pass, const int rectangle[4], bool bottomUp) override {
    walkPass_ = pass;
    step_ = bottomUp ? -1 : 1;
    row_ = bottomUp ? rectangle[3] - 1 : rectangle[1];
    return true;
  }
  const std::uint8_t* NextRow(int pass) override {
    const auto& rows = passes[pass].rows;
    const int r = row_;
    row_ += step_;
    if (pass != walkPass_ || r < 0 || r >= static_cast<int>(rows.size())) return nullptr;
    return rows[r].data();
  }
  int GetRowLength(int pass) const override {
    return passes[pass].rows.empty() ? 0 : static_cast<int>(passes[pass].rows[0].size());
  }
  void GetBounds(double out[4]) const override {
    for (int i = 0; i < 4; ++i) out[i] = bounds[i];
  }

 private:
  int walkPass_ = -1, row_ = 0, step_ = 1;
};

// A laser driver whose machine is the wire record (or a port given by the test), whose pauses are
// recorded instead of waited, and whose raster part may be a hand-made source.
class TestEngraver : public CDW_KoltDeviceQelEngraver {
 public:
  std::shared_ptr<WireRecord> record = std::make_shared<WireRecord>();
  std::unique_ptr<TDW_VadavRasterSource> rasterToUse;  // taken by the next BuildRasterSet
  const TDW_DevicePort* port = nullptr;                // a real port instead of the record

  bool IsPresent() override {
    if (!cutter) return false;
    if (port) return engraverHolder.OpenSerialPort(port);
    engraverHolder.AdoptPrinter(std::make_unique<WireTransport>(record));
    return true;
  }
  bool BuildRasterSet() override {
    const bool built = CDW_KoltDeviceQelEngraver::BuildRasterSet();
    if (!rasterToUse) return built;
    raster = std::move(rasterToUse);
    return true;
  }

 protected:
  void Settle(int milliseconds) override { record->pauses.push_back(milliseconds); }
};

class CancellingProgress : public CDW_KoltProgress {
 public:
  int cancelAfterSteps = -1;
  int steps = 0;
  void Increment(int step) override {
    steps += step;
    if (cancelAfterSteps >= 0 && steps >= cancelAfterSteps) SetCancelled(true);
  }
};

// A closed polygon in design units.
inline CDW_KoltPath* VadavPolygon(const std::vector<std::pair<double, double>>& points) {
  auto* contour = new CDW_KoltPath();
  contour->MoveTo(points[0].first, points[0].second);
  for (size_t i = 1; i < points.size(); ++i) contour->LineTo(points[i].first, points[i].second);
  contour->LineTo(points[0].first, points[0].second);
  contour->closed = 1;
  contour->colour = 0;
  return contour;
}

// The laser job tests' fixture: the engraver family as the current cutter, model Brisa (index 0,
// 381 x 304 dots per inch at the default resolution index 2), the output angle 90 (device points
// keep the design's orientation), a document with a mat of 12 x 12 inches and one colour job.
class VadavJobTest : public ::testing::Test {
 protected:
  CDW_KoltCutter_QelEngraver cutter;
  TDW_KoltDocument document;
  TDW_CutColorJob colourJob;
  TDW_CutJobList jobList;
  std::vector<std::unique_ptr<CDW_KoltObjectShape>> objects;

  void SetUp() override {
    TDW_CutToolParams::Shared().Reset();
    SetRegMarkAlignment(0, 0, 1, 1, 0, 0, 0);
    SetOutputOrientation(90, 12, 12);
    SetCurrentCutter(&cutter);
    cutter.SetModelIndex(0);
    document.SetMatSizeThousandths(12000, 12000);
    Request();
  }
  void TearDown() override {
    SetCurrentCutter(nullptr);
    SetOutputOrientation(0, 0, 0);
    TDW_CutToolParams::Shared().Reset();
  }
  void Request() {
    CDW_KoltCutterSettings* settings = cutter.GetSettings();
    settings->jobDocument = &document;
    settings->jobColorJob = &colourJob;
    settings->jobList = &jobList;
  }
  CDW_KoltEngravePreset& Preset() {
    auto* settings = dynamic_cast<CDW_KoltCutterSettings_Engrave*>(cutter.GetSettings());
    return *settings->GetEngravePresetManager()->GetCurrentPresetIndex(nullptr);
  }
  // A square of the given corners (design units), stroked black and cut: a vector object.
  CDW_KoltObjectShape* AddStrokedSquare(double x0, double y0, double x1, double y1) {
    auto object = std::make_unique<CDW_KoltObjectShape>();
    object->GetPathList()->AppendPath(VadavPolygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}));
    object->SetStrokeType(kStrokeColor);
    object->SetStrokeColor(0);
    object->SetFillType(kFillNone);
    object->SetCutDrawType(kCutDrawCut);
    object->UpdateBoundsFromPaths();
    CDW_KoltObjectShape* raw = object.get();
    colourJob.objects.push_back(raw);
    objects.push_back(std::move(object));
    return raw;
  }
  // A filled square without stroke: a raster object.
  CDW_KoltObjectShape* AddFilledSquare(double x0, double y0, double x1, double y1, std::uint32_t colour = 0) {
    auto object = std::make_unique<CDW_KoltObjectShape>();
    object->GetPathList()->AppendPath(VadavPolygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}));
    object->SetStrokeType(kStrokeNone);
    object->SetFillType(kFillColor);
    object->SetFillColor(colour);
    object->SetCutDrawType(kCutDrawCut);
    object->UpdateBoundsFromPaths();
    CDW_KoltObjectShape* raw = object.get();
    colourJob.objects.push_back(raw);
    objects.push_back(std::move(object));
    return raw;
  }
};

// ---- the fixed sections of the stream, assembled from the format ----

inline std::string Header(const std::string& rotary = "", int accArea = 0) {
  return kEsc + "%-12345X" + kEsc + "E" + rotary + kEsc + "!r" + std::to_string(accArea) + "A" + kEsc +
         "!m8NGraphic1";
}

// The pen table of sixteen default pens (PPI 400, speed and power 50, frequency 30, mode 1, mode
// value 0, CO2, no autofocus or air); model 5 adds the frequency, mode and source blocks.
inline std::string DefaultPenTable(bool frequencyBlocks, bool sourceBlock) {
  auto repeat = [](const std::string& s) {
    std::string out;
    for (int i = 0; i < 16; ++i) out += s;
    return out;
  };
  std::string out = kEsc + "!v16R" + repeat("1") + kEsc + "!v64I" + repeat("0400") + kEsc + "!v64V" +
                    repeat("0500") + kEsc + "!v64P" + repeat("0500");
  if (frequencyBlocks) out += kEsc + "!v64F" + repeat("0030") + kEsc + "!v64M" + repeat("0100");
  if (sourceBlock) out += kEsc + "!v16S" + std::string(16, '\0');
  out += kEsc + "!v16D" + std::string(16, '\0');
  return out;
}

inline std::string RasterSetup(int xres, int yres, const std::string& factor = "+0",
                               const std::string& tail = "") {
  return kEsc + "*t" + std::to_string(xres) + "R" + kEsc + "&u" + std::to_string(yres) + "D" + kEsc + "!r" +
         factor + "N" + kEsc + "%1A" + kEsc + "!r500I" + kEsc + "!r500K" + kEsc + "!r500P" + kEsc + "!m0S" +
         kEsc + "!s0S" + tail;
}

inline int RoundedInt(double v) { return static_cast<int>(std::trunc(v + 0.5)); }

inline std::string Trailer() { return kEsc + "E" + kEsc + "%-12345X"; }

// ESC "*p" moves: absolute, or signed (relative or signed flag).
inline std::string Move(int x, int y, bool signedForm, bool pulse) {
  auto number = [&](int v) { return (signedForm && v >= 0 ? "+" : "") + std::to_string(v); };
  std::string out = kEsc + "*p" + number(x) + "X" + kEsc + "*p" + number(y) + "Y";
  if (pulse) out += kEsc + "*r1A" + kEsc + "*rC";
  return out;
}

// Shows bytes readably in failure messages.
inline std::string Visible(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 0x1B) {
      out += "<ESC>";
    } else if (c < 32 || c > 126) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "<%02X>", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace kolt::test::vadav
