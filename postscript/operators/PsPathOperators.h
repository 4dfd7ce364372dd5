// Path construction and clipping operators: they build the current path of the current graphics
// state or answer questions about it. Clipping is not modelled.
#pragma once

#include "postscript/CDW_PostscriptVM_Object_Operator.h"

// Declares an operator class with nothing but its Execute override. The class has no fields of its
// own: what an operator works on arrives in the context, and results go back to its operand stack
// or graphics state.
#define KOLT_PS_PATH_OPERATOR(Suffix)                                                      \
  class CDW_PostscriptVM_Object_Operator_##Suffix                                          \
      : public CDW_PostscriptVM_OperatorClass<CDW_PostscriptVM_Object_Operator_##Suffix> { \
   public:                                                                                 \
    bool Execute(CDW_PostscriptVM_Context& context) override;                              \
  };

// An operator added to this list needs two more things in PsPathOperators.cpp: an Execute
// definition and an entry in kPathEntries, without which that table gives a program no name to
// call it by.
KOLT_PS_PATH_OPERATOR(NewPath)
KOLT_PS_PATH_OPERATOR(MoveTo)
KOLT_PS_PATH_OPERATOR(RMoveTo)
KOLT_PS_PATH_OPERATOR(LineTo)
KOLT_PS_PATH_OPERATOR(RLineTo)
KOLT_PS_PATH_OPERATOR(CurveTo)
KOLT_PS_PATH_OPERATOR(RCurveTo)
KOLT_PS_PATH_OPERATOR(ClosePath)
KOLT_PS_PATH_OPERATOR(Arc)
KOLT_PS_PATH_OPERATOR(Arcn)
KOLT_PS_PATH_OPERATOR(Arct)
KOLT_PS_PATH_OPERATOR(ArcTo)
KOLT_PS_PATH_OPERATOR(CurrentPoint)
KOLT_PS_PATH_OPERATOR(PathBbox)
KOLT_PS_PATH_OPERATOR(FlattenPath)
KOLT_PS_PATH_OPERATOR(ReversePath)
KOLT_PS_PATH_OPERATOR(StrokePath)
KOLT_PS_PATH_OPERATOR(ClipPath)
KOLT_PS_PATH_OPERATOR(InitClip)
KOLT_PS_PATH_OPERATOR(Clip)
KOLT_PS_PATH_OPERATOR(EoClip)
KOLT_PS_PATH_OPERATOR(PathForAll)

#undef KOLT_PS_PATH_OPERATOR
