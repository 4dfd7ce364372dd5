#include "formats/svg/TDW_SvgRenderEngine.h"

#include <malloc.h>

#include <string_view>

#include "formats/svg/TDW_SvgDocument.h"

namespace dwsvgparser {

namespace {

bool SvgWalkIsGroupKind(SvgElementKind kind) {
  return kind == kSvgKindSvg || kind == kSvgKindGroup || kind == kSvgKindUse;
}

// Drawn leaves that nothing refers to once reported: no paint or clip path names them, and the
// copies of `use` were made before the walk. Pictures stay (the client may keep their pixels).
bool SvgWalkIsConsumedKind(SvgElementKind kind) {
  switch (kind) {
    case kSvgKindPath:
    case kSvgKindCircle:
    case kSvgKindEllipse:
    case kSvgKindLine:
    case kSvgKindRect:
    case kSvgKindText:
      return true;
    default:
      return false;
  }
}

class SvgRenderWalk {
 public:
  SvgRenderWalk(const TDW_SvgRenderEngine& engine, const char* baseFolder)
      : e_(engine), baseFolder_(baseFolder != nullptr ? baseFolder : "") {}

  // outer: a transform applied after the element's own (clip path content reported outside the
  // element it clips), or null.
  SvgStatus Render(TDW_SvgElement& element, int depth, const double* outer) {
    if (depth > kMaxRenderDepth || reported_ >= kMaxRenderedElements) return InvalidValue;
    if (e_.cancel != nullptr && e_.cancel->load(std::memory_order_relaxed)) return InvalidCall;
    const TDW_SvgStyle& style = element.style;
    if (!style.display) return InvalidValue;
    if (element.kind == kSvgKindDefs || element.kind == kSvgKindClipPath) return Success;
    ++reported_;

    double m[6];
    for (int i = 0; i < 6; ++i) m[i] = element.transform[i];
    const bool group = SvgWalkIsGroupKind(element.kind);
    // Clip paths are not followed inside clip path content (a clip path clipping its own content
    // would never end).
    TDW_SvgElement* clip = clipDepth_ == 0 ? style.clip_path : nullptr;
    const char* id = element.IdText();
    void* c = e_.context;

    if (clip != nullptr && e_.beginClip) e_.beginClip(c, id);
    if (group) {
      if (e_.beginGroup) e_.beginGroup(c, style.opacity, id, &style);
      if (element.kind == kSvgKindSvg && e_.setViewportDimension) {
        e_.setViewportDimension(c, &element.width, &element.height);
      }
      if ((element.kind == kSvgKindSvg || element.kind == kSvgKindGroup) && element.viewBox.IsPresent() &&
          e_.applyViewBox) {
        const TDW_SvgViewBox& box = element.viewBox;
        e_.applyViewBox(c, box.x, box.y, box.width, box.height, box.aspect, &element.width, &element.height);
      }
      // x and y place an inner svg or a use; on the outermost svg they mean nothing.
      if ((element.kind == kSvgKindSvg && element.parent != nullptr) || element.kind == kSvgKindUse) {
        const double x = SvgUserUnits(element.x);
        const double y = SvgUserUnits(element.y);
        m[4] = x * m[0] + y * m[2] + m[4];
        m[5] = x * m[1] + y * m[3] + m[5];
      }
      if (outer != nullptr) Compose(m, outer);
      if (e_.transform) e_.transform(c, m[0], m[1], m[2], m[3], m[4], m[5]);
      EmitStyle(style);
      // Inside the group, so that the group's transform reaches the clip outline too.
      if (clip != nullptr) EmitClipContent(*clip, depth, nullptr);
    } else {
      if (outer != nullptr) Compose(m, outer);
      // The clip outline is complete before the element begins; it is placed by the element's
      // transform. The element's own style then follows its begin call, so it stays with it.
      if (clip != nullptr) EmitClipContent(*clip, depth, m);
      if (e_.beginElement) e_.beginElement(c, id, &style);
      if (e_.transform) e_.transform(c, m[0], m[1], m[2], m[3], m[4], m[5]);
      EmitStyle(style);
    }

    const SvgStatus status = Content(element, depth);

    if (group) {
      if (e_.endGroup) e_.endGroup(c, style.opacity);
    } else {
      if (e_.endElement) e_.endElement(c);
    }
    if (clip != nullptr && e_.endClip) e_.endClip(c);
    return status;
  }

