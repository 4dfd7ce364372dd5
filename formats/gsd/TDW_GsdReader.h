// Reader of GSD print-and-cut drawings: a 16-byte signature, a fixed block, then small records of
// a code, a group and a typed parameter block. Record objects of each kind (line, polyline,
// spline, rectangle, rounded rectangle, arc, text, image) gather their parameters and report the
// finished object through a table of callbacks. Lengths are millimetres; the y axis is turned over
// with the page height before anything is reported.
//
// The walk ends at the end of the data; a bitmap larger than the data left, or beyond the image
// limits, and files above kMaxFileBytes are refused.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/CDW_BitReader.h"
#include "base/image/CDW_Image.h"

class CDW_FilePath;
class CDW_FileGraphtecGsd_Image;
class CDW_FileGraphtecGsd_Text;
struct TDW_GsdContainer;
struct TDW_GsdDocument;
struct TDW_GsdReader;

// Entries may be null and are then skipped; each receives the reader's context last. Coordinates
// are millimetres with the y axis turned over; angles are radians.
struct TDW_GsdCallbacks {
  void (*BeginShape)(void* context) = nullptr;
  void (*EndShape)(void* context) = nullptr;
  void (*SetFillColor)(std::uint32_t color, void* context) = nullptr;
  void (*SetStrokeColor)(std::uint32_t color, void* context) = nullptr;
  void (*MoveTo)(double x, double y, void* context) = nullptr;
  void (*LineTo)(double x, double y, void* context) = nullptr;
  void (*CurveTo)(double x1, double y1, double x2, double y2, double x3, double y3, void* context) = nullptr;
  void (*AddEllipse)(double cx, double cy, double rx, double ry, void* context) = nullptr;
  void (*AddArc)(double cx, double cy, double rx, double ry, double start, double end, double ratio,
                 void* context) = nullptr;
  void (*AddText)(const CDW_FileGraphtecGsd_Text* text, void* context) = nullptr;
  void (*AddImage)(const CDW_FileGraphtecGsd_Image* image, void* context) = nullptr;
  void (*ClosePath)(void* context) = nullptr;
};

// Object kinds of the code-1 record.
enum GsdKind : int {
  kGsdKindLine = 0,
  kGsdKindPolyline = 1,
  kGsdKindArc = 4,
  kGsdKindSpline = 5,
  kGsdKindText = 6,
  kGsdKindRect = 7,
  kGsdKindImage = 8,
  kGsdKindRoundedRect = 9,
};

using TDW_GsdPoint = std::pair<double, double>;

class CDW_FileGraphtecGsd_Shape {
 public:
  CDW_FileGraphtecGsd_Shape() = default;
  CDW_FileGraphtecGsd_Shape(const CDW_FileGraphtecGsd_Shape&) = delete;
  CDW_FileGraphtecGsd_Shape& operator=(const CDW_FileGraphtecGsd_Shape&) = delete;
  virtual ~CDW_FileGraphtecGsd_Shape() = default;

  virtual void Reset();
  // Whether the code was taken.
  virtual bool ApplyParameter(int code, TDW_GsdReader& reader, TDW_GsdDocument& document);
  virtual bool IsImage() const { return false; }

  TDW_GsdPoint corners[4];
  std::vector<TDW_GsdPoint> points;
  int expectedCount = 0;
  bool closed = false;
};

class CDW_FileGraphtecGsd_Line : public CDW_FileGraphtecGsd_Shape {
 public:
  bool ApplyParameter(int code, TDW_GsdReader& reader, TDW_GsdDocument& document) override;
};

class CDW_FileGraphtecGsd_Polyline : public CDW_FileGraphtecGsd_Shape {
 public:
  bool ApplyParameter(int code, TDW_GsdReader& reader, TDW_GsdDocument& document) override;
};

class CDW_FileGraphtecGsd_Rect : public CDW_FileGraphtecGsd_Shape {
 public:
  bool ApplyParameter(int code, TDW_GsdReader& reader, TDW_GsdDocument& document) override;
};

// Imported as its four corners, without rounding.
class CDW_FileGraphtecGsd_RoundedRect : public CDW_FileGraphtecGsd_Rect {};

