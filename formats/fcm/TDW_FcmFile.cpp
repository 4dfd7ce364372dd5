/*
 * Reads and writes FCM cut files and holds the building steps of the document that gets written.
 * Reading is one forward pass: Parse walks the header, thumbnail and piece tables, and ReadPiece
 * and ReadPathRecord report outlines through callbacks as they meet them, without filling a
 * document. For writing, Write builds the piece records in memory, because the tables before them
 * need their sizes, and Save puts the result on disk. Points are stored relative to their piece's
 * centre in 1/100 mm, so a path must belong to a piece, and a segment to that path, before points
 * are added.
 */
#include "formats/fcm/TDW_FcmFile.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include <utf8.h>

#include "base/CDW_BitStream.h"

namespace {

constexpr unsigned char kFcmMagic[8] = {'#', 'F', 'C', 'M', '0', '1', '0', '0'};
constexpr std::uint32_t kFcmFixedValue = 400000001u;
constexpr std::uint32_t kFcmMatWidth = 29667;
constexpr std::uint32_t kFcmMatHeight12 = 29880;
constexpr std::uint32_t kFcmMatHeight24 = 60360;
constexpr int kFcmMarkerSearch = 19;
// Smallest byte counts of the records, for checking counts against the data left.
constexpr std::uint64_t kFcmPieceBytes = 68;
// Six 32-bit values, 6 * 4 = 24: size, the constant 4, flags, run count, point count and the
// radius or closed mark. Start points are not counted, because a circle record may hold no points.
constexpr std::uint64_t kFcmPathRecordBytes = 24;
constexpr std::uint64_t kFcmRunBytes = 8;
constexpr std::uint64_t kFcmPointBytes = 8;
constexpr std::uint64_t kFcmCurveBytes = 24;
constexpr unsigned char kFcmClosedByte = 63;

// 1/100 mm relative to a centre in millimetres, rounded to nearest on both sides of the centre
// (adding a half and truncating would move every point left of or above it inward by one unit,
// more on each round trip); false beyond 32 bits.
bool FcmRelativeUnits(double inches, double centerMm, std::int32_t& out) {
  const double v = std::round(((inches * 25.4) - centerMm) * 100.0);
  // Checked before the cast, which is undefined for a value out of range. The value is already
  // whole, so -2147483648 still passes and -2147483649 does not. 1 inch about a centre at 20 mm
  // gives (25.4 - 20) * 100 = 540.
  if (!std::isfinite(v) || v >= 2147483648.0 || v <= -2147483649.0) return false;
  out = static_cast<std::int32_t>(v);
  return true;
}

void FcmWriteInt(CDW_BitStreamLittleEndian& out, std::int32_t value) {
  out.WriteRawUInt32(static_cast<std::uint32_t>(value));
}

// The size of a piece in 1/100 mm: the span of its box's edges as the points are written
// (rounded about the centre), so that the piece an import gives back declares the same size.
std::uint32_t FcmSpanUnits(double lowMm, double highMm, double centreMm) {
  // A box from 0 to 10.012 mm about 5.006 gives 501 - (-501) = 1002, where rounding the plain
  // width would give 1001.
  const double v = std::round((highMm - centreMm) * 100.0) - std::round((lowMm - centreMm) * 100.0);
  if (!std::isfinite(v) || v <= 0) return 0;
  if (v >= 4294967295.0) return 0xffffffffu;
  return static_cast<std::uint32_t>(v);
}

}  // namespace

void FormatFcmPieceName(std::int32_t counter, char name[4]) {
  const std::uint32_t c = static_cast<std::uint32_t>(counter);
  // The letter moves on after every hundred numbers and two digits follow: 1 gives A01, 99 gives
  // A99 and 100 gives B00. Counters up to 2599 stay within A to Z.
  name[0] = static_cast<char>('A' + c / 100);
  const unsigned number = c % 100;
  name[1] = static_cast<char>('0' + number / 10);
  name[2] = static_cast<char>('0' + number % 10);
  name[3] = '\0';
}

// ---- Document building ----------------------------------------------------------------------------

bool TDW_FcmSegment::AddPoint(double x, double y) {
  if (path == nullptr || path->piece == nullptr) return false;
  std::int32_t rx = 0, ry = 0;
  // Both coordinates are converted before either is stored, so a failure cannot leave a lone value
  // in points. The piece's centre is read here and again in WritePieceRecord, so it must not
  // change after the first point.
  if (!FcmRelativeUnits(x, path->piece->CenterX(), rx) || !FcmRelativeUnits(y, path->piece->CenterY(), ry))
    return false;
  points.push_back(rx);
  points.push_back(ry);
  return true;
}

