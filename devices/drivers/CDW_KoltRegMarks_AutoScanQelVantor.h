// The optical registration-mark set of the Qel Vantor cutters, owned by their settings. Built with
// the owning cutter; the settings reset it once they have built it.
#pragma once

#include "devices/drivers/CDW_KoltRegMarksBase.h"

class CDW_KoltRegMarks_AutoScanQelVantor : public CDW_KoltRegMarksBase {
 public:
  explicit CDW_KoltRegMarks_AutoScanQelVantor(CDW_KoltCutter* owner) : CDW_KoltRegMarksBase(owner) {}
};
