/*
 * Parses a WPC drawing from a sequential byte stream and reports its contents through optional
 * callbacks while it reads. Control runs from ReadWpcFile through ReadWpcData and ReadWpcDocument
 * to ReadWpcObject, which picks an element type, registers the element and lets it read itself; a
 * picture calls ReadWpcObject again for its children. The reader carries the shared state: stream
 * position, class numbers, schema per kind, object counter and nesting depth. Fields have no
 * markers between them, so skipped bytes matter as much as stored ones. A false result unwinds the
 * whole read, but callbacks already made are not undone.
 */
#include "formats/wpc/TDW_WpcReader.h"

#include <cstring>
#include <system_error>
#include <filesystem>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "base/image/ImageLimits.h"

namespace {

// Bytes of a text run when every text in it is empty: what a run count is checked against.
constexpr std::uint64_t kWpcMinRunBytes = 4 + 58 + 1 + 28 + 1 + 4 + 16 + 16 + 168 + 8 + 28 + 32 + 8 + 24 + 12;
// An external bitmap's pixels are not in the file; its blank stand-in stays this small.
constexpr std::int64_t kWpcMaxExternalPixelBytes = std::int64_t{64} << 20;

bool WpcSchemaKnown(int schema) { return schema == 100 || schema == 104 || schema == 107 || schema == 108; }

// The result is the table index plus one, so "EPicture" gives 1 and "ETextLine" gives 7. The order
// must match the kWpcKind constants, and kind - 1 also indexes reader.schemas. The comparison is
// exact, including case.
int WpcKindOfName(const std::string& name) {
  static const char* const kNames[] = {"EPicture", "EPath", "ECircle", "EEllipse", "EBitmap", "CPointDrille", "ETextLine"};
  for (int i = 0; i < 7; ++i) {
    if (name == kNames[i]) return i + 1;
  }
  return kWpcKindNone;
}

// Pictures have no form for schema 108, although the other kinds accept it.
bool WpcSchemaAccepted(int kind, int schema) {
  if (kind == kWpcKindPicture) return schema == 100 || schema == 104 || schema == 107;
  return WpcSchemaKnown(schema);
}

// Returns null for an unknown kind. ReadWpcObject uses the result unchecked because it has already
// refused kWpcKindNone.
std::unique_ptr<CDW_FileZeverovWpc_ETagBase> WpcMakeElement(int kind) {
  switch (kind) {
    case kWpcKindPicture: return std::make_unique<CDW_FileZeverovWpc_EPicture>();
    case kWpcKindPath: return std::make_unique<CDW_FileZeverovWpc_EPath>();
    case kWpcKindCircle: return std::make_unique<CDW_FileZeverovWpc_ECircle>();
    case kWpcKindEllipse: return std::make_unique<CDW_FileZeverovWpc_EEllipse>();
    case kWpcKindBitmap: return std::make_unique<CDW_FileZeverovWpc_EBitmap>();
    case kWpcKindDrillPoint: return std::make_unique<CDW_FileZeverovWpc_CPointDrille>();
    case kWpcKindTextLine: return std::make_unique<CDW_FileZeverovWpc_ETextLine>();
    default: return nullptr;
  }
}

// One length byte, then that many characters, so at most 255. The loop also stops at the end of
// the data, which can make the text shorter than its stated length.
std::string WpcReadString8(TDW_WpcReader& reader) {
  const unsigned length = reader.bits.ReadUInt8();
  std::string text;
  text.reserve(length);
  for (unsigned i = 0; i < length && reader.bits.GetRemaining() > 0; ++i) {
    text.push_back(static_cast<char>(reader.bits.ReadUInt8()));
  }
  return text;
}

// Eight words, a NUL-terminated text, a byte and six words, all discarded.
void WpcSkipBlock(TDW_WpcReader& reader) {
  reader.SkipWords(8);
  while (reader.bits.GetRemaining() > 0 && reader.bits.ReadUInt8() != 0) {
  }
  reader.bits.ReadUInt8();
  reader.SkipWords(6);
}

// height x width pixels of three bytes (blue, green, red), rows packed without counts, into a
// 24-bit image (red, green, blue). False when they do not fit the limits or the data left.
bool WpcReadPackedPixels(TDW_WpcReader& reader, CDW_Image& image, std::uint32_t width, std::uint32_t height) {
  // Comes first because the casts to int and the allocation below depend on a bounded size.
  if (!IsImageSizeAllowed(width, height, 24)) return false;
  // Widened to 64 bits before multiplying: 40000 x 40000 x 3 is 4,800,000,000, which no longer
  // fits 32 bits.
  const std::uint64_t bytes = std::uint64_t{width} * height * 3;
  // Checked before the image is created, so a short file stating a large size costs no allocation.
  if (bytes > reader.bits.GetRemaining()) return false;
  if (!image.Create(static_cast<int>(width), static_cast<int>(height), 24, nullptr, false)) return false;
  unsigned char* out = image.GetPixels();
  for (std::uint64_t i = 0; i < std::uint64_t{width} * height; ++i) {
    // The three initializers run from left to right, which keeps the reads in file order. File
    // bytes 10, 20, 30 are stored as 30, 20, 10.
    const unsigned char b = reader.bits.ReadUInt8(), g = reader.bits.ReadUInt8(), r = reader.bits.ReadUInt8();
    out[3 * i] = r;
    out[3 * i + 1] = g;
    out[3 * i + 2] = b;
  }
  return true;
}

}  // namespace

