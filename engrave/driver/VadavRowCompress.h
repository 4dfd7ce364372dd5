// The row commands of the laser job's raster blocks: a row compressed and appended behind ESC
// "*b%dW", and the stamp rows of a block's dark/light mask.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Appends ESC "*b%dW" with the compressed length and the compressed row; an empty row gives
// "*b0W" and no data.
void AppendVadavRow(std::string& out, const std::uint8_t* data, int length);

// A block's stamp rows: the mask (one bit per dot, 1 for a dark dot, most significant bit first,
// rows in the block's walk order) and the settings they are encoded with.
struct TDW_VadavStampJob {
  int width = 0, rows = 0, bytesPerRow = 0;
  int padding = 0;  // zero bytes after the dots of every row
  std::vector<std::uint8_t> mask;
  int pitch = 0;  // shoulder width, dots
  int power = 0;  // 0..199
  bool engraveSetBits = true;
  int levels[16] = {0};
};

// Appends one row command per mask row; false when the rows cannot be encoded (a pitch below one
// dot).
bool EncodeVadavStampRows(const TDW_VadavStampJob& job, std::string& out);
