// The operators that report an object's type, change or test its attributes and convert between
// numbers, names and strings.
#pragma once

#include "postscript/operators/PsDataOperatorSupport.h"

KOLT_PS_DATA_OPERATOR(Type)
KOLT_PS_DATA_OPERATOR(Cvlit)
KOLT_PS_DATA_OPERATOR(Cvx)
KOLT_PS_DATA_OPERATOR(XCheck)
KOLT_PS_DATA_OPERATOR(ExecuteOnly)
KOLT_PS_DATA_OPERATOR(NoAccess)
KOLT_PS_DATA_OPERATOR(ReadOnly)
KOLT_PS_DATA_OPERATOR(RCheck)
KOLT_PS_DATA_OPERATOR(WCheck)
KOLT_PS_DATA_OPERATOR(Cvi)
KOLT_PS_DATA_OPERATOR(Cvn)
KOLT_PS_DATA_OPERATOR(Cvr)
KOLT_PS_DATA_OPERATOR(Cvrs)
KOLT_PS_DATA_OPERATOR(Cvs)

namespace ps_type {

// The text cvs writes for an object: reals with six decimals, "--nostringval--" for objects
// without one.
std::string TextOf(const CDW_PostscriptVM_Object* object);
// The digits of a number in a radix from 2 to 36 (upper-case letters); a negative number gives
// the digits of its 32-bit two's complement.
std::string DigitsInRadix(std::int32_t number, std::int32_t radix);

}  // namespace ps_type
