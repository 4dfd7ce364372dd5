#include "text/CDW_KoltObjectGroupText.h"

#include <algorithm>
#include <limits>
#include <map>
#include <typeinfo>

#include "text/CDW_KoltObjectGlyph.h"
#include "text/GlyphPrefetch.h"

CDW_KoltObjectGroupText::CDW_KoltObjectGroupText() { kind_ = kKindText; }

CDW_KoltObjectGroupText::~CDW_KoltObjectGroupText() {
  for (CDW_KoltObjectGlyph* glyph : pendingGlyphs_) delete glyph;
  // The children go as the group would let them go, each looked for ahead of its turn (a long
  // text's glyphs are far apart in memory); the group then finds none.
  std::vector<CDW_KoltObject*> children;
  children.swap(children_);
  // The last glyph goes first (and each glyph frees its box, contours and nodes last made first):
  // the pools then hand their slots out again in the order they were made, which keeps the next
  // text's nodes in memory in the order its passes walk them.
  std::reverse(children.begin(), children.end());
  for (std::size_t i = 0; i < children.size(); ++i) {
    kolt_text::PrefetchGlyphsAhead(children, i, true);
    children[i]->SetParent(nullptr);
    children[i]->DeleteSelf();
  }
}

CDW_KoltObject* CDW_KoltObjectGroupText::NewSameKind() const { return new CDW_KoltObjectGroupText; }

void CDW_KoltObjectGroupText::CopyLayoutTo(CDW_KoltObjectGroupText& copy) const {
  copy.justify_ = justify_;
  copy.lspace_ = lspace_;
  copy.fitOptions_ = fitOptions_;
  copy.layoutKind_ = layoutKind_;
}

CDW_KoltObject* CDW_KoltObjectGroupText::Clone(int flags, int attrFlags) const {
  CDW_KoltObject* copy = CDW_KoltObjectGroup::Clone(flags, attrFlags);
  if (auto* text = dynamic_cast<CDW_KoltObjectGroupText*>(copy)) CopyLayoutTo(*text);
  return copy;
}

CDW_KoltObject* CDW_KoltObjectGroupText::CloneWithAttributes(bool withMatrix) const {
  CDW_KoltObject* copy = CDW_KoltObjectGroup::CloneWithAttributes(withMatrix);
  if (auto* text = dynamic_cast<CDW_KoltObjectGroupText*>(copy)) CopyLayoutTo(*text);
  return copy;
}

std::vector<CDW_KoltObjectGlyph*> CDW_KoltObjectGroupText::Glyphs() const {
  std::vector<CDW_KoltObjectGlyph*> glyphs;
  glyphs.reserve(children_.size());
  // Each pass over a long text's glyphs waits on memory for every glyph unless asked ahead.
  for (std::size_t i = 0; i < children_.size(); ++i) {
    kolt_text::PrefetchPassAhead(children_, i, kolt_text::PrefetchHead);
    CDW_KoltObject* child = children_[i];
    if (child != nullptr && child->GetKind() == kKindGlyph) glyphs.push_back(static_cast<CDW_KoltObjectGlyph*>(child));
  }
  return glyphs;
}

std::vector<CDW_KoltObjectGlyph*> CDW_KoltObjectGroupText::LineGlyphs(int line) const {
  std::vector<CDW_KoltObjectGlyph*> out;
  for (CDW_KoltObjectGlyph* glyph : Glyphs()) {
    if (glyph->GetLine() == line) out.push_back(glyph);
  }
  return out;
}

double CDW_KoltObjectGroupText::LineWidth(const std::vector<CDW_KoltObjectGlyph*>& glyphs) {
  const CDW_KoltObjectGlyph* last = nullptr;
  for (const CDW_KoltObjectGlyph* glyph : glyphs) {
    if (!glyph->IsNewline()) last = glyph;
  }
  double width = 0;
  for (const CDW_KoltObjectGlyph* glyph : glyphs) {
    if (glyph->IsNewline()) continue;
    width += glyph == last ? glyph->GetWidth() : glyph->GetAdvanceWidth();
  }
  return width;
}

// ---- editing ----------------------------------------------------------------------------------

