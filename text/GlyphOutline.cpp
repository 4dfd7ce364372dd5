// Glyph outlines read with FreeType: font files, digital fonts and installed fonts alike. Every
// outline is built in outline units (96 per em) with the baseline at y 0 and y growing downwards.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <initializer_list>
#include <memory>

#include "geometry/CDW_KoltPathList.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/TDW_FontFaceCache.h"

// Records an outline walk in font units; the glyph's paths are built from the record, so that a
// face's outlines are walked once and reused at every size.
struct GlyphOutlineBuilder {
  TDW_FontUnitOutline& out;

  void Add(std::uint8_t op, std::initializer_list<FT_Vector> points) {
    out.ops.push_back(op);
    out.points.insert(out.points.end(), points);
  }
  void MoveTo(const FT_Vector& p) { Add(TDW_FontUnitOutline::kMove, {p}); }
  void LineTo(const FT_Vector& p) { Add(TDW_FontUnitOutline::kLine, {p}); }
  void ConicTo(const FT_Vector& c, const FT_Vector& p) { Add(TDW_FontUnitOutline::kConic, {c, p}); }
  void CubicTo(const FT_Vector& c1, const FT_Vector& c2, const FT_Vector& p) {
    Add(TDW_FontUnitOutline::kCubic, {c1, c2, p});
  }

  static int OnMove(const FT_Vector* to, void* user) {
    static_cast<GlyphOutlineBuilder*>(user)->MoveTo(*to);
    return 0;
  }
  static int OnLine(const FT_Vector* to, void* user) {
    static_cast<GlyphOutlineBuilder*>(user)->LineTo(*to);
    return 0;
  }
  static int OnConic(const FT_Vector* control, const FT_Vector* to, void* user) {
    static_cast<GlyphOutlineBuilder*>(user)->ConicTo(*control, *to);
    return 0;
  }
  static int OnCubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    static_cast<GlyphOutlineBuilder*>(user)->CubicTo(*c1, *c2, *to);
    return 0;
  }

  static FT_Vector Mid(const FT_Vector& a, const FT_Vector& b) {
    // Integer halves truncated toward zero, as the stroke-font rules ask.
    FT_Vector m;
    m.x = (a.x + b.x) / 2;
    m.y = (a.y + b.y) / 2;
    return m;
  }

  // The decomposition rules of FreeType without the closing segment, so that the strokes of a
  // single-line font stay open. False on an invalid cubic control sequence.
  bool WalkOpen(const FT_Outline& outline) {
    int first = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
      const int last0 = outline.contours[c];
      if (last0 < first || last0 >= outline.n_points) return false;
      int last = last0;
      const FT_Vector* pts = outline.points;
      auto tag = [&](int i) { return FT_CURVE_TAG(outline.tags[i]); };
      FT_Vector start = pts[first];
      int i = first;
      if (tag(first) == FT_CURVE_TAG_CUBIC) return false;
      if (tag(first) == FT_CURVE_TAG_CONIC) {
        if (tag(last) == FT_CURVE_TAG_ON) {
          start = pts[last];
          --last;
        } else {
          start = Mid(pts[first], pts[last]);
        }
        i = first - 1;  // the first point is a control to visit
      }
      MoveTo(start);
      while (i < last) {
        ++i;
        const int t = tag(i);
        if (t == FT_CURVE_TAG_ON) {
          LineTo(pts[i]);
        } else if (t == FT_CURVE_TAG_CONIC) {
          FT_Vector control = pts[i];
          bool closed = false;
          while (true) {
            if (i >= last) {
              ConicTo(control, start);
              closed = true;
              break;
            }
            ++i;
            if (tag(i) == FT_CURVE_TAG_ON) {
              ConicTo(control, pts[i]);
              break;
            }
            if (tag(i) != FT_CURVE_TAG_CONIC) return false;
            ConicTo(control, Mid(control, pts[i]));
            control = pts[i];
          }
          if (closed) break;
        } else {
          if (i + 1 > last || tag(i + 1) != FT_CURVE_TAG_CUBIC) return false;
          const FT_Vector c1 = pts[i], c2 = pts[i + 1];
          i += 2;
          if (i <= last) {
            CubicTo(c1, c2, pts[i]);
          } else {
            CubicTo(c1, c2, start);
            break;
          }
        }
      }
      first = last0 + 1;
    }
    return true;
  }
};

