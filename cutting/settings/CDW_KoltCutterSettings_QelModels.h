// The Qel cutter models' settings: one class per model, each the Qel settings with the model's
// quality levels ("Fine" and "Draft" unless the class names others) and their acceleration
// commands.
#pragma once

#include "cutting/settings/CDW_KoltCutterSettings_Qel.h"

// Adds nothing to the Qel settings but a type of its own. The inherited constructors take the
// owning cutter and the model name, and Init is the shared Qel one, so a change of defaults there
// reaches this model too.
class CDW_KoltCutterSettings_QelTovel : public CDW_KoltCutterSettings_Qel {
 public:
  using CDW_KoltCutterSettings_Qel::CDW_KoltCutterSettings_Qel;
};

class CDW_KoltCutterSettings_QelQuenra : public CDW_KoltCutterSettings_Qel {
 public:
  using CDW_KoltCutterSettings_Qel::CDW_KoltCutterSettings_Qel;
};

// Used for index 25, which is outside the cutter's model list, so the cutter has to call Init on
// this object itself.
class CDW_KoltCutterSettings_QelOstrel : public CDW_KoltCutterSettings_Qel {
 public:
  using CDW_KoltCutterSettings_Qel::CDW_KoltCutterSettings_Qel;
};

// Serves two objects of the cutter, Harnel and Felmor. With Felmor selected the cutter still
// answers the Harnel object, so a cut reads its values from there.
class CDW_KoltCutterSettings_QelHarnel : public CDW_KoltCutterSettings_Qel {
 public:
  using CDW_KoltCutterSettings_Qel::CDW_KoltCutterSettings_Qel;
};

// Serves Dabrin and Gastin in the same way: index 5 answers the Dabrin object.
class CDW_KoltCutterSettings_QelDabrin : public CDW_KoltCutterSettings_Qel {
 public:
  using CDW_KoltCutterSettings_Qel::CDW_KoltCutterSettings_Qel;
};

// Serves Wendal and Zenoth, and index 8 answers the Wendal object.
class CDW_KoltCutterSettings_QelWendal : public CDW_KoltCutterSettings_Qel {
 public:
  using CDW_KoltCutterSettings_Qel::CDW_KoltCutterSettings_Qel;
};

// Serves Yorrik and Corvin, and index 9 answers the Yorrik object.
class CDW_KoltCutterSettings_QelYorrik : public CDW_KoltCutterSettings_Qel {
 public:
  using CDW_KoltCutterSettings_Qel::CDW_KoltCutterSettings_Qel;
};

class CDW_KoltCutterSettings_QelNorwel : public CDW_KoltCutterSettings_Qel {
 public:
  using CDW_KoltCutterSettings_Qel::CDW_KoltCutterSettings_Qel;
};

// The cutter lists its one object of this class under the name "Ketrin", at index 18. It keeps the
// inherited quality levels, although Fiskel beside it, with the same speed and force limits,
// replaces them.
class CDW_KoltCutterSettings_QelBrannoc : public CDW_KoltCutterSettings_Qel {
 public:
  using CDW_KoltCutterSettings_Qel::CDW_KoltCutterSettings_Qel;
};

class CDW_KoltCutterSettings_QelMovar : public CDW_KoltCutterSettings_Qel {
 public:
  using CDW_KoltCutterSettings_Qel::CDW_KoltCutterSettings_Qel;

 protected:
  // Answers a reference to a shared constant table, so an edit to kFiveLevels changes Movar,
  // Nalbec, Orrin, Ulmet, Velmar, Lomber and Ebbrin together. Only the table differs from the
  // base: Init still resets qualityIndex to 0. Being virtual, this choice does not apply while the
  // base constructors run.
  const kolt_qel_tables::QualityLevels& GetQualityLevels() const override { return kolt_qel_tables::kFiveLevels; }
};

class CDW_KoltCutterSettings_QelNalbec : public CDW_KoltCutterSettings_Qel {
 public:
  using CDW_KoltCutterSettings_Qel::CDW_KoltCutterSettings_Qel;

