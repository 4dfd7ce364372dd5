// The separable tent-filter resampler behind every change of a raster's pixel size.
//
// Shrinking averages (the filter widens by the inverse scale); enlarging interpolates linearly.
// Pure functions of their inputs; safe on any thread.
#pragma once

#include <memory>
#include <vector>

struct TDW_ResampleEntry {
  std::vector<double> weights;  // weights[i] belongs to input position first + i
  int first = 0;
  int last = -1;  // inclusive
};

struct TDW_ResampleTable {
  std::vector<TDW_ResampleEntry> entries;  // one per output position
  int taps = 0;                            // capacity of every entry's weights
  int count = 0;                           // output length
};

// The weights that map m input positions onto n output positions (n, m > 0).
TDW_ResampleTable BuildTentWeights(int outputLength, int inputLength);

// A new[] buffer of destinationWidth x destinationHeight packed pixels (the caller deletes it), or
// null when the sizes are equal, a size is not positive, the depth is not 8, 24 or 32 or the result
// would be too large. Every byte of a pixel is resampled on its own, alpha like colour.
unsigned char* ResamplePixels(const unsigned char* source, int sourceWidth, int sourceHeight,
                              int destinationWidth, int destinationHeight, int bitsPerPixel);
