/*
 * Carries out the PostScript operators that save, restore, set and report the graphics state, and
 * ends with the tables that bind the classes to their PostScript names. A typical setter pops its
 * operands through the psgstate helpers, which record the error code themselves, and only then
 * writes to the state that CurrentState returns, so a failed pop leaves that state unchanged. The
 * matching query pushes new number objects or one more reference to a stored object. The dash,
 * screen, halftone, transfer and overprint setters merely consume their operands, and the dash and
 * screen queries answer with fixed values.
 */
#include "postscript/operators/PsGStateOperators.h"

#include <algorithm>
#include <cmath>

#include "postscript/operators/PostscriptOperatorRows.h"
#include "postscript/operators/PsGraphicsOperands.h"

namespace psgstate {

using psgraphics::CurrentState;

// Pops `count` numbers into values (deepest first); false with the code set otherwise.
bool Numbers(CDW_PostscriptVM_Context& context, double* values, std::int32_t count) {
  // PopNumbers returns a code without setting it, so a failed pop becomes the context's error
  // here. Operands popped before the failure stay popped: for 1 (x) 3 with a count of 3, the 3 and
  // the string are dropped, code 2 is set and the 1 remains on the stack.
  const std::int32_t code = psgraphics::PopNumbers(context, values, count);
  if (code == 0) return true;
  context.SetError(code);
  return false;
}

bool Consume(CDW_PostscriptVM_Context& context, std::int32_t count) {
  if (psgraphics::PopAndDrop(context, count)) return true;
  context.SetError(kPsErrorMissing);
  return false;
}

// Pushes in list order, so {r, g, b} leaves b on top, where setrgbcolor expects it. The constant
// true lets a query return this call directly.
bool PushReals(CDW_PostscriptVM_Context& context, std::initializer_list<double> values) {
  for (double value : values) context.operandStack.Push(new CDW_PostscriptVM_Object_Real(value));
  return true;
}

// Retain gives the stack a reference of its own, so the owner's reference survives when the
// operand is later popped and released. A null pointer pushes nothing and still counts as success.
bool PushSame(CDW_PostscriptVM_Context& context, CDW_PostscriptVM_Object* object) {
  if (object != nullptr) context.operandStack.Push(object->Retain());
  return true;
}

// The integer part, saturated at the 32-bit range (0 for NaN).
std::int32_t Truncated(double value) {
  // NaN is the one value unequal to itself. It must leave here, because clamp would not bring it
  // into range and converting NaN to an integer is undefined.
  if (!(value == value)) return 0;
  // Clamping before the cast keeps the conversion defined for large input: 3e9 becomes 2147483647,
  // while 1.9 becomes 1 and -1.9 becomes -1.
  return static_cast<std::int32_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

// The type alone does not mark a procedure: an array without the executable flag is rejected too.
bool IsProcedure(const CDW_PostscriptVM_Object* object) {
  return object != nullptr && object->type == kPsTypeArray && object->executable == 1;
}

// Pops one operand that must pass `accept`: false with code 3 or 2 otherwise. The operand is
// released; nothing is kept.
template <class Accept>
bool ConsumeChecked(CDW_PostscriptVM_Context& context, Accept accept) {
  CDW_PostscriptVM_Object* operand = context.operandStack.Pop();
  if (operand == nullptr) {
    context.SetError(kPsErrorMissing);
    return false;
  }
  // The test has to run before Release, which may free the operand; only the boolean is used
  // afterwards.
  const bool accepted = accept(operand);
  operand->Release();
  if (!accepted) context.SetError(kPsErrorType);
  return accepted;
}

// Frequency, angle and spot function of a screen.
void PushScreen(CDW_PostscriptVM_Context& context) {
  // The null object ends on top. setscreen drops any three operands, so a program can hand this
  // triple straight back although its last part is no procedure.
  context.operandStack.Push(new CDW_PostscriptVM_Object_Int(60));
  context.operandStack.Push(new CDW_PostscriptVM_Object_Int(0));
  context.operandStack.Push(new CDW_PostscriptVM_Object_Null());
}

}  // namespace psgstate

using psgraphics::CurrentState;

bool CDW_PostscriptVM_Object_Operator_GSave::Execute(CDW_PostscriptVM_Context& context) {
  // When the state stack refuses another level, the operator fails with the range code.
  return context.gstateStack.GSave() || Fail(context, kPsErrorRange);
}

bool CDW_PostscriptVM_Object_Operator_GRestore::Execute(CDW_PostscriptVM_Context& context) {
  context.gstateStack.GRestore();
  return true;
}

bool CDW_PostscriptVM_Object_Operator_GRestoreAll::Execute(CDW_PostscriptVM_Context& context) {
  context.gstateStack.GRestoreAll();
  return true;
}

bool CDW_PostscriptVM_Object_Operator_GState::Execute(CDW_PostscriptVM_Context& context) {
  context.operandStack.Push(CurrentState(context).Share());
  return true;
}

bool CDW_PostscriptVM_Object_Operator_CurrentGState::Execute(CDW_PostscriptVM_Context& context) {
  // Peek rather than Pop: the target is operand and result at once, so it stays on the stack and
  // is filled in place. The two failures below leave it there as well.
  CDW_PostscriptVM_Object* target = context.operandStack.Peek(0);
  if (target == nullptr) return Fail(context, kPsErrorMissing);
  if (target->type != kPsTypeGState) return Fail(context, kPsErrorType);
  // CopyInto also returns a reference, which is given up at once because the stack still holds the
  // target.
  CurrentState(context).CopyInto(target)->Release();
  return true;
}

bool CDW_PostscriptVM_Object_Operator_SetGState::Execute(CDW_PostscriptVM_Context& context) {
  CDW_PostscriptVM_Object* source = context.operandStack.Pop();
  if (source == nullptr) return Fail(context, kPsErrorMissing);
  if (source->type != kPsTypeGState) {
    source->Release();
    return Fail(context, kPsErrorType);
  }
  // Copies the other way, from the popped object into the current state. The two releases match
  // two references: the one CopyInto returns and the one Pop handed over.
  source->CopyInto(&CurrentState(context))->Release();
  source->Release();
  return true;
}

bool CDW_PostscriptVM_Object_Operator_InitGraphics::Execute(CDW_PostscriptVM_Context& context) {
  CurrentState(context).Reset();
  return true;
}

bool CDW_PostscriptVM_Object_Operator_SetLineWidth::Execute(CDW_PostscriptVM_Context& context) {
  double value;
  // Returning before the assignment keeps the old width when the operand is missing or not a
  // number. No range is applied to the value that is stored.
  if (!psgstate::Numbers(context, &value, 1)) return false;
  CurrentState(context).lineWidth = value;
  return true;
}

bool CDW_PostscriptVM_Object_Operator_CurrentLineWidth::Execute(CDW_PostscriptVM_Context& context) {
  return psgstate::PushReals(context, {CurrentState(context).lineWidth});
}

bool CDW_PostscriptVM_Object_Operator_SetLineCap::Execute(CDW_PostscriptVM_Context& context) {
  double value;
  if (!psgstate::Numbers(context, &value, 1)) return false;
  // The style may arrive as any PostScript number and is kept as an integer: 1.9 is stored as 1.
  // No range is applied, so 7 stays 7.
  CurrentState(context).lineCap = psgstate::Truncated(value);
  return true;
}

bool CDW_PostscriptVM_Object_Operator_CurrentLineCap::Execute(CDW_PostscriptVM_Context& context) {
  return psgstate::PushReals(context, {double(CurrentState(context).lineCap)});
}

bool CDW_PostscriptVM_Object_Operator_SetLineJoin::Execute(CDW_PostscriptVM_Context& context) {
  double value;
  if (!psgstate::Numbers(context, &value, 1)) return false;
  CurrentState(context).lineJoin = psgstate::Truncated(value);
  return true;
}

bool CDW_PostscriptVM_Object_Operator_CurrentLineJoin::Execute(CDW_PostscriptVM_Context& context) {
  return psgstate::PushReals(context, {double(CurrentState(context).lineJoin)});
}

bool CDW_PostscriptVM_Object_Operator_SetMiterLimit::Execute(CDW_PostscriptVM_Context& context) {
  double value;
  if (!psgstate::Numbers(context, &value, 1)) return false;
  CurrentState(context).miterLimit = value;
  return true;
}

bool CDW_PostscriptVM_Object_Operator_CurrentMiterLimit::Execute(CDW_PostscriptVM_Context& context) {
  return psgstate::PushReals(context, {CurrentState(context).miterLimit});
}

bool CDW_PostscriptVM_Object_Operator_SetDash::Execute(CDW_PostscriptVM_Context& context) {
  // The offset lies above the array, so it is tested first, and && stops there on failure with the
  // array still on the stack. Nothing is stored: after [3 2] 0 setdash, currentdash still pushes
  // an empty array and 0, PostScript's notation for a solid line.
  return psgstate::ConsumeChecked(context, IsPostscriptNumber) &&
         psgstate::ConsumeChecked(context, psgraphics::IsArray);
}

bool CDW_PostscriptVM_Object_Operator_CurrentDash::Execute(CDW_PostscriptVM_Context& context) {
  context.operandStack.Push(new CDW_PostscriptVM_Object_Array(0));
  context.operandStack.Push(new CDW_PostscriptVM_Object_Int(0));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_SetFlat::Execute(CDW_PostscriptVM_Context& context) {
  double value;
  if (!psgstate::Numbers(context, &value, 1)) return false;
  CurrentState(context).flatness = value;
  return true;
}

bool CDW_PostscriptVM_Object_Operator_CurrentFlat::Execute(CDW_PostscriptVM_Context& context) {
  return psgstate::PushReals(context, {CurrentState(context).flatness});
}

bool CDW_PostscriptVM_Object_Operator_SetStrokeAdjust::Execute(CDW_PostscriptVM_Context& context) {
  CDW_PostscriptVM_Object* operand = context.operandStack.Pop();
  if (operand == nullptr) return Fail(context, kPsErrorMissing);
  // There is no type test: any operand whose IntValue is not zero turns the setting on.
  CurrentState(context).strokeAdjust = operand->IntValue() != 0;
  operand->Release();
  return true;
}

bool CDW_PostscriptVM_Object_Operator_CurrentStrokeAdjust::Execute(CDW_PostscriptVM_Context& context) {
  context.operandStack.Push(new CDW_PostscriptVM_Object_Boolean(CurrentState(context).strokeAdjust));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_SetGray::Execute(CDW_PostscriptVM_Context& context) {
  double level;
  if (!psgstate::Numbers(context, &level, 1)) return false;
  // The final false selects the current colour, not the separate fill colour that the Illustrator
  // operators k, g and Xa set by passing true. The HSB, RGB and CMYK setters and queries below
  // pass the same false.
  CurrentState(context).SetGray(level, false);
  return true;
}

bool CDW_PostscriptVM_Object_Operator_CurrentGray::Execute(CDW_PostscriptVM_Context& context) {
  return psgstate::PushReals(context, {CurrentState(context).GetGray(false)});
}

bool CDW_PostscriptVM_Object_Operator_SetHsbColor::Execute(CDW_PostscriptVM_Context& context) {
  double v[3];
  // The deepest operand comes first, so 0.1 0.2 0.3 sethsbcolor gives v[0] = 0.1 as the hue and
  // v[2] = 0.3 as the brightness.
  if (!psgstate::Numbers(context, v, 3)) return false;
  CurrentState(context).SetHsb(v[0], v[1], v[2], false);
  return true;
}

bool CDW_PostscriptVM_Object_Operator_CurrentHsbColor::Execute(CDW_PostscriptVM_Context& context) {
  double h, s, b;
  CurrentState(context).GetHsb(h, s, b, false);
  return psgstate::PushReals(context, {h, s, b});
}

bool CDW_PostscriptVM_Object_Operator_SetRgbColor::Execute(CDW_PostscriptVM_Context& context) {
  double v[3];
  if (!psgstate::Numbers(context, v, 3)) return false;
  CurrentState(context).SetRgb(v[0], v[1], v[2], false);
  return true;
}

bool CDW_PostscriptVM_Object_Operator_CurrentRgbColor::Execute(CDW_PostscriptVM_Context& context) {
  double r, g, b;
  CurrentState(context).GetRgb(r, g, b, false);
  return psgstate::PushReals(context, {r, g, b});
}

bool CDW_PostscriptVM_Object_Operator_SetCmykColor::Execute(CDW_PostscriptVM_Context& context) {
  double v[4];
  if (!psgstate::Numbers(context, v, 4)) return false;
  CurrentState(context).SetCmyk(v[0], v[1], v[2], v[3], false);
  return true;
}

bool CDW_PostscriptVM_Object_Operator_CurrentCmykColor::Execute(CDW_PostscriptVM_Context& context) {
  double c, m, y, k;
  CurrentState(context).GetCmyk(c, m, y, k, false);
  return psgstate::PushReals(context, {c, m, y, k});
}

bool CDW_PostscriptVM_Object_Operator_SetColorSpace::Execute(CDW_PostscriptVM_Context& context) {
  CDW_PostscriptVM_Object* space = context.operandStack.Pop();
  if (space == nullptr) return Fail(context, kPsErrorMissing);
  // An array describes a colour space with parameters; any other operand is looked up by its name
  // text, without a type test. Both branches only lend the operand, which is released below.
  if (space->type == kPsTypeArray) {
    CurrentState(context).SetColorSpaceFromArray(static_cast<CDW_PostscriptVM_Object_Array*>(space));
  } else {
    CurrentState(context).SetColorSpaceByName(space->NameText());
  }
  space->Release();
  return true;
}

bool CDW_PostscriptVM_Object_Operator_CurrentColorSpace::Execute(CDW_PostscriptVM_Context& context) {
  return psgstate::PushSame(context, CurrentState(context).colorSpace);
}

bool CDW_PostscriptVM_Object_Operator_SetColor::Execute(CDW_PostscriptVM_Context& context) {
  CDW_PostscriptVM_Object_GState& state = CurrentState(context);
  // Read before any component is popped, because the family decides how many operands belong to
  // this call.
  const std::string family = state.ColorSpaceFamily();
  // An Indexed colour is a single table index, whatever the base space behind it.
  const std::int32_t count = family == "Indexed" ? 1 : CDW_PostscriptVM_Object_GState::ComponentCount(family);
  // The pattern lies above any underlying components, so it is dropped first and only those
  // components are applied. On an empty stack Consume has already set the error code.
  if (family == "Pattern" && !psgstate::Consume(context, 1)) return false;
  auto* components = new CDW_PostscriptVM_Object_Array(count);
  // Counts down because the last component is on top: with a count of 3, 0.1 0.2 0.3 puts 0.3 in
  // element 2 and 0.1 in element 0. A count of 0 applies an empty array.
  for (std::int32_t i = count - 1; i >= 0; --i) {
    CDW_PostscriptVM_Object* operand = context.operandStack.Pop();
    if (operand == nullptr) {
      // The components already moved into the array go with it; they are not put back on the
      // stack. The colour is still untouched, since it is applied only after the loop.
      components->Release();
      return Fail(context, kPsErrorMissing);
    }
    // A stored operand now belongs to the array; only a refused one is still this method's to
    // release.
    if (!components->SetElement(i, operand)) operand->Release();
  }
  state.ApplyColorComponents(components);
  components->Release();
  return true;
}

bool CDW_PostscriptVM_Object_Operator_CurrentColor::Execute(CDW_PostscriptVM_Context& context) {
  // The components one by one, as setcolor takes them back.
  CDW_PostscriptVM_Object_Array* components = CurrentState(context).CurrentColorArray();
  // Walking upwards leaves the last component on top. Each value is copied into a new real, so the
  // pushed operands do not depend on the array released below; an empty element is reported as
  // 0.0.
  for (std::int32_t i = 0; i < components->Length(); ++i) {
    const CDW_PostscriptVM_Object* value = components->ElementAt(i);
    context.operandStack.Push(new CDW_PostscriptVM_Object_Real(value != nullptr ? value->RealValue() : 0.0));
  }
  components->Release();
  return true;
}

bool CDW_PostscriptVM_Object_Operator_SetOverprint::Execute(CDW_PostscriptVM_Context& context) {
  return psgstate::ConsumeChecked(context,
                                  [](const CDW_PostscriptVM_Object* o) { return o->type == kPsTypeBoolean; });
}

bool CDW_PostscriptVM_Object_Operator_SetScreen::Execute(CDW_PostscriptVM_Context& context) {
  return psgstate::Consume(context, 3);
}

bool CDW_PostscriptVM_Object_Operator_CurrentScreen::Execute(CDW_PostscriptVM_Context& context) {
  psgstate::PushScreen(context);
  return true;
}

bool CDW_PostscriptVM_Object_Operator_SetColorScreen::Execute(CDW_PostscriptVM_Context& context) {
  // Four screens of frequency, angle and spot function: 4 x 3 = 12 operands, as many as
  // currentcolorscreen pushes.
  return psgstate::Consume(context, 12);
}

bool CDW_PostscriptVM_Object_Operator_CurrentColorScreen::Execute(CDW_PostscriptVM_Context& context) {
  // Red, green, blue and gray screens, each as currentscreen reports it.
  for (int i = 0; i < 4; ++i) psgstate::PushScreen(context);
  return true;
}

bool CDW_PostscriptVM_Object_Operator_SetTransfer::Execute(CDW_PostscriptVM_Context& context) {
  // The procedure is checked and dropped, not stored, so currenttransfer answers the same before
  // and after this call.
  return psgstate::ConsumeChecked(context, psgstate::IsProcedure);
}

bool CDW_PostscriptVM_Object_Operator_CurrentTransfer::Execute(CDW_PostscriptVM_Context& context) {
  return psgstate::PushSame(context, context.gstateStack.transfer[0]);
}

bool CDW_PostscriptVM_Object_Operator_SetColorTransfer::Execute(CDW_PostscriptVM_Context& context) {
  for (int i = 0; i < 4; ++i) {
    // Stops at the first operand that fails. If the second from the top is a number, two operands
    // are gone, the type code is set and the lower two remain.
    if (!psgstate::ConsumeChecked(context, psgstate::IsProcedure)) return false;
  }
  return true;
}

bool CDW_PostscriptVM_Object_Operator_CurrentColorTransfer::Execute(CDW_PostscriptVM_Context& context) {
  // Pushes in array order with the last entry on top; an entry that is null adds no operand.
  for (CDW_PostscriptVM_Object_Proc* procedure : context.gstateStack.transfer)
    psgstate::PushSame(context, procedure);
  return true;
}

bool CDW_PostscriptVM_Object_Operator_SetHalftone::Execute(CDW_PostscriptVM_Context& context) {
  return psgstate::Consume(context, 1);
}

bool CDW_PostscriptVM_Object_Operator_CurrentHalftone::Execute(CDW_PostscriptVM_Context& context) {
  // The halftone is kept on a stack of its own, apart from the graphics state, and sethalftone
  // does not write to it.
  return psgstate::PushSame(context, context.halftoneStack.currentHalftone);
}

bool CDW_PostscriptVM_Object_Operator_CurrentBlackGeneration::Execute(CDW_PostscriptVM_Context& context) {
  return psgstate::PushSame(context, CurrentState(context).blackGeneration);
}

bool CDW_PostscriptVM_Object_Operator_CurrentUnderColorRemoval::Execute(CDW_PostscriptVM_Context& context) {
  return psgstate::PushSame(context, CurrentState(context).underColorRemoval);
}

TDW_PostscriptVM_OperatorRow PostscriptOperators_GraphicsState() {
  // Static storage keeps the entries alive after the function returns, for a row that refers to
  // them. The names are the exact words a program uses, so an operator class without an entry
  // cannot be called through this row.
  static constexpr TDW_PostscriptVM_OperatorEntry kGraphicsStateEntries[] = {
      {"gstate", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_GState>},
      {"currentgstate", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentGState>},
      {"setgstate", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetGState>},
      {"gsave", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_GSave>},
      {"grestore", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_GRestore>},
      {"grestoreall", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_GRestoreAll>},
      {"initgraphics", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_InitGraphics>},
      {"setlinewidth", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetLineWidth>},
      {"currentlinewidth", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentLineWidth>},
      {"setlinecap", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetLineCap>},
      {"currentlinecap", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentLineCap>},
      {"setlinejoin", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetLineJoin>},
      {"currentlinejoin", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentLineJoin>},
      {"setmiterlimit", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetMiterLimit>},
      {"currentmiterlimit", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentMiterLimit>},
      {"setdash", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetDash>},
      {"currentdash", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentDash>},
      {"setflat", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetFlat>},
      {"currentflat", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentFlat>},
      {"setgray", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetGray>},
      {"currentgray", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentGray>},
      {"sethsbcolor", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetHsbColor>},
      {"currenthsbcolor", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentHsbColor>},
      {"setrgbcolor", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetRgbColor>},
      {"currentrgbcolor", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentRgbColor>},
      {"setscreen", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetScreen>},
      {"currentscreen", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentScreen>},
      {"settransfer", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetTransfer>},
      {"currenttransfer", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentTransfer>},
      {"setcmykcolor", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetCmykColor>},
      {"currentcmykcolor", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentCmykColor>},
      {"setcolor", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetColor>},
      {"currentcolor", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentColor>},
      {"setcolorspace", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetColorSpace>},
      {"currentcolorspace", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentColorSpace>},
      {"setstrokeadjust", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetStrokeAdjust>},
      {"currentstrokeadjust", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentStrokeAdjust>},
      {"currentcolortransfer", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentColorTransfer>},
      {"setcolortransfer", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetColorTransfer>},
      {"setcolorscreen", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetColorScreen>},
      {"currentcolorscreen", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentColorScreen>},
      {"sethalftone", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetHalftone>},
      {"currenthalftone", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentHalftone>},
      {"currentblackgeneration",
       MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentBlackGeneration>},
      {"currentundercolorremoval",
       MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentUnderColorRemoval>},
  };
  return kGraphicsStateEntries;
}

// setoverprint has a row of its own and is absent from the table above, so it can be registered
// separately from the other graphics-state operators.
TDW_PostscriptVM_OperatorRow PostscriptOperators_Overprint() {
  static constexpr TDW_PostscriptVM_OperatorEntry kOverprintEntries[] = {
      {"setoverprint", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetOverprint>},
  };
  return kOverprintEntries;
}
