/*
 * Reads a GSD file as a flat run of small records and reports the drawing through callbacks while
 * it goes. ReadGsdFile opens the file, ReadGsdContainer checks the signature, and ReadGsdRecords
 * loops over the records. Each record's values first land in lists on the document; the object
 * being read then pops those it needs. An object gathers its parameters over several records and
 * makes its callbacks when a certain one arrives, so the order of records matters. Setting the
 * reader's damaged flag ends the loop and makes the whole read fail, but callbacks already made
 * stay made.
 */
#include "formats/gsd/TDW_GsdReader.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/CDW_FilePath.h"
#include "base/image/ImageLimits.h"
#include "geometry/CDW_BSplineCurve.h"

namespace {

constexpr char kGsdSignature[] = "GRAPHTEC PRT&CUT";

}  // namespace

// ---- Parameter lists -------------------------------------------------------------------------------

std::int64_t TDW_GsdDocument::PopInt() { return nextInt_ < integers.size() ? integers[nextInt_++] : 0; }

double TDW_GsdDocument::PopDouble() { return nextDouble_ < doubles.size() ? doubles[nextDouble_++] : 0.0; }

// Turns y over against the page height: on a page 100 high, y 30 becomes 70. The page size record
// therefore has to come before the points.
TDW_GsdPoint TDW_GsdDocument::PopFlippedPoint() {
  const double x = PopDouble();
  const double y = PopDouble();
  return {x, pageHeight - y};
}

// Type 0 is a single byte without a count. Types 1 to 5 begin with a count byte, so they hold at
// most 255 values: 8, 16 or 32 bit integers, doubles, or the characters of a string.
bool ReadGsdParameters(TDW_GsdDocument& document, int valueType, TDW_GsdReader& reader) {
  CDW_BitReader& bits = reader.bits;
  // Both lists are emptied for each record so that values nobody popped cannot leak into the next
  // one. The string is not emptied; it stays until another string record replaces it.
  document.integers.clear();
  document.doubles.clear();
  document.nextInt_ = 0;
  document.nextDouble_ = 0;
  switch (valueType) {
    case 0:
      document.integers.push_back(bits.ReadUInt8());
      break;
    case 1: {
      const unsigned n = bits.ReadUInt8();
      for (unsigned i = 0; i < n; ++i) document.integers.push_back(bits.ReadUInt8());
      break;
    }
    case 2: {
      const unsigned n = bits.ReadUInt8();
      for (unsigned i = 0; i < n; ++i) document.integers.push_back(bits.ReadUInt16());
      break;
    }
    case 3: {
      const unsigned n = bits.ReadUInt8();
      for (unsigned i = 0; i < n; ++i) document.integers.push_back(bits.ReadUInt32());
      break;
    }
    case 4: {
      const unsigned n = bits.ReadUInt8();
      for (unsigned i = 0; i < n; ++i) document.doubles.push_back(bits.ReadDouble());
      break;
    }
    case 5: {
      const unsigned n = bits.ReadUInt8();
      std::string text;
      for (unsigned i = 0; i < n && bits.GetRemaining() > 0; ++i) text.push_back(static_cast<char>(bits.ReadUInt8()));
      document.parameterString = text;
      break;
    }
    default:
      break;  // the next byte begins the next record
  }
  return true;
}

// ---- Record objects ----------------------------------------------------------------------------------

void CDW_FileGraphtecGsd_Shape::Reset() {
  points.clear();
  expectedCount = 0;
  closed = false;
}

// Handles the codes the kinds have in common; the kinds in this file, pictures aside, pass on what
// they don't know. The false result matters: it lets GsdObjectRecord see codes 0 and 1, which
// start the next object.
bool CDW_FileGraphtecGsd_Shape::ApplyParameter(int code, TDW_GsdReader& reader, TDW_GsdDocument& document) {
  switch (code) {
    case 4: {
      const auto color = static_cast<std::uint32_t>(document.PopInt());
      if (reader.callbacks.SetStrokeColor != nullptr) reader.callbacks.SetStrokeColor(color, reader.context);
      return true;
    }
    case 10:
      points.push_back(document.PopFlippedPoint());
      return true;
    case 22:
      // Kept for later use, so a polyline or spline needs this record before the one that
      // completes its outline.
      closed = document.PopInt() != 0;
      return true;
    case 64:
    case 65:
    case 66:
    case 67:
      corners[code - 64] = document.PopFlippedPoint();
      return true;
    default:
      return false;
  }
}