bool CDW_KoltObjectGroupText::InsertGlyph(CDW_KoltObjectGlyph* glyph) {
  // A glyph that is already in a tree would end up owned twice.
  if (glyph == nullptr || glyph->GetParent() != nullptr) return false;
  const int count = GetChildCount();
  int first = std::clamp(caretIndex_, 0, count);
  int last = std::clamp(selectionEnd_, 0, count);
  if (last < first) std::swap(first, last);
  double removedAdvance = 0;
  if (first < last) {
    std::vector<CDW_KoltObject*> doomed(children_.begin() + first, children_.begin() + last);
    children_.erase(children_.begin() + first, children_.begin() + last);
    for (CDW_KoltObject* child : doomed) {
      if (child->GetKind() == kKindGlyph) removedAdvance += static_cast<CDW_KoltObjectGlyph*>(child)->GetAdvanceWidth();
      child->SetParent(nullptr);
      child->DeleteSelf();
    }
  }
  const bool appended = first == static_cast<int>(children_.size()) && removedAdvance == 0 && first == last;
  AdoptChild(glyph);
  children_.insert(children_.begin() + first, glyph);
  caretIndex_ = selectionEnd_ = first + 1;
  const double shift = glyph->GetAdvanceWidth() - removedAdvance;
  for (std::size_t i = static_cast<std::size_t>(first) + 1; i < children_.size(); ++i) {
    children_[i]->Translate(shift, 0, kTransformKeepPoints | kTransformStore);
  }
  if (appended) {
    // Nothing else moved: only the new glyph is computed and the bounds grow by it, which keeps
    // reading and restoring long texts linear.
    RecomputeGlyphsFrom(first);
  } else {
    RecomputeGlyphs();
  }
  MarkModified();
  MoveDocumentInsertPoint(glyph->GetAdvanceWidth());
  return true;
}

void CDW_KoltObjectGroupText::RecomputeGlyphs() { ApplyMatrixToPaths(TDW_Matrix3x3(), 0); }

void CDW_KoltObjectGroupText::RecomputeGlyphsFrom(int from) {
  if (from <= 0) return RecomputeGlyphs();
  TDW_Matrix3x3 q;
  TDW_Matrix3x3::Multiply(matrix_, TDW_Matrix3x3(), q);
  TDW_ObjectRect bounds = GetBounds(), control = GetControlBounds();
  // The text's rectangles are the union of the glyphs before from (zero when none counted).
  bool any = !control.IsZero();
  for (std::size_t i = static_cast<std::size_t>(from); i < children_.size(); ++i) {
    CDW_KoltObject* child = children_[i];
    child->ApplyMatrixToPaths(q, kTransformSkipAncestors);
    if (child->GetControlBounds().IsZero()) continue;
    if (!any) {
      bounds = child->GetBounds();
      control = child->GetControlBounds();
      any = true;
    } else {
      bounds.Widen(child->GetBounds());
      control.Widen(child->GetControlBounds());
    }
  }
  SetBoundsRects(bounds, control);
  UpdateAncestorBounds();
}

void CDW_KoltObjectGroupText::ApplyMatrixToPaths(const TDW_Matrix3x3& t, int flags) {
  TDW_Matrix3x3 q;
  TDW_Matrix3x3::Multiply(matrix_, t, q);
  if ((flags & kTransformStore) != 0) {
    matrix_ = q;
    flags &= ~kTransformStore;
  }
  // Each glyph skips the ancestors' bounds; they are rebuilt once at the end.
  for (std::size_t i = 0; i < children_.size(); ++i) {
    kolt_text::PrefetchGlyphsAhead(children_, i);
    children_[i]->ApplyMatrixToPaths(q, flags | kTransformSkipAncestors);
  }
  if ((flags & kTransformSkipAncestors) == 0 && !children_.empty()) {
    children_.front()->UpdateAncestorBounds();
  }
}

// ---- measuring --------------------------------------------------------------------------------

double CDW_KoltObjectGroupText::MaxLineWidth() const {
  const std::vector<CDW_KoltObjectGlyph*> glyphs = Glyphs();
  double widest = 0;
  std::size_t i = 0;
  while (i < glyphs.size()) {
    std::vector<CDW_KoltObjectGlyph*> line;
    const int number = glyphs[i]->GetLine();
    while (i < glyphs.size() && glyphs[i]->GetLine() == number) {
      kolt_text::PrefetchPassAhead(glyphs, i, kolt_text::PrefetchLayoutFields);
      line.push_back(glyphs[i++]);
    }
    const double width = LineWidth(line);
    if (width > widest) widest = width;
  }
  return widest;
}

