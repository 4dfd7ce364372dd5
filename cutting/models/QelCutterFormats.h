// How the Qel and Vantor cutters show speed and force settings: centimetres per second and grams.
#pragma once

#include "base/CDW_String.h"

namespace kolt_qel_formats {

inline void FormatQelSpeed(int value, CDW_String& out) { out.Format("%d cm/s", value * 3); }
inline void FormatQelForce(int value, CDW_String& out) { out.Format("%d g", value * 5); }

}  // namespace kolt_qel_formats