void TDW_FcmPath::AddSegment(std::unique_ptr<TDW_FcmSegment> segment) {
  if (segment == nullptr) return;
  segment->path = this;
  segments.push_back(std::move(segment));
}

bool TDW_FcmPath::SetStart(double x, double y) {
  if (piece == nullptr) return false;
  std::int32_t rx = 0, ry = 0;
  if (!FcmRelativeUnits(x, piece->CenterX(), rx) || !FcmRelativeUnits(y, piece->CenterY(), ry)) return false;
  startX = rx;
  startY = ry;
  return true;
}

bool TDW_FcmPath::SetCircle(double radiusMm) {
  // Takes millimetres, unlike the inches of SetStart. Adding a half before truncating rounds a
  // positive radius to the nearest unit: 2.506 mm is 250.6 + 0.5 = 251.1, stored as 251.
  const double v = radiusMm * 100.0 + 0.5;
  if (!std::isfinite(v) || v >= 2147483648.0 || v <= -2147483649.0) return false;
  radius = static_cast<std::int32_t>(v);
  flags |= kFcmCircleFlag;
  return true;
}

bool TDW_FcmPath::IsClosed() const {
  const std::int32_t kind = flags & ~kFcmCircleFlag;
  return kind == kFcmCutClosed || kind == kFcmDrawClosed || kind == kFcmPrintCutClosed;
}

void TDW_FcmPiece::AddPath(std::unique_ptr<TDW_FcmPath> path) {
  if (path == nullptr) return;
  path->piece = this;
  paths.push_back(std::move(path));
}

void TDW_FcmDocument::AddPiece(std::unique_ptr<TDW_FcmPiece> piece) {
  if (piece != nullptr) pieces.push_back(std::move(piece));
}

// ---- Reading --------------------------------------------------------------------------------------