class CDW_FileGraphtecGsd_Arc : public CDW_FileGraphtecGsd_Shape {
 public:
  void Reset() override;
  bool ApplyParameter(int code, TDW_GsdReader& reader, TDW_GsdDocument& document) override;

  std::vector<double> angles;
  double ratio = 1.0;  // a record without code 21 keeps the radii as given
};

class CDW_FileGraphtecGsd_Spline : public CDW_FileGraphtecGsd_Shape {
 public:
  void Reset() override;
  bool ApplyParameter(int code, TDW_GsdReader& reader, TDW_GsdDocument& document) override;

  int degreeValue = 0;
  std::vector<TDW_GsdPoint> controlPoints;
  std::int64_t knotCount = 0;
  std::vector<double> knots;

 private:
  void Emit(TDW_GsdReader& reader);
};

class CDW_FileGraphtecGsd_Text : public CDW_FileGraphtecGsd_Shape {
 public:
  void Reset() override;
  bool ApplyParameter(int code, TDW_GsdReader& reader, TDW_GsdDocument& document) override;

  double box[4] = {0, 0, 0, 0};  // the fourth is the text height (millimetres)
  double extra[4] = {0, 0, 0, 0};
  std::int64_t value33 = 0;
  std::string text;  // bytes as stored
  std::string fontName;
  std::int64_t value38[2] = {0, 0};
  std::int64_t value37 = 0;
};

class CDW_FileGraphtecGsd_Image : public CDW_FileGraphtecGsd_Shape {
 public:
  void Reset() override;
  bool ApplyParameter(int code, TDW_GsdReader& reader, TDW_GsdDocument& document) override;
  bool IsImage() const override { return true; }

  std::uint32_t bitmapWidth = 0, bitmapHeight = 0, bitmapDepth = 0;
  double width = 0, height = 0;      // millimetres
  double position[2] = {0, 0};       // lower left corner, inches
  std::int64_t value49 = 0;
  CDW_Image bitmap;
};

struct TDW_GsdDocument {
  TDW_GsdContainer* container = nullptr;
  std::int64_t pageGroup = 0;
  int currentKind = -1;
  int kindCount = -1;  // 2 line and arc, 4 rectangles, -1 none
  double documentValues[2] = {0, 0};
  std::int64_t group8Value = 0;
  std::unique_ptr<CDW_FileGraphtecGsd_Shape> current;
  std::unique_ptr<CDW_FileGraphtecGsd_Image> image;
  std::vector<std::int64_t> integers;
  std::vector<double> doubles;
  std::string parameterString;
  double pageWidth = 1.0;
  double pageHeight = 1.0;

  // Values from the front of the lists; 0 once a list is used up.
  std::int64_t PopInt();
  double PopDouble();
  // (first double, page height - second double).
  TDW_GsdPoint PopFlippedPoint();

 private:
  friend bool ReadGsdParameters(TDW_GsdDocument& document, int valueType, TDW_GsdReader& reader);
  std::size_t nextInt_ = 0;
  std::size_t nextDouble_ = 0;
};

struct TDW_GsdContainer {
  std::vector<std::unique_ptr<TDW_GsdDocument>> documents;
  TDW_GsdDocument* current = nullptr;
  std::string text;
  int value = 0;
};

struct TDW_GsdReader {
  static constexpr int kErrorNone = 0;
  static constexpr int kErrorOpen = 2;
  static constexpr std::uint64_t kMaxFileBytes = std::uint64_t{256} << 20;

  TDW_GsdReader() = default;
  TDW_GsdReader(const TDW_GsdReader&) = delete;
  TDW_GsdReader& operator=(const TDW_GsdReader&) = delete;

  void* context = nullptr;
  TDW_GsdCallbacks callbacks;
  TDW_GsdContainer container;
  CDW_BitReaderLittleEndian bits;
  int errorCode = kErrorNone;
  bool damaged = false;  // a bitmap did not fit the data or the image limits
};

bool ReadGsdFile(TDW_GsdReader& reader, const CDW_FilePath& path);
// Reads from the reader's bit reader as it stands (the data already attached).
bool ReadGsdContainer(TDW_GsdContainer& container, TDW_GsdReader& reader);
bool ReadGsdRecords(TDW_GsdDocument& document, TDW_GsdReader& reader);
bool ReadGsdParameters(TDW_GsdDocument& document, int valueType, TDW_GsdReader& reader);