// The first point is only stored; the second completes the line and triggers the callbacks.
bool CDW_FileGraphtecGsd_Line::ApplyParameter(int code, TDW_GsdReader& reader, TDW_GsdDocument& document) {
  if (code != 10) return CDW_FileGraphtecGsd_Shape::ApplyParameter(code, reader, document);
  points.push_back(document.PopFlippedPoint());
  if (points.size() < 2) return true;
  const TDW_GsdCallbacks& cb = reader.callbacks;
  if (cb.MoveTo != nullptr) cb.MoveTo(points[0].first, points[0].second, reader.context);
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (cb.LineTo != nullptr) cb.LineTo(points[i].first, points[i].second, reader.context);
  }
  if (cb.EndShape != nullptr) cb.EndShape(reader.context);
  return true;
}

bool CDW_FileGraphtecGsd_Polyline::ApplyParameter(int code, TDW_GsdReader& reader, TDW_GsdDocument& document) {
  const TDW_GsdCallbacks& cb = reader.callbacks;
  switch (code) {
    case 11:
      expectedCount = static_cast<int>(document.PopInt());
      return true;
    case 10:
      points.push_back(document.PopFlippedPoint());
      return true;
    case 12: {
      const TDW_GsdPoint p = document.PopFlippedPoint();
      if (cb.LineTo != nullptr) cb.LineTo(p.first, p.second, reader.context);
      // Code 11 set the number of points to come. With 3, the third point brings it to 0 and ends
      // or closes the outline; a count of 0 drops to -1 at the first point, and no end call
      // follows.
      if (--expectedCount == 0) {
        if (closed) {
          if (cb.ClosePath != nullptr) cb.ClosePath(reader.context);
        } else if (cb.EndShape != nullptr) {
          cb.EndShape(reader.context);
        }
      }
      return true;
    }
    default:
      return CDW_FileGraphtecGsd_Shape::ApplyParameter(code, reader, document);
  }
}

// Nothing is reported until the fourth corner is in. Three lines are then drawn, and closing the
// path adds the fourth side.
bool CDW_FileGraphtecGsd_Rect::ApplyParameter(int code, TDW_GsdReader& reader, TDW_GsdDocument& document) {
  if (code != 10) return CDW_FileGraphtecGsd_Shape::ApplyParameter(code, reader, document);
  points.push_back(document.PopFlippedPoint());
  if (points.size() < 4) return true;
  const TDW_GsdCallbacks& cb = reader.callbacks;
  if (cb.MoveTo != nullptr) cb.MoveTo(points[0].first, points[0].second, reader.context);
  for (std::size_t i = 1; i < 4; ++i) {
    if (cb.LineTo != nullptr) cb.LineTo(points[i].first, points[i].second, reader.context);
  }
  if (cb.ClosePath != nullptr) cb.ClosePath(reader.context);
  return true;
}

void CDW_FileGraphtecGsd_Arc::Reset() {
  CDW_FileGraphtecGsd_Shape::Reset();
  angles.clear();
  // 1 leaves the second radius as it is when the file gives no ratio.
  ratio = 1.0;
}

