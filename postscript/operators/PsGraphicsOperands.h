// Operand helpers shared by the graphics operator families: numbers popped in the order the
// operator lists them, PostScript matrices read from and written into arrays, and the current
// graphics state.
#pragma once

#include <cstdint>

#include "base/TDW_Matrix3x3.h"
#include "postscript/CDW_PostscriptVM_Context.h"
#include "postscript/CDW_PostscriptVM_Object_Array.h"
#include "postscript/CDW_PostscriptVM_Object_GState.h"
#include "postscript/TDW_PostscriptVM_GStateStack.h"

namespace psgraphics {

inline CDW_PostscriptVM_Object_GState& CurrentState(CDW_PostscriptVM_Context& context) {
  return *context.gstateStack.Current();
}

// Pops `count` operands (top first) and reads them with RealValue, without a type test, into
// values[0 .. count-1] in the order they were pushed. False when one is missing; what was popped
// is released either way.
inline bool PopReals(CDW_PostscriptVM_Context& context, double* values, std::int32_t count) {
  for (std::int32_t i = count - 1; i >= 0; --i) {
    const TDW_PostscriptVM_Slot* operand = context.operandStack.PeekSlot(0);
    if (operand == nullptr) return false;
    values[i] = operand->RealOf();
    context.operandStack.Drop();
  }
  return true;
}

// As PopReals, but every operand must be a number: 0 on success, else the error code (3 missing,
// 2 not a number), the operands popped so far released.
inline std::int32_t PopNumbers(CDW_PostscriptVM_Context& context, double* values, std::int32_t count) {
  for (std::int32_t i = count - 1; i >= 0; --i) {
    const TDW_PostscriptVM_Slot* operand = context.operandStack.PeekSlot(0);
    if (operand == nullptr) return 3;
    const bool number = operand->IsNumber();
    values[i] = operand->RealOf();
    context.operandStack.Drop();
    if (!number) return 2;
  }
  return 0;
}

// Pops `count` operands of any type and releases them; false when one is missing.
inline bool PopAndDrop(CDW_PostscriptVM_Context& context, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    if (context.operandStack.Count() == 0) return false;
    context.operandStack.Drop();
  }
  return true;
}

inline bool IsArray(const CDW_PostscriptVM_Object* object) {
  return object != nullptr && object->type == kPsTypeArray;
}

// 0 when `object` is an array of six elements or more, else 2 (not an array) or 6 (too short).
inline std::int32_t MatrixOperandCode(const CDW_PostscriptVM_Object* object) {
  if (!IsArray(object)) return 2;
  return object->Length() >= 6 ? 0 : 6;
}

// [a b c d e f] as the rows (a b 0), (c d 0), (e f 1).
inline TDW_Matrix3x3 ReadMatrix(const CDW_PostscriptVM_Object* array) {
  auto* elements = static_cast<const CDW_PostscriptVM_Object_Array*>(array);
  auto at = [elements](std::int32_t i) {
    const CDW_PostscriptVM_Object* value = elements->ElementAt(i);
    return value != nullptr ? value->RealValue() : 0.0;
  };
  TDW_Matrix3x3 matrix;
  matrix.m[0][0] = at(0);
  matrix.m[0][1] = at(1);
  matrix.m[1][0] = at(2);
  matrix.m[1][1] = at(3);
  matrix.m[2][0] = at(4);
  matrix.m[2][1] = at(5);
  return matrix;
}

inline void WriteMatrix(CDW_PostscriptVM_Object* array, const TDW_Matrix3x3& matrix) {
  auto* elements = static_cast<CDW_PostscriptVM_Object_Array*>(array);
  const double values[6] = {matrix.m[0][0], matrix.m[0][1], matrix.m[1][0],
                            matrix.m[1][1], matrix.m[2][0], matrix.m[2][1]};
  for (std::int32_t i = 0; i < 6; ++i) {
    auto* real = new CDW_PostscriptVM_Object_Real(values[i]);
    if (!elements->SetElement(i, real)) real->Release();
  }
}

}  // namespace psgraphics
