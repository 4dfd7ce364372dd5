/*
 * Bends a line of glyphs around a circle and keeps it bent while the text is edited. LayoutOnArc
 * does the geometry in two passes: the first measures the ink width of the straight line, the
 * second sets each glyph straight and gives it a path matrix that turns it about the circle's
 * centre. Setters and edits change the fields or the children first and lay out afterwards, since
 * the layout reads radius, angle, type, alignment and advances together. Types 0 and 1 go through
 * LayoutArch, while for 2 and 3 the editing methods fall back on RecomputeGlyphs.
 */
#include "text/CDW_KoltObjectGroupTextArch.h"

#include <algorithm>
#include <cmath>

#include "document/CDW_KoltObjectHiliteBox.h"
#include "geometry/CDW_KoltPathList.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/TextLayoutSupport.h"

namespace {

constexpr double kArchRadians = 0.017453292519943295;
constexpr double kArchDegrees = 57.29577951308232;
constexpr int kArchMove = kTransformKeepPoints | kTransformStore;

// The constructor does not read these defaults: its own fallback is 3.0 and 0, so a caller that
// wants the defaults passes them in.
double gArchDefaultRadius = 3.0;
std::int32_t gArchDefaultType = 0;

CDW_KoltObjectGlyph* ArchGlyph(CDW_KoltObject* object) {
  return object != nullptr && object->GetKind() == kKindGlyph ? static_cast<CDW_KoltObjectGlyph*>(object)
                                                              : nullptr;
}

// LayoutOnArc divides by the radius, so radius_ has to stay finite and above 0. NaN fails this
// test too.
bool ArchRadiusUsable(double radius) { return std::isfinite(radius) && radius > 0; }

bool ArchTypeKnown(std::int32_t type) { return type >= 0 && type <= 3; }

// The x translation of an object's transform set to 0, the rest kept (points untouched).
void ArchClearX(CDW_KoltObject& object) {
  TDW_Matrix3x3 m = object.GetObjectMatrix();
  m.m[2][0] = 0;
  object.SetMatrix(m, kArchMove);
}

}  // namespace

CDW_KoltObjectGroupTextArch::CDW_KoltObjectGroupTextArch(double radius, std::int32_t archType)
    : radius_(ArchRadiusUsable(radius) ? radius : 3.0), archType_(ArchTypeKnown(archType) ? archType : 0) {
  justify_ = kAlignCenter;
  layoutKind_ = kLayoutArch;
  kolt_text_layout::NoteLiveText(static_cast<CDW_KoltObject*>(this), true);
}

CDW_KoltObjectGroupTextArch::~CDW_KoltObjectGroupTextArch() {
  kolt_text_layout::NoteLiveText(static_cast<CDW_KoltObject*>(this), false);
}

double CDW_KoltObjectGroupTextArch::GetDefaultRadius() { return gArchDefaultRadius; }

std::int32_t CDW_KoltObjectGroupTextArch::GetDefaultArchType() { return gArchDefaultType; }

void CDW_KoltObjectGroupTextArch::SetDefaultRadius(double radius) {
  if (ArchRadiusUsable(radius)) gArchDefaultRadius = radius;
}

void CDW_KoltObjectGroupTextArch::SetDefaultArchType(std::int32_t type) {
  if (ArchTypeKnown(type)) gArchDefaultType = type;
}

CDW_KoltObject* CDW_KoltObjectGroupTextArch::NewSameKind() const {
  return new CDW_KoltObjectGroupTextArch(radius_, archType_);
}

void CDW_KoltObjectGroupTextArch::CopyArchTo(CDW_KoltObject* copy) const {
  if (auto* arch = dynamic_cast<CDW_KoltObjectGroupTextArch*>(copy)) {
    arch->radius_ = radius_;
    arch->angle_ = angle_;
    arch->archType_ = archType_;
  }
}

CDW_KoltObject* CDW_KoltObjectGroupTextArch::Clone(int flags, int attrFlags) const {
  CDW_KoltObject* copy = CDW_KoltObjectGroupText::Clone(flags, attrFlags);
  CopyArchTo(copy);
  return copy;
}

CDW_KoltObject* CDW_KoltObjectGroupTextArch::CloneWithAttributes(bool withMatrix) const {
  CDW_KoltObject* copy = CDW_KoltObjectGroupText::CloneWithAttributes(withMatrix);
  CopyArchTo(copy);
  return copy;
}

void CDW_KoltObjectGroupTextArch::CopyAttributesTo(CDW_KoltObject& target, int flags) const {
  if (auto* arch = dynamic_cast<CDW_KoltObjectGroupTextArch*>(&target)) {
    arch->radius_ = radius_;
    arch->angle_ = angle_;
  }
  CDW_KoltObjectGroupText::CopyAttributesTo(target, flags);
}

