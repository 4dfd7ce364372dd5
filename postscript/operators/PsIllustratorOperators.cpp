/*
 * Implements the short operators of Illustrator files for layers, paths, painting and colour, and
 * registers them in a dictionary of their own. Path operators extend the path in the current
 * graphics state, colour operators set its fill or current colour, and painting operators hand the
 * path to the context's fill and stroke callbacks. Operators without effect on the import still
 * pop their operands, because leftovers would be taken as input by later operators. Populate binds
 * the names; where one class serves several names with different meanings, its Execute compares
 * text to tell them apart.
 */
#include "postscript/operators/PsIllustratorOperators.h"

#include "postscript/CDW_PostscriptVM_Context.h"
#include "postscript/CDW_PostscriptVM_Object_GState.h"
#include "postscript/TDW_PostscriptVM_GStateStack.h"
#include "postscript/operators/PsGStateOperators.h"
#include "postscript/operators/PsPathOperators.h"

namespace ps_ai {

CDW_PostscriptVM_Object_GState* State(CDW_PostscriptVM_Context& context) { return context.gstateStack.Current(); }

// Pops and drops `count` operands of any kind; false, with code 3, when one is missing.
bool Consume(CDW_PostscriptVM_Context& context, int count) {
  for (int i = 0; i < count; ++i) {
    // Operands dropped before the stack runs out are not restored, so a failed call leaves the
    // stack empty.
    CDW_PostscriptVM_Object* operand = context.operandStack.Pop();
    if (operand == nullptr) {
      context.SetError(kPsErrorMissing);
      return false;
    }
    operand->Release();
  }
  return true;
}

// Pops `count` operands read as reals, the top one last in `values`. A short stack is a failure
// with code 3, like every other operator's.
bool PopReals(CDW_PostscriptVM_Context& context, double* values, int count) {
  // Fills the array from its end because the last operand is on top: 10 20 with a count of 2
  // stores 20 in values[1], then 10 in values[0]. The type is not tested, unlike in PopNumbers
  // below.
  for (int i = count - 1; i >= 0; --i) {
    CDW_PostscriptVM_Object* operand = context.operandStack.Pop();
    if (operand == nullptr) {
      context.SetError(kPsErrorMissing);
      return false;
    }
    values[i] = operand->RealValue();
    operand->Release();
  }
  return true;
}

// Pops `count` numbers, the top one last in `values`: code 3 for a missing one, 2 for another type.
bool PopNumbers(CDW_PostscriptVM_Context& context, double* values, int count) {
  for (int i = count - 1; i >= 0; --i) {
    CDW_PostscriptVM_Object* operand = context.operandStack.Pop();
    if (operand == nullptr) {
      context.SetError(kPsErrorMissing);
      return false;
    }
    // The type is noted before the operand is released, and the failure is reported only
    // afterwards, so a wrong operand is given up like a good one.
    const bool number = operand->type == kPsTypeInt || operand->type == kPsTypeReal;
    values[i] = operand->RealValue();
    operand->Release();
    if (!number) {
      context.SetError(kPsErrorType);
      return false;
    }
  }
  return true;
}

// Which colour a colour operator sets by the name it was registered under: 1 the fill colour,
// 0 the current colour, -1 none.
int ColourTarget(const std::string& name, const char* fillName, const char* currentName) {
  // The comparison is case-sensitive, and case is the whole difference between the pairs: k gives
  // 1 and K gives 0. The callers set a colour only for a result of 0 or more.
  if (name == fillName) return 1;
  if (name == currentName) return 0;
  return -1;
}

// The painting operators: close, then the fill part, then the stroke part, then a new path.
bool Paint(CDW_PostscriptVM_Context& context, bool close, bool fill, bool stroke) {
  CDW_PostscriptVM_Object_GState* state = State(context);
  // Closing has to come before painting so that the closing segment is part of the path the stroke
  // receives.
  if (close) state->ClosePath();
  if (fill && stroke) {
    state->PaintFillAndStroke(context);
  } else if (fill) {
    // The flag and the callback must agree: true goes with the fill callback, false with the
    // stroke callback.
    state->PaintPath(context, true, context.fillPathCallback);
  } else if (stroke) {
    state->PaintPath(context, false, context.strokePathCallback);
  } else {
    // With neither part to paint, the path is simply discarded, so N and n end a path without
    // drawing it.
    state->NewPath();
  }
  return true;
}

}  // namespace ps_ai

