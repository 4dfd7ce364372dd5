/*
 * Implements the PostScript matrix operators, on six-element arrays from the operand stack and on
 * the CTM of the current graphics state. Operands are popped first, read into local 3x3 matrices,
 * and the result goes to the CTM, back into the operand array, or onto the stack as two numbers. A
 * popped operand belongs to the operator, which must either release it or push it back on each
 * path. Operators that fill a matrix push back the very array they were given, so other references
 * to that array see the new values. Operands used up before a failure are not restored.
 */
#include "postscript/operators/PsMatrixOperators.h"

#include "base/MatrixOperations.h"
#include "postscript/operators/PostscriptOperatorRows.h"
#include "postscript/operators/PsGraphicsOperands.h"

namespace psmatrix {

// Pops a matrix operand: the array, or none with the code set (3, 2 or 6) and the operand released.
CDW_PostscriptVM_Object* PopMatrix(CDW_PostscriptVM_Context& context) {
  CDW_PostscriptVM_Object* operand = context.operandStack.Pop();
  if (operand == nullptr) {
    context.SetError(kPsErrorMissing);
    return nullptr;
  }
  if (const std::int32_t code = psgraphics::MatrixOperandCode(operand); code != 0) {
    operand->Release();
    context.SetError(code);
    return nullptr;
  }
  // Any length from six up is accepted, and the caller now holds the reference.
  return operand;
}

// The form with a matrix on top or the one with numbers only: pops the top and, when it is a
// matrix, the `count` numbers below it; otherwise the top is the last number. `matrix` receives
// the matrix operand (the caller's reference) or none. False with the code set.
bool PopNumbersOrMatrix(CDW_PostscriptVM_Context& context, double* values, std::int32_t count,
                        CDW_PostscriptVM_Object*& matrix) {
  // Cleared first, so that after a failure the caller has nothing to release.
  matrix = nullptr;
  CDW_PostscriptVM_Object* top = context.operandStack.Pop();
  if (top == nullptr) {
    context.SetError(kPsErrorMissing);
    return false;
  }
  if (top->type == kPsTypeArray) {
    if (top->Length() < 6) {
      top->Release();
      context.SetError(kPsErrorRange);
      return false;
    }
    if (!psgraphics::PopReals(context, values, count)) {
      // The caller gets no matrix on this path, so the reference has to be dropped here.
      top->Release();
      context.SetError(kPsErrorMissing);
      return false;
    }
    matrix = top;
    return true;
  }
  // For "10 20 translate" the popped top, 20, goes to values[1] and PopReals then puts 10 in
  // values[0]. With a count of 1 there is nothing left to pop and PopReals succeeds at once. The
  // top is not tested for being a number.
  values[count - 1] = top->RealValue();
  top->Release();
  if (psgraphics::PopReals(context, values, count - 1)) return true;
  context.SetError(kPsErrorMissing);
  return false;
}

// Writes `value` into the matrix operand and pushes it back.
bool PushWritten(CDW_PostscriptVM_Context& context, CDW_PostscriptVM_Object* matrix,
                 const TDW_Matrix3x3& value) {
  // Only the first six elements are replaced; a longer array keeps the rest. Pushing hands the
  // operator's reference back to the stack, so it is not released here.
  psgraphics::WriteMatrix(matrix, value);
  context.operandStack.Push(matrix);
  return true;
}

// transform and its three relatives: by the CTM or by the matrix operand, inverted first when
// asked (a matrix that cannot be inverted gives code 6), points or distances.
bool ExecuteMapping(CDW_PostscriptVM_Context& context, bool inverse, bool distance) {
  double v[2];
  CDW_PostscriptVM_Object* operand;
  if (!PopNumbersOrMatrix(context, v, 2, operand)) return false;
  // A copy in both cases, so inverting it below leaves the CTM and the operand array as they were,
  // and the operand can be released straight away.
  TDW_Matrix3x3 matrix =
      operand != nullptr ? psgraphics::ReadMatrix(operand) : psgraphics::CurrentState(context).ctm;
  if (operand != nullptr) operand->Release();
  if (inverse && !InvertMatrix3x3(matrix)) {
    context.SetError(kPsErrorRange);
    return false;
  }
  // A distance ignores the translation: under [2 0 0 2 10 10] the point (1, 1) becomes (12, 12),
  // but the distance (1, 1) becomes (2, 2).
  if (distance) {
    TransformMatrixDistance(matrix, v[0], v[1]);
  } else {
    TransformMatrixPoint(matrix, v[0], v[1]);
  }
  // x goes first, so y ends up on top, the same order in which the operands came.
  context.operandStack.Push(new CDW_PostscriptVM_Object_Real(v[0]));
  context.operandStack.Push(new CDW_PostscriptVM_Object_Real(v[1]));
  return true;
}

// Pops `count` matrices (the top first) into operands[count - 1 .. 0]; on a failure every one
// popped so far is released.
bool PopMatrices(CDW_PostscriptVM_Context& context, CDW_PostscriptVM_Object** operands, std::int32_t count) {
  for (std::int32_t i = count - 1; i >= 0; --i) {
    operands[i] = PopMatrix(context);
    if (operands[i] != nullptr) continue;
    // PopMatrix has already released the operand that failed and set the code, so only those above
    // it are left: if operands[0] of three fails, 1 and 2 are released.
    for (std::int32_t j = i + 1; j < count; ++j) operands[j]->Release();
    return false;
  }
  return true;
}

}  // namespace psmatrix