void CDW_KoltObjectGroupTextArch::SetAlignMode(std::int32_t value) {
  if (value == justify_) return;
  MarkModified();
  justify_ = value;
  LayoutArch();
}

void CDW_KoltObjectGroupTextArch::LayoutArch() {
  if (archType_ == kArchOutside || archType_ == kArchInside) LayoutOnArc(archType_);
}

void CDW_KoltObjectGroupTextArch::SetArchType(std::int32_t type, bool relayout) {
  if (type == archType_ || !ArchTypeKnown(type)) return;
  MarkModified();
  archType_ = type;
  if (relayout) LayoutArch();
}

bool CDW_KoltObjectGroupTextArch::SetArchRadius(double radius, bool relayout) {
  if (!ArchRadiusUsable(radius)) return false;
  if (radius == radius_) return true;
  MarkModified();
  radius_ = radius;
  if (relayout) LayoutArch();
  return true;
}

bool CDW_KoltObjectGroupTextArch::SetArchAngle(std::int32_t angle, bool relayout) {
  // The comparison uses the reduced value: 365 over a stored 5 changes nothing, but 350 over -10
  // counts as a change although both point the same way.
  const std::int32_t reduced = angle % 360;
  if (reduced == angle_) return true;
  MarkModified();
  angle_ = reduced;
  if (relayout) LayoutArch();
  return true;
}

// Each field is checked on its own, so a bad type does not hold back a good radius. Nothing is
// laid out or marked modified here; the layout is left to LayoutArchAfterRead.
void CDW_KoltObjectGroupTextArch::StoreArchFields(std::int32_t type, double radius, std::int32_t angle) {
  if (ArchTypeKnown(type)) archType_ = type;
  if (ArchRadiusUsable(radius)) radius_ = radius;
  angle_ = angle % 360;
}

void CDW_KoltObjectGroupTextArch::LayoutOnArc(std::int32_t type) {
  const std::vector<CDW_KoltObjectGlyph*> glyphs = Glyphs();
  if (glyphs.empty()) {
    SetBoundsRects(TDW_ObjectRect(), TDW_ObjectRect());
    UpdateAncestorBounds();
    return;
  }
  // Every glyph's reset would otherwise unite all the text's glyphs again.
  TDW_ParentBoundsBatch batch;
  // The straight line's width: from the first ink to the last along the baseline, by the
  // advances and each glyph's ink box (its em box scaled by size and width factor), in the text's
  // own frame: a text turned or scaled as a whole keeps its arc. Measured before anything moves,
  // so that every glyph is set straight, bent and computed in one pass.
  double x = 0, left = 0, right = 0;
  bool any = false;
  for (const CDW_KoltObjectGlyph* glyph : glyphs) {
    // A glyph without contours, such as a space, adds its advance but no ink, so spaces at either
    // end do not widen the line that the alignment uses.
    if (glyph->GetPathList() != nullptr && glyph->GetPathList()->PathCount() > 0) {
      double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
      glyph->GetEmBox(xmin, xmax, ymin, ymax);
      const double k = glyph->GetFontSize() * glyph->GetFontWidth();
      const double l = x * UnitsPerInch + std::min(xmin, xmax) * k,
                   rr = x * UnitsPerInch + std::max(xmin, xmax) * k;
      left = any ? std::min(left, l) : l;
      right = any ? std::max(right, rr) : rr;
      any = true;
    }
    x += glyph->GetAdvanceWidth();
  }
  const double r = radius_ * UnitsPerInch;
  const double width = any ? right - left : 0;
  const double turn = justify_ == kAlignRight ? width / r : justify_ == kAlignCenter ? width / (2 * r) : 0;
  x = 0;
  using kolt_text_layout::Product;
  using kolt_text_layout::Rotation;
  using kolt_text_layout::Translation;
  TDW_GlyphFileValues values;
  for (CDW_KoltObjectGlyph* glyph : glyphs) {
    // Straight setting: the baseline on y = 0 after the advances of the glyphs before.
    glyph->ResetToGlyphTransform();
    glyph->Translate(x, -glyph->GetAscent(), kArchMove);
    x += glyph->GetAdvanceWidth();
    const double s = glyph->GetFontSize();
    glyph->GetFileValues(values);
    const double lb = std::fabs(values.leftBearing), rb = std::fabs(values.rightBearing);
    // The middle of the ink along the baseline, from the glyph's origin.
    const double c = ((glyph->GetAdvanceWidth() - lb - rb) * 0.5 + lb) * UnitsPerInch;
    // Both offsets are read before ArchClearX wipes the x one from the matrix.
    const double tx = glyph->GetObjectMatrix().m[2][0];
    const double ty = glyph->GetObjectMatrix().m[2][1];
    ArchClearX(*glyph);
    ArchClearX(*glyph->GetHiliteBox());
    const double theta = -angle_ * kArchRadians - (tx + c) / r + turn;
    double degrees;
    TDW_Matrix3x3 path;
    // The matrices below divide by the font size, and a theta that is infinite or NaN cannot be
    // used; in either case the glyph gets angle 0 and path keeps its initial value.
    if (s == 0 || !std::isfinite(theta)) {
      degrees = 0;
    } else if (type == kArchOutside) {
      degrees = theta * kArchDegrees;
      // The matrix works in the glyph's frame before size and ty are applied, hence the division
      // by s. With r 300, ty -80 and s 100 the centre is at 3.8, and 3.8 * 100 - 80 gives back
      // 300. The first step also brings the ink's middle to x = 0, and the last step does not undo
      // that: the turn alone places the glyph, which is why its x translation was cleared.
      path =
          Product(Product(Translation(-c / s, -(r - ty) / s), Rotation(theta)), Translation(0, (r - ty) / s));
    } else {
      // Here the centre lies at -r, above the line, and the turn changes sign so that the text
      // still reads from left to right along the bottom. With the same numbers the offset is 2.2,
      // and -2.2 * 100 - 80 gives -300.
      degrees = -theta * kArchDegrees;
      path = Product(Product(Translation(-c / s, (r + ty) / s), Rotation(-theta)),
                     Translation(0, -(r + ty) / s));
    }
    glyph->SetPathAngle(degrees);
    glyph->SetLayoutValue(degrees);  // what the hit test reads as the angle
    glyph->SetLayoutMatrix(2, path);
    glyph->GetHiliteBox()->SetLayoutMatrix(2, path);
    glyph->ApplyMatrixToPaths(matrix_, kTransformSkipAncestors);
  }
  glyphs.front()->UpdateAncestorBounds();
}