bool TDW_FcmFile::Load(const CDW_FilePath& path) {
  error = kErrorNone;
  const std::string text = path.GetPathText();
  struct stat info {};
  if (text.empty() || ::stat(text.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    error = kErrorOpen;
    return false;
  }
  if (static_cast<std::uint64_t>(info.st_size) > kMaxFileBytes) {
    error = kErrorTooLarge;
    return false;
  }
  if (!reader.OpenFile(path, CDW_BitReader::kReadWholeFile)) {
    error = kErrorOpen;
    return false;
  }
  // Parse sets no error code, so false with kErrorNone means that the file opened but its content
  // was refused.
  const bool ok = Parse();
  reader.CloseFile();
  return ok;
}

bool TDW_FcmFile::LoadBuffer(const unsigned char* data, std::size_t length) {
  error = kErrorNone;
  if (length > kMaxFileBytes) {
    error = kErrorTooLarge;
    return false;
  }
  if (!reader.SetBuffer(const_cast<unsigned char*>(data), static_cast<int>(length), CDW_BitReader::kCopyBuffer))
    return false;
  return Parse();
}

bool TDW_FcmFile::Fits(std::uint64_t count, std::uint64_t recordBytes) const {
  // The product is taken in 64 bits, so a 32-bit count times these small record sizes cannot
  // overflow. Testing counts this way before loops and skips stops a damaged count early: a
  // million path records need 24000000 bytes still unread.
  return count * recordBytes <= reader.GetRemaining();
}

bool TDW_FcmFile::Parse() {
  static constexpr char kMagic[4] = {'#', 'F', 'C', 'M'};
  for (char expected : kMagic)
    if (reader.ReadUInt8() != static_cast<unsigned char>(expected)) return false;
  reader.Skip(4);  // version text
  reader.ReadUInt32();
  reader.ReadUInt32();  // header-block length
  reader.Skip(8);       // short name
  const unsigned n = reader.ReadUInt8();
  for (unsigned i = 0; i < n; ++i) reader.ReadUInt16();
  bool found = false;
  // Steps over the bytes between the title and the thumbnail length until the marker turns up. The
  // fixed bytes of WriteHeaderBlock read as 0x2001, 0x0100, 0x0020 and 0x0303, so there the fourth
  // read ends the search.
  for (int i = 0; i < kFcmMarkerSearch && !found; ++i) {
    const std::uint16_t v = reader.ReadUInt16();
    found = v == 0x0303 || v == 0x0403;
  }
  // Without a marker in 19 values, the twentieth is accepted in its place unless it is zero.
  if (!found && reader.ReadUInt16() == 0) return false;
  const std::uint32_t thumbnailBytes = reader.ReadUInt32();
  if (!Fits(thumbnailBytes, 1)) return false;
  reader.Skip(static_cast<int>(thumbnailBytes));
  reader.Skip(4);  // "1WEB"
  std::uint32_t pieceCount = 0;
  // The piece count is the seventh value. In a file from Write the six before it are 100, 16, 0,
  // the mat's width and height, and 700.
  for (int i = 0; i < 7; ++i) pieceCount = reader.ReadUInt32();
  reader.ReadUInt32();
  if (!Fits(pieceCount, 4 + kFcmPieceBytes)) return false;
  for (std::uint32_t i = 0; i < pieceCount; ++i) reader.ReadUInt32();  // end offsets, not used
  const std::uint32_t numberCount = reader.ReadUInt32();
  if (!Fits(numberCount, 2)) return false;
  reader.Skip(static_cast<int>(numberCount * 2u));
  // Callbacks run while the file is being read, so when a later piece fails the earlier ones have
  // already been reported; the receiver has to discard them.
  for (std::uint32_t i = 0; i < pieceCount; ++i)
    if (!ReadPiece()) return false;
  return true;
}

bool TDW_FcmFile::ReadPiece() {
  for (int i = 0; i < 5; ++i) reader.ReadUInt32();
  for (int i = 0; i < 4; ++i) reader.ReadFloat();
  const float centerX = reader.ReadFloat();
  const float centerY = reader.ReadFloat();
  if (!std::isfinite(centerX) || !std::isfinite(centerY)) return false;
  for (int i = 0; i < 5; ++i) reader.ReadUInt32();  // 0, 0, 4, 4, byte 1 and the name
  const std::uint32_t pathCount = reader.ReadUInt32();
  if (!Fits(pathCount, kFcmPathRecordBytes)) return false;
  if (callbacks.BeginPiece != nullptr) callbacks.BeginPiece(callbacks.context);
  for (std::uint32_t i = 0; i < pathCount; ++i)
    if (!ReadPathRecord(centerX, centerY)) return false;
  if (callbacks.EndPiece != nullptr) callbacks.EndPiece(callbacks.context);
  return true;
}

bool TDW_FcmFile::ReadPathRecord(double centerX, double centerY) {
  reader.ReadUInt32();  // record size
  reader.ReadUInt32();  // 4
  const std::int32_t flags = ReadInt32();
  const std::uint32_t runCount = reader.ReadUInt32();
  const std::uint32_t pointCount = reader.ReadUInt32();
  const std::uint32_t d = reader.ReadUInt32();
  if ((flags & kFcmCircleFlag) != 0) {
    if (!Fits(pointCount, kFcmPointBytes)) return false;
    const double radius = static_cast<std::int32_t>(d);
    for (std::uint32_t i = 0; i < pointCount; ++i) {
      // Two initialisers in one declaration run left to right, so x is read before y; as arguments
      // of one call their order would be unspecified. The values are read even when no callback is
      // set, which keeps the reader in step.
      const double x = ReadInt32(), y = ReadInt32();
      if (callbacks.AddCircle != nullptr) callbacks.AddCircle(radius, x + centerX, y + centerY, callbacks.context);
    }
    if (callbacks.EndPath != nullptr) callbacks.EndPath(flags, true, callbacks.context);
    return true;
  }
  const double startX = ReadInt32(), startY = ReadInt32();
  if (callbacks.MoveTo != nullptr) callbacks.MoveTo(startX + centerX, startY + centerY, callbacks.context);
  if (!Fits(runCount, kFcmRunBytes)) return false;
  for (std::uint32_t r = 0; r < runCount; ++r) {
    const std::uint32_t type = reader.ReadUInt32();
    const std::uint32_t count = reader.ReadUInt32();
    if (type == TDW_FcmSegment::kCurves) {
      if (!Fits(count, kFcmCurveBytes)) return false;
      for (std::uint32_t k = 0; k < count; ++k) {
        double v[6];
        for (double& value : v) value = ReadInt32();
        if (callbacks.CurveTo != nullptr)
          callbacks.CurveTo(v[0] + centerX, v[1] + centerY, v[2] + centerX, v[3] + centerY, v[4] + centerX,
                            v[5] + centerY, callbacks.context);
      }
    } else if (type == TDW_FcmSegment::kLines) {
      if (!Fits(count, kFcmPointBytes)) return false;
      for (std::uint32_t k = 0; k < count; ++k) {
        const double x = ReadInt32(), y = ReadInt32();
        if (callbacks.LineTo != nullptr) callbacks.LineTo(x + centerX, y + centerY, callbacks.context);
      }
    } else {
      // The length of an unknown run cannot be worked out, so there is no way to skip it and find
      // the next one.
      return false;
    }
  }
  const bool closed = (d >> 24) == kFcmClosedByte;
  if (callbacks.EndPath != nullptr) callbacks.EndPath(flags, closed, callbacks.context);
  return true;
}

// ---- Writing --------------------------------------------------------------------------------------

bool TDW_FcmFile::WriteHeaderBlock(const CDW_String& titleText, const CDW_FilePath& thumbnail,
                                   CDW_BitStreamLittleEndian& out) {
  // The unchecked utf8 functions below do not test their input, so the title is made valid first;
  // a broken sequence could send them past the end.
  const std::string text = MakeValidUtf8(titleText.GetBuffer(), static_cast<std::size_t>(titleText.GetLength()));
  std::u32string characters;
  utf8::unchecked::utf8to32(text.begin(), text.end(), std::back_inserter(characters));
  // The count goes out as a single byte further down, so this limit must not exceed 255.
  if (characters.size() > kMaxTitleCharacters) characters.resize(kMaxTitleCharacters);
  // The short name: whole characters only, up to 8 bytes.
  std::size_t shortLength = 0;
  for (auto it = text.begin(); it != text.end();) {
    auto next = it;
    utf8::unchecked::next(next);
    const std::size_t end = static_cast<std::size_t>(next - text.begin());
    if (end > 8) break;
    shortLength = end;
    it = next;
  }
  CDW_BitStreamLittleEndian header;
  unsigned char shortName[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  std::memcpy(shortName, text.data(), shortLength);
  header.WriteBytes(shortName, 8);
  header.WriteRawUInt8(static_cast<unsigned char>(characters.size()));
  for (char32_t c : characters) header.WriteRawUInt16(static_cast<std::uint16_t>(c & 0xffffu));
  static constexpr unsigned char kFixed[8] = {1, 32, 0, 1, 32, 0, 3, 3};
  header.WriteBytes(kFixed, 8);

  std::size_t thumbnailBytes = 0;
  std::unique_ptr<unsigned char[]> thumbnailData;
  {
    FILE* file = OpenFile(thumbnail, "rb");
    if (file == nullptr) return false;
    std::vector<unsigned char> bytes;
    unsigned char chunk[8192];
    std::size_t got = 0;
    bool tooLarge = false;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
      bytes.insert(bytes.end(), chunk, chunk + got);
      if (bytes.size() > kMaxFileBytes) {
        tooLarge = true;
        break;
      }
    }
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError || tooLarge || bytes.empty()) return false;
    thumbnailBytes = bytes.size();
    thumbnailData.reset(new unsigned char[thumbnailBytes]);
    std::memcpy(thumbnailData.get(), bytes.data(), thumbnailBytes);
  }
  header.WriteRawUInt32(static_cast<std::uint32_t>(thumbnailBytes));
  CDW_BitStreamLittleEndian web;
  web.WriteBytes("1WEB", 4);
  web.WriteRawUInt32(100);

  // Counts the thumbnail and the 8-byte 1WEB part too, but not itself, which is why the parts are
  // built before it is written.
  out.WriteRawUInt32(static_cast<std::uint32_t>(header.GetSize() + thumbnailBytes + web.GetSize()));
  out.AppendStream(header);
  out.WriteBytes(thumbnailData.get(), static_cast<int>(thumbnailBytes));
  out.AppendStream(web);
  return true;
}