bool CDW_PostscriptVM_Object_Operator_Matrix::Execute(CDW_PostscriptVM_Context& context) {
  auto* matrix = new CDW_PostscriptVM_Object_Array(6);
  // A default-constructed TDW_Matrix3x3 is the identity, which gives the new array [1 0 0 1 0 0].
  psgraphics::WriteMatrix(matrix, TDW_Matrix3x3());
  context.operandStack.Push(matrix);
  return true;
}

// Sets the CTM to the same identity that defaultmatrix reports; the two have to stay in step.
bool CDW_PostscriptVM_Object_Operator_InitMatrix::Execute(CDW_PostscriptVM_Context& context) {
  InitIdentityMatrix(psgraphics::CurrentState(context).ctm);
  return true;
}

bool CDW_PostscriptVM_Object_Operator_IdentMatrix::Execute(CDW_PostscriptVM_Context& context) {
  CDW_PostscriptVM_Object* matrix = psmatrix::PopMatrix(context);
  return matrix != nullptr && psmatrix::PushWritten(context, matrix, TDW_Matrix3x3());
}

bool CDW_PostscriptVM_Object_Operator_DefaultMatrix::Execute(CDW_PostscriptVM_Context& context) {
  // The interpreter's device space is default user space: its default matrix is the identity.
  CDW_PostscriptVM_Object* matrix = psmatrix::PopMatrix(context);
  return matrix != nullptr && psmatrix::PushWritten(context, matrix, TDW_Matrix3x3());
}

// Stores the CTM's six values as they are now; later changes to the CTM do not reach the array.
bool CDW_PostscriptVM_Object_Operator_CurrentMatrix::Execute(CDW_PostscriptVM_Context& context) {
  CDW_PostscriptVM_Object* matrix = psmatrix::PopMatrix(context);
  return matrix != nullptr && psmatrix::PushWritten(context, matrix, psgraphics::CurrentState(context).ctm);
}

