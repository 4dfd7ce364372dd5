#include "formats/svg/CDW_KoltObjectImporterSvg.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_DashStyle.h"
#include "formats/svg/SvgGradients.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"

using dwsvgparser::SvgLengthUnit;
using dwsvgparser::SvgPaintType;
using dwsvgparser::SvgStatus;
using dwsvgparser::TDW_SvgLength;
using dwsvgparser::TDW_SvgPaint;
using dwsvgparser::TDW_SvgStyle;

namespace {

std::atomic<double> gSvgImportDpi{72.0};

constexpr double kSvgImportUnitsPerInch = 96.0;
constexpr double kSvgImportKappa = 0.5522847498308;
constexpr int kSvgImportBuildFlags = kTransformStore | kTransformSkipAncestors;

std::uint32_t SvgImportColor(const dwsvgparser::TDW_SvgColor& color) {
  if (color.is_current_color) return 0xFF000000u;
  const std::uint32_t r = (color.rgb >> 16) & 0xFF, g = (color.rgb >> 8) & 0xFF, b = color.rgb & 0xFF;
  return 0xFF000000u | (b << 16) | (g << 8) | r;
}

TDW_Matrix3x3 SvgImportAffine(double a, double b, double c, double d, double e, double f) {
  TDW_Matrix3x3 m;
  m.SetAffine(a, b, c, d, e, f);
  return m;
}

bool SvgImportFinite(const TDW_ObjectRect& r) {
  return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

// Every point and bound of the object and its descendants is finite.
bool SvgImportAllFinite(const CDW_KoltObject& object) {
  if (!SvgImportFinite(object.GetBounds()) || !SvgImportFinite(object.GetControlBounds())) return false;
  if (const CDW_KoltPathList* list = object.GetPathList()) {
    for (const CDW_KoltPath* contour : list->paths) {
      for (const CDW_KoltPathNode* node : contour->nodes) {
        if (!std::isfinite(node->x) || !std::isfinite(node->y)) return false;
      }
    }
  }
  for (const CDW_KoltObject* child : object.GetChildren()) {
    if (!SvgImportAllFinite(*child)) return false;
  }
  return true;
}

// Deletes the descendants whose geometry is not finite (an overflowing transform); true when the
// object itself must go.
bool SvgImportDropNonFinite(CDW_KoltObject& object) {
  if (object.GetChildCount() == 0) return !SvgImportAllFinite(object);
  std::vector<CDW_KoltObject*> doomed;
  for (CDW_KoltObject* child : object.GetChildren()) {
    if (SvgImportDropNonFinite(*child)) doomed.push_back(child);
  }
  // In one step: removing them one by one would re-unite the bounds of those left each time.
  if (!doomed.empty()) {
    object.RemoveChildrenDeferred(doomed, true);
    object.RecomputeBounds(false);
  }
  return object.GetChildCount() == 0;
}

// Every point of the list stays finite under m (a transform that overflows draws nothing);
// largest: the largest magnitude of a coordinate before it.
bool SvgImportPlacesFinite(const CDW_KoltPathList& list, const TDW_Matrix3x3& m, double& largest) {
  const double a = m.m[0][0], b = m.m[0][1], c = m.m[1][0], d = m.m[1][1], e = m.m[2][0], f = m.m[2][1];
  largest = 0;
  for (const CDW_KoltPath* contour : list.paths) {
    for (const CDW_KoltPathNode* node : contour->nodes) {
      if (!std::isfinite(node->x * a + node->y * c + e) || !std::isfinite(node->x * b + node->y * d + f)) return false;
      largest = std::max({largest, std::abs(node->x), std::abs(node->y)});
    }
  }
  return true;
}

// How much the matrix can grow a point's largest coordinate (at least 1): applied to points of
// magnitude 1 or more, v·M is at most this times v's largest coordinate, and products of
// matrices stay within the product of these.
double SvgImportGrowth(const TDW_Matrix3x3& m) {
  return std::max({1.0, std::abs(m.m[0][0]) + std::abs(m.m[1][0]) + std::abs(m.m[2][0]),
                   std::abs(m.m[0][1]) + std::abs(m.m[1][1]) + std::abs(m.m[2][1])});
}

// A contour draws something when it has two anchors, or one curve whose handles leave its
// anchor (a closed loop of a single cubic returns to its start).
bool SvgImportContourDraws(const CDW_KoltPath& contour) {
  if (contour.AnchorCount() > 1) return true;
  const CDW_KoltPathNode* anchor = nullptr;
  for (const CDW_KoltPathNode* node : contour.nodes) {
    if (!node->IsHandle()) {
      anchor = node;
    } else if (anchor != nullptr && (node->x != anchor->x || node->y != anchor->y)) {
      return true;
    }
  }
  return false;
}

// A paint in objectBoundingBox units has no box to span on a shape of no width or no height;
// SVG then does not paint it.
bool SvgImportPaintNeedsBox(const TDW_SvgPaint& paint) {
  if (paint.type == SvgPaintType::Gradient) {
    return paint.gradient != nullptr && paint.gradient->units == dwsvgparser::kSvgUnitsObjectBoundingBox;
  }
  if (paint.type == SvgPaintType::Pattern) {
    return paint.pattern != nullptr && (paint.pattern->pattern_units == dwsvgparser::kSvgUnitsObjectBoundingBox ||
                                        paint.pattern->content_units == dwsvgparser::kSvgUnitsObjectBoundingBox);
  }
  return false;
}

// No width or no height: all points, handles too, on one vertical or one horizontal line (a
// curve leaves the line only where a handle does).
bool SvgImportIsFlat(const CDW_KoltPathList& list) {
  bool any = false;
  double left = 0, top = 0, right = 0, bottom = 0;
  for (const CDW_KoltPath* contour : list.paths) {
    for (const CDW_KoltPathNode* node : contour->nodes) {
      if (!any) {
        left = right = node->x, top = bottom = node->y;
        any = true;
      }
      left = std::min(left, node->x), right = std::max(right, node->x);
      top = std::min(top, node->y), bottom = std::max(bottom, node->y);
    }
  }
  return !(right - left > 0) || !(bottom - top > 0);
}

const TDW_DashStyle* SvgImportDashStyle(const double* lengths, int count, bool userMade, double offset = 0) {
  TDW_DashStyle style;
  style.offset = std::isfinite(offset) ? offset : 0.0;
  const int pairs = std::min(count / 2, 4);
  if (pairs <= 0) return nullptr;
  for (int i = 0; i < pairs; ++i) {
    style.dash[i] = std::max(1.0, lengths[2 * i]);
    style.gap[i] = std::max(1.0, lengths[2 * i + 1]);
  }
  style.segmentCount = pairs;
  style.custom = userMade;
  return TDW_DashStyleList::Instance().FindOrAdd(style);
}

// ".PERF" optionally followed by ".p.q" (points): the dash and gap in document units.
void SvgImportPerforation(const std::string& rest, double& dash, double& gap) {
  dash = gap = 4;
  long p = 0, q = 0;
  std::size_t at = 0;
  auto digits = [&](long& out) {
    if (at >= rest.size() || rest[at] != '.') return false;
    ++at;
    const std::size_t start = at;
    out = 0;
    while (at < rest.size() && rest[at] >= '0' && rest[at] <= '9' && at - start < 9) out = out * 10 + (rest[at++] - '0');
    return at > start;
  };
  if (digits(p) && digits(q) && p != 0 && q != 0) {
    dash = static_cast<double>(static_cast<long>(p * 96.0 / 72.0 + 0.5));
    gap = static_cast<double>(static_cast<long>(q * 96.0 / 72.0 + 0.5));
  }
}

}  // namespace

void SetSvgImportDpi(double dpi) {
  if (std::isfinite(dpi) && dpi > 0) gSvgImportDpi.store(dpi);
}

double GetSvgImportDpi() { return gSvgImportDpi.load(); }

double SvgImportDpiForIndex(int index) {
  static constexpr double kDpis[] = {72.0, 90.0, 96.0, 100.0, 300.0};
  return index >= 0 && index < 5 ? kDpis[index] : 72.0;
}

TDW_SvgImportState::TDW_SvgImportState() {
  fill.type = SvgPaintType::Color;
  fill.color.rgb = 0;
  stroke.type = SvgPaintType::None;
}

// A group being filled: its children wait here until it ends, so that each container takes its
// children in one step.
struct CDW_KoltObjectImporterSvg::OpenGroup {
  CDW_KoltObjectImporterSvg* importer = nullptr;
  CDW_KoltObject* group = nullptr;  // owned while open
  std::vector<CDW_KoltObject*> children;  // owned while open
  CDW_String name;
  bool visible = true;
  bool isRoot = false;

