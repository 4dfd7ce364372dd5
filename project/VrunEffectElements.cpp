/*
 * Turns an object's effect settings and gradient fill into child elements and back. The writers
 * take the settings from the object and write nothing when it has none. On reading,
 * ReadVrunEffectChild picks the branch by element name, lets the format fill a fresh local record
 * and hands that to the object; the effect objects themselves are built later, by FinishVrunPage.
 * Bad values do not stop a load: they are replaced or skipped and the load context is marked
 * damaged. Attributes that are absent leave the record's starting values in place.
 */
#include "project/VrunEffectElements.h"

#include <cmath>
#include <limits>
#include <memory>

#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObject.h"
#include "document/ObjectServices.h"
#include "document/TDW_LatticeSettings.h"
#include "document/TDW_LineFillSettings.h"
#include "document/TDW_PatternFill.h"
#include "document/TDW_PierceSettings.h"
#include "document/TDW_RhinestoneSettings.h"
#include "project/CDW_KoltVrun.h"
#include "project/CDW_KoltVrunV2Layout.h"
#include "project/VrunXml.h"

namespace {

// line keywords of the lattice, by the lines bits (index 0: neither family).
const char* const kEffectLatticeLines[4] = {"", "h", "v", "a"};
// Indexed by the gradient's kind, for writing and reading alike: 0 is "l" and 1 is "r".
const char* const kEffectGradientTypes[2] = {"l", "r"};
// Nine names for nine cells, row by row: "d" is row 1, column 0. The second table does the same
// for the geometry's third matrix.
const char* const kEffectMatrixNames[9] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
const char* const kEffectThirdMatrixNames[9] = {"ga", "gb", "gc", "gd", "ge", "gf", "gg", "gh", "gi"};

// The gradient's point attributes: name, copy, point, coordinate (0 x, 1 y).
struct EffectGradientAttribute {
  const char* name;
  // These three index geometry.points in this order, so "ry2a" is
  // points[kGradCurrent][kGradEndCircle][1]. Writer and reader both walk the one table, which
  // keeps names and cells in step.
  int copy;
  int point;
  int axis;
};

constexpr int kGradBase = TDW_KoltGradientGeometry::kBase;
constexpr int kGradCurrent = TDW_KoltGradientGeometry::kCurrent;
constexpr int kGradDrawn = TDW_KoltGradientGeometry::kDrawn;
constexpr int kGradStart = TDW_KoltGradientGeometry::kStart;
constexpr int kGradEnd = TDW_KoltGradientGeometry::kEnd;
constexpr int kGradStartCircle = TDW_KoltGradientGeometry::kStartCircle;
constexpr int kGradEndCircle = TDW_KoltGradientGeometry::kEndCircle;

// In writing order: the plain set is the base copy, "a" the current copy and "d" the drawn copy.
const EffectGradientAttribute kEffectGradientAttributes[24] = {
    {"x1", kGradBase, kGradStart, 0},
    {"y1", kGradBase, kGradStart, 1},
    {"x1a", kGradCurrent, kGradStart, 0},
    {"y1a", kGradCurrent, kGradStart, 1},
    {"x1d", kGradDrawn, kGradStart, 0},
    {"y1d", kGradDrawn, kGradStart, 1},
    {"x2", kGradBase, kGradEnd, 0},
    {"y2", kGradBase, kGradEnd, 1},
    {"x2a", kGradCurrent, kGradEnd, 0},
    {"y2a", kGradCurrent, kGradEnd, 1},
    {"x2d", kGradDrawn, kGradEnd, 0},
    {"y2d", kGradDrawn, kGradEnd, 1},
    {"rx1", kGradBase, kGradStartCircle, 0},
    {"ry1", kGradBase, kGradStartCircle, 1},
    {"rx1a", kGradCurrent, kGradStartCircle, 0},
    {"ry1a", kGradCurrent, kGradStartCircle, 1},
    {"rx1d", kGradDrawn, kGradStartCircle, 0},
    {"ry1d", kGradDrawn, kGradStartCircle, 1},
    {"rx2", kGradBase, kGradEndCircle, 0},
    {"ry2", kGradBase, kGradEndCircle, 1},
    {"rx2a", kGradCurrent, kGradEndCircle, 0},
    {"ry2a", kGradCurrent, kGradEndCircle, 1},
    {"rx2d", kGradDrawn, kGradEndCircle, 0},
    {"ry2d", kGradDrawn, kGradEndCircle, 1},
};

// A present value that is not finite or lies below the minimum takes the default, marked damaged.
void EffectReadMeasure(CDW_KoltVrun& format, const CDW_XmlAttributes& attributes, const char* name,
                       double minimum, double fallback, double& value) {
  // Without the attribute the value stays as the record had it, and nothing is marked.
  if (!vrunxml::GetDouble(attributes, name, value)) return;
  // The finite test is needed beside the comparison because infinity would pass the minimum. A
  // value equal to the minimum is accepted.
  if (std::isfinite(value) && value >= minimum) return;
  // A value that is too small goes to the default and is not raised to the minimum.
  value = fallback;
  format.GetLoadContext().MarkDamaged("an effect size or spacing out of range took its default");
}

// The running index becomes row i / 3 and column i % 3, so index 5 is row 1, column 2.
void EffectWriteMatrix(CDW_XmlWriter& writer, const char* const* names, const TDW_Matrix3x3& matrix) {
  for (int i = 0; i < 9; ++i) vrunxml::AttrDouble(writer, names[i], matrix.m[i / 3][i % 3]);
}

// Cells are read one by one, so a missing name keeps that cell as the caller filled it. Callers
// must pass a matrix that already holds sensible values.
void EffectReadMatrix(const CDW_XmlAttributes& attributes, const char* const* names, TDW_Matrix3x3& matrix) {
  for (int i = 0; i < 9; ++i) vrunxml::GetDouble(attributes, names[i], matrix.m[i / 3][i % 3]);
}

}  // namespace

