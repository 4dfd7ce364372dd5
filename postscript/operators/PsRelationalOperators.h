// Comparison, the boolean constants and the bitwise operators.
#pragma once

#include "postscript/operators/PsDataOperatorSupport.h"

KOLT_PS_DATA_OPERATOR(Eq)
KOLT_PS_DATA_OPERATOR(Ne)
KOLT_PS_DATA_OPERATOR(Ge)
KOLT_PS_DATA_OPERATOR(Gt)
KOLT_PS_DATA_OPERATOR(Le)
KOLT_PS_DATA_OPERATOR(Lt)
KOLT_PS_DATA_OPERATOR(True)
KOLT_PS_DATA_OPERATOR(False)
KOLT_PS_DATA_OPERATOR(And)
KOLT_PS_DATA_OPERATOR(Or)
KOLT_PS_DATA_OPERATOR(Xor)
KOLT_PS_DATA_OPERATOR(Not)
KOLT_PS_DATA_OPERATOR(BitShift)

// eq's equality: numbers by value, strings and names by their bytes, booleans, nulls and marks by
// value, operators by what they do, everything else by identity.
bool PostscriptObjectsEqual(const CDW_PostscriptVM_Object* a, const CDW_PostscriptVM_Object* b);
