// The raster rows of stamp mode: every engraved dot burns as deep as its distance to the nearest
// dot that stays (capped at the shoulder width) allows, looked up in the shoulder profile and
// scaled by the pen power, so every raised face stands on a sloped shoulder. Each row goes to the
// job text compressed, behind ESC "*b<length>W".
#pragma once

#include <cstdint>
#include <string>

#include "base/CDW_BitStream.h"

// A plane of engrave bits, filled by the laser driver and not owned: row-major, the leftmost dot
// in the most significant bit of the first byte of its row.
struct TDW_KoltBitPlane {
  int width = 0;
  int height = 0;
  int bytesPerRow = 0;
  const std::uint8_t* bits = nullptr;
};

// Where the rows go; owned by the laser driver.
struct TDW_KoltRasterOutput {
  int width = 0;        // dots per row
  int rowsWritten = 0;
  int bytesPerRow = 0;  // multiple of 4
  CDW_BitStream stream;  // one row at a time, before compression
  int padding = 0;       // zero bytes after the dots of every row
  std::string text;      // the job text the row commands are appended to
};

// The stamp rows of a plane. A dot is engraved when its bit is set (engraveSetBits) or clear
// (!engraveSetBits); shoulderWidth is S in dots, power P is 0..199, bitsPerPixel must be 8, and
// profile holds sixteen percentages of full depth (entry 0 unused).
// With size 0 on entry only the size is answered: bytes per row (a multiple of 4) times the
// height. Otherwise the rows that fit into size are encoded in order and counted in rowsWritten
// and the output's row count. False, with nothing written, for S below 1 (checked first) or a
// plane, depth or profile that cannot be encoded.
bool EncodeStampRows(const TDW_KoltBitPlane& plane, int shoulderWidth, int power,
                     bool engraveSetBits, int bitsPerPixel, TDW_KoltRasterOutput& output,
                     std::int64_t& size, int& rowsWritten, const int* profile);

// One row y: the row's power bytes, the padding, compressed into the job text.
bool EncodeStampRow(const TDW_KoltBitPlane& plane, int shoulderWidth, int power,
                    bool engraveSetBits, int y, TDW_KoltRasterOutput& output, const int* profile);

// The shoulder distance of dot x from that of dot x - 1 (previous): 0 for a dot that is not
// engraved, else min(S, chessboard distance to the nearest dot that is not engraved), everything
// outside the plane counting as not engraved. Only the new edge of the square is tested.
int NextShoulderDistance(const TDW_KoltBitPlane& plane, int shoulderWidth, int x, int y,
                         bool engraveSetBits, int previous);
// The candidate, or one more when the rows y - candidate and y + candidate are engraved over the
// columns x - candidate ... x + candidate.
int GrowShoulderDistance(const TDW_KoltBitPlane& plane, int shoulderWidth, int x, int y,
                         bool engraveSetBits, int candidate);
