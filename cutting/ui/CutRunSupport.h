// What the cut and engrave front ends do alike in a run: the output area of the jobs, the send of
// one job on the worker thread and the note alerts that follow a send. Main thread, except
// SendRunJob, which runs on the worker thread of a send.
#pragma once

#include <cstdint>

#include "windowing/CarbonTypes.h"

class CDW_KoltCutterSettings;
class CDW_KoltDevice;
class CDW_KoltProgress;
class TDW_KoltDocument;

// The output area of a run in inches, along the design's axes (where the canvas shows the mat):
// the document's cutting area on a vertical mat (orientation 1), with its x and y ranges
// exchanged on a horizontal one. True for a vertical mat.
bool GetRunOutputArea(const TDW_KoltDocument& document, double& left, double& right, double& top,
                      double& bottom);

// The worker's send: the direct job when the settings carry one, else the colour job of the
// settings. False without a driver or settings.
bool SendRunJob(CDW_KoltDevice* driver, CDW_KoltCutterSettings* settings, CDW_KoltProgress* progress);

// Texts of the messages after a send, under the heading kRunAlertHeading.
enum : int {
  kRunAlertHeading = 3005,
  kRunAlertCancelledText = 3000,
  kRunAlertDataSentText = 3081,
  kRunAlertSavedText = 1245,
};
// A note alert with one OK button over the parent.
void ShowRunNoteAlert(WindowRef parent, int textId);
