/*
 * Turns plotter output back into polylines and measures them against the design, and supplies the
 * transport double, sample jobs and fixture for running a driver without a machine. A test builds
 * a CutJob, hands it to the cutter settings with Request, lets the driver write into a
 * RecordingTransport and parses the recorded bytes. OutlineOf converts the same contours to device
 * units, and the two are compared both ways: StrayDistance finds cuts off the design,
 * UncutDistance finds design left uncut. Cuts and contours are paired by index, so Contours() must
 * give the order in which the driver cuts. Failures are set in the shared TransportRecord before
 * the job is sent.
 */
#include "tests/devices/HpglParse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <sstream>

#include "devices/drivers/TDW_CutToolParams.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"

namespace kolt::test {

// Splits on whitespace, so "U0,0 D5,0 D5,5" gives one polyline of three points. Tokens of another
// form are skipped without a report, unlike in ParseSemicolon.
std::vector<Polyline> ParsePlain(const std::string& text) {
  std::vector<Polyline> lines;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    int x = 0, y = 0;
    if (token.size() > 1 && (token[0] == 'U' || token[0] == 'D') &&
        std::sscanf(token.c_str() + 1, "%d,%d", &x, &y) == 2) {
      // A pen-down before the first pen-up still gets a polyline, so back() below has something to
      // refer to.
      if (token[0] == 'U' || lines.empty()) lines.emplace_back();
      lines.back().points.emplace_back(x, y);
    }
  }
  return lines;
}

namespace {

// Comma-separated integers; false for anything else (empty text gives no numbers).
bool ReadIntegers(const std::string& text, std::vector<int>& out) {
  out.clear();
  if (text.empty()) return true;
  std::string item;
  std::istringstream in(text);
  while (std::getline(in, item, ',')) {
    // Without this check "1,,2" would pass, because strtol reads an empty item as 0 and leaves end
    // on the terminator.
    if (item.empty()) return false;
    char* end = nullptr;
    long value = std::strtol(item.c_str(), &end, 10);
    if (*end != '\0') return false;
    out.push_back(static_cast<int>(value));
  }
  return true;
}

// strtod must use up the whole text: "0.250" passes, "0.2x" stops at the x. Empty text is refused
// first, since strtod would leave end on its terminator.
bool IsDecimal(const std::string& text) {
  if (text.empty()) return false;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return *end == '\0';
}

// Applies one semicolon command to the stream; false when it is not a command of the dialects.
bool ApplyCommand(const std::string& token, bool yFirst, PlotStream& plot, bool& haveStroke) {
  std::string body = token;
  // The mark is dropped only for the check, so "!PG" is judged as "PG" while the command list
  // keeps it as written.
  if (!body.empty() && body[0] == '!') body.erase(0, 1);
  if (body.size() < 2) return false;
  const std::string name = body.substr(0, 2);
  const std::string args = body.substr(2);
  static const std::set<std::string> kPlain = {"IN", "PA", "AB", "PG", "NR"};
  static const std::set<std::string> kNumber = {"SP", "VS", "FS", "US"};
  static const std::set<std::string> kDecimal = {"AS", "TO"};
  std::vector<int> numbers;
  if (kPlain.count(name)) return args.empty();
  if (kNumber.count(name)) return ReadIntegers(args, numbers) && numbers.size() == 1;
  if (kDecimal.count(name)) return IsDecimal(args);
  if (name != "PU" && name != "PD") return false;
  // Checked before anything is changed, so a malformed pen command leaves strokes and penUps
  // alone. No coordinates at all is valid: a bare "PU" only lifts the pen.
  if (!ReadIntegers(args, numbers) || numbers.size() % 2 != 0) return false;
  if (name == "PU") {
    ++plot.penUps;
    haveStroke = false;
  }
  for (size_t i = 0; i < numbers.size(); i += 2) {
    // With yFirst "PU20,100" becomes x 100, y 20.
    int x = yFirst ? numbers[i + 1] : numbers[i];
    int y = yFirst ? numbers[i] : numbers[i + 1];
    // Each pen-up pair opens a stroke of its own, and the first pen-down after it opens another
    // that begins with a copy of that point. "PU0,0;PD0,10;PD10,10" thus gives {(0,0)} and
    // {(0,0),(0,10),(10,10)}; CutStrokes later drops the one-point stroke.
    if (name == "PU" || !haveStroke) {
      // A pen-down without a pen-up point starts where the head is: the last point seen.
      Polyline stroke;
      if (name == "PD" && !plot.strokes.empty() && !plot.strokes.back().points.empty())
        stroke.points.push_back(plot.strokes.back().points.back());
      plot.strokes.push_back(stroke);
      // Stays false after a pen-up, so the next pen-down starts a new stroke; true after a
      // pen-down, so further ones extend it.
      haveStroke = name == "PD";
    }
    plot.strokes.back().points.emplace_back(x, y);
  }
  return true;
}

}  // namespace

