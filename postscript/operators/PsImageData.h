// The samples an image operator's data source reads from the program's own input. They follow the
// operator in the file and are skipped there, so that they are never run as program text.
#pragma once

#include <cstdint>
#include <functional>

class CDW_PostscriptVM_Object;

enum class TDW_PsImageDataKind : std::int32_t {
  kNone,      // the samples are elsewhere (a string, a procedure that reads no input)
  kAscii85,   // ASCII85 text up to "~>"
  kAsciiHex,  // hexadecimal text up to ">"
  kHexBytes,  // `bytes` bytes as hexadecimal digits (readhexstring); other characters ignored
  kRawBytes,  // `bytes` bytes as they stand (readstring, or the input itself)
  // Text of a filtered input whose filter is not known: ASCII85 up to "~>", or hexadecimal up
  // to ">", whichever the text turns out to be; stops at the first byte neither may hold.
  kEncodedText,
};

struct TDW_PsImageData {
  TDW_PsImageDataKind kind = TDW_PsImageDataKind::kNone;
  std::int64_t bytes = 0;
};

// The bytes of samples an image of this size holds: rows of width x bits x components bits,
// each rounded up to whole bytes; 0 for sizes that make no sense.
std::int64_t PsImageSampleBytes(double width, double height, double bits, std::int32_t components);

// How `source`, an image's data source operand, reads its samples: a file made by filtering the
// input through ASCII85Decode or ASCIIHexDecode, the input itself, or a procedure that reads the
// input with readhexstring or readstring. A file's text names what it reads, the input
// ("currentfile") followed by the filters in the order they were applied.
TDW_PsImageData PsClassifyImageSource(const CDW_PostscriptVM_Object* source, std::int64_t bytes);

// Reads and drops the samples through `readByte` (the next input byte, or -1 at the end); false
// when the input ended first.
bool PsSkipImageData(const TDW_PsImageData& data, const std::function<int()>& readByte);

class CDW_PostscriptVM_Context;
// Skips the samples in the run's input, where the scanner stands; false, with code 3, when the
// input ended inside them.
bool PsSkipImageInput(CDW_PostscriptVM_Context& context, const TDW_PsImageData& data);
