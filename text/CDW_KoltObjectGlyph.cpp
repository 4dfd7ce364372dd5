/*
 * Turns one character of a font into a placed outline with a hilite box that gets the same moves.
 * Loading works in outline units first: the font fills the paths and metrics, ApplyMetrics puts
 * the baseline at ascent, and only then are the metrics converted to user units and the outline
 * scaled to its size. Setters afterwards change the stored format values and either the object
 * matrix or one of four layout matrices. Several of them touch matrices only, so the displayed
 * points follow with the next transform or RecomputeWithLayout. Changes to a layout matrix are
 * handed to the box as well, because caret and hit tests read the box.
 */
#include "text/CDW_KoltObjectGlyph.h"

#include <algorithm>
#include <cmath>

#include "document/CDW_KoltObjectHiliteBox.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_TextElements.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/SlotPool.h"
#include "document/ObjectDrawing.h"
#include "text/CDW_KoltFont.h"

namespace {

// Indices into layoutMatrices_, not the order of use. ApplyMatrixToPaths multiplies width/offset,
// path, rotation, then the object matrix, then the sixth.
enum LayoutMatrix { kWidthOffset = 0, kRotation = 1, kPathMatrix = 2, kSixth = 3 };

// Points are row vectors, so the offsets sit in the third row. Starting from a default matrix
// relies on that being the identity, as RecomputeWithLayout does too.
TDW_Matrix3x3 TranslationMatrix(double dx, double dy) {
  TDW_Matrix3x3 m;
  m.m[2][0] = dx;
  m.m[2][1] = dy;
  return m;
}

TDW_Matrix3x3 ScaleMatrix(double sx, double sy) {
  TDW_Matrix3x3 m;
  m.m[0][0] = sx;
  m.m[1][1] = sy;
  return m;
}

TDW_Matrix3x3 Product(const TDW_Matrix3x3& a, const TDW_Matrix3x3& b) {
  TDW_Matrix3x3 out;
  TDW_Matrix3x3::Multiply(a, b, out);
  return out;
}

// T(-m) x R x T(m): the rotation/skew R about the centre (mx, my).
TDW_Matrix3x3 RotationAbout(double rotateDegrees, double skewDegrees, double mx, double my) {
  // Degrees to radians with the sign turned round. Equal angles give a plain rotation; different
  // ones tilt the two axes separately, which is the skew.
  const double r = rotateDegrees * -0.017453292519943295;
  const double s = skewDegrees * -0.017453292519943295;
  TDW_Matrix3x3 rot;
  rot.Set(std::cos(r), -std::sin(s), 0, std::sin(r), std::cos(s), 0, 0, 0, 1);
  return Product(Product(TranslationMatrix(-mx, -my), rot), TranslationMatrix(mx, my));
}

// The UTF-8 text of c (U+FFFD for what is no character), NUL-terminated.
void CharacterBytes(char32_t c, char (&bytes)[5]) {
  // Surrogates and values past the Unicode range are replaced before encoding, so the branches
  // below meet only encodable values. U+20AC takes the three-byte branch and gives E2 82 AC.
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
  // Zeroing all five bytes first terminates each length, including four bytes. Character 0 yields
  // an empty string.
  std::fill(bytes, bytes + 5, '\0');
  if (c < 0x80) {
    bytes[0] = static_cast<char>(c);
  } else if (c < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | (c >> 6));
    bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    bytes[0] = static_cast<char>(0xE0 | (c >> 12));
    bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    bytes[0] = static_cast<char>(0xF0 | (c >> 18));
    bytes[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
  }
}
}  // namespace

CDW_String CharacterName(char32_t c) {
  char bytes[5];
  CharacterBytes(c, bytes);
  return CDW_String(bytes);
}

using GlyphPool = kolt_pool::SlotPool<CDW_KoltObjectGlyph>;

// Out of line, so that a new-expression pairs this new with this delete: inlined, GCC sees the heap
// branch's ::operator new freed by the class's delete, which takes the same branch for the same size.
[[gnu::noinline]] void* CDW_KoltObjectGlyph::operator new(std::size_t size) { return GlyphPool::New(size); }

void CDW_KoltObjectGlyph::operator delete(void* p, std::size_t size) noexcept { GlyphPool::Delete(p, size); }

CDW_KoltObjectGlyph::CDW_KoltObjectGlyph() {
  kind_ = kKindGlyph;
  for (auto& m : layoutMatrices_) m.SetIdentity();
  // Needs em_, which its field initializer has already set to 96, so the factor starts at 1.
  ResetUnitFactor();
}

CDW_KoltObjectGlyph::~CDW_KoltObjectGlyph() = default;