// Consumes the same layout as WpcReadString8 without building the text.
void TDW_WpcReader::SkipString8() {
  const unsigned length = bits.ReadUInt8();
  SkipBytes(length);
}

// ---- Element base --------------------------------------------------------------------------------

void CDW_FileZeverovWpc_ETagBase::AddChild(std::unique_ptr<CDW_FileZeverovWpc_ETagBase> child) {
  // The parent takes ownership. The element itself does not move, so a raw pointer taken before
  // the call stays valid.
  children.push_back(std::move(child));
}

// A kind without its own Read makes the whole file fail, since its length would be unknown and the
// next object could not be found.
bool CDW_FileZeverovWpc_ETagBase::Read(TDW_WpcReader&) { return false; }

// The schema decides only the number of leading words: five for 100, six for the later ones. An
// unknown schema is refused before anything is consumed.
bool CDW_FileZeverovWpc_ETagBase::ReadHeader(int s, TDW_WpcReader& reader) {
  if (s == 100) {
    reader.SkipWords(5);
  } else if (s == 104 || s == 107 || s == 108) {
    reader.SkipWords(6);
  } else {
    return false;
  }
  reader.bits.ReadUInt8();
  for (double& b : bounds) b = reader.bits.ReadDouble();
  reader.bits.ReadUInt8();
  return true;
}

// Schema 100 has no extra word and a tail of 2, 104 has no extra word and a tail of 23, and 107
// and 108 have both the extra word and the tail of 23.
bool CDW_FileZeverovWpc_ETagBase::ReadBody(int s, TDW_WpcReader& reader) {
  if (!WpcSchemaKnown(s)) return false;
  return ReadBodyForm(reader, s == 107 || s == 108, s == 100 ? 2 : 23);
}

// Shared by the kinds whose bodies differ only in the extra leading word and the tail length.
// Without a style block the fixed part is nine words, so schema 100 in the base form takes 9 + 2 =
// 11 words, or 44 bytes, and schema 107 takes 1 + 9 + 23 = 33 words, or 132 bytes.
bool CDW_FileZeverovWpc_ETagBase::ReadBodyForm(TDW_WpcReader& reader, bool extraFirst, int tail) {
  if (extraFirst) reader.SkipWords(1);
  reader.SkipWords(1);
  strokeA = reader.bits.ReadUInt32();
  strokeB = reader.bits.ReadUInt32();
  reader.SkipWords(1);
  strokeC = reader.bits.ReadUInt32();
  fillKind = reader.bits.ReadUInt32();
  fillColor = reader.bits.ReadUInt32();
  reader.SkipWords(1);
  styleFlag = reader.bits.ReadUInt32();
  // The style block exists only when the flag is set and lies before the tail, so it has to be
  // consumed before the tail is skipped.
  if (styleFlag != 0 && !ReadStyleBlock(reader)) return false;
  reader.SkipWords(tail);
  return true;
}