PlotStream ParseSemicolon(const std::string& bytes, bool yFirst) {
  PlotStream plot;
  bool haveStroke = false;
  size_t i = 0;
  while (i < bytes.size()) {
    // An escape sequence ends at ':' and may hold ';' inside, so it has to be taken whole before
    // the search for a semicolon.
    if (bytes[i] == '\x1B') {
      size_t end = bytes.find(':', i);
      if (end == std::string::npos) {
        plot.unknown.push_back(bytes.substr(i));
        break;
      }
      plot.commands.push_back(bytes.substr(i, end - i + 1));
      i = end + 1;
      continue;
    }
    size_t end = bytes.find(';', i);
    // Text left without its terminator is reported as unknown, so a job cut off in the middle of a
    // command shows up in the test.
    if (end == std::string::npos) {
      plot.unknown.push_back(bytes.substr(i));
      break;
    }
    std::string token = bytes.substr(i, end - i);
    i = end + 1;
    plot.commands.push_back(token);
    if (!ApplyCommand(token, yFirst, plot, haveStroke)) plot.unknown.push_back(token);
  }
  return plot;
}

Outline OutlineOf(const std::vector<const CDW_KoltPath*>& contours, double unitsX, double unitsY) {
  Outline outline;
  // 96 design units make an inch: at 1000 x 1500 units the point (96, 288) becomes (1000, 4500).
  auto device = [&](double x, double y) { return PointD{x / 96 * unitsX, y / 96 * unitsY}; };
  for (const CDW_KoltPath* contour : contours) {
    std::vector<PointD> line;
    const auto& nodes = contour->nodes;
    size_t i = 0;
    while (i < nodes.size()) {
      const CDW_KoltPathNode* node = nodes[i];
      // A handle node stands for three: two control points and the end point. It needs a point
      // before it to start from; otherwise it is taken as a plain point.
      if (node->kind == CDW_KoltPathNode::kHandle && i + 2 < nodes.size() && !line.empty()) {
        // A cubic from the last point: sample it finely.
        PointD p0 = line.back();
        PointD p1 = device(nodes[i]->x, nodes[i]->y);
        PointD p2 = device(nodes[i + 1]->x, nodes[i + 1]->y);
        PointD p3 = device(nodes[i + 2]->x, nodes[i + 2]->y);
        // Starts at 1 because p0 is already in the line; k = 200 gives t = 1 and lands on p3, from
        // which the next segment goes on.
        for (int k = 1; k <= 200; ++k) {
          double t = k / 200.0, u = 1 - t;
          double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
          line.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
        }
        i += 3;
      } else {
        line.push_back(device(node->x, node->y));
        ++i;
      }
    }
    outline.push_back(line);
  }
  return outline;
}