CDW_KoltObject* CDW_KoltObjectGlyph::NewSameKind() const { return new CDW_KoltObjectGlyph; }

void CDW_KoltObjectGlyph::SetNameFromCharacter() {
  // Straight into the name: a temporary string would cost two allocations per glyph loaded.
  char bytes[5];
  CharacterBytes(glyphId_, bytes);
  name_.Set(bytes);
}

void CDW_KoltObjectGlyph::SetFillType(std::int32_t type) {
  // The outline of a single-line font is a stroke without an inside, so any requested fill becomes
  // none while such a font is in use.
  CDW_KoltObject::SetFillType(singleLine_ != 0 ? kFillNone : type);
}

// ---- matrices -------------------------------------------------------------------------------

void CDW_KoltObjectGlyph::AdjustMatrix(const TDW_Matrix3x3& in, TDW_Matrix3x3& out) const {
  TDW_Matrix3x3::Multiply(in, layoutMatrices_[kPathMatrix], out);
}

void CDW_KoltObjectGlyph::Transform(const TDW_Matrix3x3& t, int /*flags*/) {
  // Only the object matrix changes here; neither the points nor the box follow.
  TDW_Matrix3x3::Multiply(matrix_, t, matrix_);
}

void CDW_KoltObjectGlyph::ApplyMatrixToPaths(const TDW_Matrix3x3& t, int flags) {
  // The text object recomputes all its glyphs and then its own bounds once; a glyph asked to skip
  // its ancestors must not rebuild them (that made a long text quadratic).
  if ((flags & kTransformSkipAncestors) == 0) {
    TransformLayered(t, flags);
  } else {
    if (!t.IsIdentity()) MarkModified();
    TDW_Matrix3x3 n, p;
    // Row vectors meet the leftmost matrix first, so t goes behind matrix_ and acts on the already
    // placed glyph. The products below write into one of their own inputs, so Multiply has to
    // allow that.
    TDW_Matrix3x3::Multiply(matrix_, t, n);
    AdjustMatrix(layoutMatrices_[kWidthOffset], p);
    TDW_Matrix3x3::Multiply(p, layoutMatrices_[kRotation], p);
    TDW_Matrix3x3::Multiply(p, n, p);
    TDW_Matrix3x3::Multiply(p, layoutMatrices_[kSixth], p);
    // Without the store flag, t shapes the points this once and matrix_ stays as it was, so the
    // next recompute drops it. With kTransformKeepPoints the opposite half is skipped.
    if ((flags & kTransformStore) != 0) matrix_ = n;
    if ((flags & kTransformKeepPoints) == 0) {
      paths_->TransformSavedPoints(p);
      CopyRectsFrom(*paths_);
    }
  }
  // The box does its work later, when Box() settles it, and it never sees the skip flag.
  box_.TransformLayeredDeferred(t, flags & ~kTransformSkipAncestors);
}

void CDW_KoltObjectGlyph::TranslateBoth(double dx, double dy, int flags) {
  // User units become internal units here: 0.5 inch is 48 units. A zero move still runs both
  // transforms but does not mark the glyph modified.
  const TDW_Matrix3x3 t = TranslationMatrix(dx * UnitsPerInch, dy * UnitsPerInch);
  if (dx != 0 || dy != 0) MarkModified();
  TransformLayered(t, flags);
  box_.TransformLayeredDeferred(t, flags);
}

void CDW_KoltObjectGlyph::Translate(double dx, double dy, int flags) {
  TranslateBoth(dx, dy, flags);
  // Public moves clear the reference point of glyph and box; the setters below call TranslateBoth
  // instead and so keep it.
  SetReferencePoint(0, 0);
}

void CDW_KoltObjectGlyph::Scale(double sx, double sy, int flags) {
  if (sx != 1 || sy != 1) MarkModified();
  // The store flag is added whatever the caller passes, so the factor ends up in matrix_ and
  // survives later recomputes.
  const TDW_Matrix3x3 s = ScaleMatrix(sx, sy);
  TransformLayered(s, flags | kTransformStore);
  box_.TransformLayeredDeferred(s, flags | kTransformStore);
  SetReferencePoint(0, 0);
}

void CDW_KoltObjectGlyph::SetReferencePoint(double x, double y) {
  CDW_KoltObject::SetReferencePoint(x, y);
  box_.SetReferencePoint(x, y);
}

