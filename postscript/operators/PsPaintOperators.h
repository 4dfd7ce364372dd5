// Painting and page-device operators. stroke, fill and eofill hand the current colour and path to
// the importer's callbacks; the other painting operators, the image operators and the device
// operators consume their operands so that the programs that use them run on.
#pragma once

#include "postscript/CDW_PostscriptVM_Object_Operator.h"

#define KOLT_PS_PAINT_OPERATOR(Suffix)                                                     \
  class CDW_PostscriptVM_Object_Operator_##Suffix                                          \
      : public CDW_PostscriptVM_OperatorClass<CDW_PostscriptVM_Object_Operator_##Suffix> { \
   public:                                                                                 \
    bool Execute(CDW_PostscriptVM_Context& context) override;                              \
  };

KOLT_PS_PAINT_OPERATOR(Stroke)
KOLT_PS_PAINT_OPERATOR(Fill)
KOLT_PS_PAINT_OPERATOR(EoFill)
KOLT_PS_PAINT_OPERATOR(UFill)
KOLT_PS_PAINT_OPERATOR(UeoFill)
KOLT_PS_PAINT_OPERATOR(ShFill)
KOLT_PS_PAINT_OPERATOR(InFill)
KOLT_PS_PAINT_OPERATOR(IneoFill)
KOLT_PS_PAINT_OPERATOR(Image)
KOLT_PS_PAINT_OPERATOR(ImageMask)
KOLT_PS_PAINT_OPERATOR(ErasePage)
KOLT_PS_PAINT_OPERATOR(ShowPage)
KOLT_PS_PAINT_OPERATOR(CopyPage)
KOLT_PS_PAINT_OPERATOR(NullDevice)
KOLT_PS_PAINT_OPERATOR(BandDevice)
KOLT_PS_PAINT_OPERATOR(FrameDevice)
KOLT_PS_PAINT_OPERATOR(RenderBands)

#undef KOLT_PS_PAINT_OPERATOR
