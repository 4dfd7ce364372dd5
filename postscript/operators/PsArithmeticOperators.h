// The numeric operators: the four operations, integer division, rounding, the elementary
// functions and the random numbers of a run.
#pragma once

#include "postscript/operators/PsDataOperatorSupport.h"

KOLT_PS_DATA_OPERATOR(Abs)
KOLT_PS_DATA_OPERATOR(Add)
KOLT_PS_DATA_OPERATOR(Atan)
KOLT_PS_DATA_OPERATOR(Ceiling)
KOLT_PS_DATA_OPERATOR(Cos)
KOLT_PS_DATA_OPERATOR(Div)
KOLT_PS_DATA_OPERATOR(Exp)
KOLT_PS_DATA_OPERATOR(Floor)
KOLT_PS_DATA_OPERATOR(IDiv)
KOLT_PS_DATA_OPERATOR(Ln)
KOLT_PS_DATA_OPERATOR(Log)
KOLT_PS_DATA_OPERATOR(Mod)
KOLT_PS_DATA_OPERATOR(Mul)
KOLT_PS_DATA_OPERATOR(Neg)
KOLT_PS_DATA_OPERATOR(Rand)
KOLT_PS_DATA_OPERATOR(Round)
KOLT_PS_DATA_OPERATOR(Rrand)
KOLT_PS_DATA_OPERATOR(Sin)
KOLT_PS_DATA_OPERATOR(Sqrt)
KOLT_PS_DATA_OPERATOR(Srand)
KOLT_PS_DATA_OPERATOR(Sub)
KOLT_PS_DATA_OPERATOR(Truncate)

namespace ps_arith {

// rand, srand and rrand draw from the minimal standard multiplicative generator whose state the
// run keeps (CDW_PostscriptVM_Context::randomState, 1 at the start of a run), so a run gives the
// same numbers each time and never touches the process's generator.
inline constexpr std::int32_t kRandomModulus = 2147483647;
// Advances the state and answers the new one.
std::int32_t NextRandom(std::int32_t& state);
// The state srand makes of a seed, kept within 1 .. kRandomModulus - 1.
std::int32_t SeedRandom(std::int32_t seed);

}  // namespace ps_arith