// ax is the rotation and ay the skew; the given centre and flags are ignored. The centre comes
// from the em box in outline units, plus justX_ because alignment has shifted the outline by that
// much. Only the matrices change, so a caller that needs new points must recompute afterwards.
void CDW_KoltObjectGlyph::Rotate(double ax, double ay, double /*cx*/, double /*cy*/, int /*flags*/) {
  double mx, my;
  if (glyphType_ == 2) {
    mx = emXMin_ + justX_;
    // Metrics are in user units after loading, so the ascent goes back to outline units: 0.6 at
    // size 0.75 is 0.6 x 96 / 0.75 = 76.8. A glyph on a path thus turns about the start of its
    // baseline.
    my = fontSize_ != 0 ? ascent_ * em_ / fontSize_ : 0;
  } else {
    mx = (emXMin_ + emXMax_) / 2 + justX_;
    my = (emYMin_ + emYMax_) / 2;
  }
  layoutMatrices_[kRotation] = RotationAbout(ax, ay, mx, my);
  box_.SetLayoutMatrix(kRotation, layoutMatrices_[kRotation]);
}

void CDW_KoltObjectGlyph::RebuildRotation() { Rotate(fontRotate_, fontSkew_, 0, 0, 0); }

void CDW_KoltObjectGlyph::RecomputeWithLayout() {
  // An identity transform leaves the object matrix alone but sends the saved points through the
  // current layout matrices again.
  TransformLayered(TDW_Matrix3x3(), 0);
  box_.TransformLayeredDeferred(TDW_Matrix3x3(), 0);
}

// ---- loading ----------------------------------------------------------------------------------

void CDW_KoltObjectGlyph::ApplyMetrics(const TDW_DigiKeyStore* context) {
  // The metrics come out in units of the em, and both callers scale them afterwards. Run this once
  // per loaded outline, since the offset below adds to the points.
  font_.GetMetrics(ascent_, descent_, leading_, context);
  libraryName_ = font_.GetName();
  SetNameFromCharacter();
  // LineHeight and the box height add the descent, so it is kept as a positive distance below the
  // baseline.
  if (descent_ < 0) descent_ = -descent_;
  // Both kinds of outline are built with the baseline at y 0; the em box's top goes to y 0, so the
  // baseline lies at ascent, where line stacking expects it.
  paths_->Offset(0, ascent_);
}

// Without a font nothing changes. When the outline cannot be read, the geometry is cleared but
// font, character and glyph type are already the new ones.
bool CDW_KoltObjectGlyph::LoadGlyph(const TDW_GlyphFormat& format) {
  if (format.font == nullptr) return false;
  singleLine_ = format.font->IsSingleLine() ? 1 : 0;
  ClearGeometry();
  glyphType_ = format.glyphType;
  // HasSameOutline compares these values, so they start again from zero with each outline.
  moveSum_[0] = moveSum_[1] = lineSum_[0] = lineSum_[1] = curveSum_[0] = curveSum_[1] = 0;
  pointCount_ = 0;
  font_.AssignWithSize(*format.font, static_cast<std::int32_t>(em_));
  glyphId_ = format.character;
  if (!LoadOutline(format.context, true)) {
    ClearGeometry();
    return false;
  }
  fontSize_ = format.size;
  ApplyMetrics(format.context);
  const CDW_KoltPathList& list = *paths_;
  if (list.PathCount() == 0) {
    // A character without contours, such as a space, still needs a box to rotate about, so the
    // advance and ascent stand in for the curve bounds.
    emXMin_ = 0, emXMax_ = advanceWidth_, emYMin_ = 0, emYMax_ = ascent_;
  } else {
    emXMin_ = list.curveBounds[0], emYMin_ = list.curveBounds[1];
    emXMax_ = list.curveBounds[2], emYMax_ = list.curveBounds[3];
  }
  // This and the box below need the advance and ascent in outline units, so both must come before
  // the conversion to user units. An advance of 48 in an em of 96 gives 0.5.
  paths_->emWidth = advanceWidth_ / em_;
  box_.BuildBox(advanceWidth_, ascent_ + descent_);
  // With an em of 96 the unit factor is 1, so size 0.5 scales the em to 48 internal units, half an
  // inch.
  const double s = format.size * unitFactor_;
  Scale(s, s, 0);
  loadBounds_[0] = bounds_.left, loadBounds_[1] = bounds_.top;
  loadBounds_[2] = bounds_.right, loadBounds_[3] = bounds_.bottom;
  // From here on the metrics are user units: an ascent of 72 in an em of 96 at size 0.5 becomes
  // 0.375.
  for (double* v : {&ascent_, &descent_, &leading_, &advanceWidth_, &leftBearing_, &rightBearing_}) {
    *v = *v / em_ * format.size;
  }
  // In vertical text the next glyph follows one full font size further down, whatever the
  // character's width.
  if (glyphType_ == 1) advanceWidth_ = format.size;
  // Taken before vertical offset and width are applied, because ResetToGlyphTransform adds those
  // two again from their stored values. Taken later, they would count twice.
  glyphTransform_ = matrix_;
  // The steps below compare against these neutral values and skip what is equal, so values left
  // from an earlier load must go first.
  fontTracking_ = fontWidth_ = 1.0;
  fontRotate_ = fontSkew_ = fontVOffset_ = 0;
  rotateType_ = format.rotateType;
  if (format.vOffset != 0) {
    MarkModified();
    fontVOffset_ = format.vOffset;
    if (glyphType_ == 0) {
      // y runs down and a positive offset raises, hence the minus. Horizontal glyphs keep the
      // offset in the matrix without touching the points; vertical text shifts sideways instead,
      // across its column.
      TranslateBoth(0, -format.vOffset, kTransformKeepPoints | kTransformStore);
    } else if (glyphType_ == 1) {
      TranslateBoth(format.vOffset, 0, 0);
    } else {
      TranslateBoth(0, -format.vOffset, 0);
    }
  }
  if (format.tracking != 1.0) {
    MarkModified();
    advanceWidth_ *= format.tracking;
    fontTracking_ = format.tracking;
  }
  SetFontWidth(format.width, true);
  if (format.rotation != fontRotate_ || format.rotation != fontSkew_) {
    MarkModified();
    fontRotate_ = format.rotation;
    if (rotateType_ != kRotateSkew) fontSkew_ = format.rotation;
    RebuildRotation();
  }
  // Applied after the rotation, so the format's skew has the last word: rotation 10 with skew 0
  // ends as 10 and 0, while 10 with 10 passes this test by and stays a plain rotation.
  if (format.skew != fontRotate_ || format.skew != fontSkew_) {
    MarkModified();
    fontSkew_ = format.skew;
    RebuildRotation();
  }
  return true;
}

