#include "raster/trace/CDW_TraceBitmap4.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <exception>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "document/CDW_KoltObjectShape.h"
#include "formats/svg/SvgValues.h"
#include "formats/svg/TDW_SvgTracedPage.h"
#include "geometry/CDW_KoltPathList.h"
#include "raster/trace/TDW_HullParams.h"
#include "raster/trace/TDW_TraceParams.h"
#include "raster/trace/TraceParallel.h"
#include "raster/trace/TraceWorkFolder.h"
#include "shapes/CDW_KoltObjectUtilsRemoveDoubleLines.h"

namespace {

// Outlines first, then their holes, then what lies inside those holes, level by level.
template <typename Emit>
void TracerWalkTree(const TDW_TracePath* chain, Emit&& emit) {
  for (const TDW_TracePath* p = chain; p != nullptr; p = p->sibling) {
    emit(*p, false);
    for (const TDW_TracePath* c = p->children; c != nullptr; c = c->sibling) emit(*c, true);
    for (const TDW_TracePath* c = p->children; c != nullptr; c = c->sibling) TracerWalkTree(c->children, emit);
  }
}

// The emitted paths in tree order, each with whether it is a hole (inner contour).
struct TracerContour {
  const TDW_TracePath* path;
  bool inner;
};

std::vector<TracerContour> TracerContoursInOrder(const TDW_TracePathList& paths) {
  std::vector<TracerContour> out;
  TracerWalkTree(paths.first, [&](const TDW_TracePath& p, bool inner) {
    if (p.curve.n > 0) out.push_back({&p, inner});
  });
  return out;
}

// Contours handed to one thread at a time when the output stages run in parallel.
constexpr std::size_t kTracerContourGrain = 64;

// The thousandths of |v| that printf's "%.3f" writes, worked out without its cost; false near a
// tie (or for a huge or undefined v), where printf must decide from the exact binary value.
bool TracerFixed3Units(double v, uint64_t& units) {
  const double scaled = std::fabs(v) * 1000.0;
  const double frac = scaled - std::floor(scaled);
  if (!(scaled < 9.0e15) || std::fabs(frac - 0.5) < 1e-6) return false;
  units = static_cast<uint64_t>(std::llround(scaled));
  return true;
}

// Appends v as printf's "%.3f" would, without its cost in the common case.
void TracerAppendFixed3(std::string& out, double v) {
  uint64_t units = 0;
  if (!TracerFixed3Units(v, units)) {
    char buf[64];
    const int len = std::snprintf(buf, sizeof buf, "%.3f", v);
    if (len > 0) out.append(buf, static_cast<size_t>(std::min(len, 63)));
    return;
  }
  char buf[32];
  char* end = buf + sizeof buf;
  char* p = end;
  uint64_t fracDigits = units % 1000, whole = units / 1000;
  for (int i = 0; i < 3; ++i) {
    *--p = static_cast<char>('0' + fracDigits % 10);
    fracDigits /= 10;
  }
  *--p = '.';
  do {
    *--p = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  if (std::signbit(v)) *--p = '-';
  out.append(p, static_cast<size_t>(end - p));
}

// The value the SVG reader takes from the number TracerAppendFixed3 writes for v (shortened or
// not, the same decimal): the correctly rounded double of units / 1000, which the division gives
// as the reader's decimal conversion does. False when the text is no number (v not finite).
bool TracerReadBackFixed3(double v, double& value) {
  uint64_t units = 0;
  if (TracerFixed3Units(v, units)) {
    value = static_cast<double>(units) / 1000.0;
    if (std::signbit(v)) value = -value;
    return true;
  }
  std::string text;
  TracerAppendFixed3(text, v);
  return dwsvgparser::ReadNumber(text.c_str(), value, nullptr);
}

// Shortens the number that starts at from in out, as written by TracerAppendFixed3, to the
// shortest text of the same decimal value: trailing zeros (and a bare point) go, as does a zero
// before the point; a space just before a minus goes too (the minus separates the numbers).
void TracerShortenNumber(std::string& out, size_t from) {
  const size_t point = out.find('.', from);
  if (point != std::string::npos) {
    size_t end = out.size();
    while (end > point + 1 && out[end - 1] == '0') --end;
    if (end == point + 1) --end;
    out.resize(end);
    const size_t digits = from + (out[from] == '-' ? 1 : 0);
    if (point == digits + 1 && out[digits] == '0' && out.size() > point) out.erase(digits, 1);
  }
  if (out[from] == '-' && from > 0 && out[from - 1] == ' ') out.erase(from - 1, 1);
}

// Collects the page text; with a file it is spilled there in large pieces, without one it all
// stays in the text.
class TracerSvgText {
 public:
  TracerSvgText(std::FILE* f, std::string& text, bool shortNumbers)
      : file_(f), text_(text), shortNumbers_(shortNumbers) {}
  // lead (may be empty), then "x y " with three decimals each (or as short, of the same value).
  void Put(const char* lead, double a, double b) {
    text_ += lead;
    PutNumber(a);
    text_ += ' ';
    PutNumber(b);
    text_ += ' ';
    Spill();
  }
  void Put(const char* s) {
    text_ += s;
    Spill();
  }
  // printf-style text of at most a few hundred characters.
  __attribute__((format(printf, 2, 3))) void Format(const char* format, ...) {
    char buf[512];
    va_list args;
    va_start(args, format);
    const int len = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    if (len > 0) text_.append(buf, static_cast<size_t>(std::min(len, static_cast<int>(sizeof buf) - 1)));
  }
  bool Finish() {
    Spill(true);
    return ok_;
  }

 private:
  void Spill(bool all = false) {
    if (file_ == nullptr || (text_.size() < 65536 && !all)) return;
    if (!text_.empty() && std::fwrite(text_.data(), 1, text_.size(), file_) != text_.size()) ok_ = false;
    text_.clear();
  }
  void PutNumber(double v) {
    const size_t from = text_.size();
    TracerAppendFixed3(text_, v);
    if (shortNumbers_) TracerShortenNumber(text_, from);
  }
  std::FILE* file_;
  std::string& text_;
  bool shortNumbers_;
  bool ok_ = true;
};

// Takes the path text as it is written, command letter by letter and number by number, and
// stores what the SVG reader's ParsePathData would make of it, without the text.
class TracerSvgPathOps {
 public:
  explicit TracerSvgPathOps(dwsvgparser::TDW_SvgPathData& path) : path_(path) {}
  void Put(const char* lead, double a, double b) {
    Put(lead);
    PutNumber(a);
    PutNumber(b);
  }
  void Put(const char* s) {
    for (; *s != '\0'; ++s)
      if (dwsvgparser::SvgPathArgumentsOf(*s) >= 0) Command(*s);
  }

 private:
  void Command(char letter) {
    letter_ = letter;
    wanted_ = dwsvgparser::SvgPathArgumentsOf(letter);
    count_ = 0;
    firstSet_ = true;
    if (wanted_ == 0 && !stopped_ &&
        dwsvgparser::AppendPathOp(path_, dwsvgparser::SvgPathOp::ClosePath, nullptr) != dwsvgparser::Success)
      stopped_ = true;
  }
  void PutNumber(double v) {
    if (stopped_ || wanted_ <= 0) return;
    // A number the reader cannot read ends the path there, as its parse error does.
    if (!TracerReadBackFixed3(v, numbers_[count_])) {
      stopped_ = true;
      return;
    }
    if (++count_ < wanted_) return;
    if (dwsvgparser::AppendPathSet(path_, letter_, numbers_, firstSet_) != dwsvgparser::Success) stopped_ = true;
    firstSet_ = false;
    count_ = 0;
  }

  dwsvgparser::TDW_SvgPathData& path_;
  char letter_ = 0;
  int wanted_ = -1;
  int count_ = 0;
  bool firstSet_ = true;
  bool stopped_ = false;
  double numbers_[7] = {0, 0, 0, 0, 0, 0, 0};
};

}  // namespace

int32_t CDW_TraceBitmap4::TracePixels(const uint8_t* pixels, int32_t width, int32_t height, int32_t depth,
                                      int32_t rowBytes, const CDW_FilePath& svgPath,
                                      const TDW_TraceParams& settings) {
  // No pixels is a caller error, not an empty picture: the result is left as it was.
  if (pixels == nullptr) return kTraceNoPixels;
  if (settings.mode == 3) {
    CDW_KoltObjectShape* hull = TraceOutlineHull(pixels, width, height, rowBytes);
    if (hull == nullptr) return kTraceBitmapFailed;
    result_ = hull;
    return kTraceOk;
  }
  scaleSource_ = settings.resolution;
  TDW_TraceBitmap bitmap;
  if (rowBytes < width || !PackTracePixels(pixels, width, height, depth, rowBytes, settings.invertInput != 0, bitmap))
    return kTraceBitmapFailed;
  TDW_TracePathList paths;
  const int traced = TraceBitmapPaths(bitmap, settings, threads_, paths);
  if (traced < 0) return kTraceDecomposeFailed;
  if (traced != 0) return kTraceCurvesFailed;
  // The SVG page and the shape are made from the same finished paths, neither changing them: with
  // more than one thread the page is written beside the shape being built.
  bool svgWritten = true;
  CDW_FilePath target(svgPath);
  const auto writeSvg = [&] {
    // A fresh file, never written through an old one; only a regular file there is replaced.
    ClearTraceOutputFile(target);
    svgWritten = WriteSvg(target, paths, width, height);
  };
  std::thread writer;
  std::exception_ptr writerFailure;
  if (settings.writeSvgFile != 0 && TraceThreadCount(threads_) > 1) {
    try {
      writer = std::thread([&] {
        try {
          writeSvg();
        } catch (...) {
          writerFailure = std::current_exception();
        }
      });
    } catch (const std::system_error&) {
      // No thread to be had: the page is written after the shape.
    }
  }
  struct JoinWriter {
    std::thread& writer;
    ~JoinWriter() {
      if (writer.joinable()) writer.join();
    }
  } joinWriter{writer};
  CDW_KoltObjectShape* shape = BuildShape(paths, width, height);
  if (shape != nullptr && settings.doubleLineTolerance > 0) {
    // An outline drawing gives two contours per drawn line; keep one of each pair.
    CDW_KoltObjectUtilsRemoveDoubleLines doubles;
    doubles.AddObject(shape, 0);
    doubles.Apply(static_cast<double>(settings.doubleLineTolerance));
  }
  result_ = shape;
  if (writer.joinable()) {
    writer.join();
    // As the page written after the shape would have thrown.
    if (writerFailure != nullptr) std::rethrow_exception(writerFailure);
    if (!svgWritten) return kTraceSvgWriteFailed;
  } else if (settings.writeSvgFile != 0) {
    writeSvg();
    if (!svgWritten) return kTraceSvgWriteFailed;
  }
  return kTraceOk;
}

int32_t CDW_TraceBitmap4::TraceImage(const CDW_Image& image, const CDW_FilePath& svgPath,
                                     const TDW_TraceParams& settings) {
  if (image.GetBitsPerPixel() != 8) return kTraceBitmapFailed;
  return TracePixels(image.GetPixels(), image.GetWidth(), image.GetHeight(), image.GetBitsPerPixel(),
                     image.GetRowBytes(), svgPath, settings);
}

CDW_KoltObjectShape* CDW_TraceBitmap4::BuildShape(const TDW_TracePathList& paths, int32_t /*width*/,
                                                  int32_t /*height*/) {
  auto* shape = new CDW_KoltObjectShape();
  const double f = scaleSource_ / 72.0;
  // Contours are built in a list without an owner so that the shape's bounds are worked out once.
  // They are built here, on the calling thread, whose node blocks the document goes on using.
  CDW_KoltPathList built;
  TracerWalkTree(paths.first, [&](const TDW_TracePath& p, bool) {
    const TDW_TraceCurve& cv = p.curve;
    if (cv.n <= 0) return;
    const auto& start = cv.c[cv.n - 1][2];
    built.MoveTo(start.x * f, start.y * f, 0);
    for (int i = 0; i < cv.n; ++i) {
      const auto& c = cv.c[i];
      if (cv.tag[i] == kTraceSegmentCurve) {
        built.CurveTo(c[0].x * f, c[0].y * f, c[1].x * f, c[1].y * f, c[2].x * f, c[2].y * f);
      } else if (cv.tag[i] == kTraceSegmentCorner) {
        built.LineTo(c[1].x * f, c[1].y * f);
        built.LineTo(c[2].x * f, c[2].y * f);
      }
    }
    built.EndPath(CDW_KoltPathList::kEndClose);
  });
  CDW_KoltPathList* target = shape->GetPathList();
  for (CDW_KoltPath* contour : built.paths) target->AppendPath(contour);
  built.paths.clear();
  target->UpdateBounds();
  return shape;
}

bool CDW_TraceBitmap4::WriteSvg(const CDW_FilePath& path, const TDW_TracePathList& paths, int32_t width,
                                int32_t height, bool bottomUpRows) {
  const std::string name = path.GetPathText();
  std::FILE* file = name.empty() ? nullptr : std::fopen(name.c_str(), "w");
  if (file == nullptr) return false;
  std::string pending;
  bool ok = WriteSvgTo(file, pending, paths, width, height, bottomUpRows);
  if (std::fflush(file) != 0 || std::ferror(file) != 0) ok = false;
  if (std::fclose(file) != 0) ok = false;
  return ok;
}

void CDW_TraceBitmap4::WriteSvgText(std::string& text, const TDW_TracePathList& paths, int32_t width,
                                    int32_t height, bool bottomUpRows) {
  text.clear();
  WriteSvgTo(nullptr, text, paths, width, height, bottomUpRows);
}

// The page's attribute texts: the root's size in points with a view box of the same numbers, and
// the group's transform (flipping bottom-up rows upright) and paint.
void CDW_TraceBitmap4::SvgPageAttributes(int32_t width, int32_t height, bool bottomUpRows,
                                         std::vector<std::string>& svgAttributes,
                                         std::vector<std::string>& groupAttributes) {
  const std::string w = std::to_string(width > 0 ? width : 1);
  const std::string h = std::to_string(height > 0 ? height : 1);
  svgAttributes.assign({"version", "1.0", "width", w + "pt", "height", h + "pt", "viewBox", "0 0 " + w + " " + h});
  // As printf writes translate(%.0f,%.0f) scale(%f,%f) of (0, h, 1, -1) and scale(%f,%f) of (1, 1).
  groupAttributes.assign({"transform", bottomUpRows ? "translate(0," + h + ") scale(1.000000,-1.000000)"
                                                    : std::string("scale(1.000000,1.000000)"),
                          "fill", "#000000", "stroke", "none"});
}

template <typename Out>
void CDW_TraceBitmap4::WriteSvgContour(Out& out, const TDW_TracePath& p, bool inner, double cursor[2],
                                       char& lastCommand) const {
  const double f = scaleSource_ / 72.0;
  // The cursor follows the written (rounded) points, so relative steps never drift from them.
  const auto at = [f](double v) { return std::round(v * f * 1000.0) / 1000.0; };
  const TDW_TraceCurve& cv = p.curve;
  const double px = at(cv.c[cv.n - 1][2].x), py = at(cv.c[cv.n - 1][2].y);
  if (inner) {
    out.Put("m", px - cursor[0], py - cursor[1]);
    lastCommand = 'm';
  } else {
    out.Put("M", px, py);
    lastCommand = 'M';
  }
  cursor[0] = px;
  cursor[1] = py;
  for (int i = 0; i < cv.n; ++i) {
    const auto& c = cv.c[i];
    if (cv.tag[i] == kTraceSegmentCurve) {
      if (lastCommand != 'c') out.Put("c");
      for (int k = 0; k < 3; ++k) out.Put("", at(c[k].x) - cursor[0], at(c[k].y) - cursor[1]);
      cursor[0] = at(c[2].x);
      cursor[1] = at(c[2].y);
      lastCommand = 'c';
    } else if (cv.tag[i] == kTraceSegmentCorner) {
      if (lastCommand != 'l') out.Put("l");
      for (int k = 1; k < 3; ++k) {
        out.Put("", at(c[k].x) - cursor[0], at(c[k].y) - cursor[1]);
        cursor[0] = at(c[k].x);
        cursor[1] = at(c[k].y);
      }
      lastCommand = 'l';
    }
  }
  out.Put("z ");
}

template <typename Out>
void CDW_TraceBitmap4::WriteSvgPathData(Out& out, const TDW_TracePathList& paths) {
  lastSvgCommand_ = 0;
  for (const TracerContour& contour : TracerContoursInOrder(paths))
    WriteSvgContour(out, *contour.path, contour.inner, svgCursor_, lastSvgCommand_);
}

template <typename Out>
void CDW_TraceBitmap4::WriteSvgPathText(Out& out, const TDW_TracePathList& paths, bool shortNumbers) {
  lastSvgCommand_ = 0;
  const std::vector<TracerContour> contours = TracerContoursInOrder(paths);
  if (TraceThreadCount(threads_) <= 1 || contours.size() <= kTracerContourGrain) {
    for (const TracerContour& contour : contours)
      WriteSvgContour(out, *contour.path, contour.inner, svgCursor_, lastSvgCommand_);
    return;
  }
  // A contour's text depends on what came before only through the cursor it starts from (its
  // first command is always written with its letter): follow the cursor through the contours
  // first, then write runs of contours on their own.
  const double f = scaleSource_ / 72.0;
  const auto at = [f](double v) { return std::round(v * f * 1000.0) / 1000.0; };
  std::vector<std::array<double, 2>> cursorBefore(contours.size());
  for (std::size_t k = 0; k < contours.size(); ++k) {
    cursorBefore[k] = {svgCursor_[0], svgCursor_[1]};
    const TDW_TraceCurve& cv = contours[k].path->curve;
    svgCursor_[0] = at(cv.c[cv.n - 1][2].x);
    svgCursor_[1] = at(cv.c[cv.n - 1][2].y);
    lastSvgCommand_ = contours[k].inner ? 'm' : 'M';
    for (int i = cv.n - 1; i >= 0; --i) {
      if (cv.tag[i] != kTraceSegmentCurve && cv.tag[i] != kTraceSegmentCorner) continue;
      svgCursor_[0] = at(cv.c[i][2].x);
      svgCursor_[1] = at(cv.c[i][2].y);
      lastSvgCommand_ = cv.tag[i] == kTraceSegmentCurve ? 'c' : 'l';
      break;
    }
  }
  std::vector<std::string> texts((contours.size() + kTracerContourGrain - 1) / kTracerContourGrain);
  TraceParallelFor(contours.size(), threads_, kTracerContourGrain, [&](std::size_t begin, std::size_t end) {
    std::string& text = texts[begin / kTracerContourGrain];
    TracerSvgText run(nullptr, text, shortNumbers);
    double cursor[2] = {cursorBefore[begin][0], cursorBefore[begin][1]};
    char lastCommand = 0;
    for (std::size_t k = begin; k < end; ++k)
      WriteSvgContour(run, *contours[k].path, contours[k].inner, cursor, lastCommand);
  });
  for (std::string& text : texts) {
    out.Put(text.c_str());
    std::string().swap(text);
  }
}

bool CDW_TraceBitmap4::WriteSvgTo(std::FILE* file, std::string& text, const TDW_TracePathList& paths,
                                  int32_t width, int32_t height, bool bottomUpRows) {
  // A file keeps the three decimals; only a page read back in memory may be short.
  const bool shortNumbers = shortSvgNumbers_ && file == nullptr;
  TracerSvgText out(file, text, shortNumbers);
  std::vector<std::string> svgAttributes, groupAttributes;
  SvgPageAttributes(width, height, bottomUpRows, svgAttributes, groupAttributes);
  out.Format(
      "<?xml version=\"1.0\" standalone=\"no\"?>\n"
      "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\"\n"
      " \"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">\n"
      "<svg version=\"%s\" xmlns=\"http://www.w3.org/2000/svg\"\n"
      " width=\"%s\" height=\"%s\" viewBox=\"%s\"\n"
      " >\n",
      svgAttributes[1].c_str(), svgAttributes[3].c_str(), svgAttributes[5].c_str(), svgAttributes[7].c_str());
  out.Format("<g transform=\"%s\"\nfill=\"%s\" stroke=\"%s\">\n<path d=\"", groupAttributes[1].c_str(),
             groupAttributes[3].c_str(), groupAttributes[5].c_str());
  WriteSvgPathText(out, paths, shortNumbers);
  out.Put("\"/>\n</g>\n</svg>\n");
  return out.Finish();
}

void CDW_TraceBitmap4::WriteSvgPage(dwsvgparser::TDW_SvgTracedPage& page, const TDW_TracePathList& paths,
                                    int32_t width, int32_t height, bool bottomUpRows) {
  SvgPageAttributes(width, height, bottomUpRows, page.svgAttributes, page.groupAttributes);
  page.path = dwsvgparser::TDW_SvgPathData();
  // Room for every operation at once: a move and a close a contour, one or two a segment.
  std::size_t segments = 0, contours = 0;
  TracerWalkTree(paths.first, [&](const TDW_TracePath& p, bool) {
    if (p.curve.n > 0) segments += static_cast<std::size_t>(p.curve.n), ++contours;
  });
  page.path.ops.reserve(2 * segments + 2 * contours);
  page.path.args.reserve(6 * segments + 2 * contours);
  TracerSvgPathOps out(page.path);
  WriteSvgPathData(out, paths);
}

CDW_KoltObjectShape* TraceInkMask(const std::uint8_t* pixels, int width, int height, int rowBytes) {
  TDW_TraceParams params;
  params.invertInput = 1;
  CDW_TraceBitmap4 tracer;
  const std::int32_t result = tracer.TracePixels(pixels, width, height, 8, rowBytes, CDW_FilePath(), params);
  auto* shape = dynamic_cast<CDW_KoltObjectShape*>(tracer.GetResult());
  if (result == CDW_TraceBitmap4::kTraceOk && shape != nullptr) return shape;
  delete tracer.GetResult();
  return nullptr;
}