// ---- consumed without effect --------------------------------------------------------------------

bool CDW_PostscriptVM_Object_Operator_AiLayerBegin::Execute(CDW_PostscriptVM_Context& context) {
  return ps_ai::Consume(context, 9);
}

// Takes no operands, so there is nothing to pop and it cannot fail.
bool CDW_PostscriptVM_Object_Operator_AiLayerEnd::Execute(CDW_PostscriptVM_Context&) { return true; }

bool CDW_PostscriptVM_Object_Operator_AiLayerName::Execute(CDW_PostscriptVM_Context& context) {
  CDW_PostscriptVM_Object* name = context.operandStack.Pop();
  if (name == nullptr) return Fail(context, kPsErrorMissing);
  // The type is read before the release and reported after it, so a name of the wrong type is
  // consumed too.
  const bool isString = name->type == kPsTypeString;
  name->Release();
  return isString ? true : Fail(context, kPsErrorType);
}

bool CDW_PostscriptVM_Object_Operator_AiSetFillRule::Execute(CDW_PostscriptVM_Context& context) {
  return ps_ai::Consume(context, 1);
}

bool CDW_PostscriptVM_Object_Operator_AiWindingOrder::Execute(CDW_PostscriptVM_Context& context) {
  return ps_ai::Consume(context, 1);
}

bool CDW_PostscriptVM_Object_Operator_AiImage::Execute(CDW_PostscriptVM_Context& context) {
  // The matrix lies beneath twelve other operands, 13 in all, so those must go first before its
  // type can be tested.
  if (!ps_ai::Consume(context, 12)) return false;
  CDW_PostscriptVM_Object* matrix = context.operandStack.Pop();
  if (matrix == nullptr) return Fail(context, kPsErrorMissing);
  const bool isArray = matrix->type == kPsTypeArray;
  matrix->Release();
  return isArray ? true : Fail(context, kPsErrorType);
}

bool CDW_PostscriptVM_Object_Operator_AiLocked::Execute(CDW_PostscriptVM_Context& context) {
  return ps_ai::Consume(context, 1);
}

bool CDW_PostscriptVM_Object_Operator_AiShowCenter::Execute(CDW_PostscriptVM_Context& context) {
  return ps_ai::Consume(context, 1);
}

bool CDW_PostscriptVM_Object_Operator_AiResolution::Execute(CDW_PostscriptVM_Context& context) {
  return ps_ai::Consume(context, 1);
}

bool CDW_PostscriptVM_Object_Operator_AiNonPrintingObjects::Execute(CDW_PostscriptVM_Context&) { return true; }

bool CDW_PostscriptVM_Object_Operator_AiFillOverprint::Execute(CDW_PostscriptVM_Context& context) {
  return ps_ai::Consume(context, 1);
}

bool CDW_PostscriptVM_Object_Operator_AiStrokeOverprint::Execute(CDW_PostscriptVM_Context& context) {
  return ps_ai::Consume(context, 1);
}

// ---- path construction --------------------------------------------------------------------------

bool CDW_PostscriptVM_Object_Operator_AiCurveTo::Execute(CDW_PostscriptVM_Context& context) {
  double v[6];
  if (!ps_ai::PopReals(context, v, 6)) return false;
  ps_ai::State(context)->CurveTo(v[0], v[1], v[2], v[3], v[4], v[5]);
  return true;
}

bool CDW_PostscriptVM_Object_Operator_AiLineTo::Execute(CDW_PostscriptVM_Context& context) {
  double v[2];
  if (!ps_ai::PopReals(context, v, 2)) return false;
  ps_ai::State(context)->LineTo(v[0], v[1]);
  return true;
}

bool CDW_PostscriptVM_Object_Operator_AiCurveInsert::Execute(CDW_PostscriptVM_Context& context) {
  double v[4];
  if (!ps_ai::PopReals(context, v, 4)) return false;
  // The names share four operands but differ in the control point left out. For y and Y the second
  // one coincides with the end point: 10 20 30 40 y becomes CurveTo(10, 20, 30, 40, 30, 40). v and
  // V pass their two points to CurveFromCurrent, which starts from the current point.
  if (text == "y" || text == "Y") {
    ps_ai::State(context)->CurveTo(v[0], v[1], v[2], v[3], v[2], v[3]);
  } else {
    ps_ai::State(context)->CurveFromCurrent(v[0], v[1], v[2], v[3]);
  }
  return true;
}

