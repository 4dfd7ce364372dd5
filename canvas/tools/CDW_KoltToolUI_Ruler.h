// The ruler tool (id 19): while the button is held a dashed blue line runs from the press point
// to the pointer (with Shift in 45-degree steps) and the measurement of that line is reported in
// the document's unit. Nothing in the document changes.
//
// The readout: after every move of the line the tool formats the four texts of the footer's ruler
// section (TDW_RulerReadout, classic locale) and hands them to its measurement sink, the ruler
// section, when one is set. The last readout stays readable from the tool until the next drag.
//
// Units: points handed in are view pixels; the line's ends are inches. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "base/CDW_Point.h"
#include "canvas/tools/CDW_KoltToolUI_Stroke.h"

// One measurement: the line's ends in inches and its texts in a display unit. Each text holds at
// most 31 characters.
struct TDW_RulerReadout {
  CDW_PointD start;
  CDW_PointD end;
  std::string position;  // 'sPos': "%.2f, %.2f %s", the start point
  std::string size;      // 'sSiz': "%.2f x %.2f %s", the absolute x and y extents
  std::string distance;  // 'sDis': "%.2f %s", the length
  std::string angle;     // 'sAng': "%.2f", atan2(dy, dx) in degrees; y grows downwards
};

// The texts of the line from start to end (inches) in the display unit: 0 inches ("in.", factor
// 1), 1 millimetres ("mm", 25.4), 2 centimetres ("cm", 2.54); any other unit gives factor 1 and an
// empty suffix.
TDW_RulerReadout FormatRulerReadout(const CDW_PointD& start, const CDW_PointD& end, int unit);

// Receives the measurements (the footer's ruler section). Not owned by the tool.
class CDW_KoltRulerMeasurementSink {
 public:
  virtual ~CDW_KoltRulerMeasurementSink() = default;
  virtual void ShowMeasurement(const TDW_RulerReadout& readout) = 0;
};

class CDW_KoltToolUI_Ruler : public CDW_KoltToolUI_Stroke {
 public:
  static constexpr int kFeedbackKind = 21;
  // 0x00BBGGRR: blue.
  static constexpr std::uint32_t kLineColour = 0xFFFF0000;

  explicit CDW_KoltToolUI_Ruler(CDW_KoltControlMatUI* canvas) : CDW_KoltToolUI_Stroke(canvas) {}
  ~CDW_KoltToolUI_Ruler() override;

  // Moves the line's end to the pointer (view pixels), snapped with Shift, and reports it.
  void UpdateDrag(int x, int y) override;
  // Erases the line; the last readout stays.
  void Commit() override;

  // The section that shows the measurements; null: none (nothing is reported).
  void SetMeasurementSink(CDW_KoltRulerMeasurementSink* sink) { sink_ = sink; }
  CDW_KoltRulerMeasurementSink* GetMeasurementSink() const { return sink_; }
  // The last measurement; HasReadout is false until the first move of a line.
  bool HasReadout() const { return hasReadout_; }
  const TDW_RulerReadout& GetReadout() const { return readout_; }

 protected:
  int FeedbackKind() const override { return kFeedbackKind; }
  void StartDrag(double x, double y) override;

 private:
  // Repaints the area of the line from start to end (inches) from the object layer.
  void EraseLine(const CDW_PointD& start, const CDW_PointD& end);

  CDW_KoltRulerMeasurementSink* sink_ = nullptr;  // not owned
  TDW_RulerReadout readout_;
  bool hasReadout_ = false;
  CDW_PointD start_;
  CDW_PointD last_;
  bool lineShown_ = false;
};