 private:
  // m becomes outer after m: points go through m first.
  static void Compose(double m[6], const double outer[6]) {
    const double a = m[0] * outer[0] + m[1] * outer[2];
    const double b = m[0] * outer[1] + m[1] * outer[3];
    const double cc = m[2] * outer[0] + m[3] * outer[2];
    const double d = m[2] * outer[1] + m[3] * outer[3];
    const double ee = m[4] * outer[0] + m[5] * outer[2] + outer[4];
    const double f = m[4] * outer[1] + m[5] * outer[3] + outer[5];
    m[0] = a, m[1] = b, m[2] = cc, m[3] = d, m[4] = ee, m[5] = f;
  }

  void EmitClipContent(TDW_SvgElement& clip, int depth, const double* outer) {
    void* c = e_.context;
    if (e_.beginClipPathContent) e_.beginClipPathContent(c, clip.IdText());
    if (clip.style.display) {
      ++clipDepth_;
      for (auto& child : clip.children) Render(*child, depth + 1, outer);
      --clipDepth_;
    }
    if (e_.endClipPathContent) e_.endClipPathContent(c);
  }

  void EmitStyle(const TDW_SvgStyle& s) {
    void* c = e_.context;
    using P = SvgStyleProperty;
    if (s.IsSet(P::Color) && e_.setColor) e_.setColor(c, &s.color);
    if (s.IsSet(P::FillOpacity) && e_.setFillOpacity) e_.setFillOpacity(c, s.fill_opacity);
    if (s.IsSet(P::Fill) && e_.setFillPaint) e_.setFillPaint(c, &s.fill);
    if (s.IsSet(P::FillRule) && e_.setFillRule) e_.setFillRule(c, s.fill_rule);
    if (s.IsSet(P::FontFamily) && e_.setFontFamily) e_.setFontFamily(c, s.font_family.c_str());
    if (s.IsSet(P::FontSize) && e_.setFontSize) e_.setFontSize(c, s.font_size.value);
    if (s.IsSet(P::FontStyle) && e_.setFontStyle) e_.setFontStyle(c, s.font_style);
    if (s.IsSet(P::FontWeight) && e_.setFontWeight) e_.setFontWeight(c, s.font_weight);
    if (s.IsSet(P::Opacity) && e_.setOpacity) e_.setOpacity(c, s.opacity);
    if (s.IsSet(P::StrokeDashArray) && e_.setStrokeDashArray) {
      e_.setStrokeDashArray(c, s.dash_array.data(), static_cast<int>(s.dash_array.size()));
    }
    if (s.IsSet(P::StrokeDashOffset) && e_.setStrokeDashOffset) e_.setStrokeDashOffset(c, &s.dash_offset);
    if (s.IsSet(P::StrokeLineCap) && e_.setStrokeLineCap) e_.setStrokeLineCap(c, s.line_cap);
    if (s.IsSet(P::StrokeLineJoin) && e_.setStrokeLineJoin) e_.setStrokeLineJoin(c, s.line_join);
    if (s.IsSet(P::StrokeMiterLimit) && e_.setStrokeMiterLimit) e_.setStrokeMiterLimit(c, s.miter_limit);
    if (s.IsSet(P::StrokeOpacity) && e_.setStrokeOpacity) e_.setStrokeOpacity(c, s.stroke_opacity);
    if (s.IsSet(P::Stroke) && e_.setStrokePaint) e_.setStrokePaint(c, &s.stroke);
    if (s.IsSet(P::StrokeWidth) && e_.setStrokeWidth) e_.setStrokeWidth(c, &s.stroke_width);
    if (e_.setVisibility) e_.setVisibility(c, s.visible ? 1 : 0);
    if (s.IsSet(P::TextAnchor) && e_.setTextAnchor) e_.setTextAnchor(c, s.text_anchor);
  }