// The same code 10 brings the centre first and the radii second, told apart by whether a point is
// already stored. Code 22 does the drawing, so centre, radii, ratio and angles must all come
// before it.
bool CDW_FileGraphtecGsd_Arc::ApplyParameter(int code, TDW_GsdReader& reader, TDW_GsdDocument& document) {
  switch (code) {
    case 10:
      if (points.empty()) {
        points.push_back(document.PopFlippedPoint());  // the centre
      } else {
        const double x = document.PopDouble();
        // x is popped in a statement of its own, so the horizontal radius is sure to be taken
        // before the vertical one.
        points.emplace_back(x, document.PopDouble());  // the radii, not flipped
      }
      return true;
    case 20:
      angles.push_back(document.PopDouble());
      return true;
    case 21:
      ratio = document.PopDouble();
      return true;
    case 22: {
      closed = document.PopInt() != 0;
      if (points.size() != 2) return true;
      const double rx = points[1].first;
      // A second radius of 0 means a circle. With radii 10 and 0 and a ratio of 0.5, ry becomes 10
      // and then 5.
      double ry = points[1].second != 0 ? points[1].second : rx;
      if (ratio != 1.0) ry *= ratio;
      const double cx = points[0].first, cy = points[0].second;
      const TDW_GsdCallbacks& cb = reader.callbacks;
      // A closed arc is a whole ellipse and its angles are ignored; an open one with fewer than
      // two angles draws nothing.
      if (closed) {
        if (cb.AddEllipse != nullptr) cb.AddEllipse(cx, cy, rx, ry, reader.context);
      } else if (angles.size() >= 2 && cb.AddArc != nullptr) {
        cb.AddArc(cx, cy, rx, ry, angles[0], angles[1], ratio, reader.context);
      }
      return true;
    }
    default:
      return CDW_FileGraphtecGsd_Shape::ApplyParameter(code, reader, document);
  }
}

void CDW_FileGraphtecGsd_Spline::Reset() {
  CDW_FileGraphtecGsd_Shape::Reset();
  degreeValue = 0;
  controlPoints.clear();
  knotCount = 0;
  knots.clear();
}

bool CDW_FileGraphtecGsd_Spline::ApplyParameter(int code, TDW_GsdReader& reader, TDW_GsdDocument& document) {
  switch (code) {
    case 13:
      degreeValue = static_cast<int>(document.PopInt());
      return true;
    case 14:
      controlPoints.push_back(document.PopFlippedPoint());
      return true;
    case 15:
      expectedCount = static_cast<int>(document.PopInt());
      return true;
    case 16:
      points.push_back(document.PopFlippedPoint());
      return true;
    case 17:
      knotCount = document.PopInt();
      return true;
    case 18:
      knots.push_back(document.PopDouble());
      // The last announced knot triggers the drawing, so control points and the closed flag have
      // to be in by then. A count of 0 never matches, because at least one knot is stored here.
      if (static_cast<std::int64_t>(knots.size()) == knotCount) Emit(reader);
      return true;
    default:
      return CDW_FileGraphtecGsd_Shape::ApplyParameter(code, reader, document);
  }
}

// Converts the spline to Bezier segments and reports them as one outline. Seven control points,
// for example, need exactly 11 knots.
void CDW_FileGraphtecGsd_Spline::Emit(TDW_GsdReader& reader) {
  // A cubic B-spline needs four control points and exactly control points + 4 knots; anything else
  // describes no curve and is skipped.
  const std::size_t n = controlPoints.size();
  if (n < 4 || knots.size() != n + 4) return;
  CDW_BSplineCurve curve(3, 2, static_cast<std::uint32_t>(n), kBSplineGivenKnots);
  // Checked before the arrays are filled: the loops below write n points and n + 4 knots straight
  // through these pointers.
  if (curve.GetControlPoints() == nullptr || curve.GetKnots() == nullptr || curve.GetKnotCount() != n + 4) return;
  for (std::size_t i = 0; i < n; ++i) {
    curve.GetControlPoints()[2 * i] = static_cast<float>(controlPoints[i].first);
    curve.GetControlPoints()[2 * i + 1] = static_cast<float>(controlPoints[i].second);
  }
  for (std::size_t i = 0; i < n + 4; ++i) curve.GetKnots()[i] = static_cast<float>(knots[i]);
  curve.ToBezierSegments();  // on failure the control points as they are are drawn
  // Fetched again because the conversion may change the control points and their number.
  const float* p = curve.GetControlPoints();
  const std::uint32_t count = curve.GetControlPointCount();
  const TDW_GsdCallbacks& cb = reader.callbacks;
  if (p == nullptr || count == 0) return;
  if (cb.MoveTo != nullptr) cb.MoveTo(p[0], p[1], reader.context);
  // Every segment has four points of its own, and its first is not sent, since the pen is already
  // there. Eight points give two curves, from s = 0 and s = 4; an incomplete last group is
  // dropped.
  for (std::uint32_t s = 0; s + 4 <= count; s += 4) {
    const float* q = p + 2 * s;
    if (cb.CurveTo != nullptr) cb.CurveTo(q[2], q[3], q[4], q[5], q[6], q[7], reader.context);
  }
  if (closed) {
    if (cb.ClosePath != nullptr) cb.ClosePath(reader.context);
  } else if (cb.EndShape != nullptr) {
    cb.EndShape(reader.context);
  }
}

