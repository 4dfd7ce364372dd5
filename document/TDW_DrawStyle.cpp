/*
 * Holds the fill and stroke values for newly drawn objects and pushes them onto an object through
 * its setters. The plain values copy member by member, while pattern, gradient and pen are owned
 * heap objects that CopyOwned and the setters duplicate, so two styles do not share one. ApplyTo
 * runs ApplyStrokeTo first, then adds the fill half, handing over an owned object just when the
 * matching type is selected.
 */
#include "document/TDW_DrawStyle.h"

#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_PatternFill.h"
#include "document/TDW_Pen.h"

// Reset fills the gradient's stops but does not create a gradient, so creation has to come first,
// in the initialiser.
TDW_DrawStyle::TDW_DrawStyle() : gradient_(CDW_KoltGradient::Create(CDW_KoltGradient::kLinear)) { Reset(); }

TDW_DrawStyle::~TDW_DrawStyle() {
  delete pattern_;
  delete pen_;
  delete gradient_;
}

TDW_DrawStyle::TDW_DrawStyle(const TDW_DrawStyle& other)
    : reserved1(other.reserved1),
      reserved2(other.reserved2),
      listChoice(other.listChoice),
      fillType(other.fillType),
      fillColor(other.fillColor),
      fillAlpha(other.fillAlpha),
      strokeType(other.strokeType),
      strokeColor(other.strokeColor),
      strokeAlpha(other.strokeAlpha),
      strokeWidth(other.strokeWidth),
      strokeCap(other.strokeCap),
      strokeJoin(other.strokeJoin),
      miterLimit(other.miterLimit) {
  // The owned pointers are still null here from their member initialisers, so the deletes inside
  // CopyOwned do nothing.
  CopyOwned(other);
}

TDW_DrawStyle& TDW_DrawStyle::operator=(const TDW_DrawStyle& other) {
  // Without this check CopyOwned would delete the pattern and then read it again through other.
  if (this == &other) return *this;
  reserved1 = other.reserved1;
  reserved2 = other.reserved2;
  listChoice = other.listChoice;
  fillType = other.fillType;
  fillColor = other.fillColor;
  fillAlpha = other.fillAlpha;
  strokeType = other.strokeType;
  strokeColor = other.strokeColor;
  strokeAlpha = other.strokeAlpha;
  strokeWidth = other.strokeWidth;
  strokeCap = other.strokeCap;
  strokeJoin = other.strokeJoin;
  miterLimit = other.miterLimit;
  CopyOwned(other);
  return *this;
}

void TDW_DrawStyle::CopyOwned(const TDW_DrawStyle& other) {
  delete pattern_;
  pattern_ = other.pattern_ != nullptr ? new TDW_PatternFill(*other.pattern_) : nullptr;
  SetPen(other.pen_);
  // A source without a gradient leaves this style's own one in place, unlike the pattern and pen,
  // which are cleared.
  if (other.gradient_ != nullptr) {
    if (gradient_ == nullptr) gradient_ = CDW_KoltGradient::Create(other.gradient_->GetKind());
    if (gradient_ != nullptr) gradient_->Assign(*other.gradient_);
  }
}

void TDW_DrawStyle::Reset() {
  reserved1 = 0;
  reserved2 = 2;
  listChoice = 0;
  fillType = 1;
  fillColor = 0xFF000000u;
  fillAlpha = 1.0;
  strokeType = 1;
  strokeColor = 0xFF000000u;
  strokeAlpha = 1.0;
  strokeWidth = 1.0;
  strokeCap = 0;
  strokeJoin = 0;
  miterLimit = 10.0;
  delete pattern_;
  pattern_ = nullptr;
  delete pen_;
  pen_ = nullptr;
  if (gradient_ != nullptr) {
    gradient_->ClearStops();
    gradient_->SetStop(0.0f, 0xFF000000u, 1.0f);
    gradient_->SetStop(1.0f, 0xFFFFFFFFu, 1.0f);
  }
}

void TDW_DrawStyle::SetGradient(const CDW_KoltGradient* source) {
  if (source == nullptr) return;
  if (gradient_ == nullptr) gradient_ = CDW_KoltGradient::Create(source->GetKind());
  if (gradient_ != nullptr && gradient_ != source) gradient_->Assign(*source);
}

void TDW_DrawStyle::SetPattern(const TDW_PatternFill* source) {
  // A pattern whose picture file is gone could not be drawn or stored.
  const bool usable = source != nullptr && source->GetSourcePath().Exists();
  // The style's own pattern handed back is kept without a copy, or dropped when its picture no
  // longer exists.
  if (source != nullptr && source == pattern_) {
    if (usable) return;
  } else if (usable) {
    TDW_PatternFill* copy = new TDW_PatternFill(*source);
    delete pattern_;
    pattern_ = copy;
    return;
  }
  delete pattern_;
  pattern_ = nullptr;
}

void TDW_DrawStyle::SetPen(const TDW_Pen* source) {
  // The style's own pen must stop here, because the delete below would free the source before
  // Assign reads it.
  if (source == pen_) return;
  delete pen_;
  pen_ = nullptr;
  if (source == nullptr) return;
  pen_ = new TDW_Pen;
  pen_->Init();
  pen_->Assign(*source);
}

void TDW_DrawStyle::ApplyStrokeTo(CDW_KoltObject& object) const {
  object.SetStrokeColor(strokeColor);
  object.SetStrokeType(strokeType);
  object.SetStrokeAlpha(strokeAlpha);
  object.SetStrokeWidth(strokeWidth);
  object.SetStrokeCap(strokeCap);
  object.SetStrokeJoin(strokeJoin);
  object.SetStrokeMiter(miterLimit);
  // With the pen type selected but no pen held, the object gets the type and keeps whatever pen it
  // had.
  if (strokeType == kStrokePen && pen_ != nullptr) object.SetPen(pen_);
}

void TDW_DrawStyle::ApplyTo(CDW_KoltObject& object) const {
  ApplyStrokeTo(object);
  object.SetFillColor(fillColor);
  object.SetFillType(fillType);
  object.SetFillAlpha(fillAlpha);
  if (fillType == kFillGradient && gradient_ != nullptr) {
    object.SetGradient(gradient_, nullptr);
  } else if (fillType == kFillPattern && pattern_ != nullptr) {
    object.SetPatternFill(pattern_);
  }
}

TDW_DrawStyle& CurrentDrawStyle() {
  static TDW_DrawStyle style;
  return style;
}