bool CDW_FileZeverovWpc_ETagBase::ReadStyleBlock(TDW_WpcReader& reader) {
  reader.SkipWords(1);
  styleWord1 = reader.bits.ReadUInt32();
  stopCount = reader.bits.ReadUInt16();
  // A stop takes 16 bytes: a double and two words. The count is checked before the vector grows.
  if (!reader.Fits(stopCount, 16)) return false;
  stops.resize(stopCount);
  for (TDW_WpcStop& stop : stops) {
    stop.position = reader.bits.ReadDouble();
    stop.color = reader.bits.ReadUInt32();
    stop.word = reader.bits.ReadUInt32();
  }
  styleWord2 = reader.bits.ReadUInt32();
  styleKind = reader.bits.ReadUInt32();
  styleWord3 = reader.bits.ReadUInt32();
  // Only kind 5 is followed by a picture; for other kinds the block ends here.
  if (styleKind != 5) return true;
  reader.SkipWords(3);
  bitmapWidth = reader.bits.ReadUInt32();
  bitmapHeight = reader.bits.ReadUInt32();
  bitmapDepth = reader.bits.ReadUInt32();
  reader.SkipWords(1);
  styleWord4 = reader.bits.ReadUInt32();
  styleWord5 = reader.bits.ReadUInt32();
  // Every row begins with a two-byte length, even an empty one, so the height can be checked
  // before the picture is allocated and the row loop starts.
  if (!reader.Fits(bitmapHeight, 2)) return false;
  // The rows hold three bytes per pixel whatever the stated depth, so the picture is 24-bit; a row
  // shorter than the width leaves the rest of it black.
  const bool hasPicture = bitmapWidth > 0 && bitmapHeight > 0;
  if (hasPicture) {
    if (!IsImageSizeAllowed(bitmapWidth, bitmapHeight, 24)) return false;
    if (!patternImage.Create(static_cast<int>(bitmapWidth), static_cast<int>(bitmapHeight), 24, nullptr, false)) {
      return false;
    }
    std::memset(patternImage.GetPixels(), 0, std::size_t{bitmapWidth} * bitmapHeight * 3);
  }
  // Rows are consumed even when the picture has no width, because the fields after them must still
  // be found. A row length of 10 gives 3 pixels from 9 bytes and leaves 1 byte to skip.
  for (std::uint32_t row = 0; row < bitmapHeight; ++row) {
    const std::uint32_t m = reader.bits.ReadUInt16();
    if (m > reader.bits.GetRemaining()) return false;
    const std::uint32_t pixels = m / 3;
    for (std::uint32_t x = 0; x < pixels; ++x) {
      const unsigned char b = reader.bits.ReadUInt8(), g = reader.bits.ReadUInt8(), r = reader.bits.ReadUInt8();
      // Pixels beyond the stated width are read and dropped; storing them would spill into the
      // next row. With width 5, row 2 and x 3, the offset is (2 * 5 + 3) * 3 = 39.
      if (hasPicture && x < bitmapWidth) {
        unsigned char* p = patternImage.GetPixels() + (std::size_t{row} * bitmapWidth + x) * 3;
        p[0] = r;
        p[1] = g;
        p[2] = b;
      }
    }
    reader.SkipBytes(m - 3 * pixels);
  }
  return true;
}

// ---- Elements ----------------------------------------------------------------------------------------

bool CDW_FileZeverovWpc_EPicture::Read(TDW_WpcReader& reader) {
  // Children are read by recursion through ReadWpcObject, so this limit bounds the call stack as
  // well as the nesting.
  if (reader.pictureDepth >= TDW_WpcReader::kMaxPictureDepth) return false;
  // The matching EndGroup comes only after a complete read. When a child or a check fails, the
  // group is still open for the receiver.
  if (reader.callbacks.BeginGroup != nullptr) reader.callbacks.BeginGroup(reader.context);
  if (schema == 100) {
    reader.SkipWords(2);
  } else {
    reader.SkipWords(3);
    reader.SkipString8();
    reader.SkipWords(2);
    reader.bits.ReadUInt8();
    reader.SkipWords(3);
    reader.SkipString8();
    reader.SkipWords(2);
  }
  // Taken as signed: a negative count skips both the check and the loop, and the picture reads as
  // empty. The check uses 2 bytes per child because an object cannot be smaller than its tag.
  const auto count = static_cast<std::int32_t>(reader.bits.ReadUInt32());
  if (count > 0 && !reader.Fits(static_cast<std::uint64_t>(count), 2)) return false;
  // Raised only around the children and lowered on both ways out, so sibling pictures start at the
  // same depth.
  ++reader.pictureDepth;
  for (std::int32_t i = 0; i < count; ++i) {
    // Passing this as parent stores the child here rather than in the document, and makes
    // ReadWpcObject refuse a new picture class declaration.
    if (!ReadWpcObject(reader, this)) {
      --reader.pictureDepth;
      return false;
    }
  }
  --reader.pictureDepth;
  // For a picture, the words, flag bytes and four doubles follow the children, and their values
  // are dropped.
  reader.SkipWords(schema == 100 ? 5 : 6);
  reader.bits.ReadUInt8();
  for (int i = 0; i < 4; ++i) reader.bits.ReadDouble();
  reader.bits.ReadUInt8();
  if (reader.callbacks.EndGroup != nullptr) reader.callbacks.EndGroup(reader.context);
  return true;
}