void CDW_FileGraphtecGsd_Text::Reset() {
  CDW_FileGraphtecGsd_Shape::Reset();
  for (double& v : box) v = 0;
  for (double& v : extra) v = 0;
  value33 = value37 = 0;
  value38[0] = value38[1] = 0;
  text.clear();
  fontName.clear();
}

// Code 38 hands the text over, so the anchor, size, characters and font name must have been read
// before it.
bool CDW_FileGraphtecGsd_Text::ApplyParameter(int code, TDW_GsdReader& reader, TDW_GsdDocument& document) {
  switch (code) {
    case 10:
      points.push_back(document.PopFlippedPoint());
      return true;
    case 32:
      box[2] = document.PopDouble();
      box[3] = document.PopDouble();
      return true;
    case 33:
      value33 = document.PopInt();
      return true;
    case 34:
      // Copied at once, because the next string record, such as the font name, overwrites
      // parameterString.
      text = document.parameterString;
      return true;
    case 35:
      fontName = document.parameterString;
      return true;
    case 37:
      value37 = document.PopInt();
      return true;
    case 38:
      value38[0] = document.PopInt();
      value38[1] = document.PopInt();
      if (reader.callbacks.AddText != nullptr) reader.callbacks.AddText(this, reader.context);
      return true;
    default:
      return CDW_FileGraphtecGsd_Shape::ApplyParameter(code, reader, document);
  }
}

void CDW_FileGraphtecGsd_Image::Reset() {
  CDW_FileGraphtecGsd_Shape::Reset();
  bitmapWidth = bitmapHeight = bitmapDepth = 0;
  width = height = 0;
  position[0] = position[1] = 0;
  value49 = 0;
  bitmap.Reset();
}

// Returns true for every code, known or not, so a picture takes all object records until
// GsdObjectRecord sees code 53.
bool CDW_FileGraphtecGsd_Image::ApplyParameter(int code, TDW_GsdReader& reader, TDW_GsdDocument& document) {
  switch (code) {
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 52:
      document.PopInt();
      return true;
    case 10: {
      const double x = document.PopDouble();
      const double y = document.PopDouble();
      // Unlike the points of other kinds, the position is stored in inches: on a page 279.4 mm
      // high, y 254 gives 25.4 mm and so 1 inch. Width and height below stay in millimetres.
      position[0] = x / 25.4;
      position[1] = (document.pageHeight - y) / 25.4;
      return true;
    }
    case 48:
      width = document.PopDouble();
      height = document.PopDouble();
      return true;
    case 49:
      value49 = document.PopInt();
      return true;
    case 64:
    case 65:
    case 66:
    case 67:
      document.PopDouble();
      document.PopDouble();
      return true;
    case 50: {
      document.PopInt();
      // The picture's header and pixels follow the parameter list as raw bytes. They must be read
      // or stepped over here, or the record loop would take pixels for records.
      CDW_BitReader& bits = reader.bits;
      bitmapWidth = bits.ReadUInt32();
      bitmapHeight = bits.ReadUInt32();
      bitmapDepth = bits.ReadUInt32();
      bits.ReadUInt16();
      // Rows are padded to a multiple of four bytes: 5 pixels at 24 bits take 15 bytes and fill
      // 16. The sum is done in 64 bits because width times depth can exceed 32.
      const std::uint64_t rowBytes = (std::uint64_t{bitmapWidth} * bitmapDepth / 8 + 3) / 4 * 4;
      // A product above the number of bytes left marks the reader as damaged, which stops the
      // record loop and fails the read.
      if (rowBytes * bitmapHeight > bits.GetRemaining()) {
        reader.damaged = true;
        return true;
      }
      // Rows hold three bytes per pixel; other depths are stepped over and give no picture.
      const bool usable = bitmapDepth == 24 && IsImageSizeAllowed(bitmapWidth, bitmapHeight, 24);
      if (!usable) {
        // A 24 bit picture with a real but refused size fails the whole file, while another depth
        // or an empty picture is merely skipped.
        if (bitmapDepth == 24 && bitmapWidth > 0 && bitmapHeight > 0) reader.damaged = true;
        bits.Seek(bits.GetPosition() + static_cast<std::uint32_t>(rowBytes * bitmapHeight));
        return true;
      }
      if (!bitmap.Create(static_cast<int>(bitmapWidth), static_cast<int>(bitmapHeight), 24, nullptr, false)) {
        reader.damaged = true;
        return true;
      }
      // The pointer runs on from row to row without a gap, so it relies on a bitmap whose rows
      // have no padding.
      unsigned char* out = bitmap.GetPixels();
      for (std::uint32_t row = 0; row < bitmapHeight; ++row) {
        const std::uint32_t start = bits.GetPosition();
        for (std::uint32_t x = 0; x < bitmapWidth; ++x, out += 3) {
          // The file stores blue, green, red; the bitmap gets red, green, blue.
          const unsigned char b = bits.ReadUInt8(), g = bits.ReadUInt8(), r = bits.ReadUInt8();
          out[0] = r;
          out[1] = g;
          out[2] = b;
        }
        // Steps over the padding, one byte for a row 5 pixels wide, so that the next row starts in
        // the right place.
        bits.Seek(start + static_cast<std::uint32_t>(rowBytes));
      }
      if (reader.callbacks.AddImage != nullptr) reader.callbacks.AddImage(this, reader.context);
      return true;
    }
    default:
      return true;
  }
}

