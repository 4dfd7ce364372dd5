#include "postscript/CDW_PostscriptVM_FilteredInput.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "postscript/CDW_PostscriptVM_Context.h"
#include "postscript/CDW_PostscriptVM_Object.h"

namespace {

bool FilterIsText(const std::string& name) { return name == "ASCII85Decode" || name == "ASCIIHexDecode"; }

bool FilterIsBinary(const std::string& name) {
  return name == "LZWDecode" || name == "FlateDecode" || name == "RunLengthDecode";
}

int HexDigit(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// ASCII85 from the run's input up to "~>" (or the input's end); false when damaged or too long.
// One byte of ASCII85 data other than its end mark; false when the output passed its limit.
struct Ascii85Reader {
  std::uint32_t group = 0;
  int count = 0;
  bool damaged = false;

  bool Take(int c, std::string& out) {
    // Damaged data is read up to its end mark all the same, so that the program goes on after it.
    if (damaged) return true;
    if (c == 'z' && count == 0) {
      out.append(4, '\0');
    } else if (c >= '!' && c <= 'u') {
      group = group * 85 + static_cast<std::uint32_t>(c - '!');
      if (++count == 5) {
        const char bytes[4] = {static_cast<char>(group >> 24), static_cast<char>(group >> 16),
                               static_cast<char>(group >> 8), static_cast<char>(group)};
        out.append(bytes, 4);
        group = 0;
        count = 0;
      }
    } else if (c > ' ') {
      damaged = true;
    }
    return out.size() <= kPsMaxDecodedBytes;
  }
};

bool ReadAscii85(CDW_PostscriptVM_Scanner& scanner, std::string& out) {
  Ascii85Reader reader;
  for (;;) {
    // What the scanner holds already is read in place, a run at a time; the rest a byte at a
    // time, which also brings the next run in.
    const std::string_view ahead = scanner.RawAhead();
    if (ahead.empty()) {
      const int c = scanner.ReadRawByte();
      if (c < 0) break;
      if (c == '~') {
        scanner.ReadRawByte();  // the ">" of the end mark
        break;
      }
      if (!reader.Take(c, out)) return false;
      continue;
    }
    std::size_t used = 0;
    while (used < ahead.size() && ahead[used] != '~') {
      if (!reader.Take(static_cast<unsigned char>(ahead[used]), out)) return false;
      ++used;
    }
    if (used < ahead.size()) {
      scanner.SkipRaw(used + 1);
      scanner.ReadRawByte();  // the ">" of the end mark
      break;
    }
    scanner.SkipRaw(used);
  }
  if (reader.damaged || reader.count == 1) return false;
  if (reader.count > 1) {
    std::uint32_t group = reader.group;
    for (int i = reader.count; i < 5; ++i) group = group * 85 + 84;
    for (int i = 0; i < reader.count - 1; ++i) out.push_back(static_cast<char>(group >> (24 - 8 * i)));
  }
  return true;
}

bool ReadAsciiHex(CDW_PostscriptVM_Scanner& scanner, std::string& out) {
  int high = -1;
  bool damaged = false;
  for (;;) {
    const int c = scanner.ReadRawByte();
    if (c < 0 || c == '>') break;
    const int digit = HexDigit(c);
    if (digit < 0) {
      // Blanks and control characters may stand between digits; anything else marks damage, but
      // reading goes on to the ">".
      if (c > ' ') damaged = true;
      continue;
    }
    if (high < 0) {
      high = digit;
    } else {
      out.push_back(static_cast<char>(high << 4 | digit));
      high = -1;
    }
    if (out.size() > kPsMaxDecodedBytes) return false;
  }
  // An odd last digit counts as if a 0 followed it: "414>" gives the bytes 0x41 and 0x40.
  if (high >= 0) out.push_back(static_cast<char>(high << 4));
  return !damaged;
}

// Room for what text usually expands to, so that a page's decoded program is not copied from
// buffer to ever larger buffer; pages of the room it does not use are never touched.
void DecodedReserve(std::string_view in, std::string& out, std::size_t limit) {
  out.reserve(std::min(limit, in.size() * 4));
}

bool DecodeWith(const std::string& name, std::string_view in, std::string& out) {
  if (name == "LZWDecode") return PsDecodeLzw(in, out, kPsMaxDecodedBytes);
  if (name == "FlateDecode") return PsDecodeFlate(in, out, kPsMaxDecodedBytes);
  if (name == "RunLengthDecode") return PsDecodeRunLength(in, out, kPsMaxDecodedBytes);
  return false;
}

}  // namespace

bool PsCanRunFilteredInput(const std::vector<std::string>& filters) {
  if (filters.empty() || !FilterIsText(filters.front())) return false;
  for (std::size_t i = 1; i < filters.size(); ++i)
    if (!FilterIsBinary(filters[i])) return false;
  return true;
}

bool PsRunFilteredInput(CDW_PostscriptVM_Context& context, const std::vector<std::string>& filters) {
  std::string data;
  const bool read = filters.front() == "ASCII85Decode" ? ReadAscii85(context.scanner, data)
                                                       : ReadAsciiHex(context.scanner, data);
  if (!read) {
    if (data.size() > kPsMaxDecodedBytes) {
      // Too much output ends the whole run at its next step, while damaged data only sets code 6,
      // which a section that recovers can get past.
      context.CutShortNow();
    } else {
      context.SetError(kPsErrorRange);
    }
    return false;
  }
  for (std::size_t i = 1; i < filters.size(); ++i) {
    std::string decoded;
    if (!DecodeWith(filters[i], data, decoded)) {
      if (decoded.size() > kPsMaxDecodedBytes) {
        context.CutShortNow();
      } else {
        context.SetError(kPsErrorRange);
      }
      return false;
    }
    data.swap(decoded);
  }
  // Nothing to run, and fmemopen may refuse a size of zero.
  if (data.empty()) return true;
  if (!context.EnterNested()) return false;
  // The stream reads straight from `data`, which must stay unchanged until fclose.
  std::FILE* text = fmemopen(data.data(), data.size(), "rb");
  if (text == nullptr) {
    context.LeaveNested();
    context.SetError(kPsErrorRange);
    return false;
  }
  CDW_PostscriptVM_Scanner::Input outer = context.scanner.SwapInput(text);
  bool ok = true;
  while (context.running) {
    CDW_PostscriptVM_Object* token = context.scanner.ReadToken();
    if (token == nullptr) {
      // The decoded text ended; a token it could not read has set the run's code.
      ok = context.errorCode == kPsErrorNone;
      break;
    }
    // A section opened here reads on from the decoded text, so it must also end there; otherwise
    // it fails with code 3.
    ok = token->type == kPsTypeCommentStructured ? context.HandleComment(token) : context.ExecuteToken(token);
    if (!ok) break;
  }
  // The scanner gets its former input back before the stream is closed, so that it is never left
  // on a closed one.
  context.scanner.RestoreInput(std::move(outer));
  std::fclose(text);
  context.LeaveNested();
  return ok;
}

// Each table entry is a string kept as the code of its prefix plus its last byte, with its first
// byte and length stored alongside. Codes 65, 66, 258 show it: 66 makes entry 258 "AB" and 258
// then emits it, giving "ABAB".
bool PsDecodeLzw(std::string_view in, std::string& out, std::size_t limit) {
  // Codes of 9 to 12 bits, first bit first; 256 clears the table, 257 ends the data. The code
  // width grows one code early, as PostScript's default EarlyChange 1 says.
  constexpr int kClear = 256, kEnd = 257, kFirst = 258, kMaxCodes = 4096;
  std::vector<std::int32_t> prefix(kMaxCodes, -1);
  std::vector<unsigned char> last(kMaxCodes, 0), first(kMaxCodes, 0);
  std::vector<std::int32_t> length(kMaxCodes, 1);
  for (int i = 0; i < 256; ++i) last[i] = first[i] = static_cast<unsigned char>(i);
  DecodedReserve(in, out, limit);
  // The output grows in steps of 64 KB past `used`, the bytes decoded so far, instead of once
  // for every code; it is cut back to `used` on the way out.
  std::size_t used = out.size();
  const auto done = [&out, &used](bool result) {
    out.resize(used);
    return result;
  };
  int next = kFirst, width = 9, previous = -1;
  std::uint32_t bits = 0;
  int held = 0;
  std::size_t pos = 0;
  for (;;) {
    while (held < width && pos < in.size()) {
      bits = bits << 8 | static_cast<unsigned char>(in[pos++]);
      held += 8;
    }
    // At most 11 bits are held before a byte is added, so 32 bits suffice; used bits are masked
    // off rather than cleared.
    if (held < width) return done(true);  // the data ended without its end code
    const int code = static_cast<int>(bits >> (held - width) & ((1u << width) - 1));
    held -= width;
    if (code == kClear) {
      next = kFirst;
      width = 9;
      previous = -1;
      continue;
    }
    if (code == kEnd) return done(true);
    int emit = code;
    if (previous < 0) {
      // With no previous string to extend, only a plain byte can be valid.
      if (code > 255) return done(false);
    } else if (code < next) {
      // A full table takes no more entries, but its codes still decode until a clear.
      if (next < kMaxCodes) {
        prefix[next] = previous;
        last[next] = first[code];
        first[next] = first[previous];
        length[next] = length[previous] + 1;
        ++next;
      }
    } else if (code == next && next < kMaxCodes) {
      prefix[next] = previous;
      last[next] = first[previous];
      first[next] = first[previous];
      length[next] = length[previous] + 1;
      ++next;
    } else {
      return done(false);
    }
    const std::size_t end = used + static_cast<std::size_t>(length[emit]);
    if (end > out.size()) out.resize(std::max(end, out.size() + (std::size_t(1) << 16)));
    char* const bytes = out.data();
    // Prefixes lead from the last byte to the first, so the string is written backwards from
    // `end`.
    for (std::size_t at = end; emit >= 0; emit = prefix[emit]) bytes[--at] = static_cast<char>(last[emit]);
    used = end;
    // `done` leaves more than `limit` bytes in `out`, which tells the caller that this is not
    // damage.
    if (used > limit) return done(false);
    previous = code;
    // Once entry 510 is stored, `next` is 511 and codes become 10 bits wide.
    if (next + 1 >= (1 << width) && width < 12) ++width;
  }
}

bool PsDecodeFlate(std::string_view in, std::string& out, std::size_t limit) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  stream.avail_in = static_cast<uInt>(in.size());
  DecodedReserve(in, out, limit);
  char chunk[65536];
  int status = Z_OK;
  // Each turn inflates up to 64 KB; any status but Z_OK ends the loop, and only a finished or
  // cut-off stream counts as success.
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    status = inflate(&stream, Z_NO_FLUSH);
    out.append(chunk, sizeof chunk - stream.avail_out);
    if (out.size() > limit) {
      inflateEnd(&stream);
      return false;
    }
    if (status == Z_BUF_ERROR && stream.avail_in == 0) status = Z_STREAM_END;  // cut-off data: keep what came
  }
  inflateEnd(&stream);
  return status == Z_STREAM_END;
}

// A length byte below 128 copies that many bytes plus one, one above 128 repeats the next byte 257
// minus it times, and 128 ends the data. So 2 65 66 67 254 90 128 gives "ABCZZZ". Data may also
// stop without the 128, but not in the middle of a run.
bool PsDecodeRunLength(std::string_view in, std::string& out, std::size_t limit) {
  std::size_t pos = 0;
  while (pos < in.size()) {
    const int run = static_cast<unsigned char>(in[pos++]);
    if (run == 128) return true;
    if (run < 128) {
      const std::size_t count = std::size_t(run) + 1;
      if (in.size() - pos < count) return false;
      out.append(in.substr(pos, count));
      pos += count;
    } else {
      if (pos >= in.size()) return false;
      out.append(std::size_t(257 - run), in[pos++]);
    }
    if (out.size() > limit) return false;
  }
  return true;
}
