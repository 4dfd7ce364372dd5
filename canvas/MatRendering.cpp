// The canvas's rendering pipeline: the object layer over the cached mat, the preview object lists,
// and the output, print and layer previews.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "base/HelperThread.h"
#include "base/RunInParts.h"
#include "canvas/CDW_KoltControlMatUI.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltRegMarksBase.h"
#include "devices/drivers/TDW_KoltOutputSet.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/ObjectDrawing.h"
#include "document/ObjectDrawingPrefetch.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPathList.h"
#include "draw/TDW_Font.h"
#include "framework/TDW_AppSettings.h"

namespace {
constexpr std::uint32_t kRenderOutlineFlags = 16385;  // stroke, unstroked outlines shown
constexpr std::uint32_t kRenderNormalFlags = 35;      // stroke, fill, dimmed fill
constexpr std::uint32_t kRenderGradientToolFlag = 0x800000;
constexpr std::uint32_t kRenderPassBits = 0x1000000 | 0x100000;
constexpr std::uint32_t kRenderPreviewOutlineFlags = 5;
constexpr std::uint32_t kRenderPreviewNormalFlags = 39;
constexpr std::uint32_t kRenderRed = 0x0000FF;
constexpr std::uint32_t kRenderGreen = 0x00FF00;
constexpr std::uint32_t kRenderLightGrey = 0xC8C8C8;
constexpr std::uint32_t kRenderHeldSourceFlags = 0x4010;
constexpr std::uint32_t kRenderOutputFlags = 0x42800;
constexpr std::uint32_t kRenderOutputPenFlags = 0x2800;
constexpr std::uint32_t kRenderTwiceFlags = 0xc0;
constexpr std::uint32_t kRenderNodeMarkFlags = 64;

std::uint32_t RenderRgb(int r, int g, int b) {
  return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
         (static_cast<std::uint32_t>(b) << 16);
}

// Switches the grid and the cake circles off for one mat picture and back afterwards.
class RenderGridOff {
 public:
  RenderGridOff()
      : settings_(GetAppSettings()), grid_(settings_.showGrid), cake_(settings_.showMatCakeCircles) {
    settings_.showGrid = false;
    settings_.showMatCakeCircles = false;
  }
  ~RenderGridOff() {
    settings_.showGrid = grid_;
    settings_.showMatCakeCircles = cake_;
  }

