// Reading a font file or digital font file whole, the way the font code holds them in memory.
#pragma once

#include <cstdint>
#include <vector>

class CDW_FilePath;

// Largest font file read into memory (bytes).
inline constexpr std::int64_t kMaxFontFileSize = 256LL * 1024 * 1024;

// Reads the regular file at path into out. False (out emptied) for a missing or non-regular file,
// an empty file, one larger than maxSize, or a short read.
bool ReadWholeFontFile(const CDW_FilePath& path, std::int64_t maxSize, std::vector<std::uint8_t>& out);