bool CDW_PostscriptVM_Object_Operator_AiClosePath::Execute(CDW_PostscriptVM_Context& context) {
  ps_ai::State(context)->ClosePath();
  return true;
}

bool CDW_PostscriptVM_Object_Operator_AiCompoundPathGroup::Execute(CDW_PostscriptVM_Context& context) {
  // Brackets a compound path together with EndCompound, which *U calls; the paths between the two
  // belong to one group.
  ps_ai::State(context)->BeginCompound();
  return true;
}

bool CDW_PostscriptVM_Object_Operator_AiCompoundPathUngroup::Execute(CDW_PostscriptVM_Context& context) {
  ps_ai::State(context)->EndCompound();
  return true;
}

// ---- painting -----------------------------------------------------------------------------------

bool CDW_PostscriptVM_Object_Operator_AiPaintNoFillNoStroke::Execute(CDW_PostscriptVM_Context& context) {
  // The three flags are close, fill and stroke, here and in the painting operators below. In the
  // dictionary the upper-case name leaves the path open and the lower-case one closes it: S
  // strokes as is, s closes first.
  return ps_ai::Paint(context, false, false, false);
}

bool CDW_PostscriptVM_Object_Operator_AiPaintClosePathNoFillNoStroke::Execute(CDW_PostscriptVM_Context& context) {
  return ps_ai::Paint(context, true, false, false);
}

bool CDW_PostscriptVM_Object_Operator_AiPaintFill::Execute(CDW_PostscriptVM_Context& context) {
  return ps_ai::Paint(context, false, true, false);
}

bool CDW_PostscriptVM_Object_Operator_AiPaintClosePathFill::Execute(CDW_PostscriptVM_Context& context) {
  return ps_ai::Paint(context, true, true, false);
}

bool CDW_PostscriptVM_Object_Operator_AiPaintStroke::Execute(CDW_PostscriptVM_Context& context) {
  return ps_ai::Paint(context, false, false, true);
}

bool CDW_PostscriptVM_Object_Operator_AiPaintClosePathStroke::Execute(CDW_PostscriptVM_Context& context) {
  return ps_ai::Paint(context, true, false, true);
}

bool CDW_PostscriptVM_Object_Operator_AiPaintFillStroke::Execute(CDW_PostscriptVM_Context& context) {
  return ps_ai::Paint(context, false, true, true);
}

bool CDW_PostscriptVM_Object_Operator_AiPaintClosePathFillStroke::Execute(CDW_PostscriptVM_Context& context) {
  return ps_ai::Paint(context, true, true, true);
}

// ---- colours ------------------------------------------------------------------------------------

bool CDW_PostscriptVM_Object_Operator_AiSetCmykColor::Execute(CDW_PostscriptVM_Context& context) {
  double v[4];
  if (!ps_ai::PopNumbers(context, v, 4)) return false;
  const int target = ps_ai::ColourTarget(text, "k", "K");
  // The last argument is true for k, the fill colour, and false for K, which therefore writes the
  // same current colour as setcmykcolor. Under any other name the operands are consumed and no
  // colour changes.
  if (target >= 0) ps_ai::State(context)->SetCmyk(v[0], v[1], v[2], v[3], target == 1);
  return true;
}

bool CDW_PostscriptVM_Object_Operator_AiSetGray::Execute(CDW_PostscriptVM_Context& context) {
  double v[1];
  if (!ps_ai::PopNumbers(context, v, 1)) return false;
  const int target = ps_ai::ColourTarget(text, "g", "G");
  if (target >= 0) ps_ai::State(context)->SetGray(v[0], target == 1);
  return true;
}

bool CDW_PostscriptVM_Object_Operator_AiSetRgbColor::Execute(CDW_PostscriptVM_Context& context) {
  double v[3];
  if (!ps_ai::PopNumbers(context, v, 3)) return false;
  const int target = ps_ai::ColourTarget(text, "Xa", "XA");
  if (target >= 0) ps_ai::State(context)->SetRgb(v[0], v[1], v[2], target == 1);
  return true;
}

// ---- the dictionary -----------------------------------------------------------------------------

CDW_PostscriptVM_Object_DictAi::CDW_PostscriptVM_Object_DictAi(std::int32_t serial)
    : CDW_PostscriptVM_Object_Dict("systemai_dict", serial) {}