namespace {
// The first glyph with the largest line height among [begin, end).
const CDW_KoltObjectGlyph* Tallest(const std::vector<CDW_KoltObjectGlyph*>& glyphs) {
  const CDW_KoltObjectGlyph* tallest = nullptr;
  for (const CDW_KoltObjectGlyph* glyph : glyphs) {
    if (tallest == nullptr || glyph->LineHeight() > tallest->LineHeight()) tallest = glyph;
  }
  return tallest;
}
}  // namespace

double CDW_KoltObjectGroupText::LinesHeight(int first, int last) const {
  if (last < first) return 0;
  std::map<int, const CDW_KoltObjectGlyph*> tallest;
  for (const CDW_KoltObjectGlyph* glyph : Glyphs()) {
    const int line = glyph->GetLine();
    if (line < first || line > last) continue;
    const CDW_KoltObjectGlyph*& best = tallest[line];
    if (best == nullptr || glyph->LineHeight() > best->LineHeight()) best = glyph;
  }
  double sum = 0;
  for (int line = first; line <= last; ++line) {
    const auto found = tallest.find(line);
    if (found == tallest.end()) break;
    sum += found->second->LineHeight();
    if (line == std::numeric_limits<int>::max()) break;
  }
  return sum;
}

// ---- stacking -----------------------------------------------------------------------------------

void CDW_KoltObjectGroupText::StackLines(int line) {
  const std::vector<CDW_KoltObjectGlyph*> all = Glyphs();
  for (CDW_KoltObjectGlyph* glyph : all) glyph->BeforeLineStacking(0);
  if (line <= 0) return;
  // One pass over the glyphs gives every line (keys are line numbers as stored).
  std::map<int, std::vector<CDW_KoltObjectGlyph*>> lines;
  for (CDW_KoltObjectGlyph* glyph : all) lines[glyph->GetLine()].push_back(glyph);
  const double s = lspace_ * UnitsPerInch;
  double y = 0;
  const int above = line == 1 ? 1 : line - 1;
  const auto aboveLine = lines.find(above);
  if (aboveLine != lines.end()) {
    const std::vector<CDW_KoltObjectGlyph*>& glyphs = aboveLine->second;
    const CDW_KoltObjectGlyph* tallest = Tallest(glyphs);
    const double baseline =
        (glyphs.front()->GetObjectMatrix().m[2][1] / UnitsPerInch + glyphs.front()->GetAscent()) * UnitsPerInch;
    y = baseline + (tallest->GetDescent() + tallest->GetLeading()) * UnitsPerInch + s;
  }
  const int start = line == 1 ? 2 : line;
  for (int n = start;; ++n) {
    const auto found = lines.find(n);
    if (found == lines.end()) break;
    const std::vector<CDW_KoltObjectGlyph*>& glyphs = found->second;
    const CDW_KoltObjectGlyph* tallest = Tallest(glyphs);
    const double baseline = y + tallest->GetAscent() * UnitsPerInch;
    for (CDW_KoltObjectGlyph* glyph : glyphs) {
      const double dy = (baseline - glyph->GetObjectMatrix().m[2][1]) / UnitsPerInch - glyph->GetAscent() -
                        glyph->GetFontVOffset();
      glyph->Translate(0, dy, kTransformKeepPoints | kTransformStore);
    }
    y = baseline + (tallest->GetDescent() + tallest->GetLeading()) * UnitsPerInch + s;
    if (n == std::numeric_limits<int>::max()) break;
  }
}

// ---- alignment ----------------------------------------------------------------------------------

