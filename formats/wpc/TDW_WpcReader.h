// Reader of WPC drawing files: a binary archive of element objects (pictures grouping other
// elements, paths, circles, ellipses, bitmaps, text lines and drill points), each stored as a class
// tag and the element's fields. The reader keeps what an import needs and reports the drawing
// through a table of callbacks; it creates no design objects.
//
// Every count and size read from the file is checked against the bytes left before anything is
// read or allocated, pictures against the image limits, and picture nesting is bounded, so damaged
// or hostile files end the read with false instead of long loops or huge buffers.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_BitReader.h"
#include "base/image/CDW_Image.h"

class CDW_FilePath;
struct TDW_WpcReader;

// One character of a text line. The box is in inches.
struct TDW_WpcTextRun {
  std::string fontName;
  std::uint16_t code = 0;
  double boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;
  double size = 0;
};

// Entries may be null and are then skipped; each receives the reader's context last. Bounds are
// left, top, right, bottom; coordinates are as stored (inches).
struct TDW_WpcCallbacks {
  void (*BeginGroup)(void* context) = nullptr;
  void (*EndGroup)(void* context) = nullptr;
  void (*BeginShape)(void* context) = nullptr;
  void (*EndShape)(void* context) = nullptr;
  void (*SetStroke)(std::uint32_t a, std::uint32_t b, std::uint32_t c, void* context) = nullptr;
  void (*SetFill)(std::uint32_t kind, std::uint32_t color, void* context) = nullptr;
  void (*SetPatternImage)(const CDW_Image& image, std::uint32_t word, void* context) = nullptr;
  void (*MoveTo)(double x, double y, void* context) = nullptr;
  void (*LineTo)(double x, double y, void* context) = nullptr;
  void (*CurveTo)(double x1, double y1, double x2, double y2, double x3, double y3, void* context) = nullptr;
  void (*ArcTo)(double px, double py, double direction, double unused, double x, double y, void* context) = nullptr;
  void (*AddCircle)(const double* bounds, double v1, double v2, double v3, double v4, void* context) = nullptr;
  void (*AddEllipse)(const double* bounds, double v1, double v2, double v3, double v4, void* context) = nullptr;
  void (*AddDrillPoint)(const double* bounds, void* context) = nullptr;
  void (*AddImage)(const CDW_Image& image, const double* bounds, void* context) = nullptr;
  void (*AddTextLine)(const std::vector<TDW_WpcTextRun>& runs, void* context) = nullptr;
};

struct TDW_WpcStop {
  double position = 0;
  std::uint32_t color = 0;
  std::uint32_t word = 0;
};

// Kind codes of the element classes (GetKind).
enum WpcKind : int {
  kWpcKindNone = 0,
  kWpcKindPicture = 1,
  kWpcKindPath = 2,
  kWpcKindCircle = 3,
  kWpcKindEllipse = 4,
  kWpcKindBitmap = 5,
  kWpcKindDrillPoint = 6,
  kWpcKindTextLine = 7,
};

class CDW_FileZeverovWpc_ETagBase {
 public:
  CDW_FileZeverovWpc_ETagBase() = default;
  CDW_FileZeverovWpc_ETagBase(const CDW_FileZeverovWpc_ETagBase&) = delete;
  CDW_FileZeverovWpc_ETagBase& operator=(const CDW_FileZeverovWpc_ETagBase&) = delete;
  virtual ~CDW_FileZeverovWpc_ETagBase() = default;

  virtual int GetKind() const { return kWpcKindNone; }
  virtual void AddChild(std::unique_ptr<CDW_FileZeverovWpc_ETagBase> child);
  virtual bool Read(TDW_WpcReader& reader);
  virtual bool ReadHeader(int schema, TDW_WpcReader& reader);
  virtual bool ReadBody(int schema, TDW_WpcReader& reader);

  std::uint32_t styleFlag = 0;
  std::uint32_t stopCount = 0;
  std::uint32_t styleKind = 0;
  std::uint32_t styleWord1 = 0, styleWord2 = 0, styleWord3 = 0;
  std::uint32_t bitmapWidth = 0, bitmapHeight = 0, bitmapDepth = 0;
  std::uint32_t styleWord4 = 0, styleWord5 = 0;
  CDW_Image patternImage;
  std::vector<TDW_WpcStop> stops;
  std::uint32_t strokeC = 0;
  std::uint32_t fillColor = 0;
  std::uint32_t strokeA = 0;
  std::uint32_t fillKind = 0;
  std::uint32_t strokeB = 0;
  int schema = 0;
  double bounds[4] = {0, 0, 0, 0};  // left, top, right, bottom (inches)
  std::vector<std::unique_ptr<CDW_FileZeverovWpc_ETagBase>> children;

 protected:
  // The general body with the variations of the circle and ellipse records: whether the extra
  // leading word comes first, and how many words end it.
  bool ReadBodyForm(TDW_WpcReader& reader, bool extraFirst, int tail);
  bool ReadStyleBlock(TDW_WpcReader& reader);
};

class CDW_FileZeverovWpc_EPicture : public CDW_FileZeverovWpc_ETagBase {
 public:
  int GetKind() const override { return kWpcKindPicture; }
  bool Read(TDW_WpcReader& reader) override;
};

