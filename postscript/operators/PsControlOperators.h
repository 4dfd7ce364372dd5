// The operators that run procedures: exec, if, ifelse, the loops, exit, stop, stopped, quit and
// the execution-stack operators.
//
// A procedure runs as nested calls; a step that answers false ends the procedure that holds it,
// and every enclosing one, until an operator takes the answer:
// - exit sets the exit flag (and code 9) and answers false; the innermost for, repeat, loop or
//   forall ends at once, clears the flag and the code and answers true. exec, if, ifelse and
//   stopped let an exit through.
// - stop sets code 10 and answers false; stopped takes it (and any other failure inside it),
//   pushes true and puts the code back as it was, so later steps do not see the error.
// - for, repeat and exec end quietly after any other failure of their body (prologs rely on
//   it); loop takes a stop but lets other failures through.
// - quit, and a limit of the run (its step budget, memory or nesting), go through everything.
#pragma once

#include "postscript/operators/PsDataOperatorSupport.h"

KOLT_PS_DATA_OPERATOR(Exec)
KOLT_PS_DATA_OPERATOR(If)
KOLT_PS_DATA_OPERATOR(IfElse)
KOLT_PS_DATA_OPERATOR(For)
KOLT_PS_DATA_OPERATOR(Repeat)
KOLT_PS_DATA_OPERATOR(Loop)
KOLT_PS_DATA_OPERATOR(Exit)
KOLT_PS_DATA_OPERATOR(Stop)
KOLT_PS_DATA_OPERATOR(Stopped)
KOLT_PS_DATA_OPERATOR(CountExecStack)
KOLT_PS_DATA_OPERATOR(ExecStack)
KOLT_PS_DATA_OPERATOR(Quit)
KOLT_PS_DATA_OPERATOR(Start)
