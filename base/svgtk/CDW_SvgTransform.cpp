/*
 * Holds a 2D affine matrix and writes the first two columns row by row, which is the a,b,c,d,e,f
 * order of SVG's matrix(); the third column is not written.
 */
#include "base/svgtk/CDW_SvgTransform.h"

#include "base/svgtk/CDW_SvgFile.h"

namespace svgtk {

void CDW_SvgTransform::SetMatrix(double a, double b, double c, double d, double e, double f) {
  const double rows[3][3] = {{a, b, 0}, {c, d, 0}, {e, f, 1}};
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) matrix[r][k] = rows[r][k];
}

void CDW_SvgTransform::Write(CDW_SvgFile& file) {
  file.WriteText("transform=\"matrix(");
  for (int r = 0; r < 3; ++r) {
    file.WriteDouble(matrix[r][0]).WriteText(",").WriteDouble(matrix[r][1]);
    if (r < 2) file.WriteText(",");
  }
  file.WriteText(")\"");
}

}  // namespace svgtk