 private:
  TDW_AppSettings& settings_;
  bool grid_, cake_;
};

// The drawable area of the layer a page is being drawn into, in document units, while DrawPage
// runs (main thread, one page at a time); leaves wholly outside it are not drawn.
struct RenderExtent {
  bool active = false;
  double left = 0, top = 0, right = 0, bottom = 0, pixel = 1;
};
RenderExtent gRenderExtent;
// AllCoresPicture scopes alive (the interface thread's).
int gAllCoresPictures = 0;

// True when nothing DrawOutline paints for the leaf can reach the extent: the control points of
// its outline enclose its curves, and the stroke reaches at most half its width times the miter
// limit beyond them (square caps stay within 1.5 times). Pictures and the effects that draw other
// outlines are always drawn, and so are outlines whose bounds were never computed.
bool RenderLeafOutside(CDW_KoltObject& object, const RenderExtent& extent) {
  const CDW_KoltPathList* list = object.GetEffectivePathList(4);
  if (list == nullptr) return false;
  const double* b = list->pointBounds;
  // Most leaves of a page in view touch the extent: they are settled first.
  if (b[2] >= extent.left && b[0] <= extent.right && b[3] >= extent.top && b[1] <= extent.bottom) return false;
  if (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0) return false;
  if (object.GetKind() == kKindImage || object.GetRhinestoneObject() != nullptr ||
      object.GetLatticeObject() != nullptr || object.GetLineFillObject() != nullptr ||
      object.GetPierceObject() != nullptr)
    return false;
  double width = 1.0, miter = 10.0;
  object.GetStrokeWidth(width);
  object.GetStrokeMiter(miter);
  if (!std::isfinite(width) || !std::isfinite(miter)) return false;
  // Hairlines and antialiasing add a pixel or two whatever the width.
  const double reach = std::max(width, 0.0) / 2 * std::max(miter, 1.5) + 2 * extent.pixel;
  return b[2] + reach < extent.left || b[0] - reach > extent.right || b[3] + reach < extent.top ||
         b[1] - reach > extent.bottom;
}

// A leaf whose drawing reads only its own outline and attributes and writes only the context it
// is given: such leaves can be drawn on several threads at once, each into its own rows.
bool RenderLeafDrawsAlone(CDW_KoltObject& object) {
  const std::int32_t kind = object.GetKind();
  if (kind != kKindShape && kind != kKindPath) return false;
  if (object.IsGroup() || object.GetRhinestoneObject() != nullptr || object.GetLatticeObject() != nullptr ||
      object.GetLineFillObject() != nullptr || object.GetPierceObject() != nullptr)
    return false;
  std::int32_t fillType = kFillColor;
  object.GetFillType(fillType);
  return fillType == kFillColor || fillType == kFillNone;
}

// Pages with fewer leaves than this are drawn on the main thread alone: the threads would cost
// about what they save.
constexpr std::size_t kRenderBandMinLeaves = 256;
constexpr unsigned kRenderMaxBands = 8;

// Row edges of the bands, bands + 1 of them from 0 to height: each band gets about the same
// share of the leaves' drawing, a leaf counted over the rows its bounds cover (a view showing the
// mat with room round it would leave the outer bands with nothing to draw and the middle ones with
// everything). Rows only ever move between bands, so the picture is the same.
std::vector<int> RenderBandEdges(const std::vector<CDW_KoltObject*>& leaves, const cairo_matrix_t& matrix,
                                 int height, int bands) {
  std::vector<int> edges(static_cast<std::size_t>(bands) + 1);
  for (int band = 0; band <= bands; ++band)
    edges[static_cast<std::size_t>(band)] = static_cast<int>(static_cast<long long>(height) * band / bands);
  // Per-row density of the work, as differences: a leaf costs about one unit however small, and
  // a little more for every row it covers.
  std::vector<double> density(static_cast<std::size_t>(height) + 1, 0.0);
  double total = 0;
  for (const CDW_KoltObject* leaf : leaves) {
    const TDW_ObjectRect& b = leaf->GetBounds();
    double top = HUGE_VAL, bottom = -HUGE_VAL;
    for (const double x : {b.left, b.right}) {
      for (const double y : {b.top, b.bottom}) {
        const double row = matrix.yx * x + matrix.yy * y + matrix.y0;
        top = std::min(top, row);
        bottom = std::max(bottom, row);
      }
    }
    if (!(top <= bottom) || bottom < 0 || top >= height) continue;
    const int first = static_cast<int>(std::max(0.0, std::floor(top)));
    const int last = static_cast<int>(std::min(static_cast<double>(height - 1), std::floor(bottom)));
    const int rows = last - first + 1;
    const double cost = 1.0 + rows / 16.0;
    density[static_cast<std::size_t>(first)] += cost / rows;
    density[static_cast<std::size_t>(last) + 1] -= cost / rows;
    total += cost;
  }
  if (!(total > 0)) return edges;
  // Every row costs a little of its own, so that rows without leaves still split evenly.
  const double rowCost = total / height / 64;
  total += rowCost * height;
  double rowDensity = 0, done = 0;
  int band = 1;
  for (int row = 0; row < height && band < bands; ++row) {
    rowDensity += density[static_cast<std::size_t>(row)];
    done += rowDensity + rowCost;
    while (band < bands && done >= total * band / bands) edges[static_cast<std::size_t>(band++)] = row + 1;
  }
  // Rising and within the layer whatever the rounding left.
  for (int i = 1; i <= bands; ++i)
    edges[static_cast<std::size_t>(i)] =
        std::clamp(edges[static_cast<std::size_t>(i)], edges[static_cast<std::size_t>(i) - 1], height);
  edges[static_cast<std::size_t>(bands)] = height;
  return edges;
}

// The layer's pixels and drawing state, as each band takes them over.
struct RenderBandSource {
  unsigned char* data = nullptr;
  cairo_format_t format = CAIRO_FORMAT_RGB24;
  int width = 0, height = 0, stride = 0;
  cairo_matrix_t matrix{};
  cairo_fill_rule_t fillRule = CAIRO_FILL_RULE_EVEN_ODD;
  cairo_antialias_t antialias = CAIRO_ANTIALIAS_DEFAULT;
  cairo_operator_t op = CAIRO_OPERATOR_OVER;
  double tolerance = 0.1, lineWidth = 1, miter = 10;
  cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
  cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
  cairo_pattern_t* source = nullptr;
};

// True when the layer can be split into bands of rows drawn apart: an image surface with no clip
// and no dash, whose pixels every band reaches through a context of its own.
bool ReadRenderBandSource(CDW_DrawContext& layer, RenderBandSource& out) {
  cairo_t* cr = layer.GetContext();
  if (cr == nullptr || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return false;
  cairo_surface_t* target = cairo_get_target(cr);
  if (target == nullptr || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  // A context drawing through a group or a device offset of its own is left to draw alone.
  if (cairo_get_group_target(cr) != target) return false;
  double ox = 0, oy = 0;
  cairo_surface_get_device_offset(target, &ox, &oy);
  if (ox != 0 || oy != 0) return false;
  cairo_surface_flush(target);
  out.data = cairo_image_surface_get_data(target);
  out.format = cairo_image_surface_get_format(target);
  out.width = cairo_image_surface_get_width(target);
  out.height = cairo_image_surface_get_height(target);
  out.stride = cairo_image_surface_get_stride(target);
  if (out.data == nullptr || out.width <= 0 || out.height <= 0) return false;
  if (out.format != CAIRO_FORMAT_RGB24 && out.format != CAIRO_FORMAT_ARGB32) return false;
  if (cairo_get_dash_count(cr) != 0) return false;
  // No clip: the clip's extents in device space hold the whole surface.
  cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
  bool whole = clip != nullptr && clip->status == CAIRO_STATUS_SUCCESS && clip->num_rectangles == 1;
  if (whole) {
    double x0 = clip->rectangles[0].x, y0 = clip->rectangles[0].y;
    double x1 = x0 + clip->rectangles[0].width, y1 = y0 + clip->rectangles[0].height;
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    whole = std::min(x0, x1) <= 0 && std::min(y0, y1) <= 0 && std::max(x0, x1) >= out.width &&
            std::max(y0, y1) >= out.height;
  }
  if (clip != nullptr) cairo_rectangle_list_destroy(clip);
  if (!whole) return false;
  cairo_get_matrix(cr, &out.matrix);
  out.fillRule = cairo_get_fill_rule(cr);
  out.antialias = cairo_get_antialias(cr);
  out.op = cairo_get_operator(cr);
  out.tolerance = cairo_get_tolerance(cr);
  out.lineWidth = cairo_get_line_width(cr);
  out.miter = cairo_get_miter_limit(cr);
  out.cap = cairo_get_line_cap(cr);
  out.join = cairo_get_line_join(cr);
  out.source = cairo_get_source(cr);
  return true;
}

// A fingerprint of a layer's pixels: two pictures with the same one are, in practice, the same
// picture (every bit of every row counts). The rows are taken in a fixed number of runs, each
// hashed apart (on threads of their own for a large layer), so the print never depends on how
// many threads made it.
constexpr int kRenderPrintRuns = 8;
constexpr std::size_t kRenderPrintThreadBytes = 1u << 20;

std::uint64_t RenderRowsPrint(const unsigned char* data, int stride, std::size_t rowBytes, int from, int to,
                              std::uint64_t print) {
  for (int y = from; y < to; ++y) {
    const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    std::size_t x = 0;
    for (; x + 8 <= rowBytes; x += 8) {
      std::uint64_t word;
      std::memcpy(&word, row + x, 8);
      print = (print ^ word) * 0x100000001B3ull;
      print ^= print >> 31;
    }
    for (; x < rowBytes; ++x) print = (print ^ row[x]) * 0x100000001B3ull;
  }
  return print;
}

std::uint64_t RenderLayerPrint(const CDW_DrawContext& layer) {
  cairo_surface_t* surface = layer.GetSurface();
  if (surface == nullptr) return 0;
  cairo_surface_flush(surface);
  bool flipped = false;
  const unsigned char* data = layer.GetPixels(flipped);
  if (data == nullptr) return 0;
  const int stride = layer.GetStride(), height = layer.GetHeight();
  const std::size_t rowBytes = static_cast<std::size_t>(layer.GetWidth()) * 4;
  const std::uint64_t seed = 0x9E3779B97F4A7C15ull ^ (static_cast<std::uint64_t>(layer.GetWidth()) << 32) ^
                             static_cast<std::uint64_t>(height);
  std::uint64_t runs[kRenderPrintRuns];
  auto hashRuns = [&](int first, int last) {
    for (int run = first; run < last; ++run)
      runs[run] = RenderRowsPrint(data, stride, rowBytes, height * run / kRenderPrintRuns,
                                  height * (run + 1) / kRenderPrintRuns, seed + static_cast<std::uint64_t>(run));
  };
  // Two runs a thread: the hash of a run is one long chain of multiplications.
  if (rowBytes * static_cast<std::size_t>(height) >= kRenderPrintThreadBytes)
    RunInParts(kRenderPrintRuns / 2, [&](std::size_t pair) { hashRuns(int(pair) * 2, int(pair) * 2 + 2); });
  else
    hashRuns(0, kRenderPrintRuns);
  std::uint64_t print = seed;
  for (std::uint64_t run : runs) {
    print = (print ^ run) * 0x100000001B3ull;
    print ^= print >> 31;
  }
  return print;
}

// Exchanges the pixels of two layers of one size and format.
bool RenderSwapPixels(CDW_DrawContext& a, CDW_DrawContext& b) {
  if (!a.IsValid() || !b.IsValid() || a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() ||
      a.GetStride() != b.GetStride() || cairo_image_surface_get_format(a.GetSurface()) !=
                                            cairo_image_surface_get_format(b.GetSurface()))
    return false;
  a.Flush();
  b.Flush();
  bool flipped = false;
  unsigned char* pa = a.GetPixels(flipped);
  unsigned char* pb = b.GetPixels(flipped);
  if (pa == nullptr || pb == nullptr) return false;
  const std::size_t bytes = static_cast<std::size_t>(a.GetStride()) * static_cast<std::size_t>(a.GetHeight());
  std::swap_ranges(pa, pa + bytes, pb);
  a.MarkDirty();
  b.MarkDirty();
  return true;
}

}  // namespace

CDW_KoltControlMatUI::ObjectLayerView CDW_KoltControlMatUI::CurrentObjectLayerView() {
  ObjectLayerView view;
  view.page = GetCurrentPage();
  view.zoom = zoom_;
  view.originX = matOriginX_;
  view.originY = matOriginY_;
  view.scrollX = scrollX_;
  view.scrollY = scrollY_;
  view.width = layers_[kObjectLayer].GetWidth();
  view.height = layers_[kObjectLayer].GetHeight();
  view.outlines = GetAppSettings().outlinesOnly;
  view.gradientTool = currentToolId_ == kGradientToolId;
  view.mat = matSerial_;
  return view;
}

bool CDW_KoltControlMatUI::ObjectLayerIsWhole() {
  if (!objectWhole_ || objectLayerLean_ || previewing_ || pictureDeferred_ || HasPreviewObjects()) return false;
  const TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr || !page->displayFlag || !layers_[kObjectLayer].IsValid()) return false;
  return objectView_ == CurrentObjectLayerView();
}

void CDW_KoltControlMatUI::ShowFromObjectLayer() {
  // What Refresh(0) leaves after its redraw of the object layer.
  picturePending_ = false;
  CopyLayer(layers_[kObjectLayer], Display());
  Flush(false);
  DrawOverlayUnlessPreviewing(Display());
  FinishRefresh();
}

void CDW_KoltControlMatUI::RefreshSelection() {
  if (!ObjectLayerIsWhole() || !PageDrawsOnMat()) {
    Refresh(0);
    return;
  }
  ShowFromObjectLayer();
}

void CDW_KoltControlMatUI::DropKeptPicture() {
  kept_.Release();
  keptStep_ = nullptr;
}

void CDW_KoltControlMatUI::PrepareKeptSurface() {
  const CDW_DrawContext& layer = layers_[kObjectLayer];
  // A surface kept already holds a picture, or had its pages touched by one.
  if (kept_.IsValid() || !ObjectLayerIsWhole() || !PageDrawsOnMat()) return;
  if (!kept_.Create(layer.GetWidth(), layer.GetHeight(), CDW_DrawContext::kKindWindow)) return;
  bool flipped = false;
  unsigned char* pixels = kept_.GetPixels(flipped);
  if (pixels == nullptr) return;
  kept_.Flush();
  std::memset(pixels, 0, static_cast<std::size_t>(kept_.GetStride()) * static_cast<std::size_t>(kept_.GetHeight()));
  kept_.MarkDirty();
}

void CDW_KoltControlMatUI::RedrawObjectLayerKeeping(const CDW_UndoAction_Kolt* step) {
  keptStep_ = nullptr;
  CDW_DrawContext& layer = layers_[kObjectLayer];
  bool keeping = step != nullptr && objectSerial_ == feedbackSerial_ && ObjectLayerIsWhole() && PageDrawsOnMat();
  if (keeping) {
    // The picture itself is kept; the layer takes the surface kept before (the redraw covers it
    // whole with the mat first).
    keeping = kept_.Create(layer.GetWidth(), layer.GetHeight(), CDW_DrawContext::kKindWindow) &&
              kept_.GetStride() == layer.GetStride() && kept_.SwapSurfaces(layer);
    if (keeping) keptView_ = objectView_;
  }
  if (!keeping) kept_.Release();
  // The kept picture's print is taken beside the redraw: nothing else touches it meanwhile.
  std::uint64_t keptPrint = 0;
  HelperThread printer;
  if (keeping) {
    try {
      printer = HelperThread([this, &keptPrint] { keptPrint = RenderLayerPrint(kept_); });
    } catch (const std::system_error&) {
      keptPrint = RenderLayerPrint(kept_);
    }
  }
  // The caller shows the new picture with what goes over it: an opaque layer of the display's
  // size painted onto it leaves nothing of a copy made here.
  const CDW_DrawContext& display = layers_[kDisplayLayer];
  displayLeftToCaller_ = display.IsValid() && layer.IsValid() && !DisplaySharesMat() &&
                         display.GetWidth() == layer.GetWidth() && display.GetHeight() == layer.GetHeight() &&
                         cairo_image_surface_get_format(layer.GetSurface()) == CAIRO_FORMAT_RGB24;
  RedrawObjectLayer(ObjectLayer(), 255);
  displayLeftToCaller_ = false;
  if (printer.joinable()) printer.join();
  keptPrint_ = keptPrint;
  // Only a picture of the same view drawn beside it may ever take the new one's place.
  if (!keeping || !ObjectLayerIsWhole() || objectView_ != keptView_) {
    kept_.Release();
    return;
  }
  keptStep_ = step;
  keptPartnerSerial_ = objectSerial_;
  keptPartnerPrint_ = RenderLayerPrint(layers_[kObjectLayer]);
}

bool CDW_KoltControlMatUI::ShowKeptPicture(const CDW_UndoAction_Kolt* step) {
  if (step == nullptr || step != keptStep_) return false;
  // The object layer must be the one drawn beside the kept picture, untouched since, on the view
  // the kept one was drawn on; else the kept picture is stale for good.
  if (objectSerial_ != keptPartnerSerial_ || !ObjectLayerIsWhole() || objectView_ != keptView_ ||
      !PageDrawsOnMat() || RenderLayerPrint(layers_[kObjectLayer]) != keptPartnerPrint_ ||
      !RenderSwapPixels(layers_[kObjectLayer], kept_)) {
    DropKeptPicture();
    return false;
  }
  ++objectSerial_;
  std::swap(keptPrint_, keptPartnerPrint_);
  keptPartnerSerial_ = objectSerial_;
  // The layer holds a whole picture of the same view again; the kept one is the other side.
  ShowFromObjectLayer();
  return true;
}

void CDW_KoltControlMatUI::Refresh(std::uint32_t flags) {
  if ((flags & kRefreshMat) != 0) RepaintMat();
  if (previewing_) {
    if (previewSetA_ != nullptr) ShowOutputPreview(previewSetA_, previewSetB_, previewMode_);
    return;
  }
  ShowObjectPicture((flags & kRefreshNoSelection) == 0);
  FinishRefresh();
}

void CDW_KoltControlMatUI::FinishRefresh() {
  // Made when a tool first draws on it, so a view nobody draws on holds no copy.
  scratchFromObject_ = true;
  DrawRulers();
  Flush(false);
  InvalidateView();
}

void CDW_KoltControlMatUI::RebuildDisplay() {
  // An object layer not kept is a copy of the mat already.
  if (!objectLayerLean_) {
    CopyLayer(layers_[kMatLayer], layers_[kObjectLayer]);
    ObjectLayerChanged();
  }
  if (previewing_) {
    if (previewSetA_ != nullptr) ShowOutputPreview(previewSetA_, previewSetB_, previewMode_);
    return;
  }
  if (pictureDeferred_) {
    pictureDue_ = true;
    return;
  }
  ShowObjectPicture(true);
  // Made when a tool first draws on it, so a view nobody draws on holds no copy.
  scratchFromObject_ = true;
  Flush(false);
  InvalidateView();
}

void CDW_KoltControlMatUI::RedrawObjectLayer(CDW_DrawContext& layer, std::uint32_t pass) {
  // The mat is read whole and the display drawn on.
  UnshareDisplay();
  const bool objectLayer = &layer == &layers_[kObjectLayer];
  if (objectLayer) ObjectLayerChanged();
  // Without a page the layer still shows the mat picture (dark grey without a document).
  CopyLayer(layers_[kMatLayer], layer);
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  // A whole picture of the page: nothing but its objects, on the view as it is now.
  if (objectLayer && pass == 255 && !HasPreviewObjects() && page->displayFlag && !pictureDeferred_) {
    objectWhole_ = true;
    objectView_ = CurrentObjectLayerView();
  }
  layer.Save();
  ApplyViewTransform(layer);
  if (!previewObjects_[kReplacementList].empty()) pass = 2;
  DrawUnderlayObjects(layer);
  DrawPage(*page, layer, pass);
  DrawReplacementObjects(layer);
  DrawOverlayObjects(layer);
  if ((pass & 0x100) != 0 && currentToolId_ == kNodeToolId) DrawSelectionNodeMarks(layer);
  if (!page->displayFlag) DrawPageFlagLayer(layer);
  layer.Restore();
  if (displayLeftToCaller_) return;
  CopyLayer(layer, Display());
  Flush(false);
}

bool CDW_KoltControlMatUI::PageDrawsOnMat() const {
  const TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return false;
  if (HasPreviewObjects() || !page->displayFlag) return true;
  const CDW_KoltObject* root = page->GetRoot();
  return root != nullptr && root->GetChildCount() > 0;
}

void CDW_KoltControlMatUI::RedrawObjectPicture() {
  if (PageDrawsOnMat()) {
    RedrawObjectLayer(ObjectLayer(), 255);
    return;
  }
  // The view-sized copy of the mat would only be copied on: the display takes the mat itself.
  layers_[kObjectLayer].Release();
  ObjectLayerChanged();
  objectLayerLean_ = true;
  if (GetCurrentPage() == nullptr) return;
  CopyLayer(layers_[kMatLayer], Display());
  Flush(false);
}

void CDW_KoltControlMatUI::ShowObjectPicture(bool overlay) {
  picturePending_ = false;
  const bool matAlone = !PageDrawsOnMat() && (!overlay || !OverlayDrawsOnDisplay());
  if (matAlone && ShareDisplayWithMat()) {
    layers_[kObjectLayer].Release();
    ObjectLayerChanged();
    objectLayerLean_ = true;
    // What a copy of the mat onto the display would leave: the mat's own strips, rulers to come.
    RestoreMatStrips();
    cairo_surface_mark_dirty(layers_[kDisplayLayer].GetSurface());
    // Nothing to draw (it was asked above), but the hook is called as on every refresh.
    if (overlay) DrawOverlayUnlessPreviewing(layers_[kDisplayLayer]);
    if (GetCurrentPage() != nullptr) Flush(false);
    return;
  }
  RedrawObjectPicture();
  // With a page RedrawObjectLayer has left the display a copy of the object layer already.
  if (GetCurrentPage() == nullptr) CopyLayer(ObjectPicture(), Display());
  if (overlay) DrawOverlayUnlessPreviewing(Display());
}

void CDW_KoltControlMatUI::DrawPage(TDW_KoltPage& page, CDW_DrawContext& layer, std::uint32_t pass) {
  if (page.GetRoot() == nullptr) return;
  // On a zoomed-in mat most of a large page lies outside the layer: its leaves are skipped.
  cairo_t* cr = layer.GetContext();
  RenderExtent extent;
  if (cr != nullptr && cairo_status(cr) == CAIRO_STATUS_SUCCESS) {
    cairo_clip_extents(cr, &extent.left, &extent.top, &extent.right, &extent.bottom);
    double px = 1, py = 0;
    cairo_device_to_user_distance(cr, &px, &py);
    extent.pixel = std::hypot(px, py);
    extent.active = std::isfinite(extent.pixel) && extent.right > extent.left && extent.bottom > extent.top;
  }
  const RenderExtent outer = gRenderExtent;
  gRenderExtent = extent;
  if (!DrawPageInBands(page, layer, pass)) DrawObjectTree(*page.GetRoot(), layer, pass);
  gRenderExtent = outer;
}

void CDW_KoltControlMatUI::CollectDrawnLeaves(CDW_KoltObject& object, std::uint32_t mode,
                                              std::vector<CDW_KoltObject*>& leaves, bool& alone) const {
  // The leaves DrawObjectTree draws, in its order.
  if (!alone || !object.IsVisible()) return;
  if (object.GetChildCount() == 0) {
    if (mode == 2 && object.IsSelected()) return;
    if (mode == 1 && !object.IsSelected()) return;
    if (!RenderLeafDrawsAlone(object)) {
      alone = false;
      return;
    }
    leaves.push_back(&object);
    return;
  }
  if (mode == 2 && object.IsSelected()) return;
  for (CDW_KoltObject* child : object.GetChildren())
    if (child != nullptr) CollectDrawnLeaves(*child, mode, leaves, alone);
}

CDW_KoltControlMatUI::AllCoresPicture::AllCoresPicture() { ++gAllCoresPictures; }
CDW_KoltControlMatUI::AllCoresPicture::~AllCoresPicture() { --gAllCoresPictures; }

bool CDW_KoltControlMatUI::DrawPageInBands(TDW_KoltPage& page, CDW_DrawContext& layer, std::uint32_t pass) {
  // Every pixel row belongs to one band, and each band draws the page's leaves in the page's
  // order, so every pixel is blended as on one thread; cairo rasterises each row on its own.
  const unsigned cores = std::thread::hardware_concurrency();
  if (cores < 2) return false;
  std::vector<CDW_KoltObject*> leaves;
  bool alone = true;
  CollectDrawnLeaves(*page.GetRoot(), pass & 0xff, leaves, alone);
  if (!alone || leaves.size() < kRenderBandMinLeaves) return false;
  RenderBandSource source;
  if (!ReadRenderBandSource(layer, source)) return false;
  // Only the layer's own view transform from an untransformed start can be made again in a band.
  CDW_DrawContext probe;
  if (!probe.Create(1, 1, CDW_DrawContext::kKindWindow)) return false;
  ApplyViewTransform(probe);
  cairo_matrix_t matrix;
  cairo_get_matrix(probe.GetContext(), &matrix);
  if (std::memcmp(&matrix, &source.matrix, sizeof matrix) != 0) return false;
  // Bands split rows, not pixels: their number never changes the picture.
  const unsigned limit = gAllCoresPictures > 0 ? std::max(kRenderMaxBands, cores - 1) : kRenderMaxBands;
  const int bands = static_cast<int>(std::min({cores, limit, static_cast<unsigned>(source.height)}));
  if (bands < 2) return false;
  std::uint32_t flags = GetAppSettings().outlinesOnly ? kRenderOutlineFlags : kRenderNormalFlags;
  if (currentToolId_ == kGradientToolId) flags |= kRenderGradientToolFlag;
  flags |= pass & kRenderPassBits;
  const CDW_DrawContext& model = layer;
  const std::vector<int> edges = RenderBandEdges(leaves, source.matrix, source.height, bands);
  auto drawBand = [&](int band) {
    const int top = edges[static_cast<std::size_t>(band)];
    const int bottom = edges[static_cast<std::size_t>(band) + 1];
    if (bottom <= top) return;
    // Each band draws on the whole layer through a surface of its own, clipped to its rows: a
    // band surface with a device offset of its own rounds some strokes otherwise.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(source.data, source.format, source.width,
                                                                   source.height, source.stride);
    CDW_DrawContext context;
    if (!context.CreateForSurface(surface, source.width, source.height)) return;
    cairo_rectangle(context.GetContext(), 0, top, source.width, bottom - top);
    cairo_clip(context.GetContext());
    cairo_t* cr = context.GetContext();
    // Built as the layer's was, so that its inverse is the same to the last bit too.
    ApplyViewTransform(context);
    cairo_set_fill_rule(cr, source.fillRule);
    cairo_set_antialias(cr, source.antialias);
    cairo_set_operator(cr, source.op);
    cairo_set_tolerance(cr, source.tolerance);
    cairo_set_line_width(cr, source.lineWidth);
    cairo_set_miter_limit(cr, source.miter);
    cairo_set_line_cap(cr, source.cap);
    cairo_set_line_join(cr, source.join);
    cairo_set_source(cr, source.source);
    context.scale = model.scale;
    context.viewZoom = model.viewZoom;
    context.resolutionX = model.resolutionX;
    context.resolutionY = model.resolutionY;
    RenderExtent extent;
    cairo_clip_extents(cr, &extent.left, &extent.top, &extent.right, &extent.bottom);
    extent.pixel = gRenderExtent.pixel;
    extent.active = gRenderExtent.active && extent.right > extent.left && extent.bottom > extent.top;
    TDW_DrawPrefetch prefetch(leaves);
    for (std::size_t i = 0; i < leaves.size(); ++i) {
      prefetch.Before(i);
      if (extent.active && RenderLeafOutside(*leaves[i], extent)) continue;
      DrawOutline(*leaves[i], context, flags, 0, 0);
    }
    cairo_surface_flush(surface);
  };
  RunInParts(static_cast<std::size_t>(bands), [&](std::size_t band) { drawBand(static_cast<int>(band)); });
  cairo_surface_mark_dirty(cairo_get_target(layer.GetContext()));
  return true;
}

