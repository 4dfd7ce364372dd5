// A transform attribute: a 3x3 matrix in row-vector form (translation in the third row).
#pragma once

#include "base/svgtk/CDW_SvgObj.h"

namespace svgtk {

class CDW_SvgTransform : public CDW_SvgObj {
 public:
  // Rows (a, b, 0), (c, d, 0), (e, f, 1).
  void SetMatrix(double a, double b, double c, double d, double e, double f);
  // transform="matrix(a,b,c,d,e,f)" with no space around it.
  void Write(CDW_SvgFile& file) override;

  double matrix[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

}  // namespace svgtk