void CDW_KoltObjectGroupText::ApplyAlignment() {
  const std::vector<CDW_KoltObjectGlyph*> glyphs = Glyphs();
  if (justify_ == kAlignLeft) {
    for (CDW_KoltObjectGlyph* glyph : glyphs) glyph->SetAlignOffset(0, 0);
    return;
  }
  fitNext_ = 0;
  fitEnd_ = 1;
  double target = MaxLineWidth();
  if (justify_ == kAlignFull) {
    if (fitOptions_.remember == 1) {
      fitOptions_.targetWidth = target;
    } else {
      target = fitOptions_.targetWidth;
    }
  }
  // Glyph indices are child indices when every child is a glyph.
  stretchPass_ = StretchPass();
  stretchPass_.active = typeid(*this) == typeid(CDW_KoltObjectGroupText) && justify_ == kAlignFull &&
                        fitOptions_.mode == 2 && glyphs.size() == children_.size();
  std::size_t i = 0;
  while (i < glyphs.size()) {
    std::vector<CDW_KoltObjectGlyph*> line;
    const int number = glyphs[i]->GetLine();
    while (i < glyphs.size() && glyphs[i]->GetLine() == number) {
      kolt_text::PrefetchPassAhead(glyphs, i, kolt_text::PrefetchLayoutFields);
      line.push_back(glyphs[i++]);
    }
    stretchPass_.lineEnd = i;
    AlignLine(line, LineWidth(line), target, justify_);
  }
  stretchPass_ = StretchPass();
}

void CDW_KoltObjectGroupText::AlignLine(const std::vector<CDW_KoltObjectGlyph*>& glyphs, double width,
                                        double target, std::int32_t mode) {
  double offset = 0;
  if (mode == kAlignCenter) offset = (target - width) * 0.5;
  if (mode == kAlignRight) offset = target - width;
  for (CDW_KoltObjectGlyph* glyph : glyphs) glyph->SetAlignOffset(offset, 0);
  if (mode == kAlignFull) JustifyLine(glyphs, width, target);
}

void CDW_KoltObjectGroupText::JustifyLine(const std::vector<CDW_KoltObjectGlyph*>& glyphs, double width,
                                          double target) {
  if (fitOptions_.mode == 2) return FitLineByStretch(glyphs, width, target);
  if (fitOptions_.mode == 3) return FitLineBySize(glyphs, width, target);
  int spaces = 0, letters = 0, words = 0;
  double spaceAdvance = 0, letterSum = 0, lastAdvance = 0, otherLetters = 0;
  bool inWord = false;
  const CDW_KoltObjectGlyph* lastGlyph = nullptr;
  for (const CDW_KoltObjectGlyph* glyph : glyphs) {
    if (!glyph->IsNewline()) lastGlyph = glyph;
  }
  for (const CDW_KoltObjectGlyph* glyph : glyphs) {
    if (glyph->IsNewline()) continue;
    if (glyph->GetCharacter() == 32) {
      ++spaces;
      spaceAdvance = glyph->GetAdvanceWidth();
      inWord = false;
      continue;
    }
    ++letters;
    letterSum += glyph->GetAdvanceWidth();
    if (glyph == lastGlyph) {
      lastAdvance = glyph->GetAdvanceWidth();
    } else {
      otherLetters += glyph->GetAdvanceWidth();
    }
    if (!inWord) ++words;
    inWord = true;
  }
  const double spread = fitOptions_.mode == 0 ? 3.0 : 1.0;
  constexpr double kSpaceLimit = 5.0;
  double letterGap = 0, spaceGap = 0;
  if (words == 1) {
    // One word: only mode 0 spreads it; a single letter has no gap to spread into.
    if (fitOptions_.mode != 0 || letters < 2) return;
    letterGap = (target - width) / (letters - 1);
  } else if (words >= 2) {
    if (target - width <= 0) return;
    const double full = lastAdvance + spread * otherLetters;
    letterGap = letters > 1 ? (full - letterSum) / (letters - 1) : 0;
    const double spacesAtLimit = kSpaceLimit * spaceAdvance * spaces;
    if (target > spacesAtLimit + full) {
      spaceGap = spaces > 0 ? (target - full) / spaces - spaceAdvance : 0;
    } else {
      spaceGap = kSpaceLimit * spaceAdvance - spaceAdvance;
      double excess = spacesAtLimit + full - target;
      if (excess > 0 && letters > 1) {
        if ((letters - 1) * letterGap >= excess) {
          letterGap -= excess / (letters - 1);
          excess = 0;
        } else {
          excess -= (letters - 1) * letterGap;
          letterGap = 0;
        }
      }
      if (excess > 0) {
        if (spaces * spaceGap >= excess && spaces > 0) {
          spaceGap -= excess / spaces;
        } else {
          spaceGap = 0;
        }
      }
    }
  }
  double x = 0;
  for (CDW_KoltObjectGlyph* glyph : glyphs) {
    if (glyph->IsNewline()) continue;
    glyph->SetSpacingOffset(x, 0);
    x += glyph->GetCharacter() == 32 ? spaceGap : letterGap;
  }
}