// The receiver sees BeginShape, the segments, EndShape, and then stroke, fill and pattern. Styles
// therefore arrive after the shape has ended, and the receiver must still know which shape they
// belong to. A failed read sends no EndShape.
bool CDW_FileZeverovWpc_EPath::Read(TDW_WpcReader& reader) {
  const TDW_WpcCallbacks& cb = reader.callbacks;
  void* ctx = reader.context;
  if (cb.BeginShape != nullptr) cb.BeginShape(ctx);
  if (!ReadHeader(schema, reader) || !ReadBody(schema, reader)) return false;
  const std::uint32_t segmentCount = reader.bits.ReadUInt32();
  if (!reader.Fits(segmentCount, 4)) return false;
  std::vector<std::uint32_t> kinds(segmentCount);
  // The segment kinds are stored together ahead of the points, so they must be kept until the
  // coordinates are read.
  for (std::uint32_t& kind : kinds) kind = reader.bits.ReadUInt32();
  std::uint32_t points = reader.bits.ReadUInt32();
  if (!reader.Fits(points, 16)) return false;
  for (const std::uint32_t kind : kinds) {
    if (kind > 3) {
      reader.errorCode = TDW_WpcReader::kErrorSegmentKind;
      return false;
    }
    // Kinds 0 and 1 take one point, 2 and 3 take three. The kinds 0, 1, 2 thus use 1 + 1 + 3 = 5
    // points.
    const std::uint32_t need = kind <= 1 ? 1 : 3;
    // Keeps the unsigned subtraction below from wrapping around, and stops before bytes after the
    // points are taken for coordinates.
    if (points < need) {
      reader.errorCode = TDW_WpcReader::kErrorOutOfPoints;
      return false;
    }
    points -= need;
    double v[6];
    for (std::uint32_t i = 0; i < 2 * need; ++i) v[i] = reader.bits.ReadDouble();
    switch (kind) {
      case 0:
        if (cb.MoveTo != nullptr) cb.MoveTo(v[0], v[1], ctx);
        break;
      case 1:
        if (cb.LineTo != nullptr) cb.LineTo(v[0], v[1], ctx);
        break;
      case 2:
        if (cb.CurveTo != nullptr) cb.CurveTo(v[0], v[1], v[2], v[3], v[4], v[5], ctx);
        break;
      // Only kind 3 gets here, as larger values were refused above. Its three points are passed on
      // as px, py, direction, an unused value and the end x, y.
      default:
        if (cb.ArcTo != nullptr) cb.ArcTo(v[0], v[1], v[2], v[3], v[4], v[5], ctx);
        break;
    }
  }
  if (cb.EndShape != nullptr) cb.EndShape(ctx);
  if (cb.SetStroke != nullptr) cb.SetStroke(strokeA, strokeB, strokeC, ctx);
  if (cb.SetFill != nullptr) cb.SetFill(fillKind, fillColor, ctx);
  // Sent after SetFill, so the plain fill is already known when the pattern arrives. A pattern
  // without area has no pixels and is not reported.
  if (styleFlag != 0 && styleKind == 5 && patternImage.GetPixels() != nullptr && cb.SetPatternImage != nullptr) {
    cb.SetPatternImage(patternImage, styleWord3, ctx);
  }
  return true;
}

// Unlike the base form, schema 104 has the extra word here too. Without a style block, schemas
// 104, 107 and 108 take 1 + 9 + 20 = 30 words.
bool CDW_FileZeverovWpc_ECircle::ReadBody(int s, TDW_WpcReader& reader) {
  if (!WpcSchemaKnown(s)) return false;
  return ReadBodyForm(reader, s != 100, s == 100 ? 1 : 20);
}