bool CDW_KoltObjectGroupTextArch::InsertCharacter(CDW_KoltObjectGlyph* glyph, CDW_UndoAction_Kolt* step) {
  if (glyph == nullptr || glyph->GetParent() != nullptr) return false;
  kolt_text_layout::PassTextAttributes(*this, *glyph);
  int first = 0, last = 0;
  GetSelectionRange(first, last);
  // Width taken out with the selection. In the types that are not bent, the later children shift
  // by the new advance less this: 0.5 put in for 0.8 moves them by -0.3.
  double removed = 0;
  // Runs from the back so that the indices still to be visited stay valid after each erase.
  for (int i = last - 1; i >= first; --i) {
    CDW_KoltObject* object = children_[static_cast<std::size_t>(i)];
    children_.erase(children_.begin() + i);
    object->SetParent(nullptr);
    if (CDW_KoltObjectGlyph* old = ArchGlyph(object)) {
      removed += old->GetAdvanceWidth();
      DisposeGlyph(old, i, step);
    } else {
      object->DeleteSelf();
    }
  }
  double x = 0;
  for (int i = 0; i < first; ++i) {
    if (const CDW_KoltObjectGlyph* before = ArchGlyph(children_[static_cast<std::size_t>(i)]))
      x += before->GetAdvanceWidth();
  }
  caretIndex_ = selectionEnd_ = first + 1;
  glyph->Translate(x, -glyph->GetAscent(), kArchMove);
  AdoptChild(glyph);
  children_.insert(children_.begin() + first, glyph);
  MarkModified();
  if (archType_ == kArchOutside || archType_ == kArchInside) {
    LayoutArch();
  } else {
    // Types that are not laid out: the line is set straight as typing does.
    for (std::size_t i = static_cast<std::size_t>(first) + 1; i < children_.size(); ++i)
      children_[i]->Translate(glyph->GetAdvanceWidth() - removed, 0, kArchMove);
    RecomputeGlyphs();
  }
  ChangeHook();
  kolt_text_layout::MoveInsertPoint(0, glyph->GetFontSize());
  return true;
}

bool CDW_KoltObjectGroupTextArch::InsertGlyph(CDW_KoltObjectGlyph* glyph) {
  if (!CDW_KoltObjectGroupText::InsertGlyph(glyph)) return false;
  LayoutArch();
  return true;
}

