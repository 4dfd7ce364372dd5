// The selection overlay (frame, centre cross, grips in three handle styles), the distort and crop
// handles, and the live move, resize and rotate of the selection (the selection's own geometry
// edits; the drag's record is TDW_FeedbackState).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/CDW_String.h"
#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/tools/CDW_KoltToolHost.h"
#include "canvas/tools/CDW_KoltToolUI_Crop.h"
#include "canvas/tools/CDW_KoltToolUI_Distort.h"
#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/ObjectDrawing.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltSnapLines.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/TDW_AppSettings.h"

namespace {

constexpr double kGripsPi = 3.14159265358979323846;
// Least width and height, in inches, that both resize paths will set, so dragging a grip past the
// opposite edge cannot give a zero or negative size.
constexpr double kGripsMinSize = 0.005;
// Extent in inches drawn for a selection without width or height. A flat line still gets a frame
// 0.05 * 96 = 4.8 pixels high at zoom 1. This affects the drawn frame, not the objects.
constexpr double kGripsZeroFrame = 0.05;
constexpr std::uint32_t kGripsGrey = 0x888888;
constexpr std::uint32_t kGripsGreen = 0x00FF00;
constexpr std::uint32_t kGripsMoveFlags = 1541;
constexpr std::uint32_t kGripsRotateFlags = 5637;
// Modifier bit in the flags of the drag methods. The two resize methods then hold the selection's
// centre, while MoveFeedback ties the path to multiples of 45 degrees.
constexpr std::uint32_t kGripsCentre = 0x400;
constexpr int kGripsBox = 32;

// Grip bits by position: TL, TM, TR, LM, RM, BL, BM, BR.
enum : std::uint32_t {
  kGripTL = 1,
  kGripTM = 2,
  kGripTR = 4,
  kGripLM = 8,
  kGripRM = 16,
  kGripBL = 32,
  kGripBM = 64,
  kGripBR = 128,
};

struct GripsFile {
  const char* name;
  std::uint32_t code;
};
constexpr GripsFile kGripsFiles[8] = {
    {"grip_move.icns", FourCC("iOma")},   {"grip_movex.icns", FourCC("iOmx")},
    {"grip_movey.icns", FourCC("iOmy")},  {"grip_scale.icns", FourCC("iOso")},
    {"grip_scalex.icns", FourCC("iOsx")}, {"grip_scaley.icns", FourCC("iOsy")},
    {"grip_rotate.icns", FourCC("iOrt")}, {"grip_rotate2.icns", FourCC("iOsl")},
};
// These values index kGripsFiles and gripFiles_, so their order must follow the table above.
// Inserting a file means changing both in step.
enum { kFileMove, kFileMoveX, kFileMoveY, kFileScale, kFileScaleX, kFileScaleY, kFileRotate, kFileRotate2 };

// Per style and position: a file index (0..7) or a resource id (4008..4018).
constexpr int kGripsStyles[3][8] = {
    // TL, TM, TR, LM, RM, BL, BM, BR
    {kFileMove, kFileMoveY, kFileRotate2, kFileMoveX, kFileScaleX, kFileRotate, kFileScaleY, kFileScale},
    {4008, 4009, 4010, 4011, kFileScaleX, 4012, kFileScaleY, kFileScale},
    {4013, 4014, kFileRotate2, 4015, 4016, kFileRotate, 4017, 4018},
};

// The lowest byte is red and the third is blue, the reverse of the usual hex notation: 0xFF0000
// gives red 0 and blue 1, so the active handles below come out blue.
void GripsSetRgb(cairo_t* cr, std::uint32_t colour, double alpha = 1.0) {
  cairo_set_source_rgba(cr, (colour & 0xff) / 255.0, ((colour >> 8) & 0xff) / 255.0,
                        ((colour >> 16) & 0xff) / 255.0, alpha);
}

// Strokes the path the caller has already built on cr. The stroke consumes that path, so a fill of
// the same shape would have to come first.
void GripsDashedStroke(cairo_t* cr) {
  const double dash[2] = {2, 2};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_line_width(cr, 1);
  GripsSetRgb(cr, kGripsGrey);
  cairo_stroke(cr);
  // The dash pattern stays in the cairo state until it is changed. Without this reset the solid
  // borders of the advanced grips, stroked later under the same save, would be dashed.
  cairo_set_dash(cr, nullptr, 0, 0);
}

void GripsSquare(cairo_t* cr, double cx, double cy, int size, std::uint32_t fill) {
  cairo_rectangle(cr, cx - size / 2.0, cy - size / 2.0, size, size);
  GripsSetRgb(cr, fill);
  cairo_fill(cr);
}

bool GripsFinite(double v) { return std::isfinite(v); }

// ---- selection-wide placement in inches ----

// GetPosition and GetSize from one walk over the selection.
void GripsSelBounds(const TDW_ObjectSelection& selection, double& x, double& y, double& w, double& h) {
  // The rectangle holds left, top, right and bottom in internal units. Width and height are
  // therefore differences, and all four results are scaled to inches.
  double rect[4] = {0, 0, 0, 0};
  selection.GetBounds(rect, 0);
  x = rect[0] / UnitsPerInch;
  y = rect[1] / UnitsPerInch;
  w = (rect[2] - rect[0]) / UnitsPerInch;
  h = (rect[3] - rect[1]) / UnitsPerInch;
}

// Flag bits 1 (horizontally) and 2 (vertically) of a move.
void GripsMoveSelection(TDW_ObjectSelection& selection, double x, double y, bool moveX, bool moveY) {
  // With neither flag set the selection stays where it is.
  if (moveX && moveY)
    selection.MoveTo(x, y);
  else if (moveX)
    selection.SetX(x);
  else if (moveY)
    selection.SetY(y);
}

// Gives null when the owner is null or is not a tool host. Nudge then hands its step to the
// document's undo manager itself.
CDW_KoltToolHost* GripsHost(CDW_KoltMatOwner* owner) { return dynamic_cast<CDW_KoltToolHost*>(owner); }

// A rectangle without width or height counts as nothing. Otherwise {0, 0, 0, 0} joined with {100,
// 100, 150, 150} would stretch to the view's origin instead of giving the second rectangle back.
TDW_Rect GripsUnion(const TDW_Rect& a, const TDW_Rect& b) {
  if (a.Width() <= 0 || a.Height() <= 0) return b;
  if (b.Width() <= 0 || b.Height() <= 0) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace

// ---- grip images ----

void CDW_KoltControlMatUI::LoadGripImages() {
  // Each image is released before it is loaded, so the method can run again to reload the set.
  for (int i = 0; i < 8; ++i) {
    gripFiles_[i].Release();
    gripFiles_[i].LoadPng(kGripsFiles[i].name, kGripsFiles[i].code);
  }
  for (int i = 0; i < 11; ++i) {
    gripResources_[i].Release();
    gripResources_[i].LoadFromResourceFile(4008 + i, 0);
  }
  // Fills grips_ for the current style, which chooses among the images just loaded.
  SetHandleStyle(handleStyle_);
}

// Points the eight grips at images owned by gripFiles_ and gripResources_. A style outside 0..2 is
// stored, but the grips keep the images they had.
void CDW_KoltControlMatUI::SetHandleStyle(int style) {
  handleStyle_ = style;
  if (style < 0 || style > 2) return;
  for (int position = 0; position < 8; ++position) {
    const int source = kGripsStyles[style][position];
    // Values from 4008 up are resource ids, smaller ones file indexes. In style 1, position 0
    // holds 4008 and takes gripResources_[0], while position 4 holds kFileScaleX and takes
    // gripFiles_[4].
    grips_[position] = source >= 4008 ? &gripResources_[source - 4008] : &gripFiles_[source];
  }
}

const TDW_Icon* CDW_KoltControlMatUI::GetGripImage(int position) const {
  if (position < 0 || position >= 8) return nullptr;
  return grips_[position];
}

void CDW_KoltControlMatUI::ResetMatLayout() {
  // The images are reloaded into the same array elements, so the pointers in grips_ still address
  // the right slots and SetHandleStyle need not run again.
  for (int i = 0; i < 8; ++i) {
    gripFiles_[i].Release();
    gripFiles_[i].LoadPng(kGripsFiles[i].name, kGripsFiles[i].code);
  }
  SetMatSize(12.0, 6.0, DocumentIsVertical() ? kMatVertical : kMatHorizontal);
}

void CDW_KoltControlMatUI::GetGripMetrics(int& size, int& offset) const {
  if (GetAppSettings().gripMode == TDW_AppSettings::kGripAdvanced) {
    // Half the size, negated, centres each square on the frame: at the right edge it spans X1 - 3
    // to X1 + 3. The image grips use offset 0 and so lie wholly outside the frame.
    size = 6;
    offset = -3;
  } else {
    size = 32;
    offset = 0;
  }
}

// ---- overlay ----

bool CDW_KoltControlMatUI::OverlayDrawsOnDisplay() const {
  // These tests follow the early exits of DrawSelectionOverlay and must change with them. The
  // distort tool answers before the selection is looked at; DrawDistortHandles checks the
  // selection itself.
  if (HasPreviewObjects()) return false;
  if (currentToolId_ == kToolDistort) return true;
  TDW_KoltPage* page = GetCurrentPage();
  return page != nullptr && page->GetSelection().Count() > 0;
}

void CDW_KoltControlMatUI::DrawSelectionOverlay(CDW_DrawContext& layer) {
  if (HasPreviewObjects() || !layer.IsValid()) return;
  if (currentToolId_ == kToolDistort) {
    DrawDistortHandles(layer);
    return;
  }
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr || page->GetSelection().Count() == 0) return;
  double b[4];
  page->GetSelection().GetBoundsInUnits(b, 0);
  // Bounds are in inches, at 96 pixels per inch before zoom. With zoom 2, origin 20 and scroll 50,
  // a left bound of 1 lands at 1 * 192 + 20 - 50 = 162.
  const double scale = 96.0 * zoom_;
  const double X0 = matOriginX_ + b[0] * scale - scrollX_, Y0 = matOriginY_ + b[1] * scale - scrollY_;
  const double W = (b[2] - b[0] != 0 ? b[2] - b[0] : kGripsZeroFrame) * scale;
  const double H = (b[3] - b[1] != 0 ? b[3] - b[1] : kGripsZeroFrame) * scale;
  if (!GripsFinite(X0) || !GripsFinite(Y0) || !GripsFinite(W) || !GripsFinite(H)) return;
  cairo_t* cr = layer.GetContext();
  cairo_save(cr);
  // The coordinates are already view pixels, so a transform left on the layer would apply scroll
  // and zoom twice.
  cairo_identity_matrix(cr);
  const double cx = X0 + W / 2, cy = Y0 + H / 2;
  // The half pixel puts a one-pixel line on pixel centres when the coordinate is whole, which
  // keeps it from smearing over two rows. The cross joins the same path, so one stroke draws both.
  cairo_rectangle(cr, X0 + 0.5, Y0 + 0.5, W, H);
  cairo_move_to(cr, cx - 7, cy + 0.5);
  cairo_line_to(cr, cx + 7, cy + 0.5);
  cairo_move_to(cr, cx + 0.5, cy - 7);
  cairo_line_to(cr, cx + 0.5, cy + 7);
  GripsDashedStroke(cr);
  // Tool 0 is the one that gets resize and rotate grips. Under the other tools the frame and the
  // centre cross stand alone.
  if (currentToolId_ == 0) {
    int g = 32, q = 0;
    GetGripMetrics(g, q);
    const int h = g / 2;
    const double X1 = X0 + W, Y1 = Y0 + H;
    // Top-left corners by position: TL, TM, TR, LM, RM, BL, BM, BR.
    double boxes[8][2] = {{X0 - q - g, Y0 - q - g}, {cx - h, Y0 - q - g}, {X1 + q, Y0 - q - g},
                          {X0 - q - g, cy - h},     {X1 + q, cy - h},     {X0 - q - g, Y1 + q},
                          {cx - h, Y1 + q},         {X1 + q, Y1 + q}};
    if (GetAppSettings().gripMode != TDW_AppSettings::kGripAdvanced) {
      // Positions without an image are skipped. Flooring the corner keeps the icon on whole
      // pixels.
      for (int i = 0; i < 8; ++i)
        if (grips_[i] != nullptr)
          DrawIconInRect(cr, *grips_[i], std::floor(boxes[i][0]), std::floor(boxes[i][1]), kGripsBox,
                         kGripsBox);
    } else {
      // Squares centred on the corners and edge midpoints: the left column starts at X0 + q.
      for (int i : {0, 3, 5}) boxes[i][0] = X0 + q;
      for (const auto& box : boxes) {
        cairo_rectangle(cr, std::floor(box[0]) + 0.5, std::floor(box[1]) + 0.5, g, g);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
      }
    }
  }
  cairo_restore(cr);
}

// Fills corners with four x, y pairs in document coordinates. When it returns false the outputs
// are untouched, so callers must test the result before using them.
bool CDW_KoltControlMatUI::GetDistortHandles(double corners[8], int& active, int& size) {
  // Every tool is made with the canvas; the frame belongs only to the chosen distort tool.
  if (currentToolId_ != kToolDistort) return false;
  const auto* tool = dynamic_cast<const CDW_KoltToolUI_Distort*>(GetTool(kToolDistort));
  if (tool == nullptr) return false;
  const auto& points = tool->GetCorners();
  for (int i = 0; i < 4; ++i) {
    corners[2 * i] = points[i].x;
    corners[2 * i + 1] = points[i].y;
  }
  active = tool->GetActiveCorner();
  size = tool->GetHandleSize();
  return true;
}

// The values set first remain when the crop tool cannot be had. The active handle counts from 1,
// so 0 marks none.
void CDW_KoltControlMatUI::GetCropHandleState(int& size, int& active) {
  size = 8;
  active = 0;
  if (const auto* tool = dynamic_cast<const CDW_KoltToolUI_Crop*>(GetTool(kToolCrop))) {
    size = tool->GetHandleSize();
    active = tool->GetHoveredHandle();
  }
}

void CDW_KoltControlMatUI::DrawDistortHandles(CDW_DrawContext& layer) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr || page->GetSelection().Count() == 0 || !layer.IsValid()) return;
  double corners[8];
  int active = 0, size = 0;
  if (!GetDistortHandles(corners, active, size)) return;
  cairo_t* cr = layer.GetContext();
  cairo_save(cr);
  cairo_identity_matrix(cr);
  double v[8];
  // Only the corner positions go through the view transform. The handle size is used in view
  // pixels, so the squares keep their size at any zoom.
  for (int i = 0; i < 4; ++i) DocumentToView(corners[2 * i], corners[2 * i + 1], v[2 * i], v[2 * i + 1]);
  cairo_move_to(cr, v[0], v[1]);
  for (int i = 1; i < 4; ++i) cairo_line_to(cr, v[2 * i], v[2 * i + 1]);
  cairo_close_path(cr);
  GripsDashedStroke(cr);
  for (int i = 0; i < 4; ++i)
    GripsSquare(cr, v[2 * i], v[2 * i + 1], size, i + 1 == active ? 0xFF0000 : kGripsGrey);
  cairo_restore(cr);
}

