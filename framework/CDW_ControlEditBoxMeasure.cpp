/*
 * Shows a number with its unit and accepts input in other units. Text passed to SetText or read by
 * GetDoubleChecked is split into number and unit, and Convert brings it to the unit of the box.
 * SetDouble and SetInt write the number with its suffix and keep it as lastValue_, which Reformat
 * writes again and percentages refer to. Both write through SetTextFormat, which uses the plain
 * setter, so the result is not parsed again.
 */
#include "framework/CDW_ControlEditBoxMeasure.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "framework/ControlCreation.h"

namespace {
const char* SuffixOf(std::int32_t unit) {
  switch (unit) {
    case 1: return "in";
    case 2: return "mm";
    case 3: return "cm";
    case 4: return "pt";
    // The suffix becomes part of a printf format, where a doubled sign prints as one '%'.
    case 5: return "%%";
    case 6: return "m";
    case 7: return "ft";
    default: return "";
  }
}

// Millimetres per unit; 0 for percent and unknown units.
double MillimetresPer(std::int32_t unit) {
  switch (unit) {
    case 1: return 25.4;
    case 2: return 1.0;
    case 3: return 10.0;
    case 4: return 25.4 / 72.0;
    case 6: return 1000.0;
    case 7: return 304.8;
    default: return 0.0;
  }
}
}  // namespace

// With convert false no control is touched, so this works before one is attached.
CDW_ControlEditBoxMeasure::CDW_ControlEditBoxMeasure() { SetUnit(kUnitInch, false); }

std::int32_t CDW_ControlEditBoxMeasure::ParseUnit(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  static const struct {
    const char* name;
    std::int32_t unit;
  } kTwo[] = {{"in", 1}, {"cm", 3}, {"mm", 2}, {"pt", 4}, {"ft", 7}};
  for (const auto& u : kTwo)
    if (std::strncmp(text, u.name, 2) == 0) return u.unit;
  // Tested after the two-letter names, or "mm" would be taken for metres. Only the start of the
  // text counts, so "inches" is inches; an unknown unit gives 0, which Convert takes as the unit
  // of the box.
  if (*text == 'm') return kUnitMetre;
  if (*text == '%') return kUnitPercent;
  return 0;
}

// Lengths go by way of millimetres: 2.54 cm to inches is 2.54 * 10 / 25.4 = 1. A percentage is
// taken of lastValue, so 50 % of 8 is 4. A length cannot become a percentage; on false, out is
// left alone.
bool CDW_ControlEditBoxMeasure::Convert(double x, std::int32_t from, std::int32_t to, double lastValue, double& out) {
  if (from == to || from == 0) {
    out = x;
    return true;
  }
  if (from == kUnitPercent) {
    out = x / 100.0 * lastValue;
    return true;
  }
  if (to == kUnitPercent) return false;
  const double fromMm = MillimetresPer(from), toMm = MillimetresPer(to);
  if (fromMm == 0.0 || toMm == 0.0) return false;
  out = x * fromMm / toMm;
  return true;
}

bool CDW_ControlEditBoxMeasure::Reformat(bool redraw) { return SetDouble(lastValue_, measureWidth_, measureDecimals_, redraw); }

void CDW_ControlEditBoxMeasure::SetUnit(std::int32_t unit, bool convert) {
  const std::int32_t old = unit_;
  double value = 0.0;
  // Read before unit_ changes, because GetDoubleChecked converts to the current unit.
  const bool readable = convert && unit != old && control_ && GetDoubleChecked(value);
  // Set ahead of the early return, so the suffix is filled in even when the unit stays the same.
  suffix_.Set(SuffixOf(unit));
  if (unit == old) return;
  unit_ = unit;
  double converted = 0.0;
  if (readable && Convert(value, old, unit, lastValue_, converted)) SetDouble(converted, measureWidth_, measureDecimals_, true);
}

std::uint32_t CDW_ControlEditBoxMeasure::SetInputFilter(std::uint32_t filterClass) {
  inputFilter_ = filterClass;
  return inputFilter_;
}

bool CDW_ControlEditBoxMeasure::SetText(const char* text, bool) {
  if (!text) return false;
  const char* end = nullptr;
  double x = ParseClassicDouble(text, &end);
  if (end == text) x = 0.0;
  // Starts as the bare number, which stays when Convert refuses: "5 mm" in a percent box becomes 5
  // %.
  double value = x;
  Convert(x, ParseUnit(end), unit_, lastValue_, value);
  return SetDouble(value, measureWidth_, measureDecimals_, true);
}

bool CDW_ControlEditBoxMeasure::SetInt(int value, bool redraw) {
  const std::string format = std::string("%d ") + suffix_.GetText();
  if (!SetTextFormat(redraw, format.c_str(), value)) return false;
  lastValue_ = value;
  return true;
}

// Builds the format first: width 6, decimals 2 and inches give "%6.2f in". Width alone prints no
// decimals, and with both 0 plain %f prints six. Number and format are remembered only once the
// text has been written.
bool CDW_ControlEditBoxMeasure::SetDouble(double value, int width, int decimals, bool redraw) {
  char format[64];
  const char* suffix = suffix_.GetText();
  if (width && decimals)
    std::snprintf(format, sizeof format, "%%%d.%df %s", width, decimals, suffix);
  else if (width)
    std::snprintf(format, sizeof format, "%%%d.f %s", width, suffix);
  else if (decimals)
    std::snprintf(format, sizeof format, "%%.%df %s", decimals, suffix);
  else
    std::snprintf(format, sizeof format, "%%f %s", suffix);
  if (!SetTextFormat(redraw, format, value)) return false;
  lastValue_ = value;
  measureWidth_ = width;
  measureDecimals_ = decimals;
  return true;
}

// Unlike the plain box, answers false for an empty field, and leaves value alone on every failure.
// Reading does not change lastValue_, so "50%" gives the same result each time.
bool CDW_ControlEditBoxMeasure::GetDoubleChecked(double& value) {
  char buffer[64];
  if (GetTextBuffer(buffer, sizeof buffer) == 0) return false;
  const char* end = nullptr;
  const double x = ParseClassicDouble(buffer, &end);
  if (end == buffer) return false;
  double converted = 0.0;
  if (!Convert(x, ParseUnit(end), unit_, lastValue_, converted)) return false;
  converted = HoldToRange(converted);
  if (std::isnan(converted)) return false;
  value = converted;
  return true;
}

// Units are typed along with the digits, so no character is refused; the stored filter still tells
// Step which arithmetic to use.
bool CDW_ControlEditBoxMeasure::AcceptsChar(std::uint32_t) { return true; }

bool CDW_ControlEditBoxMeasure::SelectAllText() { return SetSelection(0, GetTextLength()); }