int CDW_KoltObjectGroupTextArch::DeleteAtCaret(int flags, CDW_UndoAction_Kolt* step) {
  const int count = GetChildCount();
  if (count == 0) return 0;
  int first = 0, last = 0;
  GetSelectionRange(first, last);
  // Bit 0 of flags deletes before the caret. With no selection and the caret at 3 that removes
  // child 2; without the bit, child 3.
  const bool backspace = (flags & 1) != 0;
  if (first == last) {
    const int index = backspace ? first - 1 : first;
    if (index < 0 || index >= count) {
      MarkModified();
      return 0;
    }
    first = index;
    last = index + 1;
  }
  double size = 0;
  for (int i = last - 1; i >= first; --i) {
    CDW_KoltObject* object = children_[static_cast<std::size_t>(i)];
    children_.erase(children_.begin() + i);
    object->SetParent(nullptr);
    if (CDW_KoltObjectGlyph* old = ArchGlyph(object)) {
      size += old->GetFontSize();
      DisposeGlyph(old, i, step);
    } else {
      object->DeleteSelf();
    }
  }
  // Tested before the caret is overwritten on the next line, since an equal caret and selection
  // end show that nothing was selected. Deleting one glyph forward leaves the insert point where
  // it is.
  const bool forwardOne = !backspace && last - first == 1 && caretIndex_ == selectionEnd_;
  caretIndex_ = selectionEnd_ = first;
  if (!forwardOne) kolt_text_layout::MoveInsertPoint(0, -size);
  if (archType_ == kArchOutside || archType_ == kArchInside) {
    LayoutArch();
  } else {
    RecomputeGlyphs();
    if (children_.empty()) {
      SetBoundsRects(TDW_ObjectRect(), TDW_ObjectRect());
      UpdateAncestorBounds();
    }
  }
  ChangeHook();
  MarkModified();
  return last - first;
}

void CDW_KoltObjectGroupTextArch::RebuildGuide() {
  if (archType_ == kArchOutside || archType_ == kArchInside) {
    LayoutArch();
  } else {
    RecomputeGlyphs();
  }
  // This moves the caret to the end, so edits that must keep it call LayoutArch or RecomputeGlyphs
  // directly.
  caretIndex_ = selectionEnd_ = GetChildCount();
}

void CDW_KoltObjectGroupTextArch::GetCaretRect(double& x0, double& y0, double& x1, double& y1) const {
  const int count = GetChildCount();
  if (count == 0) return;
  // With 4 children, caret 4 gives the trailing edge of child 3 and caret 1 the leading edge of
  // child 1. An empty text has returned already, with the outputs unwritten.
  const int caret = std::clamp(caretIndex_, 0, count);
  const bool leading = caret < count;
  const CDW_KoltObjectGlyph* glyph =
      ArchGlyph(children_[static_cast<std::size_t>(leading ? caret : count - 1)]);
  if (glyph != nullptr) glyph->GetCaretEdge(&x0, &y0, &x1, &y1, leading);
}

// Changes the glyphs in the range, then lays out the whole line once, since a changed advance can
// also move glyphs outside the range. The result is true even when no glyph was touched.
template <typename PerGlyph>
bool CDW_KoltObjectGroupTextArch::ForRange(bool all, PerGlyph perGlyph) {
  int first = 0, last = GetChildCount();
  if (!all) GetSelectionRange(first, last);
  for (int i = first; i < last; ++i) {
    if (CDW_KoltObjectGlyph* glyph = ArchGlyph(children_[static_cast<std::size_t>(i)])) perGlyph(*glyph);
  }
  if (archType_ == kArchOutside || archType_ == kArchInside) {
    LayoutArch();
  } else {
    RecomputeGlyphs();
  }
  ChangeHook();
  return true;
}

bool CDW_KoltObjectGroupTextArch::SetFont(const CDW_KoltFont* font, const TDW_DigiKeyStore* context,
                                          bool all) {
  return ForRange(all, [&](CDW_KoltObjectGlyph& g) { g.ChangeFont(font, context); });
}

bool CDW_KoltObjectGroupTextArch::SetFontSize(double size, int /*flags*/, bool all) {
  return ForRange(all, [&](CDW_KoltObjectGlyph& g) { g.SetFontSize(size, false); });
}

bool CDW_KoltObjectGroupTextArch::SetFontWidth(double factor, int /*flags*/, bool all) {
  return ForRange(all, [&](CDW_KoltObjectGlyph& g) { g.SetFontWidth(factor, true); });
}

bool CDW_KoltObjectGroupTextArch::SetFontTracking(double factor, bool all) {
  return ForRange(all, [&](CDW_KoltObjectGlyph& g) { g.SetFontTracking(factor); });
}

bool CDW_KoltObjectGroupTextArch::SetFontVOffset(double offset, bool all) {
  return ForRange(all, [&](CDW_KoltObjectGlyph& g) { g.SetFontVOffset(offset, true); });
}
