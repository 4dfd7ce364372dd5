#include "postscript/operators/PsLevel2Operators.h"

#include <algorithm>
#include <vector>

#include "postscript/operators/PostscriptOperatorRows.h"
#include "postscript/operators/PsGraphicsOperands.h"
#include "postscript/operators/PsImageData.h"

namespace pslevel2 {

struct Rect {
  double x, y, width, height;
};

// The rectangles of rectfill, rectstroke and rectclip: four numbers, or an array of numbers in
// groups of four (a trailing incomplete group is ignored). An encoded number string gives no
// rectangle. False, with the code set, when an operand is missing.
bool PopRects(CDW_PostscriptVM_Context& context, std::vector<Rect>& rects) {
  CDW_PostscriptVM_Object* top = context.operandStack.Pop();
  if (top == nullptr) {
    context.SetError(kPsErrorMissing);
    return false;
  }
  if (IsPostscriptNumber(top)) {
    double v[4];
    v[3] = top->RealValue();
    top->Release();
    if (!psgraphics::PopReals(context, v, 3)) {
      context.SetError(kPsErrorMissing);
      return false;
    }
    rects.push_back({v[0], v[1], v[2], v[3]});
    return true;
  }
  if (top->type == kPsTypeArray) {
    auto* array = static_cast<CDW_PostscriptVM_Object_Array*>(top);
    for (std::int32_t i = 0; i + 3 < array->Length(); i += 4)
      rects.push_back({array->RealAt(i), array->RealAt(i + 1), array->RealAt(i + 2), array->RealAt(i + 3)});
  }
  top->Release();
  return true;
}

// Paints the rectangles as their own path, leaving the current path as it was.
bool PaintRects(CDW_PostscriptVM_Context& context, const std::vector<Rect>& rects, bool stroke) {
  if (!context.gstateStack.GSave()) {
    context.SetError(kPsErrorRange);
    return false;
  }
  CDW_PostscriptVM_Object_GState& state = psgraphics::CurrentState(context);
  state.NewPath();
  bool added = true;
  for (const Rect& rect : rects) {
    added = added && state.MoveTo(rect.x, rect.y) && state.LineTo(rect.x + rect.width, rect.y) &&
            state.LineTo(rect.x + rect.width, rect.y + rect.height) &&
            state.LineTo(rect.x, rect.y + rect.height);
    state.ClosePath();
  }
  if (added) state.PaintPath(context, false, stroke ? context.strokePathCallback : context.fillPathCallback);
  context.gstateStack.GRestore();
  if (!added) context.SetError(kPsErrorRange);
  return added;
}

bool ExecuteRects(CDW_PostscriptVM_Context& context, bool stroke) {
  if (stroke) {
    // rectstroke may end with a matrix for the pen, which changes nothing here: an array on top
    // with numbers or an array below is that matrix.
    CDW_PostscriptVM_Object* top = context.operandStack.Peek(0);
    CDW_PostscriptVM_Object* below = context.operandStack.Peek(1);
    if (psgraphics::IsArray(top) && below != nullptr &&
        (IsPostscriptNumber(below) || below->type == kPsTypeArray || below->type == kPsTypeString)) {
      context.operandStack.Pop()->Release();
    }
  }
  std::vector<Rect> rects;
  return PopRects(context, rects) && PaintRects(context, rects, stroke);
}

bool Consume(CDW_PostscriptVM_Context& context, std::int32_t count) {
  if (psgraphics::PopAndDrop(context, count)) return true;
  context.SetError(kPsErrorMissing);
  return false;
}

}  // namespace pslevel2

bool CDW_PostscriptVM_Object_Operator_RectFill::Execute(CDW_PostscriptVM_Context& context) {
  return pslevel2::ExecuteRects(context, false);
}

bool CDW_PostscriptVM_Object_Operator_RectStroke::Execute(CDW_PostscriptVM_Context& context) {
  return pslevel2::ExecuteRects(context, true);
}

bool CDW_PostscriptVM_Object_Operator_RectClip::Execute(CDW_PostscriptVM_Context& context) {
  std::vector<pslevel2::Rect> rects;
  return pslevel2::PopRects(context, rects);
}

bool CDW_PostscriptVM_Object_Operator_SelectFont::Execute(CDW_PostscriptVM_Context& context) {
  return pslevel2::Consume(context, 2);
}

bool CDW_PostscriptVM_Object_Operator_ColorImage::Execute(CDW_PostscriptVM_Context& context) {
  // width height bits matrix source(s) multi ncomp: one source, or ncomp of them when multi.
  CDW_PostscriptVM_Object* ncompOperand = context.operandStack.Pop();
  CDW_PostscriptVM_Object* multiOperand = ncompOperand != nullptr ? context.operandStack.Pop() : nullptr;
  if (multiOperand == nullptr) {
    if (ncompOperand != nullptr) ncompOperand->Release();
    return Fail(context, kPsErrorMissing);
  }
  const std::int32_t components = std::clamp(ncompOperand->IntValue(), 1, 4);
  const std::int32_t sources = multiOperand->IntValue() != 0 ? components : 1;
  ncompOperand->Release();
  multiOperand->Release();
  std::vector<CDW_PostscriptVM_Object*> sourceOperands;
  for (std::int32_t i = 0; i < sources; ++i) {
    CDW_PostscriptVM_Object* source = context.operandStack.Pop();
    if (source == nullptr) break;
    sourceOperands.insert(sourceOperands.begin(), source);
  }
  double size[4];  // width, height, bits, matrix (unused)
  const bool complete =
      static_cast<std::int32_t>(sourceOperands.size()) == sources && psgraphics::PopReals(context, size, 4);
  std::vector<TDW_PsImageData> data;
  if (complete) {
    // Interleaved samples come through one source; separate ones each carry one component.
    const std::int64_t bytes = PsImageSampleBytes(size[0], size[1], size[2], sources == 1 ? components : 1);
    for (CDW_PostscriptVM_Object* source : sourceOperands)
      data.push_back(PsClassifyImageSource(source, bytes));
  }
  for (CDW_PostscriptVM_Object* source : sourceOperands) source->Release();
  if (!complete) return Fail(context, kPsErrorMissing);
  // Separate sources read their samples in turn, a row of each at a time; all of them come from
  // the input that follows, so skipping each one's share in order passes over all of it.
  // Text up to an end marker is all the samples at once, however many sources read it.
  bool markedSkipped = false;
  for (const TDW_PsImageData& one : data) {
    const bool marked =
        one.kind == TDW_PsImageDataKind::kAscii85 || one.kind == TDW_PsImageDataKind::kAsciiHex;
    if (marked && markedSkipped) continue;
    markedSkipped = markedSkipped || marked;
    if (!PsSkipImageInput(context, one)) return false;
  }
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Status::Execute(CDW_PostscriptVM_Context& context) {
  if (!pslevel2::Consume(context, 1)) return false;
  context.operandStack.Push(new CDW_PostscriptVM_Object_Boolean(false));
  return true;
}

TDW_PostscriptVM_OperatorRow PostscriptOperators_Level2Extras() {
  static constexpr TDW_PostscriptVM_OperatorEntry kLevel2Entries[] = {
      {"rectfill", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_RectFill>},
      {"rectstroke", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_RectStroke>},
      {"rectclip", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_RectClip>},
      {"selectfont", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SelectFont>},
      {"colorimage", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_ColorImage>},
      {"status", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Status>},
  };
  return kLevel2Entries;
}