bool CDW_FileZeverovWpc_ECircle::Read(TDW_WpcReader& reader) {
  if (!ReadHeader(schema, reader) || !ReadBody(schema, reader)) return false;
  reader.SkipWords(1);
  double v[4];
  for (double& d : v) d = reader.bits.ReadDouble();
  if (reader.callbacks.AddCircle != nullptr) reader.callbacks.AddCircle(bounds, v[0], v[1], v[2], v[3], reader.context);
  return true;
}

// Schema 104 has no extra word, giving 9 + 20 = 29 words without a style block; 107 and 108 give 1
// + 9 + 21 = 31. Sharing the circle's numbers would shift the fields that follow.
bool CDW_FileZeverovWpc_EEllipse::ReadBody(int s, TDW_WpcReader& reader) {
  if (!WpcSchemaKnown(s)) return false;
  return ReadBodyForm(reader, s == 107 || s == 108, s == 100 ? 1 : (s == 104 ? 20 : 21));
}

bool CDW_FileZeverovWpc_EEllipse::Read(TDW_WpcReader& reader) {
  if (!ReadHeader(schema, reader) || !ReadBody(schema, reader)) return false;
  reader.SkipWords(1);
  double v[4];
  for (double& d : v) d = reader.bits.ReadDouble();
  if (reader.callbacks.AddEllipse != nullptr) {
    reader.callbacks.AddEllipse(bounds, v[0], v[1], v[2], v[3], reader.context);
  }
  return true;
}

// The pixels come before the header here, the reverse of the other shapes, so bounds is filled
// only near the end and AddImage has to wait until then.
bool CDW_FileZeverovWpc_EBitmap::Read(TDW_WpcReader& reader) {
  reader.bits.ReadUInt8();
  reader.SkipWords(2);
  reader.SkipString8();
  reader.bits.ReadUInt8();
  reader.SkipWords(23);
  bitsPerPixel = reader.bits.ReadUInt32();
  width = reader.bits.ReadUInt32();
  height = reader.bits.ReadUInt32();
  reader.SkipWords(7);
  const std::uint32_t external = reader.bits.ReadUInt32();
  bitmapWord1 = reader.bits.ReadUInt32();
  bitmapWord2 = reader.bits.ReadUInt32();
  // The data holds three bytes per pixel whatever the stated depth: the picture is 24-bit. A bitmap
  // without area is read and placed nowhere.
  const bool hasArea = width > 0 && height > 0;
  if (external != 0) {
    reader.SkipWords(1);
    const std::uint32_t skip = reader.bits.ReadUInt32();
    // The stated length is tested against the data left before the skip, so a wrong one fails
    // here.
    if (skip > reader.bits.GetRemaining()) return false;
    reader.SkipBytes(skip);
    // No file data backs the stated size, hence the separate limit of 67,108,864 bytes: 4000 x
    // 4000 needs 48,000,000 and passes, while 5000 x 5000 needs 75,000,000 and fails the file.
    if (hasArea) {
      // Its pixels live elsewhere: a white stand-in of the stated size.
      if (!IsImageSizeAllowed(width, height, 24) || std::int64_t{width} * height * 3 > kWpcMaxExternalPixelBytes) {
        return false;
      }
      if (!image.Create(static_cast<int>(width), static_cast<int>(height), 24, nullptr, false)) return false;
      std::memset(image.GetPixels(), 0xFF, std::size_t{width} * height * 3);
    }
  } else if (hasArea && !WpcReadPackedPixels(reader, image, width, height)) {
    return false;
  }
  reader.SkipWords(2);
  if (!ReadHeader(reader.schemas[kWpcKindBitmap - 1], reader)) return false;
  // Bitmaps without area are counted too, so this can exceed the number of AddImage calls.
  ++reader.bitmapCount;
  if (hasArea && reader.callbacks.AddImage != nullptr) reader.callbacks.AddImage(image, bounds, reader.context);
  return true;
}

bool CDW_FileZeverovWpc_CPointDrille::Read(TDW_WpcReader& reader) {
  if (!ReadHeader(schema, reader)) return false;
  if (schema != 100) reader.SkipWords(5);
  if (reader.callbacks.AddDrillPoint != nullptr) reader.callbacks.AddDrillPoint(bounds, reader.context);
  return true;
}