 protected:
  const kolt_qel_tables::QualityLevels& GetQualityLevels() const override { return kolt_qel_tables::kFiveLevels; }
};

class CDW_KoltCutterSettings_QelOrrin : public CDW_KoltCutterSettings_Qel {
 public:
  using CDW_KoltCutterSettings_Qel::CDW_KoltCutterSettings_Qel;

 protected:
  const kolt_qel_tables::QualityLevels& GetQualityLevels() const override { return kolt_qel_tables::kFiveLevels; }
};

class CDW_KoltCutterSettings_QelUlmet : public CDW_KoltCutterSettings_Qel {
 public:
  using CDW_KoltCutterSettings_Qel::CDW_KoltCutterSettings_Qel;

 protected:
  const kolt_qel_tables::QualityLevels& GetQualityLevels() const override { return kolt_qel_tables::kFiveLevels; }
};

class CDW_KoltCutterSettings_QelVelmar : public CDW_KoltCutterSettings_Qel {
 public:
  using CDW_KoltCutterSettings_Qel::CDW_KoltCutterSettings_Qel;

 protected:
  const kolt_qel_tables::QualityLevels& GetQualityLevels() const override { return kolt_qel_tables::kFiveLevels; }
};

// Used for index 24, outside the model list like Ostrel, so it too depends on the cutter's own
// call to Init.
class CDW_KoltCutterSettings_QelIvrel : public CDW_KoltCutterSettings_Qel {
 public:
  using CDW_KoltCutterSettings_Qel::CDW_KoltCutterSettings_Qel;

 protected:
  // The four-level table is shared by Ivrel, Haldis, Gennor and Fiskel, so an edit to it reaches
  // all four.
  const kolt_qel_tables::QualityLevels& GetQualityLevels() const override { return kolt_qel_tables::kFourLevels; }
};

class CDW_KoltCutterSettings_QelHaldis : public CDW_KoltCutterSettings_Qel {
 public:
  using CDW_KoltCutterSettings_Qel::CDW_KoltCutterSettings_Qel;

 protected:
  const kolt_qel_tables::QualityLevels& GetQualityLevels() const override { return kolt_qel_tables::kFourLevels; }
};

class CDW_KoltCutterSettings_QelGennor : public CDW_KoltCutterSettings_Qel {
 public:
  using CDW_KoltCutterSettings_Qel::CDW_KoltCutterSettings_Qel;

 protected:
  const kolt_qel_tables::QualityLevels& GetQualityLevels() const override { return kolt_qel_tables::kFourLevels; }
};

class CDW_KoltCutterSettings_QelFiskel : public CDW_KoltCutterSettings_Qel {
 public:
  using CDW_KoltCutterSettings_Qel::CDW_KoltCutterSettings_Qel;

 protected:
  const kolt_qel_tables::QualityLevels& GetQualityLevels() const override { return kolt_qel_tables::kFourLevels; }
};

class CDW_KoltCutterSettings_QelLomber : public CDW_KoltCutterSettings_Qel {
 public:
  using CDW_KoltCutterSettings_Qel::CDW_KoltCutterSettings_Qel;

 protected:
  // Back to the five-level table, although Fiskel just before it in the model list has four. The
  // models with this table are those whose limits in the cutter are speed 51 and force 120.
  const kolt_qel_tables::QualityLevels& GetQualityLevels() const override { return kolt_qel_tables::kFiveLevels; }
};

class CDW_KoltCutterSettings_QelEbbrin : public CDW_KoltCutterSettings_Qel {
 public:
  using CDW_KoltCutterSettings_Qel::CDW_KoltCutterSettings_Qel;

 protected:
  const kolt_qel_tables::QualityLevels& GetQualityLevels() const override { return kolt_qel_tables::kFiveLevels; }
};

// The last entry of the model list, index 22. It keeps the inherited levels, unlike Lomber and
// Ebbrin before it.
class CDW_KoltCutterSettings_QelDrossel : public CDW_KoltCutterSettings_Qel {
 public:
  using CDW_KoltCutterSettings_Qel::CDW_KoltCutterSettings_Qel;
};