void CDW_KoltControlMatUI::DrawObjectTree(CDW_KoltObject& object, CDW_DrawContext& layer,
                                          std::uint32_t pass) {
  if (!object.IsVisible()) return;
  const std::uint32_t mode = pass & 0xff;
  if (object.GetChildCount() == 0) {
    if (mode == 2 && object.IsSelected()) return;
    if (mode == 1 && !object.IsSelected()) return;
    if (gRenderExtent.active && RenderLeafOutside(object, gRenderExtent)) return;
    std::uint32_t flags = GetAppSettings().outlinesOnly ? kRenderOutlineFlags : kRenderNormalFlags;
    if (currentToolId_ == kGradientToolId) flags |= kRenderGradientToolFlag;
    flags |= pass & kRenderPassBits;
    DrawOutline(object, layer, flags, 0, 0);
    return;
  }
  // A selected group is hidden as a whole in pass 2; in pass 1 the leaves' own flags decide (a
  // selected group's children carry its flag).
  if (mode == 2 && object.IsSelected()) return;
  const std::vector<CDW_KoltObject*>& children = object.GetChildren();
  TDW_DrawPrefetch prefetch(children);
  for (std::size_t i = 0; i < children.size(); ++i) {
    prefetch.Before(i);
    if (children[i] != nullptr) DrawObjectTree(*children[i], layer, pass);
  }
}

