// The file and output operators. The run reads only its input file, through the scanner, and
// writes nothing: these operators consume their operands and push fixed results where PostScript
// defines one, so that prologs which open, read, print or filter run on.
#pragma once

#include "postscript/operators/PsDataOperatorSupport.h"

KOLT_PS_DATA_OPERATOR(File)
KOLT_PS_DATA_OPERATOR(CloseFile)
KOLT_PS_DATA_OPERATOR(Read)
KOLT_PS_DATA_OPERATOR(Write)
KOLT_PS_DATA_OPERATOR(ReadHexString)
KOLT_PS_DATA_OPERATOR(WriteHexString)
KOLT_PS_DATA_OPERATOR(ReadString)
KOLT_PS_DATA_OPERATOR(WriteString)
KOLT_PS_DATA_OPERATOR(ReadLine)
KOLT_PS_DATA_OPERATOR(BytesAvailable)
KOLT_PS_DATA_OPERATOR(Flush)
KOLT_PS_DATA_OPERATOR(FlushFile)
KOLT_PS_DATA_OPERATOR(ResetFile)
KOLT_PS_DATA_OPERATOR(Run)
KOLT_PS_DATA_OPERATOR(CurrentFile)
KOLT_PS_DATA_OPERATOR(Print)
KOLT_PS_DATA_OPERATOR(Equal)
KOLT_PS_DATA_OPERATOR(Stack)
KOLT_PS_DATA_OPERATOR(EqualEqual)
KOLT_PS_DATA_OPERATOR(PStack)
KOLT_PS_DATA_OPERATOR(Echo)
KOLT_PS_DATA_OPERATOR(Filter)
KOLT_PS_DATA_OPERATOR(FilePosition)

namespace ps_output {

// Pops `count` operands of any type and releases them; false, with code 3, when the stack runs
// out first (what was popped is released too).
bool Consume(CDW_PostscriptVM_Context& context, std::int32_t count);

}  // namespace ps_output