namespace {

// Loads and walks one glyph of the face (font units); the record is complete even when the walk
// fails part way, so that a replay leaves the same partial paths the walk would have.
void GlyphOutlineRead(FT_Face face, FT_UInt index, bool singleLine, TDW_FontUnitOutline& out) {
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return;
  out.loaded = true;
  FT_GlyphSlot slot = face->glyph;
  out.horiAdvance = slot->metrics.horiAdvance;
  out.horiBearingX = slot->metrics.horiBearingX;
  out.walked = true;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_contours <= 0) return;
  out.hasOutline = true;
  GlyphOutlineBuilder builder{out};
  if (!singleLine) {
    FT_Outline_Funcs funcs{};
    funcs.move_to = &GlyphOutlineBuilder::OnMove;
    funcs.line_to = &GlyphOutlineBuilder::OnLine;
    funcs.conic_to = &GlyphOutlineBuilder::OnConic;
    funcs.cubic_to = &GlyphOutlineBuilder::OnCubic;
    out.walked = FT_Outline_Decompose(&slot->outline, &funcs, &builder) == 0;
  } else {
    out.walked = builder.WalkOpen(slot->outline);
  }
}

}  // namespace

namespace {

// Builds the walk's contours into paths (scale: outline units per font unit) and adds each
// segment's end point to the sum of its kind.
void BuildUnitOutline(const TDW_FontUnitOutline& outline, double scale, CDW_KoltPathList& paths,
                      double moveSum[2], double lineSum[2], double curveSum[2], std::int32_t& pointCount) {
  auto x = [scale](const FT_Vector& v) { return scale * static_cast<double>(v.x); };
  auto y = [scale](const FT_Vector& v) { return -scale * static_cast<double>(v.y); };
  const FT_Vector* p = outline.points.data();
  for (std::uint8_t op : outline.ops) {
    switch (op) {
      case TDW_FontUnitOutline::kMove: {
        const double px = x(p[0]), py = y(p[0]);
        paths.MoveTo(px, py, CDW_KoltPathList::kEndCloseIfEndsMeet);
        moveSum[0] += px, moveSum[1] += py;
        p += 1;
        break;
      }
      case TDW_FontUnitOutline::kLine: {
        const double px = x(p[0]), py = y(p[0]);
        paths.LineTo(px, py);
        lineSum[0] += px, lineSum[1] += py;
        p += 1;
        break;
      }
      case TDW_FontUnitOutline::kConic: {
        const double px = x(p[1]), py = y(p[1]);
        paths.QuadTo(x(p[0]), y(p[0]), px, py);
        curveSum[0] += px, curveSum[1] += py;
        p += 2;
        break;
      }
      default: {
        const double px = x(p[2]), py = y(p[2]);
        paths.CurveTo(x(p[0]), y(p[0]), x(p[1]), y(p[1]), px, py);
        curveSum[0] += px, curveSum[1] += py;
        p += 3;
        break;
      }
    }
    ++pointCount;
  }
}

}  // namespace

void CDW_KoltObjectGlyph::AddUnitOutline(const TDW_FontUnitOutline& outline) {
  BuildUnitOutline(outline, emScale_, *paths_, moveSum_, lineSum_, curveSum_, pointCount_);
}

