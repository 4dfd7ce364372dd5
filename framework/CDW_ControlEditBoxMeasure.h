// An edit box that shows a length with a unit suffix and converts typed values between units
// ("3 ft" typed into an inch box reads 36). Main thread only.
#pragma once

#include "framework/CDW_ControlEditBox.h"

class CDW_ControlEditBoxMeasure : public CDW_ControlEditBox {
 public:
  // Measure units.
  enum : std::int32_t { kUnitInch = 1, kUnitMm = 2, kUnitCm = 3, kUnitPoint = 4, kUnitPercent = 5, kUnitMetre = 6,
                        kUnitFoot = 7 };

  CDW_ControlEditBoxMeasure();

  bool Reformat(bool redraw) override;
  void SetUnit(std::int32_t unit, bool convert) override;
  std::uint32_t SetInputFilter(std::uint32_t filterClass) override;
  // Reads a number and an optional unit and shows it converted into the box's unit.
  bool SetText(const char* text, bool redraw) override;
  bool SetInt(int value, bool redraw) override;
  bool SetDouble(double value, int width, int decimals, bool redraw) override;
  // False for empty text, text without a number, or another unit typed into a percent box.
  bool GetDoubleChecked(double& value) override;
  bool AcceptsChar(std::uint32_t character) override;
  bool SelectAllText() override;

  std::int32_t GetUnit() const { return unit_; }
  const CDW_String& GetSuffix() const { return suffix_; }
  double GetLastValue() const { return lastValue_; }

  // x typed in unit `from` expressed in unit `to` (percent: of lastValue). False when `to` is
  // percent and `from` is not.
  static bool Convert(double x, std::int32_t from, std::int32_t to, double lastValue, double& out);
  // The unit written after a number ("in", "cm", "mm", "pt", "ft", "m", "%"); 0 for none.
  static std::int32_t ParseUnit(const char* text);

 private:
  CDW_String suffix_;
  std::int32_t unit_ = 0;
  int measureWidth_ = 0;
  int measureDecimals_ = 0;
  double lastValue_ = 0.0;
};
