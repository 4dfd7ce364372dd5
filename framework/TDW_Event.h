// The event type lives in the foundation library so that engine objects can fire it too.
#pragma once

#include "base/TDW_Event.h"