// Takes the crop rectangle in document coordinates and repaints the layer from the object picture
// first, so the shading of an earlier call does not build up.
void CDW_KoltControlMatUI::DrawCropHandles(CDW_DrawContext& layer, double left, double top, double right,
                                           double bottom) {
  if (GetCurrentPage() == nullptr || !layer.IsValid()) return;
  double x0, y0, x1, y1;
  DocumentToView(left, top, x0, y0);
  DocumentToView(right, bottom, x1, y1);
  CopyLayer(ObjectPicture(), layer);
  cairo_t* cr = layer.GetContext();
  cairo_save(cr);
  cairo_identity_matrix(cr);
  const double w = layer.GetWidth(), h = layer.GetHeight();
  // Four bands cover what lies outside the crop. On a layer 800 wide with the crop from 100 to
  // 700, the side bands take 0..100 and 700..800 at full height, and the other two fill 100..700
  // above and below. Clamping at zero drops a band whose crop edge lies beyond the view.
  cairo_rectangle(cr, 0, 0, std::max(0.0, x0), h);
  cairo_rectangle(cr, x1, 0, std::max(0.0, w - x1), h);
  cairo_rectangle(cr, x0, 0, std::max(0.0, x1 - x0), std::max(0.0, y0));
  cairo_rectangle(cr, x0, y1, std::max(0.0, x1 - x0), std::max(0.0, h - y1));
  GripsSetRgb(cr, 0x505050, 0.5);
  cairo_fill(cr);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  GripsDashedStroke(cr);
  int size = 8, active = 0;
  GetCropHandleState(size, active);
  const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
  // Clockwise from the top left, unlike the row order of the selection grips. The tool's handle
  // number refers to this order: 1 is the top left and 5 the bottom right.
  const double points[8][2] = {{x0, y0}, {mx, y0}, {x1, y0}, {x1, my},
                               {x1, y1}, {mx, y1}, {x0, y1}, {x0, my}};
  for (int i = 0; i < 8; ++i)
    GripsSquare(cr, points[i][0], points[i][1], size, i + 1 == active ? 0xFF0000 : kGripsGrey);
  cairo_restore(cr);
}

