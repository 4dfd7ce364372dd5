// Operators that make arrays and strings, move array elements between an array and the operand
// stack, look for text in strings and keep the packing flag.
#pragma once

#include "postscript/operators/PsDataOperatorSupport.h"

KOLT_PS_DATA_OPERATOR(Array)
KOLT_PS_DATA_OPERATOR(Aload)
KOLT_PS_DATA_OPERATOR(Astore)
KOLT_PS_DATA_OPERATOR(CurrentPacking)
KOLT_PS_DATA_OPERATOR(SetPacking)
KOLT_PS_DATA_OPERATOR(String)
KOLT_PS_DATA_OPERATOR(Search)
KOLT_PS_DATA_OPERATOR(AnchorSearch)
KOLT_PS_DATA_OPERATOR(Token)
