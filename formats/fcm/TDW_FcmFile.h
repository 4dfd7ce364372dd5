// Reader and writer of FCM cut files: little-endian, lengths in hundredths of a millimetre, every
// piece's coordinates relative to the centre of its bounding box (y growing downward).
//
// Reading hands every outline out through the callbacks and builds nothing; writing takes the
// pieces the caller put into the document. One TDW_FcmFile serves one load or one save, on the
// caller's thread. Counts read from a file are checked against the bytes left before anything is
// read for them, so damaged or hostile files end in a false result, never a long walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_BitReader.h"
#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"

class CDW_BitStreamLittleEndian;
struct TDW_FcmPiece;
struct TDW_FcmPath;

// Line kinds of a path record; kFcmCircleFlag is added for circle records.
enum : std::int32_t {
  kFcmCutClosed = 2,
  kFcmCutOpen = 3,
  kFcmDrawClosed = 4,
  kFcmDrawOpen = 5,
  kFcmPrintCutClosed = 6,
  kFcmPrintCutOpen = 7,
  kFcmCircleFlag = 0x10,
};

struct TDW_FcmSegment {
  enum : std::int32_t { kLines = 0, kCurves = 1 };

  std::int32_t type = kLines;
  // x, y pairs; a curve run holds three points per curve (two control points, end point).
  std::vector<std::int32_t> points;
  TDW_FcmPath* path = nullptr;

  // Inches, stored relative to the piece centre in 1/100 mm; false when the value does not fit
  // in 32 bits (nothing stored then).
  bool AddPoint(double x, double y);
  std::size_t PointCount() const { return points.size() / 2; }
};

struct TDW_FcmPath {
  std::int32_t flags = kFcmCutClosed;
  std::int32_t startX = 0;
  std::int32_t startY = 0;
  std::int32_t radius = 0;
  std::vector<std::unique_ptr<TDW_FcmSegment>> segments;
  double box[4] = {0, 0, 0, 0};  // min x, min y, max x, max y in millimetres
  TDW_FcmPiece* piece = nullptr;

  void AddSegment(std::unique_ptr<TDW_FcmSegment> segment);
  TDW_FcmSegment* LastSegment() const { return segments.empty() ? nullptr : segments.back().get(); }
  // Inches, as TDW_FcmSegment::AddPoint.
  bool SetStart(double x, double y);
  // Millimetres; marks the record as a circle.
  bool SetCircle(double radiusMm);
  bool IsClosed() const;
};

struct TDW_FcmPiece {
  std::vector<std::unique_ptr<TDW_FcmPath>> paths;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;  // millimetres

  void AddPath(std::unique_ptr<TDW_FcmPath> path);
  double CenterX() const { return (maxX - minX) * 0.5 + minX; }
  double CenterY() const { return (maxY - minY) * 0.5 + minY; }
};

struct TDW_FcmDocument {
  enum : std::int32_t { kMat12 = 0, kMat24 = 1 };

  CDW_String name;
  std::int32_t matKind = kMat12;
  std::vector<std::unique_ptr<TDW_FcmPiece>> pieces;
  std::int32_t pieceCounter = 0;

  void AddPiece(std::unique_ptr<TDW_FcmPiece> piece);
};

// What a reader reports; values in 1/100 mm, absolute (piece centre added). The context comes last.
struct TDW_FcmCallbacks {
  void* context = nullptr;
  void (*BeginPiece)(void* context) = nullptr;
  void (*EndPiece)(void* context) = nullptr;
  void (*MoveTo)(double x, double y, void* context) = nullptr;
  void (*LineTo)(double x, double y, void* context) = nullptr;
  void (*CurveTo)(double x1, double y1, double x2, double y2, double x, double y, void* context) = nullptr;
  void (*AddCircle)(double radius, double x, double y, void* context) = nullptr;
  // After every path record: its flags (kFcmCircleFlag included) and whether the file marks it closed.
  void (*EndPath)(std::int32_t flags, bool closed, void* context) = nullptr;
};

class TDW_FcmFile {
 public:
  enum : std::int32_t { kErrorNone = 0, kErrorOpen = 2, kErrorTooLarge = 3 };
  // Files above this size are refused unread.
  static constexpr std::uint32_t kMaxFileBytes = 256u * 1024u * 1024u;
  static constexpr std::size_t kMaxTitleCharacters = 255;

  TDW_FcmFile() = default;
  ~TDW_FcmFile() = default;
  TDW_FcmFile(const TDW_FcmFile&) = delete;
  TDW_FcmFile& operator=(const TDW_FcmFile&) = delete;

  // Reads the file whole and parses it; false (with the error code) when it cannot be opened or is
  // too large, and when Parse fails. Callbacks already made stay made.
  bool Load(const CDW_FilePath& path);
  // Parses bytes held in memory (the caller keeps them).
  bool LoadBuffer(const unsigned char* data, std::size_t length);
  // Parses what the reader holds.
  bool Parse();

  // Writes the document's pieces with the title and the thumbnail file; false when the thumbnail
  // cannot be read or is empty, or the file cannot be written (no partial file is left then).
  bool Save(const CDW_FilePath& path);
  // The whole file in memory; false when the thumbnail cannot be read.
  bool Write(CDW_BitStreamLittleEndian& out);
  // Offsets 12 to the end of the "1WEB" block.
  bool WriteHeaderBlock(const CDW_String& titleText, const CDW_FilePath& thumbnail, CDW_BitStreamLittleEndian& out);

  void AddPiece(std::unique_ptr<TDW_FcmPiece> piece) { document.AddPiece(std::move(piece)); }
  std::int32_t GetError() const { return error; }

  CDW_FilePath thumbnailPath;
  CDW_String title;
  TDW_FcmCallbacks callbacks;
  TDW_FcmDocument document;

 private:
  bool ReadPiece();
  bool ReadPathRecord(double centerX, double centerY);
  // Whether count records of at least recordBytes bytes each can still be in the data.
  bool Fits(std::uint64_t count, std::uint64_t recordBytes) const;
  std::int32_t ReadInt32() { return static_cast<std::int32_t>(reader.ReadUInt32()); }
  static void WritePieceRecord(const TDW_FcmPiece& piece, std::int32_t counter, CDW_BitStreamLittleEndian& out);

  CDW_BitReaderLittleEndian reader;
  std::int32_t error = kErrorNone;
};

// The 3-character name of the piece numbered counter: A01, ..., A99, B00, ...
void FormatFcmPieceName(std::int32_t counter, char name[4]);