void TDW_FcmFile::WritePieceRecord(const TDW_FcmPiece& piece, std::int32_t counter, CDW_BitStreamLittleEndian& out) {
  out.WriteRawUInt32(0);
  out.WriteRawUInt32(0);
  out.WriteRawUInt32(FcmSpanUnits(piece.minX, piece.maxX, piece.CenterX()));
  out.WriteRawUInt32(FcmSpanUnits(piece.minY, piece.maxY, piece.CenterY()));
  out.WriteRawUInt32(1);
  out.WriteFloat(1.0f);
  out.WriteFloat(0.0f);
  out.WriteFloat(0.0f);
  out.WriteFloat(1.0f);
  out.WriteFloat(static_cast<float>(piece.CenterX() * 100.0));
  out.WriteFloat(static_cast<float>(piece.CenterY() * 100.0));
  for (std::uint32_t v : {0u, 0u, 4u, 4u}) out.WriteRawUInt32(v);
  out.WriteRawUInt8(1);
  char name[4];
  FormatFcmPieceName(counter, name);
  out.WriteBytes(name, 3);
  out.WriteRawUInt32(static_cast<std::uint32_t>(piece.paths.size()));
  for (const auto& path : piece.paths) {
    // Built apart because its size comes first. The size leaves out its own 4 bytes: a circle
    // record has seven 32-bit values, so 28.
    CDW_BitStreamLittleEndian record;
    record.WriteRawUInt32(4);
    FcmWriteInt(record, path->flags);
    if ((path->flags & kFcmCircleFlag) != 0) {
      record.WriteRawUInt32(0);
      record.WriteRawUInt32(1);
      FcmWriteInt(record, path->radius);
      FcmWriteInt(record, path->startX);
      FcmWriteInt(record, path->startY);
    } else {
      record.WriteRawUInt32(static_cast<std::uint32_t>(path->segments.size()));
      record.WriteRawUInt32(0);
      // Read as a little-endian integer, these bytes put 63 in the top eight bits, which is what
      // ReadPathRecord tests with d >> 24.
      const unsigned char closedBytes[4] = {0, 0, 0, path->IsClosed() ? kFcmClosedByte : static_cast<unsigned char>(0)};
      record.WriteBytes(closedBytes, 4);
      FcmWriteInt(record, path->startX);
      FcmWriteInt(record, path->startY);
      for (const auto& segment : path->segments) {
        FcmWriteInt(record, segment->type);
        const std::size_t points = segment->PointCount();
        // Curves are counted by curve and lines by point: 6 points make 2 curves. The values are
        // all written regardless, so a curve segment must hold a multiple of three points or the
        // reader loses its place.
        record.WriteRawUInt32(static_cast<std::uint32_t>(segment->type == TDW_FcmSegment::kCurves ? points / 3 : points));
        for (std::int32_t v : segment->points) FcmWriteInt(record, v);
      }
    }
    out.WriteRawUInt32(record.GetSize());
    out.AppendStream(record);
  }
}

