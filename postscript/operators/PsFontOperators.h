// The font, show and font-cache operators. Text shown with show and its relatives leaves no
// trace in the import (outlined text is ordinary paths); these operators consume their operands
// and push fixed results: a null object for a font, fixed numbers for the cache status.
#pragma once

#include "postscript/operators/PsDataOperatorSupport.h"

KOLT_PS_DATA_OPERATOR(DefineFont)
KOLT_PS_DATA_OPERATOR(FindFont)
KOLT_PS_DATA_OPERATOR(ScaleFont)
KOLT_PS_DATA_OPERATOR(MakeFont)
KOLT_PS_DATA_OPERATOR(SetFont)
KOLT_PS_DATA_OPERATOR(CurrentFont)
KOLT_PS_DATA_OPERATOR(Show)
KOLT_PS_DATA_OPERATOR(AShow)
KOLT_PS_DATA_OPERATOR(WidthShow)
KOLT_PS_DATA_OPERATOR(AWidthShow)
KOLT_PS_DATA_OPERATOR(KShow)
KOLT_PS_DATA_OPERATOR(StringWidth)
KOLT_PS_DATA_OPERATOR(FontDirectory)
KOLT_PS_DATA_OPERATOR(StandardEncoding)
KOLT_PS_DATA_OPERATOR(CacheStatus)
KOLT_PS_DATA_OPERATOR(SetCacheLimit)
KOLT_PS_DATA_OPERATOR(SetCacheParams)
KOLT_PS_DATA_OPERATOR(SetCacheDevice)
KOLT_PS_DATA_OPERATOR(SetCacheDevice2)
KOLT_PS_DATA_OPERATOR(CharPath)
KOLT_PS_DATA_OPERATOR(XShow)
KOLT_PS_DATA_OPERATOR(XYShow)
KOLT_PS_DATA_OPERATOR(YShow)
KOLT_PS_DATA_OPERATOR(CShow)
