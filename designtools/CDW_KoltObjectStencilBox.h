// CDW_KoltObjectStencilBox: the working object of the stencil bridge dialog. Like the weed box it
// holds a box around the selected objects and horizontal or vertical lines across it, each reduced
// to the stretches (pairs of its crossings) of its type: normal, outside the objects; invert,
// inside their outlines; short, the one stretch around the click. LayBridges turns the stretches
// into stencil bridges on the page.
//
// Units: box and line positions are inches, crossings internal units (1/96 inch).
// Ownership: the box owns its lines; the objects are the caller's and must outlive the box or the
// next Build. Main thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "base/CDW_Point.h"
#include "printcut/CDW_KoltObjectWeedBox.h"

class TDW_KoltPage;

using TDW_StencilBridgeLine = TDW_WeedLine;

class CDW_KoltObjectStencilBox : public CDW_KoltObjectWeedBox {
 public:
  // Line types of the dialog (the low byte of a line's flags).
  static constexpr std::int32_t kTypeNormal = TDW_WeedLine::kNormal;
  static constexpr std::int32_t kTypeInvert = TDW_WeedLine::kInvert;
  static constexpr std::int32_t kTypeShort = TDW_WeedLine::kShort;

  CDW_KoltObjectStencilBox();
  ~CDW_KoltObjectStencilBox() override;

  CDW_KoltObject* NewSameKind() const override;

  // The box around the objects grown by the margins (inches), named "<Stencil>"; false when the
  // objects have no bounds.
  bool Build(const std::vector<CDW_KoltObject*>* objects, double marginX, double marginY);
  // The first line within 3 internal units of the point (inches), horizontal lines first.
  TDW_StencilBridgeLine* FindLine(double x, double y) const { return FindLineAt(x, y); }
  void ClearLines() { RemoveAllLines(); }

  // Every stretch of every line (vertical lines first) as its two ends in inches.
  std::vector<std::pair<CDW_PointD, CDW_PointD>> GetStretches() const;
  // Lays a bridge of the width (inches) along every stretch across the box's objects, cut out of
  // them or united with them; the objects the bridges replace are followed from one stretch to the
  // next. Answers how many objects were changed (0: the page is as it was).
  std::int32_t LayBridges(TDW_KoltPage* page, double width, bool cutMode) const;
};