// Returns true whenever there is a page, even with nothing selected, so callers that need a real
// rectangle must check the count as SelectionDirtyRect does.
bool CDW_KoltControlMatUI::GetSelectionViewRect(TDW_Rect& rect) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return false;
  double b[4];
  page->GetSelection().GetBoundsInUnits(b, 0);
  rect = DocumentRectToView(b[0], b[1], b[2], b[3]);
  return true;
}

// ---- the drag ----

void CDW_KoltControlMatUI::BeginFeedback(double x, double y, int kind, CDW_UndoAction_Kolt* action) {
  // Dropping the picture of an earlier drag makes the first frame of this one take a new picture
  // of the outlines.
  movedOutlines_.Release();
  movedOutlinesTaken_ = false;
  // Nothing has moved yet: the object layer as it is now is the picture from before the drag.
  feedbackSerial_ = objectSerial_;
  feedback_.Begin(x, y, kind, action);
  OnFeedbackBegun();
  // Set after the OnFeedbackBegun call, so during that call the field still holds its earlier
  // value.
  feedbackKind_ = kind;
}

void CDW_KoltControlMatUI::EndFeedback(bool restoreTool) {
  // The objects end where the drag showed them.
  MakePendingMove();
  movedOutlines_.Release();
  movedOutlinesTaken_ = false;
  feedback_.End();
  if (feedbackKind_ != 0) {
    // Cleared before the hook, so OnFeedbackEnded finds no drag running and a second EndFeedback
    // does not call it again.
    feedbackKind_ = 0;
    OnFeedbackEnded();
  }
  if (restoreTool) PopTemporaryTool();
}

