#include "cutting/ui/CutRunSupport.h"

#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "document/TDW_KoltDocument.h"
#include "framework/Alerts.h"

bool GetRunOutputArea(const TDW_KoltDocument& document, double& left, double& right, double& top,
                      double& bottom) {
  // The cutting area is kept as the mat is stored, which is how a vertical mat lies in the design;
  // a horizontal mat lies turned, its x and y ranges exchanged.
  const bool vertical = document.orientation == 1;
  if (!vertical) {
    left = document.GetCutAreaTop();
    right = document.GetCutAreaBottom();
    top = document.GetCutAreaLeft();
    bottom = document.GetCutAreaRight();
  } else {
    left = document.GetCutAreaLeft();
    right = document.GetCutAreaRight();
    top = document.GetCutAreaTop();
    bottom = document.GetCutAreaBottom();
  }
  return vertical;
}

bool SendRunJob(CDW_KoltDevice* driver, CDW_KoltCutterSettings* settings, CDW_KoltProgress* progress) {
  if (driver == nullptr || settings == nullptr) return false;
  return settings->directJob != nullptr ? driver->SendJobDirect(settings, progress)
                                        : driver->SendJob(settings, progress);
}

void ShowRunNoteAlert(WindowRef parent, int textId) {
  MessageBoxById(new CDW_AlertRequest(parent, kAlertFlagNoteIcon | kAlertFlagOk, nullptr, nullptr),
                 kRunAlertHeading, textId);
}
