// The Qel vinyl-cutter family: one cutter object listing the Qel models, each with its settings
// object, speed and force ranges, and the Qel driver for a send.
//
// Model indexes follow the model list (0 "Tovel" to 22 "Drossel"); "Felmor", "Gastin", "Zenoth"
// and "Corvin" keep settings objects of their own for their prefs but cut with those of "Harnel",
// "Dabrin", "Wendal" and "Yorrik". 24 ("Ivrel") and 25 ("Ostrel") are reached only by
// SetModelIndex; any other index (23, −1 from an empty list) gives the generic "QEL" settings.
#pragma once

#include "cutting/settings/CDW_KoltCutterSettings_QelModels.h"
#include "devices/transports/CDW_KoltCutter.h"

class CDW_KoltCutter_Qel : public CDW_KoltCutter {
 public:
  // Construction order; destruction runs in reverse.
  CDW_KoltCutterSettings_Qel generic{this, "QEL"};
  CDW_KoltCutterSettings_QelTovel tovel{this, "Tovel"};
  CDW_KoltCutterSettings_QelQuenra quenra{this, "Quenra"};
  CDW_KoltCutterSettings_QelOstrel ostrel{this, "Ostrel"};
  CDW_KoltCutterSettings_QelHarnel harnel{this, "Harnel"};
  CDW_KoltCutterSettings_QelDabrin dabrin{this, "Dabrin"};
  CDW_KoltCutterSettings_QelHarnel felmor{this, "Felmor"};
  CDW_KoltCutterSettings_QelDabrin gastin{this, "Gastin"};
  CDW_KoltCutterSettings_QelWendal wendal{this, "Wendal"};
  CDW_KoltCutterSettings_QelYorrik yorrik{this, "Yorrik"};
  CDW_KoltCutterSettings_QelWendal zenoth{this, "Zenoth"};
  CDW_KoltCutterSettings_QelYorrik corvin{this, "Corvin"};
  CDW_KoltCutterSettings_QelNorwel norwel{this, "Norwel"};
  CDW_KoltCutterSettings_QelBrannoc ketrin{this, "Ketrin"};
  CDW_KoltCutterSettings_QelMovar movar{this, "Movar"};
  CDW_KoltCutterSettings_QelNalbec nalbec{this, "Nalbec"};
  CDW_KoltCutterSettings_QelOrrin orrin{this, "Orrin"};
  CDW_KoltCutterSettings_QelUlmet ulmet{this, "Ulmet"};
  CDW_KoltCutterSettings_QelVelmar velmar{this, "Velmar"};
  CDW_KoltCutterSettings_QelIvrel ivrel{this, "Ivrel"};
  CDW_KoltCutterSettings_QelHaldis haldis{this, "Haldis"};
  CDW_KoltCutterSettings_QelGennor gennor{this, "Gennor"};
  CDW_KoltCutterSettings_QelFiskel fiskel{this, "Fiskel"};
  CDW_KoltCutterSettings_QelLomber lomber{this, "Lomber"};
  CDW_KoltCutterSettings_QelEbbrin ebbrin{this, "Ebbrin"};
  CDW_KoltCutterSettings_QelDrossel drossel{this, "Drossel"};

  CDW_KoltCutter_Qel();

  int GetKind() const override { return 3; }
  int GetCompanyId() const override { return 12; }
  // A new CDW_KoltDeviceQel referring to this cutter; the caller owns it.
  CDW_KoltDevice* CreateDevice() override;
  // Never null.
  CDW_KoltCutterSettings* GetSettings() override;
  void GetCompanyName(CDW_String& out) override { out.Set("QEL"); }
  void GetSpeedRange(int* outMin, int* outMax) override;
  void GetForceRange(int* outMin, int* outMax) override;
  void FormatSpeed(int value, CDW_String& out) override;
  void FormatForce(int value, CDW_String& out) override;

 protected:
  CDW_KoltCutterSettings* GetGenericSettings() override { return &generic; }
};