bool CDW_KoltObjectGlyph::ChangeFont(const CDW_KoltFont* font, const TDW_DigiKeyStore* context) {
  if (font == nullptr) return false;
  if (font->DiffersFrom(font_) || font->IsBold() != font_.IsBold() || font->IsItalic() != font_.IsItalic()) {
    MarkModified();
  }
  singleLine_ = font->IsSingleLine() ? 1 : 0;
  if (singleLine_ != 0) {
    // The base method is called directly because the choice is already made here. A glyph without
    // a fill gets a colour fill when the new font has real contours.
    CDW_KoltObject::SetFillType(kFillNone);
  } else if (fillType_ == kFillNone) {
    CDW_KoltObject::SetFillType(kFillColor);
  }
  ClearGeometry();
  // Still in user units of the old font; it is compared further down, once the new ascent has been
  // converted too.
  const double oldAscent = ascent_;
  font_.AssignWithSize(*font, static_cast<std::int32_t>(em_));
  moveSum_[0] = moveSum_[1] = lineSum_[0] = lineSum_[1] = curveSum_[0] = curveSum_[1] = 0;
  pointCount_ = 0;
  // By now the old outline is gone and font_ is the new font; a failure does not bring them back.
  if (!LoadOutline(context, false)) return false;
  ApplyMetrics(context);
  emXMin_ = paths_->curveBounds[0], emYMin_ = paths_->curveBounds[1];
  emXMax_ = paths_->curveBounds[2], emYMax_ = paths_->curveBounds[3];
  paths_->emWidth = advanceWidth_ / em_;
  box_.BuildBox(advanceWidth_, em_);
  // The box was just rebuilt, so it gets the glyph's matrices again. The points are kept until
  // RecomputeWithLayout does glyph and box in one pass.
  for (auto i : {kWidthOffset, kRotation, kPathMatrix, kSixth}) box_.SetLayoutMatrix(i, layoutMatrices_[i]);
  box_.SetMatrix(matrix_, kTransformStore | kTransformKeepPoints);
  RecomputeWithLayout();
  for (double* v : {&ascent_, &descent_, &leading_, &advanceWidth_, &leftBearing_, &rightBearing_}) {
    *v = *v / em_ * fontSize_;
  }
  // Keeps the baseline in place. If the ascent grows from 0.70 to 0.75, the glyph moves up by
  // 0.05, as its baseline now lies that much lower under its top.
  TranslateBoth(0, oldAscent - ascent_, kTransformKeepPoints | kTransformStore);
  // The font gave the plain advance, so the tracking factor has to be put back on.
  advanceWidth_ = (glyphType_ == 1 ? fontSize_ : advanceWidth_) * fontTracking_;
  SetStyle(style_, true);
  return true;
}

// ---- format setters -----------------------------------------------------------------------------

