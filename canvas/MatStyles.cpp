// The mat pictures: one painter per cutter maker, most of them a style record handed to the common
// painter, with the grid, the cake circles, ticks, numbers, labels, the material shade and the
// printable-area frame. Positions are content pixels (the painters translate by the scroll offset).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "canvas/CDW_KoltControlMatUI.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "document/TDW_KoltDocument.h"
#include "draw/TDW_Font.h"
#include "framework/TDW_AppSettings.h"

namespace {
// Packs a colour with red in the lowest byte, then green, then blue, so StyleRgb(255, 248, 219)
// gives 0x00DBF8FF. Each argument must lie in 0 to 255, because nothing is masked and a larger
// value would spill into the next channel.
constexpr std::uint32_t StyleRgb(int r, int g, int b) {
  return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
         (static_cast<std::uint32_t>(b) << 16);
}
constexpr std::uint32_t kStyleBlack = 0;
constexpr std::uint32_t kStyleNoDocument = StyleRgb(30, 30, 30);
constexpr std::uint32_t kStyleBackground = StyleRgb(255, 248, 219);
constexpr std::uint32_t kStyleDark = StyleRgb(30, 30, 30);
// Grid lines closer than this many pixels are not drawn: they would only fill the mat.
constexpr double kStyleMinGridPixels = 1.0;

// The painters pass these to PaintTableStyle as plain int, next to the marker value. The compiler
// will therefore not notice if an arrow and a marker are swapped in a call.
enum StyleArrow { kArrowNone, kArrowTriangle, kArrowShaft, kArrowTwoTriangles };
enum StyleMarker { kMarkerSmall, kMarkerLarge, kMarkerCorners, kMarkerPazzles };
// Corners of the cutting area for the origin markers.
enum StyleCorner { kTopLeft, kTopRight, kBottomRight, kBottomLeft };

// The colour tables fill this by position. Moving a field, or adding one before the end, silently
// recolours every table.
struct StyleColours {
  std::uint32_t body, cutArea, minor, major, ticks, label, numbers;
};

constexpr StyleColours kStyleDefault{
    StyleRgb(195, 218, 234), StyleRgb(255, 255, 255), StyleRgb(195, 218, 234), StyleRgb(114, 162, 197),
    StyleRgb(195, 218, 234), StyleRgb(114, 162, 197), StyleRgb(114, 162, 197)};
constexpr StyleColours kStyleMarvid{StyleRgb(191, 211, 221), StyleRgb(255, 255, 255), StyleRgb(22, 153, 211),
                                    StyleRgb(18, 113, 155),  StyleRgb(22, 153, 211),  StyleRgb(18, 113, 155),
                                    StyleRgb(18, 113, 155)};
constexpr StyleColours kStyleGeneric{StyleRgb(100, 100, 100),
                                     StyleRgb(243, 246, 251),
                                     StyleRgb(120, 120, 120),
                                     kStyleBlack,
                                     kStyleDark,
                                     kStyleDark,
                                     kStyleBlack};

// Fills in colours and text only. The rectangles stay unset until ComputeMatRects runs, so a fresh
// record can't yet be used to place anything. A null label becomes empty text, for which
// DrawMatLabels draws nothing.
TDW_MatStyle StyleRecord(const StyleColours& c, const char* label) {
  TDW_MatStyle s;
  s.background = kStyleBackground;
  s.body = c.body;
  s.cutAreaColor = c.cutArea;
  s.minorGrid = c.minor;
  s.majorGrid = c.major;
  s.ticks = c.ticks;
  s.label = c.label;
  s.numbers = c.numbers;
  s.labelText = label != nullptr ? label : "";
  return s;
}

TDW_Rect StyleGrow(const TDW_Rect& r, int by) {
  return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// Only adds a closed outline to the current path. The caller sets the colour and then calls Fill
// or Stroke, so several triangles can share one Fill.
void StyleTriangle(CDW_DrawContext& layer, double x1, double y1, double x2, double y2, double x3, double y3) {
  layer.MoveTo(x1, y1);
  layer.LineTo(x2, y2);
  layer.LineTo(x3, y3);
  layer.ClosePath();
}

// The result has three meanings for PaintMatBackground: text selects the generic picture with that
// label, an empty string selects the generic picture without a label, and null selects the default
// picture. Makers with a painter of their own are caught earlier and need no entry here.
const char* StyleLabelOf(std::int32_t maker) {
  switch (maker) {
    case 1:
      return "craftcutters.example";
    case 2:
      return "ASC365";
    case 7:
      return "Focusbinding";
    case 10:
      // Must stay an empty string rather than null: null would send this maker to PaintMatDefault,
      // with other colours and another corner marker.
      return "";
    case 11:
      return "Graphtec/CraftROBO";
    case 12:
      return "QEL";
    case 13:
      return "QEL Vadav";
    case 15:
      return "Gercutter";
    case 16:
      return "Tollent";
    case 17:
      return "Janome";
    case 18:
      return "Katana";
    case 19:
      return "KNK";
    case 21:
      return "LIYU";
    case 26:
      return "PowerCut";
    case 27:
      return "Rabbit";
    case 28:
      return "Ramtin";
    case 29:
      return "Redsail";
    case 30:
      return "Rheinstern";
    case 31:
      return "Roland";
    case 32:
      return "Saga";
    case 39:
      return "SkyCut";
    case 42:
      return "VinylExpress";
    default:
      return nullptr;
  }
}
}  // namespace

// Without a document the id is 0, which matches no case in PaintMatBackground or StyleLabelOf.
std::int32_t CDW_KoltControlMatUI::MakerId() const {
  const TDW_KoltDocument* document = GetDocument();
  return document != nullptr ? document->companyId : 0;
}

// Orientation 1 means vertical for a document. Any other value, or no document at all, counts as
// horizontal. Printer pages use 1 differently, see DrawPrintArea.
bool CDW_KoltControlMatUI::DocumentIsVertical() const {
  const TDW_KoltDocument* document = GetDocument();
  return document != nullptr && document->orientation == 1;
}

// The numbers tested here are cutter kinds, a separate numbering from the maker ids: 41 is a CAMEO
// 3 here but the Praskon mat in PaintMatBackground. With no current cutter the plain family name
// is used, while a kind outside 40 to 42 gives an empty label.
const char* CDW_KoltControlMatUI::SilhouetteLabel() {
  const CDW_KoltCutter* cutter = GetCurrentCutter();
  if (cutter == nullptr) return "Silhouette";
  switch (cutter->GetKind()) {
    case 42:
      return "Silhouette Curio";
    case 41:
      return "Silhouette CAMEO 3";
    case 40:
      switch (cutter->modelIndex) {
        case 0:
          return "Silhouette SD";
        case 1:
          return "Silhouette CAMEO";
        case 2:
          return "Silhouette Portrait";
        default:
          return "Silhouette";
      }
    default:
      return "";
  }
}

const char* CDW_KoltControlMatUI::DieCutterLabel(int variant) {
  return variant == 2 ? "DieForm 24" : "DieForm 12";
}

// Picks the painter in three stages: makers with their own painter, then makers that only have a
// label, then the default look. A new maker with a label in StyleLabelOf gets the generic picture
// without a case here.
void CDW_KoltControlMatUI::PaintMatBackground(CDW_DrawContext& layer) {
  // With no document the layer is just filled dark. FinishPainter is not reached, so neither
  // OnMatPainted nor DrawRulers is called on this path.
  if (GetDocument() == nullptr) {
    layer.FillAll(kStyleNoDocument);
    return;
  }
  const std::int32_t maker = MakerId();
  switch (maker) {
    case 3:
      PaintMatBlackCat(layer);
      return;
    case 5:
      PaintMatCraftRobo(layer);
      return;
    case 6:
      PaintMatECraft(layer);
      return;
    case 8:
      PaintMatMarvid(layer);
      return;
    case 9:
      PaintMatGazelle(layer);
      return;
    case 14:
      PaintMatQelVantor(layer);
      return;
    case 20:
      PaintMatKoala(layer);
      return;
    case 23:
      PaintMatMyDigiDi(layer);
      return;
    case 24:
      PaintMatPazzles("Pazzles", layer);
      return;
    case 25:
      PaintMatPazzles("Pazzles Vue", layer);
      return;
    case 33:
    case 34:
    case 35:
      PaintMatSilhouette(layer);
      return;
    case 36:
      PaintMatDieCutter(1, layer);
      return;
    case 37:
      PaintMatDieCutter(2, layer);
      return;
    case 38:
      PaintMatSilverBullet(layer);
      return;
    case 41:
      PaintMatPraskon(layer);
      return;
    default:
      break;
  }
  // The test is for null, not for empty text, so the maker with the empty label still gets the
  // generic picture.
  if (const char* label = StyleLabelOf(maker)) {
    PaintMatGeneric(label, layer);
    return;
  }
  PaintMatDefault(layer);
}

// Derives four nested rectangles from the outer one. The X margin, frame and gap are applied on
// both axes. All results are unscrolled content pixels, so they are right only while the layer is
// translated by the scroll offset.
void CDW_KoltControlMatUI::ComputeMatRects(TDW_MatStyle& s, bool wholeInches) const {
  const int m = marginX_, cl = contentRect_.left, ct = contentRect_.top;
  const double z96 = 96.0 * zoom_;
  const int f = frameX_, g = gapX_;
  // With wholeInches the outer rectangle is the content rectangle moved by the margin. Otherwise
  // its size is built up from the mat's extent, so that taking frame and gap off again leaves the
  // cutting area at its true size.
  if (wholeInches) {
    s.outer = {m + cl, m + ct, m + contentRect_.right, m + contentRect_.bottom};
  } else {
    // Frame and gap are counted twice, once for each side. A 12 inch extent at zoom 1 gives 12 *
    // 96 = 1152 pixels between the cutting area's left and right edges, up to rounding.
    s.outer = {m + cl, m + ct, m + static_cast<int>(cl + 2 * f + 2 * g + matExtentX_ * z96),
               m + static_cast<int>(ct + 2 * f + 2 * g + matExtentY_ * z96)};
  }
  const TDW_Rect& o = s.outer;
  // innerA reaches out to the frame at left and right but matches the cutting area at top and
  // bottom; innerB is the reverse. Marks down the sides are therefore placed from innerA and marks
  // along the top and bottom from innerB, and both start level with the cutting area's corner.
  s.innerA = {o.left + f, o.top + f + g, o.right - f, o.bottom - f - g};
  s.innerB = {o.left + f + g, o.top + f, o.right - f - g, o.bottom - f};
  s.cutArea = {o.left + f + g, o.top + f + g, o.right - f - g, o.bottom - f - g};
}

// Draws everything the styled mats have in common and writes the computed rectangles into s, which
// the caller then uses to place arrows and markers. It leaves the layer saved and translated, so
// each caller must end with FinishPainter.
void CDW_KoltControlMatUI::PaintMatStyle(TDW_MatStyle& s, CDW_DrawContext& layer) {
  layer.FillAll(s.background);
  // This Save has no Restore in this method; FinishPainter supplies it. The background is filled
  // before the translation, so it doesn't move with scrolling.
  layer.Save();
  layer.Translate(-scrollX_, -scrollY_);
  ComputeMatRects(s, false);
  // The black shape is one pixel larger on each side than the body painted over it, which leaves a
  // thin black outline.
  layer.FillRoundRect(StyleGrow(s.outer, 1), 10, kStyleBlack);
  layer.FillRoundRect(s.outer, 10, s.body);
  layer.FillRect(s.cutArea, s.cutAreaColor);
  DrawMatLabels(s.labelText.c_str(), StyleGrow(s.outer, 1), s.label, layer);
  const TDW_KoltDocument* document = GetDocument();
  // The cutting area is kept as the mat is stored, which is how a vertical mat is laid out here; a
  // horizontal mat lies turned, the area's ranges exchanged with the mat's extents.
  double xs = 0, xe = 0, ys = 0, ye = 0;
  // If there is no document, all four values stay 0 and the dashed frame below shrinks to the
  // cutting area's top left corner.
  if (document != nullptr) {
    if (landscape_) {
      xs = document->cutAreaTop, xe = document->cutAreaBottom;
      ys = document->cutAreaLeft, ye = document->cutAreaRight;
    } else {
      xs = document->cutAreaLeft, xe = document->cutAreaRight;
      ys = document->cutAreaTop, ye = document->cutAreaBottom;
    }
  }
  DrawMatGrid(s.cutArea, s.minorGrid, s.majorGrid, layer);
  DrawCakeCircles(s.cutArea, s.minorGrid, s.majorGrid, layer);
  const double z96 = 96.0 * zoom_;
  // Converting a double outside the range of int is undefined in C++, so values are clamped to
  // limits that fit, and NaN or infinity becomes 0.
  auto px = [](double v) { return std::isfinite(v) ? static_cast<int>(std::clamp(v, -2.0e9, 2.0e9)) : 0; };
  // Document values are inches from the cutting area's corner. At zoom 1 a start of 0.5 becomes 48
  // pixels to the right of s.cutArea.left.
  const int x0 = px(xs * z96 + s.cutArea.left), x1 = px(xe * z96 + s.cutArea.left);
  const int y0 = px(ys * z96 + s.cutArea.top), y1 = px(ye * z96 + s.cutArea.top);
  layer.SetColor(s.majorGrid);
  layer.SetLineWidth(1);
  layer.SetDashed(1);
  layer.MoveTo(x0, y0);
  layer.LineTo(x1, y0);
  layer.LineTo(x1, y1);
  layer.LineTo(x0, y1);
  layer.LineTo(x0, y0);
  layer.Stroke();
  // Dashing has to be off again before the ticks, which are stroked with the same layer state.
  layer.SetDashed(0);
  DrawMatTicks(s, s.innerB, s.ticks, layer);
  DrawMatNumbers(s, s.innerB, s.numbers, layer);
}

// Closes what the painter opened. Restore matches the Save made after the background fill and
// removes the scroll translation, so OnMatPainted and DrawRulers run with the layer as it was
// before the painter's Save.
void CDW_KoltControlMatUI::FinishPainter(CDW_DrawContext& layer) {
  layer.Restore();
  OnMatPainted(layer);
  DrawRulers();
}

// Points left on a horizontal mat and up on a vertical one. The base is 96 pixels times the zoom,
// the length of one inch, and is centred on the mat's side; the depth is 16 times the zoom. The
// rectangles in s must already be computed.
void CDW_KoltControlMatUI::DrawFeedTriangle(const TDW_MatStyle& s, std::uint32_t colour,
                                            CDW_DrawContext& layer) {
  const double z = zoom_, z96 = 96.0 * zoom_;
  const TDW_Rect& o = s.outer;
  layer.SetColor(colour);
  if (!DocumentIsVertical()) {
    // The base sits 8 * z right of the frame's middle and the tip 8 * z left of it, so the
    // triangle straddles the middle of the left frame strip.
    const double x = o.left + frameX_ / 2 + 8 * z;
    const int m = o.top + (o.bottom - o.top) / 2;
    StyleTriangle(layer, x, m - z96 / 2, x, m + z96 / 2, x - 16 * z, m);
  } else {
    const double y = o.top + frameY_ / 2 + 4 * z;
    const int n = o.left + (o.right - o.left) / 2;
    StyleTriangle(layer, n - z96 / 2, y, n + z96 / 2, y, n, y - 16 * z);
  }
  layer.Fill();
}

// Fills a right-angled triangle with its square corner exactly on the chosen corner of the cutting
// area and both legs running inward along the edges, so it covers part of the grid. Any value
// other than the first three corners means bottom left.
void CDW_KoltControlMatUI::DrawCornerMarker(const TDW_MatStyle& s, double leg, int corner,
                                            std::uint32_t colour, CDW_DrawContext& layer) {
  const TDW_Rect& k = s.cutArea;
  layer.SetColor(colour);
  switch (corner) {
    case kTopLeft:
      StyleTriangle(layer, k.left, k.top, k.left + leg, k.top, k.left, k.top + leg);
      break;
    case kTopRight:
      StyleTriangle(layer, k.right, k.top, k.right - leg, k.top, k.right, k.top + leg);
      break;
    case kBottomRight:
      StyleTriangle(layer, k.right, k.bottom, k.right - leg, k.bottom, k.right, k.bottom - leg);
      break;
    default:
      StyleTriangle(layer, k.left, k.bottom, k.left + leg, k.bottom, k.left, k.bottom - leg);
      break;
  }
  layer.Fill();
}

// Adds the arrow and the origin marker on top of the common picture, then finishes the layer. From
// horizontal to vertical, both turn a quarter clockwise: an arrow pointing left then points up,
// and a marker at top right moves to bottom right. New cases should keep to that pairing.
void CDW_KoltControlMatUI::PaintTableStyle(const TDW_MatStyle& style, int arrow, int marker,
                                           std::uint32_t arrowColour, std::uint32_t markerColour,
                                           CDW_DrawContext& layer) {
  // A copy is needed because PaintMatStyle writes the rectangles into its record, and the style
  // passed in is constant.
  TDW_MatStyle s = style;
  PaintMatStyle(s, layer);
  // DrawMatNumbers, the last step of PaintMatStyle, leaves the line width at 2.
  layer.SetLineWidth(1);
  const bool vertical = DocumentIsVertical();
  const double z = zoom_;
  const TDW_Rect& o = s.outer;
  const TDW_Rect& k = s.cutArea;
  if (arrow == kArrowTriangle) {
    DrawFeedTriangle(s, arrowColour, layer);
  } else if (arrow == kArrowTwoTriangles) {
    layer.SetColor(arrowColour);
    if (!vertical) {
      // One triangle is centred a third of the way from each end: on a mat 300 pixels high they
      // sit at 100 and 200. Both join one path and are filled together after the branch.
      const double x = o.left + frameX_ / 2 + 8 * z;
      for (int c : {o.top + (o.bottom - o.top) / 3, o.bottom - (o.bottom - o.top) / 3})
        StyleTriangle(layer, x, c - 8 * z, x, c + 8 * z, x - 16 * z, c);
    } else {
      const double y = o.top + frameY_ / 2 + 4 * z;
      for (int c : {o.left + (o.right - o.left) / 3, o.right - (o.right - o.left) / 3})
        StyleTriangle(layer, c - 8 * z, y, c + 8 * z, y, c, y - 16 * z);
    }
    layer.Fill();
  } else if (arrow == kArrowShaft) {
    layer.SetColor(arrowColour);
    // Half the width of the head, half the width of the shaft, and the length of each part. The
    // arrow is thus 60 * z across and 16 * z long, and its seven points run from the tip down one
    // side and back along the other.
    const double head = 30 * z, shaft = 15 * z, d = 8 * z;
    if (!vertical) {
      const int m = o.top + (o.bottom - o.top) / 2;
      // The tip stands 6 pixels inside the mat's edge at any zoom. The arrow is not centred on the
      // side: it is shifted by 30 * z - frameY_ from the middle.
      const double tx = o.left + 6, ty = m + 30 * z - frameY_;
      layer.MoveTo(tx, ty);
      layer.LineTo(tx + d, ty - head);
      layer.LineTo(tx + d, ty - shaft);
      layer.LineTo(tx + 2 * d, ty - shaft);
      layer.LineTo(tx + 2 * d, ty + shaft);
      layer.LineTo(tx + d, ty + shaft);
      layer.LineTo(tx + d, ty + head);
    } else {
      const int n = o.left + (o.right - o.left) / 2;
      const double tx = n - 30 * z + frameX_, ty = o.top + 4;
      layer.MoveTo(tx, ty);
      layer.LineTo(tx - head, ty + d);
      layer.LineTo(tx - shaft, ty + d);
      layer.LineTo(tx - shaft, ty + 2 * d);
      layer.LineTo(tx + shaft, ty + 2 * d);
      layer.LineTo(tx + shaft, ty + d);
      layer.LineTo(tx + head, ty + d);
    }
    layer.ClosePath();
    layer.Fill();
  }
  switch (marker) {
    case kMarkerSmall:
      DrawCornerMarker(s, 15 * z, vertical ? kBottomRight : kTopRight, markerColour, layer);
      break;
    case kMarkerLarge:
      DrawCornerMarker(s, 48 * z * z, vertical ? kBottomLeft : kBottomRight, markerColour, layer);
      break;
    case kMarkerPazzles:
      DrawCornerMarker(s, 12 * z, vertical ? kTopRight : kTopLeft, markerColour, layer);
      break;
    case kMarkerCorners:
      // These two markers lie just outside the cutting area and are measured in fixed pixels, so
      // they keep their size when zooming. The Fill between them comes before the second triangle
      // is added: the first is solid, and the second gets only the Stroke after the branch.
      layer.SetColor(markerColour);
      if (!vertical) {
        StyleTriangle(layer, k.left, k.bottom, k.left - 10, k.bottom + 5, k.left - 5, k.bottom + 10);
        layer.Fill();
        StyleTriangle(layer, k.left, k.top, k.left - 10, k.top - 5, k.left - 5, k.top - 10);
      } else {
        StyleTriangle(layer, k.left, k.top, k.left - 10, k.top - 5, k.left - 5, k.top - 10);
        layer.Fill();
        StyleTriangle(layer, k.right, k.top, k.right + 10, k.top - 5, k.right + 5, k.top - 10);
      }
      layer.SetLineWidth(1);
      layer.Stroke();
      break;
    default:
      break;
  }
  FinishPainter(layer);
}

// Follows the same steps as PaintTableStyle but decides the arrow and the marker corner from the
// maker id, because two of the makers sharing this picture differ from the rest.
void CDW_KoltControlMatUI::PaintMatGeneric(const char* label, CDW_DrawContext& layer) {
  TDW_MatStyle s = StyleRecord(kStyleGeneric, label);
  PaintMatStyle(s, layer);
  layer.SetLineWidth(1);
  const std::int32_t maker = MakerId();
  // Maker 12 has no feed arrow.
  if (maker != 12) DrawFeedTriangle(s, kStyleDark, layer);
  const bool vertical = DocumentIsVertical();
  // Maker 13 has its marker at bottom left, or at top left when vertical. The others use top right
  // and bottom right. Both pairs follow the clockwise turn used in PaintTableStyle.
  const int corner =
      maker == 13 ? (vertical ? kTopLeft : kBottomLeft) : (vertical ? kBottomRight : kTopRight);
  DrawCornerMarker(s, 15 * zoom_, corner, kStyleBlack, layer);
  FinishPainter(layer);
}

void CDW_KoltControlMatUI::PaintMatDefault(CDW_DrawContext& layer) {
  const std::uint32_t c = StyleRgb(114, 162, 197);
  PaintTableStyle(StyleRecord(kStyleDefault, ""), kArrowTriangle, kMarkerLarge, c, c, layer);
}

void CDW_KoltControlMatUI::PaintMatECraft(CDW_DrawContext& layer) {
  const std::uint32_t c = StyleRgb(114, 162, 197);
  PaintTableStyle(StyleRecord(kStyleDefault, "eCraft"), kArrowTriangle, kMarkerLarge, c, c, layer);
}

void CDW_KoltControlMatUI::PaintMatMarvid(CDW_DrawContext& layer) {
  const std::uint32_t c = StyleRgb(18, 113, 155);
  PaintTableStyle(StyleRecord(kStyleMarvid, "Marvid"), kArrowTriangle, kMarkerLarge, c, c, layer);
}

void CDW_KoltControlMatUI::PaintMatKoala(CDW_DrawContext& layer) {
  const std::uint32_t c = StyleRgb(18, 113, 155);
  PaintTableStyle(StyleRecord(kStyleMarvid, "KOALA"), kArrowTriangle, kMarkerLarge, c, c, layer);
}

// Works on a copy of the Marvid colours and changes the body alone, so later edits to kStyleMarvid
// show up here as well.
void CDW_KoltControlMatUI::PaintMatMyDigiDi(CDW_DrawContext& layer) {
  StyleColours colours = kStyleMarvid;
  colours.body = StyleRgb(240, 240, 240);
  const std::uint32_t c = StyleRgb(18, 113, 155);
  PaintTableStyle(StyleRecord(colours, "MyDigiDi"), kArrowTriangle, kMarkerLarge, c, c, layer);
}

void CDW_KoltControlMatUI::PaintMatBlackCat(CDW_DrawContext& layer) {
  const StyleColours colours{StyleRgb(232, 71, 16),  StyleRgb(243, 246, 251), StyleRgb(207, 207, 219),
                             StyleRgb(109, 95, 118), StyleRgb(120, 0, 0),     StyleRgb(179, 51, 16),
                             StyleRgb(120, 0, 0)};
  PaintTableStyle(StyleRecord(colours, "Black Cat"), kArrowTriangle, kMarkerSmall, StyleRgb(179, 51, 16),
                  StyleRgb(120, 0, 0), layer);
}

void CDW_KoltControlMatUI::PaintMatGazelle(CDW_DrawContext& layer) {
  const StyleColours colours{StyleRgb(205, 66, 97), StyleRgb(242, 245, 241), StyleRgb(185, 155, 163),
                             StyleRgb(120, 0, 0),   StyleRgb(120, 0, 0),     StyleRgb(242, 245, 241),
                             StyleRgb(120, 0, 0)};
  PaintTableStyle(StyleRecord(colours, "Gazelle"), kArrowTriangle, kMarkerSmall, StyleRgb(242, 245, 241),
                  StyleRgb(120, 0, 0), layer);
}

void CDW_KoltControlMatUI::PaintMatSilverBullet(CDW_DrawContext& layer) {
  const StyleColours colours{StyleRgb(27, 148, 198),
                             StyleRgb(243, 246, 251),
                             StyleRgb(207, 207, 219),
                             StyleRgb(109, 95, 118),
                             kStyleBlack,
                             kStyleBlack,
                             kStyleBlack};
  PaintTableStyle(StyleRecord(colours, "Silver Bullet"), kArrowTriangle, kMarkerSmall, kStyleBlack,
                  kStyleBlack, layer);
}

void CDW_KoltControlMatUI::PaintMatQelVantor(CDW_DrawContext& layer) {
  const StyleColours colours{StyleRgb(122, 193, 248),
                             StyleRgb(243, 246, 251),
                             StyleRgb(207, 207, 219),
                             StyleRgb(109, 95, 118),
                             kStyleBlack,
                             kStyleBlack,
                             kStyleBlack};
  PaintTableStyle(StyleRecord(colours, "QEL Vantor"), kArrowTriangle, kMarkerSmall, kStyleDark, kStyleBlack,
                  layer);
}

// Gives the same picture PaintMatGeneric gives for makers other than 12 and 13. A change to the
// generic arrow or marker has to be repeated here to keep them alike.
void CDW_KoltControlMatUI::PaintMatPraskon(CDW_DrawContext& layer) {
  PaintTableStyle(StyleRecord(kStyleGeneric, "Praskon"), kArrowTriangle, kMarkerSmall, kStyleDark,
                  kStyleBlack, layer);
}

void CDW_KoltControlMatUI::PaintMatCraftRobo(CDW_DrawContext& layer) {
  const StyleColours colours{StyleRgb(195, 218, 234),
                             StyleRgb(242, 245, 241),
                             StyleRgb(120, 120, 120),
                             kStyleBlack,
                             StyleRgb(120, 120, 120),
                             kStyleBlack,
                             kStyleBlack};
  PaintTableStyle(StyleRecord(colours, "CraftROBO"), kArrowShaft, kMarkerCorners, kStyleBlack, kStyleBlack,
                  layer);
}

// The label is looked up at each paint, so it follows the current cutter. For a cutter kind
// SilhouetteLabel doesn't know, the mat is drawn without text.
void CDW_KoltControlMatUI::PaintMatSilhouette(CDW_DrawContext& layer) {
  const std::uint32_t grey = StyleRgb(80, 80, 80);
  const StyleColours colours{StyleRgb(220, 220, 220),
                             StyleRgb(255, 255, 255),
                             StyleRgb(120, 120, 120),
                             kStyleBlack,
                             grey,
                             grey,
                             grey};
  PaintTableStyle(StyleRecord(colours, SilhouetteLabel()), kArrowShaft, kMarkerCorners, grey, grey, layer);
}

// One light colour serves for minor lines, ticks, label, numbers, arrows and marker; only the
// major grid lines are darker.
void CDW_KoltControlMatUI::PaintMatPazzles(const char* label, CDW_DrawContext& layer) {
  const std::uint32_t c = StyleRgb(153, 207, 219);
  const StyleColours colours{
      StyleRgb(230, 230, 230), StyleRgb(255, 255, 255), c, StyleRgb(114, 162, 197), c, c, c};
  PaintTableStyle(StyleRecord(colours, label), kArrowTwoTriangles, kMarkerPazzles, c, c, layer);
}

// Repeats the sequence of PaintMatStyle by hand, because this mat takes its outer rectangle from
// the content rectangle, has much rounder corners and insets its labels. It also shades the part
// of the mat the material leaves free. A change to the common picture does not reach this painter
// by itself.
void CDW_KoltControlMatUI::PaintMatDieCutter(int variant, CDW_DrawContext& layer) {
  layer.FillAll(kStyleBackground);
  // Undone by FinishPainter at the end, as in the styled painters.
  layer.Save();
  layer.Translate(-scrollX_, -scrollY_);
  TDW_MatStyle s;
  ComputeMatRects(s, true);
  const TDW_Rect& o = s.outer;
  const TDW_Rect& k = s.cutArea;
  layer.FillRoundRect(StyleGrow(o, 1), 45, kStyleBlack);
  layer.FillRoundRect(o, 45, StyleRgb(158, 187, 231));
  layer.FillRect(k, StyleRgb(242, 245, 241));
  const std::uint32_t blue = StyleRgb(64, 104, 163);
  TDW_Rect labelRect = StyleGrow(o, 1);
  // Moves the label boxes inward, 14 pixels at the sides and 3 at top and bottom measured from the
  // mat itself, which brings the text away from the large rounded corners.
  labelRect = {labelRect.left + 15, labelRect.top + 4, labelRect.right - 15, labelRect.bottom - 4};
  DrawMatLabels(DieCutterLabel(variant), labelRect, blue, layer);
  const std::uint32_t minor = StyleRgb(225, 225, 225), major = StyleRgb(164, 164, 164);
  DrawMatGrid(k, minor, major, layer);
  DrawCakeCircles(k, minor, major, layer);
  if (const TDW_KoltDocument* document = GetDocument()) {
    const double z96 = 96.0 * zoom_;
    // As in PaintMatStyle: a horizontal mat lies turned.
    const bool turned = landscape_;
    const double xs = turned ? document->cutAreaTop : document->cutAreaLeft;
    const double xe = turned ? document->cutAreaBottom : document->cutAreaRight;
    const double ys = turned ? document->cutAreaLeft : document->cutAreaTop;
    const double ye = turned ? document->cutAreaRight : document->cutAreaBottom;
    const int x0 = static_cast<int>(xs * z96 + k.left), x1 = static_cast<int>(xe * z96 + k.left);
    const int y0 = static_cast<int>(ys * z96 + k.top), y1 = static_cast<int>(ye * z96 + k.top);
    layer.SetColor(major);
    layer.SetLineWidth(1);
    layer.SetDashed(1);
    layer.MoveTo(x0, y0);
    layer.LineTo(x1, y0);
    layer.LineTo(x1, y1);
    layer.LineTo(x0, y1);
    layer.LineTo(x0, y0);
    layer.Stroke();
    layer.SetDashed(0);
  }
  // DrawMatTicks and DrawMatNumbers read nothing but innerA from the record and get colour and
  // innerB as arguments, so the other fields can stay unset. If either starts to read another
  // field, it must be filled in here.
  TDW_MatStyle record;
  record.innerA = s.innerA;
  DrawMatTicks(record, s.innerB, blue, layer);
  DrawMatNumbers(record, s.innerB, kStyleBlack, layer);
  const double z = zoom_;
  layer.SetColor(blue);
  if (!DocumentIsVertical()) {
    const double x = o.left + frameX_ / 2 + 6 * z;
    for (int c : {o.top + (o.bottom - o.top) / 3, o.bottom - (o.bottom - o.top) / 3})
      StyleTriangle(layer, x, c - 40 * z, x, c + 40 * z, x - 16 * z, c);
  } else {
    const double y = o.top + frameY_ / 2 + 4 * z;
    const double start = o.left + (o.right - o.left) / 3 - 40 * z;
    StyleTriangle(layer, start, y, start + 96 * z, y, start + 48 * z, y - 16 * z);
  }
  layer.Fill();
  DrawCornerMarker(s, 25 * z, DocumentIsVertical() ? kTopLeft : kBottomLeft, blue, layer);
  // Has to come after the grid, ticks and marker, because the shade replaces what is already
  // painted beneath it.
  DrawMaterialArea(k, layer);
  FinishPainter(layer);
}

// Writes the same text in all four corners of r. The boxes are always 400 pixels wide, while their
// height and the font follow the zoom.
void CDW_KoltControlMatUI::DrawMatLabels(const char* text, const TDW_Rect& r, std::uint32_t colour,
                                         CDW_DrawContext& layer) {
  const double z = zoom_;
  layer.SetLineWidth(2);
  layer.SetColor(colour);
  TDW_Font font;
  font.SetSize(static_cast<int>(18 * z));
  layer.SetFont(font);
  // The test comes after width, colour and font are set, so a mat without a label leaves the layer
  // in the same state as one with a label.
  if (text == nullptr || *text == '\0') return;
  const int top = static_cast<int>(r.top + 16 * z), low = static_cast<int>(r.bottom - 4 - 20 * z);
  layer.DrawTextInRect(text, {r.left + 4, r.top, r.left + 404, top}, CDW_DrawContext::kAlignLeft);
  layer.DrawTextInRect(text, {r.right - 404, r.top, r.right - 4, top}, CDW_DrawContext::kAlignRight);
  layer.DrawTextInRect(text, {r.left + 4, low, r.left + 404, r.bottom - 4}, CDW_DrawContext::kAlignLeft);
  layer.DrawTextInRect(text, {r.right - 404, low, r.right - 4, r.bottom - 4}, CDW_DrawContext::kAlignRight);
}

// Draws minor lines first and major lines over them, each group in its own Save and Restore so
// that colour and width don't reach the caller. One spacing serves both columns and rows. With the
// grid switched off, the lines around the cutting area's edge are missing too.
void CDW_KoltControlMatUI::DrawMatGrid(const TDW_Rect& k, std::uint32_t minor, std::uint32_t major,
                                       CDW_DrawContext& layer) {
  const TDW_AppSettings& settings = GetAppSettings();
  const double distance = settings.userGridHDistance;
  // Besides the user's switch, this keeps out spacings that are zero, negative or not finite, with
  // which the loops below could not advance properly.
  if (!settings.showGrid || !std::isfinite(distance) || distance <= 0) return;
  const double z96 = 96.0 * zoom_;
  const double major_step = z96 * distance;
  if (major_step < kStyleMinGridPixels) return;
  const int q = settings.userGridHSubdivisions;
  // Minor lines are dropped by themselves when they would be too close. At zoom 0.25, spacing 1
  // and 32 subdivisions, the major step is 24 pixels but the minor one 0.75, so only major lines
  // appear. The check for q also guards the division and the remainder below.
  if (q > 0 && major_step / q >= kStyleMinGridPixels) {
    const double step = major_step / q;
    layer.Save();
    layer.SetLineWidth(1);
    layer.SetColor(minor);
    double p = k.left;
    for (int i = 0; p < k.left + matExtentX_ * z96; ++i, p += step) {
      // Every q-th position belongs to a major line. Counting with i keeps this exact even though
      // p gathers rounding errors.
      if (i % q == 0) continue;
      // Cairo centres a stroke on its coordinate, so half a pixel is added to make a line of width
      // 1 fill one pixel column instead of blurring over two.
      const double x = static_cast<int>(p) + 0.5;
      layer.MoveTo(x, k.top);
      layer.LineTo(x, k.bottom);
    }
    p = k.top;
    for (int i = 0; p < k.top + matExtentY_ * z96; ++i, p += step) {
      if (i % q == 0) continue;
      const double y = static_cast<int>(p) + 0.5;
      layer.MoveTo(k.left, y);
      layer.LineTo(k.right, y);
    }
    layer.Stroke();
    layer.Restore();
  }
  layer.Save();
  layer.SetLineWidth(1);
  layer.SetColor(major);
  const int columns = static_cast<int>((k.right - k.left) / major_step);
  for (int i = 1; i <= columns; ++i) {
    const double x = static_cast<int>(k.left + i * major_step) + 0.5;
    layer.MoveTo(x, k.top);
    layer.LineTo(x, k.bottom);
  }
  // The edges are drawn separately because the area need not be a whole number of steps wide, in
  // which case the last counted line falls short of the right edge.
  for (double x : {k.left + 0.5, k.right + 0.5}) {
    layer.MoveTo(x, k.top);
    layer.LineTo(x, k.bottom);
  }
  const int rows = static_cast<int>((k.bottom - k.top) / major_step);
  for (int i = 1; i <= rows; ++i) {
    const double y = static_cast<int>(k.top + i * major_step) + 0.5;
    layer.MoveTo(k.left, y);
    layer.LineTo(k.right, y);
  }
  for (double y : {k.top + 0.5, k.bottom + 0.5}) {
    layer.MoveTo(k.left, y);
    layer.LineTo(k.right, y);
  }
  layer.Stroke();
  layer.Restore();
}

// Draws rings around the centre of the cutting area: full inches in the major colour, half inches
// in a fainter minor colour. For a 12 by 24 mat, smaller is 12 and n is 6, giving full rings with
// radii 1 to 6 and half rings from 1.5 to 5.5. If the smaller side is below 4, only the one inch
// ring is drawn.
void CDW_KoltControlMatUI::DrawCakeCircles(const TDW_Rect& k, std::uint32_t minor, std::uint32_t major,
                                           CDW_DrawContext& layer) {
  if (!GetAppSettings().showMatCakeCircles) return;
  layer.Save();
  layer.SetDashed(0);
  const double cx = (k.left + k.right) / 2.0, cy = (k.top + k.bottom) / 2.0, inch = 96.0 * zoom_;
  layer.SetColor(major);
  layer.AddCircle(cx, cy, inch);
  const int smaller = std::min(wholeWidth_, wholeHeight_);
  const int n = smaller / 2;
  if (smaller >= 4)
    for (int i = 2; i <= n; ++i) {
      // Starts each ring at its rightmost point. A cairo arc is joined to the current point by a
      // line, so without this move the rings would be connected by strokes.
      layer.MoveTo(cx + i * inch, cy);
      layer.AddCircle(cx, cy, i * inch);
    }
  layer.Stroke();
  if (smaller >= 4) {
    layer.SetColorAlpha(minor, 0.7);
    for (int i = 1; i < n; ++i) {
      layer.MoveTo(cx + (i + 0.5) * inch, cy);
      layer.AddCircle(cx, cy, (i + 0.5) * inch);
    }
    layer.Stroke();
  }
  layer.Restore();
}

// Draws short marks along all four sides, at top and bottom from b and at left and right from
// innerA. Positions start one step in from the corner and stop before the mat's far end, so the
// corners themselves get no tick.
void CDW_KoltControlMatUI::DrawMatTicks(const TDW_MatStyle& s, const TDW_Rect& b, std::uint32_t colour,
                                        CDW_DrawContext& layer) {
  const TDW_KoltDocument* document = GetDocument();
  const int unit = document != nullptr ? document->units : 0;
  const double z = zoom_, z96 = 96.0 * zoom_;
  // A quarter inch, which is 24 pixels at zoom 1. It applies to all units except 1 and 2, and also
  // when there is no document.
  double d = z96 / 4;
  // Metric ticks stand 2 mm apart, or 1 mm from zoom 2 on. Since the division doubles exactly when
  // the scale has doubled, the spacing is about 7.6 pixels both at zoom 1 and at zoom 2.
  if (unit == 1 || unit == 2) d = z96 / 2.54 / (z >= 2.0 ? 10 : 5);
  const double length = tickUnit_ * z;
  const TDW_Rect& a = s.innerA;
  layer.SetLineWidth(1);
  layer.SetColor(colour);
  double p = b.left + d;
  for (int i = 1; p < b.left + matExtentX_ * z96; ++i, p += d) {
    const double x = static_cast<int>(p) + 0.5;
    layer.MoveTo(x, b.top + 1);
    layer.LineTo(x, b.top + 1 + length);
    layer.MoveTo(x, b.bottom - gapY_ + 2);
    layer.LineTo(x, b.bottom - gapY_ + 2 + length);
  }
  p = a.top + d;
  for (int i = 1; p < a.top + matExtentY_ * z96; ++i, p += d) {
    const double y = static_cast<int>(p) + 0.5;
    layer.MoveTo(a.left + 1, y);
    layer.LineTo(a.left + 1 + length, y);
    layer.MoveTo(a.right - gapX_ + 2, y);
    layer.LineTo(a.right - gapX_ + 2 + length, y);
  }
  layer.Stroke();
}

// Numbers all four sides, using the same origins as DrawMatTicks so that the figures line up with
// the ticks. Units 1 and 2 are numbered at every centimetre, other units at every inch.
void CDW_KoltControlMatUI::DrawMatNumbers(const TDW_MatStyle& s, const TDW_Rect& b, std::uint32_t colour,
                                          CDW_DrawContext& layer) {
  const TDW_KoltDocument* document = GetDocument();
  const int unit = document != nullptr ? document->units : 0;
  const double k = (unit == 1 || unit == 2) ? 2.54 : 1.0;
  // Unit 1 counts in millimetres, so the centimetre marks read 10, 20, 30; unit 2 shows the same
  // marks as 1, 2, 3.
  const int step = unit == 1 ? 10 : 1;
  const double z = zoom_, z96 = 96.0 * zoom_, x = z96 / k;
  const int fs = labelFontSize_;
  const TDW_Rect& a = s.innerA;
  TDW_Font font;
  font.SetSize(fs);
  layer.SetFont(font);
  layer.SetLineWidth(2);
  layer.SetColor(colour);
  char text[32];
  double p = x;
  for (int j = 1; p < matExtentX_ * z96; ++j, p += x) {
    std::snprintf(text, sizeof text, "%d", j * step);
    // The box is as wide as one step and centred on its mark. In inches at zoom 1 the first runs
    // from b.left + 48 to b.left + 144, around the mark at 96.
    const int left = static_cast<int>(b.left + p - x / 2), right = static_cast<int>(left + x);
    layer.DrawTextInRect(text, {left, b.top - gapY_, right, static_cast<int>(b.top - 2 * z)},
                         CDW_DrawContext::kAlignCenter);
    const int top = static_cast<int>(b.bottom - 26 * z);
    layer.DrawTextInRect(text, {left, top, right, top + frameY_ - 3}, CDW_DrawContext::kAlignCenter);
  }
  p = x;
  // The loop tests the top of the text box rather than the mark, so a number on the very end of
  // the mat is still drawn: with a font size of 10 and a 12 inch mat at zoom 1, 1152 - 5 is below
  // 1152. The loop for top and bottom stops before that number.
  for (int j = 1; a.top + p - fs / 2 < a.top + matExtentY_ * z96; ++j, p += x) {
    std::snprintf(text, sizeof text, "%d", j * step);
    const int top = static_cast<int>(a.top + p - fs / 2);
    const int inner = static_cast<int>(a.left - z);
    layer.DrawTextInRect(text, {inner - 2 * fs, top, inner, top + fs}, CDW_DrawContext::kAlignCenter);
    layer.DrawTextInRect(text, {a.right + 1, top, a.right + 1 + 2 * fs, top + fs},
                         CDW_DrawContext::kAlignCenter);
  }
}

// Greys out the part of the mat the material doesn't cover and frames the part it does. The
// material lies in the bottom left corner of a horizontal mat and in the top left corner of a
// vertical one.
void CDW_KoltControlMatUI::DrawMaterialArea(const TDW_Rect& k, CDW_DrawContext& layer) {
  layer.Save();
  const double z96 = 96.0 * zoom_;
  // Width and height of the uncovered part in pixels. With a whole width of 12 and material 8
  // wide, pw is 4 * 96 = 384 at zoom 1. Material as large as the mat or larger gives zero or less,
  // and that strip is left out; the frame is drawn in any case.
  const double pw = (wholeWidth_ - materialExtentX_) * z96, ph = (wholeHeight_ - materialExtentY_) * z96;
  const bool vertical = DocumentIsVertical();
  cairo_t* cr = layer.GetContext();
  if (cr != nullptr && (pw > 0 || ph > 0)) {
    const double kw = k.right - k.left, kh = k.bottom - k.top;
    if (pw > 0) {
      // The side strip is shortened by the height of the full-width strip, so the two meet without
      // overlapping and together form an L around the material.
      const double height = ph > 0 ? kh - ph : kh;
      const double top = (ph > 0 && !vertical) ? k.bottom - height : k.top;
      layer.AddRect(k.right - pw, top, pw, height);
    }
    if (ph > 0) layer.AddRect(k.left, vertical ? k.bottom - ph : k.top, kw, ph);
    layer.SetColorAlpha(StyleRgb(102, 102, 102), 0.5);
    // With the source operator, the half-transparent grey replaces the pixels and their alpha
    // instead of blending with them. Grid lines under the shade therefore disappear rather than
    // being tinted.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    layer.Fill();
    // Normal blending must be back before the frame is drawn.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
  const int right = static_cast<int>(k.left + materialExtentX_ * z96);
  TDW_Rect frame{k.left, 0, right, 0};
  if (vertical) {
    frame.top = k.top;
    frame.bottom = static_cast<int>(k.top + materialExtentY_ * z96);
  } else {
    frame.top = static_cast<int>(k.bottom - materialExtentY_ * z96);
    frame.bottom = k.bottom;
  }
  layer.FrameRect(frame, kStyleBlack);
  layer.Restore();
}

// Outlines the printable part of the printer's page and puts its name above. With an offset, the
// rectangle is scaled by the zoom and shifted by the offset's left and top; without one, it is
// drawn at 96 pixels per inch from the layer's own origin.
void CDW_KoltControlMatUI::DrawPrintArea(CDW_DrawContext& layer, const TDW_Rect* offset) {
  TDW_MatPrinterPage page;
  // Without an owner, or when the owner has no page to report, nothing is drawn and the layer is
  // left untouched.
  if (owner_ == nullptr || !owner_->GetPrinterPage(page)) return;
  const double unit = offset != nullptr ? 96.0 * zoom_ : 96.0;
  const double w = page.paperWidth * unit, h = page.paperHeight * unit;
  const double l = page.left * unit, t = page.top * unit, r = page.right * unit, b = page.bottom * unit;
  // Used for horizontal mats, where the page is measured upward from the mat's lower edge: with a
  // mat height of 12, a left margin of 0.25 and 96 pixels per inch, the frame's bottom is at 1152
  // - 24 = 1128.
  const double u = unit * matHeight_ - l;
  auto tr = [](double v) { return std::isfinite(v) ? static_cast<int>(std::clamp(v, -2.0e9, 2.0e9)) : 0; };
  // For a printer page, 1 means landscape, whereas 1 in the document's orientation means vertical.
  // The two values must not be compared with each other.
  const bool landscape = page.orientation == 1;
  TDW_Rect a;
  // The page's four edge values are margins. A portrait page of 8.5 by 11 with margins of 0.25
  // runs from (24, 24) to (792, 1032) at 96 pixels per inch. For a landscape page on a vertical
  // mat, the paper's height runs across and its width runs down.
  if (DocumentIsVertical()) {
    a = landscape ? TDW_Rect{tr(t), tr(r), tr(h - b - t + tr(t)), tr(w - l - r + tr(r))}
                  : TDW_Rect{tr(l), tr(t), tr(w - r), tr(h - b)};
  } else {
    a = landscape ? TDW_Rect{tr(t), tr(tr(u) - (h - l - r)), tr(w - t - b + tr(t)), tr(u)}
                  : TDW_Rect{tr(t), tr(tr(u) - (w - l - r)), tr(h - t), tr(u)};
  }
  if (offset != nullptr)
    a = {a.left + offset->left, a.top + offset->top, a.right + offset->left, a.bottom + offset->top};
  layer.Save();
  layer.SetLineWidth(2);
  layer.SetColor(kStyleBlack);
  TDW_Font font;
  font.SetSize(offset != nullptr ? static_cast<int>(16 * zoom_) : 16);
  layer.SetFont(font);
  CDW_String caption(page.name);
  caption.AppendString(CDW_String(1155));
  layer.DrawText(caption, a.left + 2, a.top - 2);
  // Set only now, after the caption, and undone by the Restore below together with the line width
  // and colour.
  layer.SetDashed(1);
  layer.AddRect(a.left, a.top, a.right - a.left, a.bottom - a.top);
  layer.Stroke();
  layer.Restore();
}