// ---- The record walk ----------------------------------------------------------------------------------

namespace {

// Null for an unknown kind; its records are then passed over until the next object begins.
// Pictures are made by the caller, which keeps them apart from the other kinds.
std::unique_ptr<CDW_FileGraphtecGsd_Shape> GsdMakeRecord(std::int64_t kind) {
  switch (kind) {
    case kGsdKindLine: return std::make_unique<CDW_FileGraphtecGsd_Line>();
    case kGsdKindPolyline: return std::make_unique<CDW_FileGraphtecGsd_Polyline>();
    case kGsdKindArc: return std::make_unique<CDW_FileGraphtecGsd_Arc>();
    case kGsdKindSpline: return std::make_unique<CDW_FileGraphtecGsd_Spline>();
    case kGsdKindText: return std::make_unique<CDW_FileGraphtecGsd_Text>();
    case kGsdKindRect: return std::make_unique<CDW_FileGraphtecGsd_Rect>();
    case kGsdKindRoundedRect: return std::make_unique<CDW_FileGraphtecGsd_RoundedRect>();
    default: return nullptr;
  }
}

// Lines and arcs get 2, matching their two code 10 records, and rectangles 4 for their corners; -1
// stands for the rest.
int GsdKindCount(std::int64_t kind) {
  if (kind == kGsdKindLine || kind == kGsdKindArc) return 2;
  if (kind == kGsdKindRect || kind == kGsdKindRoundedRect) return 4;
  return -1;
}

// Offers the record to an open picture first, then to the current object, and handles it here only
// when neither takes it. Code 0 opens a shape and code 1 names the kind, so an object kind that
// accepted either code would keep later objects from starting.
void GsdObjectRecord(TDW_GsdDocument& document, TDW_GsdReader& reader, int code) {
  if (document.image != nullptr) {
    // The picture is freed only after it has dealt with code 53; from then on records reach the
    // normal path again.
    if (document.image->ApplyParameter(code, reader, document) && code == 53) document.image.reset();
    return;
  }
  if (document.current != nullptr && document.current->ApplyParameter(code, reader, document)) return;
  if (code == 1) {
    const std::int64_t kind = document.PopInt();
    document.current.reset();
    document.currentKind = static_cast<int>(kind);
    document.kindCount = GsdKindCount(kind);
    if (kind == kGsdKindImage) {
      document.image = std::make_unique<CDW_FileGraphtecGsd_Image>();
      document.image->Reset();
      return;
    }
    // The new object replaces the old one, so points and strings of the previous object cannot
    // carry over.
    document.current = GsdMakeRecord(kind);
    if (document.current != nullptr) document.current->Reset();
  } else if (code == 0) {
    document.PopInt();
    if (reader.callbacks.BeginShape != nullptr) reader.callbacks.BeginShape(reader.context);
  }
}

}  // namespace