void CDW_KoltControlMatUI::DrawPreviewList(std::int32_t list, CDW_DrawContext& layer) {
  const std::uint32_t flags =
      GetAppSettings().outlinesOnly ? kRenderPreviewOutlineFlags : kRenderPreviewNormalFlags;
  for (CDW_KoltObject* object : previewObjects_[list])
    if (object != nullptr) DrawOutline(*object, layer, flags, kRenderRed, kRenderGreen);
}

void CDW_KoltControlMatUI::DrawOverlayObjects(CDW_DrawContext& layer) {
  DrawPreviewList(kOverlayList, layer);
}
void CDW_KoltControlMatUI::DrawUnderlayObjects(CDW_DrawContext& layer) {
  DrawPreviewList(kUnderlayList, layer);
}
void CDW_KoltControlMatUI::DrawReplacementObjects(CDW_DrawContext& layer) {
  DrawPreviewList(kReplacementList, layer);
}

void CDW_KoltControlMatUI::DrawSelectionNodeMarks(CDW_DrawContext& layer) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  for (CDW_KoltObject* object : page->GetSelection().objects)
    if (object != nullptr) DrawOutline(*object, layer, kRenderNodeMarkFlags, 0, 0);
}

void CDW_KoltControlMatUI::DrawOverlayUnlessPreviewing(CDW_DrawContext& layer) {
  if (!HasPreviewObjects()) DrawSelectionOverlay(layer);
}

