// Graphics-state and colour operators: saving and restoring states, line parameters, colours and
// colour spaces, and the screen, halftone and transfer queries prologs make. Only the colour
// reaches the import; the line parameters are kept and returned.
#pragma once

#include "postscript/CDW_PostscriptVM_Object_Operator.h"

// Suffix is pasted onto the common class prefix, so GSave declares
// CDW_PostscriptVM_Object_Operator_GSave. Each class passes itself to the base template as its
// argument, which lets the base work with the concrete type, and adds no data of its own: what an
// operator changes lives in the context handed to Execute. The macro is undefined after the last
// declaration so that its name does not reach including files.
#define KOLT_PS_GSTATE_OPERATOR(Suffix)                                                    \
  class CDW_PostscriptVM_Object_Operator_##Suffix                                          \
      : public CDW_PostscriptVM_OperatorClass<CDW_PostscriptVM_Object_Operator_##Suffix> { \
   public:                                                                                 \
    bool Execute(CDW_PostscriptVM_Context& context) override;                              \
  };

// A new line here also needs an Execute body and an entry in an operator table before a program
// can call it by name. The order of the lines carries no meaning. Some of these classes serve two
// tables: SetLineWidth, for example, is registered as setlinewidth and, in the Illustrator
// dictionary, as w.
KOLT_PS_GSTATE_OPERATOR(GSave)
KOLT_PS_GSTATE_OPERATOR(GRestore)
KOLT_PS_GSTATE_OPERATOR(GRestoreAll)
KOLT_PS_GSTATE_OPERATOR(GState)
KOLT_PS_GSTATE_OPERATOR(CurrentGState)
KOLT_PS_GSTATE_OPERATOR(SetGState)
KOLT_PS_GSTATE_OPERATOR(InitGraphics)
KOLT_PS_GSTATE_OPERATOR(SetLineWidth)
KOLT_PS_GSTATE_OPERATOR(CurrentLineWidth)
KOLT_PS_GSTATE_OPERATOR(SetLineCap)
KOLT_PS_GSTATE_OPERATOR(CurrentLineCap)
KOLT_PS_GSTATE_OPERATOR(SetLineJoin)
KOLT_PS_GSTATE_OPERATOR(CurrentLineJoin)
KOLT_PS_GSTATE_OPERATOR(SetMiterLimit)
KOLT_PS_GSTATE_OPERATOR(CurrentMiterLimit)
KOLT_PS_GSTATE_OPERATOR(SetDash)
KOLT_PS_GSTATE_OPERATOR(CurrentDash)
KOLT_PS_GSTATE_OPERATOR(SetFlat)
KOLT_PS_GSTATE_OPERATOR(CurrentFlat)
KOLT_PS_GSTATE_OPERATOR(SetStrokeAdjust)
KOLT_PS_GSTATE_OPERATOR(CurrentStrokeAdjust)
KOLT_PS_GSTATE_OPERATOR(SetGray)
KOLT_PS_GSTATE_OPERATOR(CurrentGray)
KOLT_PS_GSTATE_OPERATOR(SetHsbColor)
KOLT_PS_GSTATE_OPERATOR(CurrentHsbColor)
KOLT_PS_GSTATE_OPERATOR(SetRgbColor)
KOLT_PS_GSTATE_OPERATOR(CurrentRgbColor)
KOLT_PS_GSTATE_OPERATOR(SetCmykColor)
KOLT_PS_GSTATE_OPERATOR(CurrentCmykColor)
KOLT_PS_GSTATE_OPERATOR(SetColorSpace)
KOLT_PS_GSTATE_OPERATOR(CurrentColorSpace)
KOLT_PS_GSTATE_OPERATOR(SetColor)
KOLT_PS_GSTATE_OPERATOR(CurrentColor)
KOLT_PS_GSTATE_OPERATOR(SetOverprint)
KOLT_PS_GSTATE_OPERATOR(SetScreen)
KOLT_PS_GSTATE_OPERATOR(CurrentScreen)
KOLT_PS_GSTATE_OPERATOR(SetColorScreen)
KOLT_PS_GSTATE_OPERATOR(CurrentColorScreen)
KOLT_PS_GSTATE_OPERATOR(SetTransfer)
KOLT_PS_GSTATE_OPERATOR(CurrentTransfer)
KOLT_PS_GSTATE_OPERATOR(SetColorTransfer)
KOLT_PS_GSTATE_OPERATOR(CurrentColorTransfer)
KOLT_PS_GSTATE_OPERATOR(SetHalftone)
KOLT_PS_GSTATE_OPERATOR(CurrentHalftone)
KOLT_PS_GSTATE_OPERATOR(CurrentBlackGeneration)
KOLT_PS_GSTATE_OPERATOR(CurrentUnderColorRemoval)

#undef KOLT_PS_GSTATE_OPERATOR
