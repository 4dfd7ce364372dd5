// Operators that rearrange the operand stack, and those that read and write the elements of any
// composite value (arrays, procedures, strings, dictionaries).
#pragma once

#include "postscript/operators/PsDataOperatorSupport.h"

KOLT_PS_DATA_OPERATOR(Clear)
KOLT_PS_DATA_OPERATOR(ClearToMark)
KOLT_PS_DATA_OPERATOR(Copy)
KOLT_PS_DATA_OPERATOR(Count)
KOLT_PS_DATA_OPERATOR(CountToMark)
KOLT_PS_DATA_OPERATOR(Dup)
KOLT_PS_DATA_OPERATOR(Exch)
KOLT_PS_DATA_OPERATOR(Index)
KOLT_PS_DATA_OPERATOR(Mark)
KOLT_PS_DATA_OPERATOR(Pop)
KOLT_PS_DATA_OPERATOR(Roll)

KOLT_PS_DATA_OPERATOR(Get)
KOLT_PS_DATA_OPERATOR(Put)
KOLT_PS_DATA_OPERATOR(Length)
KOLT_PS_DATA_OPERATOR(GetInterval)
KOLT_PS_DATA_OPERATOR(PutInterval)
KOLT_PS_DATA_OPERATOR(ForAll)
