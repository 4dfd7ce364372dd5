// The Level-2 operators that common EPS writers call beyond the classic set: rectangles painted
// like fill and stroke, and clipping, font selection, colour images and file status consumed.
#pragma once

#include "postscript/CDW_PostscriptVM_Object_Operator.h"

#define KOLT_PS_LEVEL2_OPERATOR(Suffix)                                                    \
  class CDW_PostscriptVM_Object_Operator_##Suffix                                          \
      : public CDW_PostscriptVM_OperatorClass<CDW_PostscriptVM_Object_Operator_##Suffix> { \
   public:                                                                                 \
    bool Execute(CDW_PostscriptVM_Context& context) override;                              \
  };

KOLT_PS_LEVEL2_OPERATOR(RectFill)
KOLT_PS_LEVEL2_OPERATOR(RectStroke)
KOLT_PS_LEVEL2_OPERATOR(RectClip)
KOLT_PS_LEVEL2_OPERATOR(SelectFont)
KOLT_PS_LEVEL2_OPERATOR(ColorImage)
KOLT_PS_LEVEL2_OPERATOR(Status)

#undef KOLT_PS_LEVEL2_OPERATOR