// ---- rhinestone -------------------------------------------------------------------------------

void WriteVrunRhinestone(const CDW_KoltObject* object, CDW_XmlWriter& writer) {
  // A null object and an object without this effect both end in a null pointer here, and no
  // element is written. The other settings writers begin in the same way.
  const TDW_RhinestoneSettings* settings =
      object != nullptr ? AsRhinestoneSettings(object->GetRhinestoneSettings()) : nullptr;
  if (settings == nullptr) return;
  writer.WriteRaw("<rhinestone");
  vrunxml::Attr(writer, "name", CDW_String(settings->stoneName.c_str()));
  vrunxml::AttrDouble(writer, "sizemm", settings->sizeMm);
  vrunxml::AttrDouble(writer, "spacingmm", settings->spacingMm);
  vrunxml::AttrBool(writer, "fill", settings->fill);
  writer.WriteRaw(" />\n");
}

bool ReadVrunRhinestone(CDW_KoltVrun& format, TDW_ObjectRecord* record, const CDW_XmlNode& element) {
  // False is answered just for a record of another type or a null one, and ReadVrunEffectChild
  // then gives the object no settings. Damaged values still answer true, with defaults in their
  // place.
  auto* settings = dynamic_cast<TDW_RhinestoneSettings*>(record);
  if (settings == nullptr) return false;
  CDW_XmlAttributes attributes;
  // An element without attributes still means that the object has the effect, so the record goes
  // back with its initial settings.
  if (!element.GetAttributes(attributes)) return true;
  // The stone is kept by name: a name no loaded stone carries still comes back on the next save.
  vrunxml::GetText(attributes, "name", settings->stoneName);
  // Size and spacing are checked separately: a bad size takes its default while a good spacing
  // next to it is kept.
  EffectReadMeasure(format, attributes, "sizemm", TDW_RhinestoneSettings::kMinimumMm,
                    TDW_RhinestoneSettings::kDefaultSizeMm, settings->sizeMm);
  EffectReadMeasure(format, attributes, "spacingmm", TDW_RhinestoneSettings::kMinimumMm,
                    TDW_RhinestoneSettings::kDefaultSpacingMm, settings->spacingMm);
  vrunxml::GetBool(attributes, "fill", settings->fill);
  return true;
}

// ---- lattice ----------------------------------------------------------------------------------

void WriteVrunLattice(const CDW_KoltObject* object, CDW_XmlWriter& writer) {
  const TDW_LatticeSettings* settings =
      object != nullptr ? AsLatticeSettings(object->GetLatticeSettings()) : nullptr;
  if (settings == nullptr) return;
  writer.WriteRaw("<lattice");
  // The mask drops bits that belong to neither line family, so that the rest can serve as the
  // table index: the "h" bit and the "v" bit together give index 3, which is "a".
  vrunxml::Attr(writer, "line", kEffectLatticeLines[settings->lines & TDW_LatticeSettings::kLinesBoth]);
  vrunxml::AttrDouble(writer, "w", settings->lineWidth);
  vrunxml::AttrDouble(writer, "g", settings->gap);
  vrunxml::AttrDouble(writer, "a", settings->angle);
  vrunxml::AttrDouble(writer, "r", settings->rotation);
  vrunxml::AttrBool(writer, "i", settings->inverse);
  writer.WriteRaw(" />\n");
}