bool CDW_FileZeverovWpc_ETextLine::Read(TDW_WpcReader& reader) {
  if (!ReadHeader(schema, reader) || !ReadBody(schema, reader)) return false;
  reader.SkipWords(10);
  reader.bits.ReadUInt8();
  WpcSkipBlock(reader);
  const std::uint32_t count = reader.bits.ReadUInt32();
  // A run takes at least 408 bytes, so 1000 runs need 408,000 bytes left. Without the check,
  // reserve would act on a count straight from the file.
  if (!reader.Fits(count, kWpcMinRunBytes)) return false;
  runs.clear();
  runs.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    TDW_WpcTextRun run;
    reader.SkipWords(1);
    WpcSkipBlock(reader);
    run.fontName = WpcReadString8(reader);
    reader.SkipWords(7);
    reader.bits.ReadUInt8();
    // Keeps the low 16 bits of the word: 0x00010041 becomes 0x0041.
    run.code = static_cast<std::uint16_t>(reader.bits.ReadUInt32() & 0xFFFF);
    reader.SkipWords(4);
    // The box is stored in whole ten-thousandths, so 25000 becomes 2.5. The divisor is a double,
    // which keeps the fraction.
    run.boxLeft = reader.bits.ReadUInt32() / 10000.0;
    run.boxTop = reader.bits.ReadUInt32() / 10000.0;
    run.boxRight = reader.bits.ReadUInt32() / 10000.0;
    run.boxBottom = reader.bits.ReadUInt32() / 10000.0;
    // Written as three terms to match the 168, 8 and 28 bytes in kWpcMinRunBytes. A change to the
    // run layout has to be made in both places.
    reader.SkipWords(42 + 2 + 7);
    for (int k = 0; k < 4; ++k) reader.bits.ReadDouble();
    run.size = reader.bits.ReadDouble();
    for (int k = 0; k < 3; ++k) reader.bits.ReadDouble();
    reader.SkipWords(3);
    runs.push_back(std::move(run));
  }
  reader.SkipWords(10);
  reader.SkipString8();
  reader.SkipWords(6);
  reader.bits.ReadUInt8();
  if (reader.callbacks.AddTextLine != nullptr) reader.callbacks.AddTextLine(runs, reader.context);
  // The element stays in the document after this, so its runs are released early. The receiver
  // must copy what it needs during the callback.
  runs.clear();
  runs.shrink_to_fit();
  return true;
}

// ---- Reading the file -------------------------------------------------------------------------------

CDW_FileZeverovWpc_ETagBase* RegisterWpcObject(TDW_WpcReader& reader,
                                               std::unique_ptr<CDW_FileZeverovWpc_ETagBase> element,
                                               CDW_FileZeverovWpc_ETagBase* parent) {
  // Taken before the move below, which leaves element empty.
  CDW_FileZeverovWpc_ETagBase* raw = element.get();
  const int kind = raw->GetKind();
  if (parent != nullptr) {
    parent->AddChild(std::move(element));
  } else {
    reader.document.elements.push_back(std::move(element));
  }
  // Counted before the element reads itself, so a picture gets its number ahead of its children.
  ++reader.objectCounter;
  bool known = false;
  for (const auto& entry : reader.classMap) {
    if (entry.second == kind) known = true;
  }
  if (!known) {
    // One counter over classes and objects in reading order, from 1, the class before its object.
    const std::uint32_t number = static_cast<std::uint32_t>(reader.classMap.size()) + reader.objectCounter;
    // If the first two objects share a class, that class is 1 and the objects are 2 and 3. A new
    // class at the third object gets 1 known class + 3 objects = 4. The number is computed before
    // this insertion because the insertion enlarges the map.
    reader.classMap[number] = kind;
    reader.lastClassNumber = number;
  }
  return raw;
}

int LookupWpcClass(const TDW_WpcReader& reader, std::uint32_t classNumber) {
  const auto it = reader.classMap.find(classNumber);
  return it == reader.classMap.end() ? kWpcKindNone : it->second;
}

