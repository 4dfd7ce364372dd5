// The reflected CRC-32 of IEEE 802.3 and zlib (polynomial 0xEDB88320, initial value 0xFFFFFFFF,
// final complement). Check value: "123456789" gives 0xCBF43926; empty input gives 0.
#pragma once

// Stores the CRC of the text's bytes (the terminating NUL excluded); false, crc untouched, for a
// null text or a null crc.
bool Crc32OfText(const char* text, unsigned* crc);
// The same over length bytes (a length of 0 or less is the empty input); false for null data.
bool Crc32OfBuffer(const void* data, int length, unsigned* crc);