void CDW_KoltControlMatUI::ResizeDisplayLayer(int width, int height) {
  // While the page puts nothing on the mat a display that shares the mat's pixels, or has none,
  // is left to the redraw that follows: one made now would only be let go again.
  CDW_DrawContext& display = layers_[kDisplayLayer];
  if (objectLayerLean_ && (!display.IsValid() || DisplaySharesMat())) return;
  display.Create(width, height, CDW_DrawContext::kKindWindow);
}

// ---- previews ----

void CDW_KoltControlMatUI::PaintMatWithoutGrid(CDW_DrawContext& layer) {
  RenderGridOff off;
  PaintMatBackground(layer);
}

void CDW_KoltControlMatUI::DrawPreviewRegMarks(CDW_DrawContext& layer) {
  CDW_KoltCutter* cutter = GetCurrentCutter();
  CDW_KoltRegMarksBase* marks = cutter != nullptr ? cutter->GetRegMarks() : nullptr;
  if (marks != nullptr) marks->DrawPreview(layer);
}

void CDW_KoltControlMatUI::ShowOutputPreview(TDW_KoltOutputSet* setA, TDW_KoltOutputSet* setB, int mode) {
  previewing_ = true;
  previewMode_ = mode;
  previewSetA_ = setA;
  previewSetB_ = setB;
  SetCaretBlinking(false);
  std::vector<CDW_KoltObject*> objectsA, objectsB;
  if (setA != nullptr) CollectOutputObjects(*setA, objectsA, 0);
  if (setB != nullptr) CollectOutputObjects(*setB, objectsB, 0);
  const TDW_AppSettings& settings = GetAppSettings();
  CDW_DrawContext& saved = Layer(kSavedLayer);
  PaintMatWithoutGrid(saved);
  saved.Save();
  ApplyViewTransform(saved);
  if (settings.showPreviewPrintMargins) DrawPrintArea(saved, nullptr);
  if (setA != nullptr) {
    for (CDW_KoltObject* source : setA->GetSources()) {
      bool weld = false;
      if (source == nullptr) continue;
      source->GetWeld(weld);
      if (weld || source->IsOutsideArea())
        DrawOutline(*source, saved, kRenderHeldSourceFlags, kRenderLightGrey, kRenderLightGrey);
    }
  }
  const std::uint32_t flags = settings.showPreviewPenColors ? kRenderOutputPenFlags : kRenderOutputFlags;
  for (CDW_KoltObject* object : objectsA) {
    std::int32_t type = 0;
    const int answer = object->GetCutDrawType(type);
    bool shown = true;
    if (answer != 2) {
      switch (type) {
        case kCutDrawCut:
          shown = settings.showPreviewCut || settings.showPreviewPrint;
          break;
        case kCutDrawDraw:
          shown = settings.showPreviewDraw;
          break;
        case 2:
          shown = settings.showPreviewScore;
          break;
        case 3:
          shown = settings.showPreviewCut;
          break;
        case 4:
          shown = settings.showPreviewPrint;
          break;
        default:
          break;
      }
    }
    if (!shown) continue;
    std::uint32_t fill = 0, stroke = 0;
    object->GetFillColor(fill);
    object->GetStrokeColor(stroke);
    if ((mode & 1) != 0) DrawOutline(*object, saved, kRenderTwiceFlags, fill, stroke);
    DrawOutline(*object, saved, flags, fill, stroke);
  }
  if (settings.showPreviewPrint)
    for (CDW_KoltObject* object : objectsB) DrawOutline(*object, saved, flags, 0, 0);
  if ((mode & 2) != 0 && settings.showPreviewRegMarks) DrawPreviewRegMarks(saved);
  saved.Restore();
  CopyLayer(saved, Display());
  Flush(false);
  RequestRedraw();
}