bool CDW_KoltObjectGlyph::SetFontSize(double size, bool force) {
  if (!force && size == fontSize_) return true;
  // No ratio can be formed from a size of zero, so the call changes nothing and still reports
  // success.
  if (fontSize_ == 0) return true;
  MarkModified();
  const double k = size / fontSize_;
  const double oldAscent = ascent_;
  ascent_ *= k, descent_ *= k, leading_ *= k, advanceWidth_ *= k;
  fontSize_ = size;
  const TDW_Matrix3x3 grow = ScaleMatrix(k, k);
  // Holds the baseline: going from size 1 to 2 with ascent 0.75 lowers it by 0.75, so the glyph is
  // lifted by 72 internal units.
  const TDW_Matrix3x3 lift = TranslationMatrix(0, -(ascent_ - oldAscent) * UnitsPerInch);
  // The growth stands in front and scales the local outline without scaling the position in
  // matrix_; the lift stands behind and acts on the placed glyph. glyphTransform_ takes the growth
  // alone.
  matrix_ = Product(Product(grow, matrix_), lift);
  glyphTransform_ = Product(grow, glyphTransform_);
  box_.SetMatrix(Product(Product(grow, box_.GetObjectMatrix()), lift),
                        kTransformStore | kTransformKeepPoints);
  RecomputeWithLayout();
  return true;
}

bool CDW_KoltObjectGlyph::SetFontWidth(double factor, bool apply) {
  if (factor == fontWidth_) return true;
  MarkModified();
  const double old = fontWidth_;
  fontWidth_ = factor;
  // Without apply, or from a width of zero, only the value is recorded.
  if (!apply || old == 0) return true;
  const double k = factor / old;
  double px = 0, py = 0;
  GetPosition(px, py);
  const int flags = glyphType_ == 0 ? (kTransformKeepPoints | kTransformStore) : 0;
  // Scaling works about x 0, so the glyph is taken there and back. Otherwise a factor of 1.25
  // would push a glyph at x 2 to 2.5.
  TranslateBoth(-px, 0, flags);
  const TDW_Matrix3x3 s = ScaleMatrix(k, 1);
  TransformLayered(s, flags | kTransformStore);
  box_.TransformLayeredDeferred(s, flags | kTransformStore);
  TranslateBoth(px, 0, flags);
  return true;
}

bool CDW_KoltObjectGlyph::SetFontTracking(double factor) {
  if (factor == fontTracking_) return true;
  MarkModified();
  // Replaces the old factor inside the advance: 0.6 at tracking 1.2 set to 1.5 becomes 0.75. The
  // outline itself is not stretched.
  if (fontTracking_ != 0) advanceWidth_ = factor / fontTracking_ * advanceWidth_;
  fontTracking_ = factor;
  return true;
}

bool CDW_KoltObjectGlyph::SetFontVOffset(double offset, bool apply) {
  if (offset == fontVOffset_) return true;
  MarkModified();
  const double old = fontVOffset_;
  fontVOffset_ = offset;
  if (glyphType_ == 0) {
    // Moves by the difference only, so going from 0.1 to 0.3 raises by 0.2. The apply argument
    // matters just for the types other than 0 and 1.
    TranslateBoth(0, -(offset - old), kTransformKeepPoints | kTransformStore);
  } else if (glyphType_ == 1) {
    TranslateBoth(offset - old, 0, 0);
  } else if (apply) {
    TranslateBoth(0, -(offset - old), 0);
  }
  return true;
}

// Returns early only when rotation and skew both equal the angle, since outside the skew type this
// call sets both. The points follow at the next transform.
bool CDW_KoltObjectGlyph::SetFontRotate(double degrees) {
  if (degrees == fontRotate_ && degrees == fontSkew_) return true;
  MarkModified();
  fontRotate_ = degrees;
  if (rotateType_ != kRotateSkew) fontSkew_ = degrees;
  RebuildRotation();
  return true;
}

bool CDW_KoltObjectGlyph::SetFontSkew(double degrees) {
  if (degrees == fontRotate_ && degrees == fontSkew_) return true;
  MarkModified();
  fontSkew_ = degrees;
  RebuildRotation();
  return true;
}

bool CDW_KoltObjectGlyph::SetRotateTypeValue(std::int32_t type) {
  if (type != rotateType_) ++GlobalChangeCounter;
  rotateType_ = type;
  // Switching to the angle type overwrites the skew, which makes the matrix a plain rotation; the
  // former skew is not kept.
  if (type == kRotateAngle) fontSkew_ = fontRotate_;
  RebuildRotation();
  return true;
}

void CDW_KoltObjectGlyph::SetGlyphKind(std::int32_t value) {
  previousKindValue_ = kindValue_;
  kindValue_ = value;
}

