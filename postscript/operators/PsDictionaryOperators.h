// Operators that make dictionaries, define and look up keys, manage the dictionary stack and hand
// out the standing dictionaries.
#pragma once

#include "postscript/operators/PsDataOperatorSupport.h"

KOLT_PS_DATA_OPERATOR(Begin)
KOLT_PS_DATA_OPERATOR(End)
KOLT_PS_DATA_OPERATOR(CurrentDict)
KOLT_PS_DATA_OPERATOR(CountDictStack)
KOLT_PS_DATA_OPERATOR(Def)
KOLT_PS_DATA_OPERATOR(Dict)
KOLT_PS_DATA_OPERATOR(DictStack)
KOLT_PS_DATA_OPERATOR(ErrorDict)
KOLT_PS_DATA_OPERATOR(GlobalDict)
KOLT_PS_DATA_OPERATOR(GlobalFontDirectory)
KOLT_PS_DATA_OPERATOR(InternalDict)
KOLT_PS_DATA_OPERATOR(Known)
KOLT_PS_DATA_OPERATOR(Load)
KOLT_PS_DATA_OPERATOR(MaxLength)
KOLT_PS_DATA_OPERATOR(Store)
KOLT_PS_DATA_OPERATOR(SystemDict)
KOLT_PS_DATA_OPERATOR(UserDict)
KOLT_PS_DATA_OPERATOR(StatusDict)
KOLT_PS_DATA_OPERATOR(Where)
KOLT_PS_DATA_OPERATOR(Undef)
KOLT_PS_DATA_OPERATOR(SetUserParams)
KOLT_PS_DATA_OPERATOR(SetPageDevice)
KOLT_PS_DATA_OPERATOR(CurrentPageDevice)
KOLT_PS_DATA_OPERATOR(CurrentSystemParams)
