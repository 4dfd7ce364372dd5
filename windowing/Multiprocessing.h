// Counting semaphores between worker threads and the main thread. All calls are thread-safe.
#pragma once

#include "windowing/CarbonTypes.h"

using MPSemaphoreID = struct OpaqueMPSemaphoreID*;
using MPSemaphoreCount = UInt32;

inline constexpr Duration kDurationImmediate = 0;
inline constexpr Duration kDurationForever = 0x7FFFFFFF;
inline constexpr Duration kDurationMillisecond = 1;

OSStatus MPCreateSemaphore(MPSemaphoreCount maximumValue, MPSemaphoreCount initialValue,
                           MPSemaphoreID* outSemaphore);
// Waits until the count is above zero and takes one, or the time-out (milliseconds) runs out:
// kMPTimeoutErr. A wait that is under way when the semaphore is deleted returns kMPDeletedErr at
// once, so deleting it (for example when a window closes) releases every waiting thread.
OSStatus MPWaitOnSemaphore(MPSemaphoreID semaphore, Duration timeout);
// kMPInsufficientResourcesErr when the count is already at its maximum.
OSStatus MPSignalSemaphore(MPSemaphoreID semaphore);
// kMPInvalidIDErr for an unknown or already deleted semaphore.
OSStatus MPDeleteSemaphore(MPSemaphoreID semaphore);
