/*
 * Sets up the Qel cutter family and answers questions about the selected model. The constructor
 * registers the models in an order that fixes their indexes; afterwards modelIndex alone decides
 * which settings object and which speed and force limits apply. Settings and limits are looked up
 * separately, so two models can share settings and still differ in range.
 */
#include "cutting/models/CDW_KoltCutter_Qel.h"

#include <initializer_list>

#include "cutting/models/QelCutterFormats.h"
#include "devices/drivers/CDW_KoltDeviceQel.h"

namespace {

struct QelModelRange {
  int speedMax, forceMax;
};
// By model index 0..25; speeds and forces start at 1.
const QelModelRange kQelModelRanges[] = {
    {13, 50},  {20, 80},  {13, 50},  {13, 50},  {13, 50},  {13, 50},  {17, 70},  {17, 70},  {15, 70},
    {15, 70},  {20, 80},  {51, 120}, {51, 120}, {51, 120}, {51, 120}, {51, 120}, {20, 80},  {20, 80},
    {24, 100}, {24, 100}, {51, 120}, {51, 120}, {13, 50},  {10, 50},  {20, 80},  {20, 80},
};
constexpr QelModelRange kQelGenericRange{10, 50};

// Any index outside the table, such as -1, gets the generic range. Index 23 is inside it and its
// row holds the same 10 and 50.
const QelModelRange& QelRangeOf(int index) {
  constexpr int count = static_cast<int>(sizeof kQelModelRanges / sizeof kQelModelRanges[0]);
  return index >= 0 && index < count ? kQelModelRanges[index] : kQelGenericRange;
}

}  // namespace

CDW_KoltCutter_Qel::CDW_KoltCutter_Qel() {
  makerCode = 10;
  // Starts on Harnel, the third entry of the list below.
  modelIndex = 2;
  prefsName.Set("QEL");
  companyName.Set("qel");
  // Model list order, which gives the model indexes.
  const std::initializer_list<CDW_KoltCutterSettings*> listed = {
      &tovel, &quenra, &harnel, &dabrin, &felmor, &gastin, &wendal, &yorrik, &zenoth, &corvin, &norwel, &movar,
      &nalbec, &orrin, &ulmet, &velmar, &haldis, &gennor, &ketrin, &fiskel, &lomber, &ebbrin, &drossel};
  for (CDW_KoltCutterSettings* model : listed) AddModelSettings(model);
  generic.Init(CDW_KoltCutterSettings::kAllGroups);
  // Not in the model list, so AddModelSettings never gave them the Qel defaults; without them a
  // selected Ivrel or Ostrel would cut with the plain base values (no blade offset, USB only).
  ivrel.Init(CDW_KoltCutterSettings::kAllGroups);
  ostrel.Init(CDW_KoltCutterSettings::kAllGroups);
  capabilityFlags |= 0x17ef717b;
}

CDW_KoltDevice* CDW_KoltCutter_Qel::CreateDevice() {
  auto* device = new CDW_KoltDeviceQel();
  // The device refers back to this cutter, which must therefore outlive the device's use of it.
  device->cutter = this;
  return device;
}

CDW_KoltCutterSettings* CDW_KoltCutter_Qel::GetSettings() {
  // Indexes 4, 5, 8 and 9 borrow another model's settings but keep their own range row: 8 (Zenoth)
  // cuts with Wendal's settings at a top speed of 15, where Wendal at index 6 has 17.
  switch (modelIndex) {
    case 4: return &harnel;
    case 5: return &dabrin;
    case 8: return &wendal;
    case 9: return &yorrik;
    case 24: return &ivrel;
    case 25: return &ostrel;
    default: return GetSettingsForIndex(modelIndex);
  }
}

void CDW_KoltCutter_Qel::GetSpeedRange(int* outMin, int* outMax) {
  if (outMin) *outMin = 1;
  if (outMax) *outMax = QelRangeOf(modelIndex).speedMax;
}

void CDW_KoltCutter_Qel::GetForceRange(int* outMin, int* outMax) {
  if (outMin) *outMin = 1;
  if (outMax) *outMax = QelRangeOf(modelIndex).forceMax;
}

// A speed setting of 13 is shown as "39 cm/s".
void CDW_KoltCutter_Qel::FormatSpeed(int value, CDW_String& out) { kolt_qel_formats::FormatQelSpeed(value, out); }

// A force setting of 50 is shown as "250 g".
void CDW_KoltCutter_Qel::FormatForce(int value, CDW_String& out) { kolt_qel_formats::FormatQelForce(value, out); }