bool CDW_KoltControlMatUI::CommitFeedbackUndo() {
  // A free drag leaves the objects in place until now. The move has to be made before the undo
  // step is closed, or the step would be built from objects that had not moved.
  MakePendingMove();
  return feedback_.CommitUndo();
}

void CDW_KoltControlMatUI::MakePendingMove() {
  if (TDW_KoltPage* page = GetCurrentPage()) page->GetSelection().MakePendingMove();
}

// View area to repaint for the outlines. The 8 pixels on each side take in strokes that run over
// the bounds: 100..180 becomes 92..188. Without a page or a selection the rectangle is a default
// one.
TDW_Rect CDW_KoltControlMatUI::SelectionDirtyRect() {
  TDW_Rect rect;
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr || page->GetSelection().Count() == 0 || !GetSelectionViewRect(rect)) return TDW_Rect();
  return {rect.left - 8, rect.top - 8, rect.right + 8, rect.bottom + 8};
}

void CDW_KoltControlMatUI::DrawSelectionOutlines(CDW_DrawContext& layer, std::uint32_t flags) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr || !layer.IsValid()) return;
  TDW_ObjectSelection& selection = page->GetSelection();
  layer.Save();
  ApplyViewTransform(layer);
  // A move not made yet: the outlines go where it puts them.
  double dx = 0, dy = 0;
  selection.GetPendingOffset(dx, dy);
  // The layer already carries the view transform, so the offset must be given in internal units,
  // not in inches or pixels.
  if (dx != 0 || dy != 0) layer.Translate(dx * UnitsPerInch, dy * UnitsPerInch);
  DrawOutlines(selection.objects, layer, flags | kDrawStrokeColourOverride, kGripsGreen, kGripsGreen);
  layer.Restore();
}

void CDW_KoltControlMatUI::ShowSelectionBoundsStatus() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr || owner_ == nullptr) return;
  double x, y, w, h;
  GripsSelBounds(page->GetSelection(), x, y, w, h);
  // The bounds are in inches and the factor turns them into the unit shown: with a factor of 2.54,
  // a left edge at 1 reads 2.54.
  const double f = GetUnitFactor();
  char text[160];
  std::snprintf(text, sizeof text, "%.2f,%.2f (%.2f x %.2f)", x * f, y * f, w * f, h * f);
  owner_->SetStatusString(text);
}

// Draws the outlines once into movedOutlines_ and on later frames pastes that picture at an
// offset, which spares drawing every object again. A false result tells DrawFeedbackFrame to draw
// the outlines directly.
bool CDW_KoltControlMatUI::DrawMovedOutlines(CDW_DrawContext& display) {
  TDW_KoltPage* page = GetCurrentPage();
  cairo_t* cr = display.GetContext();
  if (page == nullptr || cr == nullptr) return false;
  TDW_ObjectSelection& selection = page->GetSelection();
  double b[4];
  selection.GetBoundsInUnits(b, 0);
  // Where the corner of the bounds lies on the view.
  double x = 0, y = 0;
  DocumentToView(b[0], b[1], x, y);
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  if (!movedOutlinesTaken_) {
    // Set before the attempt, so a picture that cannot be taken is not tried again on each frame.
    // movedOutlines_ then stays invalid and the test below falls back for the rest of the drag.
    movedOutlinesTaken_ = true;
    // The picture is of the outlines where the objects lie, a pending move short of the bounds.
    double dx = 0, dy = 0;
    selection.GetPendingOffset(dx, dy);
    // The bounds include the pending offset, the objects do not: bounds at 3 with 1 pending mean
    // the objects still lie at 2.
    const TDW_Rect lying = DocumentRectToView(b[0] - dx, b[1] - dy, b[2] - dx, b[3] - dy);
    // Outlines reaching out of the view would be missing from the picture once moved in.
    if (lying.left - 8 < 0 || lying.top - 8 < 0 || lying.right + 8 > viewWidth_ || lying.bottom + 8 > viewHeight_)
      return false;
    if (!movedOutlines_.Create(viewWidth_, viewHeight_, CDW_DrawContext::kKindWindowAlpha)) return false;
    movedOutlines_.Save();
    ApplyViewTransform(movedOutlines_);
    DrawOutlines(selection.objects, movedOutlines_, kGripsMoveFlags | kDrawStrokeColourOverride, kGripsGreen,
                 kGripsGreen);
    movedOutlines_.Restore();
    cairo_surface_flush(movedOutlines_.GetSurface());
    // Remembers where the objects lie in the picture, not where the bounds are. The shift worked
    // out below is then the pending move itself, even on the first frame.
    DocumentToView(b[0] - dx, b[1] - dy, movedOutlinesX_, movedOutlinesY_);
    movedOutlinesZoom_ = zoom_;
    PrepareKeptSurface();
  }
  // A picture taken at another zoom has the wrong scale, and shifting cannot mend that.
  if (!movedOutlines_.IsValid() || zoom_ != movedOutlinesZoom_) return false;
  // Shifted by whole pixels, the picture keeps its own pixels: a snap may put the selection up to
  // half a pixel from there, until the release draws the page again.
  const double rx = std::round(x - movedOutlinesX_), ry = std::round(y - movedOutlinesY_);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, movedOutlines_.GetSurface(), rx, ry);
  cairo_paint(cr);
  cairo_restore(cr);
  return true;
}

