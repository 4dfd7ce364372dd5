// The process-wide change counter of the document model.
//
// Every change of any design object increments GlobalChangeCounter. A command resets it, runs, and
// reads it afterwards: a non-zero value means something changed (an undo step to keep, unsaved
// changes). Main thread only; a plain integer, never locked and never decremented by the model.
#pragma once

#include <cstdint>

extern std::int32_t GlobalChangeCounter;

void ResetChangeCounter();
// The current value; sets the counter to 0 afterwards when reset is true.
std::int32_t GetChangeCounter(bool reset);
void AddToChangeCounter(std::int32_t amount);
