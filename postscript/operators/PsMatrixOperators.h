// Matrix operators: PostScript matrices, the CTM of the current graphics state, and points and
// distances mapped between user and device space.
#pragma once

#include "postscript/CDW_PostscriptVM_Object_Operator.h"

// Each use declares one operator class that overrides Execute. The class passes itself to
// CDW_PostscriptVM_OperatorClass as template argument, so the base knows the concrete type. Since
// Execute is a virtual override, a suffix declared here also needs its Execute defined, or the
// program does not link.
#define KOLT_PS_MATRIX_OPERATOR(Suffix)                                                    \
  class CDW_PostscriptVM_Object_Operator_##Suffix                                          \
      : public CDW_PostscriptVM_OperatorClass<CDW_PostscriptVM_Object_Operator_##Suffix> { \
   public:                                                                                 \
    bool Execute(CDW_PostscriptVM_Context& context) override;                              \
  };

// The suffix is pasted into the class name as it stands, so renaming one here means renaming its
// Execute definition too.
KOLT_PS_MATRIX_OPERATOR(Matrix)
KOLT_PS_MATRIX_OPERATOR(InitMatrix)
KOLT_PS_MATRIX_OPERATOR(IdentMatrix)
KOLT_PS_MATRIX_OPERATOR(DefaultMatrix)
KOLT_PS_MATRIX_OPERATOR(CurrentMatrix)
KOLT_PS_MATRIX_OPERATOR(SetMatrix)
KOLT_PS_MATRIX_OPERATOR(Translate)
KOLT_PS_MATRIX_OPERATOR(Scale)
KOLT_PS_MATRIX_OPERATOR(Rotate)
KOLT_PS_MATRIX_OPERATOR(Concat)
KOLT_PS_MATRIX_OPERATOR(ConcatMatrix)
KOLT_PS_MATRIX_OPERATOR(Transform)
KOLT_PS_MATRIX_OPERATOR(DTransform)
KOLT_PS_MATRIX_OPERATOR(ITransform)
KOLT_PS_MATRIX_OPERATOR(IdTransform)
KOLT_PS_MATRIX_OPERATOR(InvertMatrix)

#undef KOLT_PS_MATRIX_OPERATOR
