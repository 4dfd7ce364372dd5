// Path-data commands of a CDW_SvgPath. Absolute commands write the upper-case letter, relative
// ones the lower-case letter. A path does not delete its commands: their creator does.
#pragma once

namespace svgtk {

class CDW_SvgFile;

class CDW_SvgPathCommand {
 public:
  explicit CDW_SvgPathCommand(bool isAbsolute = true) : absolute(isAbsolute) {}
  virtual ~CDW_SvgPathCommand() = default;
  virtual void Write(CDW_SvgFile& file) { (void)file; }

  bool absolute;
};

class CDW_SvgPathCommandMoveTo : public CDW_SvgPathCommand {
 public:
  CDW_SvgPathCommandMoveTo(double x, double y, bool isAbsolute)
      : CDW_SvgPathCommand(isAbsolute), x(x), y(y) {}
  void Write(CDW_SvgFile& file) override;  // "M x y "
  double x, y;
};

class CDW_SvgPathCommandLineTo : public CDW_SvgPathCommand {
 public:
  CDW_SvgPathCommandLineTo(double x, double y, bool isAbsolute)
      : CDW_SvgPathCommand(isAbsolute), x(x), y(y) {}
  void Write(CDW_SvgFile& file) override;  // "L x y "
  double x, y;
};

// Two control points, then the end point.
class CDW_SvgPathCommandCubicCurve : public CDW_SvgPathCommand {
 public:
  CDW_SvgPathCommandCubicCurve(double x1, double y1, double x2, double y2, double x, double y,
                               bool isAbsolute)
      : CDW_SvgPathCommand(isAbsolute), x1(x1), y1(y1), x2(x2), y2(y2), x(x), y(y) {}
  void Write(CDW_SvgFile& file) override;  // "C x1 y1 x2 y2 x y "
  double x1, y1, x2, y2, x, y;
};

class CDW_SvgPathCommandClosePath : public CDW_SvgPathCommand {
 public:
  CDW_SvgPathCommandClosePath() = default;
  void Write(CDW_SvgFile& file) override;  // "z"
};

}  // namespace svgtk