void CDW_KoltObjectGroupText::FitLineByStretch(const std::vector<CDW_KoltObjectGlyph*>& glyphs, double width,
                                               double target) {
  if (width <= 0) return;
  const double r = target / width;
  double gained = 0;
  for (CDW_KoltObjectGlyph* glyph : glyphs) {
    const double before = glyph->GetAdvanceWidth();
    glyph->SetFontWidth(r, true);
    glyph->SetFontTracking(r);
    glyph->Translate(gained, 0, kTransformKeepPoints | kTransformStore);
    gained += glyph->GetAdvanceWidth() - before;
  }
  if (!stretchPass_.active || !stretchPass_.fresh) {
    // Whole: outside a pass, and for the pass's first stretched line (glyphs the pass has not
    // reached may not have been computed since they last moved).
    RecomputeGlyphs();
    stretchPass_.fresh = stretchPass_.active;
  } else {
    // What a whole recompute does, for the glyphs the pass changed since the last one: every
    // other glyph would be computed from the same matrices and points again. The text's bounds
    // are the union of all glyphs, as then.
    TDW_Matrix3x3 q;
    TDW_Matrix3x3::Multiply(matrix_, TDW_Matrix3x3(), q);
    for (std::size_t i = stretchPass_.pendingFrom; i < stretchPass_.lineEnd && i < children_.size(); ++i) {
      kolt_text::PrefetchGlyphsAhead(children_, i);
      children_[i]->ApplyMatrixToPaths(q, kTransformSkipAncestors);
    }
    if (!children_.empty()) children_.front()->UpdateAncestorBounds();
  }
  stretchPass_.pendingFrom = stretchPass_.lineEnd;
}

void CDW_KoltObjectGroupText::FitLineBySize(const std::vector<CDW_KoltObjectGlyph*>& glyphs, double width,
                                            double target) {
  if (width <= 0) return;
  const double r = target / width;
  // The sizes are set glyph by glyph without realigning (the fit counters step through them).
  for (CDW_KoltObjectGlyph* glyph : glyphs) {
    glyph->SetFontSize(glyph->GetFontSize() * r, false);
    ++fitNext_;
    ++fitEnd_;
  }
}

void CDW_KoltObjectGroupText::SetAlignMode(std::int32_t value) {
  if (value == justify_) return;
  MarkModified();
  justify_ = value;
  if (LayOutLineByLine(false)) return;
  ApplyAlignment();
  ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
}

bool CDW_KoltObjectGroupText::SetLineSpacing(double value) {
  MarkModified();
  lspace_ = value;
  if (LayOutLineByLine(true)) return true;
  StackLines(1);
  ApplyAlignment();
  RecomputeGlyphs();
  return true;
}

