// Free operations on TDW_Matrix3x3 shared by the PostScript graphics state, the engraving previews
// and the curve fitting. Points are row vectors: (x, y) maps to (x*m00 + y*m10 + m20,
// x*m01 + y*m11 + m21). A x B applies A first and then B. Only the matrix-list operations allocate.
#pragma once

#include <memory>
#include <vector>

#include "base/TDW_Matrix3x3.h"

// Matrices in the order they were pushed; each one owned by the list.
struct TDW_MatrixList {
  std::vector<std::unique_ptr<TDW_Matrix3x3>> matrices;
};

void InitIdentityMatrix(TDW_Matrix3x3& matrix);
void InitZeroMatrix(TDW_Matrix3x3& matrix);
void CopyMatrix3x3(TDW_Matrix3x3& destination, const TDW_Matrix3x3& source);
// a becomes a x b.
void PostMultiplyMatrix(TDW_Matrix3x3& a, const TDW_Matrix3x3& b);
// a becomes T x a (T translates by tx, ty).
void TranslateMatrix(TDW_Matrix3x3& a, double tx, double ty);
// a becomes S x a (S scales by sx, sy).
void StretchMatrix(TDW_Matrix3x3& a, double sx, double sy);
// a becomes R x a; a positive angle in degrees turns counterclockwise in a y-up space.
void RotateMatrix(TDW_Matrix3x3& a, double degrees);
void TransformMatrixPoint(const TDW_Matrix3x3& matrix, double& x, double& y);
// Like TransformMatrixPoint without the translation.
void TransformMatrixDistance(const TDW_Matrix3x3& matrix, double& dx, double& dy);
// Replaces the affine part by its inverse (the third column is left as it is); false and the
// matrix unchanged when the determinant is 0.
bool InvertMatrix3x3(TDW_Matrix3x3& matrix);
// m00*m11 - m01*m10.
double MatrixDeterminant(const TDW_Matrix3x3& matrix);

void InitMatrixList(TDW_MatrixList& list);
void FreeMatrixList(TDW_MatrixList& list);
void PushTranslationMatrix(TDW_MatrixList& list, double tx, double ty);
void PushStretchMatrix(TDW_MatrixList& list, double sx, double sy);
// m01 = -sin, m10 = sin: a positive angle turns clockwise in a y-up space (the engraving previews
// push -90 to turn a raster a quarter counterclockwise).
void PushRotationMatrix(TDW_MatrixList& list, double degrees);
// out becomes E[n-1] x ... x E[0]: the last pushed matrix applies first.
void ComposeMatrixList(const TDW_MatrixList& list, TDW_Matrix3x3& out);
