// TDW_LatticeSettings: an object's lattice parameters, and the bar shapes built from them.
//
// A lattice cuts an object's outline into parallel bars: rows, columns (turned by the angle), or
// both, the whole pattern turned by the rotation. The object keeps a copy of this record and the
// lattice outline built from it (CDW_KoltObject::SetLatticeSettings, RebuildLattice); the lattice
// dialog draws its preview with BuildColumns and BuildRows; project files store it as the lattice
// element.
//
// Units: widths, gaps and rectangles in user units (inches); angles in degrees; the shapes are
// built in internal units. Ownership: every returned shape is new and owned by the caller.
// Failures: a record whose width, gap or angles are not finite, whose period (width + gap) is not
// above 0, or that asks for more bars than its rectangle can hold (MaxBars) builds nothing (null),
// so a damaged project file never makes a huge allocation or a long build.
// Threading: main thread only, like the object tree.
#pragma once

#include <cstdint>

#include "document/TDW_ObjectRecord.h"

class CDW_KoltObject;
class CDW_KoltObjectShape;

class TDW_LatticeSettings : public TDW_ObjectRecord {
 public:
  // Bits of lines.
  static constexpr std::int32_t kLinesRows = 1;
  static constexpr std::int32_t kLinesColumns = 2;
  static constexpr std::int32_t kLinesBoth = kLinesRows | kLinesColumns;
  // Most bars of one family, whatever the rectangle: more could not be cut or clipped anyway.
  static constexpr double kMaxBarsPerFamily = 20000;

  double lineWidth = 0.1;  // width of one bar
  double gap = 0.3;        // space between two bars
  double angle = 30.0;     // turn of the column bars
  double rotation = 0.0;   // turn of the whole lattice
  bool inverse = false;    // false: the bars inside the object; true: the object minus the bars
  std::int32_t lines = kLinesBoth;

  TDW_LatticeSettings() = default;

  TDW_ObjectRecord* Copy() const override { return new TDW_LatticeSettings(*this); }
  bool IsDifferent(const TDW_ObjectRecord& other) const override;

  void CopyFrom(const TDW_LatticeSettings& other) { *this = other; }
  // Any field differs (doubles compared exactly).
  bool Differs(const TDW_LatticeSettings& other) const;

  // The lattice outline of the object through the registered lattice builder (the object
  // services' buildLattice): the bars clipped to the object, or with inverse the object minus the
  // bars, carrying the object's fill, stroke and tags. Null for a missing object, lines 0, a
  // damaged record, an empty result, or when no builder is registered.
  CDW_KoltObjectShape* BuildOutline(CDW_KoltObject* object) const;
  // The column bars for a rectangle when lines has kLinesColumns, else null.
  CDW_KoltObjectShape* BuildColumns(double left, double top, double width, double height) const;
  // The row bars for a rectangle when lines has kLinesRows, else null.
  CDW_KoltObjectShape* BuildRows(double left, double top, double width, double height) const;
  // The bars of one family for a rectangle, turned as the record says about the centre of the
  // working area (the rectangle enlarged right and down by twice its diagonal when the angle or
  // the rotation is not 0). Null for a damaged record or rectangle.
  CDW_KoltObjectShape* BuildStripes(double left, double top, double width, double height, bool columns) const;

  // Bars of one family across an extent (user units), or -1 when the record or the extent is
  // damaged or the count passes MaxBars (extent).
  double BarCount(double extent) const;
  // The bound on the bars across an extent: no more than the steps of the grid outlines are
  // clipped on (1/100 internal unit) across it, and never more than kMaxBarsPerFamily.
  static double MaxBars(double extent);
};

// The record as lattice settings, or null when it is none or another kind of record.
const TDW_LatticeSettings* AsLatticeSettings(const TDW_ObjectRecord* record);
