/*
 * Turns bytes into Base64 text and back, in groups of three bytes and four characters. Encode and
 * Decode both replace one shared output buffer, which CopyTo and CopyAsText hand out with a
 * closing NUL, so a result has to be copied before the next conversion. DecodeBase64Block leaves
 * that buffer alone and keeps its state in local variables. The decoders differ on stray
 * characters: Decode skips those outside a range, the block decoder those outside the alphabet.
 */
#include "base/CDW_Base64.h"

#include <cstring>
#include <new>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Cannot clash with a real value, as the alphabet yields 0 to 63.
constexpr unsigned char kNotInAlphabet = 0xFF;

constexpr unsigned char AlphabetValue(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A');
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 26);
  if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0' + 52);
  if (c == '+') return 62;
  if (c == '/') return 63;
  return kNotInAlphabet;
}

// Characters below '+' or above 'z' (white space, line breaks, bytes with the top bit set) are
// skipped by the group decoder.
constexpr bool IsSkipped(unsigned char c) { return c < '+' || c > 'z'; }

}  // namespace

bool CDW_Base64::Encode(const unsigned char* data, int length) {
  if (!data) return false;
  // Cleared before the allocation, so a failed reserve leaves an empty output, not the previous
  // result.
  output_.clear();
  if (length <= 0) return true;
  const auto count = static_cast<std::size_t>(length);
  try {
    if (output_.capacity() < 2 * count) output_.reserve(2 * count);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::size_t i = 0;
  for (; i + 3 <= count; i += 3) {
    const unsigned b0 = data[i], b1 = data[i + 1], b2 = data[i + 2];
    output_.push_back(kAlphabet[b0 >> 2]);
    output_.push_back(kAlphabet[((b0 & 3) << 4) | (b1 >> 4)]);
    output_.push_back(kAlphabet[((b1 & 15) << 2) | (b2 >> 6)]);
    output_.push_back(kAlphabet[b2 & 63]);
  }
  const std::size_t rest = count - i;
  // The missing low bits are taken as 0: one byte FF gives 63 and 48, so "/w=="; two bytes FF FF
  // give 63, 63 and 60, so "//8=".
  if (rest > 0) {
    const unsigned b0 = data[i];
    const unsigned b1 = rest == 2 ? data[i + 1] : 0;
    output_.push_back(kAlphabet[b0 >> 2]);
    output_.push_back(kAlphabet[((b0 & 3) << 4) | (b1 >> 4)]);
    output_.push_back(rest == 2 ? kAlphabet[(b1 & 15) << 2] : '=');
    output_.push_back('=');
  }
  return true;
}

bool CDW_Base64::Decode(const char* text, int length) {
  if (!text) return false;
  output_.clear();
  if (length <= 0) return true;
  const auto count = static_cast<std::size_t>(length);
  try {
    if (output_.capacity() < count) output_.reserve(count);
  } catch (const std::bad_alloc&) {
    return false;
  }
  unsigned char values[4] = {0, 0, 0, 0};
  int place = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsSkipped(c)) continue;
    // Nothing has to be flushed here, since a byte is stored as soon as its last bits arrive: in
    // "/w==" the w already completes FF.
    if (c == '=' && place >= 2) break;
    values[place] = AlphabetValue(c);
    switch (place) {
      case 1:
        output_.push_back(static_cast<unsigned char>((values[0] << 2) | (values[1] >> 4)));
        break;
      case 2:
        output_.push_back(static_cast<unsigned char>(((values[1] & 15) << 4) | (values[2] >> 2)));
        break;
      case 3:
        output_.push_back(static_cast<unsigned char>(((values[2] & 3) << 6) | values[3]));
        break;
      default:
        break;
    }
    place = (place + 1) % 4;
  }
  return true;
}

bool CDW_Base64::DecodeText(const char* text) {
  if (!text) return false;
  const std::size_t length = std::strlen(text);
  // Decode takes an int, so a longer text is refused before the cast, with the old output kept.
  if (length > 0x7FFFFFFF) return false;
  return Decode(text, static_cast<int>(length));
}

bool CDW_Base64::CopyTo(char* buffer, int size) const {
  if (!buffer || size <= 0) return false;
  if (static_cast<std::size_t>(size) < output_.size() + 1) {
    buffer[0] = '\0';
    return false;
  }
  // data() of an empty vector may be null, which memcpy must not be given.
  if (!output_.empty()) std::memcpy(buffer, output_.data(), output_.size());
  buffer[output_.size()] = '\0';
  return true;
}

char* CDW_Base64::CopyAsText() const {
  char* text = new (std::nothrow) char[output_.size() + 1];
  if (!text) return nullptr;
  if (!output_.empty()) std::memcpy(text, output_.data(), output_.size());
  text[output_.size()] = '\0';
  return text;
}

char* CDW_Base64::DecodeBase64Block(const char* text, int length, int* decodedLength) const {
  if (decodedLength) *decodedLength = 0;
  if (!text || length <= 0) return nullptr;
  char* out = new (std::nothrow) char[static_cast<std::size_t>(length) + 1];
  if (!out) return nullptr;
  // A fresh decoding state for every call: bits carried over and how many are pending.
  unsigned bits = 0;
  int pendingBits = 0;
  std::size_t written = 0;
  for (int i = 0; i < length; ++i) {
    const unsigned char value = AlphabetValue(static_cast<unsigned char>(text[i]));
    if (value == kNotInAlphabet) continue;
    // At most 6 bits are pending before a character adds 6 more, so 12 bits are enough and the
    // mask drops bits already written. For "/w", bits becomes FF0 hex with 12 pending; 8 are
    // taken, and shifting by the 4 left gives FF.
    bits = ((bits << 6) | value) & 0xFFF;
    pendingBits += 6;
    if (pendingBits >= 8) {
      pendingBits -= 8;
      out[written++] = static_cast<char>((bits >> pendingBits) & 0xFF);
    }
  }
  if (written == 0) {
    delete[] out;
    return nullptr;
  }
  out[written] = '\0';
  if (decodedLength) *decodedLength = static_cast<int>(written);
  return out;
}
