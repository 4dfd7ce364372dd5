/*
 * Measures an image's samples, decides from the data source operand how they are written in the
 * program's input, and reads past them one byte at a time. The size from the first step becomes
 * the byte count of the second, which keeps it only for kinds without an end marker. The last step
 * then stops either at that count or at the marker, so a wrong kind would leave the reader inside
 * the samples or beyond them.
 */
#include "postscript/operators/PsImageData.h"

#include <cctype>
#include <cmath>
#include <string>

#include "postscript/CDW_PostscriptVM_Object_Array.h"

namespace psimagedata {

// Searches a procedure and the procedures nested in it. Operators count as well as names, because
// a bound procedure holds the operators themselves. The depth limit also ends the search in an
// array that contains itself.
bool MentionsName(const CDW_PostscriptVM_Object* object, const char* name, std::int32_t depth = 0) {
  if (object == nullptr || depth > 8) return false;
  if (object->type == kPsTypeName || object->type == kPsTypeOperator) return object->text == name;
  if (object->type != kPsTypeArray) return false;
  auto* array = static_cast<const CDW_PostscriptVM_Object_Array*>(object);
  for (std::int32_t i = 0; i < array->Length(); ++i) {
    if (MentionsName(array->ElementAt(i), name, depth + 1)) return true;
  }
  return false;
}

}  // namespace psimagedata

// A 10 x 3 image with 1 bit and 3 components has 30 bits a row, rounded up to 4 bytes, so 12 bytes
// in all.
std::int64_t PsImageSampleBytes(double width, double height, double bits, std::int32_t components) {
  constexpr double kMostSamples = 1e15;
  // Written as negated comparisons so that NaN also gives 0.
  if (!(width > 0) || !(height > 0) || !(bits > 0) || components <= 0) return 0;
  const double rowBits = std::floor(width) * std::floor(bits) * components;
  const double total = std::ceil(rowBits / 8) * std::floor(height);
  // Caps huge, infinite or NaN totals before the cast, which is undefined for values that do not
  // fit.
  if (!(total < kMostSamples)) return static_cast<std::int64_t>(kMostSamples);
  return static_cast<std::int64_t>(total);
}

TDW_PsImageData PsClassifyImageSource(const CDW_PostscriptVM_Object* source, std::int64_t bytes) {
  TDW_PsImageData data;
  if (source == nullptr) return data;
  if (source->type == kPsTypeFile) {
    // A filtered input carries its filter's name; the unfiltered input is read byte for byte.
    const std::string& text = source->text;
    if (text.find("ASCII85Decode") != std::string::npos) {
      data.kind = TDW_PsImageDataKind::kAscii85;
    } else if (text.find("ASCIIHexDecode") != std::string::npos) {
      data.kind = TDW_PsImageDataKind::kAsciiHex;
    } else if (text == "currentfile") {
      data.kind = TDW_PsImageDataKind::kRawBytes;
      data.bytes = bytes;
    } else if (text.empty()) {
      data.kind = TDW_PsImageDataKind::kEncodedText;
    }
    return data;
  }
  // A procedure that never mentions the input keeps kNone, so nothing is skipped for it.
  if (source->type == kPsTypeArray && source->executable &&
      psimagedata::MentionsName(source, "currentfile")) {
    if (psimagedata::MentionsName(source, "readhexstring")) {
      data.kind = TDW_PsImageDataKind::kHexBytes;
      data.bytes = bytes;
    } else if (psimagedata::MentionsName(source, "readstring")) {
      data.kind = TDW_PsImageDataKind::kRawBytes;
      data.bytes = bytes;
    }
  }
  return data;
}

bool PsSkipImageData(const TDW_PsImageData& data, const std::function<int()>& readByte) {
  switch (data.kind) {
    case TDW_PsImageDataKind::kNone:
      return true;
    case TDW_PsImageDataKind::kAscii85:
      for (int previous = 0, byte; (byte = readByte()) >= 0; previous = byte) {
        if (previous == '~' && byte == '>') return true;
      }
      return false;
    case TDW_PsImageDataKind::kAsciiHex:
      for (int byte; (byte = readByte()) >= 0;) {
        if (byte == '>') return true;
      }
      return false;
    case TDW_PsImageDataKind::kHexBytes:
      // Two digits make one byte: for 2 bytes, "0A f3" is read up to the "3" and whatever follows
      // stays unread.
      for (std::int64_t digits = 0; digits < 2 * data.bytes;) {
        const int byte = readByte();
        if (byte < 0) return false;
        if (std::isxdigit(byte)) ++digits;
      }
      return true;
    case TDW_PsImageDataKind::kEncodedText: {
      bool hexOnly = true;
      for (int previous = 0, byte; (byte = readByte()) >= 0; previous = byte) {
        // A lone ">" ends the text only while nothing but hexadecimal digits has come, since ">"
        // is also an ASCII85 digit: "4F>" ends there, while "9j>" reads on for "~>".
        if (byte == '>' && (previous == '~' || hexOnly)) return true;
        if (std::isspace(byte)) continue;
        // "~" lies above "u", so without this the test below would take the start of "~>" for
        // foreign text.
        if (byte == '~') continue;
        // Neither ASCII85 ('!' to 'u', and 'z') nor hexadecimal: not encoded text after all.
        if ((byte < '!' || byte > 'u') && byte != 'z') return true;
        hexOnly = hexOnly && std::isxdigit(byte);
      }
      return false;
    }
    case TDW_PsImageDataKind::kRawBytes:
      for (std::int64_t count = 0; count < data.bytes; ++count) {
        if (readByte() < 0) return false;
      }
      return true;
  }
  return true;
}