bool ReadVrunLattice(CDW_KoltVrun& format, TDW_ObjectRecord* record, const CDW_XmlNode& element) {
  // As with the rhinestone, a record of the wrong type is the one case that answers false.
  auto* settings = dynamic_cast<TDW_LatticeSettings*>(record);
  if (settings == nullptr) return false;
  CDW_XmlAttributes attributes;
  if (!element.GetAttributes(attributes)) return true;
  std::string line;
  if (vrunxml::GetText(attributes, "line", line)) {
    // Keywords are case-sensitive; an unknown one keeps the default. The empty value is what the
    // writer gives a record with neither family, so it reads back as that record.
    const int lines = vrunxml::KeywordIndex(kEffectLatticeLines, 4, line);
    if (lines >= 0) settings->lines = lines;
  }
  // A fresh record supplies the fallbacks, so they follow the defaults of TDW_LatticeSettings
  // without being repeated here.
  const TDW_LatticeSettings defaults;
  // Width and gap share one lower limit but fall back to different defaults.
  EffectReadMeasure(format, attributes, "w", kVrunLatticeMinimum, defaults.lineWidth, settings->lineWidth);
  EffectReadMeasure(format, attributes, "g", kVrunLatticeMinimum, defaults.gap, settings->gap);
  vrunxml::GetDouble(attributes, "a", settings->angle);
  vrunxml::GetDouble(attributes, "r", settings->rotation);
  vrunxml::GetBool(attributes, "i", settings->inverse);
  return true;
}

// ---- line fill and pierce ---------------------------------------------------------------------

void WriteVrunLineFill(const CDW_KoltObject* object, CDW_XmlWriter& writer) {
  const TDW_LineFillSettings* settings =
      object != nullptr ? AsLineFillSettings(object->GetLineFillSettings()) : nullptr;
  if (settings == nullptr) return;
  // The short attribute names must match those in ReadVrunLineFill. The same letter can mean
  // something else in a sibling element: "a" is an angle here and in the lattice, but a stop's
  // opacity in the gradient.
  writer.WriteRaw("<linefill");
  vrunxml::AttrDouble(writer, "s", settings->spacing);
  vrunxml::AttrDouble(writer, "a", settings->angle);
  vrunxml::AttrInt(writer, "h", settings->extraDirections);
  vrunxml::AttrBool(writer, "k", settings->keepOutline);
  vrunxml::AttrBool(writer, "d", settings->alternate);
  writer.WriteRaw(" />\n");
}

bool ReadVrunLineFill(CDW_KoltVrun& format, TDW_ObjectRecord* record, const CDW_XmlNode& element) {
  auto* settings = dynamic_cast<TDW_LineFillSettings*>(record);
  if (settings == nullptr) return false;
  CDW_XmlAttributes attributes;
  if (!element.GetAttributes(attributes)) return true;
  // The spacing needs a lower limit because the number of lines in a hatch grows as the spacing
  // shrinks.
  EffectReadMeasure(format, attributes, "s", TDW_LineFillSettings::kMinimumSpacing,
                    TDW_LineFillSettings::kDefaultSpacing, settings->spacing);
  vrunxml::GetDouble(attributes, "a", settings->angle);
  // The count lands in the record before it is tested, so one that is too large has to be
  // overwritten. It falls to 0, meaning no further line sets, and not to the maximum; a count
  // equal to the maximum is kept.
  if (vrunxml::GetInt(attributes, "h", settings->extraDirections) &&
      settings->extraDirections > kVrunLineFillMaxExtraDirections) {
    // Each further set is a whole hatch: a huge count would build for hours.
    settings->extraDirections = 0;
    format.GetLoadContext().MarkDamaged("a line fill asked for more line sets than it can have");
  }
  vrunxml::GetBool(attributes, "k", settings->keepOutline);
  vrunxml::GetBool(attributes, "d", settings->alternate);
  return true;
}

void WriteVrunPierce(const CDW_KoltObject* object, CDW_XmlWriter& writer) {
  const TDW_PierceSettings* settings =
      object != nullptr ? AsPierceSettings(object->GetPierceSettings()) : nullptr;
  if (settings == nullptr) return;
  writer.WriteRaw("<pierce");
  vrunxml::AttrDouble(writer, "s", settings->size);
  writer.WriteRaw(" />\n");
}