  ~OpenGroup() {
    for (CDW_KoltObject* child : children) importer->DeleteWithPending(child);
    if (group != nullptr) group->DeleteSelf();
  }
};

void CDW_KoltObjectImporterSvg::DeleteWithPending(CDW_KoltObject* object) {
  std::vector<CDW_KoltObject*> doomed{object};
  while (!doomed.empty()) {
    CDW_KoltObject* at = doomed.back();
    doomed.pop_back();
    auto found = pending_.find(at);
    if (found != pending_.end()) {
      doomed.insert(doomed.end(), found->second.children.begin(), found->second.children.end());
      pending_.erase(found);
    }
    at->DeleteSelf();
  }
}

void CDW_KoltObjectImporterSvg::SetVisibleDeep(CDW_KoltObject* object, bool visible) {
  // Its own children are all pending: the call reaches the object alone.
  object->SetVisible(visible);
  auto found = pending_.find(object);
  if (found != pending_.end()) found->second.forcedVisible = visible ? 1 : 0;
}

void CDW_KoltObjectImporterSvg::AdoptPending(CDW_KoltObject* top) {
  // Each container's bounds are united once at the end, not once per container below it.
  TDW_ParentBoundsBatch batch;
  struct Item {
    CDW_KoltObject* object;
    int forced;  // what a recursive SetVisible above gave this subtree, or -1
  };
  std::vector<Item> todo{{top, -1}};
  while (!todo.empty()) {
    const Item item = todo.back();
    todo.pop_back();
    auto found = pending_.find(item.object);
    if (found == pending_.end()) continue;
    const PendingChildren entry = std::move(found->second);
    pending_.erase(found);
    // A SetVisible made higher up came later and covered this subtree whole.
    const int forced = item.forced >= 0 ? item.forced : entry.forcedVisible;
    item.object->AppendChildrenDeferred(entry.children);
    for (CDW_KoltObject* child : entry.children) {
      if (forced >= 0) child->SetVisible(forced != 0);
      todo.push_back({child, forced});
    }
  }
}

CDW_KoltObjectImporterSvg::CDW_KoltObjectImporterSvg() = default;

CDW_KoltObjectImporterSvg::~CDW_KoltObjectImporterSvg() {
  Reset();
  if (regMarks_ != nullptr) regMarks_->DeleteSelf();
}

CDW_KoltObject* CDW_KoltObjectImporterSvg::TakeRegMarksShape() {
  CDW_KoltObject* shape = regMarks_;
  regMarks_ = nullptr;
  return shape;
}

void CDW_KoltObjectImporterSvg::Reset() {
  groups_.clear();
  for (auto& entry : pending_) {
    for (CDW_KoltObject* child : entry.second.children) child->DeleteSelf();
  }
  pending_.clear();
  if (shape_ != nullptr) shape_->DeleteSelf();
  shape_ = nullptr;
  if (root_ != nullptr) root_->DeleteSelf();
  root_ = nullptr;
  matrices_.clear();
  rootMatrix_ = TDW_Matrix3x3();
  mayOverflow_ = false;
  predicted_ = true;
  anyPredicted_ = false;
  states_.clear();
  clipContent_ = 0;
  hasViewBox_ = false;
  pathOpen_ = false;
  movePending_ = false;
  regMarksInTree_ = nullptr;
}

// ---- Import entry points --------------------------------------------------------------------

CDW_KoltObject* CDW_KoltObjectImporterSvg::Import(const CDW_FilePath& path, std::uint32_t flags) {
  std::FILE* file = OpenFile(path, "r");
  if (file == nullptr) return nullptr;
  // Pictures named relative to the file are read from its folder; the current directory stays.
  std::string folder = path.GetParentPathText(false);
  if (folder.empty() && path.GetPathText().find('/') == std::string::npos) folder = ".";
  CDW_KoltObject* result = Run(flags, folder, false, file, nullptr, 0);
  if (result != nullptr) {
    const CDW_String name(path.GetFileNameText(false).c_str());
    result->SetName(name);
    result->SetLibraryName(name);
  }
  return result;
}

CDW_KoltObject* CDW_KoltObjectImporterSvg::ImportFromMemory(const char* text, std::size_t length,
                                                           std::uint32_t flags) {
  if (text == nullptr) return nullptr;
  return Run(flags, std::string(), true, nullptr, text, length);
}

CDW_KoltObject* CDW_KoltObjectImporterSvg::ImportTracedPage(dwsvgparser::TDW_SvgTracedPage page,
                                                           std::uint32_t flags) {
  return Run(flags, std::string(), true, nullptr, nullptr, 0, &page);
}

bool CDW_KoltObjectImporterSvg::CanImport(const CDW_FilePath& path) {
  std::FILE* file = OpenFile(path, "r");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

CDW_KoltObject* CDW_KoltObjectImporterSvg::Run(std::uint32_t flags, const std::string& folder, bool fromMemory,
                                               std::FILE* file, const char* text, std::size_t length,
                                               dwsvgparser::TDW_SvgTracedPage* page) {
  Reset();
  if (regMarks_ != nullptr) regMarks_->DeleteSelf();
  regMarks_ = nullptr;
  // The setting is read once; the flags override it for this import only.
  dpi_ = (flags & kRead72Dpi) != 0 ? 72.0 : (flags & kRead96Dpi) != 0 ? 96.0 : GetSvgImportDpi();
  dwsvgparser::CDW_SvgParser parser;
  parser_ = &parser;
  parser.SetBaseFolder(folder);
  InstallParserCallbacks(parser);
  const int parsed = page != nullptr ? parser.ParseTracedPage(std::move(*page))
                     : fromMemory     ? parser.ParseMemory(text, length)
                                      : parser.ParseFile(file);
  if (parsed == 0 && parser.WasPastBounds()) AddNotice(kNoticeTooLarge);
  // A cancelled walk is a part of the drawing: none.
  CDW_KoltObject* result = parsed != 0 && !IsCancelled() ? FinishImport(parser, flags) : nullptr;
  Reset();
  parser_ = nullptr;
  return result;
}

// ---- Callback table ---------------------------------------------------------------------------

namespace {

CDW_KoltObjectImporterSvg& SvgImporterOf(void* context) { return *static_cast<CDW_KoltObjectImporterSvg*>(context); }

}  // namespace

void CDW_KoltObjectImporterSvg::InstallParserCallbacks(dwsvgparser::CDW_SvgParser& parser) {
  using dwsvgparser::Success;
  dwsvgparser::TDW_SvgRenderEngine& e = parser.engine;
  e = dwsvgparser::TDW_SvgRenderEngine();
  e.context = this;
  e.cancel = GetCancelFlag();
  e.beginGroup = [](void* c, double opacity, const char* id, const TDW_SvgStyle* style) {
    SvgImporterOf(c).BeginGroup(opacity, id, style);
    return Success;
  };
  e.endGroup = [](void* c, double opacity) {
    SvgImporterOf(c).EndGroup(opacity);
    return Success;
  };
  e.beginElement = [](void* c, const char* id, const TDW_SvgStyle* style) {
    SvgImporterOf(c).BeginElement(id, style);
    return Success;
  };
  e.endElement = [](void* c) {
    SvgImporterOf(c).EndElement();
    return Success;
  };
  e.moveTo = [](void* c, double x, double y) {
    SvgImporterOf(c).MoveTo(x, y);
    return Success;
  };
  e.lineTo = [](void* c, double x, double y) {
    SvgImporterOf(c).LineTo(x, y);
    return Success;
  };
  e.curveTo = [](void* c, double x1, double y1, double x2, double y2, double x3, double y3) {
    SvgImporterOf(c).CurveTo(x1, y1, x2, y2, x3, y3);
    return Success;
  };
  e.quadraticCurveTo = [](void* c, double x1, double y1, double x2, double y2) {
    SvgImporterOf(c).QuadraticCurveTo(x1, y1, x2, y2);
    return Success;
  };
  e.arcTo = [](void* c, double rx, double ry, double rotation, int largeArc, int sweep, double x, double y) {
    SvgImporterOf(c).ArcTo(rx, ry, rotation, largeArc, sweep, x, y);
    return Success;
  };
  e.closePath = [](void* c) {
    SvgImporterOf(c).ClosePath();
    return Success;
  };
  e.setFillOpacity = [](void* c, double value) {
    SvgImporterOf(c).SetFillOpacity(value);
    return Success;
  };
  e.setFillPaint = [](void* c, const TDW_SvgPaint* paint) {
    if (paint != nullptr) SvgImporterOf(c).SetFillPaint(*paint);
    return Success;
  };
  e.setStrokeDashArray = [](void* c, const double* values, int count) {
    SvgImporterOf(c).SetStrokeDashArray(values, count);
    return Success;
  };
  e.setStrokeDashOffset = [](void* c, const TDW_SvgLength* offset) {
    if (offset != nullptr) SvgImporterOf(c).SetStrokeDashOffset(*offset);
    return Success;
  };
  e.setStrokeOpacity = [](void* c, double value) {
    SvgImporterOf(c).SetStrokeOpacity(value);
    return Success;
  };
  e.setStrokePaint = [](void* c, const TDW_SvgPaint* paint) {
    if (paint != nullptr) SvgImporterOf(c).SetStrokePaint(*paint);
    return Success;
  };
  e.setStrokeWidth = [](void* c, const TDW_SvgLength* width) {
    if (width != nullptr) SvgImporterOf(c).SetStrokeWidth(*width);
    return Success;
  };
  e.transform = [](void* c, double a, double b, double cc, double d, double ee, double f) {
    SvgImporterOf(c).Transform(a, b, cc, d, ee, f);
    return Success;
  };
  e.applyViewBox = [](void* c, double, double, double w, double h, int, const TDW_SvgLength*, const TDW_SvgLength*) {
    SvgImporterOf(c).ApplyViewBox(w, h);
    return Success;
  };
  e.renderLine = [](void* c, const TDW_SvgLength* x1, const TDW_SvgLength* y1, const TDW_SvgLength* x2,
                    const TDW_SvgLength* y2) {
    SvgImporterOf(c).RenderLine(*x1, *y1, *x2, *y2);
    return Success;
  };
  e.renderEllipse = [](void* c, const TDW_SvgLength* cx, const TDW_SvgLength* cy, const TDW_SvgLength* rx,
                       const TDW_SvgLength* ry) {
    SvgImporterOf(c).RenderEllipse(*cx, *cy, *rx, *ry);
    return Success;
  };
  e.renderRect = [](void* c, const TDW_SvgLength* x, const TDW_SvgLength* y, const TDW_SvgLength* w,
                    const TDW_SvgLength* h, const TDW_SvgLength* rx, const TDW_SvgLength* ry) {
    SvgImporterOf(c).RenderRect(*x, *y, *w, *h, *rx, *ry);
    return Success;
  };
  e.renderImage = [](void* c, const std::uint8_t* pixels, unsigned pw, unsigned ph, const TDW_SvgLength* x,
                     const TDW_SvgLength* y, const TDW_SvgLength* w, const TDW_SvgLength* h) {
    SvgImporterOf(c).RenderImage(pixels, pw, ph, *x, *y, *w, *h);
    return Success;
  };
  e.beginClipPathContent = [](void* c, const char*) {
    SvgImporterOf(c).BeginClipPathContent();
    return Success;
  };
  e.endClipPathContent = [](void* c) {
    SvgImporterOf(c).EndClipPathContent();
    return Success;
  };
  states_.assign(1, TDW_SvgImportState());
}

// ---- Groups and elements ----------------------------------------------------------------------

void CDW_KoltObjectImporterSvg::BeginGroup(double /*opacity*/, const char* id, const TDW_SvgStyle* style) {
  auto open = std::make_unique<OpenGroup>();
  open->importer = this;
  open->isRoot = groups_.empty() && root_ == nullptr;
  if (open->isRoot) {
    open->group = new CDW_KoltObjectGroupFolder();
    // A root "kolt:dpi" says what its px are.
    if (parser_ != nullptr && parser_->GetRootDpi() > 0) dpi_ = parser_->GetRootDpi();
    const double perPx = kSvgImportUnitsPerInch / dpi_;
    const TDW_Matrix3x3 mapping = parser_ != nullptr ? TrueSizeMapping(*parser_) : SvgImportAffine(perPx, 0, 0, perPx, 0, 0);
    rootDeterminant_ = mapping.m[0][0] * mapping.m[1][1] - mapping.m[0][1] * mapping.m[1][0];
    rootGrowth_ = SvgImportGrowth(mapping);
    rootMapping_ = mapping;
  } else {
    open->group = new CDW_KoltObjectGroup();
  }
  open->visible = style == nullptr || style->visible;
  if (!groups_.empty() && !groups_.back()->visible) open->visible = false;
  open->name = CDW_String(id != nullptr ? id : "");
  states_.push_back(states_.empty() ? TDW_SvgImportState() : states_.back());
  groups_.push_back(std::move(open));
}

void CDW_KoltObjectImporterSvg::PopMatrix(TDW_Matrix3x3& out) {
  if (matrices_.empty()) {
    out = TDW_Matrix3x3();
    return;
  }
  out = matrices_.back();
  matrices_.pop_back();
}

void CDW_KoltObjectImporterSvg::EndGroup(double /*opacity*/) {
  if (shape_ != nullptr) EndElement();
  if (groups_.empty()) return;
  if (states_.size() > 1) states_.pop_back();
  TDW_Matrix3x3 m;
  PopMatrix(m);
  std::unique_ptr<OpenGroup> open = std::move(groups_.back());
  groups_.pop_back();
  OpenGroup* parent = groups_.empty() ? nullptr : groups_.back().get();

  if (open->children.empty()) return;  // an empty group is dropped (deleted with `open`)
  // Only the stored matrices take the group's transform here; the points, bounds and image
  // placements of the whole tree are set once, by the root's mapping in FinishImport. Applying
  // the transform to every descendant at every level cost depth times size.
  if (open->children.size() == 1 && parent != nullptr) {
    CDW_KoltObject* child = open->children.front();
    open->children.clear();
    if (open->name.GetLength() > 0) child->SetName(open->name);
    child->ComposeStoredMatrix(m);
    SetVisibleDeep(child, parent->visible);
    parent->children.push_back(child);
    return;
  }
  CDW_KoltObject* group = open->group;
  open->group = nullptr;
  group->SetName(open->name);
  // Taken while the group is still empty, the matrix costs nothing to apply. The root folder
  // stores nothing of its own: its matrix goes to its children, once.
  const bool identity = m.IsIdentity();
  if (!identity && !open->isRoot) group->ApplyMatrixToPaths(m, kSvgImportBuildFlags);
  pending_[group].children = std::move(open->children);
  open->children.clear();
  if (parent != nullptr) {
    if (!open->visible) SetVisibleDeep(group, false);
    parent->children.push_back(group);
  } else {
    // The tree is complete: its containers take their children, from the top.
    AdoptPending(group);
    // Placed with the root's mapping, in the same pass.
    if (open->isRoot) rootMatrix_ = m;
    if (!open->visible) group->SetVisible(false);
    if (root_ != nullptr) {
      root_->DeleteSelf();
      predicted_ = false;
    }
    root_ = group;
  }
}

void CDW_KoltObjectImporterSvg::BeginElement(const char* id, const TDW_SvgStyle* style) {
  if (shape_ != nullptr) shape_->DeleteSelf();
  auto* shape = new CDW_KoltObjectShape();
  shape_ = shape;
  pathOpen_ = false;
  movePending_ = false;
  shapeIsRegMarks_ = false;
  const bool groupVisible = groups_.empty() || groups_.back()->visible;
  if ((style != nullptr && !style->visible) || !groupVisible) shape->SetVisible(false);
  states_.push_back(states_.empty() ? TDW_SvgImportState() : states_.back());
  if (id == nullptr) return;

  std::string name = id;
  static const char* const kMarkers[] = {".SCORE", ".DRAW", ".P2CP", ".P2CC", ".PERF", ".REGMARKS"};
  for (const char* marker : kMarkers) {
    const std::size_t at = name.find(marker);
    if (at == std::string::npos) continue;
    const std::string rest = name.substr(at + std::strlen(marker));
    if (std::strcmp(marker, ".REGMARKS") == 0) {
      shapeIsRegMarks_ = true;
      break;
    }
    name.erase(at);
    if (std::strcmp(marker, ".DRAW") == 0) {
      shape->SetCutDrawType(kCutDrawDraw);
    } else if (std::strcmp(marker, ".P2CP") == 0) {
      shape->SetCutDrawType(kCutDrawPrintCutPrint);
    } else if (std::strcmp(marker, ".P2CC") == 0) {
      shape->SetCutDrawType(kCutDrawPrintCutCut);
    } else {
      double lengths[2] = {4, 4};
      if (std::strcmp(marker, ".PERF") == 0) SvgImportPerforation(rest, lengths[0], lengths[1]);
      if (const TDW_DashStyle* dash = SvgImportDashStyle(lengths, 2, false)) shape->SetCustomStroke(dash, true);
    }
    break;
  }
  shape->SetName(CDW_String(name.c_str()));
}

void CDW_KoltObjectImporterSvg::EndElement() {
  TDW_Matrix3x3 m;
  PopMatrix(m);
  CDW_KoltObjectShape* shape = shape_;
  shape_ = nullptr;
  if (shape != nullptr) FinishShape(shape, m);
  // The element's own state goes only after its paint was taken.
  if (states_.size() > 1) states_.pop_back();
}

void CDW_KoltObjectImporterSvg::FinishShape(CDW_KoltObjectShape* shape, const TDW_Matrix3x3& m) {
  CDW_KoltPathList* list = shape->GetPathList();
  // The last subpath closes at the end of the element as the earlier ones do at the next move to:
  // when its ends meet.
  list->EndPath(pathOpen_ ? CDW_KoltPathList::kEndCloseIfEndsMeet : 0);
  pathOpen_ = false;
  movePending_ = false;
  bool drawn = false;
  for (const CDW_KoltPath* contour : list->paths) {
    if (SvgImportContourDraws(*contour)) drawn = true;
  }
  if (!drawn || groups_.empty()) {
    shape->DeleteSelf();
    return;
  }
  ApplyPaint(*shape, DashScale(m));
  // Only the stored matrix takes the element's transform: the points and bounds are placed once,
  // with every matrix above them, by the root's mapping in FinishImport.
  double largest = 0;
  if (!SvgImportPlacesFinite(*list, m, largest)) {
    shape->DeleteSelf();
    return;
  }
  // Whether the points could leave the doubles once every matrix above them is applied: only
  // then must the finished tree be searched for them.
  double bound = std::max(largest, 1.0) * SvgImportGrowth(m) * rootGrowth_;
  for (const TDW_Matrix3x3& around : matrices_) bound *= SvgImportGrowth(around);
  if (!(bound < 1e300)) mayOverflow_ = true;
  if (predicted_) PredictBounds(*list, m);
  shape->ComposeStoredMatrix(m);
  if (shapeIsRegMarks_) regMarksInTree_ = shape;
  groups_.back()->children.push_back(shape);
}

// Where the ended element's points land once placed: its contours' exact bounds through every
// matrix above them, while those only scale and move (then the bounds map exactly). The drawing's
// bounds then need no pass over the placed points.
void CDW_KoltObjectImporterSvg::PredictBounds(const CDW_KoltPathList& list, const TDW_Matrix3x3& m) {
  TDW_Matrix3x3 c = m;
  for (auto it = matrices_.rbegin(); it != matrices_.rend(); ++it) TDW_Matrix3x3::Multiply(c, *it, c);
  TDW_Matrix3x3::Multiply(c, rootMapping_, c);
  const double a = c.m[0][0], d = c.m[1][1], e = c.m[2][0], f = c.m[2][1];
  bool usable = c.m[0][1] == 0 && c.m[1][0] == 0 && !list.paths.empty();
  for (const CDW_KoltPath* contour : list.paths) {
    if (!usable) break;
    if (contour->AnchorCount() == 0) {
      usable = false;
      break;
    }
    const double* box = contour->curveBounds;
    const double x0 = a * box[0] + e, x1 = a * box[2] + e, y0 = d * box[1] + f, y1 = d * box[3] + f;
    const double placed[4] = {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    if (!anyPredicted_) {
      std::copy(placed, placed + 4, predictedBox_);
      anyPredicted_ = true;
    } else {
      predictedBox_[0] = std::min(predictedBox_[0], placed[0]);
      predictedBox_[1] = std::min(predictedBox_[1], placed[1]);
      predictedBox_[2] = std::max(predictedBox_[2], placed[2]);
      predictedBox_[3] = std::max(predictedBox_[3], placed[3]);
    }
  }
  if (!usable) predicted_ = false;
}

// Document units per user unit of the ended element: its own matrix, those of the groups around
// it and the root's mapping (the mean of a non-uniform scale).
double CDW_KoltObjectImporterSvg::DashScale(const TDW_Matrix3x3& m) const {
  auto det = [](const TDW_Matrix3x3& a) { return a.m[0][0] * a.m[1][1] - a.m[0][1] * a.m[1][0]; };
  double product = det(m) * rootDeterminant_;
  for (const TDW_Matrix3x3& around : matrices_) product *= det(around);
  const double scale = std::sqrt(std::abs(product));
  return std::isfinite(scale) ? scale : 0.0;
}

void CDW_KoltObjectImporterSvg::ApplyPaint(CDW_KoltObjectShape& shape, double dashScale) const {
  if (clipContent_ > 0) {
    // Clip outlines come in as unpainted shapes.
    shape.SetFillType(kFillNone);
    shape.SetStrokeType(kStrokeNone);
    return;
  }
  const TDW_SvgImportState& state = states_.back();
  const bool needsBox = SvgImportPaintNeedsBox(state.fill) || SvgImportPaintNeedsBox(state.stroke);
  const bool flat = needsBox && SvgImportIsFlat(*shape.GetPathList());
  const bool fillUnpainted = flat && SvgImportPaintNeedsBox(state.fill);
  const bool strokeUnpainted = flat && SvgImportPaintNeedsBox(state.stroke);
  switch (fillUnpainted ? SvgPaintType::None : state.fill.type) {
    case SvgPaintType::Gradient: {
      CDW_KoltGradient* gradient =
          state.fill.gradient != nullptr ? dwsvgparser::MakeKoltGradient(*state.fill.gradient) : nullptr;
      if (gradient != nullptr && shape.SetGradient(gradient, nullptr)) {
        shape.SetFillType(kFillGradient);
      } else {
        shape.SetFillColor(0xFFFFFFFFu);
        shape.SetFillType(kFillColor);
      }
      delete gradient;
      break;
    }
    case SvgPaintType::Color:
      shape.SetFillColor(SvgImportColor(state.fill.color));
      shape.SetFillType(kFillColor);
      shape.SetFillAlpha(std::clamp(state.fillOpacity, 0.0, 1.0));
      break;
    case SvgPaintType::Pattern:
      shape.SetFillColor(0xFFFFFFFFu);
      shape.SetFillType(kFillColor);
      break;
    default:
      shape.SetFillType(kFillNone);
      shape.SetFillColor(0xFFFFFFFFu);
      break;
  }
  if (strokeUnpainted) {
    shape.SetStrokeColor(0xFFFFFFFFu);
    shape.SetStrokeType(kStrokeNone);
  } else if (state.stroke.type == SvgPaintType::Color) {
    shape.SetStrokeColor(SvgImportColor(state.stroke.color));
    shape.SetStrokeType(kStrokeColor);
  } else if (state.stroke.type == SvgPaintType::Gradient || state.stroke.type == SvgPaintType::Pattern) {
    shape.SetStrokeColor(0xFFFFFFFFu);
    shape.SetStrokeType(kStrokeColor);
  } else {
    shape.SetStrokeColor(0xFFFFFFFFu);
    shape.SetStrokeType(kStrokeNone);
  }
  if (!state.dashLengths.empty() && !shape.HasCustomStroke() && dashScale > 0) {
    // The dashes and their offset take the scale of the geometry they dash.
    std::vector<double> lengths(state.dashLengths);
    for (double& length : lengths) length *= dashScale;
    if (const TDW_DashStyle* dash = SvgImportDashStyle(lengths.data(), static_cast<int>(lengths.size()), true,
                                                       state.dashOffset * dashScale)) {
      shape.SetCustomStroke(dash, true);
    }
  }
}

// ---- Path operations (user units) ---------------------------------------------------------------

// A move only ends the contour before it; the next contour starts with its first segment. A move
// that no segment follows (cairo writes one after every close) draws nothing in SVG and would
// otherwise stay as a one-point contour, a plunge for a cutter.
void CDW_KoltObjectImporterSvg::MoveTo(double x, double y) {
  if (shape_ == nullptr) return;
  if (pathOpen_) shape_->GetPathList()->EndPath(CDW_KoltPathList::kEndCloseIfEndsMeet);
  pathOpen_ = false;
  movePending_ = true;
  startX_ = curX_ = x;
  startY_ = curY_ = y;
}

// A segment after a move starts at the moved-to point, after a close path at the closed contour's
// start (as SVG has it); both are the current point.
void CDW_KoltObjectImporterSvg::EnsureContour() {
  if (pathOpen_) return;
  shape_->GetPathList()->MoveTo(curX_, curY_, CDW_KoltPathList::kEndCloseIfEndsMeet);
  pathOpen_ = true;
  movePending_ = false;
  startX_ = curX_;
  startY_ = curY_;
}

void CDW_KoltObjectImporterSvg::LineTo(double x, double y) {
  if (shape_ == nullptr) return;
  EnsureContour();
  shape_->GetPathList()->LineTo(x, y);
  curX_ = x, curY_ = y;
}

void CDW_KoltObjectImporterSvg::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (shape_ == nullptr) return;
  EnsureContour();
  shape_->GetPathList()->CurveTo(x1, y1, x2, y2, x3, y3);
  curX_ = x3, curY_ = y3;
}

void CDW_KoltObjectImporterSvg::QuadraticCurveTo(double x1, double y1, double x2, double y2) {
  if (shape_ == nullptr) return;
  EnsureContour();
  CurveTo(curX_ + 2.0 / 3.0 * (x1 - curX_), curY_ + 2.0 / 3.0 * (y1 - curY_), x2 + 2.0 / 3.0 * (x1 - x2),
          y2 + 2.0 / 3.0 * (y1 - y2), x2, y2);
}

void CDW_KoltObjectImporterSvg::ArcTo(double rx, double ry, double rotation, int largeArc, int sweep, double x,
                                      double y) {
  if (shape_ == nullptr) return;
  // An arc back to its own start is left out (SVG), so it starts no contour.
  std::vector<dwsvgparser::TDW_SvgCubic> curves;
  switch (dwsvgparser::ArcToCurves(curX_, curY_, rx, ry, rotation, largeArc, sweep, x, y, curves)) {
    case dwsvgparser::SvgArcShape::Line:
      LineTo(x, y);
      break;
    case dwsvgparser::SvgArcShape::Curves:
      for (const dwsvgparser::TDW_SvgCubic& c : curves) CurveTo(c.x1, c.y1, c.x2, c.y2, c.x, c.y);
      break;
    default:
      break;
  }
}

void CDW_KoltObjectImporterSvg::ClosePath() {
  // A close right after a close has no subpath to end.
  if (shape_ == nullptr || (!pathOpen_ && !movePending_)) return;
  // A move closed at once is a subpath of no length, which round and square caps still draw.
  EnsureContour();
  shape_->GetPathList()->EndPath(CDW_KoltPathList::kEndClose);
  pathOpen_ = false;
  movePending_ = false;
  curX_ = startX_, curY_ = startY_;
}

// ---- Basic shapes ---------------------------------------------------------------------------------

// Lengths with units keep their CSS ratio to plain numbers (96 user units to the inch) whatever
// the SVG DPI: that only sizes the drawing as a whole (TrueSizeMapping).
using dwsvgparser::SvgUserUnits;

void CDW_KoltObjectImporterSvg::RenderLine(const TDW_SvgLength& x1, const TDW_SvgLength& y1,
                                           const TDW_SvgLength& x2, const TDW_SvgLength& y2) {
  if (shape_ == nullptr) return;
  MoveTo(SvgUserUnits(x1), SvgUserUnits(y1));
  LineTo(SvgUserUnits(x2), SvgUserUnits(y2));
}

void CDW_KoltObjectImporterSvg::RenderEllipse(const TDW_SvgLength& cxl, const TDW_SvgLength& cyl,
                                              const TDW_SvgLength& rxl, const TDW_SvgLength& ryl) {
  if (shape_ == nullptr) return;
  const double cx = SvgUserUnits(cxl), cy = SvgUserUnits(cyl), rx = SvgUserUnits(rxl), ry = SvgUserUnits(ryl);
  const double k = kSvgImportKappa * rx, m = kSvgImportKappa * ry;
  MoveTo(cx - rx, cy);
  CurveTo(cx - rx, cy - m, cx - k, cy - ry, cx, cy - ry);
  CurveTo(cx + k, cy - ry, cx + rx, cy - m, cx + rx, cy);
  CurveTo(cx + rx, cy + m, cx + k, cy + ry, cx, cy + ry);
  CurveTo(cx - k, cy + ry, cx - rx, cy + m, cx - rx, cy);
  ClosePath();
}

void CDW_KoltObjectImporterSvg::RenderRect(const TDW_SvgLength& xl, const TDW_SvgLength& yl,
                                           const TDW_SvgLength& wl, const TDW_SvgLength& hl,
                                           const TDW_SvgLength& rxl, const TDW_SvgLength& ryl) {
  if (shape_ == nullptr) return;
  double w = SvgUserUnits(wl), h = SvgUserUnits(hl);
  if (wl.unit == SvgLengthUnit::Percent && hasViewBox_) {
    w = w / 100.0 * rootBoxWidth_;
    h = h / 100.0 * rootBoxHeight_;
  }
  if (!(w > 0) || !(h > 0)) return;  // SVG draws nothing for an empty or negative size
  const double x = SvgUserUnits(xl), y = SvgUserUnits(yl);
  double rx = std::clamp(SvgUserUnits(rxl), 0.0, w / 2), ry = std::clamp(SvgUserUnits(ryl), 0.0, h / 2);
  if (rx == 0 || ry == 0) {
    MoveTo(x, y);
    LineTo(x + w, y);
    LineTo(x + w, y + h);
    LineTo(x, y + h);
    ClosePath();
    return;
  }
  // Rounded corners: a quarter ellipse of radii rx, ry at each corner, clockwise from the top left.
  const double k = kSvgImportKappa * rx, m = kSvgImportKappa * ry;
  const double r = x + w, b = y + h;
  MoveTo(x + rx, y);
  LineTo(r - rx, y);
  CurveTo(r - rx + k, y, r, y + ry - m, r, y + ry);
  LineTo(r, b - ry);
  CurveTo(r, b - ry + m, r - rx + k, b, r - rx, b);
  LineTo(x + rx, b);
  CurveTo(x + rx - k, b, x, b - ry + m, x, b - ry);
  LineTo(x, y + ry);
  CurveTo(x, y + ry - m, x + rx - k, y, x + rx, y);
  ClosePath();
}

void CDW_KoltObjectImporterSvg::RenderImage(const std::uint8_t* pixels, unsigned pixelWidth, unsigned pixelHeight,
                                            const TDW_SvgLength& xl, const TDW_SvgLength& yl,
                                            const TDW_SvgLength& wl, const TDW_SvgLength& hl) {
  if (pixels == nullptr || pixelWidth == 0 || pixelHeight == 0 || groups_.empty() || clipContent_ > 0) return;
  const double w = SvgUserUnits(wl), h = SvgUserUnits(hl);
  if (!(w > 0) || !(h > 0)) return;
  CDW_Image picture;
  if (!picture.Create(static_cast<int>(pixelWidth), static_cast<int>(pixelHeight), 32,
                      const_cast<unsigned char*>(pixels), true)) {
    return;
  }
  auto* image = new CDW_KoltObjectImage();
  image->SetImage(picture, CDW_KoltObjectImage::kSetImageStore);
  const TDW_ObjectRect& bounds = image->GetBounds();
  const double bw = bounds.right - bounds.left, bh = bounds.bottom - bounds.top;
  if (!(bw > 0) || !(bh > 0)) {
    image->DeleteSelf();
    return;
  }
  // The picture's rectangle onto (x, y, w, h), then the element's own transform.
  const double fx = w / bw, fy = h / bh;
  TDW_Matrix3x3 place =
      SvgImportAffine(fx, 0, 0, fy, SvgUserUnits(xl) - bounds.left * fx, SvgUserUnits(yl) - bounds.top * fy);
  if (!matrices_.empty()) TDW_Matrix3x3::Multiply(place, matrices_.back(), place);
  image->ApplyMatrixToPaths(place, kSvgImportBuildFlags);
  if (!groups_.back()->visible) image->SetVisible(false);
  if (!SvgImportAllFinite(*image)) {
    image->DeleteSelf();
    return;
  }
  mayOverflow_ = true;  // its placement is not bounded above
  predicted_ = false;
  groups_.back()->children.push_back(image);
}

void CDW_KoltObjectImporterSvg::BeginClipPathContent() { ++clipContent_; }

void CDW_KoltObjectImporterSvg::EndClipPathContent() {
  if (clipContent_ > 0) --clipContent_;
}

// ---- Style state ------------------------------------------------------------------------------

void CDW_KoltObjectImporterSvg::SetFillOpacity(double value) { states_.back().fillOpacity = value; }
void CDW_KoltObjectImporterSvg::SetFillPaint(const TDW_SvgPaint& paint) { states_.back().fill = paint; }
void CDW_KoltObjectImporterSvg::SetStrokeOpacity(double value) { states_.back().strokeOpacity = value; }
void CDW_KoltObjectImporterSvg::SetStrokePaint(const TDW_SvgPaint& paint) { states_.back().stroke = paint; }
void CDW_KoltObjectImporterSvg::SetStrokeWidth(const TDW_SvgLength& width) { states_.back().strokeWidth = width; }

void CDW_KoltObjectImporterSvg::SetStrokeDashArray(const double* values, int count) {
  std::vector<double>& lengths = states_.back().dashLengths;
  lengths.clear();
  if (values != nullptr && count > 0) lengths.assign(values, values + count);
}

void CDW_KoltObjectImporterSvg::SetStrokeDashOffset(const TDW_SvgLength& offset) {
  const double value = dwsvgparser::SvgUserUnits(offset);
  states_.back().dashOffset = std::isfinite(value) ? value : 0.0;
}

void CDW_KoltObjectImporterSvg::Transform(double a, double b, double c, double d, double e, double f) {
  matrices_.push_back(SvgImportAffine(a, b, c, d, e, f));
}

void CDW_KoltObjectImporterSvg::ApplyViewBox(double width, double height) {
  // Only the root's view box counts (the call made while the root is the only open group).
  if (groups_.size() != 1 || !groups_.front()->isRoot) return;
  hasViewBox_ = true;
  rootBoxWidth_ = width;
  rootBoxHeight_ = height;
}

// ---- Finishing ------------------------------------------------------------------------------------

TDW_Matrix3x3 CDW_KoltObjectImporterSvg::TrueSizeMapping(const dwsvgparser::CDW_SvgParser& parser) const {
  const double R = kSvgImportUnitsPerInch, D = dpi_;
  TDW_SvgLength width, height;
  parser.GetRootSize(width, height);
  dwsvgparser::TDW_SvgViewBox box;
  const bool hasBox = parser.GetRootViewBox(box) && box.IsPresent() && box.width > 0 && box.height > 0;
  if (!hasBox) return SvgImportAffine(R / D, 0, 0, R / D, 0, 0);
  // The viewport in document units; % or an unknown unit: 1 px per view box unit.
  auto viewport = [&](const TDW_SvgLength& length, double boxSize) {
    const double v = length.value;
    switch (length.unit) {
      case SvgLengthUnit::Mm:
        return v * R / 25.4;
      case SvgLengthUnit::Cm:
        return v * R / 2.54;
      case SvgLengthUnit::In:
        return v * R;
      case SvgLengthUnit::Pt:
        return v * R / 72.0;
      case SvgLengthUnit::Pc:
        return v * R / 6.0;
      case SvgLengthUnit::Px:
        return v * R / D;
      default:
        return boxSize * R / D;
    }
  };
  const double W = viewport(width, box.width), H = viewport(height, box.height);
  double sx = W / box.width, sy = H / box.height;
  if (!(sx > 0) || !(sy > 0)) sx = sy = R / D;
  if (parser.GetRootAspectNone()) return SvgImportAffine(sx, 0, 0, sy, -box.x * sx, -box.y * sy);
  const bool slice = (box.aspect & 0x20) != 0;
  const double s = slice ? std::max(sx, sy) : std::min(sx, sy);
  const int align = box.Alignment();
  const double ax = align >= 2 ? ((align - 2) % 3) * 0.5 : 0.5;
  const double ay = align >= 2 ? ((align - 2) / 3) * 0.5 : 0.5;
  return SvgImportAffine(s, 0, 0, s, (W - box.width * s) * ax - box.x * s, (H - box.height * s) * ay - box.y * s);
}

CDW_KoltObject* CDW_KoltObjectImporterSvg::FinishImport(dwsvgparser::CDW_SvgParser& parser, std::uint32_t flags) {
  // Anything still open (a walk that stopped early) is dropped, and with it what the walk saw.
  if (!groups_.empty()) predicted_ = false;
  groups_.clear();
  if (shape_ != nullptr) shape_->DeleteSelf();
  shape_ = nullptr;
  CDW_KoltObject* root = root_;
  root_ = nullptr;
  if (root == nullptr) return nullptr;
  if (root->GetChildCount() == 0) {
    root->DeleteSelf();
    return nullptr;
  }
  TDW_Matrix3x3 mapping;
  TDW_Matrix3x3::Multiply(rootMatrix_, TrueSizeMapping(parser), mapping);
  rootMatrix_ = TDW_Matrix3x3();
  const bool regMarksInTree = regMarksInTree_ != nullptr && IsInTree(root, regMarksInTree_);
  const int kept = root->GetChildCount() - (regMarksInTree && regMarksInTree_->GetParent() == root ? 1 : 0);
  const bool keepPosition = (flags & kKeepPosition) != 0;
  const bool known = predicted_ && anyPredicted_;
  if (!mayOverflow_ && kept == 1 && (keepPosition || known)) {
    // The one child leaves the root below with the root's matrix baked in: its points are placed
    // once, already at the origin when the drawing's bounds were known from the walk.
    if (!keepPosition) {
      TDW_Matrix3x3::Multiply(mapping, SvgImportAffine(1, 0, 0, 1, -predictedBox_[0], -predictedBox_[1]), mapping);
    }
    root->ComposeStoredMatrix(mapping);
  } else if (!mayOverflow_ && !keepPosition && known) {
    TDW_Matrix3x3::Multiply(mapping, SvgImportAffine(1, 0, 0, 1, -predictedBox_[0], -predictedBox_[1]), mapping);
    root->ApplyMatrixToPaths(mapping, kSvgImportBuildFlags);
    root->RecomputeBounds(false);
  } else {
    root->ApplyMatrixToPaths(mapping, kSvgImportBuildFlags);
    root->RecomputeBounds(false);
    if (mayOverflow_ && SvgImportDropNonFinite(*root)) {
      root->DeleteSelf();
      return nullptr;
    }
    if (!keepPosition) ShiftToOrigin(*root, regMarksInTree);
  }
  if (regMarksInTree) {
    // Kept apart from the result, in the result's units.
    regMarksInTree_->RemoveFromParent();
    regMarks_ = regMarksInTree_;
    root->RecomputeBounds(false);
  }
  regMarksInTree_ = nullptr;
  if (root->GetChildCount() == 0) {
    root->DeleteSelf();
    return nullptr;
  }
  if (root->GetChildCount() == 1) {
    CDW_KoltObject* child = root->ChildAt(0);
    child->SetName(root->GetName());
    root->RemoveChild(child, false, nullptr);
    root->DeleteSelf();
    return child;
  }
  return root;
}

// Moves the placed tree so that the left and top of its bounds become 0.
void CDW_KoltObjectImporterSvg::ShiftToOrigin(CDW_KoltObject& root, bool regMarksInTree) const {
  const TDW_ObjectRect bounds = root.GetBounds();
  const TDW_Matrix3x3 shift = SvgImportAffine(1, 0, 0, 1, -bounds.left, -bounds.top);
  const int kept = root.GetChildCount() - (regMarksInTree && regMarksInTree_->GetParent() == &root ? 1 : 0);
  if (kept == 1) {
    // The one child leaves the root below with the root's matrix baked in: that places its
    // points once for both steps.
    root.ComposeStoredMatrix(shift);
  } else {
    root.ApplyMatrixToPaths(shift, kSvgImportBuildFlags);
    root.RecomputeBounds(false);
  }
}

// Compares pointers only: object may have been deleted with a dropped branch.
bool CDW_KoltObjectImporterSvg::IsInTree(const CDW_KoltObject* root, const CDW_KoltObject* object) {
  std::vector<const CDW_KoltObject*> pending{root};
  while (!pending.empty()) {
    const CDW_KoltObject* at = pending.back();
    pending.pop_back();
    if (at == object) return true;
    for (const CDW_KoltObject* child : at->GetChildren()) pending.push_back(child);
  }
  return false;
}