void CDW_KoltObjectGlyph::MoveOutline(double dx) {
  // Only the glyph's own bounds follow here: the text object realigns every glyph of a line and
  // then rebuilds its bounds once.
  paths_->owner = nullptr;
  paths_->Offset(dx, 0);
  // The owner goes back before the bounds are copied, as the detachment is meant for the offset
  // alone.
  paths_->owner = this;
  CopyRectsFrom(*paths_);
  // Box() settles pending transforms first, so the same offset lands on current points.
  Box().GetPathList()->Offset(dx, 0);
}

void CDW_KoltObjectGlyph::SetAlignOffset(double dx, double /*dy*/) {
  // Inches become outline units, which the size scales down again: 0.25 inch at size 0.5 is 48
  // units, shown as 24 internal units. A size of zero gives no offset.
  const double value = fontSize_ != 0 ? dx * UnitsPerInch / fontSize_ : 0;
  // The outline already carries both offsets, so only the difference is moved. With justX_ 10,
  // spacingX_ 4 and a new value of 12 the move is -2, and the spacing then counts as zero.
  const double move = value - justX_ - spacingX_;
  if (move != 0) MoveOutline(move);
  spacingX_ = 0;
  justX_ = value;
}

void CDW_KoltObjectGlyph::SetSpacingOffset(double dx, double /*dy*/) {
  const double value = fontSize_ != 0 ? dx * UnitsPerInch / fontSize_ : 0;
  // Replaces just the justification share; the alignment in justX_ stays in the outline.
  const double move = value - spacingX_;
  if (move != 0) MoveOutline(move);
  spacingX_ = value;
}

// ---- queries --------------------------------------------------------------------------------

void CDW_KoltObjectGlyph::GetCaretEdge(double* x0, double* y0, double* x1, double* y1, bool leading) const {
  if (glyphType_ == 1) {
    if (leading) {
      GetHiliteBox()->GetTopEdge(x0, y0, x1, y1);
    } else {
      GetHiliteBox()->GetBottomEdge(x0, y0, x1, y1);
    }
    // Vertical text has a flat caret, centred on the box edge and one font size wide. An edge from
    // 100 to 140 at size 0.5 gives 96 to 144. The y values stay those of the edge.
    const double mid = (*x0 + *x1) / 2;
    *x0 = mid - fontSize_ * UnitsPerInch / 2;
    *x1 = *x0 + fontSize_ * UnitsPerInch;
    return;
  }
  if (leading) {
    GetHiliteBox()->GetLeftEdge(x0, y0, x1, y1);
  } else {
    GetHiliteBox()->GetRightEdge(x0, y0, x1, y1);
  }
}

int CDW_KoltObjectGlyph::HitSide(double x, double y) const {
  if (!GetHiliteBox()->HitTestOutline(x, y, 0)) return 0;
  const double left = GetX(), top = GetY();
  const int horizontal = x < left + GetWidth() / 2 ? -1 : 1;
  if (glyphType_ == 1) return y < top + GetHeight() / 2 ? -1 : 1;
  if (glyphType_ == 0) return horizontal;
  // For glyphs on a path or arc the direction of reading depends on the angle, brought into 0 to
  // 360 first.
  double angle = layoutValue_;
  while (angle < 0) angle += 360;
  while (angle > 360) angle -= 360;
  // A glyph turned past upright reads from right to left, so the halves swap: at 200 degrees a hit
  // in the left half returns 1. Exactly 90 and 270 swap as well.
  return (angle < 90 || angle > 270) ? horizontal : -horizontal;
}

bool CDW_KoltObjectGlyph::HasSameOutline(const CDW_KoltObjectGlyph* other) const {
  if (other == nullptr) return false;
  // Compares totals gathered per outline rather than the points, with exact equality, so all seven
  // numbers must match.
  return moveSum_[0] == other->moveSum_[0] && moveSum_[1] == other->moveSum_[1] &&
         lineSum_[0] == other->lineSum_[0] && lineSum_[1] == other->lineSum_[1] &&
         curveSum_[0] == other->curveSum_[0] && curveSum_[1] == other->curveSum_[1] &&
         pointCount_ == other->pointCount_;
}