bool CDW_KoltObjectGroupText::LayOutLineByLine(bool stack) {
  if (typeid(*this) != typeid(CDW_KoltObjectGroupText)) return false;
  if (justify_ == kAlignFull && fitOptions_.mode == 2) return false;
  const std::vector<CDW_KoltObjectGlyph*> glyphs = Glyphs();
  if (glyphs.empty() || glyphs.front()->GetLine() != 1) return false;
  // Line k + 1 is the run [starts[k], starts[k + 1]): the runs StackLines finds by number and
  // ApplyAlignment by neighbourhood are then the same.
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 1; i < glyphs.size(); ++i) {
    kolt_text::PrefetchPassAhead(glyphs, i, kolt_text::PrefetchLayoutFields);
    const int previous = glyphs[i - 1]->GetLine(), line = glyphs[i]->GetLine();
    if (line == previous) continue;
    if (previous == std::numeric_limits<int>::max() || line != previous + 1) return false;
    starts.push_back(i);
  }
  starts.push_back(glyphs.size());

  // What the steps settle before their first line: every glyph hears of the stacking, line 1
  // stays where it is and gives line 2 its top, the alignment takes its target width (neither
  // stacking nor alignment changes what MaxLineWidth measures before a line is aligned).
  const double s = lspace_ * UnitsPerInch;
  double y = 0;
  if (stack) {
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      kolt_text::PrefetchPassAhead(glyphs, i, kolt_text::PrefetchHead);
      glyphs[i]->BeforeLineStacking(0);
    }
    const std::vector<CDW_KoltObjectGlyph*> first(glyphs.begin(),
                                                  glyphs.begin() + static_cast<std::ptrdiff_t>(starts[1]));
    const CDW_KoltObjectGlyph* tallest = Tallest(first);
    const double baseline =
        (first.front()->GetObjectMatrix().m[2][1] / UnitsPerInch + first.front()->GetAscent()) * UnitsPerInch;
    y = baseline + (tallest->GetDescent() + tallest->GetLeading()) * UnitsPerInch + s;
  }
  double target = 0;
  if (justify_ != kAlignLeft) {
    fitNext_ = 0;
    fitEnd_ = 1;
    target = MaxLineWidth();
    if (justify_ == kAlignFull) {
      if (fitOptions_.remember == 1) {
        fitOptions_.targetWidth = target;
      } else {
        target = fitOptions_.targetWidth;
      }
    }
  }
  TDW_Matrix3x3 q;
  TDW_Matrix3x3::Multiply(matrix_, TDW_Matrix3x3(), q);
  for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
    const std::vector<CDW_KoltObjectGlyph*> line(glyphs.begin() + static_cast<std::ptrdiff_t>(starts[k]),
                                                 glyphs.begin() + static_cast<std::ptrdiff_t>(starts[k + 1]));
    // The fields stacking and aligning read, for the whole line at once (independent requests);
    // the outlines are asked for while the glyphs before them are recomputed.
    for (std::size_t i = starts[k]; i < starts[k + 1]; ++i) {
      kolt_text::PrefetchObjectLevel(glyphs[i], 0);
      kolt_text::PrefetchLayoutFields(glyphs[i]);
    }
    if (stack && k > 0) {
      const CDW_KoltObjectGlyph* tallest = Tallest(line);
      const double baseline = y + tallest->GetAscent() * UnitsPerInch;
      for (CDW_KoltObjectGlyph* glyph : line) {
        const double dy = (baseline - glyph->GetObjectMatrix().m[2][1]) / UnitsPerInch - glyph->GetAscent() -
                          glyph->GetFontVOffset();
        glyph->Translate(0, dy, kTransformKeepPoints | kTransformStore);
      }
      y = baseline + (tallest->GetDescent() + tallest->GetLeading()) * UnitsPerInch + s;
    }
    if (justify_ == kAlignLeft) {
      for (CDW_KoltObjectGlyph* glyph : line) glyph->SetAlignOffset(0, 0);
    } else {
      AlignLine(line, LineWidth(line), target, justify_);
    }
    for (std::size_t i = starts[k]; i < starts[k + 1]; ++i) {
      kolt_text::PrefetchGlyphsAhead(glyphs, i);
      glyphs[i]->ApplyMatrixToPaths(q, kTransformSkipAncestors);
    }
  }
  // The other children are recomputed as well, as RecomputeGlyphs does; the bounds once.
  for (std::size_t i = 0; i < children_.size(); ++i) {
    kolt_text::PrefetchPassAhead(children_, i, kolt_text::PrefetchHead);
    CDW_KoltObject* child = children_[i];
    if (child != nullptr && child->GetKind() != kKindGlyph) {
      child->ApplyMatrixToPaths(q, kTransformSkipAncestors);
    }
  }
  if (!children_.empty()) children_.front()->UpdateAncestorBounds();
  return true;
}

void CDW_KoltObjectGroupText::SetFitOptions(const TDW_TextFitOptions& options) {
  if (options.mode == fitOptions_.mode && options.remember == fitOptions_.remember &&
      options.option == fitOptions_.option && options.targetWidth == fitOptions_.targetWidth) {
    return;
  }
  fitOptions_ = options;
  if (justify_ != kAlignFull) return;
  MarkModified();
  ApplyAlignment();
  ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
}