// Shared last step of the move and resize drags. oldDirty must be a copy of overlayDirty_, as the
// callers make: passing the field itself would bind the reference to a value overwritten here
// before the two areas are joined.
void CDW_KoltControlMatUI::DrawFeedbackFrame(TDW_ObjectSelection& selection, TDW_KoltSnapLines* snaps,
                                             const TDW_KoltSnapResult& found, const TDW_Rect& oldDirty,
                                             bool translated) {
  CDW_DrawContext& display = Display();
  // The previous frame (and, on the first, the resting overlay) gives way to the object layer.
  CopyLayer(ObjectPicture(), display);
  // The kept picture can be shifted but not reshaped, so just the plain move passes translated as
  // true. The other drags draw their outlines anew.
  if (!translated || !DrawMovedOutlines(display)) DrawSelectionOutlines(display, kGripsMoveFlags);
  TDW_Rect dirty = SelectionDirtyRect();
  if (snaps != nullptr) {
    TDW_Rect guides;
    display.Save();
    ApplyViewTransform(display);
    snaps->DrawGuides(selection, found, &display, guides);
    display.Restore();
    if (guides.Width() > 0 || guides.Height() > 0) dirty = GripsUnion(dirty, InternalRectToView(guides));
  }
  overlayDirty_ = dirty;
  Flush(false);
  // Covers the old place, where the outlines and guides must vanish, as well as the new one.
  const TDW_Rect both = GripsUnion(oldDirty, dirty);
  InvalidateArea(&both, true);
  ShowSelectionBoundsStatus();
}

// x and y are the wanted top-left corner in inches. They are first snapped and then clamped, so
// the mat limit wins over a snap line.
void CDW_KoltControlMatUI::MoveFeedback(double x, double y, std::uint32_t flags) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  TDW_ObjectSelection& selection = page->GetSelection();
  double px, py, width, height;
  GripsSelBounds(selection, px, py, width, height);
  const TDW_AppSettings& settings = GetAppSettings();

  // Snapping: the dragged rectangle's edges or centre onto the page's lines.
  TDW_KoltSnapLines* snaps = page->GetSnapGuides();
  TDW_KoltSnapResult found;
  bool snapped = false;
  if (snaps != nullptr && (settings.snapGrid || settings.snapObj)) {
    const TDW_KoltSnapRect candidate{x * 96, y * 96, (x + width) * 96, (y + height) * 96};
    if (snaps->FindSnaps(candidate, 15, found) > 0) {
      snapped = true;
      // One line per axis is used: left edge first, then right, then centre. A right-edge line at
      // 480 with a width of 2 gives x = 480 / 96 - 2 = 3. The vertical axis follows the same
      // order.
      if (found.leftEdge != nullptr)
        x = found.leftEdge->coordinate / 96.0;
      else if (found.rightEdge != nullptr)
        x = found.rightEdge->coordinate / 96.0 - width;
      else if (found.horizontalCenter != nullptr)
        x = found.horizontalCenter->coordinate / 96.0 - width / 2;
      if (found.topEdge != nullptr)
        y = found.topEdge->coordinate / 96.0;
      else if (found.bottomEdge != nullptr)
        y = found.bottomEdge->coordinate / 96.0 - height;
      else if (found.verticalCenter != nullptr)
        y = found.verticalCenter->coordinate / 96.0 - height / 2;
      // The guides show every line the snapped rectangle now lies on.
      const TDW_KoltSnapRect placed{x * 96, y * 96, (x + width) * 96, (y + height) * 96};
      TDW_KoltSnapResult exact;
      if (snaps->FindSnaps(placed, 15 | TDW_KoltSnapLines::kExact, exact) > 0) found = exact;
    }
  }
  if (settings.keepDragObjectsOnMat) {
    // The selection may slide off until its edge touches the mat's: with width 2 on a mat 12 wide,
    // x stays within -2..12. The inner max keeps the upper limit from falling below the lower one,
    // which std::clamp does not allow.
    x = std::clamp(x, -width, std::max(-width, double(wholeWidth_)));
    y = std::clamp(y, -height, std::max(-height, double(wholeHeight_)));
  }
  const TDW_Rect oldDirty = overlayDirty_;
  if ((flags & kGripsCentre) == 0) {
    // The usual free drag: the objects move once, when it ends (MakePendingMove); until then the
    // bounds, the side bar and the picture of the outlines follow the pointer.
    selection.SetPendingMove(x, y, (flags & 1) != 0, (flags & 2) != 0);
    if (owner_ != nullptr) owner_->RefreshPositionSection();
    DrawFeedbackFrame(selection, snapped ? snaps : nullptr, found, oldDirty, true);
    return;
  }
  // Back to the saved state, so the direction is measured from where the drag began and not from
  // the previous frame.
  selection.RestoreTransformState();
  // Along the nearest multiple of 45 degrees from the restored centre.
  double sx, sy, sw, sh;
  GripsSelBounds(selection, sx, sy, sw, sh);
  const double u = sx + sw / 2, v = sy + sh / 2;
  const double vx = x + width / 2 - u, vy = y + height / 2 - v;
  const double a = std::atan2(vy, vx) * 180.0 / kGripsPi;
  // The remainder is cut to whole degrees and decides the rounding. 70 gives k 1 and r 25, so 90;
  // 60 gives r 15, so 45; -30 gives k 0 and r -30, so -45. The switch therefore comes at 23
  // degrees, not 22.5.
  const int r = int(std::fmod(a, 45.0));
  const int k = int(a / 45.0);
  const double c = (r >= 23 ? 45.0 * k + 45 : r < -22 ? 45.0 * k - 45 : 45.0 * k) * kGripsPi / 180.0;
  // The full distance is kept and just its direction changes, so the selection travels as far as
  // the pointer asked instead of its projection on the line.
  const double length = std::hypot(vx, vy);
  x = u + length * std::cos(c) - width / 2;
  y = v + length * std::sin(c) - height / 2;
  GripsMoveSelection(selection, x, y, (flags & 1) != 0, (flags & 2) != 0);
  if (owner_ != nullptr) owner_->RefreshPositionSection();

  DrawFeedbackFrame(selection, snapped ? snaps : nullptr, found, oldDirty);
}

