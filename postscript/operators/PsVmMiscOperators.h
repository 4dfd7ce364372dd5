// bind, null, version, usertime, annotatepage and the virtual-memory operators. The interpreter
// has one heap, so save and restore bracket only the graphics state.
#pragma once

#include "postscript/operators/PsDataOperatorSupport.h"

KOLT_PS_DATA_OPERATOR(Save)
KOLT_PS_DATA_OPERATOR(Restore)
KOLT_PS_DATA_OPERATOR(VmStatus)
KOLT_PS_DATA_OPERATOR(Bind)
KOLT_PS_DATA_OPERATOR(Null)
KOLT_PS_DATA_OPERATOR(Usertime)
KOLT_PS_DATA_OPERATOR(Version)
KOLT_PS_DATA_OPERATOR(CurrentGlobal)
KOLT_PS_DATA_OPERATOR(SetGlobal)
KOLT_PS_DATA_OPERATOR(AnnotatePage)
