// The Illustrator procedure set: the short operator names of Illustrator page descriptions ("m",
// "l", "c", "f", "S", "k", "*u" ...) bound to native operators in one dictionary, which each run
// puts on top of the dictionary stack. Path and paint operators work on the current graphics state
// and paint through the context's callbacks like the PostScript painting operators; layers,
// locking, overprint and placed-image headers are consumed and leave no trace.
#pragma once

#include "postscript/CDW_PostscriptVM_Object_Dict.h"
#include "postscript/CDW_PostscriptVM_Object_Operator.h"

// "systemai_dict": made, populated and pushed by every run.
class CDW_PostscriptVM_Object_DictAi : public CDW_PostscriptVM_Object_Dict {
 public:
  explicit CDW_PostscriptVM_Object_DictAi(std::int32_t serial = 0);
  // Registers the procedure set's 45 names.
  bool Populate() override;

 protected:
  ~CDW_PostscriptVM_Object_DictAi() override;
};

#define KOLT_PS_AI_OPERATOR(Suffix)                                                           \
  class CDW_PostscriptVM_Object_Operator_##Suffix final                                       \
      : public CDW_PostscriptVM_OperatorClass<CDW_PostscriptVM_Object_Operator_##Suffix> { \
   public:                                                                                    \
    bool Execute(CDW_PostscriptVM_Context& context) override;                                 \
  };

KOLT_PS_AI_OPERATOR(AiLayerBegin)
KOLT_PS_AI_OPERATOR(AiLayerEnd)
KOLT_PS_AI_OPERATOR(AiLayerName)
KOLT_PS_AI_OPERATOR(AiSetFillRule)
KOLT_PS_AI_OPERATOR(AiWindingOrder)
KOLT_PS_AI_OPERATOR(AiImage)
KOLT_PS_AI_OPERATOR(AiCurveTo)
KOLT_PS_AI_OPERATOR(AiLineTo)
// "v"/"V": the first control point is the current point; "y"/"Y": the second is the end point.
KOLT_PS_AI_OPERATOR(AiCurveInsert)
KOLT_PS_AI_OPERATOR(AiClosePath)
KOLT_PS_AI_OPERATOR(AiCompoundPathGroup)
KOLT_PS_AI_OPERATOR(AiCompoundPathUngroup)
KOLT_PS_AI_OPERATOR(AiPaintNoFillNoStroke)
KOLT_PS_AI_OPERATOR(AiPaintClosePathNoFillNoStroke)
KOLT_PS_AI_OPERATOR(AiPaintFill)
KOLT_PS_AI_OPERATOR(AiPaintClosePathFill)
KOLT_PS_AI_OPERATOR(AiPaintStroke)
KOLT_PS_AI_OPERATOR(AiPaintClosePathStroke)
// Fill and stroke make one shape: the path is handed to both callbacks and cleared after both.
KOLT_PS_AI_OPERATOR(AiPaintFillStroke)
KOLT_PS_AI_OPERATOR(AiPaintClosePathFillStroke)
KOLT_PS_AI_OPERATOR(AiLocked)
KOLT_PS_AI_OPERATOR(AiShowCenter)
KOLT_PS_AI_OPERATOR(AiResolution)
// The colour operators set the fill colour under "k", "g", "Xa" and the current colour under "K",
// "G", "XA"; under any other name they check their operands and set nothing.
KOLT_PS_AI_OPERATOR(AiSetCmykColor)
KOLT_PS_AI_OPERATOR(AiSetGray)
KOLT_PS_AI_OPERATOR(AiSetRgbColor)
KOLT_PS_AI_OPERATOR(AiNonPrintingObjects)
KOLT_PS_AI_OPERATOR(AiFillOverprint)
KOLT_PS_AI_OPERATOR(AiStrokeOverprint)

#undef KOLT_PS_AI_OPERATOR
