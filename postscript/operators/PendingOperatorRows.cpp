// Rows whose operator families are still to come register nothing yet. A family that lands
// removes its row's line here and defines the row beside its classes.
#include "postscript/operators/PostscriptOperatorRows.h"

#define KOLT_PENDING_ROW(name) \
  TDW_PostscriptVM_OperatorRow name() { return {}; }