CDW_PostscriptVM_Object_DictAi::~CDW_PostscriptVM_Object_DictAi() = default;

bool CDW_PostscriptVM_Object_DictAi::Populate() {
#define KOLT_PS_AI_ENTRY(name, Suffix) {name, MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_##Suffix>}
  // Names are case-sensitive: j is the line join and J the line cap. The line parameters and m
  // reuse the ordinary PostScript operator classes. Registering c and C, or l and L, with one
  // class treats both forms alike, whereas v and y or k and K share a class that checks its name.
  // A new alias for such a class therefore needs a matching comparison in its Execute.
  static constexpr TDW_PostscriptVM_OperatorEntry kEntries[] = {
      KOLT_PS_AI_ENTRY("Lb", AiLayerBegin),
      KOLT_PS_AI_ENTRY("LB", AiLayerEnd),
      KOLT_PS_AI_ENTRY("Ln", AiLayerName),
      KOLT_PS_AI_ENTRY("w", SetLineWidth),
      KOLT_PS_AI_ENTRY("j", SetLineJoin),
      KOLT_PS_AI_ENTRY("J", SetLineCap),
      KOLT_PS_AI_ENTRY("M", SetMiterLimit),
      KOLT_PS_AI_ENTRY("d", SetDash),
      KOLT_PS_AI_ENTRY("i", SetFlat),
      KOLT_PS_AI_ENTRY("XR", AiSetFillRule),
      KOLT_PS_AI_ENTRY("D", AiWindingOrder),
      KOLT_PS_AI_ENTRY("XI", AiImage),
      KOLT_PS_AI_ENTRY("c", AiCurveTo),
      KOLT_PS_AI_ENTRY("C", AiCurveTo),
      KOLT_PS_AI_ENTRY("l", AiLineTo),
      KOLT_PS_AI_ENTRY("L", AiLineTo),
      KOLT_PS_AI_ENTRY("m", MoveTo),
      KOLT_PS_AI_ENTRY("v", AiCurveInsert),
      KOLT_PS_AI_ENTRY("V", AiCurveInsert),
      KOLT_PS_AI_ENTRY("y", AiCurveInsert),
      KOLT_PS_AI_ENTRY("Y", AiCurveInsert),
      KOLT_PS_AI_ENTRY("h", AiClosePath),
      KOLT_PS_AI_ENTRY("H", AiClosePath),
      KOLT_PS_AI_ENTRY("*u", AiCompoundPathGroup),
      KOLT_PS_AI_ENTRY("*U", AiCompoundPathUngroup),
      KOLT_PS_AI_ENTRY("N", AiPaintNoFillNoStroke),
      KOLT_PS_AI_ENTRY("n", AiPaintClosePathNoFillNoStroke),
      KOLT_PS_AI_ENTRY("F", AiPaintFill),
      KOLT_PS_AI_ENTRY("f", AiPaintClosePathFill),
      KOLT_PS_AI_ENTRY("S", AiPaintStroke),
      KOLT_PS_AI_ENTRY("s", AiPaintClosePathStroke),
      KOLT_PS_AI_ENTRY("B", AiPaintFillStroke),
      KOLT_PS_AI_ENTRY("b", AiPaintClosePathFillStroke),
      KOLT_PS_AI_ENTRY("A", AiLocked),
      KOLT_PS_AI_ENTRY("Ap", AiShowCenter),
      KOLT_PS_AI_ENTRY("Ar", AiResolution),
      KOLT_PS_AI_ENTRY("k", AiSetCmykColor),
      KOLT_PS_AI_ENTRY("K", AiSetCmykColor),
      KOLT_PS_AI_ENTRY("g", AiSetGray),
      KOLT_PS_AI_ENTRY("G", AiSetGray),
      KOLT_PS_AI_ENTRY("Xa", AiSetRgbColor),
      KOLT_PS_AI_ENTRY("XA", AiSetRgbColor),
      KOLT_PS_AI_ENTRY("Np", AiNonPrintingObjects),
      KOLT_PS_AI_ENTRY("O", AiFillOverprint),
      KOLT_PS_AI_ENTRY("R", AiStrokeOverprint),
  };
#undef KOLT_PS_AI_ENTRY
  // The outcome of the registration is passed on, so the caller learns whether the dictionary was
  // filled.
  return RegisterPostscriptOperators(*this, kEntries);
}