  SvgStatus Content(TDW_SvgElement& element, int depth) {
    void* c = e_.context;
    const bool group = SvgWalkIsGroupKind(element.kind);
    if (!group && !element.style.visible) return InvalidValue;
    switch (element.kind) {
      case kSvgKindSvg:
      case kSvgKindGroup:
      case kSvgKindUse: {
        SvgStatus result = Success;
        for (auto& child : element.children) {
          if (child == nullptr) continue;
          const SvgStatus status = Render(*child, depth + 1, nullptr);
          if (result == Success && status != Success) result = status;
          // A drawn leaf is freed as soon as it is reported, so that the tree and its path data
          // shrink while the client's objects grow. Clip path content is reported once per use
          // and stays.
          if (clipDepth_ == 0 && SvgWalkIsConsumedKind(child->kind)) Release(child);
        }
        return result;
      }
      case kSvgKindPath:
        return element.path ? RenderPathData(*element.path, e_) : Success;
      case kSvgKindCircle:
        if (element.rx.value != 0 && e_.renderEllipse) {
          e_.renderEllipse(c, &element.cx, &element.cy, &element.rx, &element.rx);
        }
        return Success;
      case kSvgKindEllipse:
        if (element.rx.value != 0 && element.ry.value != 0 && e_.renderEllipse) {
          e_.renderEllipse(c, &element.cx, &element.cy, &element.rx, &element.ry);
        }
        return Success;
      case kSvgKindLine:
        if (e_.renderLine) e_.renderLine(c, &element.x1, &element.y1, &element.x2, &element.y2);
        return Success;
      case kSvgKindRect:
        if (e_.renderRect) {
          e_.renderRect(c, &element.x, &element.y, &element.width, &element.height, &element.rx, &element.ry);
        }
        return Success;
      case kSvgKindText:
        if (e_.renderText) e_.renderText(c, &element.x, &element.y, element.text.c_str());
        return Success;
      case kSvgKindImage: {
        TDW_SvgImage* image = element.image.get();
        if (image == nullptr || image->width.value == 0 || image->height.value == 0) return Success;
        const SvgStatus status = LoadImage(*image, baseFolder_);
        if (status != Success) return status;
        if (e_.renderImage) {
          e_.renderImage(c, image->pixels.get(), image->pixel_width, image->pixel_height, &image->x, &image->y,
                         &image->width, &image->height);
        }
        return Success;
      }
      default:
        return Success;
    }
  }

  void Release(std::unique_ptr<TDW_SvgElement>& element) {
    if (element->hasId && element->document != nullptr) {
      auto found = element->document->ids.find(element->id);
      if (found != element->document->ids.end() && found->second == element.get()) {
        element->document->ids.erase(found);
      }
    }
    element.reset();
    // The freed records lie between the client's objects; given back now and then, their pages
    // do not add to the import's peak.
    if (++released_ % 2048 == 0) malloc_trim(0);
  }

  const TDW_SvgRenderEngine& e_;
  std::string_view baseFolder_;
  int clipDepth_ = 0;
  long reported_ = 0;
  long released_ = 0;
};

}  // namespace

SvgStatus RenderElement(const TDW_SvgRenderEngine& engine, TDW_SvgElement* element, const char* baseFolder) {
  if (element == nullptr) return InvalidCall;
  SvgRenderWalk walk(engine, baseFolder);
  return walk.Render(*element, 0, nullptr);
}

}  // namespace dwsvgparser