bool ReadVrunPierce(CDW_KoltVrun& format, TDW_ObjectRecord* record, const CDW_XmlNode& element) {
  // Follows the same contract as the other settings readers: the answer tells whether the record
  // fits the element, not whether its values were good.
  auto* settings = dynamic_cast<TDW_PierceSettings*>(record);
  if (settings == nullptr) return false;
  CDW_XmlAttributes attributes;
  if (!element.GetAttributes(attributes)) return true;
  EffectReadMeasure(format, attributes, "s", TDW_PierceSettings::kMinimumSize,
                    TDW_PierceSettings::kDefaultSize, settings->size);
  return true;
}

// ---- gradient fill ----------------------------------------------------------------------------

void WriteVrunGradientFill(const CDW_KoltObject* object, CDW_XmlWriter& writer) {
  const CDW_KoltGradient* gradient = object != nullptr ? object->GetGradientPtr() : nullptr;
  if (gradient == nullptr) return;
  TDW_KoltGradientGeometry geometry;
  // The geometry is fetched once as a whole, and the attributes below are all drawn from that one
  // copy.
  gradient->GetStoredGeometry(geometry);
  const int kind = gradient->GetKind();
  writer.WriteRaw("<gradient_fill");
  // The test keeps a kind other than 0 and 1 from indexing past the two keywords.
  vrunxml::Attr(writer, "type", kind == 0 || kind == 1 ? kEffectGradientTypes[kind] : "");
  // All 24 coordinates are written for both kinds of gradient, so the element has the same
  // attributes whatever its type.
  for (const EffectGradientAttribute& a : kEffectGradientAttributes) {
    vrunxml::AttrDouble(writer, a.name, geometry.points[a.copy][a.point][a.axis]);
  }
  EffectWriteMatrix(writer, kEffectMatrixNames, geometry.matrix);
  EffectWriteMatrix(writer, kEffectThirdMatrixNames, geometry.thirdMatrix);
  writer.WriteRaw(" >\n");
  const int count = gradient->GetStopCount();
  for (int i = 0; i < count; ++i) {
    TDW_KoltGradientStop stop;
    // A stop that cannot be fetched is left out and the rest still follow, so the file can hold
    // fewer stops than GetStopCount says.
    if (!gradient->GetStop(i, stop)) continue;
    writer.WriteRaw("<stop o=\"");
    writer << stop.position;
    writer.WriteRaw("\" c=\"");
    // The colour goes out as one unsigned decimal number: the word 0xFF0000FF becomes 4278190335.
    // The reader's upper limit of 4294967295 is the largest such word.
    writer << static_cast<unsigned int>(stop.colour);
    writer.WriteRaw("\" a=\"");
    writer << stop.opacity;
    writer.WriteRaw("\" />\n");
  }
  writer.WriteRaw("</gradient_fill>\n");
}

bool ReadVrunGradientFill(CDW_KoltVrun& format, CDW_KoltGradient* gradient, const CDW_XmlNode& element) {
  if (gradient == nullptr) return false;
  TDW_VrunLoadContext& context = format.GetLoadContext();
  CDW_XmlAttributes attributes;
  // If the attributes cannot be had, kind and geometry stay as the gradient came, but its stops
  // are still replaced below.
  if (element.GetAttributes(attributes)) {
    std::string text;
    if (vrunxml::GetText(attributes, "type", text)) {
      const int kind = vrunxml::KeywordIndex(kEffectGradientTypes, 2, text);
      if (kind >= 0) gradient->SetKind(kind);
    }
    TDW_KoltGradientGeometry geometry;
    // Starting from the gradient's own geometry lets an absent attribute keep its present value;
    // the whole is then set back in one call.
    gradient->GetStoredGeometry(geometry);
    for (const EffectGradientAttribute& a : kEffectGradientAttributes) {
      vrunxml::GetDouble(attributes, a.name, geometry.points[a.copy][a.point][a.axis]);
    }
    EffectReadMatrix(attributes, kEffectMatrixNames, geometry.matrix);
    EffectReadMatrix(attributes, kEffectThirdMatrixNames, geometry.thirdMatrix);
    gradient->SetStoredGeometry(geometry);
  }
  // The stops the gradient came with must go first, or the file's stops would be mixed with them.
  // This also happens when the element has no stop children.
  gradient->ClearStops();
  int stops = 0;
  vrunxml::ForEachChild(element, [&](const std::string& name, const CDW_XmlNode& child) {
    if (name != "stop") return true;
    // Stops that are later skipped for a bad value count towards the limit too. The first one over
    // it ends the walk, so skippedElements rises by one however many follow; the stops already set
    // are kept.
    if (++stops > kVrunGradientMaxStops) {
      ++context.skippedElements;
      context.MarkDamaged("a gradient has more colour stops than it can hold");
      return false;
    }
    // These apply to attributes a stop lacks: offset 0, colour 0 and opacity 1. The colour is read
    // as a double so that a negative or oversized number can be recognised before it is narrowed
    // to 32 bits.
    double offset = 0, colour = 0, opacity = 1;
    CDW_XmlAttributes stop;
    if (child.GetAttributes(stop)) {
      vrunxml::GetDouble(stop, "o", offset);
      vrunxml::GetDouble(stop, "c", colour);
      vrunxml::GetDouble(stop, "a", opacity);
    }
    // A stop that cannot be ordered or held in a colour word would corrupt the sorted list.
    const double floatMax = std::numeric_limits<float>::max();
    // The comparisons are negated on purpose: a NaN makes every comparison false, so this form
    // rejects it where a plain "greater than" would let it through. Colour 4294967295 passes and
    // 4294967296 does not.
    if (!(std::fabs(offset) <= floatMax) || !(std::fabs(opacity) <= floatMax) || !(colour >= 0) ||
        !(colour <= 4294967295.0)) {
      ++context.skippedElements;
      context.MarkDamaged("a gradient stop with an impossible value was skipped");
      return true;
    }
    // The checks above must stay ahead of these casts, as converting a double outside the target's
    // range is undefined in C++. A fraction in the colour is cut off: 12.7 becomes 12.
    gradient->SetStop(static_cast<float>(offset), static_cast<std::uint32_t>(colour),
                      static_cast<float>(opacity));
    return true;
  });
  return true;
}