bool ReadWpcObject(TDW_WpcReader& reader, CDW_FileZeverovWpc_ETagBase* parent) {
  const std::uint16_t tag = reader.bits.ReadUInt16();
  int kind = kWpcKindNone;
  int schema = 0;
  // 0xFFFF introduces a class with its schema and name. Another tag refers back to a class by its
  // low 15 bits: 0x8004 means class 4.
  if (tag == 0xFFFF) {
    schema = reader.bits.ReadUInt16();
    CDW_String name;
    reader.bits.ReadString16(name);
    kind = WpcKindOfName(name.c_str());
    if (kind == kWpcKindNone) return false;
    // A nested picture must refer to the picture class registered before.
    if (kind == kWpcKindPicture && parent != nullptr) return false;
    if (!WpcSchemaAccepted(kind, schema)) return false;
    // Remembered per kind, since later objects that refer back to the class do not repeat the
    // schema.
    reader.schemas[kind - 1] = schema;
  } else {
    kind = LookupWpcClass(reader, tag & 0x7FFFu);
    if (kind == kWpcKindNone) return false;
    schema = reader.schemas[kind - 1];
  }
  std::unique_ptr<CDW_FileZeverovWpc_ETagBase> element = WpcMakeElement(kind);
  element->schema = schema;
  // Must come before Read: a picture's children may refer to the picture class, and their numbers
  // follow the picture's. The element is owned by its parent or the document from here on, even if
  // its Read fails.
  CDW_FileZeverovWpc_ETagBase* raw = RegisterWpcObject(reader, std::move(element), parent);
  return raw->Read(reader);
}

bool ReadWpcDocument(TDW_WpcDocument& document, TDW_WpcReader& reader) {
  CDW_BitReader& bits = reader.bits;
  document.headerWord = bits.ReadUInt32();
  document.headerValue1 = bits.ReadDouble();
  document.headerValue2 = bits.ReadDouble();
  document.headerFlag = bits.ReadUInt8();
  reader.SkipWords(1);
  const std::uint32_t blockFlag = bits.ReadUInt32();
  reader.SkipWords(1);
  // Flag 0 brings an extra block that has to be consumed, flag 1 means it is absent.
  if (blockFlag == 0) {
    bits.ReadDouble();
    reader.SkipWords(1);
    reader.SkipString8();
    reader.SkipString8();
    bits.ReadDouble();
  } else if (blockFlag != 1) {
    return false;  // no known layout
  }
  bits.ReadUInt8();
  bits.ReadDouble();
  document.text1 = WpcReadString8(reader);
  reader.SkipString8();
  reader.SkipBytes(5);
  document.text2 = WpcReadString8(reader);
  reader.SkipWords(7);
  reader.SkipBytes(3);
  const std::uint16_t count = bits.ReadUInt16();
  // The smallest object is a two-byte tag, so this is a cheap first test; each element still
  // checks its own counts.
  if (!reader.Fits(count, 2)) return false;
  for (std::uint16_t i = 0; i < count; ++i) {
    if (!ReadWpcObject(reader, nullptr)) return false;
  }
  // Every complete file ends with the trailer; a file cut short anywhere before it is refused
  // rather than read as the zeros past its end.
  if (bits.GetRemaining() < 8) return false;
  reader.SkipWords(2);
  return true;
}

// Expects an open stream at its start. The counters are reset, but the class map, schemas and
// document are not, so each file needs a new reader. Many refusals leave errorCode at kErrorNone,
// so success must be judged by the return value.
bool ReadWpcData(TDW_WpcReader& reader) {
  reader.errorCode = TDW_WpcReader::kErrorNone;
  reader.objectCounter = 0;
  reader.bitmapCount = 0;
  reader.lastClassNumber = 0;
  reader.pictureDepth = 0;
  reader.prologueWord = reader.bits.ReadUInt32();
  reader.SkipWords(1);
  reader.SkipString8();
  reader.SkipWords(1);
  return ReadWpcDocument(reader.document, reader);
}

bool ReadWpcFile(TDW_WpcReader& reader, const CDW_FilePath& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path.GetPosixText(), error);
  // The size is tested before OpenFile because the whole file is read at once. The error_code form
  // of file_size reports a missing file without throwing.
  if (error || size > TDW_WpcReader::kMaxFileBytes || !reader.bits.OpenFile(path, CDW_BitReader::kReadWholeFile)) {
    reader.errorCode = TDW_WpcReader::kErrorOpen;
    return false;
  }
  const bool ok = ReadWpcData(reader);
  // Reached after success and failure alike, so the file does not stay open when parsing stops
  // early.
  reader.bits.CloseFile();
  return ok;
}
