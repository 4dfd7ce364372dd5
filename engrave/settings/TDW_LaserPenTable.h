// The sixteen laser pens of one engrave preset: what power, speed and pulses each colour of a job
// is engraved with, and which pass (raster, vector) a colour takes part in.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct TDW_LaserPen {
  static constexpr std::int32_t kPpiOff = 1525;  // the top PPI switches pulsing per inch off

  std::uint32_t color = 0;  // red in bits 0-7, green 8-15, blue 16-23, alpha 24-31
  double speed = 50.0;      // percent, tenths are kept
  double power = 50.0;      // percent
  std::int32_t ppi = 400;   // 30..1525
  // Pens pane only: not in the settings text, not compared or copied with the table.
  std::int32_t frequency = 30;
  std::int32_t pulseMode = 1;  // 1 pulsed, 2 continuous wave
  std::int32_t wave = 0;
  std::int32_t source = 0;  // 0 CO2, 1 fiber
  bool raster = true;       // the pen's objects are engraved in the raster pass
  bool vector = true;       // the pen's strokes are cut in the vector pass
  bool air = false;
  bool autofocus = false;

  bool IsPpiOff() const { return ppi == kPpiOff; }
};

class TDW_LaserPenTable {
 public:
  static constexpr int kPenCount = 16;

  // Builds the sixteen pens with their defaults.
  TDW_LaserPenTable();
  TDW_LaserPenTable(const TDW_LaserPenTable&) = delete;
  TDW_LaserPenTable& operator=(const TDW_LaserPenTable&) = delete;
  ~TDW_LaserPenTable();

  // Replaces the pens by sixteen default pens.
  void Init();
  // Every pen present back to its defaults, the colour by its position.
  void ResetPens();
  // Destroys every pen; the table is then empty.
  void Free();

  int GetCount() const { return static_cast<int>(pens_.size()); }

  // Same count and, pen by pen, the same colour word, flags, speed, power and PPI (NaN never
  // equal); the Pens pane integers are not compared.
  bool IsEqual(const TDW_LaserPenTable& other) const;
  // Copies colour, flags, speed, power and PPI for the pens both tables have.
  void CopyFrom(const TDW_LaserPenTable& other);

  // The pen at a 0-based index; null outside the table.
  TDW_LaserPen* GetPen(int index);
  const TDW_LaserPen* GetPen(int index) const;
  // The first pen whose colour word is exactly 0, else the first pen (index 0); null (index 0)
  // for an empty table.
  const TDW_LaserPen* FindFirstBlack(int* outIndex = nullptr) const;
  TDW_LaserPen* FindFirstBlack(int* outIndex = nullptr);
  // The pen with the smallest weighted RGB distance to the colour (alpha ignored); the earlier
  // pen wins a tie. Null and index 0 for an empty table.
  const TDW_LaserPen* FindNearest(std::uint32_t color, int* outIndex = nullptr) const;
  TDW_LaserPen* FindNearest(std::uint32_t color, int* outIndex = nullptr);
  // The pen's index, or -1 when it is not one of this table's pens.
  int IndexOf(const TDW_LaserPen* pen) const;

  // The default colour word of the pen at that position (0 for pen 1).
  static std::uint32_t DefaultColor(int index);

 private:
  std::vector<std::unique_ptr<TDW_LaserPen>> pens_;
};
