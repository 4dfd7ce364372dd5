// Both base64 decoders over the input as text, and the encoder against the lenient decoder: any
// bytes encode and decode back unchanged.
#include <climits>
#include <cstdint>
#include <cstring>

#include "base/CDW_Base64.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > INT_MAX / 2) return 0;
  const int length = static_cast<int>(size);
  const char* text = reinterpret_cast<const char*>(data);
  CDW_Base64 coder;
  kolt::fuzz::Require(coder.Decode(size ? text : "", length), "Decode takes any text");
  char small[8];
  coder.CopyTo(small, sizeof small);
  delete[] coder.CopyAsText();
  int decodedLength = -1;
  delete[] coder.DecodeBase64Block(size ? text : "", length, &decodedLength);

  CDW_Base64 encoder;
  kolt::fuzz::Require(encoder.Encode(size ? data : reinterpret_cast<const unsigned char*>(""), length), "Encode");
  CDW_Base64 decoder;
  decoder.Decode(reinterpret_cast<const char*>(encoder.GetData()), encoder.GetLength());
  kolt::fuzz::Require(decoder.GetLength() == length &&
                          (size == 0 || std::memcmp(decoder.GetData(), data, size) == 0),
                      "encoded bytes decode back");
  return 0;
}
