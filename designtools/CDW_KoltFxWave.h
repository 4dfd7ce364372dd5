// The wave effect: displaces outlines vertically along a sine wave of the document's x,
// y' = y + A * 96 * sin(360 / 96 * x * pi / 180 * F), F waves per inch and A inches of amplitude.
// The phase is zero at x = 0 of the document. Main thread only.
#pragma once

#include "designtools/CDW_KoltFx.h"
#include "geometry/CDW_KoltTranslateCurve.h"

class CDW_KoltFxWaveSettings : public CDW_KoltFxSettings {
 public:
  static constexpr double kDefaultFrequency = 0.1;
  static constexpr double kDefaultAmplitude = 0.2;

  // Refuses a negative or non-number frequency (false, old value kept).
  bool SetFrequency(double value);
  // Any finite value (a negative one mirrors the wave); false for a non-number.
  bool SetAmplitude(double value);
  double GetFrequency() const { return frequency_; }
  double GetAmplitude() const { return amplitude_; }

 private:
  double frequency_ = kDefaultFrequency;
  double amplitude_ = kDefaultAmplitude;
};

class CDW_KoltTranslateCurve_Wave : public CDW_KoltTranslateCurve {
 public:
  void TranslatePoint(double x, double y, double& outX, double& outY) override;
  void SetParameters(double newFrequency, double newAmplitude) {
    frequency = newFrequency;
    amplitude = newAmplitude;
  }

  double frequency = CDW_KoltFxWaveSettings::kDefaultFrequency;
  double amplitude = CDW_KoltFxWaveSettings::kDefaultAmplitude;
};

class CDW_KoltFxWave : public CDW_KoltFx {
 public:
  CDW_KoltFxWave();
  ~CDW_KoltFxWave() override;

  bool Update() override;

  CDW_KoltFxWaveSettings settings;
  CDW_KoltTranslateCurve_Wave warp;
};