bool TDW_FcmFile::Write(CDW_BitStreamLittleEndian& out) {
  document.name.Assign(title);
  document.pieceCounter = 1;
  out.WriteBytes(kFcmMagic, 8);
  out.WriteRawUInt32(kFcmFixedValue);
  // A failure here leaves the first bytes in out, so the caller has to drop the stream, as Save
  // does.
  if (!WriteHeaderBlock(title, thumbnailPath, out)) return false;
  const std::uint32_t pieceCount = static_cast<std::uint32_t>(document.pieces.size());
  const std::uint32_t matHeight = document.matKind == TDW_FcmDocument::kMat24 ? kFcmMatHeight24 : kFcmMatHeight12;
  for (std::uint32_t v : {16u, 0u, kFcmMatWidth, matHeight, 700u, pieceCount, 0u}) out.WriteRawUInt32(v);
  std::vector<CDW_BitStreamLittleEndian> records(pieceCount);
  std::uint32_t end = 0;
  std::vector<std::uint32_t> ends;
  for (std::uint32_t i = 0; i < pieceCount; ++i) {
    WritePieceRecord(*document.pieces[i], document.pieceCounter++, records[i]);
    // Offsets run from the start of the first piece record to the end of each one. Two pieces of
    // one circle take 68 + 4 + 28 = 100 bytes each, giving 100 and 200.
    end += records[i].GetSize();
    ends.push_back(end);
  }
  for (std::uint32_t e : ends) out.WriteRawUInt32(e);
  out.WriteRawUInt32(pieceCount);
  for (std::uint32_t i = 0; i < pieceCount; ++i) out.WriteRawUInt16(static_cast<std::uint16_t>(i));
  for (const auto& record : records) out.AppendStream(record);
  return true;
}

bool TDW_FcmFile::Save(const CDW_FilePath& path) {
  CDW_BitStreamLittleEndian out;
  // The whole file is built in memory first, so a failed Write touches nothing on disk.
  if (!Write(out)) return false;
  // Written beside the target and moved over it, so a failed write leaves no partial file.
  const std::string target = path.GetPathText();
  if (target.empty()) return false;
  const std::string temporary = target + ".part";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return false;
  const std::size_t size = out.GetSize();
  const bool written = size == 0 || std::fwrite(out.GetData(), 1, size, file) == size;
  // fclose runs even after a failed write, and its result counts because buffered bytes may be
  // written out only then.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), target.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}