bool CDW_KoltObjectGlyph::LoadFaceOutline(void* faceHandle, void* entryHandle, bool singleLine) {
  FT_Face face = static_cast<FT_Face>(faceHandle);
  auto* entry = static_cast<TDW_FontFaceEntry*>(entryHandle);
  if (face->units_per_EM == 0) return false;
  unitsPerEm_ = face->units_per_EM;
  unitsPerEmDouble_ = face->units_per_EM;
  emScale_ = em_ / unitsPerEmDouble_;
  const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(glyphId_));
  TDW_FontUnitOutline local;
  TDW_FontUnitOutline* outline = &local;
  bool cached = false;
  if (entry != nullptr && entry->face == face) {
    const std::uint64_t key = (static_cast<std::uint64_t>(index) << 1) | (singleLine ? 1U : 0U);
    auto found = entry->unitOutlines.find(key);
    if (found == entry->unitOutlines.end()) {
      found = entry->unitOutlines.emplace(key, TDW_FontUnitOutline{}).first;
      GlyphOutlineRead(face, index, singleLine, found->second);
    }
    outline = &found->second;
    cached = true;
  } else {
    GlyphOutlineRead(face, index, singleLine, local);
  }
  if (!outline->loaded) return false;
  if (glyphId_ != 10 && outline->hasOutline) {
    const bool fresh = moveSum_[0] == 0 && moveSum_[1] == 0 && lineSum_[0] == 0 && lineSum_[1] == 0 &&
                       curveSum_[0] == 0 && curveSum_[1] == 0 && pointCount_ == 0;
    if (cached && outline->walked && fresh) {
      // The contours are built once per face, glyph and scale and copied from then on (the copy
      // equals a build: same nodes, bounds and closing).
      if (outline->paths == nullptr || outline->pathsScale != emScale_) {
        auto built = std::make_shared<CDW_KoltPathList>();
        outline->moveSum[0] = outline->moveSum[1] = outline->lineSum[0] = outline->lineSum[1] = 0;
        outline->curveSum[0] = outline->curveSum[1] = 0;
        outline->pointCount = 0;
        BuildUnitOutline(*outline, emScale_, *built, outline->moveSum, outline->lineSum, outline->curveSum,
                         outline->pointCount);
        built->EndPath(CDW_KoltPathList::kEndCloseIfEndsMeet);
        outline->paths = std::move(built);
        outline->pathsScale = emScale_;
      }
      paths_->AppendCopiesOf(outline->paths.get(), 0);
      moveSum_[0] = outline->moveSum[0], moveSum_[1] = outline->moveSum[1];
      lineSum_[0] = outline->lineSum[0], lineSum_[1] = outline->lineSum[1];
      curveSum_[0] = outline->curveSum[0], curveSum_[1] = outline->curveSum[1];
      pointCount_ = outline->pointCount;
    } else {
      AddUnitOutline(*outline);
      if (!outline->walked) return false;
      paths_->EndPath(CDW_KoltPathList::kEndCloseIfEndsMeet);
    }
    if (singleLine) CDW_KoltObject::SetFillType(kFillNone);
  }
  // With no scaling asked for, the metrics are font units.
  advanceWidth_ = static_cast<double>(outline->horiAdvance) * emScale_;
  leftBearing_ = static_cast<double>(outline->horiBearingX) * emScale_;
  rightBearing_ = 0;
  return true;
}

bool CDW_KoltObjectGlyph::LoadOutline(const TDW_DigiKeyStore* context, bool replaceTags) {
  // The face is shared through the cache: sized and read under its lock.
  std::lock_guard<std::recursive_mutex> lock(GetFontFaceMutex());
  freeTypeOutline_ = false;
  advanceWidth_ = 0;
  leftBearing_ = rightBearing_ = 0;
  if (font_.IsFontFile()) {
    FT_Face face = font_.GetFace(context);
    if (face != nullptr) {
      if (replaceTags) AddTag(font_.GetTag(), false);
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(font_.GetSize()));
      if (!LoadFaceOutline(face, font_.GetFaceLink(), singleLine_ != 0)) return false;
      freeTypeOutline_ = true;
      return true;
    }
  }
  // An installed font (or a font file without a face): the installed font's face, when any.
  FT_Face face = font_.GetSystemFace();
  if (face == nullptr) return true;
  LoadFaceOutline(face, font_.GetFaceLink(), false);
  return true;
}
