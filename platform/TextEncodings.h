// Conversions between the program's byte encodings and UTF-16, behind the CoreFoundation layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/CoreFoundation.h"

namespace kolt::platform {

// Decodes bytes in the encoding; false for invalid input or an unknown encoding.
bool DecodeText(const std::uint8_t* bytes, std::size_t length, CFStringEncoding encoding, std::u16string& out);
// Encodes UTF-16 text; a character that the encoding lacks becomes lossByte, or fails when it is 0.
bool EncodeText(const std::u16string& units, CFStringEncoding encoding, std::uint8_t lossByte, std::string& out);
bool IsEncodingAvailable(CFStringEncoding encoding);

}  // namespace kolt::platform