// Both the offset and the growth add to the size; the grip bit in the flags decides which edge
// stays put. Everything is worked out from the restored state, so frames do not add up.
void CDW_KoltControlMatUI::ResizeFeedback(double offsetX, double offsetY, double growX, double growY,
                                          bool proportional, std::uint32_t flags) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  TDW_ObjectSelection& selection = page->GetSelection();
  double cx, cy, cw, ch;
  GripsSelBounds(selection, cx, cy, cw, ch);
  if (cw == 0) growX = 0;
  if (ch == 0) growY = 0;
  const bool centre = (flags & kGripsCentre) != 0;
  if (centre) {
    // Around the centre both sides move, so the growth counts twice: growing by 0.5 widens the
    // selection by 1 and, further down, shifts x left by 0.5.
    offsetX = growX;
    offsetY = growY;
  }
  const TDW_Rect oldDirty = overlayDirty_;
  selection.RestoreTransformState();
  double px, py, w, h;
  GripsSelBounds(selection, px, py, w, h);
  double nw = w + growX + offsetX, nh = h + growY + offsetY;
  if (cw == 0) nw = w;
  if (ch == 0) nh = h;

  const TDW_AppSettings& settings = GetAppSettings();
  if (!proportional && settings.keepProportionsFreeTransform) {
    // One object that keeps its aspect ratio is enough to make the whole selection resize
    // proportionally.
    for (CDW_KoltObject* object : selection.objects)
      if (object != nullptr && object->GetKeepAspectRatio()) proportional = true;
  }
  const double sw = dragStartWidth_ > 0 ? dragStartWidth_ : w,
               sh = dragStartHeight_ > 0 ? dragStartHeight_ : h;
  const std::uint32_t grip = flags & 0xff;
  // A side grip drives its own axis and the other follows: from 4 x 2, a right-hand drag to width
  // 6 gives height 2 / 4 * 6 = 3. At a corner the width leads if it changed, otherwise the height.
  // The zero tests keep the divisions defined.
  if (proportional) {
    if (grip == kGripLM || grip == kGripRM) {
      if (nw != sw && sw != 0) nh = sh / sw * nw;
    } else if (grip == kGripTM || grip == kGripBM) {
      if (sh != 0 && nh != sh) nw = sw / sh * nh;
    } else if (sw == 0) {
      if (sh != 0) nw = sw / sh * nh;
    } else if (sh == 0) {
      nh = sh / sw * nw;
    } else if (nw != sw) {
      nh = sh / sw * nw;
    } else {
      nw = sw / sh * nh;
    }
  }
  nw = std::max(nw, kGripsMinSize);
  nh = std::max(nh, kGripsMinSize);
  const double dx = nw - w, dy = nh - h;
  double x = px, y = py;
  if (centre) {
    x = px - dx / 2;
    y = py - dy / 2;
  } else {
    // Left-side and top grips hold the opposite edge. With x 3 and width 4 growing to 6, dx is 2
    // and x becomes 1, so the right edge stays at 7.
    if ((grip & (kGripTL | kGripLM | kGripBL)) != 0) x = px - dx;
    if ((grip & (kGripTL | kGripTM | kGripTR)) != 0) y = py - dy;
  }

  // Snapping of the dragged edges.
  TDW_KoltSnapLines* snaps = page->GetSnapGuides();
  TDW_KoltSnapResult found;
  bool snapped = false;
  if (snaps != nullptr && settings.snapObj) {
    // Edge bits are 1 left, 2 top, 4 right, 8 bottom, not the grip bits: the top-right grip is 4
    // but asks for 2 + 4 = 6. An unknown grip leaves 0 and skips snapping.
    std::uint32_t edges = 0;
    switch (grip) {
      case kGripTL:
        edges = 3;
        break;
      case kGripTM:
        edges = 2;
        break;
      case kGripTR:
        edges = 6;
        break;
      case kGripLM:
        edges = 1;
        break;
      case kGripRM:
        edges = 4;
        break;
      case kGripBL:
        edges = 9;
        break;
      case kGripBM:
        edges = 8;
        break;
      case kGripBR:
        edges = 12;
        break;
      default:
        break;
    }
    const TDW_KoltSnapRect candidate{x * 96, y * 96, (x + nw) * 96, (y + nh) * 96};
    if (edges != 0 && snaps->FindSnaps(candidate, edges, found) > 0) {
      snapped = true;
      double left = x, top = y, right = x + nw, bottom = y + nh;
      bool changedX = false, changedY = false;
      auto moveEdge = [&](double& edge, double& opposite, double line) {
        const double shift = line - edge;
        edge = line;
        // Around the centre the opposite edge mirrors the shift: the right edge going from 5 to
        // 5.2 takes the left from 1 to 0.8.
        if (centre) opposite -= shift;
      };
      if ((edges & 1) != 0 && found.leftEdge != nullptr) {
        moveEdge(left, right, found.leftEdge->coordinate / 96.0);
        changedX = true;
      }
      if ((edges & 4) != 0 && found.rightEdge != nullptr) {
        moveEdge(right, left, found.rightEdge->coordinate / 96.0);
        changedX = true;
      }
      if ((edges & 2) != 0 && found.topEdge != nullptr) {
        moveEdge(top, bottom, found.topEdge->coordinate / 96.0);
        changedY = true;
      }
      if ((edges & 8) != 0 && found.bottomEdge != nullptr) {
        moveEdge(bottom, top, found.bottomEdge->coordinate / 96.0);
        changedY = true;
      }
      nw = std::max(right - left, kGripsMinSize);
      nh = std::max(bottom - top, kGripsMinSize);
      x = left;
      y = top;
      if (proportional && sw > 0 && sh > 0) {
        // The other axis follows the drag-start aspect ratio; its own line is dropped.
        if (changedX) {
          const double fh = sh / sw * nw;
          // A top grip must keep the bottom edge: with y 5 and height 2 following to 3, y becomes
          // 4 and the bottom stays at 7.
          if ((grip & (kGripTL | kGripTM | kGripTR)) != 0) y += nh - fh;
          nh = fh;
          // Dropping these lines keeps the guides from showing a snap on the axis that was just
          // recomputed.
          found.topEdge = found.bottomEdge = found.verticalCenter = nullptr;
        } else if (changedY) {
          const double fw = sw / sh * nh;
          if ((grip & (kGripTL | kGripLM | kGripBL)) != 0) x += nw - fw;
          nw = fw;
          found.leftEdge = found.rightEdge = found.horizontalCenter = nullptr;
        }
      }
    }
  }
  // The size goes first and the position second, so the corner ends at x, y whichever point
  // SetSize scales about.
  selection.SetSize(nw, nh, false);
  selection.MoveTo(x, y);
  if (owner_ != nullptr) owner_->RefreshPositionSection();

  DrawFeedbackFrame(selection, snapped ? snaps : nullptr, found, oldDirty);
}

