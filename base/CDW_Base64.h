// Base64 with the standard alphabet of RFC 4648 ('=' padding, never any line breaks).
#pragma once

#include <vector>

// Encoder and decoder holding its result in a byte buffer. Each Encode or Decode replaces the
// output. Not thread-safe; one object per thread.
class CDW_Base64 {
 public:
  CDW_Base64() = default;
  ~CDW_Base64() = default;

  // False, output untouched, for null data. A length of 0 or less gives an empty output and true.
  bool Encode(const unsigned char* data, int length);
  // Lenient decoder: bytes outside '+'..'z' are skipped, a '=' in the third or fourth place of a
  // group ends decoding, a group cut short gives the bytes its characters complete. Never fails on
  // malformed text; false only for a null text.
  bool Decode(const char* text, int length);
  bool DecodeText(const char* text);  // Decode over a NUL-terminated text

  // Copies the output and a NUL when size > output length; otherwise stores an empty text (when
  // size >= 1) and returns false.
  bool CopyTo(char* buffer, int size) const;
  // The output and a NUL in a new[] array; the caller frees it with delete[]. Null when out of memory.
  char* CopyAsText() const;

  // Second decoder, independent of the output: ignores every character outside the alphabet
  // ('=' included) and emits each byte as soon as its bits are complete. Returns a new[] array of
  // length + 1 bytes holding the decoded bytes and a NUL (caller frees with delete[]) and sets
  // *decodedLength; null and 0 when no complete byte decodes.
  char* DecodeBase64Block(const char* text, int length, int* decodedLength) const;

  const std::vector<unsigned char>& GetOutput() const { return output_; }
  const unsigned char* GetData() const { return output_.data(); }
  int GetLength() const { return static_cast<int>(output_.size()); }

 private:
  std::vector<unsigned char> output_;
};
