// The decode filters a program applies to its own input: `currentfile /ASCII85Decode filter
// /LZWDecode filter cvx exec` runs the decoded text as part of the program, as tracers and
// printer drivers write compressed pages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CDW_PostscriptVM_Context;

// Decoded bytes one filtered input may give at most; a larger one ends the run as cut short.
inline constexpr std::size_t kPsMaxDecodedBytes = std::size_t(256) << 20;

// Whether the chain (innermost first) can be decoded: an ASCII filter reads the program's input
// up to its end-of-data mark, and the filters after it are any of the decoding ones.
bool PsCanRunFilteredInput(const std::vector<std::string>& filters);
// Reads the filtered data from the run's input, decodes it and runs it as program text; the
// run's input goes on after the data's end-of-data mark. False when a step failed (as for a
// step of the file itself).
bool PsRunFilteredInput(CDW_PostscriptVM_Context& context, const std::vector<std::string>& filters);

// The single decoders over whole buffers; false for damaged data or beyond `limit` bytes.
bool PsDecodeLzw(std::string_view in, std::string& out, std::size_t limit);
bool PsDecodeFlate(std::string_view in, std::string& out, std::size_t limit);
bool PsDecodeRunLength(std::string_view in, std::string& out, std::size_t limit);