void CDW_KoltControlMatUI::EndOutputPreview() {
  if (previewSetA_ != nullptr) previewSetA_->ClearClones();
  previewSetA_ = previewSetB_ = nullptr;
  previewing_ = false;
  Refresh(0);
}

void CDW_KoltControlMatUI::ShowPrintPreview(std::uint32_t flags) {
  previewing_ = true;
  previewMode_ = static_cast<int>(flags);
  SetCaretBlinking(false);
  std::uint32_t pass = ((flags & 2) != 0 && GetAppSettings().showPreviewRegMarks) ? 767 : 255;
  if ((flags & 1) != 0) pass |= 0x100;
  DrawPrintPreviewLayer(Layer(kSavedLayer), pass);
}

void CDW_KoltControlMatUI::ShowLayerPreview() {
  previewing_ = true;
  SetCaretBlinking(false);
  DrawLayerPreviewLayer(Layer(kSavedLayer), 255);
}

void CDW_KoltControlMatUI::DrawPrintPreviewLayer(CDW_DrawContext& layer, std::uint32_t pass) {
  PaintMatWithoutGrid(layer);
  layer.Save();
  ApplyViewTransform(layer);
  if (GetAppSettings().showPreviewPrintMargins) DrawPrintArea(layer, nullptr);
  if (TDW_KoltPage* page = GetCurrentPage()) DrawPreviewPage(*page, layer, 1);
  if ((pass & 0x200) != 0) DrawPreviewRegMarks(layer);
  layer.Restore();
  CopyLayer(layer, Display());
  Flush(false);
  DrawPreviewLegend(Display());
  RequestRedraw();
}