// ---- one effect or fill child of an object ----------------------------------------------------

bool ReadVrunEffectChild(CDW_KoltVrun& format, CDW_KoltObject* object, const std::string& name,
                         const CDW_XmlNode& element) {
  // The answer says whether the name is one of those handled here, not whether the read went well.
  // A child that was skipped or damaged still answers true, so the caller does not take it for an
  // unknown element.
  TDW_VrunLoadContext& context = format.GetLoadContext();
  // This branch and the next three work alike: a local record with default settings is filled
  // through the format and given to the object only if the reader answers true.
  if (name == "rhinestone") {
    TDW_RhinestoneSettings settings;
    if (format.ReadRhinestone(&settings, element)) object->SetRhinestoneSettings(&settings, false);
  } else if (name == "lattice") {
    TDW_LatticeSettings settings;
    if (format.ReadLattice(&settings, element)) object->SetLatticeSettings(&settings, false);
  } else if (name == "linefill") {
    TDW_LineFillSettings settings;
    if (format.ReadLineFill(&settings, element)) object->SetLineFillSettings(&settings, false);
  } else if (name == "pierce") {
    TDW_PierceSettings settings;
    if (format.ReadPierce(&settings, element)) object->SetPierceSettings(&settings, false);
  } else if (name == "pattern_fill") {
    // Tested before the element is read, so a missing service is recorded as one skipped element
    // and the rest of the object still loads.
    if (ObjectServices().createPatternFill == nullptr) {
      ++context.skippedElements;
      context.MarkDamaged("a pattern fill could not be read without the pattern service");
      return true;
    }
    TDW_PatternFill fill;
    // Two failures are told apart: if the reader answers false nothing is counted here, while a
    // fill that was read but that the object does not take is counted as skipped.
    if (format.ReadPatternFill(&fill, element) && !object->SetPatternFill(&fill)) {
      ++context.skippedElements;
      context.MarkDamaged("a pattern fill could not be given to its object");
    }
  } else if (name == "gradient_fill") {
    // The version-2 layout knows no gradient fill: it passes over the element, service or not.
    const auto* layout = dynamic_cast<const CDW_KoltVrunV2Layout*>(&format);
    // Other formats make the cast null and go on to read the gradient; a layout of that class goes
    // on only when it is the version-3 one.
    if (layout != nullptr && !layout->IsVersion3Layout()) return true;
    // Created as linear because a kind is needed at the start; ReadVrunGradientFill changes it
    // when the type attribute holds a known keyword.
    std::unique_ptr<CDW_KoltGradient> gradient(CDW_KoltGradient::Create(CDW_KoltGradient::kLinear));
    if (gradient == nullptr) {
      ++context.skippedElements;
      context.MarkDamaged("a gradient fill could not be read without the gradient service");
      return true;
    }
    // The object is handed a plain pointer while the local owner keeps the gradient and frees it
    // when this branch ends.
    if (format.ReadGradientFill(gradient.get(), element) && !object->SetGradient(gradient.get(), nullptr)) {
      ++context.skippedElements;
      context.MarkDamaged("a gradient fill could not be given to its object");
    }
  } else {
    // No branch matched and nothing was read or counted, so the caller is free to try the element
    // another way.
    return false;
  }
  return true;
}