bool ReadGsdRecords(TDW_GsdDocument& document, TDW_GsdReader& reader) {
  CDW_BitReader& bits = reader.bits;
  // Stand in until the page size record arrives; points turned over before that are measured
  // against a height of 1.
  document.pageWidth = 1.0;
  document.pageHeight = 1.0;
  // Every record takes at least one byte, so the walk ends with the data.
  while (bits.GetRemaining() > 0 && !reader.damaged) {
    // A record starts with its code, group and value type, one byte each, and the values follow.
    // The same code means different things in different groups.
    const int code = bits.ReadUInt8();
    const int group = bits.ReadUInt8();
    // Group 16 marks the end of the drawing, so its value type is not read and any bytes after it
    // are ignored.
    if (group == 16) break;
    // Run for every group, even those ignored below, since it is what moves the reader on to the
    // next record.
    ReadGsdParameters(document, bits.ReadUInt8(), reader);
    switch (group) {
      case 3:
        if (code == 3) {
          document.pageWidth = document.PopDouble();
          document.pageHeight = document.PopDouble();
        } else if (code == 1) {
          document.pageGroup = document.PopInt();
        }
        break;
      case 4:
        GsdObjectRecord(document, reader, code);
        break;
      case 5:
        if (code == 16) {
          const auto color = static_cast<std::uint32_t>(document.PopInt());
          if (reader.callbacks.SetFillColor != nullptr) reader.callbacks.SetFillColor(color, reader.context);
        } else if (code == 5) {
          // This record has extra bytes behind its values, preceded by their length. The target is
          // capped at the end: from position 100, a length of 200 in 250 bytes of data leads to
          // 250.
          const unsigned length = bits.ReadUInt8();
          bits.Seek(std::min<std::uint64_t>(bits.GetPosition() + std::uint64_t{length}, bits.GetLength()));
        }
        break;
      case 8:
        if (code == 38) document.group8Value = document.PopInt();
        else if (code == 37) document.documentValues[0] = document.PopDouble();
        else if (code == 36) document.documentValues[1] = document.PopDouble();
        break;
      default:
        break;
    }
  }
  return !reader.damaged;
}

bool ReadGsdContainer(TDW_GsdContainer& container, TDW_GsdReader& reader) {
  // Compares the 16 characters without the terminating zero, and stops at the first difference or
  // when the data runs out.
  for (int i = 0; i < 16; ++i) {
    if (reader.bits.GetRemaining() == 0 || reader.bits.ReadUInt8() != static_cast<unsigned char>(kGsdSignature[i])) {
      return false;
    }
  }
  // Passes over 112 bytes, so the records of a file read from its start begin at offset 128. A
  // shorter file ends up at its end and gives an empty drawing.
  reader.bits.Seek(std::min<std::uint64_t>(reader.bits.GetPosition() + 28 * 4, reader.bits.GetLength()));
  container.documents.push_back(std::make_unique<TDW_GsdDocument>());
  // The container owns the document through a pointer, so this reference stays good even if the
  // vector grows.
  TDW_GsdDocument& document = *container.documents.back();
  document.container = &container;
  container.current = &document;
  return ReadGsdRecords(document, reader);
}

// A wrong signature or damaged records return false while errorCode stays kErrorNone, so callers
// must go by the result and not by the code alone.
bool ReadGsdFile(TDW_GsdReader& reader, const CDW_FilePath& path) {
  reader.errorCode = TDW_GsdReader::kErrorNone;
  reader.damaged = false;
  std::error_code error;
  // The size is asked for before opening because the file is then read whole into memory. Passing
  // an error code keeps a missing file from throwing.
  const std::uintmax_t size = std::filesystem::file_size(path.GetPosixText(), error);
  if (error || size > TDW_GsdReader::kMaxFileBytes || !reader.bits.OpenFile(path, CDW_BitReader::kReadWholeFile)) {
    reader.errorCode = TDW_GsdReader::kErrorOpen;
    return false;
  }
  const bool ok = ReadGsdContainer(reader.container, reader);
  reader.bits.CloseFile();
  return ok;
}