void CDW_KoltControlMatUI::ResizeByFactorFeedback(double factorX, double factorY, bool proportional,
                                                  std::uint32_t flags) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr || !GripsFinite(factorX) || !GripsFinite(factorY)) return;
  TDW_ObjectSelection& selection = page->GetSelection();
  // The factors apply to the size at the start of the drag, so a factor of 1 returns to it and
  // repeated calls do not multiply.
  selection.RestoreTransformState();
  double px, py, w, h;
  GripsSelBounds(selection, px, py, w, h);
  double nw = factorX * w, nh = factorY * h;
  // A grid step of 0 (or less) means no grid to round to.
  const double step = TDW_KoltSnapLines::GetGridStep();
  if (GetAppSettings().snapGrid && step > 0 && GripsFinite(step)) {
    // With a step of 0.25, a width of 2 scaled by 1.3 gives 2.6 and rounds to 2.5.
    nw = std::round(nw / step) * step;
    nh = std::round(nh / step) * step;
  }
  const std::uint32_t grip = flags & 0xff;
  if (proportional && w > 0 && h > 0) {
    // Where the grip lets both axes drive, the width leads unless it is unchanged. This comes
    // after the grid rounding, so the following axis keeps the proportion and may lie off the
    // grid.
    const bool widthDrives = (grip & (kGripTL | kGripLM | kGripRM | kGripBR)) != 0;
    const bool heightDrives = (grip & (kGripTL | kGripTM | kGripBM | kGripBR)) != 0;
    if (widthDrives && (!heightDrives || nw != w))
      nh = h / w * nw;
    else if (heightDrives)
      nw = w / h * nh;
  }
  nw = std::max(nw, kGripsMinSize);
  nh = std::max(nh, kGripsMinSize);
  selection.SetSize(nw, nh, proportional);
  double x = px, y = py;
  // Without the centre flag the top-left corner stays, whichever grip is held. With it, half of
  // the growth goes to each side.
  if ((flags & kGripsCentre) != 0) {
    x = px - (nw - w) / 2;
    y = py - (nh - h) / 2;
  }
  selection.MoveTo(x, y);
  if (owner_ != nullptr) owner_->RefreshPositionSection();
  CDW_DrawContext& display = Display();
  CopyLayer(ObjectPicture(), display);
  DrawSelectionOutlines(display, kGripsMoveFlags);
  overlayDirty_ = SelectionDirtyRect();
  Flush(false);
  InvalidateView();
  ShowSelectionBoundsStatus();
}