namespace {

// Projects p on the line through a and b and clamps to the ends. For p (5,3), a (0,0), b (10,0), t
// is 50/100 = 0.5 and the distance 3. A segment of no length counts as the point a, which avoids
// dividing by zero.
double SegmentDistance(PointD p, PointD a, PointD b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// With no lines the result is infinity, so a job that cuts nothing fails any tolerance in
// UncutDistance.
double PolylinesDistance(const Outline& lines, PointD p) {
  double best = std::numeric_limits<double>::infinity();
  for (const auto& line : lines) {
    // A one-point line has no segment, so it is measured as a dot; the hp2xx test passes its dark
    // pixels this way.
    if (line.size() == 1) best = std::min(best, std::hypot(p.x - line[0].x, p.y - line[0].y));
    for (size_t i = 1; i < line.size(); ++i) best = std::min(best, SegmentDistance(p, line[i - 1], line[i]));
  }
  return best;
}

std::vector<PointD> Sampled(const std::vector<PointD>& line, double step) {
  std::vector<PointD> samples;
  if (line.empty()) return samples;
  samples.push_back(line[0]);
  for (size_t i = 1; i < line.size(); ++i) {
    PointD a = line[i - 1], b = line[i];
    double length = std::hypot(b.x - a.x, b.y - a.y);
    // Rounding up keeps samples at most `step` apart: length 10 at step 4 gives 3 parts. At least
    // one part keeps every corner of the line among the samples.
    int count = std::max(1, static_cast<int>(std::ceil(length / step)));
    for (int k = 1; k <= count; ++k)
      samples.push_back({a.x + (b.x - a.x) * k / count, a.y + (b.y - a.y) * k / count});
  }
  return samples;
}

std::vector<PointD> ToPoints(const Polyline& stroke) {
  std::vector<PointD> points;
  for (const auto& p : stroke.points) points.push_back({static_cast<double>(p.first), static_cast<double>(p.second)});
  return points;
}

}  // namespace

double DistanceTo(const Outline& outline, double x, double y) { return PolylinesDistance(outline, {x, y}); }

std::vector<PointD> CutSamples(const std::vector<Polyline>& strokes, double step) {
  std::vector<PointD> samples;
  for (const Polyline& stroke : strokes) {
    if (stroke.points.size() < 2) continue;
    std::vector<PointD> line = Sampled(ToPoints(stroke), step);
    samples.insert(samples.end(), line.begin(), line.end());
  }
  return samples;
}

// Gives 0 for no samples, so it cannot notice an empty job by itself; callers pair it with
// UncutDistance.
double StrayDistance(const std::vector<PointD>& samples, const Outline& outline) {
  double worst = 0;
  for (const PointD& p : samples) worst = std::max(worst, PolylinesDistance(outline, p));
  return worst;
}

double UncutDistance(const Outline& outline, const std::vector<Polyline>& strokes) {
  Outline cuts;
  for (const Polyline& stroke : strokes) {
    if (stroke.points.size() >= 2) cuts.push_back(ToPoints(stroke));
  }
  return UncutDistance(outline, cuts);
}

double UncutDistance(const Outline& outline, const Outline& cuts) {
  double worst = 0;
  for (const auto& line : outline) {
    // Sampling along the sides matters: if one side of a square is not cut, its corners still
    // touch the neighbouring cuts and only points between them show the gap.
    for (const PointD& p : Sampled(line, 5)) worst = std::max(worst, PolylinesDistance(cuts, p));
  }
  return worst;
}

double CutLength(const Polyline& stroke) {
  double length = 0;
  for (size_t i = 1; i < stroke.points.size(); ++i) {
    length += std::hypot(stroke.points[i].first - stroke.points[i - 1].first,
                         stroke.points[i].second - stroke.points[i - 1].second);
  }
  return length;
}

double OutlineLength(const std::vector<PointD>& line) {
  double length = 0;
  for (size_t i = 1; i < line.size(); ++i) length += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
  return length;
}

std::vector<Polyline> CutStrokes(const std::vector<Polyline>& strokes) {
  std::vector<Polyline> cuts;
  for (const Polyline& stroke : strokes) {
    if (stroke.points.size() >= 2) cuts.push_back(stroke);
  }
  return cuts;
}

void ExpectCutsMatchDesign(const std::vector<Polyline>& strokes, const CutJob& job, double overcut,
                           double unitsX, double unitsY, double tolerance) {
  std::vector<Polyline> cuts = CutStrokes(strokes);
  std::vector<const CDW_KoltPath*> contours = job.Contours();
  Outline outline = OutlineOf(contours, unitsX, unitsY);
  EXPECT_LE(StrayDistance(CutSamples(cuts, 2), outline), tolerance) << "a cut strays from the design";
  EXPECT_LE(UncutDistance(outline, cuts), tolerance) << "part of the design is not cut";
  // Leaves the function on a mismatch, since the loop below indexes cuts by contour number.
  ASSERT_EQ(cuts.size(), contours.size());
  for (size_t i = 0; i < contours.size(); ++i) {
    double extra = contours[i]->closed ? overcut : 0;
    // Length catches what the distances miss: a side cut twice or a missing overcut still lies on
    // the outline.
    EXPECT_NEAR(CutLength(cuts[i]), OutlineLength(outline[i]) + extra, 3.0) << "contour " << i;
  }
}

std::vector<PointD> DragTipTrace(const Polyline& axis, double offset) {
  std::vector<PointD> trace;
  std::vector<PointD> points = ToPoints(axis);
  size_t first = 1;
  // Repeated starting points give no direction to place the tip, so the first differing point is
  // sought; a stroke that never moves returns an empty trace.
  while (first < points.size() && std::hypot(points[first].x - points[0].x, points[first].y - points[0].y) == 0)
    ++first;
  if (first >= points.size()) return trace;
  double length = std::hypot(points[first].x - points[0].x, points[first].y - points[0].y);
  // For an axis from (0,0) towards (100,0) and offset 25 the tip starts at (-25,0).
  PointD tip{points[0].x - offset * (points[first].x - points[0].x) / length,
             points[0].y - offset * (points[first].y - points[0].y) / length};
  trace.push_back(tip);
  // The pull is worked out in steps of at most one unit, because long jumps would drag the tip
  // straight across a curve or corner.
  for (const PointD& a : Sampled(points, 1.0)) {
    double d = std::hypot(a.x - tip.x, a.y - tip.y);
    // The tip rests while the axis stays within the offset, which lets the axis swing about a
    // corner. Beyond it the tip moves towards the axis until exactly `offset` away: tip (-25,0)
    // and axis (1,0) give 26, so the tip goes to (-24,0).
    if (d > offset) {
      tip.x = a.x - offset * (a.x - tip.x) / d;
      tip.y = a.y - offset * (a.y - tip.y) / d;
    }
    // Keep a sample every two units of tip travel (the last one always).
    if (std::hypot(tip.x - trace.back().x, tip.y - trace.back().y) >= 2) trace.push_back(tip);
  }
  trace.push_back(tip);
  return trace;
}

bool RecordingTransport::Open(const TDW_ConnectionSettings& settings) {
  ApplySettings(settings);
  // Counted before the refusal, so a refused attempt shows in the record too.
  ++record_->opens;
  if (record_->refuseOpen) return false;
  open_ = true;
  return true;
}

bool RecordingTransport::Close() {
  ++record_->closes;
  open_ = false;
  return true;
}

bool RecordingTransport::Write(const void* data, int length, int& written) {
  written = 0;
  // Each call uses up an index, even one refused because the stream is closed, so the failure
  // indexes count calls and not successful writes.
  int index = record_->writes++;
  record_->writeSizes.push_back(length);
  if (!open_ || length < 0) return false;
  if (index == record_->failAtWrite) return false;
  // Covers this call and all later ones, so opening the transport again does not bring the writes
  // back.
  if (record_->closeAtWrite >= 0 && index >= record_->closeAtWrite) {
    open_ = false;
    return false;
  }
  // A short write of 16 bytes records 8 and still answers true; the driver can only notice by
  // comparing `written` with the length.
  int take = index == record_->shortAtWrite ? length / 2 : length;
  record_->bytes.append(static_cast<const char*>(data), static_cast<size_t>(take));
  written = take;
  return true;
}

bool RecordingTransport::Read(void*, int, int& read) {
  read = 0;
  return open_;
}

namespace {

// Needs at least one point, as points[0] is read unconditionally.
CDW_KoltPath* Polygon(const std::vector<PointD>& points, bool closed, int role = CDW_KoltPath::kRoleOrdinary) {
  auto* contour = new CDW_KoltPath(role);
  contour->MoveTo(points[0].x, points[0].y);
  for (size_t i = 1; i < points.size(); ++i) contour->LineTo(points[i].x, points[i].y);
  if (closed) {
    // OutlineOf joins nodes only and ignores the closed flag, so the last side must be a real
    // line. The flag itself tells the tests to expect overcut.
    contour->LineTo(points[0].x, points[0].y);
    contour->closed = 1;
  }
  return contour;
}

CDW_KoltObject* ObjectWith(std::vector<CDW_KoltPath*> contours) {
  auto* object = new CDW_KoltObjectShape();
  for (CDW_KoltPath* contour : contours) object->GetPathList()->AppendPath(contour);
  return object;
}

}  // namespace

const char* ShapeName(Shape shape) {
  switch (shape) {
    case Shape::kSquare: return "square";
    case Shape::kCircle: return "circle";
    case Shape::kSquareWithHole: return "square with a hole";
    case Shape::kOpenPath: return "open path";
  }
  return "?";
}

CutJob::CutJob(Shape shape) {
  // From 1 to 3 inches both ways, which is 1000..3000 by 1500..4500 device units in the
  // DriverJobTest fixture.
  const std::vector<PointD> square = {{96, 96}, {288, 96}, {288, 288}, {96, 288}};
  switch (shape) {
    case Shape::kSquare:
      objects_.push_back(ObjectWith({Polygon(square, true)}));
      break;
    case Shape::kCircle: {
      auto* circle = new CDW_KoltPath();
      circle->AddCircle(96, 96, 288, 288);
      circle->closed = 1;
      objects_.push_back(ObjectWith({circle}));
      break;
    }
    // The hole is added after the outline, so a driver that cuts in list order would not match
    // Contours().
    case Shape::kSquareWithHole:
      objects_.push_back(ObjectWith({Polygon(square, true),
                                     Polygon({{144, 144}, {240, 144}, {240, 240}, {144, 240}}, true,
                                             CDW_KoltPath::kRoleInner)}));
      break;
    case Shape::kOpenPath:
      objects_.push_back(ObjectWith({Polygon({{96, 288}, {96, 96}, {288, 96}, {192, 192}}, false)}));
      break;
  }
  colourJob.objects = objects_;
}

CutJob::~CutJob() {
  for (CDW_KoltObject* object : objects_) delete object;
}

// Two passes put the inner contours first: for the square with a hole, index 0 is the hole and
// index 1 the outline.
std::vector<const CDW_KoltPath*> CutJob::Contours() const {
  std::vector<const CDW_KoltPath*> contours;
  for (CDW_KoltObject* object : objects_) {
    for (CDW_KoltPath* contour : object->GetPathList()->paths)
      if (contour->role == CDW_KoltPath::kRoleInner) contours.push_back(contour);
    for (CDW_KoltPath* contour : object->GetPathList()->paths)
      if (contour->role != CDW_KoltPath::kRoleInner) contours.push_back(contour);
  }
  return contours;
}

// The settings keep pointers to this job's members, so the job must outlive the sending.
void CutJob::Request(CDW_KoltCutterSettings& settings) {
  settings.jobDocument = &document;
  settings.jobColorJob = &colourJob;
  settings.jobList = &jobList;
}

// An index of -1 leaves that failure off, because Write counts its calls from 0.
void ArmFailure(TransportRecord& record, const TransportFailure& failure) {
  record.failAtWrite = failure.failAt;
  record.shortAtWrite = failure.shortAt;
  record.closeAtWrite = failure.closeAt;
  record.refuseOpen = failure.refuseOpen;
  record.chunkSize = 16;
}

void DriverJobTest::SetUp() {
  TDW_CutToolParams::Shared().Reset();
  SetRegMarkAlignment(0, 0, 1, 1, 0, 0, 0);
  // Registers a pointer to a fixture member, which TearDown has to clear before the fixture is
  // destroyed.
  SetCurrentCutter(&cutter);
  CDW_KoltCutterSettings& s = cutter.settings;
  s.unitsPerInchX = 1000;
  s.unitsPerInchY = 1500;
  s.tool.speed = 10;
  s.tool.pressure = 20;
  s.tool.bladeOffset = 25;
  s.tool.overcut = 40;
}

void DriverJobTest::TearDown() {
  SetCurrentCutter(nullptr);
  // The parameters are shared by the whole process, so changes made by one test must not reach the
  // next.
  TDW_CutToolParams::Shared().Reset();
}

}  // namespace kolt::test