CDW_KoltObject* CDW_KoltObjectGlyph::Clone(int flags, int attrFlags) const {
  auto* copy = new CDW_KoltObjectGlyph;
  if ((flags & kCloneKeepId) != 0) copy->SetId(id_);
  copy->glyphType_ = glyphType_;
  copy->font_.AssignWithSize(font_, static_cast<std::int32_t>(em_));
  copy->SetTags(GetTags());
  // Outline and matrices both depend on kCloneGeometry. Without it the copy has font, metrics and
  // bounds but an empty path list and default matrices.
  if ((flags & kCloneGeometry) != 0) copy->paths_->AppendCopiesOf(paths_, 0);
  copy->glyphId_ = glyphId_;
  copy->ascent_ = ascent_, copy->descent_ = descent_, copy->leading_ = leading_;
  copy->leftBearing_ = leftBearing_, copy->rightBearing_ = rightBearing_;
  copy->advanceWidth_ = advanceWidth_;
  copy->fontSize_ = fontSize_, copy->fontTracking_ = fontTracking_, copy->fontVOffset_ = fontVOffset_;
  copy->fontRotate_ = fontRotate_, copy->fontSkew_ = fontSkew_, copy->fontWidth_ = fontWidth_;
  copy->emXMin_ = emXMin_, copy->emXMax_ = emXMax_, copy->emYMin_ = emYMin_, copy->emYMax_ = emYMax_;
  copy->unitFactor_ = unitFactor_;
  copy->paths_->emWidth = paths_->emWidth;
  copy->paths_->emHeight = paths_->emHeight;
  copy->rare_.SetValue(&TDW_ObjectRareState::refX, rare_.Get().refX);
  copy->rare_.SetValue(&TDW_ObjectRareState::refY, rare_.Get().refY);
  copy->name_ = name_;
  copy->libraryName_ = libraryName_;
  copy->bounds_ = bounds_;
  copy->controlBounds_ = controlBounds_;
  // The copy's own box becomes the clone of ours; it takes the id such a clone would be made with.
  const std::int32_t boxId = PeekNextObjectId();
  // Looking at the next id does not claim it; raising the counter past it keeps later objects from
  // getting the same one.
  RaiseNextObjectId(boxId + 1);
  copy->box_.SetId(boxId);
  copy->box_.CopyCloneStateFrom(box_, flags);
  if ((flags & kCloneGeometry) != 0) {
    copy->matrix_ = matrix_;
    for (auto i : {kWidthOffset, kRotation, kPathMatrix, kSixth}) {
      copy->layoutMatrices_[i] = layoutMatrices_[i];
      copy->box_.SetLayoutMatrix(i, layoutMatrices_[i]);
    }
    copy->glyphTransform_ = glyphTransform_;
  }
  CopyAttributesTo(*copy, attrFlags);
  return copy;
}

void CDW_KoltObjectGlyph::DrawHiliteBox(CDW_DrawContext& context) {
  std::uint32_t fill = 0;
  GetFillColor(fill);
  // All three channels must exceed 170 for a fill to count as light; 170 itself does not. The
  // starting value of zero counts as dark.
  const bool light = ((fill >> 16) & 0xFF) > 170 && ((fill >> 8) & 0xFF) > 170 && (fill & 0xFF) > 170;
  const std::uint32_t colour = light ? 0x3289FFu : 0xB5D5FFu;  // red in the lowest byte
  DrawOutline(Box(), context, kDrawFill | kDrawFillColourOverride | kDrawDimmed, colour, colour);
}

// ---- layout variants --------------------------------------------------------------------------

void CDW_KoltObjectGlyph::SetPathRotation(double angle1, double angle2) {
  double mx, my;
  // Types 2 and 3 turn about the baseline start, the point that sits on the path; the others turn
  // about the middle of their em box.
  if (glyphType_ == 2 || glyphType_ == 3) {
    mx = emXMin_;
    my = fontSize_ != 0 ? ascent_ * em_ / fontSize_ : 0;
  } else {
    mx = (emXMin_ + emXMax_) / 2;
    my = (emYMin_ + emYMax_) / 2;
  }
  layoutMatrices_[kPathMatrix] = RotationAbout(angle1, angle2, mx, my);
  box_.SetLayoutMatrix(kPathMatrix, layoutMatrices_[kPathMatrix]);
}

bool CDW_KoltObjectGlyph::SetPathAngle(double degrees) {
  if (degrees != pathAngle_) MarkModified();
  pathAngle_ = degrees;
  CDW_KoltObject::SetReferencePoint(0, ascent_ * UnitsPerInch);
  double px = 0, py = 0;
  GetPosition(px, py);
  box_.SetReferencePoint(px, py + ascent_);
  // Equal angles turn the glyph without skewing it. Only matrices are set, so the points need a
  // transform afterwards.
  SetPathRotation(degrees, degrees);
  return true;
}

const TDW_Matrix3x3& CDW_KoltObjectGlyph::GetPathRotationMatrix() const { return layoutMatrices_[kPathMatrix]; }