// Replaces the CTM outright, where concat combines with it.
bool CDW_PostscriptVM_Object_Operator_SetMatrix::Execute(CDW_PostscriptVM_Context& context) {
  CDW_PostscriptVM_Object* operand = context.operandStack.Pop();
  if (operand == nullptr) return Fail(context, kPsErrorMissing);
  // Tests only the topmost operand. It has to come before the loop, which would drop a short array
  // like any other unsuitable operand and go on searching.
  if (operand->type == kPsTypeArray && operand->Length() < 6) {
    operand->Release();
    return Fail(context, kPsErrorRange);
  }
  // Operands above the matrix are dropped until a matrix turns up.
  while (psgraphics::MatrixOperandCode(operand) != 0) {
    operand->Release();
    operand = context.operandStack.Pop();
    // Something was on the stack but no usable matrix, hence the type error and not the
    // missing-operand one. For "[1 0 0 1 5 5] 7 setmatrix" the 7 is dropped and the array is used.
    if (operand == nullptr) return Fail(context, kPsErrorType);
  }
  psgraphics::CurrentState(context).ctm = psgraphics::ReadMatrix(operand);
  operand->Release();
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Translate::Execute(CDW_PostscriptVM_Context& context) {
  double v[2];
  CDW_PostscriptVM_Object* matrix;
  if (!psmatrix::PopNumbersOrMatrix(context, v, 2, matrix)) return false;
  // Without a matrix operand the CTM itself is changed and nothing is pushed.
  if (matrix == nullptr) {
    TranslateMatrix(psgraphics::CurrentState(context).ctm, v[0], v[1]);
    return true;
  }
  // With a matrix operand the CTM stays untouched and the array's old contents are overwritten,
  // not combined: "5 7 matrix translate" leaves [1 0 0 1 5 7].
  TDW_Matrix3x3 translation;
  TranslateMatrix(translation, v[0], v[1]);
  return psmatrix::PushWritten(context, matrix, translation);
}

bool CDW_PostscriptVM_Object_Operator_Scale::Execute(CDW_PostscriptVM_Context& context) {
  double v[2];
  CDW_PostscriptVM_Object* matrix;
  if (!psmatrix::PopNumbersOrMatrix(context, v, 2, matrix)) return false;
  if (matrix == nullptr) {
    StretchMatrix(psgraphics::CurrentState(context).ctm, v[0], v[1]);
    return true;
  }
  // Starts from the identity as translate does: "2 3 matrix scale" leaves [2 0 0 3 0 0].
  TDW_Matrix3x3 stretch;
  StretchMatrix(stretch, v[0], v[1]);
  return psmatrix::PushWritten(context, matrix, stretch);
}

bool CDW_PostscriptVM_Object_Operator_Rotate::Execute(CDW_PostscriptVM_Context& context) {
  double angle;
  CDW_PostscriptVM_Object* matrix;
  // The single angle serves as an array of one value, and it reaches RotateMatrix in the unit the
  // program used.
  if (!psmatrix::PopNumbersOrMatrix(context, &angle, 1, matrix)) return false;
  if (matrix == nullptr) {
    RotateMatrix(psgraphics::CurrentState(context).ctm, angle);
    return true;
  }
  TDW_Matrix3x3 rotation;
  RotateMatrix(rotation, angle);
  return psmatrix::PushWritten(context, matrix, rotation);
}

bool CDW_PostscriptVM_Object_Operator_Concat::Execute(CDW_PostscriptVM_Context& context) {
  CDW_PostscriptVM_Object* operand = psmatrix::PopMatrix(context);
  if (operand == nullptr) return false;
  TDW_Matrix3x3 product = psgraphics::ReadMatrix(operand);
  operand->Release();
  TDW_Matrix3x3& ctm = psgraphics::CurrentState(context).ctm;
  // The operand is the left factor, so points pass through it first and then through the old CTM.
  // With a CTM that doubles, concatenating [1 0 0 1 5 0] gives [2 0 0 2 10 0]; the other order
  // would move by 5 only.
  PostMultiplyMatrix(product, ctm);
  ctm = product;
  return true;
}

bool CDW_PostscriptVM_Object_Operator_ConcatMatrix::Execute(CDW_PostscriptVM_Context& context) {
  CDW_PostscriptVM_Object* operands[3];
  if (!psmatrix::PopMatrices(context, operands, 3)) return false;
  // operands[0] times operands[1], in the order they were pushed. The product is complete before
  // operands[2] is written, so the destination may be the same array as one of the factors.
  TDW_Matrix3x3 product = psgraphics::ReadMatrix(operands[0]);
  PostMultiplyMatrix(product, psgraphics::ReadMatrix(operands[1]));
  operands[0]->Release();
  operands[1]->Release();
  return psmatrix::PushWritten(context, operands[2], product);
}

// The two flags passed here and in the three operators below are inverse and distance, in that
// order.
bool CDW_PostscriptVM_Object_Operator_Transform::Execute(CDW_PostscriptVM_Context& context) {
  return psmatrix::ExecuteMapping(context, false, false);
}

bool CDW_PostscriptVM_Object_Operator_DTransform::Execute(CDW_PostscriptVM_Context& context) {
  return psmatrix::ExecuteMapping(context, false, true);
}

bool CDW_PostscriptVM_Object_Operator_ITransform::Execute(CDW_PostscriptVM_Context& context) {
  return psmatrix::ExecuteMapping(context, true, false);
}

bool CDW_PostscriptVM_Object_Operator_IdTransform::Execute(CDW_PostscriptVM_Context& context) {
  return psmatrix::ExecuteMapping(context, true, true);
}

bool CDW_PostscriptVM_Object_Operator_InvertMatrix::Execute(CDW_PostscriptVM_Context& context) {
  CDW_PostscriptVM_Object* operands[2];
  if (!psmatrix::PopMatrices(context, operands, 2)) return false;
  // Inverts a local copy, so the source array keeps its values unless it is also the destination.
  TDW_Matrix3x3 inverse = psgraphics::ReadMatrix(operands[0]);
  operands[0]->Release();
  if (!InvertMatrix3x3(inverse)) {
    // The destination is still unwritten here; it is released and not pushed back.
    operands[1]->Release();
    return Fail(context, kPsErrorRange);
  }
  return psmatrix::PushWritten(context, operands[1], inverse);
}

TDW_PostscriptVM_OperatorRow PostscriptOperators_Matrix() {
  // Static, so the entries outlive the call that returns them. Each name is paired with the
  // function that makes its operator.
  static constexpr TDW_PostscriptVM_OperatorEntry kMatrixEntries[] = {
      {"matrix", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Matrix>},
      {"initmatrix", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_InitMatrix>},
      {"identmatrix", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_IdentMatrix>},
      {"defaultmatrix", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_DefaultMatrix>},
      {"currentmatrix", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentMatrix>},
      {"setmatrix", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetMatrix>},
      {"translate", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Translate>},
      {"scale", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Scale>},
      {"rotate", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Rotate>},
      {"concat", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Concat>},
      {"concatmatrix", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_ConcatMatrix>},
      {"transform", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Transform>},
      {"dtransform", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_DTransform>},
      {"itransform", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_ITransform>},
      {"idtransform", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_IdTransform>},
      {"invertmatrix", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_InvertMatrix>},
  };
  return kMatrixEntries;
}