void CDW_KoltControlMatUI::DrawLayerPreviewLayer(CDW_DrawContext& layer, std::uint32_t pass) {
  (void)pass;
  UnshareDisplay();
  CopyLayer(layers_[kMatLayer], layer);
  layer.Save();
  ApplyViewTransform(layer);
  if (TDW_KoltDocument* document = GetDocument())
    for (int i = document->PageCount() - 1; i >= 0; --i)
      if (TDW_KoltPage* page = document->PageAt(i)) DrawPreviewPage(*page, layer, 3);
  layer.Restore();
  CopyLayer(layer, Display());
  DrawPreviewLegend(Display());
  Flush(false);
  RequestRedraw();
}

void CDW_KoltControlMatUI::DrawPreviewLegend(CDW_DrawContext& layer) {
  const int w = viewWidth_, h = viewHeight_;
  layer.Save();
  layer.FillRectAlpha({w - 90, h - 60, w - 10, h - 10}, RenderRgb(136, 136, 136), 0.5);
  layer.FillRectAlpha({w - 86, h - 56, w - 70, h - 48}, RenderRgb(255, 0, 0), 0.8);
  layer.FillRectAlpha({w - 86, h - 44, w - 70, h - 36}, RenderRgb(0, 0, 255), 0.8);
  TDW_Font font;
  font.SetSize(10);
  layer.SetFont(font);
  layer.SetColor(0);
  layer.DrawText("Cut", w - 62, h - 48);
  layer.DrawText("Draw", w - 62, h - 36);
  layer.Restore();
}