void CDW_KoltObjectGlyph::ResetToGlyphTransform() {
  matrix_ = glyphTransform_;
  layoutMatrices_[kPathMatrix].SetIdentity();
  layoutMatrices_[kSixth].SetIdentity();
  const double lift = fontSize_ != 0 ? -fontVOffset_ * em_ / fontSize_ : 0;
  // Width and vertical offset are put back as a layout matrix in outline units, scaled first and
  // then lifted: an offset of 0.1 at size 0.5 gives -19.2. The rotation matrix is left as it is.
  layoutMatrices_[kWidthOffset] = Product(ScaleMatrix(fontWidth_, 1), TranslationMatrix(0, lift));
  for (auto i : {kWidthOffset, kRotation, kPathMatrix, kSixth}) box_.SetLayoutMatrix(i, layoutMatrices_[i]);
  box_.SetMatrix(matrix_, kTransformStore | kTransformKeepPoints);
  RecomputeWithLayout();
}

void CDW_KoltObjectGlyph::ApplyRotateSkew(double rotateDegrees, double skewDegrees) {
  // Two zeros mean nothing to apply, so this call cannot remove an existing rotation.
  if (rotateDegrees == 0 && skewDegrees == 0) return;
  fontRotate_ = rotateDegrees;
  fontSkew_ = skewDegrees;
  RebuildRotation();
  RecomputeWithLayout();
}

CDW_KoltObjectShape* CDW_KoltObjectGlyph::ToShape(bool copyMatrices) const {
  auto* shape = new CDW_KoltObjectShape;
  shape->ResetIfRequested(1, true);
  CopyAttributesTo(*shape, 0xFFFF);
  if (copyMatrices) {
    shape->SetMatrix(matrix_, kTransformStore | kTransformKeepPoints);
    // The width/offset matrix is not handed over, so a caller that adds contours has to account
    // for the width itself.
    for (auto i : {kRotation, kPathMatrix, kSixth}) shape->SetLayoutMatrix(i, layoutMatrices_[i]);
  }
  return shape;
}

// ---- project file values ----------------------------------------------------------------------

void CDW_KoltObjectGlyph::GetFileValues(TDW_GlyphFileValues& out) const {
  out.character = glyphId_;
  out.line = line_;
  out.ascent = ascent_, out.descent = descent_, out.leading = leading_;
  out.leftBearing = leftBearing_, out.rightBearing = rightBearing_, out.advanceWidth = advanceWidth_;
  out.fontSize = fontSize_, out.fontTracking = fontTracking_, out.fontVOffset = fontVOffset_;
  out.fontWidth = fontWidth_, out.fontRotate = fontRotate_, out.fontSkew = fontSkew_;
  out.em = em_;
  out.emXMin = emXMin_, out.emXMax = emXMax_, out.emYMin = emYMin_, out.emYMax = emYMax_;
  out.justX = justX_, out.justY = justY_;
  out.glyphType = glyphType_;
  out.glyphTransform = glyphTransform_;
  // Of the four layout matrices only this one is written. The rotation can be rebuilt from the two
  // angles with ApplyRotateSkew.
  out.pathRotation = layoutMatrices_[kPathMatrix];
}

void CDW_KoltObjectGlyph::SetFileValues(const TDW_GlyphFileValues& v) {
  glyphId_ = v.character <= kMaxGlyphCharacter ? v.character : 0xFFFD;
  line_ = v.line;
  ascent_ = v.ascent, descent_ = v.descent, leading_ = v.leading;
  leftBearing_ = v.leftBearing, rightBearing_ = v.rightBearing, advanceWidth_ = v.advanceWidth;
  fontSize_ = v.fontSize, fontTracking_ = v.fontTracking, fontVOffset_ = v.fontVOffset;
  fontWidth_ = v.fontWidth, fontRotate_ = v.fontRotate, fontSkew_ = v.fontSkew;
  // A zero or negative em would divide by zero in the unit scale.
  em_ = v.em > 0 ? v.em : kEm;
  // Must follow em_, from which it derives the factor: an em of 48 gives 2.
  ResetUnitFactor();
  emXMin_ = v.emXMin, emXMax_ = v.emXMax, emYMin_ = v.emYMin, emYMax_ = v.emYMax;
  // The load bounds are taken from the stored em box here, while LoadGlyph takes them from the
  // displayed bounds.
  loadBounds_[0] = v.emXMin, loadBounds_[1] = v.emYMin, loadBounds_[2] = v.emXMax, loadBounds_[3] = v.emYMax;
  justX_ = v.justX, justY_ = v.justY;
  glyphType_ = v.glyphType;
  glyphTransform_ = v.glyphTransform;
  layoutMatrices_[kPathMatrix] = v.pathRotation;
  // The box needs the path matrix too. No points are recomputed here.
  box_.SetLayoutMatrix(kPathMatrix, v.pathRotation);
}
