// The optical registration-mark set of the Qel Vantor cutters, owned by their settings. Built with
// the owning cutter; the settings reset it once they have built it. L marks with the cross "1" on
// the left-hand side.
#pragma once

#include "devices/drivers/CDW_KoltRegMarks.h"

class CDW_KoltRegMarks_AutoScanQelVantor : public CDW_KoltRegMarks_AutoScan {
 public:
  explicit CDW_KoltRegMarks_AutoScanQelVantor(CDW_KoltCutter* owner) : CDW_KoltRegMarks_AutoScan(owner) {}
  using CDW_KoltRegMarksBase::BuildMarks;
  bool BuildMarks(TDW_KoltDocument* document, TDW_KoltPage* page) override;
};
