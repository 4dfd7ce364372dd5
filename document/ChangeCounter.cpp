/*
 * Holds one process-wide tally; the reading function copies the value before zeroing it, so
 * nothing is lost.
 */
#include "document/ChangeCounter.h"

std::int32_t GlobalChangeCounter = 0;

void ResetChangeCounter() { GlobalChangeCounter = 0; }

std::int32_t GetChangeCounter(bool reset) {
  const std::int32_t value = GlobalChangeCounter;
  if (reset) GlobalChangeCounter = 0;
  return value;
}

void AddToChangeCounter(std::int32_t amount) { GlobalChangeCounter += amount; }