namespace {
// Steps of "angle_constrain" (whole degrees) towards zero while Shift is held; a step below 1 leaves
// the angle as it is rather than dividing by zero.
double GripsConstrainAngle(double t) {
  if (!CDW_KoltControlMatUI::IsShiftDown()) return t;
  const double preference = GetAppSettings().angleConstrain;
  // Beyond a billion degrees the angle is passed through as well, which keeps the cast to long in
  // range where long has 32 bits.
  if (!GripsFinite(preference) || preference < 1 || !GripsFinite(t) || std::fabs(t) > 1e9) return t;
  const long step = long(preference);
  // Integer division cuts towards zero: with a step of 15, 50 becomes 45 and -50 becomes -45.
  return double(long(t) / step * step);
}
}  // namespace

void CDW_KoltControlMatUI::RotateFeedback(double dx, double dy, std::uint32_t flags) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  // The turn since the drag began, in degrees: with a start angle of 90 and the pointer at dx 1,
  // dy 1, the result is 90 - 45 = 45. It is applied to the restored state, so it is the whole turn
  // and not an increment.
  double t = feedback_.startAngle - std::atan2(dy, dx) * 180.0 / kGripsPi;
  t = GripsConstrainAngle(t);
  TDW_ObjectSelection& selection = page->GetSelection();
  selection.RestoreTransformState();
  // Compared as whole values, not as bits: 2 skews by the first angle, 4 by the second, and
  // anything else rotates.
  if (flags == 2)
    selection.RotateSkew(t, 0);
  else if (flags == 4)
    selection.RotateSkew(0, t);
  else
    selection.Rotate(t);
  rotationAngle_ = t;
  if (owner_ != nullptr) owner_->RefreshPositionSection();
  CDW_DrawContext& display = Display();
  CopyLayer(ObjectPicture(), display);
  DrawSelectionOutlines(display, kGripsRotateFlags);
  Flush(false);
  InvalidateView();
  if (owner_ != nullptr) {
    // Shows the opposite sense of t within 0..360: 30 reads 330 and -30 reads 30. fmod keeps the
    // sign, so 400 gives -40 and needs the added 360 to read 320.
    double shown = std::fmod(360.0 - t, 360.0);
    if (shown < 0) shown += 360.0;
    char text[64];
    std::snprintf(text, sizeof text, "Rotate (%.2f)", shown);
    owner_->SetStatusText(text);
  }
  ShowSelectionBoundsStatus();
}

void CDW_KoltControlMatUI::RotateByFeedback(double delta) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  // Like RotateFeedback, but with the angle given in degrees: a start angle of 0 and a delta of 30
  // turn the selection by -30 from its saved state.
  const double t = GripsConstrainAngle(feedback_.startAngle - delta);
  TDW_ObjectSelection& selection = page->GetSelection();
  selection.RestoreTransformState();
  selection.Rotate(t);
  rotationAngle_ = t;
  if (owner_ != nullptr) owner_->RefreshPositionSection();
  CDW_DrawContext& display = Display();
  CopyLayer(ObjectPicture(), display);
  DrawSelectionOutlines(display, kGripsRotateFlags);
  Flush(false);
  InvalidateView();
}

void CDW_KoltControlMatUI::MoveByFeedback(double dx, double dy) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  TDW_ObjectSelection& selection = page->GetSelection();
  double x, y, w, h;
  GripsSelBounds(selection, x, y, w, h);
  // Pixels at 96 to the inch, so 48 moves by 0.5. Nothing is restored first, so successive calls
  // add up. The result is drawn to the scratch layer and is not flushed here.
  selection.MoveTo(x + dx / 96.0, y + dy / 96.0);
  CopyLayer(ObjectPicture(), Layer(kScratchLayer));
  DrawSelectionOutlines(Layer(kScratchLayer), kGripsMoveFlags);
}

void CDW_KoltControlMatUI::Nudge(int direction) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr || direction < 0 || direction > 3) return;
  TDW_ObjectSelection& selection = page->GetSelection();
  if (selection.Count() == 0) return;
  for (CDW_KoltObject* object : selection.objects)
    if (object != nullptr) object->PushMatrixToChildren();
  // Reset after the matrices are pushed and before the nudge, so the count read at the end speaks
  // for the nudge alone.
  ResetChangeCounter();
  CDW_UndoAction_Kolt* action = nullptr;
  if (TDW_KoltDocument* document = GetDocument();
      document != nullptr && document->GetUndoManager() != nullptr)
    action = document->GetUndoManager()->NewStep(document, "Nudge Object", 0);
  if (action != nullptr) action->BeginPageSnapshot(0);
  // Must come before the nudge: the saved state is the starting point for the transform undo
  // recorded below.
  selection.SaveTransformState();
  double step = GetAppSettings().arrowKeyIncrement;
  if (!GripsFinite(step)) step = 0.1;
  switch (direction) {
    case 0:
      selection.NudgeLeft(step);
      break;
    case 1:
      selection.NudgeRight(step);
      break;
    case 2:
      selection.NudgeUp(step);
      break;
    // Direction 3; other values were turned away at the top.
    default:
      selection.NudgeDown(step);
      break;
  }
  selection.EndTransform();
  Refresh(0);
  if (owner_ != nullptr) owner_->RefreshProperties();
  // Without a document or an undo manager the nudge still stands, it just leaves no undo step.
  if (action == nullptr) return;
  if (GetChangeCounter(true) != 0) {
    selection.RecordTransformUndo(action);
    action->StoreItems();
    action->EndPageSnapshot(0);
    // The action is handed over here, to the host if there is one. The other branch may use the
    // document and its undo manager untested, because an action exists only if both were found.
    if (CDW_KoltToolHost* host = GripsHost(owner_))
      host->CommitUndoAction(action);
    else
      GetDocument()->GetUndoManager()->AddStep(action);
  } else {
    // Nothing changed, so no empty step enters the history. The action has not been handed to
    // anyone and must be freed here.
    delete action;
  }
}