class CDW_FileZeverovWpc_EPath : public CDW_FileZeverovWpc_ETagBase {
 public:
  int GetKind() const override { return kWpcKindPath; }
  bool Read(TDW_WpcReader& reader) override;
};

class CDW_FileZeverovWpc_ECircle : public CDW_FileZeverovWpc_ETagBase {
 public:
  int GetKind() const override { return kWpcKindCircle; }
  bool Read(TDW_WpcReader& reader) override;
  bool ReadBody(int schema, TDW_WpcReader& reader) override;
};

class CDW_FileZeverovWpc_EEllipse : public CDW_FileZeverovWpc_ETagBase {
 public:
  int GetKind() const override { return kWpcKindEllipse; }
  bool Read(TDW_WpcReader& reader) override;
  bool ReadBody(int schema, TDW_WpcReader& reader) override;
};

class CDW_FileZeverovWpc_EBitmap : public CDW_FileZeverovWpc_ETagBase {
 public:
  int GetKind() const override { return kWpcKindBitmap; }
  bool Read(TDW_WpcReader& reader) override;

  std::uint32_t width = 0, height = 0, bitsPerPixel = 0;
  std::uint32_t bitmapWord1 = 0, bitmapWord2 = 0;
  CDW_Image image;
};

class CDW_FileZeverovWpc_CPointDrille : public CDW_FileZeverovWpc_ETagBase {
 public:
  int GetKind() const override { return kWpcKindDrillPoint; }
  bool Read(TDW_WpcReader& reader) override;
};

class CDW_FileZeverovWpc_ETextLine : public CDW_FileZeverovWpc_ETagBase {
 public:
  int GetKind() const override { return kWpcKindTextLine; }
  bool Read(TDW_WpcReader& reader) override;

  std::vector<TDW_WpcTextRun> runs;  // emptied once handed to AddTextLine
};

struct TDW_WpcDocument {
  std::uint32_t headerWord = 0;
  double headerValue1 = 0, headerValue2 = 0;
  std::uint8_t headerFlag = 0;
  std::string text1, text2;
  std::vector<std::unique_ptr<CDW_FileZeverovWpc_ETagBase>> elements;
};

struct TDW_WpcReader {
  // Error codes.
  static constexpr int kErrorNone = 0;
  static constexpr int kErrorOpen = 2;
  static constexpr int kErrorSegmentKind = 3;
  static constexpr int kErrorOutOfPoints = 4;
  // Larger files are refused before they are read.
  static constexpr std::uint64_t kMaxFileBytes = std::uint64_t{256} << 20;
  // Deepest picture inside pictures.
  static constexpr int kMaxPictureDepth = 64;

  TDW_WpcReader() = default;
  TDW_WpcReader(const TDW_WpcReader&) = delete;
  TDW_WpcReader& operator=(const TDW_WpcReader&) = delete;

  void* context = nullptr;
  TDW_WpcCallbacks callbacks;
  TDW_WpcDocument document;
  CDW_BitReaderLittleEndian bits;
  std::uint32_t prologueWord = 0;
  // Remembered schema per kind (index kind - 1).
  int schemas[7] = {0, 0, 0, 0, 0, 0, 0};
  int errorCode = kErrorNone;
  std::uint32_t objectCounter = 0;
  std::map<std::uint32_t, int> classMap;  // class number -> kind
  std::uint32_t lastClassNumber = 0;
  std::uint32_t bitmapCount = 0;
  int pictureDepth = 0;

  // Whether count items of itemBytes bytes each fit in the data left.
  bool Fits(std::uint64_t count, std::uint64_t itemBytes) const {
    return count <= bits.GetRemaining() && count * itemBytes <= bits.GetRemaining();
  }
  // Past the end of the data a skip stops there, as reads yield zeros.
  void SkipBytes(std::uint32_t n) {
    if (n >= bits.GetRemaining()) bits.Seek(bits.GetLength());
    else bits.Skip(static_cast<int>(n));
  }
  void SkipWords(int n) { SkipBytes(4u * static_cast<std::uint32_t>(n)); }
  void SkipString8();
};

// Reads the whole file at path; true when every record and the trailer were reached.
bool ReadWpcFile(TDW_WpcReader& reader, const CDW_FilePath& path);
// Reads from the reader's bit reader as it stands (the data already attached).
bool ReadWpcData(TDW_WpcReader& reader);
bool ReadWpcDocument(TDW_WpcDocument& document, TDW_WpcReader& reader);
// Reads one object record and appends it to parent (null: the document).
bool ReadWpcObject(TDW_WpcReader& reader, CDW_FileZeverovWpc_ETagBase* parent);
// Hands the element to parent (null: the document), counts it and registers its class when new.
CDW_FileZeverovWpc_ETagBase* RegisterWpcObject(TDW_WpcReader& reader,
                                               std::unique_ptr<CDW_FileZeverovWpc_ETagBase> element,
                                               CDW_FileZeverovWpc_ETagBase* parent);
// The kind of a class number, 0 when none is registered under it.
int LookupWpcClass(const TDW_WpcReader& reader, std::uint32_t classNumber);
