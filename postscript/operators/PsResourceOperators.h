// The resource operators: instances kept in the run's resource categories, so a procset
// defined with defineresource is found again with findresource.
#pragma once

#include "postscript/operators/PsDataOperatorSupport.h"

KOLT_PS_DATA_OPERATOR(FindResource)
KOLT_PS_DATA_OPERATOR(DefineResource)
KOLT_PS_DATA_OPERATOR(UndefineResource)
KOLT_PS_DATA_OPERATOR(ResourceForAll)
KOLT_PS_DATA_OPERATOR(ResourceStatus)
